// ASCII-only text helpers: blank trimming, upper-casing and comparison that
// ignores case. Octets outside a to z (UTF-8 sequences included) are left as
// they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vellory {

inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit (either case), or -1 for any other octet.
inline int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

inline char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The text with ASCII a to z upper-cased.
inline std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

// True when the texts are equal but for the case of ASCII letters.
inline bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

// The text without the blanks (" " only) at its start and end.
inline std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// TrimBlanks of a string, in place.
inline void TrimBlanksInPlace(std::string& text) {
  const std::string_view kept = TrimBlanks(text);
  const size_t from = static_cast<size_t>(kept.data() - text.data());
  text.erase(from + kept.size());
  text.erase(0, from);
}

// TAB, CR and LF: the octets that would break a line or a column of a
// TAB-separated file.
inline bool IsTabOrLineBreak(char c) { return c == '\t' || c == '\r' || c == '\n'; }

// The text with each TAB, CR and LF as a blank (CR LF becomes two blanks),
// so that it stays on one line of a TAB-separated file.
inline std::string TabsAndLineBreaksAsBlanks(std::string text) {
  for (char& c : text)
    if (IsTabOrLineBreak(c)) c = ' ';
  return text;
}

}  // namespace vellory
