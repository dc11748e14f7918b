/*
 * Reads the values of a theme file and turns their text into numbers and flags. The reader's
 * methods fetch a key's text through the INI functions, and Number and Flag pass it on to the free
 * functions here. A default goes through the same conversion as a stored value, so it has to be
 * written as the file would hold it.
 */
#include "ui/theme_file.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "text/comparison_form.h"
#include "text/ini.h"

namespace vellory {

std::string ThemeFileName(std::string_view id) {
  std::string name = "Vellory.";
  name += id;
  name += ".INI";
  return name;
}

int32_t StoredNumber(std::string_view text, int bits) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  // Text such as "-", "." or "abc" ends here.
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t e = i + 1;
    if (e < text.size() && (text[e] == '-' || text[e] == '+')) ++e;
    size_t expDigits = 0;
    while (e < text.size() && text[e] >= '0' && text[e] <= '9') ++e, ++expDigits;
    // An exponent counts only with digits after it: "1e3" gives 1000, "12e" gives 12.
    if (expDigits > 0) i = e;
  }
  // Only the scanned part reaches strtod, which would otherwise also accept forms such as
  // hexadecimal: "0x10" reads as 0, not 16.
  std::string number(text.substr(start, i - start));
  double value = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(value)) return 0;
  // So 2.5 gives 2 and 3.5 gives 4.
  double rounded = std::nearbyint(value);  // the default mode rounds half to even
  double low = bits == 16 ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int32_t>::min();
  double high = bits == 16 ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int32_t>::max();
  // Checked after rounding and before the cast, which is undefined for a value out of range. With
  // 16 bits, 32767.4 gives 32767 and 32768 gives 0.
  if (rounded < low || rounded > high) return 0;
  return static_cast<int32_t>(rounded);
}

bool StoredFlag(std::string_view text) { return IsTrue(text); }

bool StoredFlagAt(std::string_view flags, size_t index) {
  if (index >= flags.size()) return false;
  // One character can match only the one-letter forms: in "10", index 0 is true and index 1 false.
  return StoredFlag(flags.substr(index, 1));
}

const char* FlagText(bool value) { return value ? "True" : "False"; }

std::string ThemeFileReader::Text(std::string_view section, std::string_view key, std::string_view defaultValue,
                                  int64_t size) const {
  return ReadIniString(file_, section, key, defaultValue, size);
}

std::string ThemeFileReader::TextOrEmpty(std::string_view section, std::string_view key, int64_t size) const {
  return ReadIniStringOrEmpty(file_, section, key, size);
}

int32_t ThemeFileReader::Number(std::string_view section, std::string_view key, std::string_view defaultValue,
                                int64_t size, int bits) const {
  return StoredNumber(Text(section, key, defaultValue, size), bits);
}

bool ThemeFileReader::Flag(std::string_view section, std::string_view key, std::string_view defaultValue,
                           int64_t size) const {
  return StoredFlag(Text(section, key, defaultValue, size));
}

}  // namespace vellory
