#include "ui/theme_keys.h"

#include <iterator>
#include <string_view>

#include "ui/theme_file.h"

namespace vellory {

namespace {

// The rows stand in the order of the enumeration, so a key is its own index.
constexpr bool RowsInKeyOrder() {
  for (size_t i = 0; i < std::size(kThemeKeyRows); ++i)
    if (static_cast<size_t>(kThemeKeyRows[i].Id) != i) return false;
  return true;
}
static_assert(RowsInKeyOrder());

// The fifteen box lines stand in a row, each in the box of its own line, so
// BoxLabelLineKey(i) is the key of txtBoxLabel(i).
constexpr bool BoxLinesInOrder() {
  for (int i = 0; i < 15; ++i) {
    const ThemeKeyRow& k = ThemeKeyOf(BoxLabelLineKey(i));
    if (std::string_view(k.Control) != "txtBoxLabel" || k.Index != i) return false;
  }
  return true;
}
static_assert(BoxLinesInOrder());

}  // namespace

std::span<const ThemeKeyRow> ThemeKeys() { return kThemeKeyRows; }

std::string ReadThemeText(const ThemeFileReader& r, ThemeKey key) {
  const ThemeKeyRow& k = ThemeKeyOf(key);
  return k.Default == nullptr ? r.TextOrEmpty(k.Section, k.Key, k.Size) : r.Text(k.Section, k.Key, k.Default, k.Size);
}

std::string ReadThemeText(const ThemeFileReader& r, ThemeKey key, std::string_view defaultValue) {
  const ThemeKeyRow& k = ThemeKeyOf(key);
  return r.Text(k.Section, k.Key, defaultValue, k.Size);
}

int32_t ReadThemeNumber(const ThemeFileReader& r, ThemeKey key) {
  const ThemeKeyRow& k = ThemeKeyOf(key);
  return r.Number(k.Section, k.Key, k.Default == nullptr ? "" : k.Default, k.Size, k.Bits);
}

int32_t ReadThemeNumber(const ThemeFileReader& r, ThemeKey key, std::string_view defaultValue) {
  const ThemeKeyRow& k = ThemeKeyOf(key);
  return r.Number(k.Section, k.Key, defaultValue, k.Size, k.Bits);
}

bool ReadThemeFlag(const ThemeFileReader& r, ThemeKey key) {
  const ThemeKeyRow& k = ThemeKeyOf(key);
  return r.Flag(k.Section, k.Key, k.Default, k.Size);
}

}  // namespace vellory
