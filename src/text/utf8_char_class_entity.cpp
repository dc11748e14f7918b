// Utf8CharClass::TranslateEntityReference: one named, decimal or hex
// character entity reference to UTF-8.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ascii.h"
#include "platform/encoding.h"
#include "text/unicode_tables_data.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

constexpr int64_t kLargestCodePoint = 0x10FFFF;

// Index of the group whose key range holds key, or -1.
int GroupOf(char key) {
  for (int i = 0; i < unicode::kEntityGroupCount; ++i) {
    if (key >= unicode::kEntityGroups[i].FirstKey && key <= unicode::kEntityGroups[i].LastKey) return i;
  }
  return -1;
}

bool LookUpName(int group, std::string_view name, std::string& replacement) {
  auto rows = unicode::kEntityGroups[group].Rows;
  auto it = std::lower_bound(rows.begin(), rows.end(), name,
                             [](const unicode::EntityRow& row, std::string_view n) { return row.Name < n; });
  if (it == rows.end() || it->Name != name) return false;
  replacement.assign(it->Text);
  return true;
}

// Code point of a run of digits in the given base; false when the run is
// empty, holds anything but digits, or names no Unicode scalar value.
bool ReadCodePoint(std::string_view digits, int base, int64_t& cp) {
  if (digits.empty()) return false;
  cp = 0;
  for (char c : digits) {
    int d;
    char u = UpperAscii(c);
    if (u >= '0' && u <= '9') {
      d = u - '0';
    } else if (base == 16 && u >= 'A' && u <= 'F') {
      d = u - 'A' + 10;
    } else {
      return false;
    }
    cp = cp * base + d;
    if (cp > kLargestCodePoint) {
      // Keep reading so that a later non-digit still fails as such; the
      // value itself is already out of range.
      cp = kLargestCodePoint + 1;
    }
  }
  return cp <= kLargestCodePoint && !IsSurrogate(cp);
}

}  // namespace

bool Utf8CharClass::TranslateEntityReference(std::string sCandidate, std::string& sReplacement) {
  sReplacement.clear();
  if (sCandidate.empty() || sCandidate.front() != '&') return false;
  if (sCandidate.back() != ';') return false;
  const std::string_view candidate(sCandidate);
  const char key = UpperAscii(candidate[1]);
  const std::string_view name = candidate.substr(1, candidate.size() - 2);

  std::string_view hex_digits;
  if (key == 'X') {
    if (name == "Xi" || name == "xi") return LookUpName(GroupOf(key), name, sReplacement);
    hex_digits = candidate.substr(2, candidate.size() - 3);
  } else if (key == '#') {
    if (candidate[2] == 'x' || candidate[2] == 'X') {
      hex_digits = candidate.substr(3, candidate.size() - 4);
    } else {
      // Decimal: the named and decimal forms leave the cursor alone.
      int64_t cp;
      if (!ReadCodePoint(candidate.substr(2, candidate.size() - 3), 10, cp)) return false;
      sReplacement = UcsNumericToUtf8(cp);
      return true;
    }
  } else {
    int group = GroupOf(key);
    if (group < 0) return false;
    return LookUpName(group, name, sReplacement);
  }

  // Hex: the character becomes current, as the UcsHex setter makes it.
  int64_t cp;
  if (!ReadCodePoint(hex_digits, 16, cp)) return false;
  if (cp <= 0xFFFF) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const char unit[4] = {kDigits[(cp >> 12) & 0xF], kDigits[(cp >> 8) & 0xF], kDigits[(cp >> 4) & 0xF],
                          kDigits[cp & 0xF]};
    UcsHex(std::string_view(unit, 4));
  } else {
    Utf8Char(UcsNumericToUtf8(cp));
  }
  sReplacement = utf8_;
  return true;
}

}  // namespace vellory
