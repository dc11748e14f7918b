// Octet strings for tests: a code point as UTF-8, octets by value, and the
// hex form a failing comparison prints.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/encoding.h"

namespace vellory::testing {

// The UTF-8 octets of one code point.
inline std::string Utf8Of(char32_t cp) {
  std::string s;
  AppendUtf8(s, cp);
  return s;
}

// A string of the given octet values.
inline std::string Octets(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// Two upper-case hex digits per octet, apart by blanks.
inline std::string HexOf(const std::string& text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string h;
  for (unsigned char c : text) {
    if (!h.empty()) h.push_back(' ');
    h.push_back(kDigits[c >> 4]);
    h.push_back(kDigits[c & 15]);
  }
  return h;
}

}  // namespace vellory::testing
