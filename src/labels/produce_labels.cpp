#include "labels/produce_labels.h"

#include <cstdio>

#include "labels/box_label_files.h"
#include "labels/caption_fitting.h"
#include "labels/folder_label_files.h"
#include "labels/line_length_labels.h"
#include "labels/run_context.h"
#include "labels/sorted_rows.h"
#include "labels/spreadsheet_source.h"
#include "labels/text_source.h"
#include "platform/ascii.h"

namespace vellory {

namespace {

// A text source: its reader, then its folder labels from the open file, then
// the box labels.
bool ProduceFromTextSource(RunContext& run) {
  if (!ReadTextSource(run)) return false;
  // A source file that gives no folder label and no box stops here, before
  // any label file is deleted; the box labels of a run of numbers come from
  // a source of their own and never stop.
  if (run.theme.General.Behavior == BehaviorSourceFile && run.source.textSourceKind == TextSourcePlain &&
      run.source.folderLabelCount == 0 && run.source.boxOnlyRowCount == 0) {
    run.source.textSource.Close();
    TellNoPrintableRows(run, {}, run.source.headerLineFound ? "It holds a header line and no rows under it." : "");
    return false;
  }
  ProduceFolderLabels(run);
  run.source.textSource.Close();
  StartBoxLabels(run);
  return true;
}

// A workbook source: the labels of each chosen worksheet in turn, or of the
// sorted rows of its export-layout worksheet.
bool ProduceFromSpreadsheetSource(RunContext& run) {
  SpreadsheetSource source;
  if (!source.Open(run)) return false;
  for (;;) {
    SpreadsheetSource::Step step = source.NextWorksheet(run);
    if (step == SpreadsheetSource::Step::End) break;
    if (step == SpreadsheetSource::Step::SortedRows) {
      ProduceFromSortedRows(run);
      source.EndWorksheet(run);
      break;
    }
    ProduceFolderLabels(run);
    StartBoxLabels(run);
    source.EndWorksheet(run);
    if (run.CancelRequested()) break;
  }
  run.source.worksheet = nullptr;
  return !source.Refused();
}

bool ReadSourceFile(RunContext& run) {
  const std::string& source = run.theme.General.SourceFile;
  size_t dot = source.rfind('.');
  run.output.outputBaseName = OutputBaseNameOf(source);
  run.FlushTrace();
  if (dot == std::string::npos) {
    run.ui->Tell(
        "The source file name has to have an extension (such as .txt or .xlsx) to indicate the type "
        "of file.",
        kPrintLabelsTitle);
    return false;
  }
  std::string extension = source.substr(dot + 1);
  std::string upper = UpperAscii(extension);
  if (upper == "TXT") {
    run.source.rowSource = RowSourceTextFile;
    return ProduceFromTextSource(run);
  }
  if (upper == "XLSX") {
    run.source.rowSource = RowSourceSpreadsheet;
    return ProduceFromSpreadsheetSource(run);
  }
  run.ui->Tell("This program doesn't yet know how to deal with source files having the extension '" + extension + "'",
               kPrintLabelsTitle);
  return false;
}

bool Dispatch(RunContext& run) {
  ThemeGeneralSettings& g = run.theme.General;
  switch (g.Behavior) {
    case BehaviorSourceFile: {
      FillCollectionNameLines(run);
      if (!FitEchoLine(run)) {
        run.ui->RequestCancel();
        run.Trace("The collection name does not fit the box label; the run is cancelled");
        return true;
      }
      return ReadSourceFile(run);
    }
    case BehaviorSequentialBoxes:
      FillCollectionNameLines(run);
      if (!run.values.BoxLabels.empty()) run.values.BoxLabels[0].Identifier = g.SeriesNumber;
      run.output.outputBaseName = "BoxLabelsOnly.";
      run.source.rowSource = RowSourceTextFile;
      return ProduceFromTextSource(run);
    case BehaviorArchivesSpace: {
      if (!run.as.ConnectToArchivesSpace || !run.as.ConnectToArchivesSpace(run)) return false;
      if (!run.as.ResolveAsResourceId || !run.as.ResolveAsResourceId(run)) return false;
      if (g.AsSourceEadIdentifier.empty() || g.AsSourceEadIdentifier == "Text1") {
        g.AsSourceEadIdentifier =
            run.as.ResourceEadId ? run.as.ResourceEadId(run, g.AsSourceIdentifier) : std::string();
      }
      int16_t keptFirstLabel = run.values.FolderFirstLabel;
      bool walk = false;
      if (run.as.FetchAsLabelData) run.as.FetchAsLabelData(run, walk);
      run.values.FolderFirstLabel = keptFirstLabel;
      if (run.source.asRunRefused) return false;
      if (walk) {
        // A walk of top containers left the ArchivesSpace data file.
        if (run.as.ApplyResourceToForm) run.as.ApplyResourceToForm(run);
        run.source.rowSource = RowSourceTextFile;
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
  const bool firstEntry = !run.runUnderWay;
  if (firstEntry) {
    run.runUnderWay = true;
    run.rows.topContainers.clear();
    run.rows.containerResources.clear();
    run.rows.containerSeriesIndex.clear();
    run.rows.restrictedContainers.clear();
    std::string path = run.theme.General.OutputFolder + TraceFileName(run.now());
    if (!run.StartTrace(path)) {
      run.ui->Tell("The trace file of the run could not be created:\n" + path, kPrintLabelsTitle,
                   MessageIcon::Exclamation);
      run.runUnderWay = false;
      return false;
    }
    if (run.as.SetUpperCaseSwitches) {
      const ThemeGeneralSettings& g = run.theme.General;
      run.as.SetUpperCaseSwitches(g.BoxLabelUCase, g.FolderLabelUCase, g.GrandchildLabelUCase);
    }
    if (run.theme.General.ComponentIdentifierOption == ComponentIdInSeriesLine) run.componentIdInSeriesLine = true;
    // The faces the label widths are measured in.
    TraceMeasuringFace(run, run.folderPrototype.FontName, run.folderPrototype.FontSize, false, false);
    TraceMeasuringFace(run, run.folderPrototype.CaptionFontName, run.folderPrototype.CaptionFontSize, false, false);
    TraceMeasuringFace(run, run.theme.BoxLabels.FontName, run.theme.BoxLabels.FontSize, false, false);
  }
  bool result = Dispatch(run);
  if (firstEntry) {
    run.runUnderWay = false;
    run.FlushTrace();
    // A trace cut short (a full disk) is said once, at the end of the run.
    if (run.TraceFailed())
      run.ui->Tell("The trace file of the run could not be written to its end:\n" + run.output.traceFile + "\n\n" +
                       run.TraceFailure(),
                   kPrintLabelsTitle, MessageIcon::Exclamation);
  }
  return result;
}

void StartBoxLabels(RunContext& run) {
  if (run.CancelRequested()) return;
  if (run.theme.FolderLabels.IncludeFolderLength) {
    ProduceLineTestBoxLabels(run);
  } else {
    ProduceBoxLabels(run, run.theme.BoxLabels.ReviewBoxLabels);
  }
}

void ProduceFromSortedRows(RunContext& run) {
  if (!PrepareSortedRows(run)) return;
  ProduceFolderLabelsFromRows(run);
  ShowBoxLabelProgress(run);
  StartBoxLabels(run);
}

}  // namespace vellory
