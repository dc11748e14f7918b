// Call numbers: the sorting forms of Library of Congress and NLM, Dewey,
// documents and other call numbers, the test whether an 852 holds a real
// call number, and two building blocks of a letter-then-number form.
//
// A sorting form is compared octet by octet with other forms of its scheme.
// The LC form puts class letters and class number into a fixed-width class
// field (the integer part right-aligned in four places, the decimals after
// it without the point), then writes cutters, dates, volumes and ranges as
// tokens: a letter and the digits after it apart by one blank ("J38" keys
// as "J 38"), three blanks for a blank of the call number, the numbers of a
// range right-aligned in four places. The Dewey form zero-fills the integer
// part of the class number to three digits and keeps every letter and digit
// apart by a blank. The documents form right-aligns the numbers of the stem
// in four places and puts the delimiter between stem and suffix.
//
// LC, NLM and Dewey forms read their text one UTF-8 character at a time in
// every character set; a character's class (decimal digit "Nd", capital
// letter "Lu") and its comparison form come from the record's character
// object, with ASCII answered directly.
#include <cstdint>
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/ascii.h"
#include "platform/yield_hook.h"

namespace vellory {

namespace {

using marc_internal::kDelimiter;

inline bool IsAsciiDigitAt(std::string_view s, size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; }

// The character of s at i (cut short by the end of s).
inline std::string_view CharAt(std::string_view s, size_t i) {
  if (i >= s.size()) return {};
  const size_t n = Utf8LeadOctets(static_cast<unsigned char>(s[i]));
  return s.substr(i, n < s.size() - i ? n : s.size() - i);
}

inline bool EndsWithBlank(const std::string& k) { return !k.empty() && k.back() == ' '; }

inline void TrimRight(std::string& k) {
  size_t n = k.size();
  while (n > 0 && k[n - 1] == ' ') --n;
  k.resize(n);
}

// Runs of `what` reduced to one.
std::string CollapseRuns(std::string_view text, char what) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == what && !out.empty() && out.back() == what) continue;
    out.push_back(c);
  }
  return out;
}

// Code-order test of a character's text against two one-octet bounds (a
// text of one octet by that octet, as the code order compares it).
inline bool InRange(std::string_view c, char low, char high) {
  if (c.size() == 1) {
    const auto u = static_cast<unsigned char>(c[0]);
    return u >= static_cast<unsigned char>(low) && u <= static_cast<unsigned char>(high);
  }
  return !c.empty() && c >= std::string_view(&low, 1) && c <= std::string_view(&high, 1);
}

// The class and comparison form of characters, from the record's character
// object for anything beyond ASCII.
class CharacterClasses {
 public:
  explicit CharacterClasses(Utf8MarcRecordClass& record) : record_(record) {}

  bool IsDigit(std::string_view ch) {
    if (ch.empty()) return false;
    if (IsAscii(ch)) return ch[0] >= '0' && ch[0] <= '9';
    return Category(ch) == "Nd";
  }
  bool IsCapital(std::string_view ch) {
    if (ch.empty()) return false;
    if (IsAscii(ch)) return ch[0] >= 'A' && ch[0] <= 'Z';
    return Category(ch) == "Lu";
  }
  // The comparison form (scheme "V"): an ASCII capital or digit is itself.
  void AppendNorm(std::string_view ch, std::string& out) {
    if (IsAscii(ch) && ((ch[0] >= 'A' && ch[0] <= 'Z') || (ch[0] >= '0' && ch[0] <= '9'))) {
      out.push_back(ch[0]);
      return;
    }
    Utf8CharClass& cc = record_.CharClass();
    cc.Utf8Char(ch);
    out.append(cc.Utf8CharNorm("V"));
  }
  std::string Norm(std::string_view ch) {
    std::string out;
    AppendNorm(ch, out);
    return out;
  }

 private:
  static bool IsAscii(std::string_view ch) { return ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x80; }
  std::string Category(std::string_view ch) {
    Utf8CharClass& cc = record_.CharClass();
    cc.Utf8Char(ch);
    return cc.Utf8CharCategory();
  }
  Utf8MarcRecordClass& record_;
};

// ---- Library of Congress and NLM -------------------------------------------

// Right-aligns the number at the end of k in four places: the text after
// the last blank (or, with orPoint, the last blank or "."), when it starts
// with a digit or with "." and a digit (the number then starts after the
// point). Positions are counted in k itself, trailing blanks left out.
void RightAlignLastNumber(std::string& k, bool orPoint) {
  size_t end = k.size();
  while (end > 0 && k[end - 1] == ' ') --end;
  size_t r = end;
  while (r > 0) {
    const char c = k[r - 1];
    if (c == ' ' || (orPoint && c == '.')) break;
    --r;
  }
  if (r == 0) return;
  // k[r - 1] is the blank or point; the number starts at k[r].
  if (IsAsciiDigitAt(std::string_view(k.data(), end), r)) {
  } else if (r < end && k[r] == '.' && IsAsciiDigitAt(std::string_view(k.data(), end), r + 1)) {
    ++r;
  } else {
    return;
  }
  const size_t length = end - r;
  if (length >= 1 && length <= 3) k.insert(r, 4 - length, ' ');
}

// Whether k ends with a volume, number or part caption and the point or the
// blanks after it ("V .", "NO   "): digits written next are its number.
bool FollowsVolumeCaption(std::string_view k) {
  if (k.size() >= 2 && k.substr(k.size() - 2) == " .") {
    k.remove_suffix(2);
  } else if (k.size() >= 3 && k.substr(k.size() - 3) == "   ") {
    k.remove_suffix(3);
  } else {
    return false;
  }
  for (const std::string_view caption : {" V", " NO", " PT"})
    if (k.size() >= caption.size() && k.substr(k.size() - caption.size()) == caption) return true;
  return false;
}

// Right-aligns the number from `at` to the end of k in four places, so that
// volume numbers compare by value ("   2" before "  10").
void RightAlignNumberFrom(std::string& k, size_t at) {
  const size_t length = k.size() - at;
  if (length >= 1 && length <= 3) k.insert(at, 4 - length, ' ');
}

// The LC (and NLM) sorting form, built left to right: the class letters
// and the class number in the class field, the digits after the class
// number, then the remainder token by token.
class LcFormBuilder {
 public:
  LcFormBuilder(Utf8MarcRecordClass& record, std::string_view callNumber) : cls_(record) {
    // Preparation: blanks and hyphens collapsed, upper case, no final point.
    w_ = record.SafeUCase(CollapseRuns(CollapseRuns(TrimBlanks(callNumber), ' '), '-'));
    while (!w_.empty() && w_.back() == '.') {
      w_.pop_back();
      w_.assign(TrimBlanks(w_));
    }
    wv_ = w_;
    k_.reserve(wv_.size() * 3 + 32);
  }

  std::string Build() {
    ClassLetters();
    ClassNumber();
    const std::string rest = DigitsAfterClassNumber();
    const std::string_view r = rest;
    size_t at = 0;
    if (at < r.size() && r[at] == '.') {
      ++at;
      while (at < r.size() && r[at] == ' ') ++at;
    }
    Remainder(r, at);
    if (volumeNumberAt_ != std::string::npos) RightAlignNumberFrom(k_, volumeNumberAt_);
    TrimBlanksInPlace(k_);
    return std::move(k_);
  }

 private:
  enum class Marker { kBlank, kComma, kPoint, kDigit, kLetter };

  void SkipBlanks() {
    while (pos_ < wv_.size() && wv_[pos_] == ' ') ++pos_;
  }
  void ClassLetters();
  void ClassNumber();
  // The digits after the class number go into the class field or, before
  // more digits, into the remainder, which is returned.
  std::string DigitsAfterClassNumber();
  void Remainder(std::string_view r, size_t at);
  // One token of the remainder: the character ch as read, c its form.
  void Token(std::string_view ch, std::string_view c, std::string_view r, size_t at);
  void Comma(bool exhausted, bool nextBlank);
  void Blank();
  void Point(std::string_view next);
  // lastOfWord: the hyphen ends the text or stands before a blank.
  void Hyphen(std::string_view r, size_t at, bool lastOfWord);
  // A blank after the form unless it ends with one already.
  void EndWithBlank() {
    if (!EndsWithBlank(k_)) {
      k_.push_back(' ');
      marker_ = Marker::kBlank;
    }
  }

  CharacterClasses cls_;
  std::string w_;  // the call number as prepared
  std::string_view wv_;
  size_t pos_ = 0;  // where the class part is read
  size_t width_ = 20;
  std::string k_;  // the form
  Marker marker_ = Marker::kBlank;
  int64_t ranges_ = 0;
  bool hyphen_ = false;
  bool tail_ = false;
  size_t volumeNumberAt_ = std::string::npos;  // where the volume number being written starts
};

void LcFormBuilder::ClassLetters() {
  // Up to five capitals.
  for (int letters = 0; letters < 5 && pos_ < wv_.size(); ++letters) {
    const std::string_view ch = CharAt(wv_, pos_);
    if (!cls_.IsCapital(ch)) break;
    k_.append(ch);
    pos_ += ch.size();
  }
  if (!k_.empty()) {
    width_ = k_.size() + 17;
    k_.push_back(' ');
  }
}

void LcFormBuilder::ClassNumber() {
  // Up to ten characters, digits and the decimal point.
  SkipBlanks();
  std::string n;
  int64_t digitCount = 0;
  int64_t pointAt = 0;  // digits before the point; 0: no point (or one before any digit)
  for (int read = 0; read < 10 && pos_ < wv_.size(); ++read) {
    const std::string_view ch = CharAt(wv_, pos_);
    if (cls_.IsDigit(ch)) {
      n.append(ch);
      ++digitCount;
    } else if (ch == "." && cls_.IsDigit(CharAt(wv_, pos_ + 1))) {
      pointAt = digitCount;
    } else {
      break;
    }
    pos_ += ch.size();
  }
  const int64_t aligned = pointAt > 0 ? pointAt : digitCount;
  if (aligned < 4) k_.append(static_cast<size_t>(4 - aligned), ' ');
  k_.append(n);
  // The class field is padded to its width. Only digits of more than one
  // octet could make it longer; they are kept whole.
  if (k_.size() < width_) k_.append(width_ - k_.size(), ' ');
}

std::string LcFormBuilder::DigitsAfterClassNumber() {
  // Before more digits they stay in the remainder, otherwise they end one
  // place before the end of the class field.
  SkipBlanks();
  const size_t xStart = pos_;
  while (pos_ < wv_.size()) {
    const std::string_view ch = CharAt(wv_, pos_);
    if (!cls_.IsDigit(ch)) break;
    pos_ += ch.size();
  }
  const std::string_view x = wv_.substr(xStart, pos_ - xStart);
  SkipBlanks();
  while (pos_ < wv_.size() && wv_[pos_] == '-') ++pos_;
  std::string rest;
  if (x.empty()) {
    rest.assign(wv_.substr(pos_));
    return rest;
  }
  if (cls_.IsDigit(CharAt(wv_, pos_))) {
    rest.reserve(x.size() + 1 + wv_.size() - pos_);
    rest.append(x).push_back(' ');
    rest.append(wv_.substr(pos_));
    return rest;
  }
  size_t blanks = 0;
  while (blanks < k_.size() && k_[k_.size() - 1 - blanks] == ' ') ++blanks;
  if (blanks >= x.size() + 1) {
    k_.resize(k_.size() - x.size() - 1);
  } else {
    // Too long for the room left in the class field: put after it rather
    // than over the class number.
    TrimRight(k_);
    k_.push_back(' ');
  }
  k_.append(x).push_back(' ');
  rest.assign(wv_.substr(pos_));
  return rest;
}

void LcFormBuilder::Remainder(std::string_view r, size_t at) {
  std::string cNorm;
  while (at < r.size()) {
    const std::string_view ch = CharAt(r, at);
    at += ch.size();
    std::string_view c;
    char upper = 0;
    if (ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x80) {
      upper = ch[0] >= 'a' && ch[0] <= 'z' ? static_cast<char>(ch[0] - 'a' + 'A') : ch[0];
      c = std::string_view(&upper, 1);
    } else {
      cNorm.clear();
      cls_.AppendNorm(ch, cNorm);
      c = cNorm;
    }
    if (!c.empty()) Token(ch, c, r, at);
  }
}

void LcFormBuilder::Token(std::string_view ch, std::string_view c, std::string_view r, size_t at) {
  const bool exhausted = at >= r.size();
  const std::string_view next = CharAt(r, at);
  const bool nextBlank = next.size() == 1 && next[0] == ' ';
  const bool digit = InRange(c, '0', '9');
  // A form of one octet is told by its octet; a longer one is none of the
  // marks below.
  const char mark = c.size() == 1 ? c[0] : '\0';
  // A volume number ends at anything but a digit; a range hyphen aligns it
  // itself.
  if (volumeNumberAt_ != std::string::npos && !digit) {
    if (mark != '-' || !(exhausted || nextBlank || (!tail_ && ranges_ == 0))) RightAlignNumberFrom(k_, volumeNumberAt_);
    volumeNumberAt_ = std::string::npos;
  }
  switch (mark) {
    case ',': Comma(exhausted, nextBlank); return;
    case ')':
    case ']':
      if (ranges_ == 0 && marker_ != Marker::kBlank) k_.push_back(' ');
      k_.push_back(mark);
      k_.push_back(' ');
      marker_ = Marker::kBlank;
      return;
    case '/':
      if (!hyphen_) EndWithBlank();
      return;
    case ' ': Blank(); return;
    case '\xFF':
      k_.push_back(' ');
      marker_ = Marker::kBlank;
      return;
    case '.': Point(next); return;
    case '-': Hyphen(r, at, exhausted || nextBlank); return;
    default: break;
  }
  if (digit) {
    if (marker_ == Marker::kLetter) k_.push_back(' ');
    if (marker_ != Marker::kDigit && FollowsVolumeCaption(k_)) volumeNumberAt_ = k_.size();
    k_.append(c);
    marker_ = Marker::kDigit;
  } else if (InRange(c, 'A', 'Z') || cls_.IsCapital(ch)) {
    if (!hyphen_ && marker_ == Marker::kDigit) k_.push_back(' ');
    cls_.AppendNorm(ch, k_);
    marker_ = Marker::kLetter;
  } else {
    if (marker_ != Marker::kBlank) k_.push_back(' ');
    k_.append(ch).push_back(' ');
    marker_ = Marker::kBlank;
  }
}

void LcFormBuilder::Comma(bool exhausted, bool nextBlank) {
  hyphen_ = false;
  if (ranges_ > 0 && !tail_) {
    tail_ = true;
    if (!exhausted) {
      if (nextBlank) {
        k_.push_back(',');
        marker_ = Marker::kComma;
      } else {
        k_.append(", ");
        marker_ = Marker::kBlank;
      }
      return;
    }
  }
  k_.append(EndsWithBlank(k_) ? "," : " ,");
  marker_ = Marker::kComma;
  if (!exhausted && !nextBlank) {
    k_.push_back(' ');
    marker_ = Marker::kBlank;
  }
}

void LcFormBuilder::Blank() {
  hyphen_ = false;
  if (k_.size() >= 3 && k_.compare(k_.size() - 3, 3, "   ") == 0) {
    k_.append("  ");
  } else {
    TrimRight(k_);
    k_.append("   ");
  }
  if (ranges_ > 0) {
    if (!tail_) k_.pop_back();
    tail_ = true;
  }
  marker_ = Marker::kBlank;
}

void LcFormBuilder::Point(std::string_view next) {
  hyphen_ = false;
  if (marker_ == Marker::kDigit && cls_.IsDigit(next)) {
    k_.push_back('.');
  } else if (cls_.IsDigit(next)) {
    k_.append(EndsWithBlank(k_) ? "." : " .");
    marker_ = Marker::kPoint;
  } else {
    EndWithBlank();
  }
}

void LcFormBuilder::Hyphen(std::string_view r, size_t at, bool lastOfWord) {
  hyphen_ = true;
  if (lastOfWord) {
    RightAlignLastNumber(k_, false);
    if (!EndsWithBlank(k_)) k_.push_back(' ');
    marker_ = Marker::kBlank;
    return;
  }
  if (tail_) {
    EndWithBlank();
    return;
  }
  ++ranges_;
  if (ranges_ == 1) {
    RightAlignLastNumber(k_, true);
    k_.push_back(' ');
    size_t d = 0;
    while (IsAsciiDigitAt(r, at + d)) ++d;
    if (d >= 1 && d <= 3) k_.append(4 - d, ' ');
    marker_ = Marker::kBlank;
  } else if (ranges_ == 2) {
    if (marker_ == Marker::kLetter) {
      k_.push_back(' ');
      marker_ = Marker::kBlank;
    }
  } else {
    EndWithBlank();
  }
}

std::string LcForm(Utf8MarcRecordClass& record, std::string_view callNumber) {
  return LcFormBuilder(record, callNumber).Build();
}

// ---- Dewey ----------------------------------------------------------------

std::string DeweyForm(Utf8MarcRecordClass& record, std::string_view callNumber) {
  CharacterClasses cls(record);
  const std::string s = record.SafeUCase(callNumber);
  const std::string_view sv = s;
  std::string k;
  k.reserve(s.size() * 2 + 8);
  bool digitBefore = cls.IsDigit(CharAt(sv, 0));
  // 0 before the class number, 1 in it (its digits, point and prime
  // marks), 2 after it.
  int classNumber = 0;
  for (size_t i = 0; i < sv.size();) {
    const std::string_view ch = CharAt(sv, i);
    i += ch.size();
    const bool primeMark = ch == "/" || ch == "'";
    if (classNumber == 1 && !primeMark && ch != "." && !cls.IsDigit(ch)) classNumber = 2;
    if (cls.IsDigit(ch)) {
      if (!digitBefore) k.push_back(' ');
      k.append(ch);
      digitBefore = true;
      if (classNumber == 0) classNumber = 1;
    } else if (primeMark && classNumber == 1 && digitBefore && cls.IsDigit(CharAt(sv, i))) {
      // A prime mark between digits of the class number takes no part in
      // the order: 025.3/16 files as 025.316.
    } else if (cls.IsCapital(ch)) {
      if (digitBefore) k.push_back(' ');
      cls.AppendNorm(ch, k);
      digitBefore = false;
    } else if (ch == " ") {
      if (!EndsWithBlank(k)) k.push_back(' ');
      digitBefore = false;
    } else if (ch.size() == 1 && std::string_view("-/;,:[(])").find(ch[0]) != std::string_view::npos) {
      k.push_back(' ');
      k.append(ch).push_back(' ');
      digitBefore = false;
    } else if (ch == ".") {
      if (!cls.IsDigit(CharAt(sv, i))) {
        k.push_back(' ');
        digitBefore = false;
      } else {
        k.append(digitBefore ? "." : " .");
        digitBefore = true;
      }
    } else if (k.empty()) {
      digitBefore = false;
    }
  }
  std::string key = CollapseRuns(k, ' ');
  TrimBlanksInPlace(key);
  // The integer part of the class number, from its first digit to the
  // first character that is not one, is zero-filled to three digits, so
  // that 92 and 16.1 file between 015 and 100.
  const size_t p = key.find_first_of("0123456789");
  if (p != std::string::npos) {
    size_t run = 0;
    while (IsAsciiDigitAt(key, p + run)) ++run;
    if (run < 3) key.insert(p, 3 - run, '0');
  }
  return key;
}

// ---- Documents ------------------------------------------------------------

// A run of ASCII digits: up to four right-aligned in four places.
void AppendAlignedRun(std::string& k, std::string_view run) {
  if (run.size() < 4) k.append(4 - run.size(), ' ');
  k.append(run);
}

std::string DocumentsForm(Utf8MarcRecordClass& record, std::string_view callNumber) {
  const std::string w = record.SafeUCase(callNumber);
  const bool utf8 = record.Utf8Mode();
  auto charAt = [utf8](std::string_view s, size_t i) { return utf8 ? CharAt(s, i) : s.substr(i, 1); };
  const size_t colon = w.find(':');
  const std::string_view stem = TrimBlanks(std::string_view(w).substr(0, colon));
  const std::string_view suffixRaw =
      colon == std::string::npos ? std::string_view() : TrimBlanks(std::string_view(w).substr(colon + 1));

  enum class State { kBlank, kLetter, kDigit };
  std::string k;
  k.reserve(w.size() * 3 + 8);
  State state = State::kBlank;
  for (size_t i = 0; i < stem.size();) {
    const std::string_view ch = charAt(stem, i);
    i += ch.size();
    const char c = ch.size() == 1 ? ch[0] : '\0';
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      if (state == State::kDigit) k.push_back(' ');
      k.push_back(c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c);
      state = State::kLetter;
    } else if (c >= '0' && c <= '9') {
      if (state == State::kLetter) k.push_back(' ');
      const size_t start = i - 1;
      while (IsAsciiDigitAt(stem, i)) ++i;
      AppendAlignedRun(k, stem.substr(start, i - start));
      state = State::kDigit;
    } else if (c == ' ') {
      if (!EndsWithBlank(k)) k.push_back(' ');
      state = State::kBlank;
    } else if (c == '.' || c == '/' || c == '-') {
      TrimBlanksInPlace(k);
      k.append("  ");
      state = State::kBlank;
    }
  }
  TrimBlanksInPlace(k);
  k.append("  ");
  k.push_back(kDelimiter);
  k.push_back(' ');

  // The suffix: blanks collapsed, and none left between two digits.
  std::string suffix;
  suffix.reserve(suffixRaw.size());
  for (size_t i = 0; i < suffixRaw.size(); ++i) {
    const char c = suffixRaw[i];
    if (c == ' ') {
      if (!suffix.empty() && suffix.back() == ' ') continue;
      if (!suffix.empty() && suffix.back() >= '0' && suffix.back() <= '9') {
        size_t j = i;
        while (j < suffixRaw.size() && suffixRaw[j] == ' ') ++j;
        if (IsAsciiDigitAt(suffixRaw, j)) continue;
      }
    }
    suffix.push_back(c);
  }
  const std::string_view sf = suffix;
  state = State::kBlank;
  for (size_t i = 0; i < sf.size();) {
    const std::string_view ch = charAt(sf, i);
    i += ch.size();
    const char c = ch.size() == 1 ? ch[0] : '\0';
    const char next = i < sf.size() ? sf[i] : '\0';
    if (c >= 'A' && c <= 'Z') {
      if (state == State::kDigit) k.push_back(' ');
      k.push_back(c);
      state = State::kLetter;
    } else if (c == 'v') {
      if (EndsWithBlank(k) && next == '.') {
        k.append("v .");
        ++i;
        while (i < sf.size() && sf[i] == ' ') ++i;
      } else if (EndsWithBlank(k)) {
        k.push_back('V');
      } else {
        k.append(state == State::kDigit ? " V" : "V");
      }
      state = State::kLetter;
    } else if (c >= 'a' && c <= 'z') {
      if (state == State::kDigit) k.push_back(' ');
      k.push_back(static_cast<char>(c - 'a' + 'A'));
      state = State::kLetter;
    } else if (c >= '0' && c <= '9') {
      if (state == State::kLetter) k.push_back(' ');
      k.push_back(c);
      state = State::kDigit;
    } else if (c == ' ') {
      if (!EndsWithBlank(k)) k.push_back(' ');
      state = State::kBlank;
    } else if (c == '/') {
      if (i >= sf.size() || next == ' ') continue;
      if (state == State::kDigit) {
        if (next >= 'A' && next <= 'Z') {
          state = State::kLetter;
        } else {
          k.push_back(' ');
          state = State::kBlank;
        }
      } else if (state == State::kLetter && next >= '0' && next <= '9') {
        k.push_back(' ');
        state = State::kBlank;
      }
    } else if (c == '.') {
      k.append(" .");
      while (i < sf.size() && sf[i] == ' ') ++i;
      if (i < sf.size()) {
        const char n = sf[i];
        if (n >= '0' && n <= '9') {
          state = State::kDigit;
        } else if ((n >= 'A' && n <= 'Z') || (n >= 'a' && n <= 'z')) {
          state = State::kLetter;
        } else {
          state = State::kBlank;
        }
      }
    } else if (c == '-') {
      if (state == State::kDigit) {
        const size_t lastBlank = k.rfind(' ');
        const size_t tokenStart = lastBlank == std::string::npos ? 0 : lastBlank + 1;
        const size_t token = k.size() - tokenStart;
        if (token < 4) k.insert(tokenStart, 4 - token, ' ');
      }
      TrimBlanksInPlace(k);
      k.push_back(' ');
      state = State::kBlank;
      const size_t start = i;
      while (IsAsciiDigitAt(sf, i)) ++i;
      if (i > start) {
        AppendAlignedRun(k, sf.substr(start, i - start));
        state = State::kDigit;
      }
    }
  }
  return k;
}

}  // namespace

std::string Utf8MarcRecordClass::NormalizeCallNumber(std::string_view sCallNumber, std::string_view sCallNumbertype) {
  YieldToUi();
  // A delimiter and its code become one blank: $aQA76.73$b.J38 keys as
  // QA76.73 .J38.
  // The code is one character, of one or more octets.
  std::string cleared;
  std::string_view text = sCallNumber;
  if (text.find(kDelimiter) != std::string_view::npos) {
    cleared.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
      if (text[i] != kDelimiter) {
        cleared.push_back(text[i++]);
        continue;
      }
      cleared.push_back(' ');
      ++i;
      if (i < text.size()) i += utf8Mode_ ? CharAt(text, i).size() : 1;
    }
    text = cleared;
  }
  const std::string_view t = sCallNumbertype;
  if (t == "1" || t == "D") return DeweyForm(*this, text);
  if (t == "0" || t == "2" || t == "L" || t == "N") return LcForm(*this, text);
  if (t == "3" || t == "S") return DocumentsForm(*this, text);
  std::string key = CollapseRuns(SafeUCase(text), ' ');
  TrimBlanksInPlace(key);
  return key;
}

bool Utf8MarcRecordClass::TestForCallNumber(std::string_view sIndicators, std::string_view sField,
                                            std::string_view sTnp) {
  std::string sub;
  ExtractSubfield(sField, "i", sub, 1);
  if (!NormString(sub, true, "V").empty()) return true;
  if (ExtractSubfield(sField, "h", sub, 1) == 0) return false;
  const std::string h = NormString(sub, true, "V");
  if (h.empty()) return false;
  if (!sIndicators.empty() && sIndicators[0] != '8' && sIndicators[0] != ' ') return true;
  if (NormString(sTnp, true, "V") != NormString(placeholderCallNumberDatabase_, true, "V")) return true;
  for (const std::string_view word : {"INQUIRE", "IN PROCESS", "LANGUAGE MAT", "ON ORDER", "APPRO", "YANK"})
    if (h.find(word) != std::string::npos) return false;
  return true;
}

void Utf8MarcRecordClass::SortFormLetterPart(std::string& text, std::string& letters, bool& digitFollows) {
  CharacterClasses cls(*this);
  letters.clear();
  digitFollows = false;
  const std::string_view tv = text;
  auto nextIsLetter = [&](size_t at) {
    const std::string_view n = CharAt(tv, at);
    return !n.empty() && upperAlphabet_.find(n) != std::string::npos;
  };
  size_t i = 0;
  while (i < tv.size()) {
    const std::string_view c = CharAt(tv, i);
    i += c.size();
    const bool more = i < tv.size();
    if (InRange(c, 'A', 'Z')) {
      cls.AppendNorm(c, letters);
    } else if (InRange(c, '0', '9')) {
      i -= c.size();  // the digit stays for the number part
      break;
    } else if (c == ".") {
      if (more && !IsAsciiDigitAt(tv, i)) break;
      letters.push_back(' ');
      break;
    } else if (c == " ") {
      if (!more || !nextIsLetter(i)) break;
    } else if (c == "/") {
      if (!more) break;
      if (nextIsLetter(i)) {
        letters.append("  ");
      } else {
        digitFollows = IsAsciiDigitAt(tv, i);
        break;
      }
    } else if (cls.IsCapital(c)) {
      cls.AppendNorm(c, letters);
    } else {
      break;
    }
  }
  text.erase(0, i);
}

void Utf8MarcRecordClass::SortFormNumberPart(std::string& text, std::string& numbers, bool wide,
                                             const bool& closeWithBlank, std::string& digits) {
  CharacterClasses cls(*this);
  numbers.clear();
  digits.clear();
  size_t width = wide ? 5 : 4;
  // A group: its last `width` digits right-aligned in `width` places.
  auto closeGroup = [&] {
    if (!numbers.empty()) numbers.push_back(' ');
    if (digits.size() >= width) {
      numbers.append(digits, digits.size() - width, width);
    } else {
      numbers.append(width - digits.size(), ' ');
      numbers.append(digits);
    }
  };
  const std::string_view tv = text;
  size_t i = 0;
  while (true) {
    if (i >= tv.size()) {
      if (!digits.empty()) {
        closeGroup();
        if (closeWithBlank) numbers.push_back(' ');
      }
      break;
    }
    const std::string_view c = CharAt(tv, i);
    i += c.size();
    if (InRange(c, '0', '9')) {
      digits.append(c);
    } else if (c == "." || c == "-" || c == "/") {
      closeGroup();
      digits.clear();
      width = 5;
      if (c == "-") {
        if (i >= tv.size()) break;
      } else if (c == "/") {
        if (i >= tv.size()) {
          numbers.push_back(' ');
        } else if (tv[i] == ' ' && i + 1 < tv.size() && cls.IsCapital(CharAt(tv, i + 1))) {
          numbers.push_back(' ');
          break;
        }
      } else if (i < tv.size() && tv[i] == ' ') {
        if (i + 1 >= tv.size()) {
          i = tv.size();
        } else if (IsAsciiDigitAt(tv, i + 1)) {
          ++i;
        } else {
          if (cls.IsCapital(CharAt(tv, i + 1)) && !numbers.empty()) numbers.push_back(' ');
          break;
        }
      }
    } else if (c == " ") {
    } else {
      closeGroup();
      i -= c.size();  // the character stays for the caller
      break;
    }
  }
  text.erase(0, i);
}

}  // namespace vellory
