// XmlUnconditionTextForRTF: entity and character references to UTF-8 text.
//
// The text is walked from its last octet to its first, so that the text a
// replacement produces is never examined again. The part already walked is
// kept reversed in one buffer: a replacement is a cut and an append at its
// end, and the whole walk is linear in the text.
#include <cstdint>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/entity_rtf_table.h"
#include "platform/encoding.h"

namespace vellory {

namespace {

// Longest name of the table ("thetasym"). A longer name can only be a
// numeric reference.
constexpr size_t kLongestName = 8;

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDecimalDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

// Whether a name read so far can still be a numeric reference: "#" and
// decimal digits, "#x" or "#X" and hexadecimal digits, "x" or "X" and
// hexadecimal digits.
class NumericShape {
 public:
  void Add(char c, size_t index) {
    if (!possible_) return;
    if (index == 0) {
      if (c == '#') {
        hash_ = true;
      } else if (c == 'x' || c == 'X') {
        hex_ = true;
      } else {
        possible_ = false;
      }
      return;
    }
    if (index == 1 && hash_ && (c == 'x' || c == 'X')) {
      hex_ = true;
      return;
    }
    if (hex_ ? !IsHexDigit(c) : !IsDecimalDigit(c)) possible_ = false;
  }
  bool Possible() const { return possible_; }

 private:
  bool possible_ = true;
  bool hash_ = false;
  bool hex_ = false;
};

// The code point of a numeric reference's name; false when it is none, a
// surrogate, 0 or above U+10FFFF (such a reference stays as written).
bool NumericValue(std::string_view name, char32_t& cp) {
  size_t from;
  int base;
  if (name.size() >= 2 && name[0] == '#' && (name[1] == 'x' || name[1] == 'X')) {
    from = 2;
    base = 16;
  } else if (!name.empty() && name[0] == '#') {
    from = 1;
    base = 10;
  } else if (!name.empty() && (name[0] == 'x' || name[0] == 'X')) {
    from = 1;
    base = 16;
  } else {
    return false;
  }
  if (name.size() <= from) return false;
  uint64_t value = 0;
  for (size_t i = from; i < name.size(); ++i) {
    const char c = name[i];
    if (base == 10 ? !IsDecimalDigit(c) : !IsHexDigit(c)) return false;
    const int d = IsDecimalDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    if (value > 0x10FFFF) return false;
  }
  if (value == 0 || IsSurrogate(static_cast<int64_t>(value))) return false;
  cp = static_cast<char32_t>(value);
  return true;
}

bool IsBlankEntity(std::string_view name) { return name == "nbsp" || name == "ensp" || name == "emsp"; }

}  // namespace

std::string Utf8MarcRecordClass::XmlUnconditionTextForRTF(std::string_view sText,
                                                          bool bTranslateUnknownAmpsersandNotations) {
  if (!utf8Mode_) return std::string(sText);
  std::string rev;  // the walked part, reversed: back() follows the position
  rev.reserve(sText.size() + 16);
  std::string name;
  std::string replacement;
  for (size_t p = sText.size(); p-- > 0;) {
    const char c = sText[p];
    if (c == '\r' || c == '\n') continue;
    if (c != '&') {
      rev.push_back(c);
      continue;
    }
    // The name: up to the first blank or ";" after the "&", or the end.
    name.clear();
    char terminator = 0;
    bool tooLong = false;
    NumericShape shape;
    for (size_t i = 0; i < rev.size(); ++i) {
      const char d = rev[rev.size() - 1 - i];
      if (d == ' ' || d == ';') {
        terminator = d;
        break;
      }
      shape.Add(d, i);
      name.push_back(d);
      if (name.size() > kLongestName && !(bTranslateUnknownAmpsersandNotations && shape.Possible())) {
        tooLong = true;
        break;
      }
    }
    bool found = false;
    if (!tooLong) {
      if (const EntityRow* row = FindRtfReferenceEntity(name)) {
        replacement = EntityReplacement(*row);
        found = true;
      } else if (bTranslateUnknownAmpsersandNotations) {
        char32_t cp = 0;
        if (NumericValue(name, cp)) {
          const EntityRow* coded = FindRtfReferenceEntity("#" + std::to_string(cp));
          if (coded != nullptr) {
            replacement = EntityReplacement(*coded);
          } else {
            replacement.clear();
            AppendUtf8(replacement, cp);
          }
          found = true;
        }
      }
    }
    if (!found) {
      rev.push_back('&');
      continue;
    }
    rev.resize(rev.size() - name.size() - (terminator == ';' ? 1 : 0));
    if (terminator == ' ' && !IsBlankEntity(name)) rev.push_back(' ');
    rev.append(replacement.rbegin(), replacement.rend());
  }
  return std::string(rev.rbegin(), rev.rend());
}

}  // namespace vellory
