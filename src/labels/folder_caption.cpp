#include "labels/folder_caption.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <cstdint>
#include <cstring>

#include "labels/rtf_prototype.h"
#include "platform/encoding.h"
#include "text/rtf_escapes.h"

namespace vellory {

namespace {

// The octets a plain run of a caption stops at: "\\", "{", "}", the
// subfield delimiter and the other control codes, and for sorted rows every
// octet from 0x80 too.
constexpr std::array<bool, 256> Stops(bool sorted) {
  std::array<bool, 256> t{};
  t['\\'] = t['{'] = t['}'] = true;
  for (size_t c = 0; c < 0x20; ++c) t[c] = true;
  if (sorted)
    for (size_t c = 0x80; c < 256; ++c) t[c] = true;
  return t;
}
constexpr std::array<bool, 256> kStops = Stops(false);
constexpr std::array<bool, 256> kStopsSorted = Stops(true);

// The first stop of title[from, to) (`to` when none): 16 octets at a time,
// the rest through the table.
size_t NextStop(std::string_view title, size_t from, size_t to, bool sorted) {
  size_t i = from;
#if defined(__SSE2__)
  const __m128i backslash = _mm_set1_epi8('\\'), open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}'),
                delimiter = _mm_set1_epi8(0x1F);
  while (i + 16 <= to) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(title.data() + i));
    // An octet up to 0x1F is its own minimum with 0x1F: the control codes.
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, backslash), _mm_cmpeq_epi8(v, open)),
                     _mm_or_si128(_mm_cmpeq_epi8(v, close), _mm_cmpeq_epi8(_mm_min_epu8(v, delimiter), v)));
    unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (sorted) bits |= static_cast<unsigned>(_mm_movemask_epi8(v));  // the octets from 0x80
    if (bits != 0) return i + static_cast<size_t>(__builtin_ctz(bits));
    i += 16;
  }
#endif
  const std::array<bool, 256>& stops = sorted ? kStopsSorted : kStops;
  while (i < to && !stops[static_cast<unsigned char>(title[i])]) ++i;
  return i;
}

// Whether the text after a backslash of a caption makes it one of the codes
// an inventory may hold: "i1", "i0", "b1", "b0", or "u" and a digit or "-".
bool BeginsInventoryCode(std::string_view rest) {
  if (rest.size() < 2) return false;
  const char a = rest[0], b = rest[1];
  if (a == 'i' || a == 'b') return b == '1' || b == '0';
  return a == 'u' && ((b >= '0' && b <= '9') || b == '-');
}

// Whether an escape's number stands plainly for a character the wrapper
// measures as itself: neither a control nor half of a surrogate pair.
bool PlainCharacter(uint32_t n) {
  if (n >= 0xA0) return n < 0xD800 || (n > 0xDFFF && n <= 0xFFFF);
  return n >= 0x20 && n < 0x7F;
}

// Copies a run of a title into a room: 16 octets at a time while the title
// holds them (the copy may write up to 15 octets past the run, into the
// room's slack), else at once. Runs are short: a call of memcpy for each
// costs more than the copy.
void CopyRun(char* to, const char* from, size_t n, const char* titleEnd) {
#if defined(__SSE2__)
  if (static_cast<size_t>(titleEnd - from) >= ((n + 15) & ~size_t{15})) {
    for (size_t k = 0; k < n; k += 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)));
    return;
  }
#endif
  std::memcpy(to, from, n);
}

// The most common title of a text source: its only stops are Unicode
// escapes the row reader wrote for its characters beyond ASCII ("\u", up to
// five digits and "?" or a blank, standing plainly for a character), so its
// RTF is the title as it stands. Its trimmed part title[lo, hi) is split into
// `split`'s rooms and stretches; false (split unfinished) for any other
// title.
bool SplitTitleOfEscapes(std::string_view title, size_t lo, size_t hi, SplitCaption& split) {
  const char* const t = title.data();
  char* const measure0 = split.MeasureRoom.data();
  char* m = measure0;
  std::vector<CaptionStretch>& stretches = split.Stretches;
  size_t runStart = lo;
  size_t i = lo;
  bool escapes = false;
  while (true) {
    const size_t stop = NextStop(title, i, hi, false);
    if (stop == hi) break;
    // "\u", one to five digits, and "?" or a blank before the end.
    if (t[stop] != '\\' || stop + 2 >= hi || t[stop + 1] != 'u') return false;
    const auto* q = reinterpret_cast<const unsigned char*>(t + stop);
    uint32_t n = static_cast<uint32_t>(q[2]) - '0';
    if (n > 9) return false;
    const size_t room = hi - stop;  // the terminator stands before the end
    const size_t last = room < 7 ? room : 7;
    size_t k = 3;
    for (uint32_t d; k < last && (d = static_cast<uint32_t>(q[k]) - '0') <= 9; ++k) n = n * 10 + d;
    if (k >= room || (q[k] != '?' && q[k] != ' ') || !PlainCharacter(n)) return false;
    const size_t j = stop + k;
    if (stop > runStart) {
      CopyRun(m, t + runStart, stop - runStart, t + title.size());
      m += stop - runStart;
      stretches.push_back(CaptionStretch{static_cast<size_t>(m - measure0), runStart - lo, CaptionStretch::Kind::Run});
    }
    m += PutUtf8(n, m);
    stretches.push_back(CaptionStretch{static_cast<size_t>(m - measure0), stop - lo, CaptionStretch::Kind::Escape});
    escapes = true;
    runStart = i = j + 1;
  }
  if (hi > runStart) {
    CopyRun(m, t + runStart, hi - runStart, t + title.size());
    m += hi - runStart;
    stretches.push_back(CaptionStretch{static_cast<size_t>(m - measure0), runStart - lo, CaptionStretch::Kind::Run});
  }
  split.Measure = std::string_view(measure0, static_cast<size_t>(m - measure0));
  split.Escapes = escapes;
  if (!escapes) stretches.clear();
  return true;
}

// How a title was split.
enum class Made { None, IntoRtf, TitleIsRtf };

// SplitFolderCaption, but a title that is its own RTF is not copied into
// `rtf` (TitleIsRtf).
Made Split(std::string_view title, bool fromSortedRows, std::string& rtf, SplitCaption& split) {
  split.Ready = false;
  // The wrapper reads the RTF without the blanks at its ends; the title's
  // blanks at its ends are the RTF's (a blank is copied as it is, and what
  // a stop becomes never ends in one).
  size_t lo = 0, hi = title.size();
  while (lo < hi && title[lo] == ' ') ++lo;
  while (hi > lo && title[hi - 1] == ' ') --hi;
  // Room for the most an octet can become: seven octets of RTF ("\u8225?"
  // for a subfield delimiter, "\u2047?" for a character of two octets),
  // four of measuring text (an octet of sorted rows that is not UTF-8,
  // measured as its hexadecimal escape). Rooms only grow.
  if (split.RtfRoom.size() < title.size() * 7) split.RtfRoom.resize(title.size() * 7);
  // Sixteen more for the copies of runs (see CopyRun).
  if (split.MeasureRoom.size() < (hi - lo) * 4 + 16) split.MeasureRoom.resize((hi - lo) * 4 + 16);
  split.Stretches.clear();
  if (!fromSortedRows && SplitTitleOfEscapes(title, lo, hi, split)) {
    if (hi > lo) std::memcpy(split.RtfRoom.data(), title.data() + lo, hi - lo);
    split.Rtf = std::string_view(split.RtfRoom.data(), hi - lo);
    split.Ready = true;
    return Made::TitleIsRtf;
  }
  char* const rtf0 = split.RtfRoom.data();
  char* r = rtf0;
  if (lo > 0) std::memcpy(r, title.data(), lo);
  r += lo;
  char* const begin = r;  // the trimmed RTF, where the stretches' offsets count from
  char* const measure0 = split.MeasureRoom.data();
  char* m = measure0;
  std::vector<CaptionStretch>& stretches = split.Stretches;
  stretches.clear();
  bool escapes = false;
  // Plain octets: the same in the RTF and the measuring text, one piece each,
  // stretches of them joined.
  auto run = [&](size_t from, size_t to) {
    if (to == from) return;
    const size_t n = to - from;
    if (!stretches.empty() && stretches.back().What == CaptionStretch::Kind::Run) {
      std::memcpy(r, title.data() + from, n);
      std::memcpy(m, title.data() + from, n);
      r += n;
      m += n;
      stretches.back().MeasureEnd = static_cast<size_t>(m - measure0);
      return;
    }
    const size_t at = static_cast<size_t>(r - begin);
    std::memcpy(r, title.data() + from, n);
    std::memcpy(m, title.data() + from, n);
    r += n;
    m += n;
    stretches.push_back(CaptionStretch{static_cast<size_t>(m - measure0), at, CaptionStretch::Kind::Run});
  };
  // An escape standing for `c`, already written at `at` (its RTF ends at r).
  auto escape = [&](char* at, uint32_t c) {
    m += PutUtf8(c, m);
    stretches.push_back(CaptionStretch{static_cast<size_t>(m - measure0), static_cast<size_t>(at - begin),
                                       CaptionStretch::Kind::Escape});
    escapes = true;
  };
  size_t i = lo;
  while (i < hi) {
    const size_t stop = NextStop(title, i, hi, fromSortedRows);
    run(i, stop);
    if (stop == hi) break;
    i = stop + 1;
    char* const at = r;
    switch (title[stop]) {
      case '\\': {
        // Codes written in the inventory stay: emphasis codes go to the
        // wrapper's own reading, "\u" and a number ended by "?" or a blank
        // is kept and stands for its character (FolderCaptionToRtf's rules:
        // "\u" followed by a digit or "-" is kept, any other backslash
        // escaped).
        const char a = i < title.size() ? title[i] : '\0';
        const char b = i + 1 < title.size() ? title[i + 1] : '\0';
        if ((a == 'i' || a == 'b') && (b == '1' || b == '0')) return Made::None;
        if (a == 'u' && b == '-') return Made::None;
        if (a == 'u' && b >= '0' && b <= '9') {
          uint32_t n = 0;
          size_t j = i + 1;
          while (j < hi && j < i + 6 && title[j] >= '0' && title[j] <= '9')
            n = n * 10 + static_cast<uint32_t>(title[j++] - '0');
          if (j >= hi || (title[j] != '?' && title[j] != ' ') || !PlainCharacter(n)) return Made::None;
          const size_t len = j + 1 - stop;  // the backslash to the end
          std::memcpy(r, title.data() + stop, len);
          r += len;
          escape(at, n);
          i = j + 1;
        } else {
          std::memcpy(r, "\\u92?", 5);
          r += 5;
          escape(at, '\\');
        }
        break;
      }
      case '{':
        std::memcpy(r, "\\u123?", 6);
        r += 6;
        escape(at, '{');
        break;
      case '}':
        std::memcpy(r, "\\u125?", 6);
        r += 6;
        escape(at, '}');
        break;
      case '\x1F':  // a subfield delimiter shows as a double dagger
        std::memcpy(r, "\\u8225?", 7);
        r += 7;
        escape(at, 0x2021);
        break;
      default: {
        // From 0x80, sorted rows: a character of UTF-8 as its escape. An
        // octet that is no UTF-8 (U+FFFD) and the control codes are left to
        // the wrapper, as they are rare.
        if (static_cast<unsigned char>(title[stop]) < 0x80) return Made::None;
        char32_t cp = 0;
        const size_t n = Utf8SequenceAt(title, stop, cp);
        if (n == 0) return Made::None;
        // Characters from U+8000 are written as negative numbers, those
        // beyond U+FFFF as surrogate pairs: left to the wrapper.
        if (cp > 0x7FFF || !PlainCharacter(cp)) return Made::None;
        r += PutRtfUnicodeUnit(cp, r);
        escape(at, cp);
        i = stop + n;
        break;
      }
    }
  }
  char* const end = r;  // the trimmed RTF ends here
  if (hi < title.size()) std::memcpy(r, title.data() + hi, title.size() - hi);
  r += title.size() - hi;
  rtf.assign(rtf0, static_cast<size_t>(r - rtf0));
  split.Rtf = std::string_view(begin, static_cast<size_t>(end - begin));
  split.Escapes = escapes;
  if (!escapes) stretches.clear();
  split.Measure = std::string_view(measure0, static_cast<size_t>(m - measure0));
  split.Ready = true;
  return Made::IntoRtf;
}

}  // namespace

std::string FolderCaptionToRtf(std::string_view title, bool fromSortedRows) {
  std::string out;
  FolderCaptionToRtf(title, fromSortedRows, out);
  return out;
}

void FolderCaptionToRtf(std::string_view title, bool fromSortedRows, std::string& out) {
  out.clear();
  out.reserve(title.size() + 16);
  size_t i = 0;
  while (true) {
    // The plain run up to the next stop is copied at once.
    const size_t stop = NextStop(title, i, title.size(), fromSortedRows);
    out.append(title, i, stop - i);
    if (stop == title.size()) break;
    i = stop + 1;
    switch (title[stop]) {
      case '\\':
        // Codes written in the inventory work again: "\i1", "\i0", "\b1",
        // "\b0" and Unicode escapes "\uN"; "\u" only as a Unicode escape (a
        // digit or "-" follows): "C:\users" stays text instead of becoming an
        // unknown control word that eats it. Any other backslash is escaped.
        // (What follows the backslash decides; a stop there is never part of
        // a code.)
        if (BeginsInventoryCode(title.substr(i)))
          out.push_back('\\');
        else
          out.append("\\u92?");
        break;
      case '{': out.append("\\u123?"); break;
      case '}': out.append("\\u125?"); break;
      case '\x1F':
        out.append("\\u8225?");
        break;  // a subfield delimiter shows as a double dagger
      // The other control codes have no place in a caption: TAB, LF and CR
      // (a cell of several lines) part words as a blank, the others go.
      case '\t':
      case '\n':
      case '\r': out.push_back(' '); break;
      default:
        if (static_cast<unsigned char>(title[stop]) >= 0x80)
          i = stop + AppendRtfNonAsciiAt(out, title, stop);  // from 0x80, sorted rows
        break;
    }
  }
}

bool SplitFolderCaption(std::string_view title, bool fromSortedRows, std::string& rtf, SplitCaption& split) {
  const Made made = Split(title, fromSortedRows, rtf, split);
  if (made == Made::TitleIsRtf) rtf.assign(title);
  return made != Made::None;
}

void MakeFolderCaption(std::string& title, bool fromSortedRows, std::string& spare, SplitCaption& split) {
  switch (Split(title, fromSortedRows, spare, split)) {
    case Made::TitleIsRtf: return;
    case Made::IntoRtf: break;
    case Made::None: FolderCaptionToRtf(title, fromSortedRows, spare); break;
  }
  title.swap(spare);
}

}  // namespace vellory
