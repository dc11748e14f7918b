// The caption sorting form of a series numbering (mode 4): numero signs and
// single-letter captions become the separator token, the text is cleaned
// right to left, cut into segments at commas, semicolons and slashes, and
// each segment gets its sorting form; leading words that repeat the series
// title go last. Every step reads whole characters, in UTF-8 mode too.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "marc/normalize/series_numbering.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/ascii.h"
#include "platform/encoding.h"

namespace vellory {

using series_text::IsDigit;
using series_text::IsLetter;
using series_text::IsUpper;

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

// The characters of a text by their starts, so that a walk goes by whole
// characters; a text of single octets (ASCII, or a single-byte set) needs
// no starts. Short texts keep their starts on the stack.
class CharacterStarts {
 public:
  CharacterStarts(std::string_view t, bool utf8) : t_(t), count_(t.size()) {
    single_ = !utf8;
    if (!single_) {
      single_ = true;
      for (char c : t)
        if (static_cast<unsigned char>(c) >= 0x80) {
          single_ = false;
          break;
        }
    }
    if (single_) return;
    if (t.size() > std::size(shortStarts_)) {
      longStarts_.resize(t.size());
      starts_ = longStarts_.data();
    }
    count_ = 0;
    for (size_t i = 0; i < t.size();) {
      starts_[count_++] = i;
      size_t n = Utf8LeadOctets(static_cast<unsigned char>(t[i]));
      if (n == 0) n = 1;
      i += std::min(n, t.size() - i);
    }
  }
  CharacterStarts(const CharacterStarts&) = delete;
  CharacterStarts& operator=(const CharacterStarts&) = delete;

  size_t Count() const { return count_; }
  // The octet offset of character p (0-based).
  size_t StartOf(size_t p) const { return single_ ? p : starts_[p]; }
  std::string_view CharAt(size_t p) const {
    if (single_) return t_.substr(p, 1);
    const size_t b = starts_[p];
    const size_t e = p + 1 < count_ ? starts_[p + 1] : t_.size();
    return t_.substr(b, e - b);
  }

 private:
  std::string_view t_;
  bool single_ = true;
  size_t shortStarts_[64];
  std::vector<size_t> longStarts_;
  size_t* starts_ = shortStarts_;
  size_t count_;
};

// The treated text to the right of the walk, reversed, and the first
// character of it that is not a blank (kept as the text grows, so that no
// hyphen scans the blanks after it).
class ReversedText {
 public:
  explicit ReversedText(size_t size) {
    if (size > 15) rev_.reserve(size + 16);
  }
  void Emit(std::string_view piece) {
    for (size_t i = piece.size(); i-- > 0;) Push(piece[i]);
  }
  void Push(char c) {
    rev_.push_back(c);
    if (c != ' ') firstNonBlank_ = c;
  }
  // The treated character right after the walk, '\0' at the end.
  char Next() const { return rev_.empty() ? '\0' : rev_.back(); }
  char FirstNonBlank() const { return firstNonBlank_; }
  std::string Take() {
    std::reverse(rev_.begin(), rev_.end());
    return std::move(rev_);
  }

 private:
  std::string rev_;
  char firstNonBlank_ = '\0';
};

// Whether the comparison form of the text before character p, trimmed,
// ends with a digit: the last character with a non-blank form decides. The
// text before p is the text as passed, and the walk asks at ever smaller p,
// so the character that decided one question decides every later one asked
// above it: each character is looked at once.
class DigitBeforeQuestion {
 public:
  DigitBeforeQuestion(Utf8MarcRecordClass& r, const CharacterStarts& chars, std::string& normBuffer)
      : r_(r), chars_(chars), normBuffer_(normBuffer) {}
  bool Ask(size_t p) {
    if (asked_ && p <= lastAsked_ && static_cast<ptrdiff_t>(p) > decidedAt_) return decidedAt_ >= 0 && decidedDigit_;
    asked_ = true;
    lastAsked_ = p;
    decidedAt_ = -1;
    decidedDigit_ = false;
    for (size_t q = p; q-- > 0;) {
      const std::string_view c = chars_.CharAt(q);
      if (c.size() == 1 && (IsDigit(c[0]) || IsLetter(c[0]))) {
        decidedAt_ = static_cast<ptrdiff_t>(q);
        decidedDigit_ = IsDigit(c[0]);
        break;
      }
      if (c == " ") continue;
      r_.NormStringInto(c, true, "V", normBuffer_);
      const std::string_view f = TrimBlanks(normBuffer_);
      if (!f.empty()) {
        decidedAt_ = static_cast<ptrdiff_t>(q);
        decidedDigit_ = IsDigit(f.back());
        break;
      }
    }
    return decidedAt_ >= 0 && decidedDigit_;
  }

 private:
  Utf8MarcRecordClass& r_;
  const CharacterStarts& chars_;
  std::string& normBuffer_;
  bool asked_ = false;
  size_t lastAsked_ = 0;
  ptrdiff_t decidedAt_ = -1;  // the deciding character of the last question, -1 for none
  bool decidedDigit_ = false;
};

// A digit is written after a blank when it follows a superscript or
// subscript digit.
bool FollowsRaisedDigit(const SeriesEncodingTables& enc, bool utf8, std::string_view t, const CharacterStarts& chars,
                        size_t p) {
  if (utf8) {
    if (p < 1) return false;
    // The superscript and subscript digits are all longer than one octet.
    const std::string_view b = chars.CharAt(p - 1);
    return b.size() > 1 && (std::find(enc.Superscripts.begin(), enc.Superscripts.end(), b) != enc.Superscripts.end() ||
                            std::find(enc.Subscripts.begin(), enc.Subscripts.end(), b) != enc.Subscripts.end());
  }
  return p >= 2 && enc.DigitText.find(t.substr(p - 2, 2)) != std::string::npos;
}

}  // namespace

std::string SeriesNumbering::CleanNumbering(std::string_view t) {
  const CharacterStarts chars(t, utf8_);
  const size_t l0 = chars.Count();
  ReversedText rev(t.size());
  DigitBeforeQuestion digitBefore(r_, chars, normBuffer_);
  const SeriesEncodingTables& enc = Encoding();
  for (size_t p = l0; p-- > 0;) {
    const std::string_view c = chars.CharAt(p);
    const char c0 = c[0];
    if (c.size() == 1) {
      switch (kWalkClasses[static_cast<unsigned char>(c0)]) {
        case kOpen:
          if (p != 0) rev.Emit("; ");
          continue;
        case kClose: rev.Push(' '); continue;
        case kBackslash: rev.Push('/'); continue;
        case kKept: rev.Push(c0); continue;
        case kLower: rev.Push(static_cast<char>(c0 - 'a' + 'A')); continue;
        case kDigit:
          rev.Push(c0);
          if (FollowsRaisedDigit(enc, utf8_, t, chars, p)) rev.Push(' ');
          continue;
        case kHyphen:
        case kOther: break;
      }
      if (c0 == '-') {
        if (p == 0) continue;
        if (p == 2 && t.substr(0, 2) == "al") return std::string(TrimBlanks(rev.Take()));
        if (p >= 3 && p + 1 == l0) continue;
        if (p >= 3 && t.substr(chars.StartOf(p - 3), chars.StartOf(p) - chars.StartOf(p - 3)) == " al") {
          rev.Emit(" ");
          p -= 3;
          continue;
        }
        const std::string_view bc = chars.CharAt(p - 1);
        const char b = bc.size() == 1 ? bc[0] : '\0';
        const char a = rev.Next();
        if (IsDigit(b) && (IsUpper(a) || a == '\0')) {
          rev.Emit("-");
        } else if (IsLetter(b) && (IsLetter(a) || a == '\0')) {
          rev.Emit("-");
        } else if (IsLetter(b) && !IsDigit(a) && !IsLetter(a)) {
          rev.Emit(" ");
        } else if (p + 1 == l0) {
          // removed
        } else {
          const char n = rev.FirstNonBlank();
          if ((n == '\0' || IsDigit(n)) && digitBefore.Ask(p)) rev.Emit(" ");
        }
        continue;
      }
    }
    r_.NormStringInto(c, true, "V", normBuffer_);
    rev.Emit(normBuffer_);
  }
  return rev.Take();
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
      rest = TrimBlanks(rest.substr(n));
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
      next = TrimBlanks(rest.substr(i + 1));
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
