// RTF escapes of text: data text made safe inside a document, and the
// Unicode and Windows-1252 escapes of single characters. The label files and
// the ArchivesSpace reports both write them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vellory {

// Makes data text safe inside an RTF document: "\", "{" and "}" become "\u92?",
// "\u123?" and "\u125?" (CR and LF go). Where the text holds "\u" followed by
// a digit or "-" (an RTF Unicode escape written in the data), the backslash is
// kept, so escapes keep working; no other control word can be written by data.
std::string EscapeRtfData(std::string_view text);
// The same, appended to `out` (which must not hold `text`).
void AppendEscapedRtfData(std::string& out, std::string_view text);

// Writes the escape of one UTF-16 unit, "\uN?" with N its signed 16-bit
// value (units from 0x8000 are negative), at `out`, which has room for it
// (at most nine octets, "\u-32768?"); gives its octet count.
constexpr size_t PutRtfUnicodeUnit(uint32_t unit, char* out) {
  const bool negative = unit >= 0x8000;
  uint32_t a = negative ? 0x10000 - unit : unit;
  char digits[5] = {};
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + a % 10);
    a /= 10;
  } while (a != 0);
  size_t k = 0;
  out[k++] = '\\';
  out[k++] = 'u';
  if (negative) out[k++] = '-';
  while (count > 0) out[k++] = digits[--count];
  out[k++] = '?';
  return k;
}
// Writes the Windows-1252 escape "\'xx" of one octet at `out` (four octets).
inline void PutRtfHexEscape(unsigned char octet, char* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out[0] = '\\';
  out[1] = '\'';
  out[2] = kHex[octet >> 4];
  out[3] = kHex[octet & 15];
}
// Appends the escape of one code point: "\uN?" with N the signed 16-bit value
// of each UTF-16 unit ("\u233?"; a surrogate pair above U+FFFF).
void AppendRtfUnicodeEscape(std::string& out, char32_t codePoint);
// Appends the non-ASCII character at text[i] and returns its octet count: a
// well-formed UTF-8 character as Unicode escapes, any other octet as the
// replacement character U+FFFD ("\u-3?").
size_t AppendRtfNonAsciiAt(std::string& out, std::string_view text, size_t i);

}  // namespace vellory
