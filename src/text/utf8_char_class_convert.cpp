// Conversions between UTF-8 octets, UCS octets (UTF-16 big-endian), the
// character value and hex text, and the hex routines HexToText/TextToHex.
//
// Every result of a single character is at most four octets, which the
// small-string buffer holds, so none of these allocates on the heap.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/utf8_char_class.h"

namespace vellory {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

using Octet = unsigned char;

Octet At(std::string_view s, size_t i) { return static_cast<Octet>(s[i]); }

int HexValue(Octet c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The lenient hex reader: blanks, tabs and line feeds are skipped, digits
// of either case accepted, and reading stops at the first other character
// with what has been read so far (0 when nothing).
int64_t ReadHexLeniently(std::string_view s) {
  int64_t value = 0;
  for (Octet c : s) {
    if (c == ' ' || c == '\t' || c == '\n') continue;
    int d = HexValue(c);
    if (d < 0) break;
    value = value * 16 + d;
  }
  return value;
}

// One octet from (up to) two hex characters, read leniently.
char PairOctet(std::string_view pair) { return static_cast<char>(ReadHexLeniently(pair) & 0xFF); }

// UTF-8 of one 16-bit code unit (a lone surrogate is encoded like any other
// unit).
std::string UnitToUtf8(uint32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (c < 0x800) {
    return std::string{static_cast<char>(0xC0 + (c >> 6)), static_cast<char>(0x80 + (c & 0x3F))};
  }
  return std::string{static_cast<char>(0xE0 + (c >> 12)), static_cast<char>(0x80 + ((c >> 6) & 0x3F)),
                     static_cast<char>(0x80 + (c & 0x3F))};
}

// UTF-8 of a code point from 0 to 10FFFF.
std::string CodePointToUtf8(uint32_t cp) {
  if (cp < 0x10000) return UnitToUtf8(cp);
  return std::string{static_cast<char>(0xF0 + (cp >> 18)), static_cast<char>(0x80 + ((cp >> 12) & 0x3F)),
                     static_cast<char>(0x80 + ((cp >> 6) & 0x3F)), static_cast<char>(0x80 + (cp & 0x3F))};
}

void AppendHex(std::string& out, Octet o) {
  out.push_back(kHexDigits[o >> 4]);
  out.push_back(kHexDigits[o & 0x0F]);
}

}  // namespace

std::string HexToText(std::string_view hex) {
  std::string out;
  out.reserve(hex.size() / 2 + 1);
  for (size_t i = 0; i < hex.size(); i += 2) out.push_back(PairOctet(hex.substr(i, 2)));
  return out;
}

std::string TextToHex(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (Octet o : text) AppendHex(out, o);
  return out;
}

std::string Utf8CharClass::Ucs2Utf8(std::string_view sUcsCharacter) {
  const std::string_view& s = sUcsCharacter;
  if (s.size() == 2) return UnitToUtf8(At(s, 0) * 256u + At(s, 1));
  if (s.size() == 4) {
    // A surrogate pair, high unit first; only the low ten bits of each unit
    // count, so the result is always a code point from 10000 to 10FFFF.
    uint32_t hi = ((At(s, 0) & 0x03u) << 8) + At(s, 1);
    uint32_t lo = ((At(s, 2) & 0x03u) << 8) + At(s, 3);
    return CodePointToUtf8(0x10000 + (hi << 10) + lo);
  }
  return std::string(s.substr(0, 2));
}

std::string Utf8CharClass::Utf82Ucs(std::string_view sUtf8Character) {
  const std::string_view& s = sUtf8Character;
  uint32_t c = 0;
  switch (s.size()) {
    case 0: return std::string();
    case 1: return std::string{'\0', s[0]};
    case 2: c = ((At(s, 0) & 0x1Fu) << 6) + (At(s, 1) & 0x3Fu); break;
    case 3: c = ((At(s, 0) & 0x0Fu) << 12) + ((At(s, 1) & 0x3Fu) << 6) + (At(s, 2) & 0x3Fu); break;
    case 4: {
      uint32_t plane = ((At(s, 0) & 0x07u) << 2) + ((At(s, 1) >> 4) & 0x03u);
      uint32_t w = (plane + 15) % 16;
      uint32_t high = 0xD800 + (w << 6) + ((At(s, 1) & 0x0Fu) << 2) + ((At(s, 2) >> 4) & 0x03u);
      uint32_t low = 0xDC00 + ((At(s, 2) & 0x0Fu) << 6) + (At(s, 3) & 0x3Fu);
      return std::string{static_cast<char>(high >> 8), static_cast<char>(high & 0xFF), static_cast<char>(low >> 8),
                         static_cast<char>(low & 0xFF)};
    }
    default: return std::string(1, s[0]);
  }
  return std::string{static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
}

int64_t Utf8CharClass::Utf8Asc(std::string_view sUtf8Character) {
  std::string_view s = sUtf8Character;
  if (s.size() > 4) s.remove_prefix(s.size() - 4);
  int64_t value = 0;
  for (Octet o : s) value = value * 256 + o;
  return value;
}

std::string Utf8CharClass::UcsHex2Utf8(std::string_view sInput) {
  const std::string_view& s = sInput;
  const size_t n = s.size();
  char unit[2];
  switch (n) {
    case 0: return std::string();
    case 1:
    case 2:
      unit[0] = '\0';
      unit[1] = PairOctet(s);
      return Ucs2Utf8(std::string_view(unit, 2));
    case 3:
      unit[0] = PairOctet(s.substr(0, 1));
      unit[1] = PairOctet(s.substr(1, 2));
      return Ucs2Utf8(std::string_view(unit, 2));
    case 8: {
      char pair[4];
      for (size_t i = 0; i < 4; ++i) pair[i] = PairOctet(s.substr(2 * i, 2));
      return Ucs2Utf8(std::string_view(pair, 4));
    }
    case 5:
    case 6:
      // Five or six hex digits name the code point itself.
      if (std::all_of(s.begin(), s.end(), [](char c) { return HexValue(static_cast<Octet>(c)) >= 0; })) {
        int64_t cp = ReadHexLeniently(s);
        if (cp <= 0x10FFFF) return CodePointToUtf8(static_cast<uint32_t>(cp));
      }
      [[fallthrough]];
    default:
      unit[0] = PairOctet(s.substr(0, 2));
      unit[1] = PairOctet(s.substr(2, 2));
      return Ucs2Utf8(std::string_view(unit, 2));
  }
}

std::string Utf8CharClass::UcsNumericToUtf8(int64_t lInputValue) {
  if (lInputValue >= 0 && lInputValue <= 0x10FFFF) {
    return CodePointToUtf8(static_cast<uint32_t>(lInputValue));
  }
  // Out of range: the character of the low 16 bits (two's complement for a
  // negative number, so -1 gives U+FFFF).
  return UnitToUtf8(static_cast<uint32_t>(static_cast<uint64_t>(lInputValue) & 0xFFFF));
}

int64_t Utf8CharClass::Utf8CharFindFirstOctet(std::string_view sIn, int64_t lPtr) {
  if (sIn.empty()) return 0;
  if (lPtr == 0 || lPtr == 1) return 1;
  int64_t p = std::min<int64_t>(lPtr, static_cast<int64_t>(sIn.size()));
  while (p >= 2) {
    Octet o = At(sIn, static_cast<size_t>(p - 1));
    if (o < 0x80 || (o & 0x40) != 0) break;
    --p;
  }
  return p;
}

std::string Utf8CharClass::Char2Hex(std::string_view sChar) {
  std::string out;
  if (!sChar.empty()) AppendHex(out, At(sChar, 0));
  return out;
}

std::string Utf8CharClass::Hex2Char(std::string_view sString) {
  if (sString.empty()) return std::string();
  // Upper-case digits; A to E their values, any other character 15.
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'E') return c - 'A' + 10;
    return 15;
  };
  char high = '0';
  char low = sString.back();
  if (sString.size() >= 2) high = sString[sString.size() - 2];
  return std::string(1, static_cast<char>(16 * digit(high) + digit(low)));
}

bool Utf8CharClass::Utf8CharNonRoman() const {
  const int64_t v = value_;
  if (v < 0xCDB0) return false;                      // below U+0370
  if (v >= 0xE281B0 && v <= 0xE2829F) return false;  // U+2070-U+209F
  if (v >= 0xEFB8A0 && v <= 0xEFB8A3) return false;  // U+FE20-U+FE23
  return true;
}

std::string Utf8CharClass::Utf8CharHex() const { return TextToHex(utf8_); }

}  // namespace vellory
