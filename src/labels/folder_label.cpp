#include "labels/folder_label.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "labels/caption_fitting.h"
#include "labels/folder_caption.h"
#include "labels/line_breaking.h"
#include "labels/row_parser.h"
#include "labels/run_context.h"
#include "labels/theme_settings.h"
#include "platform/byte_copy.h"
#include "platform/text_measurer.h"
#include "text/rtf_escapes.h"

namespace vellory {

const std::string& FolderSpacingTable::Slot(int64_t lines) const {
  static const std::string kNone;
  if (lines < 1 || lines > static_cast<int64_t>(Slots.size())) return kNone;
  return Slots[static_cast<size_t>(lines - 1)];
}

namespace {

constexpr std::string_view kNoSuchCaption = "$$NO SUCH CAPTION$$";
// What the three folder-label markers begin with.
constexpr std::string_view kFolderMarkerStem = "YerLine";

bool Has(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

const DataFieldStyle& Style(const RunValues& values, int k) { return values.DataFieldStyles[static_cast<size_t>(k)]; }

// The text for an area (FolderLabelArea) of the label; `isTop` tells the top area.
bool AreaText(const RunSettings& settings, const FolderLabelState& st, int32_t area, bool isTop, std::string& text) {
  const auto& theme = settings.Theme;
  switch (area) {
    case AreaCollectionName:
      text.clear();
      AppendPieces(text, {st.LabelFontCode, st.LabelSizeCode,
                          st.Row.ResourceName.empty() ? theme.General.CollectionTitle : st.Row.ResourceName});
      return true;
    case AreaFolderCaption: {
      const DataFieldStyle& s5 = Style(settings.Values, 5);
      const std::string_view title =
          st.Row.Title == kNoSuchCaption ? std::string_view(isTop ? " " : "") : std::string_view(st.Row.Title);
      text.clear();
      AppendPieces(text, {st.CaptionFontCode, st.CaptionSizeCode, s5.StyleOn, title, s5.StyleOff});
      return true;
    }
    case AreaRepository:
      text.assign(st.LabelFontCode).append(st.LabelSizeCode);
      AppendEscapedRtfData(text, settings.Values.RepositoryCaption);
      return true;
    default: return false;
  }
}

// The series label made RTF-safe, kept while the label stays the same.
const std::string& EscapedSeriesLabel(const std::string& label, FolderLabelState& st) {
  if (label != st.SeriesLabelOf) {
    st.SeriesLabelOf = label;
    st.SeriesLabelRtf.clear();
    AppendEscapedRtfData(st.SeriesLabelRtf, label);
  }
  return st.SeriesLabelRtf;
}

void AppendSeriesLine(const RunSettings& settings, int32_t separatorOption, bool componentIdInLine,
                      const SourceRow& row, std::string_view seriesLabelRtf, std::string_view labelFontCode,
                      std::string_view labelSizeCode, std::string_view blanks, std::string_view fittedBlanks,
                      std::string& text);

// The folder markers of a line being filled. They are searched for, unless
// the file writer knows from the prototype that the line holds one "Y" only,
// and that it begins one of the three markers (FolderLabelState::SoleMarker):
// then that marker is the line's only one until it is filled, and none is
// left after, for as long as nothing put into the line holds a "Y" (every
// marker begins with one). Text that holds one makes it search from then on.
class LineMarkers {
 public:
  LineMarkers(std::string& line, int32_t sole, size_t at) : line_(line), sole_(sole), at_(at) {}

  std::string& Line() { return line_; }
  bool HoldsStem() const { return sole_ != 0 || line_.find(kFolderMarkerStem) != std::string::npos; }
  // The first `marker` in the line, or npos.
  size_t Find(std::string_view marker) const {
    if (sole_ == 0) return line_.find(marker);
    return !filled_ && marker == SoleName() ? at_ : std::string::npos;
  }
  // After the line was changed by text without a "Y" (paragraph spacing),
  // the marker is found again.
  void Changed() {
    if (sole_ == 0 || filled_) return;
    at_ = line_.find(SoleName());
    if (at_ != std::string::npos) return;
    filled_ = true;
    if (line_.find('Y') != std::string::npos) sole_ = 0;
  }
  // ReplaceMarker on the line.
  void Replace(std::string_view marker, std::string_view text) {
    if (sole_ == 0) {
      ReplaceMarker(line_, marker, text);
      return;
    }
    const size_t at = Find(marker);
    if (at == std::string::npos) return;
    line_.replace(at, marker.size(), text);
    filled_ = true;
    if (text.find('Y') != std::string_view::npos) sole_ = 0;
  }

 private:
  std::string_view SoleName() const {
    return sole_ == 1 ? kFolderMarker1 : sole_ == 2 ? kFolderMarker2 : kFolderMarker3;
  }

  std::string& line_;
  int32_t sole_;
  size_t at_;
  bool filled_ = false;
};

// Whether a part of the series line holds no backslash and no line end:
// RtfLineFits then measures the whole line as one piece, not bold, in the
// italic the measurer has.
bool PlainSeriesText(std::string_view s) {
  return std::memchr(s.data(), '\\', s.size()) == nullptr && std::memchr(s.data(), '\n', s.size()) == nullptr &&
         std::memchr(s.data(), '\r', s.size()) == nullptr;
}

// The fit of the series line (at least one blank) when its head (the styled
// series label and number) and container line are plain and the blanks are
// blanks only: as many of the blanks as RtfLineFits finds fitting, with the
// measurer left in the same font; 0 when the line is not of that form. The
// widths of the head and its blanks are kept while the head, the blanks, the
// measurer and its font stay the same, so each label measures its container
// line only, added on to them in the same order as when the whole line is
// measured.
size_t PlainSeriesLineFit(const LabelPrototype& p, TextMeasurer& m, FolderLabelState& st, std::string_view head) {
  const std::string& cl = st.Row.ContainerLine;
  if (!PlainSeriesText(cl)) return 0;
  FolderLabelState::SeriesHeadWidths& kept = st.SeriesFit;
  const bool italic = m.FontItalic();
  const int32_t mode = static_cast<int32_t>(m.GetMode());
  const bool same = kept.Measurer == m.Serial() && kept.Mode == mode && kept.FontSize == p.FontSize &&
                    kept.Italic == italic && kept.Head == head && kept.Blanks == st.Blanks &&
                    kept.FontName == p.FontName;
  if (same && !kept.Plain) return 0;
  if (!same) {
    kept.Measurer = m.Serial();
    kept.Mode = mode;
    kept.FontName = p.FontName;
    kept.FontSize = p.FontSize;
    kept.Italic = italic;
    kept.Head.assign(head);
    kept.Blanks = st.Blanks;
    kept.Widths.clear();
    kept.Plain = PlainSeriesText(head) && st.Blanks.find_first_not_of(' ') == std::string::npos;
    if (!kept.Plain) return 0;
  }
  // The font as RtfLineFits sets it for a line of one piece.
  if (m.FontName() != p.FontName) m.FontName(p.FontName);
  if (m.FontSize() != p.FontSize) m.FontSize(p.FontSize);
  m.FontBold(false);
  m.FontItalic(italic);
  if (!same) {
    std::string line(head);
    line += st.Blanks;
    std::vector<double> prefix;
    m.PrefixWidths(line, prefix);
    kept.Widths.assign(prefix.begin() + static_cast<std::ptrdiff_t>(head.size()), prefix.end());
  }
  size_t fitted = st.Blanks.size();
  while (fitted > 1) {
    const double width = m.WidthAfter(kept.Widths[fitted], cl);
    if (RoundTwips(static_cast<double>(RoundTwips(width))) < p.LineWidthActual) break;
    --fitted;
  }
  return fitted;
}

// Whether the series line is the label font codes, the head measured for its
// fit, the fitted blanks and the container line (AppendSeriesLine's forms
// without the resource identifier, the component identifier or a tab).
bool SeriesLineIsHeadAndBlanks(const RunSettings& settings, const SourceRow& row) {
  if (settings.Theme.FolderLabels.SpaceBetweenOptionFolder == SeparateWithTab) return false;
  if (settings.ComponentIdInSeriesLine) return row.ComponentId.empty();
  return row.ResourceIdentifier.empty() || row.ResourceIdentifier == settings.Theme.General.SeriesNumber;
}

// Drops the last character of RTF text: a "\\uN?" or "\\'hh" escape, an
// escaped "\\", "{" or "}", or one UTF-8 character, whole.
void DropLastRtfCharacter(std::string& t) {
  if (t.empty()) return;
  const size_t n = t.size();
  if (t[n - 1] == '?') {
    size_t k = n - 1;
    while (k > 0 && t[k - 1] >= '0' && t[k - 1] <= '9') --k;
    if (k > 0 && t[k - 1] == '-') --k;
    if (k >= 2 && k < n - 1 && t[k - 1] == 'u' && t[k - 2] == '\\') {
      t.resize(k - 2);
      return;
    }
  }
  if (n >= 4 && t[n - 4] == '\\' && t[n - 3] == '\'') {
    t.resize(n - 4);
    return;
  }
  if (n >= 2 && t[n - 2] == '\\' && (t[n - 1] == '\\' || t[n - 1] == '{' || t[n - 1] == '}')) {
    t.resize(n - 2);
    return;
  }
  size_t k = n - 1;
  while (k > 0 && (static_cast<unsigned char>(t[k]) & 0xC0) == 0x80) --k;
  t.resize(k);
}

// The series/box/folder line `text` (label font codes, the styled series
// caption, one blank and the container line) that is wider than its label
// even with one blank: its series caption (label and number) is cut from
// the end and marked "...", shortest first where it must, so the container
// numbers print whole inside the label.
void CutSeriesCaption(const RunSettings& settings, TextMeasurer& m, FolderLabelState& st, size_t codes,
                      std::string& text) {
  const LabelPrototype& p = settings.FolderPrototype;
  if (RtfLineFits(p, m, std::string_view(text).substr(codes))) return;
  const auto& g = settings.Theme.General;
  const DataFieldStyle& s6 = Style(settings.Values, 6);
  const DataFieldStyle& s7 = Style(settings.Values, 7);
  std::string label = EscapedSeriesLabel(g.SeriesLabel, st);
  std::string number = g.SeriesNumber;
  const std::string_view tail = std::string_view(st.Blanks).substr(0, 1);
  const std::string codeText = text.substr(0, codes);
  for (;;) {
    if (!number.empty()) {
      DropLastRtfCharacter(number);
    } else if (!label.empty()) {
      DropLastRtfCharacter(label);
    } else {
      break;  // only "..." is left of the caption
    }
    auto trimmed = [](std::string t) {
      while (!t.empty() && t.back() == ' ') t.pop_back();
      return t;
    };
    text = codeText;
    if (!number.empty() || label.empty()) {
      AppendPieces(text, {s6.StyleOn, label, s6.StyleOff, label.empty() ? "" : " ", s7.StyleOn, trimmed(number), "...",
                          s7.StyleOff});
    } else {
      AppendPieces(text, {s6.StyleOn, trimmed(label), "...", s6.StyleOff});
    }
    AppendPieces(text, {tail, st.Row.ContainerLine});
    if (RtfLineFits(p, m, std::string_view(text).substr(codes))) return;
  }
}

// Fills one area marker of the line.
void FillArea(const RunSettings& settings, TextMeasurer& measurer, LineMarkers& line, std::string_view marker,
              FolderLabelState& st, int32_t area, bool isTop) {
  std::string& text = st.AreaText;
  if (area == AreaSeriesBoxFolder) {
    const auto& theme = settings.Theme;
    // As many of the blanks as let the line fit (at least one).
    size_t fitted = st.Blanks.size();
    if (theme.FolderLabels.SpaceBetweenOptionFolder != SeparateWithTab) {
      const DataFieldStyle& s6 = Style(settings.Values, 6);
      const DataFieldStyle& s7 = Style(settings.Values, 7);
      // The label font codes, then the head that is measured.
      const std::string_view codeText[] = {st.LabelFontCode, st.LabelSizeCode};
      const size_t codes = codeText[0].size() + codeText[1].size();
      text.clear();
      AppendPieces(text, {codeText[0], codeText[1], s6.StyleOn, EscapedSeriesLabel(theme.General.SeriesLabel, st),
                          s6.StyleOff, " ", s7.StyleOn, theme.General.SeriesNumber, s7.StyleOff});
      const size_t head = text.size();
      const size_t plainFit =
          fitted > 1 ? PlainSeriesLineFit(settings.FolderPrototype, measurer, st, std::string_view(text).substr(codes))
                     : 0;
      if (plainFit != 0) {
        fitted = plainFit;
      } else {
        while (fitted > 1) {
          text.resize(head);
          text.append(st.Blanks, 0, fitted).append(st.Row.ContainerLine);
          if (RtfLineFits(settings.FolderPrototype, measurer, std::string_view(text).substr(codes))) break;
          --fitted;
        }
      }
      if (SeriesLineIsHeadAndBlanks(settings, st.Row)) {
        text.resize(head);
        AppendPieces(text, {std::string_view(st.Blanks).substr(0, fitted), st.Row.ContainerLine});
        // Still too wide with one blank: the series caption gives way.
        if (fitted <= 1 && !st.Blanks.empty()) CutSeriesCaption(settings, measurer, st, codes, text);
        line.Replace(marker, text);
        return;
      }
    }
    text.clear();
    AppendSeriesLine(settings, theme.FolderLabels.SpaceBetweenOptionFolder, settings.ComponentIdInSeriesLine, st.Row,
                     EscapedSeriesLabel(theme.General.SeriesLabel, st), st.LabelFontCode, st.LabelSizeCode, st.Blanks,
                     std::string_view(st.Blanks).substr(0, fitted), text);
    line.Replace(marker, text);
    return;
  }
  if (AreaText(settings, st, area, isTop, text)) line.Replace(marker, text);
}

// The spacing plan kept for the prototype line being filled, or nullptr when
// its number is not known.
ParagraphSpacingPlan* SpacingPlanOfLine(FolderLabelState& st) {
  if (st.LineNumber == std::string::npos) return nullptr;
  if (st.LineNumber >= st.SpacingPlanOfLine.size()) st.SpacingPlanOfLine.resize(st.LineNumber + 1, -1);
  int32_t& index = st.SpacingPlanOfLine[st.LineNumber];
  if (index < 0) {
    index = static_cast<int32_t>(st.SpacingPlans.size());
    st.SpacingPlans.emplace_back();
  }
  return &st.SpacingPlans[static_cast<size_t>(index)];
}

// The caption is wrapped in the caption font of the prototype, bold and
// italic as the folder-title style asks.
void SetCaptionFont(const RunSettings& settings, TextMeasurer& m) {
  m.FontName(settings.FolderPrototype.CaptionFontName);
  m.FontSize(settings.FolderPrototype.CaptionFontSize);
  const std::string& on = Style(settings.Values, 5).StyleOn;
  m.FontBold(Has(on, "\\b "));
  m.FontItalic(Has(on, "\\i "));
}

}  // namespace

void WrapKeepingOwnTitle(TextMeasurer& measurer, const CaptionWrapSettings& settings, std::string_view ancestors,
                         std::string_view own, bool fromSortedRows, std::string& caption, int32_t& lineCount,
                         int32_t& captionWidth, int32_t linesAvailable, int32_t lineLimit, bool& truncated) {
  // The ancestors' words, each with the blank before it.
  std::vector<std::string_view> words;
  for (size_t at = 0; at < ancestors.size();) {
    size_t from = ancestors.find_first_not_of(' ', at);
    if (from == std::string_view::npos) break;
    size_t to = ancestors.find(' ', from);
    if (to == std::string_view::npos) to = ancestors.size();
    words.push_back(ancestors.substr(at, to - at));
    at = to;
  }
  const std::string_view ownText = own.substr(std::min(own.find_first_not_of(' '), own.size()));
  // The caption with the first k words of the ancestors, then "... " and the
  // own title, wrapped.
  struct Try {
    std::string Caption;
    int32_t Lines = 0, Width = 0;
    bool Truncated = true;
  };
  auto attempt = [&](size_t k) {
    std::string text;
    for (size_t i = 0; i < k; ++i) text.append(words[i]);
    // A word's closing punctuation gives way to the mark of omission.
    while (!text.empty() && (text.back() == '.' || text.back() == ',' || text.back() == ';' || text.back() == ':'))
      text.pop_back();
    if (!text.empty() && text.front() == ' ') text.erase(0, text.find_first_not_of(' '));
    text.append("... ").append(ownText);
    Try t;
    t.Caption = FolderCaptionToRtf(text, fromSortedRows);
    WrapCaptionBalanced(measurer, settings, t.Caption, t.Lines, t.Width, linesAvailable, lineLimit, t.Truncated);
    return t;
  };
  // Fewer words never make the caption wider: the most that fit are found
  // by halving.
  Try best = attempt(0);
  if (!best.Truncated && !words.empty()) {
    size_t lo = 0, hi = words.size() - 1;  // lo fits; the whole did not
    while (lo < hi) {
      const size_t mid = lo + (hi - lo + 1) / 2;
      Try t = attempt(mid);
      if (t.Truncated) {
        hi = mid - 1;
      } else {
        lo = mid;
        best = std::move(t);
      }
    }
  }
  caption = std::move(best.Caption);
  lineCount = best.Lines;
  captionWidth = best.Width;
  truncated = best.Truncated;
}

std::string ComposeSeriesBoxFolderLine(const RunSettings& settings, int32_t separatorOption, bool componentIdInLine,
                                       std::string_view line, std::string_view marker, const SourceRow& row,
                                       std::string_view labelFontCode, std::string_view labelSizeCode,
                                       std::string_view blanks, std::string_view fittedBlanks) {
  std::string text;
  AppendSeriesBoxFolderLine(settings, separatorOption, componentIdInLine, row, labelFontCode, labelSizeCode, blanks,
                            fittedBlanks, text);
  std::string out(line);
  ReplaceMarker(out, marker, text);
  return out;
}

void AppendSeriesBoxFolderLine(const RunSettings& settings, int32_t separatorOption, bool componentIdInLine,
                               const SourceRow& row, std::string_view labelFontCode, std::string_view labelSizeCode,
                               std::string_view blanks, std::string_view fittedBlanks, std::string& text) {
  AppendSeriesLine(settings, separatorOption, componentIdInLine, row, EscapeRtfData(settings.Theme.General.SeriesLabel),
                   labelFontCode, labelSizeCode, blanks, fittedBlanks, text);
}

namespace {

// AppendSeriesBoxFolderLine with the series label made RTF-safe already.
void AppendSeriesLine(const RunSettings& settings, int32_t separatorOption, bool componentIdInLine,
                      const SourceRow& row, std::string_view seriesLabelRtf, std::string_view labelFontCode,
                      std::string_view labelSizeCode, std::string_view blanks, std::string_view fittedBlanks,
                      std::string& text) {
  const auto& g = settings.Theme.General;
  const DataFieldStyle& s6 = Style(settings.Values, 6);
  const DataFieldStyle& s7 = Style(settings.Values, 7);
  const DataFieldStyle& s10 = Style(settings.Values, 10);
  // The series label and the identifier caption are typed text; the series
  // number is RTF already.
  auto H = [&](std::string_view n) {
    text.append(labelFontCode).append(labelSizeCode).append(s6.StyleOn).append(seriesLabelRtf);
    text.append(s6.StyleOff).append(" ").append(s7.StyleOn).append(n).append(s7.StyleOff);
  };
  auto caption = [&] { AppendEscapedRtfData(text, g.ComponentIdentifierCaption); };
  // Line ends are all the escaping drops.
  const bool hasCaption = g.ComponentIdentifierCaption.find_first_not_of("\r\n") != std::string::npos;
  const std::string& sn = g.SeriesNumber;
  const std::string& cl = row.ContainerLine;
  auto id = [&] { text.append(s10.StyleOn).append(row.ComponentId).append(s10.StyleOff); };
  bool withId = componentIdInLine && !row.ComponentId.empty();
  if (separatorOption == SeparateWithTab) {
    H(sn);
    text.append("\\tab ");
    if (withId && hasCaption) {
      text.append(s6.StyleOn);
      caption();
      text.append(" ").append(s6.StyleOff).append(s10.StyleOn).append(" ").append(row.ComponentId);
      text.append(s10.StyleOff).append(" ");
    } else if (withId) {
      id();
      text.append(" ");
    }
    text.append(cl);
  } else if (!componentIdInLine) {
    if (!row.ResourceIdentifier.empty() && row.ResourceIdentifier != sn)
      H(row.ResourceIdentifier + " (for " + sn + ")");
    else
      H(sn);
    text.append(fittedBlanks).append(cl);
  } else if (row.ComponentId.empty()) {
    H(sn);
    text.append(fittedBlanks).append(cl);
  } else {
    size_t h = static_cast<size_t>(RoundTwips(static_cast<double>(blanks.size()) / 2.0));
    std::string_view half = blanks.substr(0, std::min(h, blanks.size()));
    H(sn);
    text.append(half);
    if (hasCaption) {
      text.append(s6.StyleOn);
      caption();
      text.append(" ").append(s6.StyleOff).append(" ");
    }
    id();
    text.append(half).append(cl);
  }
}

}  // namespace

int32_t SoleFolderMarker(std::string_view line, size_t& at) {
  const size_t y = line.find('Y');
  if (y == std::string_view::npos || line.find('Y', y + 1) != std::string_view::npos) return 0;
  const std::string_view from = line.substr(y);
  const int32_t k = from.starts_with(kFolderMarker1)   ? 1
                    : from.starts_with(kFolderMarker2) ? 2
                    : from.starts_with(kFolderMarker3) ? 3
                                                       : 0;
  if (k != 0) at = y;
  return k;
}

void PassFolderLineWithoutMarker(RunContext& run, const FolderLabelState& st) {
  if (run.Output.TraceOn) run.TraceRepeated(kWrittenTrace);
  run.Theme.General.SeriesNumber = st.LabelSeriesNumber;
}

void WriteFolderLabel(RunContext& run, std::string& text, FolderLabelState& st, HeldLines& held) {
  auto& theme = run.Theme;
  const FolderLabelSettings& folder = theme.FolderLabels;
  LineMarkers line(text, st.SoleMarker, st.SoleMarkerAt);
  st.SoleMarker = 0;  // told for this line only
  if (!line.HoldsStem()) {
    // Most lines hold no marker: only the trace and the series number.
    PassFolderLineWithoutMarker(run, st);
    return;
  }
  if (!st.AreasKnown) {
    // The label's contents stay the same through the run.
    for (int k = 0; k < 3; ++k) st.Areas[static_cast<size_t>(k)] = LabelArea(folder, k);
    st.AreasKnown = true;
  }
  size_t marker = line.Find(kFolderMarker1);
  if (marker != std::string::npos) {
    // The label's row. Labels beyond the file's page count and labels left
    // blank at the start of the first page take no row, so no row is lost.
    while (true) {
      if (run.Output.LabelsLeftInFile <= 0) {
        st.Row.EndOfData = true;
        break;
      }
      if (run.Values.FolderFirstLabel > 0) {
        st.Row.EndOfData = true;
        --run.Values.FolderFirstLabel;
        break;
      }
      ReadNextSourceRow(run, st.Row);
      if (run.Output.TraceOn)
        run.TraceJoined(
            {"One set of data bits: ", st.Row.BoxOnly ? std::string_view("True") : std::string_view("False"), " >",
             st.Row.ContainerLine, "< caption: >", st.Row.Title, "<"});
      // The ancestors' text and the own title, kept as read for a caption
      // that must be cut.
      st.AncestorsText.clear();
      st.OwnText.clear();
      if (!st.Row.OwnTitle.empty() && st.Row.Title.size() > st.Row.OwnTitle.size() &&
          st.Row.Title.ends_with(st.Row.OwnTitle)) {
        st.AncestorsText.assign(st.Row.Title, 0, st.Row.Title.size() - st.Row.OwnTitle.size());
        st.OwnText = st.Row.OwnTitle;
      }
      // The title made RTF-safe in place or through the spare buffer: no
      // string is made per label. The wrapper's pieces are found on the way
      // where they can be.
      MakeFolderCaption(st.Row.Title, st.FromSortedRows, st.CaptionRtf, st.CaptionSplit);
      if (st.Row.EndOfData || !st.Row.BoxOnly || run.Rows.RowTopContainerIsFolder) break;
      run.Yield();
    }
    if (run.Output.TraceOn) run.Trace(st.Row.EndOfData ? "Blank label? True" : "Blank label? False");

    if (st.Row.EndOfData) {
      st.CaptionLineCount = 0;
    } else if (folder.TruncationOption >= TruncateLeft && folder.TruncationOption <= 2) {
      SetCaptionFont(run, *run.Measurer);
      CaptionWrapSettings settings = FolderWrapSettings(run.Theme.FolderLabels, run.Ui);
      bool truncated = false;
      std::string kept = folder.TruncationOption == TruncateLeft ? st.Row.Title : std::string();
      WrapSplitCaptionBalanced(*run.Measurer, settings, st.Row.Title, st.CaptionSplit, st.CaptionLineCount,
                               st.CaptionWidth, st.CaptionLinesAllowed, st.LineLimit, truncated);
      if (truncated && folder.TruncationOption == TruncateLeft) {
        st.Row.Title = std::move(kept);
        truncated = false;
        WrapCaptionGreedy(*run.Measurer, settings, st.Row.Title, st.CaptionLineCount, st.CaptionWidth,
                          st.CaptionLinesAllowed, st.LineLimit, truncated);
      } else if (truncated && !st.OwnText.empty()) {
        // Cut at the right: the ancestors give way before the folder's own
        // title, so folders of one parent never read alike.
        WrapKeepingOwnTitle(*run.Measurer, settings, st.AncestorsText, st.OwnText, st.FromSortedRows, st.Row.Title,
                            st.CaptionLineCount, st.CaptionWidth, st.CaptionLinesAllowed, st.LineLimit, truncated);
      }
    }

    --run.Output.LabelsLeftInFile;
    if (st.Row.EndOfData) {
      line.Replace(kFolderMarker1, "");
      line.Replace(kFolderMarker2, "");
      line.Replace(kFolderMarker3, "");
      if (run.Output.TraceOn) run.Trace("Line 3 written");
      return;
    }
    ++st.LabelsFilled;
    st.LabelSeriesNumber = theme.General.SeriesNumber;

    if (folder.IncludeFolderLength) {
      line.Replace(kFolderMarker1,
                   st.LabelFontCode + theme.General.CollectionTitle + " " + std::to_string(st.CaptionWidth));
    } else {
      if (st.Areas[1] == AreaFolderCaption && st.Spacing != nullptr) {
        const std::string& spacing = st.Spacing->Slot(st.CaptionLineCount);
        if (ParagraphSpacingPlan* plan = SpacingPlanOfLine(st))
          AdjustParagraphSpacing(text, static_cast<int64_t>(marker) + 1, held, spacing, *plan);
        else
          AdjustParagraphSpacing(text, static_cast<int64_t>(marker) + 1, held, spacing);
        line.Changed();
      }
      FillArea(run, *run.Measurer, line, kFolderMarker1, st, st.Areas[0], true);
    }
  }
  // The top line, line 2 and line 3 written: nothing between traces, so the
  // three are traced together at the end. The areas are filled with the
  // label's series number (a row just read left it there already).
  if (marker == std::string::npos) theme.General.SeriesNumber = st.LabelSeriesNumber;
  if (line.Find(kFolderMarker2) != std::string::npos) {
    if (st.Row.EndOfData)
      line.Replace(kFolderMarker2, "");
    else
      FillArea(run, *run.Measurer, line, kFolderMarker2, st, st.Areas[1], false);
  }
  if (line.Find(kFolderMarker3) != std::string::npos) {
    if (st.Row.EndOfData)
      line.Replace(kFolderMarker3, "");
    else
      FillArea(run, *run.Measurer, line, kFolderMarker3, st, st.Areas[2], false);
  }
  if (run.Output.TraceOn) run.TraceRepeated(kWrittenTrace);
}

}  // namespace vellory
