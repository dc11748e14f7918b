// The caption sorting form of a series numbering (mode 4): numero signs and
// single-letter captions become the separator token, the text is cleaned
// right to left, cut into segments at commas, semicolons and slashes, and
// each segment gets its sorting form; leading words that repeat the series
// title go last. Every step reads whole characters, in UTF-8 mode too.
#include <algorithm>

#include "marc/normalize/series_numbering.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"

namespace vellory {

using series_text::IsDigit;
using series_text::IsLetter;
using series_text::IsUpper;
using series_text::Trim;

std::string SeriesNumbering::ReplaceNumeroSign(std::string_view text, std::string_view sign) {
  if (sign.empty() || text.find(sign) == std::string_view::npos) return std::string(text);
  const bool isZero = sign == Encoding().NumeroSigns[0];
  const std::string signForm = r_.NormString(sign, true, "V");
  // Pieces are gathered right to left and joined once.
  std::vector<std::string_view> pieces;
  size_t end = text.size();
  while (end >= sign.size()) {
    const size_t at = text.rfind(sign, end - sign.size());
    if (at == std::string_view::npos) break;
    pieces.push_back(text.substr(at + sign.size(), end - at - sign.size()));
    const char before = at > 0 ? text[at - 1] : '\0';
    end = at;
    if (at == 0) {
      pieces.push_back(signForm);
    } else if (before == 'N' || before == 'n') {
      pieces.push_back(SeparatorToken());
      end = at - 1;
    } else if (before == '.' || before == ':') {
      if (at > 1 && (text[at - 2] == 'n' || text[at - 2] == 'N')) {
        pieces.push_back(SeparatorToken());
        end = at - 2;
      } else {
        pieces.push_back(signForm);
      }
    } else if (before == '8' && isZero) {
      // the sign goes, the 8 stays
    } else if (isZero) {
      pieces.push_back(sign);
    } else {
      pieces.push_back(signForm);
    }
  }
  std::string out(text.substr(0, end));
  for (size_t i = pieces.size(); i-- > 0;) out.append(pieces[i]);
  return out;
}

namespace {

// What the cleaning walk does with one ASCII character.
enum WalkClass : uint8_t {
  kOther,      // its comparison form
  kOpen,       // removed at the start, elsewhere "; "
  kClose,      // a blank
  kBackslash,  // "/"
  kKept,       // itself
  kLower,      // its capital
  kDigit,      // itself, after a blank when it follows a superscript digit
  kHyphen,     // the hyphen rules
};

constexpr std::array<WalkClass, 256> MakeWalkClasses() {
  std::array<WalkClass, 256> c{};
  for (char x : std::string_view("[(<{=")) c[static_cast<unsigned char>(x)] = kOpen;
  for (char x : std::string_view("])>}:.#+&")) c[static_cast<unsigned char>(x)] = kClose;
  c['\\'] = kBackslash;
  for (char x : std::string_view("/,; \x1F")) c[static_cast<unsigned char>(x)] = kKept;
  for (char x = 'A'; x <= 'Z'; ++x) c[static_cast<unsigned char>(x)] = kKept;
  for (char x = 'a'; x <= 'z'; ++x) c[static_cast<unsigned char>(x)] = kLower;
  for (char x = '0'; x <= '9'; ++x) c[static_cast<unsigned char>(x)] = kDigit;
  c['-'] = kHyphen;
  return c;
}

constexpr std::array<WalkClass, 256> kWalkClasses = MakeWalkClasses();

}  // namespace

std::string SeriesNumbering::CleanNumbering(std::string_view t) {
  // Character starts, so that the walk goes by whole characters; a text of
  // single octets (ASCII, or a single-byte set) needs none.
  bool singleOctets = !utf8_;
  if (!singleOctets) {
    singleOctets = true;
    for (char c : t)
      if (static_cast<unsigned char>(c) >= 0x80) {
        singleOctets = false;
        break;
      }
  }
  // Short texts keep their starts on the stack.
  size_t shortStarts[64];
  std::vector<size_t> longStarts;
  size_t* starts = shortStarts;
  size_t l0 = t.size();
  if (!singleOctets) {
    if (t.size() > std::size(shortStarts)) {
      longStarts.resize(t.size());
      starts = longStarts.data();
    }
    l0 = 0;
    for (size_t i = 0; i < t.size();) {
      starts[l0++] = i;
      size_t n = Utf8LeadOctets(static_cast<unsigned char>(t[i]));
      if (n == 0) n = 1;
      i += std::min(n, t.size() - i);
    }
  }
  auto startOf = [&](size_t p) { return singleOctets ? p : starts[p]; };
  auto charAt = [&](size_t p) {  // p 0-based character number
    if (singleOctets) return t.substr(p, 1);
    const size_t b = starts[p];
    const size_t e = p + 1 < l0 ? starts[p + 1] : t.size();
    return t.substr(b, e - b);
  };
  // The treated text to the right, reversed, and the first character of
  // it that is not a blank (kept as the text grows, so that no hyphen scans
  // the blanks after it).
  std::string rev;
  if (t.size() > 15) rev.reserve(t.size() + 16);
  char firstNonBlank = '\0';
  auto emit = [&](std::string_view piece) {
    for (size_t i = piece.size(); i-- > 0;) {
      rev.push_back(piece[i]);
      if (piece[i] != ' ') firstNonBlank = piece[i];
    }
  };
  auto push = [&](char c) {
    rev.push_back(c);
    if (c != ' ') firstNonBlank = c;
  };
  auto nextTreated = [&]() -> char { return rev.empty() ? '\0' : rev.back(); };
  // The comparison form of the text before character p, trimmed, ends
  // with a digit: the last character with a non-blank form decides. The
  // text before p is the text as passed, and the walk asks at ever smaller
  // p, so the character that decided one question decides every later one
  // asked above it: each character is looked at once.
  bool asked = false;
  size_t lastAsked = 0;
  ptrdiff_t decidedAt = -1;  // the deciding character of the last question, -1 for none
  bool decidedDigit = false;
  auto normBeforeEndsWithDigit = [&](size_t p) {
    if (asked && p <= lastAsked && static_cast<ptrdiff_t>(p) > decidedAt) return decidedAt >= 0 && decidedDigit;
    asked = true;
    lastAsked = p;
    decidedAt = -1;
    decidedDigit = false;
    for (size_t q = p; q-- > 0;) {
      const std::string_view c = charAt(q);
      if (c.size() == 1 && (IsDigit(c[0]) || IsLetter(c[0]))) {
        decidedAt = static_cast<ptrdiff_t>(q);
        decidedDigit = IsDigit(c[0]);
        break;
      }
      if (c == " ") continue;
      r_.NormStringInto(c, true, "V", normBuffer_);
      const std::string_view f = Trim(normBuffer_);
      if (!f.empty()) {
        decidedAt = static_cast<ptrdiff_t>(q);
        decidedDigit = IsDigit(f.back());
        break;
      }
    }
    return decidedAt >= 0 && decidedDigit;
  };
  const SeriesEncodingTables& enc = Encoding();
  for (size_t p = l0; p-- > 0;) {
    const std::string_view c = charAt(p);
    const char c0 = c[0];
    if (c.size() == 1) {
      switch (kWalkClasses[static_cast<unsigned char>(c0)]) {
        case kOpen:
          if (p != 0) emit("; ");
          continue;
        case kClose: push(' '); continue;
        case kBackslash: push('/'); continue;
        case kKept: push(c0); continue;
        case kLower: push(static_cast<char>(c0 - 'a' + 'A')); continue;
        case kDigit: {
          bool blank = false;
          if (utf8_) {
            if (p >= 1) {
              // The superscript and subscript digits are all longer than
              // one octet.
              const std::string_view b = charAt(p - 1);
              blank = b.size() > 1 &&
                      (std::find(enc.Superscripts.begin(), enc.Superscripts.end(), b) != enc.Superscripts.end() ||
                       std::find(enc.Subscripts.begin(), enc.Subscripts.end(), b) != enc.Subscripts.end());
            }
          } else if (p >= 2) {
            blank = enc.DigitText.find(t.substr(p - 2, 2)) != std::string::npos;
          }
          push(c0);
          if (blank) push(' ');
          continue;
        }
        case kHyphen:
        case kOther: break;
      }
      if (c0 == '-') {
        if (p == 0) continue;
        if (p == 2 && t.substr(0, 2) == "al") {
          std::reverse(rev.begin(), rev.end());
          return std::string(Trim(rev));
        }
        if (p >= 3 && p + 1 == l0) continue;
        if (p >= 3 && t.substr(startOf(p - 3), startOf(p) - startOf(p - 3)) == " al") {
          emit(" ");
          p -= 3;
          continue;
        }
        const std::string_view bc = charAt(p - 1);
        const char b = bc.size() == 1 ? bc[0] : '\0';
        const char a = nextTreated();
        if (IsDigit(b) && (IsUpper(a) || a == '\0')) {
          emit("-");
        } else if (IsLetter(b) && (IsLetter(a) || a == '\0')) {
          emit("-");
        } else if (IsLetter(b) && !IsDigit(a) && !IsLetter(a)) {
          emit(" ");
        } else if (p + 1 == l0) {
          // removed
        } else {
          const char n = firstNonBlank;
          if ((n == '\0' || IsDigit(n)) && normBeforeEndsWithDigit(p)) emit(" ");
        }
        continue;
      }
    }
    r_.NormStringInto(c, true, "V", normBuffer_);
    emit(normBuffer_);
  }
  std::reverse(rev.begin(), rev.end());
  return rev;
}

std::string SeriesNumbering::SeriesNumberCaptionSortForm(std::string_view sOriginalHeading, std::string_view sHeading,
                                                         std::string_view sNumbering) {
  const bool hasDigit = series_text::HasDigit(sNumbering);
  std::string t(sNumbering);
  if (!hasDigit) {
    // The leading characters are stepped over and the rest copied once.
    std::string_view rest = t;
    while (!rest.empty()) {
      const size_t n = LeadingCharacterLength(rest);
      if (n == 0) break;
      rest = Trim(rest.substr(n));
    }
    t = RemoveChapterCaption(rest);
  }
  for (const std::string& sign : Encoding().NumeroSigns)
    if (!sign.empty() && t.find(sign) != std::string::npos) t = ReplaceNumeroSign(t, sign);
  {
    // Numero written with inner punctuation, in any case: N.O, N:O, N:R
    // and N;O. No two of them can overlap, so one pass from the left finds
    // what taking them one after the other finds.
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    std::string out;
    size_t from = 0;
    for (size_t i = 0; i + 3 <= t.size();) {
      if (t[i] != 'n' && t[i] != 'N') {
        ++i;
        continue;
      }
      const char mid = t[i + 1];
      const char last = up(t[i + 2]);
      if ((mid == '.' && last == 'O') || (mid == ':' && (last == 'O' || last == 'R')) || (mid == ';' && last == 'O')) {
        out.append(t, from, i - from);
        out.append(SeparatorToken());
        i += 3;
        from = i;
      } else {
        ++i;
      }
    }
    if (from > 0) {
      out.append(t, from, std::string::npos);
      t = std::move(out);
    }
  }
  if (hasDigit) {
    ReplaceVolumeLetterInPlace(t, true);
    ExpandSingleLetterCaptionsInPlace("dfhjnprst", t, true);
  }
  t = CleanNumbering(t);
  series_text::CollapseBlanks(t);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (!t.empty() && t[0] == ' ') t.erase(0, 1);  // blanks are collapsed: one at most
  if (t.empty()) return {};
  if (!hasDigit) return StandardizeSeriesCaptions(t, false);

  const std::string_view whole = t;
  // A rest holds a digit when it ends after the last digit of the text.
  size_t lastDigit = t.size();
  while (lastDigit > 0 && !IsDigit(t[lastDigit - 1])) --lastDigit;
  const char* const digitEnd = t.data() + lastDigit;
  std::string out;
  std::string before = " ";
  std::string_view rest = t;
  std::string segment;
  while (true) {
    size_t i = 0;
    while (i < rest.size() && rest[i] != ',' && rest[i] != ';' && rest[i] != '/') ++i;
    if (i == rest.size()) i = std::string_view::npos;
    std::string sep = " ";
    std::string_view next;
    if (i != std::string_view::npos) {
      sep.assign(1, rest[i]);
      segment.assign(rest.substr(0, i));
      next = Trim(rest.substr(i + 1));
      if (next.empty() || next.data() >= digitEnd) {
        segment.push_back(' ');
        segment.append(next);
        next = {};
      }
    } else {
      segment.assign(rest);
    }
    if (!next.empty()) {
      NormalizeSeriesNumberSegment(out, segment, whole, sep, before, false);
      before = sep;
      rest = next;
    } else {
      NormalizeSeriesNumberSegment(out, segment, whole, " ", " ", true);
      break;
    }
  }
  series_text::CollapseBlanks(out);
  RemoveSeriesTitleInitials(sOriginalHeading, sHeading, out);
  return out;
}

}  // namespace vellory
