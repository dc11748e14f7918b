#include "ui/theme_keys.h"

#include <iterator>

#include "ui/theme_file.h"

namespace vellory {

namespace {

constexpr ThemeKeyRow kThemeKeys[] = {
#define THEME_KEY(Id, Section, Key, Kind, Default, Size, Bits, Control, Index) \
  {ThemeKey::Id, #Section, Key, ThemeKeyKind::Kind, Default, Size, Bits, Control, Index},
#include "ui/theme_keys.def"
#undef THEME_KEY
};

// The rows stand in the order of the enumeration, so a key is its own index.
constexpr bool RowsInKeyOrder() {
  for (size_t i = 0; i < std::size(kThemeKeys); ++i)
    if (static_cast<size_t>(kThemeKeys[i].Id) != i) return false;
  return true;
}
static_assert(RowsInKeyOrder());
static_assert(std::size(kThemeKeys) == kThemeKeyCount);

}  // namespace

std::span<const ThemeKeyRow> ThemeKeys() { return kThemeKeys; }

const ThemeKeyRow& ThemeKeyOf(ThemeKey key) { return kThemeKeys[static_cast<size_t>(key)]; }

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
