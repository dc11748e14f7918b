/*
 * Makes captions fit the width of a label by wrapping them, by cutting them and adding a mark of
 * omission, or by asking the user for a shorter text. All widths come from one shared
 * TextMeasurer, whose font stays as the last call left it. The wrapping, cutting and asking
 * functions therefore set their font before they measure, while BlanksThatFit measures in whatever
 * font its caller has set. FitEchoLine chooses between wrapping and asking by the number of
 * caption lines the box prototype allows.
 */
#include "labels/caption_fitting.h"

#include <algorithm>

#include "labels/caption_rtf.h"
#include "labels/line_breaking.h"
#include "labels/run_context.h"
#include "platform/text_measurer.h"

namespace vellory {

namespace {

// The most caption lines a box label can hold.
constexpr int32_t kMostBoxCaptionLines = 15;

// Name and size are assigned only when they differ, bold and italic on every call. The face the
// measurer then reports is traced only when it differs from the last one traced, so repeated
// measuring in one face adds a single trace line.
void SetFont(CaptionState& captions, RunPorts& ports, const std::string& name, double size, bool bold, bool italic) {
  TextMeasurer& m = *ports.Measurer;
  if (m.FontName() != name) m.FontName(name);
  if (m.FontSize() != size) m.FontSize(size);
  m.FontBold(bold);
  m.FontItalic(italic);
  std::string face = m.FaceUsed();
  if (face != captions.TracedMeasuringFace) {
    captions.TracedMeasuringFace = face;
    ports.Trace("Measuring font " + name + " " + std::to_string(static_cast<int>(size)) + (bold ? " bold" : "") +
                (italic ? " italic" : "") + ": " + (face.empty() ? std::string("no face found") : face));
  }
}

// "\u92?" before an emphasis code or a Unicode escape becomes a backslash again.
std::string RestoreEscapedBackslashes(std::string_view caption) {
  std::string text(caption);
  if (text.find("\\u92?") == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 5, "\\u92?") == 0) {
      std::string_view after = std::string_view(text).substr(i + 5);
      if (after.starts_with("i1") || after.starts_with("i0") || after.starts_with("b1") || after.starts_with("b0") ||
          after.starts_with("u")) {
        out += '\\';
        i += 5;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

// Shared by both wrapping functions, which differ in their line limit and in where the result is
// stored. The limit is forced into 1 to 15, so a zero or negative setting still allows one line.
void WrapForBox(FittingParts fit, std::string_view caption, bool bold, bool italic, int32_t maxLines,
                std::vector<std::string>& lines, int32_t& count) {
  const LabelPrototype& box = fit.Settings.BoxPrototype;
  const FolderLabelSettings& f = fit.Settings.Theme.FolderLabels;
  maxLines = std::clamp<int32_t>(maxLines, 1, kMostBoxCaptionLines);
  SetFont(fit.Captions, fit.Ports, box.FontName, box.FontSize, bold, italic);
  CaptionWrapSettings s;
  s.MaxWidth = box.LineWidthActual;
  s.Adjustment = f.WindowSize;
  s.LineLengthTest = f.IncludeFolderLength;
  s.Ui = fit.Ports.Ui;
  std::vector<std::string> out = WrapBoxLines(*fit.Ports.Measurer, s, RestoreEscapedBackslashes(caption), maxLines);
  // Counted before the padding below: when wrapping yields nothing, count is 0 although lines then
  // holds one empty string, so lines[0] can be read in either case.
  count = static_cast<int32_t>(out.size());
  lines = std::move(out);
  if (lines.empty()) lines.emplace_back();
}

// True when an RTF Unicode escape starts at text[i] (a "u" and a digit, or
// a minus and a digit, after the backslash).
bool EscapeAt(std::string_view text, size_t i) {
  if (i + 2 >= text.size() || text[i] != '\\' || text[i + 1] != 'u') return false;
  char c = text[i + 2];
  if (c >= '1' && c <= '9') return true;
  return c == '-' && i + 3 < text.size() && text[i + 3] >= '1' && text[i + 3] <= '9';
}

// The first n octets of a text, moved back so that no RTF escape or UTF-8
// character is cut.
std::string SafeCut(const std::string& text, size_t n) {
  n = std::min(n, text.size());
  size_t k = n;
  while (k > 0 && k < text.size() && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80) --k;
  size_t bs = text.rfind('\\', k == 0 ? 0 : k - 1);
  if (bs != std::string::npos && bs < k && EscapeAt(text, bs)) {
    size_t end = text.find('?', bs);
    if (end == std::string::npos || end >= k) k = bs;
  }
  return text.substr(0, k);
}

}  // namespace

void TraceMeasuringFace(CaptionState& captions, RunPorts& ports, const std::string& fontName, double size, bool bold,
                        bool italic) {
  if (ports.Measurer == nullptr) return;
  TextMeasurer& m = *ports.Measurer;
  // The font is switched only to learn and trace its face. The caller's font is put back
  // afterwards, so this can be called between measurements without changing their results.
  std::string keptName = m.FontName();
  double keptSize = m.FontSize();
  bool keptBold = m.FontBold(), keptItalic = m.FontItalic();
  SetFont(captions, ports, fontName, size, bold, italic);
  m.FontName(keptName);
  m.FontSize(keptSize);
  m.FontBold(keptBold);
  m.FontItalic(keptItalic);
}

void WrapResourceCaption(FittingParts fit, std::string_view caption, bool fontBold, bool fontItalic) {
  WrapForBox(fit, caption, fontBold, fontItalic, fit.Settings.BoxPrototype.CaptionLinesMaximum,
             fit.Captions.ResourceCaptionLines, fit.Captions.ResourceCaptionLineCount);
}

void WrapBoxCaption(FittingParts fit, std::string_view caption, bool fontBold, bool fontItalic) {
  const RunValues& values = fit.Settings.Values;
  // The first record decides how many title lines there are; without records the caption gets one
  // line.
  int32_t lines = values.BoxLabels.empty() ? 1 : values.BoxLabels[0].BoxTitleLines;
  WrapForBox(fit, caption, fontBold, fontItalic, lines, fit.Captions.BoxCaptionLines, fit.Captions.BoxCaptionLineCount);
}

// Shortens the text until it fits MaximumLineLength, dropping whole words from the end while there
// is a blank and single characters after that. A text that fits at once is returned unchanged,
// without the mark.
std::string TruncateToWidth(FittingParts fit, std::string_view input, const BoxLabelRecord& box, int lineIndex) {
  const BoxLabelSettings& b = fit.Settings.Theme.BoxLabels;
  lineIndex = std::clamp(lineIndex, 0, kBoxLineCount - 1);
  const BoxLabelLine& line = box.Lines[static_cast<size_t>(lineIndex)];
  double size = lineIndex == 11 ? 18.0 : static_cast<double>(b.FontSize);
  SetFont(fit.Captions, fit.Ports, b.FontName, size, line.Bold, line.Italic);
  const int32_t max = b.MaximumLineLength;
  std::string text(input);
  bool cut = false;
  size_t firstCut = 35;
  for (;;) {
    fit.Ports.Yield();
    std::string measure = TextForMeasuring(text);
    // The mark counts towards the width as soon as something has been cut, so the returned text
    // fits together with its " ...".
    if (cut) measure += " ...";
    if (RoundTwips(fit.Ports.Measurer->TextWidth(measure)) <= max) break;
    // Nothing is left to cut, so the loop has to end here even if the mark alone is too wide.
    if (text.empty()) break;
    size_t blank = text.rfind(' ');
    if (blank != std::string::npos) {
      text.resize(blank);
    } else {
      // A word of 50 characters is first cut to 35, then to 34, 33 and so on; one of 20 goes to 19
      // first. The limit of size - 1 makes each round shorten the text, which guarantees that the
      // loop ends.
      text = SafeCut(text, std::min(firstCut, text.size() > 0 ? text.size() - 1 : 0));
      if (firstCut > 0) --firstCut;
    }
    cut = true;
  }
  if (cut) text += " ...";
  return text;
}

bool FitCaptionToLabel(FittingParts fit, std::string& caption, std::string_view what, std::string_view kind, bool bold,
                       bool italic, bool forFolder) {
  RunPorts& ports = fit.Ports;
  const LabelPrototype& p = forFolder ? fit.Settings.FolderPrototype : fit.Settings.BoxPrototype;
  SetFont(fit.Captions, ports, p.FontName, p.FontSize, bold, italic);
  std::string leading, trailing;
  size_t start = 0;
  // Formatting codes at the start are set aside so that they are neither measured nor shown to the
  // user: "\b \i Title" gives leading "\b \i " and text "Title". A Unicode escape stops the loop
  // because it stands for a visible character.
  while (start < caption.size() && caption[start] == '\\' && !EscapeAt(caption, start)) {
    ports.Yield();
    size_t blank = caption.find(' ', start);
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  leading = caption.substr(0, start);
  std::string text = caption.substr(start);
  for (;;) {
    size_t bs = text.rfind('\\');
    if (bs == std::string::npos || EscapeAt(text, bs)) break;
    // Codes are taken from the end backwards and put in front of those already found, which keeps
    // their order: "Title\i0\b0" ends with trailing "\i0\b0".
    trailing = text.substr(bs) + trailing;
    text.resize(bs);
  }
  const std::string prompt = "The " + std::string(what) + " is too long for " + std::string(kind) +
                             " labels. Please truncate.\n\nIf you wish the " + std::string(what) + " on " +
                             std::string(kind) +
                             " labels to include the mark of omission (...), include it in your "
                             "shortened text";
  // Each answer is measured again, so the loop ends only with a text that fits or with an empty
  // answer. The latter replaces the caption by a fixed notice, still between its codes, and
  // returns false.
  for (;;) {
    ports.Yield();
    if (RoundTwips(ports.Measurer->TextWidth(TextForMeasuring(text))) <= p.LineWidthActual) {
      caption = leading + text + trailing;
      return true;
    }
    ports.FlushTrace();
    // The user edits the caption as readable text, not as RTF escapes.
    std::string answer = ports.Ui->Input(prompt, "Caption does not fit", RtfEscapesToUtf8(text));
    if (answer.empty()) {
      caption = leading + "Caption does not fit" + trailing;
      return false;
    }
    text = answer;
  }
}

bool RtfLineFits(const LabelPrototype& p, TextMeasurer& m, std::string_view input) {
  if (m.FontName() != p.FontName) m.FontName(p.FontName);
  if (m.FontSize() != p.FontSize) m.FontSize(p.FontSize);
  // Italic codes removed: a backslash and "i" up to the nearest blank after it.
  // The buffers are kept from call to call (a label measures several lines).
  thread_local std::string kept, rev;
  thread_local std::vector<size_t> blanks;  // positions of the blanks in rev, in order
  // Only a backslash followed by "i" begins a removal, so a line without one
  // is measured as it stands.
  std::string_view line = input;
  if (input.find("\\i") != std::string_view::npos) {
    rev.clear();
    blanks.clear();
    for (size_t n = input.size(); n-- > 0;) {
      if (input[n] == '\\' && !rev.empty() && rev.back() == 'i' && !blanks.empty()) {
        // rev holds the text right of n reversed; its last blank is the
        // nearest blank to the right.
        rev.resize(blanks.back());
        blanks.pop_back();
        continue;
      }
      if (input[n] == ' ') blanks.push_back(rev.size());
      rev += input[n];
    }
    kept.assign(rev.rbegin(), rev.rend());
    line = kept;
  }
  double sum = 0;
  // The slant is the one the caller left in the measurer, and it is applied to every piece; only
  // bold follows the codes in the line.
  const bool italic = m.FontItalic();
  size_t pos = 0;
  bool boldRun = false;
  // The line is measured in alternating plain and bold pieces, with the codes themselves left out:
  // "ab \b cd\b0 ef" is the sum of "ab " plain, "cd" bold and "ef" plain. A position equal to the
  // size is allowed and gives an empty last piece.
  while (pos <= line.size()) {
    size_t next;
    size_t skip;
    if (!boldRun) {
      next = line.find("\\b ", pos);
      skip = 3;
    } else {
      next = line.find("\\b0 ", pos);
      skip = 4;
    }
    std::string_view piece = line.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    if (!piece.empty()) {
      m.FontBold(boldRun);
      m.FontItalic(italic);
      sum += RoundTwips(m.TextWidth(piece));
    }
    if (next == std::string::npos) break;
    pos = next + skip;
    boldRun = !boldRun;
  }
  // A line exactly as wide as the label does not fit here, unlike in FitCaptionToLabel, which
  // accepts equality.
  return RoundTwips(sum) < p.LineWidthActual;
}

// Tries one blank more each round between head and tail. The starting count is taken as fitting
// and is not measured: from 10, if 13 fit and 14 do not, the result is 13. The search stops at
// 400, so even a very wide line gets 399 at most from it.
int64_t BlanksThatFit(RunPorts& ports, std::string_view head, std::string_view tail, int64_t from, double width) {
  TextMeasurer& m = *ports.Measurer;
  int64_t count = from;
  while (count < 400) {
    ports.Yield();
    ++count;
    std::string test;
    test.reserve(head.size() + static_cast<size_t>(count) + tail.size());
    test.append(head).append(static_cast<size_t>(count), ' ').append(tail);
    if (m.TextWidth(test) > width) break;
  }
  return count - 1;
}

void FillCollectionNameLines(RunValues& values, const ThemeGeneralSettings& general) {
  if (values.BoxLabels.empty()) return;
  for (BoxLabelLine& line : values.BoxLabels[0].Lines) {
    // The whole line has to equal the placeholder; one that merely contains it is left alone. Only
    // the first record is filled.
    if (line.Text == "%T%") line.Text = general.GeneralCollectionName;
  }
}

bool FitEchoLine(RunValues& values, FittingParts fit) {
  const ThemeGeneralSettings& g = fit.Settings.Theme.General;
  int32_t echo = g.CollectionEchoLine;
  // Outside 2 to 14 no line echoes the collection name, which counts as success and leaves
  // everything unchanged.
  if (echo < 2 || echo > 14) return true;
  const BoxLineSetting& s = values.BoxLineSettings[static_cast<size_t>(echo)];
  if (fit.Settings.BoxPrototype.CaptionLinesMaximum == 1) {
    values.BoxResourceName = g.GeneralCollectionName;
    // The name is fitted in place, so the user's shortened text ends up in BoxResourceName. False
    // comes back only from this branch, when the user gives an empty answer; wrapping asks nothing
    // and reports success.
    return FitCaptionToLabel(fit, values.BoxResourceName, "box resource name", "box", s.Bold, s.Italic, true);
  }
  WrapResourceCaption(fit, g.GeneralCollectionName, s.Bold, s.Italic);
  return true;
}

}  // namespace vellory
