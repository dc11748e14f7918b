// Character references to text (character_references.h):
// XmlUnconditionText (record-class entity table, numeric references on
// request, line ends removed) and DecodeCharacterReferences (module entity
// table).
//
// Both walk the text from its last octet to its first, so that the text a
// replacement produces is never examined again ("&amp;lt;" gives "&lt;").
// The part already walked is kept reversed in one buffer: a replacement is a
// pop and a push at its end, and the whole walk is linear in the text.
#include "text/character_references.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/encoding.h"
#include "text/entity_tables.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

// Longest name a table row can have ("thetasym"; numeric forms are
// shorter). A longer name can only be a numeric reference.
constexpr size_t kLongestRowName = 8;
constexpr int64_t kLargestCodePoint = 0x10FFFF;

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDecimal(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
enum class NumericKind { kNone, kDecimal, kHex };

// How a name would be read as a numeric reference, and where its digits
// begin: "#x..." / "#X..." / "#" alone hex from the third character, "#..."
// decimal from the second, "x..." / "X..." hex from the second.
NumericKind KindOf(std::string_view name, size_t& digits_from) {
  if (name.empty()) return NumericKind::kNone;
  if (name[0] == '#') {
    if (name.size() == 1 || name[1] == 'x' || name[1] == 'X') {
      digits_from = 2;
      return NumericKind::kHex;
    }
    digits_from = 1;
    return NumericKind::kDecimal;
  }
  if (name[0] == 'x' || name[0] == 'X') {
    digits_from = 1;
    return NumericKind::kHex;
  }
  return NumericKind::kNone;
}

// The walked part of the text, reversed: back() is the octet right after
// the current position.
class Tail {
 public:
  explicit Tail(size_t capacity) { rev_.reserve(capacity); }
  bool empty() const { return rev_.empty(); }
  size_t size() const { return rev_.size(); }
  // i-th octet after the current position (0 is the first).
  char at(size_t i) const { return rev_[rev_.size() - 1 - i]; }
  void push(char c) { rev_.push_back(c); }
  void drop(size_t n) { rev_.resize(rev_.size() - n); }
  void prepend(std::string_view s) { rev_.append(s.rbegin(), s.rend()); }
  std::string Text() const { return std::string(rev_.rbegin(), rev_.rend()); }
  char& front() { return rev_.back(); }

 private:
  std::string rev_;
};

// The reference that begins after an "&": its name, and whether a ";" ends
// it. The end is the first ";", blank or line feed; when none follows the
// reference runs to the end of the text. Scanning stops early once the name
// is too long for a row and, when numeric references are read, is no longer
// a numeric reference either: such a reference stays whatever its end.
struct Reference {
  std::string Name;
  bool Semicolon = false;
  bool TooLong = false;
};

Reference ReadReference(const Tail& tail, bool numeric_allowed) {
  Reference ref;
  NumericKind kind = NumericKind::kNone;
  size_t digits_from = 0;
  for (size_t i = 0; i < tail.size(); ++i) {
    const char c = tail.at(i);
    if (c == ';' || c == ' ' || c == '\n') {
      ref.Semicolon = (c == ';');
      return ref;
    }
    ref.Name.push_back(c);
    if (ref.Name.size() == 2) kind = KindOf(ref.Name, digits_from);
    if (ref.Name.size() > kLongestRowName) {
      const bool digit_ok = kind == NumericKind::kDecimal ? IsDecimal(c) : kind == NumericKind::kHex ? IsHex(c) : false;
      if (!numeric_allowed || !digit_ok) {
        ref.TooLong = true;
        return ref;
      }
    }
  }
  return ref;
}

// Value of a run of digits in the given base; false when it is beyond the
// largest code point (leading zeros do not count).
bool DigitsValue(std::string_view digits, int base, int64_t& value) {
  value = 0;
  for (const char c : digits) {
    const int d = IsDecimal(c) ? c - '0' : (c | 0x20) - 'a' + 10;
    value = value * base + d;
    if (value > kLargestCodePoint) return false;
  }
  return true;
}

// Decodes a numeric reference of XmlUnconditionText. Returns false when the
// reference stays.
bool DecodeNumeric(std::string_view name, Utf8CharClass& cc, std::string& out) {
  size_t from = 0;
  const NumericKind kind = KindOf(name, from);
  if (kind == NumericKind::kNone) return false;
  const std::string_view digits = name.size() > from ? name.substr(from) : std::string_view();
  for (const char c : digits) {
    if (kind == NumericKind::kDecimal ? !IsDecimal(c) : !IsHex(c)) return false;
  }
  if (kind == NumericKind::kHex) {
    if (digits.empty()) {
      out.clear();  // "&#x;" and "&x;" are removed
      cc.UcsHex(std::string_view());
      return true;
    }
    int64_t cp = 0;
    if (DigitsValue(digits, 16, cp)) {
      if (IsSurrogate(cp)) return false;
      out = Utf8CharClass::UcsNumericToUtf8(cp);
    } else if (digits.size() == 8) {
      // Eight digits beyond the code-point range: a UTF-16 surrogate pair.
      const std::string_view high = digits.substr(0, 4);
      const std::string_view low = digits.substr(4);
      int64_t h = 0;
      int64_t l = 0;
      DigitsValue(high, 16, h);
      DigitsValue(low, 16, l);
      if (h < 0xD800 || h > 0xDBFF || l < 0xDC00 || l > 0xDFFF) return false;
      out = Utf8CharClass::UcsNumericToUtf8(0x10000 + ((h - 0xD800) << 10) + (l - 0xDC00));
    } else {
      return false;
    }
    cc.Utf8Char(out);
    return true;
  }
  int64_t cp = 0;
  if (!DigitsValue(digits, 10, cp) || IsSurrogate(cp)) return false;
  out = Utf8CharClass::UcsNumericToUtf8(cp);
  return true;
}

}  // namespace

std::string XmlUnconditionText(Utf8CharClass& cc, std::string_view sText, bool bTranslateUnknownAmpsersandNotations) {
  Tail tail(sText.size());
  size_t begin = 0;  // leading blanks trimmed off move the start
  size_t p = sText.size();
  std::string replacement;
  while (p > begin) {
    const char c = sText[--p];
    switch (c) {
      case '\xC2':
        if (tail.empty()) {
          // A lone 0xC2 at the end: dropped, and the text trimmed.
          while (p > begin && sText[p - 1] == ' ') --p;
          while (begin < p && sText[begin] == ' ') ++begin;
        } else if (tail.at(0) == '\xA0') {
          tail.front() = ' ';  // UTF-8 no-break space
        } else {
          tail.push(c);
        }
        continue;
      case '\r':
      case '\n': continue;
      case '&': break;
      default: tail.push(c); continue;
    }
    const Reference ref = ReadReference(tail, bTranslateUnknownAmpsersandNotations);
    bool replaced = false;
    if (!ref.TooLong) {
      if (const EntityRow* row = FindRecordClassEntity(ref.Name)) {
        replacement = EntityReplacement(*row);
        replaced = true;
      } else if (bTranslateUnknownAmpsersandNotations) {
        replaced = DecodeNumeric(ref.Name, cc, replacement);
      }
    }
    if (!replaced) {
      tail.push('&');
      continue;
    }
    tail.drop(ref.Name.size() + (ref.Semicolon ? 1 : 0));
    tail.prepend(replacement);
  }
  return tail.Text();
}

std::string XmlUnconditionText(std::string_view sText, bool bTranslateUnknownAmpsersandNotations) {
  return XmlUnconditionText(ThreadCharClass(), sText, bTranslateUnknownAmpsersandNotations);
}

std::string DecodeCharacterReferences(std::string_view text) {
  Tail tail(text.size());
  for (size_t p = text.size(); p-- > 0;) {
    const char c = text[p];
    if (c != '&') {
      tail.push(c);
      continue;
    }
    const Reference ref = ReadReference(tail, false);
    const EntityRow* row = ref.TooLong ? nullptr : FindModuleEntity(ref.Name);
    if (row == nullptr || row->Stays) {
      tail.push('&');
      continue;
    }
    tail.drop(ref.Name.size() + (ref.Semicolon ? 1 : 0));
    tail.prepend(EntityReplacement(*row));
  }
  return tail.Text();
}

}  // namespace vellory
