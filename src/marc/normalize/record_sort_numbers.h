// Numbers of the date sorting forms: the value of a text's leading digits
// and fixed-width digit strings. Values saturate instead of overflowing,
// and every number written is clamped to what its width can hold, so a key
// never holds a minus sign or more digits than its piece has room for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellory::marc_internal {

// Greater than any value a key writes, far from overflow.
inline constexpr int64_t kSortNumberCeiling = 999'999'999'999'999'999;

// The number formed by the leading digits of a text, leading blanks skipped
// and blanks among the digits ignored; 0 when it does not begin with a
// digit ("20TH" is 20, "15," is 15).
inline int64_t SortNumericValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    value = value > (kSortNumberCeiling - 9) / 10 ? kSortNumberCeiling : value * 10 + (c - '0');
  }
  return value;
}

// value clamped to 0 .. 10^width - 1 and written with leading zeros.
inline void AppendSortDigits(std::string& out, int64_t value, int width) {
  int64_t top = 1;
  for (int i = 0; i < width; ++i) top *= 10;
  if (value < 0) value = 0;
  if (value >= top) value = top - 1;
  char buffer[20];
  for (int i = width - 1; i >= 0; --i) {
    buffer[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buffer, static_cast<size_t>(width));
}

inline std::string SortDigits(int64_t value, int width) {
  std::string out;
  AppendSortDigits(out, value, width);
  return out;
}

inline bool IsSortDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsSortDigitOneToNine(char c) { return c >= '1' && c <= '9'; }

// Runs of blanks reduced to one, leading and trailing blanks removed.
inline void SortCollapseBlanks(std::string& s) {
  size_t w = 0;
  bool blank = true;  // drops leading blanks
  for (const char c : s) {
    if (c == ' ') {
      if (blank) continue;
      blank = true;
    } else {
      blank = false;
    }
    s[w++] = c;
  }
  s.resize(w);
  if (!s.empty() && s.back() == ' ') s.pop_back();
}

// Only the digits 0-9 of a text.
inline std::string SortDigitsOnly(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s)
    if (IsSortDigit(c)) out.push_back(c);
  return out;
}

}  // namespace vellory::marc_internal
