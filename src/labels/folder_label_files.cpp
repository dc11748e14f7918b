#include "labels/folder_label_files.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "labels/caption_fitting.h"
#include "labels/folder_label.h"
#include "labels/line_breaking.h"
#include "labels/row_parser.h"
#include "labels/rtf_prototype.h"
#include "labels/run_context.h"
#include "labels/theme_settings.h"
#include "marc/marc_record_global.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/text_measurer.h"
#include "text/module_utils.h"

namespace vellory {

void AskForBlankBoxLabels(const RunSettings& settings, const RowsAndContainers& rows, OutputState& output, UiPort& ui) {
  output.DialogAnswer.clear();
  if (!settings.Theme.General.BoxNumberBlank) return;
  std::vector<std::string> boxes;
  std::string list = rows.BoxCaptionList.empty() ? std::string() : rows.BoxCaptionList.substr(1);
  const std::string count = std::to_string(settings.Theme.BoxLabels.BoxLabelsPerPage) + " labels";
  std::string caption;
  while (!list.empty()) {
    SplitOffHead(list, caption, "\n");
    boxes.push_back(caption + "\t" + count);
  }
  if (boxes.empty()) return;
  std::string answer = ui.BlankBoxLabels(boxes);
  if (answer == "CANCEL") {
    output.DialogAnswer.clear();
    ui.RequestCancel();
  } else {
    output.DialogAnswer = std::move(answer);
  }
}

namespace {

std::string NormFont(std::string_view name) { return gMarcRecord().NormString(name, true, "V"); }

int32_t HeightOfA(TextMeasurer& m) { return RoundTwips(m.TextHeight("A")); }

// Where the caption goes and how many lines it may take: the bottom area
// when the caption is placed there, else the middle.
struct CaptionArea {
  int32_t LabelSpace = 0;
  int32_t Lines = 0;
};

CaptionArea CaptionAreaOf(const LabelPrototype& proto, int32_t bottom) {
  if (bottom == AreaFolderCaption)
    return {proto.AvailableLabelSpaceForCaptionAtBottom, proto.LinesAvailableForCaptionAtBottom};
  return {proto.AvailableLabelSpace, proto.LinesAvailable};
}

// The blanks between the series part and the container part: the theme's
// count, or (from 20 up) as many as fit a line with the widest numbers.
std::string BlanksBetweenParts(const RunSettings& settings, const RowsAndContainers& rows, RunPorts& ports,
                               const LabelPrototype& proto) {
  const auto& theme = settings.Theme;
  const int16_t setting = theme.FolderLabels.SpacesBetween;
  if (setting < 20) return std::string(static_cast<size_t>(std::max<int16_t>(0, setting)), ' ');
  TextMeasurer& m = *ports.Measurer;
  m.FontName(theme.FolderLabels.FontName);
  m.FontSize(theme.FolderLabels.FontSize);
  m.FontBold(true);
  m.FontItalic(false);
  const std::string head = theme.General.SeriesLabel + " " + theme.General.SeriesNumber;
  const std::string tail =
      rows.CurrentTopContainerType + " 000" + theme.FolderLabels.BoxFolderSeparator + rows.CurrentChildType + " 000";
  return std::string(static_cast<size_t>(BlanksThatFit(ports, head, tail, setting, proto.LineWidthActual)), ' ');
}

// The normalised font names looked up in each file's font table, when the
// caption's font differs from the label's.
struct FontLookup {
  bool Needed = false;
  std::string LabelNorm, CaptionNorm;
};

// Measures the label and caption fonts and sets how many caption lines a
// label allows and the paragraph spacing of each caption line count.
void PlaceCaptionLines(const RunSettings& settings, TextMeasurer& m, const CaptionArea& area, FolderLabelState& st,
                       FolderSpacingTable& spacing, FontLookup& fonts) {
  const auto& theme = settings.Theme;
  const LabelPrototype& proto = settings.FolderPrototype;
  const int32_t middle = LabelArea(theme.FolderLabels, 1);
  const int32_t bottom = LabelArea(theme.FolderLabels, 2);

  m.FontName(theme.FolderLabels.FontName);
  m.FontSize(theme.FolderLabels.FontSize);
  m.FontBold(true);
  m.FontItalic(theme.General.BaseDataItalic.size() >= 5 && theme.General.BaseDataItalic[4] == 'T');
  const int32_t D = HeightOfA(m);

  fonts.Needed = theme.FolderLabels.FontName != proto.CaptionFontName;
  if (fonts.Needed) {
    fonts.LabelNorm = NormFont(theme.FolderLabels.FontName);
    fonts.CaptionNorm = NormFont(proto.CaptionFontName);
  }

  const std::string& titleOn = settings.Values.DataFieldStyles[5].StyleOn;
  m.FontName(proto.CaptionFontName);
  m.FontSize(proto.CaptionFontSize);
  m.FontBold(titleOn.find("\\b ") != std::string::npos);
  m.FontItalic(titleOn.find("\\i ") != std::string::npos);
  const int32_t K = HeightOfA(m);

  const int32_t M = area.LabelSpace - 2 * D;
  const int32_t N = K > 0 ? static_cast<int32_t>(std::floor(static_cast<double>(M) / K)) : 0;
  // A label with no room for a caption line still gets one (the wrappers
  // cannot work with none).
  st.CaptionLinesAllowed = std::max(1, std::min(area.Lines, N));
  const int32_t R = RoundTwips(static_cast<double>(M - static_cast<int64_t>(st.CaptionLinesAllowed) * K) / 4.0);
  if (middle == AreaFolderCaption && bottom != AreaRepository && N > 0) {
    if (static_cast<size_t>(N) > spacing.Slots.size()) spacing.Slots.resize(static_cast<size_t>(N));
    for (int32_t i = 1; i <= N; ++i) {
      int64_t v = static_cast<int64_t>(std::floor(static_cast<double>(M - static_cast<int64_t>(i) * K) / 2.0)) + R;
      if (proto.CaptionFontSize < 11 && i == 1) v = 260;
      spacing.Slots[static_cast<size_t>(i - 1)] = v < 0 ? std::string() : SpacingCodes(v);
    }
  }
  st.Spacing = &spacing;
}

// The pages of the next file: a whole file's worth, or what is left.
int64_t TakeNextFilePages(OutputState& output, int16_t pagesPerFile) {
  if (output.PagesRemaining < pagesPerFile) {
    const int64_t pages = output.PagesRemaining;
    output.PagesRemaining = 0;
    return pages;
  }
  output.PagesRemaining -= pagesPerFile;
  return pagesPerFile;
}

// What every folder-label file of one run is written with.
struct FolderFiles {
  RunContext& Run;
  PrototypeCache& Prototypes;
  OutputFileSet& Set;
  FolderLabelState& St;
  const FontLookup& Fonts;
  std::string SheetPart;
  std::string SavedTitle, SavedEad;
  bool FromRows = false;
  std::function<void()> Yield;
  std::function<std::string(std::string_view)> Norm;

  // What is known of each line of a prototype, found once per prototype
  // (the prototypes keep their places while the files are written).
  struct LineFacts {
    bool MayHoldMarker = true;  // PrototypeReader::LineMayHoldMarker
    int32_t Sole = 0;           // SoleFolderMarker, and where
    size_t At = 0;
    size_t PlainAfter = 0;  // how many lines without a marker follow this one
  };
  const PrototypeText* FactsOf = nullptr;
  std::vector<LineFacts> Facts;
  const std::vector<LineFacts>& FactsFor(const PrototypeText& text) {
    if (FactsOf != &text) {
      FactsOf = &text;
      Facts.assign(text.Lines.size(), LineFacts{});
      for (size_t n = 0; n < text.Lines.size(); ++n) {
        LineFacts& f = Facts[n];
        f.MayHoldMarker = n >= text.HoldsMarkerStem.size() || text.HoldsMarkerStem[n];
        if (f.MayHoldMarker)
          f.Sole =
              SoleFolderMarker(std::string_view(text.Bytes).substr(text.Lines[n].first, text.Lines[n].second), f.At);
      }
      for (size_t n = Facts.size(); n-- > 1;)
        if (!Facts[n].MayHoldMarker) Facts[n - 1].PlainAfter = Facts[n].PlainAfter + 1;
    }
    return Facts;
  }
};

// Passes every line of the prototype through the label writer into out,
// holding the last lines back as the writer needs. False on a cancel (the
// unfinished file is then discarded).
bool FillFolderFile(FolderFiles& files, PrototypeReader& reader, RtfOutputFile& out) {
  RunContext& run = files.Run;
  auto& theme = run.Theme;
  FolderLabelState& st = files.St;
  const bool fromRows = files.FromRows;
  HeldLines held;
  auto write = [&out, fromRows](std::string_view s) {
    out.WriteLine(s);
    if (fromRows) {
      out.WriteLine("");
      out.WriteLine("");
    }
  };
  std::string_view view;
  std::string line;
  // Every line starts from the saved collection title, and a line without a
  // marker leaves the label's series number in the run's. Only a marker line
  // changes either, so they are put back on the first line after one (and
  // on the file's first line) instead of on every line.
  bool restoreTitle = true, restoreSeries = true;
  // A prototype split into lines (as the writer's are) is known line by line.
  const PrototypeText* split = reader.SplitText();
  const std::vector<FolderFiles::LineFacts>* facts = split != nullptr ? &files.FactsFor(*split) : nullptr;
  while (true) {
    run.Yield();
    if (run.CancelRequested()) return false;
    if (!reader.NextLine(view)) break;
    const FolderFiles::LineFacts* known = facts != nullptr ? &(*facts)[reader.LineIndex()] : nullptr;
    if (restoreTitle) {
      theme.General.CollectionTitle = files.SavedTitle;
      restoreTitle = false;
    }
    if (known != nullptr ? !known->MayHoldMarker : !reader.LineMayHoldMarker()) {
      // A line without a marker is held as it stands in the prototype, with
      // what the writer traces for such a line traced at once.
      if (restoreSeries) {
        theme.General.SeriesNumber = st.LabelSeriesNumber;
        restoreSeries = false;
      }
      // The lines without a marker that follow it in the prototype go
      // through with it: nothing is traced between them, so the trace
      // counts them at once, and none of them waits on the window.
      const size_t plain = 1 + (known != nullptr ? known->PlainAfter : 0);
      if (run.Output.TraceOn) run.TraceRepeated(kWrittenTrace, static_cast<int64_t>(plain));
      held.ExchangeView(view, write);
      for (size_t k = 1; k < plain && reader.NextLine(view); ++k) held.ExchangeView(view, write);
      continue;
    }
    // A line whose only marker is the middle or bottom one takes no row:
    // the writer puts the label's series number in, and neither it nor the
    // title changes, so neither is put back after it.
    const bool takesNoRow = known != nullptr && (known->Sole == 2 || known->Sole == 3);
    if (!takesNoRow) theme.General.SeriesNumber = files.SavedEad;
    line.assign(view.data(), view.size());
    st.LineNumber = known != nullptr ? reader.LineIndex() : std::string::npos;
    st.SoleMarker = known != nullptr ? known->Sole : 0;
    st.SoleMarkerAt = known != nullptr ? known->At : 0;
    WriteFolderLabel(run, line, st, held);
    if (takesNoRow)
      restoreSeries = false;
    else
      restoreTitle = restoreSeries = true;
    held.Exchange(line, write);
  }
  const int newest = held.NewestSlot;
  held.Drain([&out, fromRows, newest](std::string_view s, int slot) {
    out.WriteLine(s);
    if (fromRows && slot >= newest) {
      out.WriteLine("");
      out.WriteLine("");
    }
  });
  return true;
}

// Writes the next file, from the prototype of its page count. False when the
// run stops (a missing prototype, a file that cannot be opened or committed,
// a cancel).
bool WriteFolderFile(FolderFiles& files, int64_t pages) {
  RunContext& run = files.Run;
  auto& theme = run.Theme;
  UiPort& ui = *run.Ui;
  FolderLabelState& st = files.St;
  run.Output.LabelsLeftInFile = pages * theme.FolderLabels.FolderLabelsPerPage;

  std::string error;
  const PrototypeText* text = files.Prototypes.Text(pages, &error);
  if (text == nullptr) {
    CheckPrototypesFor(ui, files.Prototypes, pages, pages);  // tells the user and cancels
    return false;
  }
  PrototypeReader reader;
  reader.OpenText(*text, files.Prototypes.PathFor(pages));
  if (files.Fonts.Needed) {
    PrototypeFontCodes codes =
        ReadPrototypeFontTable(reader, files.Fonts.LabelNorm, files.Fonts.CaptionNorm, files.Norm, files.Yield);
    st.LabelFontCode = std::move(codes.Label);
    st.CaptionFontCode = std::move(codes.Caption);
  }

  ++run.Output.OutputFileNumber;
  const std::string name =
      OutputFileName(run.Output.OutputBaseName, files.SheetPart, kFolderKind, run.Output.OutputFileNumber);
  RtfOutputFile out;
  out.JoinSet(files.Set);
  if (!OpenOutputWithRetry(ui, out, theme.General.OutputFolder, name)) return false;

  st.LabelsFilled = 0;
  if (!FillFolderFile(files, reader, out)) return false;
  if (st.LabelsFilled == 0) {
    out.Discard();  // a file that would hold no label is not left behind
    return true;
  }
  return CommitOutput(ui, out, name);
}

// The rows of a text source that no folder label took: box-only rows after
// the last folder label, or every row of an inventory of boxes only. Each
// registers its box.
void ReadRemainingBoxOnlyRows(RunContext& run) {
  SourceRow row;
  for (;;) {
    run.Yield();
    if (run.CancelRequested()) return;
    ReadNextSourceRow(run, row);
    if (row.EndOfData) return;
  }
}

void ProduceFolderLabelFiles(RunContext& run, bool fromRows) {
  auto& theme = run.Theme;
  const LabelPrototype& proto = run.FolderPrototype;
  UiPort& ui = *run.Ui;

  const int16_t pagesPerFile = std::max<int16_t>(1, theme.FolderLabels.PagesPerFile);
  PrototypeCache prototypes(theme.General.PrototypeFolder, proto.FileBaseName);
  // Every prototype the files need must be there before anything is asked,
  // deleted or written.
  if (!CheckPrototypesFor(ui, prototypes, run.Output.PagesRemaining, pagesPerFile)) return;

  FolderSpacingTable spacing;
  spacing.Slots.assign(static_cast<size_t>(std::max<int>(0, proto.LinesAvailable) + 10), "");

  const std::string savedTitle = theme.General.CollectionTitle;
  const std::string savedEad = theme.General.AsSourceEadIdentifier;
  theme.General.SeriesNumber = savedEad;
  if (run.Output.TraceOn) run.Trace("Entry into Vellory_10_");

  const CaptionArea area = CaptionAreaOf(proto, LabelArea(theme.FolderLabels, 2));

  run.Rows.LastTopContainerNumber = "0";
  AskForBlankBoxLabels(run, run.Rows, run.Output, *run.Ui);
  run.Rows.BoxCaptionList.clear();

  FolderLabelState st;
  st.FromSortedRows = fromRows;
  st.LineLimit = area.Lines + 10;
  st.Blanks = BlanksBetweenParts(run, run.Rows, run, proto);
  theme.FolderLabels.MaximumLineLength = proto.LineWidthActual;
  st.CaptionSizeCode = "\\fs" + std::to_string(2 * proto.CaptionFontSize) + " ";
  st.LabelSizeCode = "\\fs" + std::to_string(2 * proto.FontSize) + " ";
  FontLookup fonts;
  PlaceCaptionLines(run, *run.Measurer, area, st, spacing, fonts);

  // Nothing is deleted after a cancelled question.
  if (run.CancelRequested()) return;
  const std::string sheetPart = run.Source.SheetInFileNames ? run.Source.SheetFilePart : std::string();
  // The new files replace the earlier run's together, once all are written.
  std::unique_ptr<OutputFileSet> set =
      MakeOutputSet(theme.General.OutputFolder, run.Output.OutputBaseName + sheetPart + std::string(kFolderKind));

  FolderFiles files{run,       prototypes, *set,     st,       fonts,
                    sheetPart, savedTitle, savedEad, fromRows, [&run] { run.Yield(); },
                    NormFont,  nullptr,    {}};
  const bool anyFolderLabel = run.Output.PagesRemaining > 0;
  while (run.Output.PagesRemaining > 0) {
    run.Yield();
    if (run.CancelRequested()) return;
    if (!WriteFolderFile(files, TakeNextFilePages(run.Output, pagesPerFile))) return;
  }
  if (!fromRows && run.Source.RowSource == RowSourceTextFile && run.Source.BoxOnlyRowCount > 0)
    ReadRemainingBoxOnlyRows(run);
  // A source of boxes only makes no folder-label file, and so replaces none
  // an earlier run wrote.
  if (!anyFolderLabel) return;
  if (run.Output.HoldFolderSet) {
    run.Output.HeldFolderSet = std::move(set);
  } else if (!CommitOutputSet(ui, *set, theme.General.OutputFolder)) {
    return;
  }
  ui.ProgressBarVisible(false);
  ui.ProgressLabelVisible(1, false);
  ui.ProgressLabel(0, "Finishing up");
  run.Yield();
}

}  // namespace

void ProduceFolderLabels(RunContext& run) { ProduceFolderLabelFiles(run, false); }

void ProduceFolderLabelsFromRows(RunContext& run) { ProduceFolderLabelFiles(run, true); }

}  // namespace vellory
