// Utf8CharClass::SubstituteUtf8Char: the replacement of one character when
// record text is decomposed, from the generated tables of
// utf8_substitution_data.cpp.
#include <algorithm>
#include <string>
#include <string_view>

#include "text/utf8_char_class.h"
#include "text/utf8_substitution_data.h"

namespace vellory {

namespace {

const substitution::Entry* FindEntry(uint32_t codePoint) {
  const substitution::Entry* begin = substitution::kEntries;
  const substitution::Entry* end = begin + substitution::kEntryCount;
  const auto* it = std::lower_bound(begin, end, codePoint,
                                    [](const substitution::Entry& e, uint32_t cp) { return e.CodePoint < cp; });
  return it != end && it->CodePoint == codePoint ? it : nullptr;
}

const substitution::PrivateUseEntry* FindPrivateUse(uint32_t codePoint) {
  const substitution::PrivateUseEntry* begin = substitution::kPrivateUse;
  const substitution::PrivateUseEntry* end = begin + substitution::kPrivateUseCount;
  const auto* it = std::lower_bound(begin, end, codePoint,
                                    [](const substitution::PrivateUseEntry& e, uint32_t cp) { return e.Key < cp; });
  return it != end && it->Key == codePoint ? it : nullptr;
}

// The UTF-8 of a standard character of the private-use table: three octets
// inside the Basic Multilingual Plane, four for the ideographs beyond it.
void AppendStandardCharacter(std::string& out, uint32_t cp) {
  if (cp >= 0x10000) {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
  }
  out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
  out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool Utf8CharClass::SubstitutionOfCodePoint(uint32_t codePoint, std::string& out) {
  const substitution::Entry* e = FindEntry(codePoint);
  if (e == nullptr) return false;
  out.assign(e->Octets, e->Length);
  return true;
}

bool Utf8CharClass::IsListedPrivateUse(uint32_t codePoint) { return FindPrivateUse(codePoint) != nullptr; }

bool Utf8CharClass::SubstituteUtf8Char(std::string_view sInputChar, std::string& sReturnChar) {
  sReturnChar.assign(sInputChar);
  // ASCII characters and single stray octets are never replaced.
  if (sInputChar.size() < 2) return false;
  Utf8Char(sInputChar);
  // The code as the cursor gives it: four digits inside the Basic
  // Multilingual Plane; a character beyond it finds no entry.
  const std::string hex = UcsHex();
  if (hex.size() == 4) {
    uint32_t cp = 0;
    bool digits = true;
    for (char c : hex) {
      const int d = HexDigit(c);
      if (d < 0) digits = false;
      cp = cp * 16 + static_cast<uint32_t>(std::max(d, 0));
    }
    if (digits && SubstitutionOfCodePoint(cp, sReturnChar)) return true;
  }
  if (sInputChar.size() == 3) {
    // The three octets as the UTF-8 of a listed private-use character.
    const auto b0 = static_cast<unsigned char>(sInputChar[0]);
    const auto b1 = static_cast<unsigned char>(sInputChar[1]);
    const auto b2 = static_cast<unsigned char>(sInputChar[2]);
    if ((b0 & 0xF0) == 0xE0 && (b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
      const uint32_t cp = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
      if (const substitution::PrivateUseEntry* e = FindPrivateUse(cp)) {
        sReturnChar.clear();
        AppendStandardCharacter(sReturnChar, e->Value);
        return true;
      }
    }
  }
  return false;
}

}  // namespace vellory
