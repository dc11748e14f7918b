#include "labels/box_label_files.h"

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "labels/box_label_review.h"
#include "labels/caption_fitting.h"
#include "labels/containers.h"
#include "labels/marker_plan.h"
#include "labels/rtf_prototype.h"
#include "labels/run_context.h"
#include "labels/theme_settings.h"
#include "platform/text_measurer.h"
#include "text/module_utils.h"
#include "text/rtf_escapes.h"

namespace vellory {

namespace {

constexpr std::string_view kWarningMarker = "YerWarning";
constexpr std::string_view kBottomMarker = " YerBottomLine";

// "YerLine2" to "YerLine15"; entry n is the marker of line n (1 to 14).
const std::array<std::string, kBoxLineCount>& NumberedMarkers() {
  static const std::array<std::string, kBoxLineCount> markers = [] {
    std::array<std::string, kBoxLineCount> m{};
    for (int n = 1; n < kBoxLineCount; ++n) m[static_cast<size_t>(n)] = "YerLine" + std::to_string(n + 1);
    return m;
  }();
  return markers;
}

std::string LeftPadCut(std::string_view text, size_t width, char pad) {
  if (text.size() >= width) return std::string(text.substr(text.size() - width));
  return std::string(width - text.size(), pad) + std::string(text);
}

const DataFieldStyle& Style(const RunValues& values, int k) { return values.DataFieldStyles[static_cast<size_t>(k)]; }

void EnsureCapacity(RunValues& v, int64_t count) {
  if (static_cast<int64_t>(v.BoxLabels.size()) <= count) {
    const size_t size = static_cast<size_t>(count + 25);
    if (v.BoxLabels.capacity() < size) v.BoxLabels.reserve(size + v.BoxLabels.size() / 2);
    v.BoxLabels.resize(size);
  }
}

bool IsEmptyWarningText(const std::string& text) { return text.empty() || text == "\\b \\b0 "; }

struct WarningColorEntry {
  int32_t Color = 0;
  std::string RtfEntry;
  int32_t EntryFlag = 0;
  std::string ColorCode;
};

// The box titles of one record, and whether its warning line stays.
void TitleAndWarning(FittingParts fit, const RowsAndContainers& rows, BoxLabelRecord& rec, bool& coloredRun) {
  // Lines are read through `shown` and reached through `lines` only to be
  // changed, so a line no box changes stays shared with the template.
  auto& lines = rec.Lines;
  const BoxLabelLines& shown = rec.Lines;
  if (fit.Settings.Values.BoxText1Used) {
    const int32_t first = std::clamp<int32_t>(rec.BoxTitle1Line, 0, kBoxLineCount - 1);
    auto found = rows.ContainerSeriesIndex.find(rec.ContainerKey);
    int32_t index = found == rows.ContainerSeriesIndex.end() ? 0 : found->second;
    // The series titles joined as sentences, from the first (joining to an
    // empty text gives nothing).
    std::string title;
    if (index >= 1 && index <= static_cast<int32_t>(rows.ContainerSeries.size()))
      for (const auto& t : rows.ContainerSeries[static_cast<size_t>(index - 1)].SeriesTitles)
        title = title.empty() ? t : AppendSentence(title, t);
    if (!title.empty()) {
      WrapBoxCaption(fit, title, shown[static_cast<size_t>(first)].Bold, shown[static_cast<size_t>(first)].Italic);
      const int32_t n = std::min<int32_t>(fit.Captions.BoxCaptionLineCount,
                                          static_cast<int32_t>(fit.Captions.BoxCaptionLines.size()));
      if (n == 1) {
        lines[static_cast<size_t>(first)].Text = title;
      } else if (n > 1) {
        const int32_t limit = std::min(n, rec.BoxTitleLines);
        const BoxLabelLine model = shown[static_cast<size_t>(first)];
        int32_t L = first;
        for (int32_t k = 1; k <= limit && L < kBoxLineCount; ++k, ++L) {
          BoxLabelLine copy = model;
          copy.Text = fit.Captions.BoxCaptionLines[static_cast<size_t>(k - 1)];
          if (n > rec.BoxTitleLines && k == limit) {
            size_t blank = copy.Text.rfind(' ');
            if (blank != std::string::npos)
              copy.Text = copy.Text.substr(0, blank + 1) + "...";
            else
              copy.Text = (copy.Text.size() > 5 ? copy.Text.substr(0, copy.Text.size() - 5) : "") + " ...";
          }
          lines[static_cast<size_t>(L)] = std::move(copy);
        }
      }
    } else if (!rec.BoxTitle1.empty()) {
      // A box that holds no series (a box of an inventory, titled by its
      // mapped box-title column or its box-only row) shows its own box
      // title 1 there, as a line of its own.
      lines[static_cast<size_t>(first)].Text = TruncateToWidth(fit, rec.BoxTitle1, rec, first);
    } else {
      lines[static_cast<size_t>(first)].Text.clear();
    }
  }
  // The title markers left take their box titles, so no marker is printed;
  // with series titles in box title 1 a "%1%" still standing (an empty
  // title) prints nothing.
  for (int i = 0; i < kBoxLineCount; ++i) {
    const std::string& t = shown[static_cast<size_t>(i)].Text;
    if (t == "%1%")
      lines[static_cast<size_t>(i)].Text =
          fit.Settings.Values.BoxText1Used ? std::string() : TruncateToWidth(fit, rec.BoxTitle1, rec, i);
    else if (t == "%2%")
      lines[static_cast<size_t>(i)].Text = TruncateToWidth(fit, rec.BoxTitle2, rec, i);
    else if (t == "%3%")
      lines[static_cast<size_t>(i)].Text = TruncateToWidth(fit, rec.BoxTitle3, rec, i);
  }
  if (IsEmptyWarningText(shown[kWarningLine].Text)) return;
  switch (fit.Settings.Theme.BoxLabels.WarningLineCondition) {
    case WarningAlways: coloredRun = true; break;
    case WarningIfRestricted: {
      const std::string key = TopContainerKey(rec.TopContainerType, rec.TopContainerIndicator);
      if (rows.RestrictedContainers.find(key) == rows.RestrictedContainers.end()) {
        lines[kWarningLine].Text.clear();
        coloredRun = false;
      }
      break;
    }
    default:
      lines[kWarningLine].Text.clear();
      coloredRun = false;
      break;
  }
}

}  // namespace

std::string StyleLinePiece(const BoxLabelLine& line) {
  std::string t;
  AppendStyledLinePiece(t, line);
  return t;
}

void AppendStyledLinePiece(std::string& out, const BoxLabelLine& line) {
  if (line.Italic) out.append("\\i ");
  if (line.Bold) out.append("\\b ");
  AppendEscapedRtfData(out, line.Text);
  if (line.Bold) out.append("\\b0 ");
  if (line.Italic) out.append("\\i0 ");
}

std::string BoxSeparator(const RunSettings& settings, std::string_view topContainerType, RunPorts& ports,
                         bool tabAllowed) {
  const auto& box = settings.Theme.BoxLabels;
  int32_t option = tabAllowed ? box.SpaceBetweenOptionBox : SeparateWithBlanks;
  if (option == SeparateWithTab) return "\\tab ";
  if (option != SeparateWithBlanks) return "";
  int64_t count = std::max<int16_t>(0, box.SpacesBetween);
  if (box.SpacesBetween == 20 && ports.Measurer != nullptr) {
    TextMeasurer& m = *ports.Measurer;
    m.FontName(box.FontName);
    m.FontSize(box.FontSize);
    m.FontBold(true);
    m.FontItalic(false);
    const std::string head = settings.Theme.General.SeriesLabelForBoxes + " " + settings.Theme.General.SeriesNumber;
    const std::string tail = std::string(topContainerType) + " 000";
    count = BlanksThatFit(ports, head, tail, count, settings.BoxPrototype.LineWidthActual);
  }
  return std::string(static_cast<size_t>(count), ' ');
}

void ForEachBlankBoxRow(OutputState& output, RunPorts& ports,
                        const std::function<void(const std::string& caption, int64_t count)>& row) {
  std::string answer = std::move(output.DialogAnswer);
  output.DialogAnswer.clear();
  std::string line, caption, countText;
  while (!answer.empty()) {
    ports.Yield();
    SplitOffHead(answer, line, "\n");
    SplitOffHead(line, caption, "\t");
    SplitOffHead(line, countText, "\t");
    size_t blank = countText.find(' ');
    if (blank == std::string::npos || blank == 0) continue;
    int64_t n = 0;
    for (size_t i = 0; i < blank && countText[i] >= '0' && countText[i] <= '9' && n < 100000; ++i)
      n = n * 10 + (countText[i] - '0');
    row(caption, n);
  }
}

void WriteBoxLabelFiles(WriterParts w, int32_t labels, std::string_view kind,
                        const std::function<void(std::string& line, PrototypeReader& reader)>& edit) {
  const auto& theme = w.Settings.Theme;
  UiPort& ui = *w.Ports.Ui;
  w.Output.OutputFileNumber = 0;
  w.Output.PagesRemaining = BoxPageCount(w.Settings, labels);
  const int16_t pagesPerFile = std::max<int16_t>(1, theme.BoxLabels.PagesPerFile);
  PrototypeCache prototypes(theme.General.PrototypeFolder, w.Settings.BoxPrototype.FileBaseName);
  if (!CheckPrototypesFor(ui, prototypes, w.Output.PagesRemaining, pagesPerFile)) return;
  const std::string sheetPart = w.Source.SheetInFileNames ? w.Source.SheetFilePart : std::string();
  // The new files replace the earlier run's together, once all are written.
  std::unique_ptr<OutputFileSet> set =
      MakeOutputSet(theme.General.OutputFolder, w.Output.OutputBaseName + sheetPart + std::string(kBoxKind));

  while (w.Output.PagesRemaining > 0) {
    int64_t pages;
    if (w.Output.PagesRemaining >= pagesPerFile) {
      pages = pagesPerFile;
      w.Output.PagesRemaining -= pagesPerFile;
    } else {
      pages = w.Output.PagesRemaining;
      w.Output.PagesRemaining = 0;
    }
    std::string error;
    const PrototypeText* text = prototypes.Text(pages, &error);
    if (text == nullptr) {
      CheckPrototypesFor(ui, prototypes, pages, pages);
      return;
    }
    PrototypeReader reader;
    reader.OpenText(*text, prototypes.PathFor(pages));
    ++w.Output.OutputFileNumber;
    const std::string name = OutputFileName(w.Output.OutputBaseName, sheetPart, kind, w.Output.OutputFileNumber);
    RtfOutputFile out;
    out.JoinSet(*set);
    if (!OpenOutputWithRetry(ui, out, theme.General.OutputFolder, name)) return;

    std::string line;
    std::string_view view;
    int64_t lineCount = 0;
    while (true) {
      w.Ports.Yield();
      if (!reader.NextLine(view)) break;
      ++lineCount;
      if (lineCount % 1000 == 0)
        w.Ports.Caption("For box label output file " + std::to_string(w.Output.OutputFileNumber) + " read " +
                        std::to_string(lineCount) + " lines");
      if (!reader.LineMayHoldBoxLabelCode()) {
        // Nothing in the line for `edit` to fill: written as it stands.
        out.WriteLine(view);
        continue;
      }
      line.assign(view.data(), view.size());
      edit(line, reader);
      out.WriteLine(line);
    }
    if (!CommitOutput(ui, out, name)) return;
  }
  // Folder labels written just before are committed with these, folder
  // files first.
  if (std::unique_ptr<OutputFileSet> folders = std::move(w.Output.HeldFolderSet)) {
    if (folders->Absorb(*set))
      set = std::move(folders);
    else if (!CommitOutputSet(ui, *folders, theme.General.OutputFolder))
      return;
  }
  CommitOutputSet(ui, *set, theme.General.OutputFolder);
}

namespace {

// Adds the records of a run without registered boxes: the blank-number boxes,
// in the order of the answer's rows, when the user answered the blank-number
// question; else, for box labels only, one label per number of the theme's
// run when no box was registered. True for blank-number boxes.
bool AddBlankOrNumberedBoxes(RunValues& v, ReaderParts p) {
  const ThemeSettings& theme = p.Settings.Theme;
  if (!p.Output.DialogAnswer.empty()) {
    std::string blankNumber = " ";
    for (int i = 0; i < theme.General.BoxLabelBlankSpace; ++i) blankNumber += "\\u160?";
    v.BoxLabelCount = 0;
    ForEachBlankBoxRow(p.Output, p.Ports, [&](const std::string& caption, int64_t n) {
      for (int64_t k = 0; k < n; ++k) AddBoxRecord(v, p.Source, caption, blankNumber, true, "", "", "");
    });
    return true;
  }
  if (v.BoxLabelCount == 0 && theme.General.Behavior == BehaviorSequentialBoxes) {
    // Box labels only, and no registered box: one label per number of the
    // theme's run, under the run's caption ("Carton"). A source that
    // registered no box gets no made-up ones.
    const std::string& caption = !theme.General.BoxLabelsOnlyCaption.empty() ? theme.General.BoxLabelsOnlyCaption
                                 : !p.Rows.CurrentTopContainerType.empty()   ? p.Rows.CurrentTopContainerType
                                                                             : theme.General.DefaultBoxCaption;
    for (int32_t j = theme.General.BoxLabelsFrom; j <= theme.General.BoxLabelsTo; ++j) {
      EnsureCapacity(v, v.BoxLabelCount + 1);
      v.BoxLabels[0].Lines.Share();
      BoxLabelRecord rec = v.BoxLabels[0];
      rec.TopContainerType = caption.empty() ? std::string("Box") : caption;
      rec.TopContainerIndicator = std::to_string(j);
      rec.SortKey = LeftPadCut(std::to_string(j), 10, '0');
      v.BoxLabels[static_cast<size_t>(++v.BoxLabelCount)] = std::move(rec);
    }
  }
  return false;
}

// Records 1 to BoxLabelCount in the order of their sort keys, records of equal
// keys in the order they came. Boxes are mostly registered in order already;
// else the order is found on their numbers and each record moved once.
void SortBoxesByKey(RunValues& v) {
  const auto first = v.BoxLabels.begin() + 1;
  const auto last = first + v.BoxLabelCount;
  auto byKey = [](const BoxLabelRecord& a, const BoxLabelRecord& b) { return a.SortKey < b.SortKey; };
  if (std::is_sorted(first, last, byKey)) return;
  std::vector<int32_t> order(static_cast<size_t>(v.BoxLabelCount));
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&first](int32_t a, int32_t b) { return first[a].SortKey < first[b].SortKey; });
  std::vector<BoxLabelRecord> sorted;
  sorted.reserve(order.size());
  for (int32_t i : order) sorted.push_back(std::move(first[i]));
  std::move(sorted.begin(), sorted.end(), first);
}

// Titles and warning lines of every record, then the records in box order.
// Blank-number boxes get titles and warning lines too, so their warning line
// follows the theme's condition and no title marker is printed; they keep the
// answer's order.
void TitleAndOrderBoxes(RunValues& v, FittingParts fit, const RowsAndContainers& rows, bool blankMode,
                        bool& coloredRun) {
  for (int32_t i = 1; i <= v.BoxLabelCount; ++i) {
    fit.Ports.Yield();
    TitleAndWarning(fit, rows, v.BoxLabels[static_cast<size_t>(i)], coloredRun);
  }
  if (!blankMode && v.BoxLabelCount > 1) SortBoxesByKey(v);
}

// Sets WarningColorUsed (and coloredRun) when a warning line left has a colour.
void NoteWarningColors(RunValues& v, bool& coloredRun) {
  if (v.WarningColorUsed) return;
  for (int32_t i = 1; i <= v.BoxLabelCount; ++i) {
    const BoxLabelLine& w = std::as_const(v.BoxLabels[static_cast<size_t>(i)].Lines)[kWarningLine];
    if (w.Color != 0 && !w.Text.empty()) {
      coloredRun = true;
      v.WarningColorUsed = true;
    }
  }
}

// The labels to print: the records not deleted in the review, and the empty
// labels the theme leaves before the first box (put in front of the records).
int64_t CountLabelsToPrint(RunValues& v, RunPorts& ports) {
  int64_t labelsToPrint = 0;
  for (int32_t i = 1; i <= v.BoxLabelCount; ++i) {
    ports.Yield();
    if (!v.BoxLabels[static_cast<size_t>(i)].Deleted) ++labelsToPrint;
  }
  if (v.BoxFirstLabel > 0) {
    const int32_t f = v.BoxFirstLabel;
    labelsToPrint += f;
    v.BoxLabelCount += f;
    EnsureCapacity(v, v.BoxLabelCount);
    for (int32_t k = v.BoxLabelCount - f; k >= 1; --k)
      v.BoxLabels[static_cast<size_t>(k + f)] = v.BoxLabels[static_cast<size_t>(k)];
    for (int32_t k = 1; k <= f; ++k) {
      BoxLabelRecord& p = v.BoxLabels[static_cast<size_t>(k)];
      for (auto& l : p.Lines) l.Text.clear();
      p.TopContainerType.clear();
      p.TopContainerIndicator.clear();
      p.Identifier.clear();
      p.Deleted = false;
    }
  }
  return labelsToPrint;
}

// The colours of the warning lines, each once, in the order of first use.
struct WarningColors {
  std::vector<WarningColorEntry> Entries;
  std::unordered_map<int32_t, size_t> Index;  // colour -> entry
};

WarningColors CollectWarningColors(const RunValues& v) {
  WarningColors colors;
  if (!v.WarningColorUsed) return colors;
  for (int32_t i = 1; i <= v.BoxLabelCount; ++i) {
    int32_t c = v.BoxLabels[static_cast<size_t>(i)].Lines[kWarningLine].Color;
    if (c != 0 && colors.Index.find(c) == colors.Index.end()) {
      colors.Index.emplace(c, colors.Entries.size());
      colors.Entries.push_back({c, RtfColorTableEntry(c), 1, ""});
    }
  }
  return colors;
}

// The texts of a box-label line's markers, in the order the filler replaces
// them: the line's top-line marker (0), the numbered lines (1 to 14), the
// warning line and the bottom line.
constexpr size_t kWarningText = kBoxLineCount;
constexpr size_t kBottomText = kBoxLineCount + 1;
constexpr size_t kLineTextCount = kBoxLineCount + 2;

// The markers after a line's top-line marker, in that order.
LaterMarkers LaterMarkerList(const std::array<std::string, kBoxLineCount>& numbered) {
  std::vector<std::string_view> list;
  for (size_t n = 1; n < kBoxLineCount; ++n) list.push_back(numbered[n]);
  list.push_back(kWarningMarker);
  list.push_back(kBottomMarker);
  return LaterMarkers(std::move(list));
}

// Lets a map keyed by strings be searched with a view, without a copy.
struct TransparentStringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Fills the box-label markers of the prototype lines: the colour table takes
// the warning colours, each new " TopLine" marker begins the next record not
// deleted, and the numbered, warning and bottom markers take that record's
// lines. Markers of labels beyond the last record are emptied.
//
// Each prototype line's markers are found once (MarkerLinePlan); a label's
// line is then its pieces and the record's texts. A line whose plan is not
// usable, the colour table when warning colours are added, and every line of
// a record whose texts could make a marker (a box text holding "Yer") are
// filled by replacing one marker after another, as the plan cannot follow
// them.
class BoxLabelFiller {
 public:
  BoxLabelFiller(const RunValues& values, const ThemeGeneralSettings& general, WarningColors& colors,
                 std::string separator)
      : v_(values),
        colors_(colors),
        separator_(std::move(separator)),
        markers_(NumberedMarkers()),
        s11_(Style(values, 11)),
        s12_(Style(values, 12)),
        s13_(Style(values, 13)),
        s14_(Style(values, 14)),
        seriesCaption_(EscapeRtfData(general.SeriesLabelForBoxes)),
        laterMarkers_(LaterMarkerList(markers_)) {
    SetTexts();
  }
  // The texts point into the filler's own buffers.
  BoxLabelFiller(const BoxLabelFiller&) = delete;
  BoxLabelFiller& operator=(const BoxLabelFiller&) = delete;

  void Fill(std::string& line, PrototypeReader& reader) {
    std::string_view source;
    const LinePlan* plan = PlanOf(reader, source);
    if (plan != nullptr && plan->Plan) {
      if (!plan->TopMarker.empty() && plan->TopMarker != lastTop_) {
        lastTop_.assign(plan->TopMarker);
        BeginNextRecord();
      }
      if (textsFit_) {
        line.clear();
        plan->Plan->AppendFilled(line, source, texts_);
        return;
      }
      // The record begun, its top-line marker is replaced below as for a
      // line seen again.
    }
    if (v_.WarningColorUsed) AddColors(line, reader);
    size_t top = line.find(kTopLineMarker);
    if (top != std::string::npos) FillTopLine(line, top);
    if (line.find(kMarkerStem) != std::string::npos) FillMarkers(line);
  }

 private:
  // A prototype line's plan: its top-line marker and its pieces; no plan
  // when the line is filled by replacing one marker after another.
  struct LinePlan {
    std::string_view TopMarker;  // a view of the line's bytes kept in planOfBytes_
    std::optional<MarkerLinePlan> Plan;
  };
  // The plans of one prototype's lines: only the lines the filler is given
  // (those that may hold a code) have one, so each line keeps an index.
  struct PrototypePlans {
    const PrototypeText* Text = nullptr;
    std::vector<int32_t> PlanOfLine;  // per line: its plan's index in plans_, -1 before it is found
  };

  // The plan of the line the reader gave last (found the first time the line
  // is seen), with the line as the prototype has it in `source`; nullptr for
  // a reader of bytes.
  const LinePlan* PlanOf(const PrototypeReader& reader, std::string_view& source) {
    const PrototypeText* text = reader.SplitText();
    if (text == nullptr) return nullptr;
    const size_t index = reader.LineIndex();
    if (index >= text->Lines.size()) return nullptr;
    if (prototypeOf_ == nullptr || prototypeOf_->Text != text) {
      prototypeOf_ = nullptr;
      for (auto& p : prototypes_)
        if (p.Text == text) prototypeOf_ = &p;
      if (prototypeOf_ == nullptr) {
        prototypeOf_ = &prototypes_.emplace_back();
        prototypeOf_->Text = text;
        prototypeOf_->PlanOfLine.assign(text->Lines.size(), -1);
      }
    }
    const auto& [at, length] = text->Lines[index];
    source = std::string_view(text->Bytes).substr(at, length);
    int32_t& planIndex = prototypeOf_->PlanOfLine[index];
    if (planIndex < 0) planIndex = PlanOfBytes(source);
    return &plans_[static_cast<size_t>(planIndex)];
  }

  // The index of the plan of a line of these bytes, made the first time
  // they are met. A plan depends on the line's bytes only, and a
  // prototype's label lines repeat on every label of every page: lines of
  // the same bytes share one plan.
  int32_t PlanOfBytes(std::string_view source) {
    auto found = planOfBytes_.find(source);
    if (found != planOfBytes_.end()) return found->second;
    const auto index = static_cast<int32_t>(plans_.size());
    const std::string_view bytes = planOfBytes_.emplace(std::string(source), index).first->first;
    LinePlan& plan = plans_.emplace_back();
    // The colour table may take in the lines after it; it is completed the
    // old way.
    if (v_.WarningColorUsed && bytes.find(kColorTableStart) != std::string_view::npos) return index;
    const size_t top = bytes.find(kTopLineMarker);
    if (top != std::string_view::npos) plan.TopMarker = bytes.substr(top, kTopLineMarker.size() + 1);
    MarkerLinePlan made(bytes, plan.TopMarker, laterMarkers_);
    if (made.Usable()) plan.Plan.emplace(std::move(made));
    return index;
  }

  // The texts the markers take for the current record (empty before the
  // first top line and after the last record), and whether the plans can
  // give them.
  void SetTexts() {
    const bool none = noLabelLeft_ || current_ == nullptr;
    for (size_t n = 0; n < kBoxLineCount; ++n) texts_[n] = none ? std::string_view() : std::string_view(styled_[n]);
    texts_[kWarningText] = none ? std::string_view() : std::string_view(warning_);
    texts_[kBottomText] = seriesLine_;
    textsFit_ = MarkerLinePlan::TextsFit(texts_);
  }

  // The prototype's colour table gains the warning colours.
  void AddColors(std::string& line, PrototypeReader& reader) {
    size_t p = line.find(kColorTableStart);
    if (p == std::string::npos) return;
    std::vector<std::string> entries;
    for (const auto& c : colors_.Entries) entries.push_back(c.RtfEntry);
    std::vector<std::string> codes = ExtendColorTable(line, p, reader, entries);
    for (size_t i = 0; i < codes.size() && i < colors_.Entries.size(); ++i) colors_.Entries[i].ColorCode = codes[i];
  }

  // A top-line marker other than the last begins the next record; the marker
  // takes the record's first line.
  void FillTopLine(std::string& line, size_t top) {
    std::string_view marker = std::string_view(line).substr(top, 9);
    if (marker != lastTop_) {
      lastTop_.assign(marker);
      BeginNextRecord();
    }
    ReplaceMarker(line, lastTop_, noLabelLeft_ || current_ == nullptr ? std::string_view() : styled_[0]);
  }

  void BeginNextRecord() {
    ++cursor_;
    while (cursor_ <= v_.BoxLabelCount && v_.BoxLabels[static_cast<size_t>(cursor_)].Deleted) ++cursor_;
    if (cursor_ > v_.BoxLabelCount) {
      noLabelLeft_ = true;
      seriesLine_.assign(" ");
      current_ = nullptr;
      SetTexts();
      return;
    }
    noLabelLeft_ = false;
    current_ = &v_.BoxLabels[static_cast<size_t>(cursor_)];
    auto c = colors_.Index.find(current_->Lines[kWarningLine].Color);
    colorInList_ = current_->Lines[kWarningLine].Color != 0 && c != colors_.Index.end();
    colorCode_ = colorInList_ ? colors_.Entries[c->second].ColorCode : std::string();
    // Everything the record's markers take, built once per record into
    // buffers kept from record to record.
    for (int n = 0; n < kBoxLineCount; ++n) {
      styled_[static_cast<size_t>(n)].clear();
      AppendStyledLinePiece(styled_[static_cast<size_t>(n)], current_->Lines[static_cast<size_t>(n)]);
    }
    if (colorInList_) {
      warning_.assign(colorCode_).append(styled_[kWarningLine]).append("\\cf1 ");
    } else {
      warning_.clear();
      AppendEscapedRtfData(warning_, current_->Lines[kWarningLine].Text);
    }
    seriesLine_.assign(" ");  // the bottom marker's text: a blank and the series line
    if (!current_->TopContainerIndicator.empty() || !current_->Identifier.empty()) {
      seriesLine_.append(s11_.StyleOn).append(seriesCaption_).append(s11_.StyleOff).append(" ");
      seriesLine_.append(s12_.StyleOn);
      AppendEscapedRtfData(seriesLine_, current_->Identifier);
      seriesLine_.append(s12_.StyleOff).append(separator_).append(s13_.StyleOn);
      AppendEscapedRtfData(seriesLine_, current_->TopContainerType);
      seriesLine_.append(s13_.StyleOff).append(" ").append(s14_.StyleOn);
      AppendEscapedRtfData(seriesLine_, current_->TopContainerIndicator);
      seriesLine_.append(s14_.StyleOff);
    }
    SetTexts();
  }

  // The numbered lines, the warning line and the bottom line of the record.
  void FillMarkers(std::string& line) {
    // Markers before the first top line belong to no label.
    const bool none = noLabelLeft_ || current_ == nullptr;
    for (int n = 1; n < kBoxLineCount; ++n)
      ReplaceMarker(line, markers_[static_cast<size_t>(n)],
                    none ? std::string_view() : std::string_view(styled_[static_cast<size_t>(n)]));
    ReplaceMarker(line, kWarningMarker, none ? std::string_view() : std::string_view(warning_));
    ReplaceMarker(line, kBottomMarker, seriesLine_);
  }

  const RunValues& v_;
  WarningColors& colors_;
  const std::string separator_;
  const std::array<std::string, kBoxLineCount>& markers_;
  const DataFieldStyle& s11_;
  const DataFieldStyle& s12_;
  const DataFieldStyle& s13_;
  const DataFieldStyle& s14_;
  const std::string seriesCaption_;
  const LaterMarkers laterMarkers_;  // the markers after the top-line marker

  std::string lastTop_ = "Frammis";  // the top-line marker of the record begun last
  int32_t cursor_ = 0;               // that record's number
  const BoxLabelRecord* current_ = nullptr;
  bool noLabelLeft_ = false;
  std::string seriesLine_ = " ";  // the bottom marker's text
  std::string warning_;           // the warning marker's text
  std::string colorCode_;
  bool colorInList_ = false;
  std::array<std::string, kBoxLineCount> styled_{};       // the current record's lines, styled
  std::array<std::string_view, kLineTextCount> texts_{};  // what each marker of a plan takes
  bool textsFit_ = true;
  std::deque<PrototypePlans> prototypes_;  // per prototype
  PrototypePlans* prototypeOf_ = nullptr;  // the last one used
  std::vector<LinePlan> plans_;
  // The plans' indexes by the bytes of their lines.
  std::unordered_map<std::string, int32_t, TransparentStringHash, std::equal_to<>> planOfBytes_;
};

}  // namespace

void ProduceBoxLabels(RunContext& run, bool review) {
  auto& v = run.Values;
  // Measured before the titles are fitted, with the run's current names.
  std::string separator = BoxSeparator(run, run.Rows.CurrentTopContainerType, run, true);
  bool coloredRun = false;
  const bool blankMode = AddBlankOrNumberedBoxes(run.Values, run);
  TitleAndOrderBoxes(v, run, run.Rows, blankMode, coloredRun);

  if (v.BoxLabelCount < 1) return;
  if (review) ShowBoxReview(v, run.Theme.BoxLabels, run.BoxPrototype, run.Output, *run.Ui);
  NoteWarningColors(v, coloredRun);
  if (run.CancelRequested()) return;  // nothing deleted, nothing written

  const int64_t labelsToPrint = CountLabelsToPrint(run.Values, run);
  if (labelsToPrint == 0) return;

  WarningColors colors = CollectWarningColors(v);
  BoxLabelFiller filler(v, run.Theme.General, colors, std::move(separator));
  const std::string_view kind = v.WarningColorUsed && coloredRun ? kBoxColorKind : kBoxKind;
  WriteBoxLabelFiles(run, static_cast<int32_t>(labelsToPrint), kind,
                     [&filler](std::string& line, PrototypeReader& reader) { filler.Fill(line, reader); });
}

}  // namespace vellory
