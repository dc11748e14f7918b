// Utf8CharClass::Utf8CharVal: decimal digit values of nineteen scripts.
#include <array>
#include <cstdint>
#include <string_view>

#include "text/utf8_char_class.h"

namespace vellory {

namespace {

struct DigitRange {
  int64_t First;  // character values, inclusive
  int64_t Last;
  int64_t Base;  // value of the digit zero (one below the first for Ethiopic)
};

constexpr std::array<DigitRange, 19> kDigitRanges = {{
    {0x30, 0x39, 0x30},              // ASCII
    {0xD9A0, 0xD9A9, 0xD9A0},        // Arabic-Indic
    {0xDBB0, 0xDBB9, 0xDBB0},        // Extended Arabic-Indic
    {0xE0A5A6, 0xE0A5AF, 0xE0A5A6},  // Devanagari
    {0xE0A7A6, 0xE0A7AF, 0xE0A7A6},  // Bengali
    {0xE0A9A6, 0xE0A9AF, 0xE0A9A6},  // Gurmukhi
    {0xE0ABA6, 0xE0ABAF, 0xE0ABA6},  // Gujarati
    {0xE0ADA6, 0xE0ADAF, 0xE0ADA6},  // Oriya
    {0xE0AFA6, 0xE0AFAF, 0xE0AFA6},  // Tamil
    {0xE0B1A6, 0xE0B1AF, 0xE0B1A6},  // Telugu
    {0xE0B3A6, 0xE0B3AF, 0xE0B3A6},  // Kannada
    {0xE0B5A6, 0xE0B5AF, 0xE0B5A6},  // Malayalam
    {0xE0B990, 0xE0B999, 0xE0B990},  // Thai
    {0xE0BB90, 0xE0BB99, 0xE0BB90},  // Lao
    {0xE0BCA0, 0xE0BCA9, 0xE0BCA0},  // Tibetan
    {0xE18180, 0xE18189, 0xE18180},  // Myanmar
    {0xE18DA9, 0xE18DB1, 0xE18DA8},  // Ethiopic digits one to nine
    {0xE19FA0, 0xE19FA9, 0xE19FA0},  // Khmer
    {0xE1A090, 0xE1A099, 0xE1A090},  // Mongolian
}};

}  // namespace

int16_t Utf8CharClass::Utf8CharVal(std::string_view sChar) {
  if (utf8_ != sChar) Utf8Char(sChar);
  EnsureCategory();
  if (category_ != "Nd") return 0;
  for (const DigitRange& r : kDigitRanges) {
    if (value_ >= r.First && value_ <= r.Last) return static_cast<int16_t>(value_ - r.Base);
  }
  return 0;
}

}  // namespace vellory
