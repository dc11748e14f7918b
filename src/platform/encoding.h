// UTF-8 and Windows-1252: well-formedness, decoding one character, and
// conversion between the two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vellory {

// Windows-1252 octets 0x80 to 0x9F; the five unassigned ones map to the C1
// control of the same value, so that every octet survives a round trip. The
// other octets are Latin-1.
inline constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// True for the UTF-16 surrogate values, which are no characters.
inline bool IsSurrogate(int64_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// The character of one Windows-1252 octet.
inline char32_t Windows1252ToUnicode(unsigned char c) { return c >= 0x80 && c < 0xA0 ? kWindows1252High[c - 0x80] : c; }

// Octets of the UTF-8 character that begins with `first`, taken from that
// octet alone: 1 for 00-BF (a stray continuation octet counts as a character
// of its own), 2 for C0-DF, 3 for E0-EF, 4 for F0-FF.
inline size_t Utf8LeadOctets(unsigned char first) {
  if (first < 0xC0) return 1;
  if (first < 0xE0) return 2;
  if (first < 0xF0) return 3;
  return 4;
}

// The character at s[i] as a cursor takes it: the octets its first octet
// announces, cut at the first octet that does not continue it (so that a
// broken sequence never takes in a subfield delimiter and code after it)
// and at the end of s. Requires i < s.size().
inline std::string_view Utf8CharacterAt(std::string_view s, size_t i) {
  const size_t n = Utf8LeadOctets(static_cast<unsigned char>(s[i]));
  size_t k = 1;
  while (k < n && i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80) ++k;
  return s.substr(i, k);
}

// Length of the well-formed UTF-8 sequence at s[i] (1 for ASCII) and its
// code point; 0 when the octets there are not well-formed UTF-8 (overlong
// forms, surrogates, values above U+10FFFF and cut sequences included).
// Requires i < s.size().
inline size_t Utf8SequenceAt(std::string_view s, size_t i, char32_t& cp) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  size_t need;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + need >= s.size()) return 0;
  for (size_t k = 1; k <= need; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  if ((need == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (need == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
    return 0;
  return need + 1;
}

// Appends the UTF-8 octets of one code point (up to U+10FFFF; the caller
// keeps surrogates and larger values out).
void AppendUtf8(std::string& out, char32_t cp);

// Writes the UTF-8 octets of one code point (as AppendUtf8) at `out`, which
// has room for four; gives their number.
inline size_t PutUtf8(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

// True when the whole text is well-formed UTF-8.
bool IsValidUtf8(std::string_view s);
// The Windows-1252 text as UTF-8.
std::string Windows1252ToUtf8(std::string_view s);
// UTF-8 text as Windows-1252; false when a character has no Windows-1252 octet.
bool Utf8ToWindows1252(std::string_view s, std::string& out);

}  // namespace vellory
