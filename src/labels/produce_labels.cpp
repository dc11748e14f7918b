#include "labels/produce_labels.h"

#include <cstdio>

#include "labels/box_label_files.h"
#include "labels/caption_fitting.h"
#include "labels/folder_label_files.h"
#include "labels/line_length_labels.h"
#include "labels/rtf_prototype.h"
#include "labels/run_context.h"
#include "labels/sorted_rows.h"
#include "labels/spreadsheet_source.h"
#include "labels/text_source.h"
#include "platform/ascii.h"

namespace vellory {

namespace {

// Folder labels held by the box labels' step and not taken into its commit
// (no box labels were written) are committed on their own.
void CommitHeldFolderSet(RunContext& run) {
  run.Output.HoldFolderSet = false;
  if (std::unique_ptr<OutputFileSet> held = std::move(run.Output.HeldFolderSet))
    CommitOutputSet(*run.Ui, *held, run.Theme.General.OutputFolder);
}

// The folder labels (`folders`), then the box labels; the folder labels'
// files wait for the box labels' commit, which makes both durable with one
// sync. The cancel flag does not stop that commit: folder labels written
// whole before a cancel in the box labels are kept, as when they were
// committed at once.
void FolderThenBoxLabels(RunContext& run, void (*folders)(RunContext&), void (*between)(RunContext&)) {
  run.Output.HoldFolderSet = true;
  folders(run);
  run.Output.HoldFolderSet = false;
  if (between != nullptr) between(run);
  StartBoxLabels(run);
  CommitHeldFolderSet(run);
}

// A text source: its reader, then its folder labels from the open file, then
// the box labels.
bool ProduceFromTextSource(RunContext& run) {
  if (!ReadTextSource(run)) return false;
  // A source file that gives no folder label and no box stops here, before
  // any label file is deleted; the box labels of a run of numbers come from
  // a source of their own and never stop.
  if (run.Theme.General.Behavior == BehaviorSourceFile && run.Source.TextSourceKind == TextSourcePlain &&
      run.Source.FolderLabelCount == 0 && run.Source.BoxOnlyRowCount == 0) {
    run.Source.TextSource.Close();
    TellNoPrintableRows(run, run.Theme.General.SourceFile, {},
                        run.Source.HeaderLineFound ? "It holds a header line and no rows under it." : "");
    return false;
  }
  FolderThenBoxLabels(run, ProduceFolderLabels, [](RunContext& r) { r.Source.TextSource.Close(); });
  return true;
}

// A workbook source: the labels of each chosen worksheet in turn, or of the
// sorted rows of its export-layout worksheet.
bool ProduceFromSpreadsheetSource(RunContext& run) {
  SpreadsheetSource source;
  if (!source.Open(run.Values, run)) return false;
  for (;;) {
    SpreadsheetSource::Step step = source.NextWorksheet(run);
    if (step == SpreadsheetSource::Step::End) break;
    if (step == SpreadsheetSource::Step::SortedRows) {
      ProduceFromSortedRows(run);
      source.EndWorksheet(run.Values, run);
      break;
    }
    FolderThenBoxLabels(run, ProduceFolderLabels, nullptr);
    source.EndWorksheet(run.Values, run);
    if (run.CancelRequested()) break;
  }
  run.Source.Worksheet = nullptr;
  return !source.Refused();
}

bool ReadSourceFile(RunContext& run) {
  const std::string& source = run.Theme.General.SourceFile;
  size_t dot = source.rfind('.');
  run.Output.OutputBaseName = OutputBaseNameOf(source);
  run.FlushTrace();
  if (dot == std::string::npos) {
    run.Ui->Tell(
        "The source file name has to have an extension (such as .txt or .xlsx) to indicate the type "
        "of file.",
        kPrintLabelsTitle);
    return false;
  }
  std::string extension = source.substr(dot + 1);
  std::string upper = UpperAscii(extension);
  if (upper == "TXT") {
    run.Source.RowSource = RowSourceTextFile;
    return ProduceFromTextSource(run);
  }
  if (upper == "XLSX") {
    run.Source.RowSource = RowSourceSpreadsheet;
    return ProduceFromSpreadsheetSource(run);
  }
  std::string text =
      "This program doesn't yet know how to deal with source files having the extension '" + extension + "'";
  // The text reader takes comma-separated fields as well as tabs, from a
  // file named as text.
  if (upper == "CSV")
    text +=
        "\n\nA comma-separated inventory is read from a .txt file: save or rename it with the extension .txt "
        "and choose that file.";
  run.Ui->Tell(text, kPrintLabelsTitle);
  return false;
}

bool Dispatch(RunContext& run) {
  ThemeGeneralSettings& g = run.Theme.General;
  switch (g.Behavior) {
    case BehaviorSourceFile: {
      FillCollectionNameLines(run.Values, g);
      if (!FitEchoLine(run.Values, run)) {
        run.Ui->RequestCancel();
        run.Trace("The collection name does not fit the box label; the run is cancelled");
        return true;
      }
      return ReadSourceFile(run);
    }
    case BehaviorSequentialBoxes:
      FillCollectionNameLines(run.Values, g);
      if (!run.Values.BoxLabels.empty()) run.Values.BoxLabels[0].Identifier = g.SeriesNumber;
      run.Output.OutputBaseName = "BoxLabelsOnly.";
      run.Source.RowSource = RowSourceTextFile;
      return ProduceFromTextSource(run);
    case BehaviorArchivesSpace: {
      if (!run.As.ConnectToArchivesSpace || !run.As.ConnectToArchivesSpace(run)) return false;
      if (!run.As.ResolveAsResourceId || !run.As.ResolveAsResourceId(run)) return false;
      if (g.AsSourceEadIdentifier.empty() || g.AsSourceEadIdentifier == "Text1") {
        g.AsSourceEadIdentifier =
            run.As.ResourceEadId ? run.As.ResourceEadId(run, g.AsSourceIdentifier) : std::string();
      }
      int16_t keptFirstLabel = run.Values.FolderFirstLabel;
      bool walk = false;
      run.Source.AsSortedRowsReady = false;
      if (run.As.FetchAsLabelData) run.As.FetchAsLabelData(run, walk);
      if (run.Source.AsSortedRowsReady) {
        // The object-tree walk left its rows sorted for production.
        run.Source.AsSortedRowsReady = false;
        ProduceFromSortedRows(run);
      }
      run.Values.FolderFirstLabel = keptFirstLabel;
      if (run.Source.AsRunRefused) return false;
      if (walk) {
        // A walk of top containers left the ArchivesSpace data file.
        if (run.As.ApplyResourceToForm) run.As.ApplyResourceToForm(run);
        run.Source.RowSource = RowSourceTextFile;
        ProduceFromTextSource(run);
      }
      return true;
    }
    case BehaviorSortedRows: ProduceFromSortedRows(run); return true;
    default: return false;
  }
}

}  // namespace

std::string TraceFileName(const std::tm& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "VelloryDebug.%04d%02d%02d.%02d%02d%02d.txt", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

bool ProduceLabels(RunContext& run) {
  const bool firstEntry = !run.RunUnderWay;
  if (firstEntry) {
    run.RunUnderWay = true;
    run.Rows.TopContainers.clear();
    run.Rows.LastTopContainerKey = {};
    run.Rows.ContainerResources.clear();
    run.Rows.ContainerSeriesIndex.clear();
    run.Rows.RestrictedContainers.clear();
    std::string path = run.Theme.General.OutputFolder + TraceFileName(run.Now());
    if (!run.StartTrace(path)) {
      run.Ui->Tell("The trace file of the run could not be created:\n" + path, kPrintLabelsTitle,
                   MessageIcon::Exclamation);
      run.RunUnderWay = false;
      return false;
    }
    if (run.As.SetUpperCaseSwitches) {
      const ThemeGeneralSettings& g = run.Theme.General;
      run.As.SetUpperCaseSwitches(g.BoxLabelUCase, g.FolderLabelUCase, g.GrandchildLabelUCase);
    }
    if (run.Theme.General.ComponentIdentifierOption == ComponentIdInSeriesLine) run.ComponentIdInSeriesLine = true;
    // The faces the label widths are measured in.
    TraceMeasuringFace(run.Captions, run, run.FolderPrototype.FontName, run.FolderPrototype.FontSize, false, false);
    TraceMeasuringFace(run.Captions, run, run.FolderPrototype.CaptionFontName, run.FolderPrototype.CaptionFontSize,
                       false, false);
    TraceMeasuringFace(run.Captions, run, run.Theme.BoxLabels.FontName, run.Theme.BoxLabels.FontSize, false, false);
  }
  bool result = Dispatch(run);
  if (firstEntry) {
    run.RunUnderWay = false;
    run.FlushTrace();
    // A trace cut short (a full disk) is said once, at the end of the run.
    if (run.TraceFailed())
      run.Ui->Tell("The trace file of the run could not be written to its end:\n" + run.Output.TraceFile + "\n\n" +
                       run.TraceFailure(),
                   kPrintLabelsTitle, MessageIcon::Exclamation);
  }
  return result;
}

void StartBoxLabels(RunContext& run) {
  if (run.CancelRequested()) return;
  if (run.Theme.FolderLabels.IncludeFolderLength) {
    ProduceLineTestBoxLabels(run);
  } else {
    ProduceBoxLabels(run, run.Theme.BoxLabels.ReviewBoxLabels);
  }
}

void ProduceFromSortedRows(RunContext& run) {
  if (!PrepareSortedRows(run.Values, run.Captions, run)) return;
  FolderThenBoxLabels(run, ProduceFolderLabelsFromRows, [](RunContext& r) { ShowBoxLabelProgress(r); });
}

}  // namespace vellory
