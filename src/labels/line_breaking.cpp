#include "labels/line_breaking.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <span>

#include "labels/caption_rtf.h"
#include "labels/theme_settings.h"
#include "labels/ui_port.h"
#include "platform/ascii.h"
#include "platform/encoding.h"
#include "platform/text_measurer.h"

namespace vellory {

// A break at p: the next search begins after it, the break its nearest stop.
int64_t ForwardBreaks::Found(int64_t p) {
  p_ = p + 1;
  before_ = p;
  return p;
}

int64_t ForwardBreaks::Next() {
  static constexpr auto kStops = [] {
    std::array<bool, 256> t{};
    t[static_cast<unsigned char>(' ')] = t[static_cast<unsigned char>('/')] = true;
    t[static_cast<unsigned char>('-')] = t[static_cast<unsigned char>('\\')] = true;
    return t;
  }();
  const char* s = s_;
  const int64_t len = len_;
  for (int64_t p = p_; p <= len; ++p) {
#if defined(__SSE2__)
    // Sixteen characters at a time up to the next stop.
    while (p + 15 <= len) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p - 1));
      const __m128i hit =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('/'))),
                       _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('-')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))));
      const int mask = _mm_movemask_epi8(hit);
      if (mask != 0) {
        p += __builtin_ctz(static_cast<unsigned>(mask));
        break;
      }
      p += 16;
    }
    if (p > len) break;
#endif
    const char c = s[p - 1];
    if (!kStops[static_cast<unsigned char>(c)]) continue;
    if (c == '/') return Found(p);
    if (c == ' ') {
      if (before_ < 0) {
        // Nothing from the first start up to here is a stop: the search
        // begins before it (where the break it starts from stands).
        before_ = 0;
        for (int64_t q = std::min(p_ - 1, len); q >= 1 && before_ == 0; --q)
          if (kStops[static_cast<unsigned char>(s[q - 1])]) before_ = q;
      }
      const char d = before_ == 0 ? ' ' : s[before_ - 1];
      if (d == ' ') return Found(p);
      if (d != '\\' && !(p != len && IsAsciiDigit(s[p]))) return Found(p);
    } else if (c == '-') {
      if (!(p > 1 && IsAsciiDigit(s[p - 2])) && !(p < len && s[p] == '-')) return Found(p);
    }
    before_ = p;
  }
  p_ = len + 1;
  return 0;
}

namespace {

// Character at 1-based position p.
char At(std::string_view t, int64_t p) { return t[static_cast<size_t>(p - 1)]; }

bool IsBreakPoint(std::string_view t, int64_t p, bool forward) {
  const int64_t len = static_cast<int64_t>(t.size());
  char c = At(t, p);
  if (c == '/') return true;
  if (c == ' ') {
    for (int64_t q = p - 1; q >= 1; --q) {
      char d = At(t, q);
      if (d == ' ') return true;
      if (d == '\\') return false;
      if (d == '-' || d == '/') return !(p != len && IsAsciiDigit(At(t, p + 1)));
    }
    return true;
  }
  if (c == '-') {
    if (forward) {
      if (p > 1 && IsAsciiDigit(At(t, p - 1))) return false;
      if (p < len && At(t, p + 1) == '-') return false;
      return true;
    }
    if (p == 1) return true;
    char before = At(t, p - 1);
    return !(IsAsciiDigit(before) || before == '-');
  }
  return false;
}

// Position of a break near the middle of t (1-based), 0 when none.
int64_t MiddleBreak(std::string_view t) {
  const int64_t len = static_cast<int64_t>(t.size());
  const int64_t m = static_cast<int64_t>(std::nearbyint(static_cast<double>(len) / 2.0));
  auto ok = [&](int64_t p, bool forward) {
    char c = At(t, p);
    if (c == ' ') {
      if (p < len) {
        char n = At(t, p + 1);
        if (n == '.' || n == ',' || n == ';') return false;
      }
      if (p >= 4 && At(t, p - 3) == '\\') return false;
      return true;
    }
    if (c == '/') return !(p > 1 && IsAsciiDigit(At(t, p - 1)));
    if (c == '-') {
      if (p > 1 && IsAsciiDigit(At(t, p - 1))) return false;
      if (forward && p < len && At(t, p + 1) == '-') return false;
      if (!forward && p > 1 && At(t, p - 1) == '-') return false;
      return true;
    }
    return false;
  };
  for (int64_t p = m + 1; p <= m + 20 && p <= len; ++p) {
    if (p >= 1 && ok(p, true)) return p;
  }
  for (int64_t p = std::min(m, len); p >= std::max<int64_t>(m - 20, 1); --p) {
    if (ok(p, false)) return p;
  }
  return 0;
}

// A line of a caption as a range [a, b) of its measuring text.
struct Range {
  size_t A = 0;
  size_t B = 0;
};

void TrimRange(std::string_view t, Range& r) {
  while (r.A < r.B && t[r.A] == ' ') ++r.A;
  while (r.B > r.A && t[r.B - 1] == ' ') --r.B;
}

// The pieces of a caption with escapes (see SplitRtfIntoPieces), kept
// sparse in stretches (CaptionStretch).
using Stretch = CaptionStretch;

// Splits the RTF caption `t` into stretches of pieces and the measuring
// text, both in buffers kept by the caller.
void SplitIntoStretches(std::string_view t, std::vector<Stretch>& stretches, std::string& measure) {
  stretches.clear();
  // A piece takes at least one octet of the caption and gives at most as
  // many of measuring text (an escape of four or more gives at most four):
  // room for all at once, written in place and cut to its length at the end.
  measure.resize(t.size());
  char* out = measure.data();
  size_t m = 0;  // measuring text so far
  // The first "?" or blank at or after a position, asked for at each
  // backslash. The positions asked for only grow, so an answer serves until
  // a position passes it, and no stretch of the text is searched twice
  // (many backslashes never rescan it).
  bool known = false;
  size_t knownStop = std::string::npos;  // npos: none up to the end
  auto nextStop = [&](size_t from) {
    if (known && (knownStop == std::string::npos || from <= knownStop)) return knownStop;
    size_t k = from;
    while (k < t.size() && t[k] != '?' && t[k] != ' ') ++k;
    known = true;
    knownStop = k < t.size() ? k : std::string::npos;
    return knownStop;
  };
  // A piece of its own, its measuring text written before.
  auto single = [&](size_t rtfBegin, Stretch::Kind kind) { stretches.push_back(Stretch{m, rtfBegin, kind}); };
  // Where the emphasis codes waiting for the next piece begin (they stand
  // right before it).
  size_t pending = std::string::npos;
  size_t i = 0;
  while (i < t.size()) {
    if (t[i] == '\\') {
      size_t end = nextStop(i + 1);
      size_t stop = end == std::string::npos ? t.size() : end + 1;
      char second = i + 1 < t.size() ? t[i + 1] : '\0';
      char third = i + 2 < t.size() ? t[i + 2] : '\0';
      if ((second == 'b' || second == 'i') && (third == '1' || third == '0')) {
        if (pending == std::string::npos) pending = i;
        i = stop;
        continue;
      }
      if (IsRtfUnicodeEscapeAt(t, i)) {
        // The piece is measured as the character the escape stands for (a
        // surrogate pair is one piece); "k" where it stands for none.
        size_t pairEnd = end;
        char32_t c = 0;
        if (end != std::string::npos) {
          // Most escapes are "\u" and up to five digits standing for a
          // character that is neither a control nor half of a surrogate
          // pair: read here; any other goes to MeasuredEscapeCharacter.
          uint32_t n = 0;
          size_t j = i + 2;
          while (j < end && j < i + 7 && t[j] >= '0' && t[j] <= '9') n = n * 10 + static_cast<uint32_t>(t[j++] - '0');
          const bool plain =
              j == end && n <= 0xFFFF && ((n >= 0x20 && n < 0x7F) || n >= 0xA0) && (n < 0xD800 || n > 0xDFFF);
          c = plain ? n : MeasuredEscapeCharacter(t, i, end, "? ", pairEnd);
        }
        if (pairEnd != end) stop = pairEnd + 1;
        if (c == 0)
          out[m++] = 'k';
        else
          m += PutUtf8(c, out + m);
        single(pending == std::string::npos ? i : pending, Stretch::Kind::Escape);
        pending = std::string::npos;
        i = stop;
        continue;
      }
    }
    if (pending == std::string::npos) {
      // A run of characters up to the next backslash (a backslash that
      // begins no code or escape is a character too): each a piece of its
      // own, measured as it is written, taken at once.
      const void* next = std::memchr(t.data() + i + 1, '\\', t.size() - i - 1);
      const size_t end = next == nullptr ? t.size() : static_cast<size_t>(static_cast<const char*>(next) - t.data());
      std::memcpy(out + m, t.data() + i, end - i);
      m += end - i;
      if (!stretches.empty() && stretches.back().What == Stretch::Kind::Run)
        stretches.back().MeasureEnd = m;
      else
        single(i, Stretch::Kind::Run);
      i = end;
      continue;
    }
    // A character is measured as it is written, with the codes before it.
    std::memcpy(out + m, t.data() + pending, i + 1 - pending);
    m += i + 1 - pending;
    single(pending, Stretch::Kind::Coded);
    pending = std::string::npos;
    ++i;
  }
  measure.resize(m);
  // Codes after the last character (an italic or bold switched off at the
  // very end) stay with the last piece, so the lines never lose them: the
  // last stretch's RTF runs to the caption's end.
}

// One piece of a caption with escapes, found by a position in its measuring
// text.
struct PieceAt {
  bool Found = false;  // false past the last piece
  size_t Start = 0;    // its measuring text, [Start, End)
  size_t End = 0;
  size_t RtfBegin = 0;  // where its RTF begins
};

// Everything one wrapper call needs: the measuring text, its prefix widths,
// the pieces when the caption had escapes. The texts are views: the RTF into
// the caller's caption (left as it is until the wrapped lines replace it),
// the measuring text into the RTF itself when it holds no escape, else into
// OwnMeasure or a split made before the call; the stretches likewise.
struct Work {
  std::string_view Measure;
  std::string_view Rtf;
  bool Escapes = false;
  std::span<const Stretch> Stretches;  // the pieces when the caption had escapes
  std::string OwnMeasure;              // the measuring text found here, its room kept
  std::vector<Stretch> OwnStretches;
  mutable size_t PieceCursor = 0;  // the stretch Piece found last
  std::vector<double> Prefix;
  double Dots = 0;  // width of "..."
  // The font Dots was measured in: the same "..." is not measured again for
  // every caption.
  uint64_t DotsMeasurer = 0;  // the measurer's serial
  TextMeasurer::Mode DotsMode{};
  std::string DotsFont;
  double DotsSize = 0;
  bool DotsBold = false, DotsItalic = false;
  std::string Out;                   // the wrapped caption being built
  std::vector<Range> Lines, Stored;  // the wrappers' lines, their room kept

  int32_t W(size_t a, size_t b) const { return RoundTwips(Prefix[b] - Prefix[a]); }
  int32_t W(const Range& r) const { return W(r.A, r.B); }
  std::string_view Text(const Range& r) const { return std::string_view(Measure).substr(r.A, r.B - r.A); }
  // The piece whose measuring text holds the octet at `m`.
  // The lines ask for positions in order, each near the one before: the
  // search goes from the stretch found last.
  PieceAt Piece(size_t m) const {
    const size_t n = Stretches.size();
    size_t k = std::min(PieceCursor, n);
    while (k > 0 && Stretches[k - 1].MeasureEnd > m) --k;
    while (k < n && Stretches[k].MeasureEnd <= m) ++k;
    PieceCursor = k;
    if (k == n) return PieceAt{};
    const Stretch& st = Stretches[k];
    const size_t start = k == 0 ? 0 : Stretches[k - 1].MeasureEnd;
    if (st.What == Stretch::Kind::Run) return PieceAt{true, m, m + 1, st.RtfBegin + (m - start)};
    return PieceAt{true, start, st.MeasureEnd, st.RtfBegin};
  }
};

void Prepare(TextMeasurer& measurer, const std::string& caption, Work& w, SplitCaption* split = nullptr) {
  // The work of the call before is dropped; its buffers' room is kept.
  // The caller's caption is left as it is: the wrappers replace it with
  // the wrapped lines at the end.
  w.PieceCursor = 0;
  w.Rtf = TrimBlanks(caption);
  if (split != nullptr && split->Ready && split->Rtf == w.Rtf) {
    // Split when its RTF was made: taken as it stands, once.
    split->Ready = false;
    w.Escapes = split->Escapes;
    w.Measure = w.Escapes ? split->Measure : w.Rtf;
    w.Stretches = w.Escapes ? std::span<const Stretch>(split->Stretches) : std::span<const Stretch>();
  } else if (w.Rtf.find("\\u") != std::string_view::npos) {
    if (split != nullptr) split->Ready = false;
    SplitIntoStretches(w.Rtf, w.OwnStretches, w.OwnMeasure);
    w.Escapes = true;
    w.Measure = w.OwnMeasure;
    w.Stretches = w.OwnStretches;
  } else {
    if (split != nullptr) split->Ready = false;
    w.Escapes = false;
    w.Measure = w.Rtf;
    w.Stretches = {};
  }
  measurer.PrefixWidths(w.Measure, w.Prefix);
  if (w.DotsMeasurer != measurer.Serial() || w.DotsMode != measurer.GetMode() || w.DotsFont != measurer.FontName() ||
      w.DotsSize != measurer.FontSize() || w.DotsBold != measurer.FontBold() || w.DotsItalic != measurer.FontItalic()) {
    w.Dots = measurer.TextWidth("...");
    w.DotsMeasurer = measurer.Serial();
    w.DotsMode = measurer.GetMode();
    w.DotsFont = measurer.FontName();
    w.DotsSize = measurer.FontSize();
    w.DotsBold = measurer.FontBold();
    w.DotsItalic = measurer.FontItalic();
  }
}

// The RTF of one line range, appended to `out`: the pieces whose last
// measured character lies in the range (blanks dropped at a break belong to
// no line).
void AppendRtfOfRange(const Work& w, const Range& r, std::string& out) {
  if (!w.Escapes) {
    out.append(w.Text(r));
    return;
  }
  if (r.A == 0 && r.B == w.Measure.size() && r.B > 0) {
    // The whole caption: every piece, from the first (at the RTF's start)
    // to the last (at its end, with any codes after it).
    out.append(w.Rtf);
    return;
  }
  // Pieces are in the order of their measuring text; one not found comes
  // after all.
  auto before = [](const PieceAt& x, const PieceAt& y) { return x.Found && (!y.Found || x.Start < y.Start); };
  auto blanksOnly = [&](size_t from, size_t to) {
    for (size_t k = from; k < to; ++k)
      if (w.Measure[k] != ' ') return false;
    return true;
  };
  PieceAt first = w.Piece(r.A);
  // A piece that the line before kept (only blanks of it stand here) is not
  // taken twice.
  if (first.Found && first.Start < r.A && blanksOnly(r.A, first.End)) first = w.Piece(first.End);
  // The pieces whose measuring text ends within the range, and the first
  // one past it. The pieces follow one another in the caption's RTF, so
  // those taken are one stretch of it, ending where the one past begins.
  PieceAt last = w.Piece(r.B);
  if (before(last, first)) last = first;
  // A piece cut only by the blanks trimmed from the line's end (an
  // emphasis code and the blank at the break) keeps its codes here.
  if (last.Found && last.Start < r.B && blanksOnly(r.B, last.End)) last = w.Piece(last.End);
  if (before(first, last)) {
    const size_t end = last.Found ? last.RtfBegin : w.Rtf.size();
    out.append(w.Rtf, first.RtfBegin, end - first.RtfBegin);
  }
}

// The wrapped caption into w.Out: the lines' RTF joined by "\line ", with
// "..." for a truncated caption.
void Assemble(Work& w, const std::vector<Range>& lines, bool truncated, bool dotsInFront) {
  std::string& out = w.Out;
  out.clear();
  if (truncated && dotsInFront) out += "...";
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\\line ";
    AppendRtfOfRange(w, lines[i], out);
  }
  if (truncated && !dotsInFront) out += "...";
}

void YieldTo(const CaptionWrapSettings& s) {
  if (s.Ui != nullptr) s.Ui->Yield();
}

// Divides a range near its middle; false when no break point is found.
bool DivideNearMiddle(const Work& w, const Range& r, bool testMode, Range& first, Range& second) {
  if (testMode || r.B <= r.A) return false;
  int64_t p = MiddleBreak(w.Text(r));
  if (p == 0) return false;
  first = Range{r.A, r.A + static_cast<size_t>(p)};
  second = Range{r.A + static_cast<size_t>(p), r.B};
  TrimRange(w.Measure, first);
  TrimRange(w.Measure, second);
  return true;
}

// Keeps a character boundary of UTF-8 text when a line is cut by width.
size_t CharBoundary(std::string_view t, size_t k) {
  while (k > 0 && k < t.size() && (static_cast<unsigned char>(t[k]) & 0xC0) == 0x80) --k;
  return k;
}

// Where the next line filled from the start of `rest` ends: at the last
// break point up to which the text fits in `max` (the whole rest when it
// fits); 0 when not even the first piece fits.
int64_t FittingLineEnd(const Work& w, const Range& rest, int32_t max) {
  std::string_view rt = w.Text(rest);
  const int64_t restLen = static_cast<int64_t>(rt.size());
  int64_t candidate = 0;
  ForwardBreaks breaks(rt, candidate);
  for (;;) {
    int64_t bp = breaks.Next();  // FindBreakForward(candidate, rt)
    bool last = false;
    if (bp == 0) {
      bp = restLen + 1;
      last = true;
    }
    size_t upto = static_cast<size_t>(std::min(bp, restLen));
    if (w.W(rest.A, rest.A + upto) > max) return candidate;
    candidate = bp;
    if (last) return std::min(candidate, restLen);
  }
}

// The length of the longest beginning of `rest` that fits in `max`, cut at a
// character boundary.
size_t LongestFittingStart(const Work& w, const Range& rest, int32_t max) {
  std::string_view rt = w.Text(rest);
  size_t k = rt.size();
  while (k > 0 && w.W(rest.A, rest.A + k) > max) --k;
  return CharBoundary(rt, k);
}

}  // namespace

int32_t RoundTwips(double width) {
  // A caption of some tens of millions of characters is wider than an int32
  // holds: the width is clamped first, so such a caption is too wide (and is
  // cut like any other) instead of wrapping round to a negative width.
  constexpr double kLimit = 2147483647.0;
  if (!(width > -kLimit)) return -2147483647;  // NaN and the far negative side
  if (width >= kLimit) return 2147483647;
  return static_cast<int32_t>(std::nearbyint(width));
}

CaptionWrapSettings FolderWrapSettings(const FolderLabelSettings& folderLabels, UiPort* ui) {
  CaptionWrapSettings s;
  s.MaxWidth = folderLabels.MaximumLineLength;
  s.Adjustment = folderLabels.WindowSize;
  s.LineLengthTest = folderLabels.IncludeFolderLength;
  s.Ui = ui;
  return s;
}

int64_t FindBreakForward(int64_t start, std::string_view text) { return ForwardBreaks(text, start).Next(); }

int64_t FindBreakBackward(int64_t start, std::string_view text) {
  const int64_t len = static_cast<int64_t>(text.size());
  for (int64_t p = std::min(start - 1, len); p >= 1; --p) {
    if (IsBreakPoint(text, p, false)) return p;
  }
  return 0;
}

// Makes room for "..." after the last kept line of a truncated caption:
// cuts it back break point by break point until line and dots fit, or by
// five characters when it has no break point left.
static void ShortenLastLineForDots(const Work& w, const CaptionWrapSettings& s, int32_t max, Range& last) {
  if (w.W(last) + RoundTwips(w.Dots) < max) return;
  for (;;) {
    YieldTo(s);
    std::string_view lt = w.Text(last);
    int64_t bp = FindBreakBackward(static_cast<int64_t>(lt.size()), lt);
    if (bp == 0) {
      last.B = last.B >= last.A + 5 ? last.B - 5 : last.A;
      last.B = last.A + CharBoundary(w.Text(last), last.B - last.A);
      TrimRange(w.Measure, last);
      return;
    }
    last.B = last.A + static_cast<size_t>(bp);
    TrimRange(w.Measure, last);
    if (w.W(last) + RoundTwips(w.Dots) < max) return;
  }
}

// The same for the first line of a caption filled from its end ("..." in
// front): cuts it from the front break point by break point, or by four
// characters when it has no break point left.
static void ShortenFirstLineForDots(const Work& w, const CaptionWrapSettings& s, int32_t max, Range& first) {
  TrimRange(w.Measure, first);
  while (RoundTwips(w.Dots) + w.W(first) >= max && first.B > first.A) {
    YieldTo(s);
    std::string_view ft = w.Text(first);
    int64_t bp = FindBreakForward(0, ft);
    if (bp <= 1) bp = FindBreakForward(1, ft);
    if (bp == 0) {
      first.A = std::min(first.A + 4, first.B);
      while (first.A < first.B && (static_cast<unsigned char>(w.Measure[first.A]) & 0xC0) == 0x80) ++first.A;
      TrimRange(w.Measure, first);
      break;
    }
    first.A += static_cast<size_t>(bp - 1);
    TrimRange(w.Measure, first);
  }
}

// Cuts the lines to the lines available when there are more, or when text
// is left over with every line used. True when they were cut.
static bool CutToLinesAvailable(std::vector<Range>& lines, int32_t linesAvailable, bool leftover) {
  const int32_t count = static_cast<int32_t>(lines.size());
  if (!((count == linesAvailable && leftover) || count > linesAvailable)) return false;
  lines.resize(static_cast<size_t>(std::max(linesAvailable, 0)));
  return true;
}

// Stores the wrapped lines: the caption becomes their RTF joined by
// "\line " (with "..." for a truncated caption), lineCount their count.
static void StoreLines(Work& w, const std::vector<Range>& lines, bool truncated, bool dotsInFront, std::string& caption,
                       int32_t& lineCount) {
  lineCount = static_cast<int32_t>(lines.size());
  Assemble(w, lines, truncated, dotsInFront);
  // The caption takes the built text; its old room serves the next one.
  caption.swap(w.Out);
  // The views into the old caption go with it.
  w.Rtf = {};
  w.Measure = {};
  w.Stretches = {};
}

void BreakLineNearMiddle(std::string& text, bool& broken, bool lineLengthTest) {
  if (lineLengthTest || text.empty()) return;
  int64_t p = MiddleBreak(text);
  if (p == 0) return;
  std::string_view v(text);
  std::string out;
  out.append(TrimBlanks(v.substr(0, static_cast<size_t>(p)))).append("\\line ");
  out.append(TrimBlanks(v.substr(static_cast<size_t>(p))));
  text = std::move(out);
  broken = true;
}

void SplitRtfIntoPieces(std::vector<CaptionPiece>& pieces, std::string& caption, std::string& rtfCaption,
                        std::string& measureText, bool& haveEscapes) {
  rtfCaption = caption;
  thread_local std::vector<Stretch> stretches;
  thread_local std::string measure;
  SplitIntoStretches(rtfCaption, stretches, measure);
  // The measuring text is that of every piece in the list, those it held
  // before too.
  measureText.clear();
  for (const CaptionPiece& p : pieces) measureText += p.MeasureText;
  pieces.reserve(pieces.size() + measure.size());
  size_t from = 0;
  for (size_t k = 0; k < stretches.size(); ++k) {
    const Stretch& st = stretches[k];
    const size_t rtfEnd = k + 1 < stretches.size() ? stretches[k + 1].RtfBegin : rtfCaption.size();
    if (st.What != Stretch::Kind::Run) {
      CaptionPiece& p = pieces.emplace_back();
      p.RtfText.assign(rtfCaption, st.RtfBegin, rtfEnd - st.RtfBegin);
      p.MeasureText.assign(measure, from, st.MeasureEnd - from);
      p.IsEscape = st.What == Stretch::Kind::Escape ? 1 : 0;
      from = st.MeasureEnd;
      continue;
    }
    // One piece per octet; the last one's RTF runs to where the next
    // stretch begins.
    for (size_t m = from; m < st.MeasureEnd; ++m) {
      const size_t begin = st.RtfBegin + (m - from);
      CaptionPiece& p = pieces.emplace_back();
      p.RtfText.assign(rtfCaption, begin, m + 1 == st.MeasureEnd ? rtfEnd - begin : 1);
      p.MeasureText.assign(measure, m, 1);
    }
    from = st.MeasureEnd;
  }
  measureText += measure;
  caption = measureText;
  haveEscapes = true;
}

void JoinPiecesIntoLines(bool forward, std::vector<std::string>& lines, int32_t lineCount,
                         const std::string& measureText, std::string& caption, const std::string& rtfCaption,
                         const std::vector<CaptionPiece>& pieces) {
  if (measureText == caption) {
    caption = rtfCaption;
    return;
  }
  size_t next = 0;
  const int32_t count = std::min<int32_t>(lineCount, static_cast<int32_t>(lines.size()));
  for (int32_t k = 0; k < count; ++k) {
    std::string& line = lines[static_cast<size_t>(forward ? k : count - 1 - k)];
    size_t need = line.size();
    std::string out;
    while (need > 0 && next < pieces.size()) {
      size_t len = pieces[next].MeasureText.size();
      out += pieces[next].RtfText;
      need = len >= need ? 0 : need - len;
      ++next;
    }
    line = out;
    if (next < pieces.size() && pieces[next].RtfText == " ") ++next;
  }
}

namespace {

void WrapBalanced(TextMeasurer& measurer, const CaptionWrapSettings& s, std::string& caption, SplitCaption* split,
                  int32_t& lineCount, int32_t& captionWidth, int32_t linesAvailable, int32_t lineLimit,
                  bool& truncated) {
  thread_local Work w;  // kept from caption to caption for its buffers
  Prepare(measurer, caption, w, split);
  const int32_t max = s.MaxWidth;
  const int32_t adj = s.Adjustment;
  captionWidth = w.W(0, w.Measure.size());
  truncated = false;
  std::vector<Range>& lines = w.Lines;
  lines.clear();
  const Range whole{0, w.Measure.size()};

  auto divideWhole = [&]() {
    Range a, b;
    if (DivideNearMiddle(w, whole, s.LineLengthTest, a, b)) {
      lines = {a, b};
      return true;
    }
    return false;
  };

  if (captionWidth <= max) {
    if (!(captionWidth >= max - adj && divideWhole())) lines = {whole};
    StoreLines(w, lines, false, false, caption, lineCount);
    return;
  }
  if (captionWidth <= max + adj && divideWhole()) {
    StoreLines(w, lines, false, false, caption, lineCount);
    return;
  }

  // Line filling from the start.
  Range rest = whole;
  bool leftover = false;
  bool done = false;
  while (!done) {
    YieldTo(s);
    int64_t lineEnd = FittingLineEnd(w, rest, max);
    if (lineEnd == 0) {
      if (!s.LineLengthTest) {
        lineEnd = static_cast<int64_t>(LongestFittingStart(w, rest, max));
      } else {
        std::string_view rt = w.Text(rest);
        int64_t bp = FindBreakForward(0, rt);
        lineEnd = bp == 0 ? static_cast<int64_t>(rt.size()) : bp;  // the first piece whole
      }
      if (lineEnd == 0) {
        leftover = rest.B > rest.A;
        break;
      }
    }
    Range after{rest.A + static_cast<size_t>(lineEnd), rest.B};
    if (linesAvailable >= static_cast<int32_t>(lines.size()) + 2 && w.W(after) < adj) {
      Range a, b;
      if (DivideNearMiddle(w, rest, s.LineLengthTest, a, b)) {
        lines.push_back(a);
        lines.push_back(b);
        break;
      }
    }
    Range line{rest.A, rest.A + static_cast<size_t>(lineEnd)};
    TrimRange(w.Measure, line);
    lines.push_back(line);
    rest = after;
    if (static_cast<int32_t>(lines.size()) >= lineLimit) {
      Range r = rest;
      TrimRange(w.Measure, r);
      leftover = r.B > r.A;
      break;
    }
    if (w.W(rest) < max) {
      Range r = rest;
      TrimRange(w.Measure, r);
      if (r.B > r.A) lines.push_back(rest);
      done = true;
    }
  }

  truncated = CutToLinesAvailable(lines, linesAvailable, leftover);
  if (truncated && !lines.empty()) ShortenLastLineForDots(w, s, max, lines.back());
  StoreLines(w, lines, truncated, false, caption, lineCount);
}

}  // namespace

void WrapCaptionBalanced(TextMeasurer& measurer, const CaptionWrapSettings& s, std::string& caption, int32_t& lineCount,
                         int32_t& captionWidth, int32_t linesAvailable, int32_t lineLimit, bool& truncated) {
  WrapBalanced(measurer, s, caption, nullptr, lineCount, captionWidth, linesAvailable, lineLimit, truncated);
}

void WrapSplitCaptionBalanced(TextMeasurer& measurer, const CaptionWrapSettings& s, std::string& caption,
                              SplitCaption& split, int32_t& lineCount, int32_t& captionWidth, int32_t linesAvailable,
                              int32_t lineLimit, bool& truncated) {
  WrapBalanced(measurer, s, caption, &split, lineCount, captionWidth, linesAvailable, lineLimit, truncated);
}

void WrapCaptionGreedy(TextMeasurer& measurer, const CaptionWrapSettings& s, std::string& caption, int32_t& lineCount,
                       int32_t& captionWidth, int32_t linesAvailable, int32_t lineLimit, bool& truncated) {
  thread_local Work w;  // kept from caption to caption for its buffers
  Prepare(measurer, caption, w);
  const int32_t max = s.MaxWidth;
  captionWidth = w.W(0, w.Measure.size());
  truncated = false;
  std::vector<Range>& stored = w.Stored;  // last line first
  stored.clear();
  Range rest{0, w.Measure.size()};
  bool leftover = false;
  if (captionWidth <= max) {
    stored.push_back(rest);
  } else {
    for (;;) {
      YieldTo(s);
      std::string_view rt = w.Text(rest);
      const int64_t restLen = static_cast<int64_t>(rt.size());
      int64_t start = restLen;  // the line is the text after `start`
      for (;;) {
        int64_t bp = FindBreakBackward(start, rt);
        if (bp == 0) {
          if (w.W(rest) <= max) start = 0;  // the whole rest fits
          break;
        }
        if (w.W(rest.A + static_cast<size_t>(bp), rest.B) > max) break;
        start = bp;
      }
      Range line{rest.A + static_cast<size_t>(start), rest.B};
      if (line.B <= line.A) {
        // Not even the last piece fits: the longest end that does.
        size_t k = rest.A;
        while (k < rest.B && w.W(k, rest.B) > max) ++k;
        while (k < rest.B && (static_cast<unsigned char>(w.Measure[k]) & 0xC0) == 0x80) ++k;
        if (k >= rest.B) {
          leftover = true;
          break;
        }
        line = Range{k, rest.B};
        start = static_cast<int64_t>(k - rest.A);
      }
      stored.push_back(line);
      rest = Range{rest.A, rest.A + static_cast<size_t>(start)};
      Range r = rest;
      TrimRange(w.Measure, r);
      if (r.B <= r.A) break;
      if (static_cast<int32_t>(stored.size()) >= lineLimit) {
        leftover = true;
        break;
      }
      if (w.W(rest) < max) {
        stored.push_back(rest);
        break;
      }
    }
  }
  truncated = CutToLinesAvailable(stored, linesAvailable, leftover);
  if (truncated && !stored.empty()) ShortenFirstLineForDots(w, s, max, stored.back());
  w.Lines.assign(stored.rbegin(), stored.rend());
  StoreLines(w, w.Lines, truncated, true, caption, lineCount);
}

std::vector<std::string> WrapBoxLines(TextMeasurer& measurer, const CaptionWrapSettings& s, std::string caption,
                                      int32_t maxLines) {
  maxLines = std::max<int32_t>(maxLines, 1);
  Work w;
  Prepare(measurer, caption, w);
  const int32_t max = s.MaxWidth;
  const Range whole{0, w.Measure.size()};
  std::vector<Range> lines;
  bool truncated = false;
  const int32_t width = w.W(whole);
  if (width <= max) {
    size_t brk = w.Measure.find("\\line ");
    if (brk == std::string::npos || maxLines < 2) {
      lines = {whole};
    } else {
      Range a{0, brk}, b{brk + 6, w.Measure.size()};
      lines = {a, b};
    }
  } else {
    Range a, b;
    // Division near the middle needs room for two lines; with one line the
    // caption is filled and truncated like any other, so no half is lost.
    if (maxLines >= 2 && width <= max + s.Adjustment && DivideNearMiddle(w, whole, s.LineLengthTest, a, b)) {
      lines = {a, b};
    } else {
      Range rest = whole;
      bool leftover = false;
      for (;;) {
        YieldTo(s);
        int64_t lineEnd = FittingLineEnd(w, rest, max);
        if (lineEnd == 0) {
          lineEnd = static_cast<int64_t>(LongestFittingStart(w, rest, max));
          if (lineEnd == 0) {
            leftover = rest.B > rest.A;
            break;
          }
        }
        Range line{rest.A, rest.A + static_cast<size_t>(lineEnd)};
        TrimRange(w.Measure, line);
        lines.push_back(line);
        rest = Range{rest.A + static_cast<size_t>(lineEnd), rest.B};
        Range r = rest;
        TrimRange(w.Measure, r);
        if (r.B <= r.A) break;
        if (static_cast<int32_t>(lines.size()) >= maxLines) {
          leftover = true;
          break;
        }
        if (w.W(rest) < max) {
          lines.push_back(rest);
          break;
        }
      }
      if (static_cast<int32_t>(lines.size()) == maxLines && leftover) {
        truncated = true;
        ShortenLastLineForDots(w, s, max, lines.back());
      }
    }
  }
  if (static_cast<int32_t>(lines.size()) > maxLines && !truncated) lines.resize(static_cast<size_t>(maxLines));
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string text;
    AppendRtfOfRange(w, lines[i], text);
    if (truncated && i + 1 == lines.size()) text += "...";
    out.push_back(std::move(text));
  }
  return out;
}

}  // namespace vellory
