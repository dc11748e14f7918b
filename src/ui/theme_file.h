// The theme file "Vellory." + ThemeID + ".INI": its name, and how its values
// are read back. Texts are read with a buffer size per key (a longer value
// comes back cut); numbers are the value of the text's leading number,
// rounded half to even; flags are true for the comparison forms TRUE, YES,
// Y, T, 1 and -1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellory {

// "Vellory." + id + ".INI".
std::string ThemeFileName(std::string_view id);

// The value of the text's leading number (blanks first, a sign, digits, a
// decimal part, an exponent), rounded to a whole number with a half going to
// the even neighbour; 0 when the text does not start with a number. A value
// outside the range of a field of `bits` bits (16 or 32) reads as 0.
int32_t StoredNumber(std::string_view text, int bits);

// True when the stored text counts as true.
bool StoredFlag(std::string_view text);
// Character `index` (0-based) of a flag string, tested on its own; false
// past the end.
bool StoredFlagAt(std::string_view flags, size_t index);

// "True" or "False".
const char* FlagText(bool value);

// Reads the keys of one theme file (a bare name in the settings folder or a
// path).
class ThemeFileReader {
 public:
  explicit ThemeFileReader(std::string file) : file_(std::move(file)) {}
  const std::string& File() const { return file_; }

  std::string Text(std::string_view section, std::string_view key, std::string_view defaultValue, int64_t size) const;
  std::string TextOrEmpty(std::string_view section, std::string_view key, int64_t size) const;
  int32_t Number(std::string_view section, std::string_view key, std::string_view defaultValue, int64_t size,
                 int bits) const;
  bool Flag(std::string_view section, std::string_view key, std::string_view defaultValue, int64_t size) const;

 private:
  std::string file_;
};

}  // namespace vellory
