// Fuzz target: entity references and the per-character Unicode members on
// arbitrary octets. Checks what callers rely on: the case forms of a set
// character are never empty, the comparison form is at most four octets,
// digit values lie in 0..9, and a failed translation leaves no text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/unicode_tables.h"
#include "text/utf8_char_class.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  vellory::Utf8CharClass c;

  std::string replacement;
  if (!c.TranslateEntityReference(std::string(input), replacement) && !replacement.empty()) __builtin_trap();
  if (!c.TranslateEntityReference("&" + std::string(input) + ";", replacement) && !replacement.empty()) {
    __builtin_trap();
  }

  for (size_t i = 0; i < input.size();) {
    const std::string_view rest = input.substr(i);
    c.Utf8Char(rest);
    const std::string ch = c.Utf8Char();
    if (c.Utf8CharLCase().empty() || c.Utf8CharUCase().empty()) __builtin_trap();
    const std::string category = c.Utf8CharCategory();
    if (category.size() != 0 && category.size() != 2) __builtin_trap();
    // At most four octets, or the eight of a four-letter Arabic ligature
    // (U+FDF2) taken through its decomposition.
    if (c.Utf8CharNorm("V").size() > 8 || c.Utf8CharNorm("P").size() > 8) __builtin_trap();
    if (vellory::unicode::DecomposeUtf8Char(ch).empty()) __builtin_trap();
    const int16_t digit = c.Utf8CharVal(ch);
    if (digit < 0 || digit > 9 || c.Utf8Char() != ch) __builtin_trap();
    i += static_cast<size_t>(c.Utf8CharOctets(rest));
  }
  return 0;
}
