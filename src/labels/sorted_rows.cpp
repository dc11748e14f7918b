#include "labels/sorted_rows.h"

#include <algorithm>
#include <filesystem>

#include "labels/caption_fitting.h"
#include "labels/row_parser.h"
#include "labels/run_context.h"
#include "labels/text_source.h"
#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "text/percent.h"

namespace vellory {

namespace {

// Label 2 of the progress window shows the whole part of a one-decimal
// percentage, rewritten only when the shown value changes.
class PercentLabel {
 public:
  explicit PercentLabel(RunPorts& ports) : ports_(ports) {}
  void Show(int64_t part, int64_t total) {
    std::string t = OneDecimalPercentText(part, total);
    if (t == last_) return;
    last_ = t;
    std::string whole = t.substr(0, t.find('.'));
    if (whole == shown_) return;
    shown_ = whole;
    if (ports_.Ui != nullptr) ports_.Ui->ProgressLabel(2, whole);
  }

 private:
  RunPorts& ports_;
  std::string last_;
  std::string shown_;
};

}  // namespace

bool CleanControlCharacters(std::string& text) {
  auto isControl = [](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  };
  auto first = std::find_if(text.begin(), text.end(), isControl);
  if (first == text.end()) return false;
  auto out = first;
  for (auto in = first; in != text.end(); ++in) {
    const char c = *in;
    if (!isControl(c))
      *out++ = c;
    else if (IsTabOrLineBreak(c))
      *out++ = ' ';
  }
  text.erase(out, text.end());
  return true;
}

int64_t CleanSortedRows(SortedRowStore& rows) {
  int64_t changed = 0;
  SourceRow r;
  for (size_t i = 0; i < rows.size(); ++i) {
    rows.Load(i, r);
    bool any = CleanControlCharacters(r.Title);
    if (CleanControlCharacters(r.OwnTitle) && !r.Title.ends_with(r.OwnTitle)) r.OwnTitle.clear();
    for (std::string* field : {&r.TopContainerType, &r.TopContainerIndicator, &r.ChildType, &r.ChildIndicator,
                               &r.GrandchildType, &r.GrandchildIndicator})
      any = CleanControlCharacters(*field) || any;
    if (!any) continue;
    // The texts only shrank: the row is rewritten in its own room.
    rows.Replace(i, r);
    ++changed;
  }
  return changed;
}

std::string OneDecimalPercentText(int64_t part, int64_t total) {
  std::string t = RoundedPercent(part, total, 1).Text();
  if (t.empty()) t.assign(1, '0');
  if (t.find('.') == std::string::npos) t += ".0";
  if (t[0] == '.') t.insert(t.begin(), '0');
  return t;
}

std::string OutputBaseNameOf(std::string_view sourceFile) {
  size_t p = sourceFile.rfind('.');
  if (p == std::string_view::npos) return std::string();
  std::string_view base = TrimBlanks(sourceFile.substr(0, p + 1));
  size_t slash = base.find_last_of("/\\");
  if (slash != std::string_view::npos) base = TrimBlanks(base.substr(slash + 1));
  return std::string(base);
}

void SortRowsByKey(SortedRowStore& rows) { rows.SortByKey(); }

void AppendRowField(std::string& out, std::string_view text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x20) ++i;
  out.append(text.data(), i);
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsTabOrLineBreak(c))
      out.push_back(' ');
    else if (static_cast<unsigned char>(c) >= 0x20 || c == '\x1F')
      out.push_back(c);
  }
}

namespace {

// The dump line of a row, appended to out.
void AppendDumpLine(std::string& out, const SourceRow& r) {
  out += r.TopContainerType;
  out += '\t';
  out += r.TopContainerIndicator;
  out += '\t';
  out += r.ChildType;
  out += '\t';
  out += r.ChildIndicator;
  out += '\t';
  out += r.GrandchildType;
  out += '\t';
  out += r.GrandchildIndicator;
  out += '\t';
  AppendRowField(out, r.Title);
  out += "\r\n";
}

// The dump written as it is made, a piece at a time, so that its whole
// text is never in memory beside the rows. False with the reason in error.
bool WriteSortedRowDump(const std::filesystem::path& path, const SortedRowStore& rows, std::string& error) {
  AtomicFileWriter w;
  if (!w.Open(path, kOutputFileMode, LinkPolicy::ReplaceName)) {
    error = w.Error();
    return false;
  }
  constexpr size_t kPiece = 1 << 16;
  std::string piece;
  piece.reserve(2 * kPiece);
  bool ok = true;
  SourceRow r;
  for (size_t i = 0; i < rows.size(); ++i) {
    rows.Load(i, r, false);
    AppendDumpLine(piece, r);
    if (piece.size() >= kPiece) {
      ok = w.Write(piece);
      piece.clear();
      if (!ok) break;
    }
  }
  if (ok) ok = w.Write(piece) && w.Commit();
  if (!ok) error = w.Error();
  return ok;
}

}  // namespace

std::string SortedRowDumpText(const SortedRowStore& rows) {
  std::string out;
  SourceRow r;
  for (size_t i = 0; i < rows.size(); ++i) {
    rows.Load(i, r, false);
    AppendDumpLine(out, r);
  }
  return out;
}

void PlaceResourceCaptionLines(RunSettings& run, const CaptionState& captions) {
  const int32_t e = run.Theme.General.CollectionEchoLine;
  if (e < 0) return;
  BoxLabelRecord& t = run.Values.BoxLabels[0];
  const int32_t n = captions.ResourceCaptionLineCount;
  const int32_t L = run.BoxPrototype.LinesAvailable;
  auto lineAt = [&](int32_t i) -> BoxLabelLine& { return t.Lines[static_cast<size_t>(i)]; };
  auto onTemplate = [&](int32_t i) { return i >= 0 && i < kBoxLineCount; };

  // The box titles move down when the caption would reach box title 1
  // (a box title above the echo line is out of the caption's way and stays).
  const int32_t t1 = t.BoxTitle1Line;
  if (n >= 2 && t1 > 0 && t1 >= e && t1 <= e + n && onTemplate(t1)) {
    int32_t p = e + n;
    if (t1 - 1 != e && onTemplate(t1 - 1) && lineAt(t1 - 1).Text.empty()) p = e + n + 1;
    const int32_t shift = p - t1;
    // Box titles 2 and 3 below box title 1 move by the same distance, the
    // lowest first, so that no line is overwritten before it has moved and
    // the three titles keep their order; one that would leave the label is
    // dropped.
    if (shift > 0) {
      int32_t* below[2] = {&t.BoxTitle2Line, &t.BoxTitle3Line};
      std::sort(std::begin(below), std::end(below), [](int32_t* a, int32_t* b) { return *a > *b; });
      for (int32_t* tk : below) {
        if (*tk <= t1 || !onTemplate(*tk)) continue;
        int32_t to = *tk + shift;
        if (to > L || !onTemplate(to)) {
          lineAt(*tk).Text.clear();
          *tk = 0;
        } else {
          lineAt(to) = lineAt(*tk);
          lineAt(*tk).Text.clear();
          *tk = to;
        }
      }
    }
    if (p <= L && onTemplate(p)) {
      if (p != t1) {
        lineAt(p) = lineAt(t1);
        lineAt(t1).Text.clear();
      }
      t.BoxTitle1Line = p;
    } else {
      lineAt(t1).Text.clear();
    }
  }
  // The lines left for box titles below the first.
  t.BoxTitleLines = L - t.BoxTitle1Line;
  // The caption lines from the echo line on, in the echo line's style.
  if (!onTemplate(e)) return;
  const BoxLabelLine style = lineAt(e);
  for (int32_t k = 1; k <= n; ++k) {
    int32_t i = e + k - 1;
    if (!onTemplate(i) || static_cast<size_t>(k - 1) >= captions.ResourceCaptionLines.size()) break;
    BoxLabelLine& line = lineAt(i);
    line.Text = captions.ResourceCaptionLines[static_cast<size_t>(k - 1)];
    if (k > 1) {
      line.Bold = style.Bold;
      line.Italic = style.Italic;
      line.Color = style.Color;
    }
    t.LastCaptionLine = static_cast<int16_t>(i);
  }
}

void ReadAsExportSpreadsheet(RunContext& run) {
  // The progress window in place of the main window.
  if (run.Ui != nullptr) {
    run.Ui->ProgressWindowVisible(true);
    run.Ui->MainWindowVisible(false);
  }
  run.Yield();
  // The resource caption on the box template.
  PlaceResourceCaptionLines(run, run.Captions);
  // Every row of the worksheet, box-only and end rows left out.
  if (run.Ui != nullptr) {
    run.Ui->ProgressLabel(0, "Read the spreadsheet");
    run.Ui->ProgressBarVisible(true);
    run.Ui->ProgressLabelVisible(1, true);
  }
  run.Yield();
  PercentLabel percent(run);
  run.Source.SpreadsheetEnded = false;
  run.Source.SortedRows.clear();
  SourceRow row;
  while (true) {
    run.Yield();
    ReadNextSourceRow(run, row);
    if (run.Source.SpreadsheetEnded) break;
    percent.Show(run.Source.CurrentRow, run.Source.LastDataRow);
    if (row.BoxOnly || row.EndOfData) continue;
    run.Source.SortedRows.push_back(row);
  }
  // A stable sort gives the order of the insertion sort, without its
  // quadratic cost on rows far out of order.
  if (run.Ui != nullptr) {
    run.Ui->ProgressLabel(0, "Sort the array of box and folder labels");
    run.Ui->ProgressLabel(2, "0");
  }
  run.Yield();
  SortRowsByKey(run.Source.SortedRows);
  run.Yield();
  if (run.Ui != nullptr) {
    run.Ui->ProgressLabel(0, "Produce folder labels");
    run.Ui->ProgressLabel(2, "0");
  }
  // ProduceLabels goes on with the sorted rows.
  run.Theme.General.Behavior = BehaviorSortedRows;
  run.Rows.TopContainers.clear();
  run.Values.BoxLabelCount = 0;
}

bool PrepareSortedRows(RunValues& values, CaptionState& captions, ReaderParts p) {
  const ThemeGeneralSettings& g = p.Settings.Theme.General;
  SourceState& source = p.Source;
  RowsAndContainers& rows = p.Rows;
  RunPorts& ports = p.Ports;
  // The box template. A workbook in the export layout came through the
  // production of a source file, which has prepared it already; doing it
  // again would ask the user a second time to shorten the collection name.
  if (!source.AsExportWorkbook) {
    FillCollectionNameLines(values, g);
    if (!FitEchoLine(values, FittingParts(p.Settings, captions, ports))) {
      if (ports.Ui != nullptr) ports.Ui->RequestCancel();
      ports.Trace("The collection name does not fit the box label; the run is cancelled");
      return false;
    }
  }
  // The base name of the output files, from the source file's name.
  std::string base = OutputBaseNameOf(g.SourceFile);
  if (base.empty()) {
    if (ports.Ui != nullptr)
      ports.Ui->Tell(
          "The source file name has to have an extension (such as .txt or .xlsx) to indicate the type of file.",
          kPrintLabelsTitle, MessageIcon::None);
    return false;
  }
  p.Output.OutputBaseName = base;
  if (source.SortedRows.empty()) return false;
  // The caption collection and the container types, from the first row.
  rows.BoxCaptionSet.assign(1, '*');
  rows.BoxCaptionList.assign(1, '\n');
  const SourceRow first = source.SortedRows.front();
  rows.CurrentTopContainerType = first.TopContainerType.empty() ? g.DefaultBoxCaption : first.TopContainerType;
  rows.CurrentChildType = first.ChildType.empty() ? g.DefaultFolderCaption : first.ChildType;
  CollectBoxCaption(rows, rows.CurrentTopContainerType);
  ports.Trace("Box label column: 0; box number: 0; folder number: 0");
  // The rows to print and their pages.
  const int64_t count = static_cast<int64_t>(source.SortedRows.size());
  source.FolderLabelCount = count;
  source.LastDataRow = count;
  ports.Yield();
  p.Output.PagesRemaining = FolderPageCount(p.Settings, static_cast<int32_t>(count));
  source.RowSource = RowSourceSortedRows;
  // Rows from the export reader are in order already; a walk's may not be.
  SortRowsByKey(source.SortedRows);
  // Control characters of the database or the workbook never reach the RTF
  // raw, as those of a text source never do.
  if (const int64_t cleaned = CleanSortedRows(source.SortedRows); cleaned > 0)
    ports.Trace("Control characters dropped from " + std::to_string(cleaned) +
                " rows (a TAB, CR or LF became a blank)");
  // The sorted-row dump, replacing an older one.
  std::filesystem::path dump = g.OutputFolder + p.Output.OutputBaseName + "txt";
  std::string error;
  if (!WriteSortedRowDump(dump, source.SortedRows, error)) {
    ports.Trace("Sorted-row file not written: " + dump.string() + ": " + error);
    if (ports.Ui != nullptr)
      ports.Ui->Tell("The file of sorted rows \"" + dump.string() + "\" cannot be written (" + error +
                         "). No labels were produced.",
                     kPrintLabelsTitle, MessageIcon::Critical);
    return false;
  }
  // The progress window shows the folder labels' progress next.
  if (ports.Ui != nullptr) {
    ports.Ui->ProgressLabelVisible(0, true);
    ports.Ui->ProgressBarVisible(true);
    ports.Ui->ProgressLabelVisible(1, true);
    ports.Ui->ProgressLabel(2, "0");
  }
  return true;
}

void ShowBoxLabelProgress(RunPorts& ports) {
  UiPort* ui = ports.Ui;
  if (ui == nullptr) return;
  ui->ProgressLabel(0, "Produce box labels");
  ui->ProgressBarVisible(false);
  ui->ProgressLabelVisible(1, false);
}

}  // namespace vellory
