#include "labels/line_length_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "labels/box_label_files.h"
#include "labels/rtf_prototype.h"
#include "labels/run_context.h"
#include "labels/theme_settings.h"
#include "platform/text_measurer.h"
#include "text/module_utils.h"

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

}  // namespace

void ProduceLineTestBoxLabels(RunContext& run) {
  auto& theme = run.Theme;
  auto& v = run.Values;
  TextMeasurer& m = *run.Measurer;
  const std::string separator = BoxSeparator(run, false);
  m.FontName(theme.BoxLabels.FontName);
  m.FontSize(theme.BoxLabels.FontSize);
  m.FontBold(true);
  m.FontItalic(false);

  const std::string& warningText = v.BoxLineSettings[kWarningLine].Text;
  const int16_t condition = theme.BoxLabels.WarningLineCondition;
  const bool warningShown = !warningText.empty() && warningText != "\\b \\b0 " &&
                            (condition == WarningAlways || condition == WarningIfRestricted);
  v.BoxLabelCount = 0;
  std::string lastTop = "Frammis";

  const DataFieldStyle& s11 = v.DataFieldStyles[11];
  const DataFieldStyle& s12 = v.DataFieldStyles[12];
  const DataFieldStyle& s13 = v.DataFieldStyles[13];
  std::vector<LineTestEntry> entries;
  const bool blankMode = !run.Output.DialogAnswer.empty();
  if (blankMode) {
    std::string blankNumber = " ";
    for (int i = 1; i < theme.General.BoxLabelBlankSpace; ++i) blankNumber += "\\u160?";
    run.Rows.TopContainers.clear();
    ForEachBlankBoxRow(run.Output, run, [&](const std::string& caption, int64_t n) {
      const std::string text = s13.StyleOn + EscapeRtfData(caption) + s13.StyleOff + " " + blankNumber;
      for (int64_t k = 0; k < n; ++k) entries.push_back({"", text});
    });
  } else {
    for (const auto& [key, item] : run.Rows.TopContainers) entries.push_back({item, EscapeRtfData(key)});
    if (entries.empty()) return;
    // Ordinal order of the items; equal items (which the register cannot hold
    // twice) would keep the order of their keys.
    std::sort(entries.begin(), entries.end(), [](const LineTestEntry& a, const LineTestEntry& b) {
      return a.SortText != b.SortText ? a.SortText < b.SortText : a.LabelText < b.LabelText;
    });
  }

  for (auto& l : v.BoxLineSettings) l.Text.clear();
  if (v.BoxFirstLabel > 0) {
    entries.insert(entries.begin(), static_cast<size_t>(v.BoxFirstLabel), LineTestEntry{"", "", true});
    v.BoxFirstLabel = 0;
  }

  const std::string seriesCaption = EscapeRtfData(theme.General.SeriesLabelForBoxes);
  const int base0 = theme.BoxLabels.FontSize < 9 ? 81 : theme.BoxLabels.FontSize < 11 ? 71 : 61;
  int64_t cursor = -1;
  std::string seriesLine, colorCode, resetCode;
  bool colorSeen = false;
  // "YerLine2" to "YerLine14" take lines 1 to 13; "YerLine15" of a prototype
  // without a warning line takes the (always empty) line 14, so no marker is
  // left on a test label.
  std::array<std::string, 15> markers{};
  for (int n = 1; n <= 14; ++n) markers[static_cast<size_t>(n)] = "YerLine" + std::to_string(n + 1);

  const std::string_view kind = v.WarningColorUsed && warningShown ? kBoxColorKind : kBoxKind;
  WriteBoxLabelFiles(run, static_cast<int32_t>(entries.size()), kind, [&](std::string& line, PrototypeReader& reader) {
    if (v.WarningColorUsed) {
      size_t p = line.find("{\\colortbl;");
      if (p != std::string::npos) {
        std::vector<std::string> codes = ExtendColorTable(line, p, reader, {v.WarningColorRtf});
        colorCode = codes[0];
        resetCode = "\\cf1 ";
        colorSeen = true;
      }
    }

    size_t top = line.find(" TopLine");
    if (top != std::string::npos) {
      std::string_view marker = std::string_view(line).substr(top, 9);
      if (marker != lastTop) {
        lastTop.assign(marker);
        ++cursor;
        auto& lines = v.BoxLineSettings;
        const int64_t base = 5 * cursor + base0;
        lines[0].Text = "Line length test";
        for (int d = 1; d <= 5; ++d) {
          std::string letters(static_cast<size_t>(base + d), 'i');
          lines[static_cast<size_t>(2 * d - 1)].Text = "LineWidthActual is " + WidthText(m.TextWidth(letters));
          lines[static_cast<size_t>(2 * d)].Text = std::move(letters);
        }
        if (cursor >= static_cast<int64_t>(entries.size()) || entries[static_cast<size_t>(cursor)].Placeholder) {
          for (auto& l : lines) l.Text.clear();
          seriesLine.clear();
        } else {
          seriesLine = s11.StyleOn + seriesCaption + s11.StyleOff + " " + s12.StyleOn + theme.General.SeriesNumber +
                       s12.StyleOff + separator + entries[static_cast<size_t>(cursor)].LabelText;
        }
      }
      ReplaceMarker(line, lastTop, v.BoxLineSettings[0].Text);
    }

    if (line.find("Yer") != std::string::npos) {
      for (int n = 1; n <= 14; ++n)
        ReplaceMarker(line, markers[static_cast<size_t>(n)], v.BoxLineSettings[static_cast<size_t>(n)].Text);
      const std::string& w = v.BoxLineSettings[kWarningLine].Text;
      ReplaceMarker(line, "YerWarning", colorSeen ? colorCode + w + resetCode : w);
      ReplaceBottomLine(line, seriesLine);
    }
  });
}

}  // namespace vellory
