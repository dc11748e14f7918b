#include "labels/line_length_labels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "labels/box_label_files.h"
#include "labels/rtf_prototype.h"
#include "labels/run_context.h"
#include "labels/theme_settings.h"
#include "platform/text_measurer.h"
#include "text/module_utils.h"
#include "text/rtf_escapes.h"

namespace vellory {

namespace {

struct LineTestEntry {
  std::string SortText;
  std::string LabelText;
  bool Placeholder = false;  // a position of the first page already used: printed empty
};

// A width in twips in decimal, without trailing zeros.
std::string WidthText(double w) {
  if (std::floor(w) == w && std::fabs(w) < 1e15) return std::to_string(static_cast<int64_t>(w));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", w);
  return buf;
}

// True when line[0, end) ends in an RTF control word ("\\insrsid1"), whose
// delimiter the blank at `end` is.
bool EndsInControlWord(std::string_view line, size_t end) {
  size_t i = end;
  while (i > 0 && line[i - 1] >= '0' && line[i - 1] <= '9') --i;
  if (i > 0 && line[i - 1] == '-') --i;
  size_t letters = i;
  while (i > 0 && ((line[i - 1] >= 'a' && line[i - 1] <= 'z') || (line[i - 1] >= 'A' && line[i - 1] <= 'Z'))) --i;
  return i < letters && i > 0 && line[i - 1] == '\\';
}

// Every " YerBottomLine" becomes the series/box line. Its blank goes with it,
// except where it ends a control word, so the text never runs into the word.
void ReplaceBottomLine(std::string& line, std::string_view text) {
  constexpr std::string_view kMarker = " YerBottomLine";
  std::string out;
  size_t from = 0;
  for (size_t at = line.find(kMarker); at != std::string::npos; at = line.find(kMarker, from)) {
    out.append(line, from, at - from);
    if (EndsInControlWord(line, at)) out.push_back(' ');
    out.append(text);
    from = at + kMarker.size();
  }
  if (from == 0) return;
  out.append(line, from, std::string::npos);
  line = std::move(out);
}

// True when the test labels print the template's warning line: it has text
// and the theme prints it always or on restricted boxes.
bool LineTestWarningShown(const BoxLabelSettings& box, const RunValues& v) {
  const std::string& warningText = v.BoxLineSettings[kWarningLine].Text;
  const int16_t condition = box.WarningLineCondition;
  return !warningText.empty() && warningText != "\\b \\b0 " &&
         (condition == WarningAlways || condition == WarningIfRestricted);
}

// The labels to write, one per blank-number box of the answer (the register
// of top containers is emptied then), else one per registered top container
// in the order of its item. False when there is no answer and no registered
// box: nothing is written then.
bool CollectLineTestEntries(const RunSettings& settings, RowsAndContainers& rows, OutputState& output, RunPorts& ports,
                            std::vector<LineTestEntry>& entries) {
  const DataFieldStyle& s13 = settings.Values.DataFieldStyles[13];
  if (!output.DialogAnswer.empty()) {
    std::string blankNumber = " ";
    for (int i = 1; i < settings.Theme.General.BoxLabelBlankSpace; ++i) blankNumber += "\\u160?";
    rows.TopContainers.clear();
    ForEachBlankBoxRow(output, ports, [&](const std::string& caption, int64_t n) {
      const std::string text = s13.StyleOn + EscapeRtfData(caption) + s13.StyleOff + " " + blankNumber;
      for (int64_t k = 0; k < n; ++k) entries.push_back({"", text});
    });
    return true;
  }
  for (const auto& [key, item] : rows.TopContainers) entries.push_back({item, EscapeRtfData(key)});
  if (entries.empty()) return false;
  // Ordinal order of the items; equal items (which the register cannot hold
  // twice) would keep the order of their keys.
  std::sort(entries.begin(), entries.end(), [](const LineTestEntry& a, const LineTestEntry& b) {
    return a.SortText != b.SortText ? a.SortText < b.SortText : a.LabelText < b.LabelText;
  });
  return true;
}

// Empties the template's lines (the filler writes each label's into them)
// and puts the positions of the first page already used, printed empty, in
// front of the entries.
void PlaceFirstTestLabel(RunValues& v, std::vector<LineTestEntry>& entries) {
  for (auto& l : v.BoxLineSettings) l.Text.clear();
  if (v.BoxFirstLabel > 0) {
    entries.insert(entries.begin(), static_cast<size_t>(v.BoxFirstLabel), LineTestEntry{"", "", true});
    v.BoxFirstLabel = 0;
  }
}

// Fills the markers of the prototype lines: the colour table takes the
// warning colour, each new " TopLine" marker begins the next test label
// (whose lines are written into the template's lines), and the numbered,
// warning and bottom markers take that label's lines.
class LineTestFiller {
 public:
  LineTestFiller(RunValues& values, const ThemeSettings& theme, TextMeasurer& measurer,
                 const std::vector<LineTestEntry>& entries, std::string separator)
      : v_(values),
        theme_(theme),
        m_(measurer),
        entries_(entries),
        separator_(std::move(separator)),
        s11_(values.DataFieldStyles[11]),
        s12_(values.DataFieldStyles[12]),
        seriesCaption_(EscapeRtfData(theme.General.SeriesLabelForBoxes)),
        base0_(theme.BoxLabels.FontSize < 9    ? 81
               : theme.BoxLabels.FontSize < 11 ? 71
                                               : 61) {
    // "YerLine2" to "YerLine14" take lines 1 to 13; "YerLine15" of a prototype
    // without a warning line takes the (always empty) line 14, so no marker is
    // left on a test label.
    for (int n = 1; n <= 14; ++n) markers_[static_cast<size_t>(n)] = "YerLine" + std::to_string(n + 1);
  }

  void Fill(std::string& line, PrototypeReader& reader) {
    if (v_.WarningColorUsed) AddColor(line, reader);
    size_t top = line.find(" TopLine");
    if (top != std::string::npos) FillTopLine(line, top);
    if (line.find("Yer") != std::string::npos) FillMarkers(line);
  }

 private:
  // The prototype's colour table gains the warning colour.
  void AddColor(std::string& line, PrototypeReader& reader) {
    size_t p = line.find("{\\colortbl;");
    if (p == std::string::npos) return;
    std::vector<std::string> codes = ExtendColorTable(line, p, reader, {v_.WarningColorRtf});
    colorCode_ = codes[0];
    resetCode_ = "\\cf1 ";
    colorSeen_ = true;
  }

  // A top-line marker other than the last begins the next test label; the
  // marker takes its first line.
  void FillTopLine(std::string& line, size_t top) {
    std::string_view marker = std::string_view(line).substr(top, 9);
    if (marker != lastTop_) {
      lastTop_.assign(marker);
      BeginNextLabel();
    }
    ReplaceMarker(line, lastTop_, v_.BoxLineSettings[0].Text);
  }

  // The runs of "i" of the next label and their widths; a placeholder or a
  // label beyond the entries is printed empty.
  void BeginNextLabel() {
    ++cursor_;
    auto& lines = v_.BoxLineSettings;
    const int64_t base = 5 * cursor_ + base0_;
    lines[0].Text = "Line length test";
    for (int d = 1; d <= 5; ++d) {
      std::string letters(static_cast<size_t>(base + d), 'i');
      // The width in whole twips, rounded once from the unrounded sum, as a
      // catalog's LineWidthActual holds it.
      lines[static_cast<size_t>(2 * d - 1)].Text =
          "LineWidthActual is " + WidthText(std::nearbyint(m_.TextWidth(letters)));
      lines[static_cast<size_t>(2 * d)].Text = std::move(letters);
    }
    if (cursor_ >= static_cast<int64_t>(entries_.size()) || entries_[static_cast<size_t>(cursor_)].Placeholder) {
      for (auto& l : lines) l.Text.clear();
      seriesLine_.clear();
    } else {
      seriesLine_ = s11_.StyleOn + seriesCaption_ + s11_.StyleOff + " " + s12_.StyleOn + theme_.General.SeriesNumber +
                    s12_.StyleOff + separator_ + entries_[static_cast<size_t>(cursor_)].LabelText;
    }
  }

  // The numbered lines, the warning line and the bottom line of the label.
  void FillMarkers(std::string& line) {
    for (int n = 1; n <= 14; ++n)
      ReplaceMarker(line, markers_[static_cast<size_t>(n)], v_.BoxLineSettings[static_cast<size_t>(n)].Text);
    const std::string& w = v_.BoxLineSettings[kWarningLine].Text;
    ReplaceMarker(line, "YerWarning", colorSeen_ ? colorCode_ + w + resetCode_ : w);
    ReplaceBottomLine(line, seriesLine_);
  }

  RunValues& v_;
  const ThemeSettings& theme_;
  TextMeasurer& m_;
  const std::vector<LineTestEntry>& entries_;
  const std::string separator_;
  const DataFieldStyle& s11_;
  const DataFieldStyle& s12_;
  const std::string seriesCaption_;
  const int base0_;
  std::array<std::string, 15> markers_{};

  std::string lastTop_ = "Frammis";  // the top-line marker of the label begun last
  int64_t cursor_ = -1;              // that label's entry
  std::string seriesLine_;           // the bottom marker's text
  std::string colorCode_, resetCode_;
  bool colorSeen_ = false;
};

}  // namespace

void ProduceLineTestBoxLabels(RunContext& run) {
  auto& v = run.Values;
  TextMeasurer& m = *run.Measurer;
  // Measured with the run's current names, before the test font is set.
  std::string separator = BoxSeparator(run, run.Rows.CurrentTopContainerType, run, false);
  m.FontName(run.Theme.BoxLabels.FontName);
  m.FontSize(run.Theme.BoxLabels.FontSize);
  m.FontBold(true);
  m.FontItalic(false);

  const bool warningShown = LineTestWarningShown(run.Theme.BoxLabels, v);
  v.BoxLabelCount = 0;
  std::vector<LineTestEntry> entries;
  if (!CollectLineTestEntries(run, run.Rows, run.Output, run, entries)) return;
  PlaceFirstTestLabel(v, entries);

  LineTestFiller filler(v, run.Theme, m, entries, std::move(separator));
  const std::string_view kind = v.WarningColorUsed && warningShown ? kBoxColorKind : kBoxKind;
  WriteBoxLabelFiles(run, static_cast<int32_t>(entries.size()), kind,
                     [&filler](std::string& line, PrototypeReader& reader) { filler.Fill(line, reader); });
}

}  // namespace vellory
