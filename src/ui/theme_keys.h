// The keys of a theme file in one table (theme_keys.def): section, key, kind,
// default, read size and the control that shows each, with its caption and
// tool tip. The window's build makes those controls from the table. The capture stores
// values by key and writes the file in the table's order; the load reads
// each key with the table's default and size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

namespace vellory {

class ThemeFileReader;

enum class ThemeKey {
#define THEME_KEY(Id, Section, Key, Kind, Default, Size, Bits) Id,
#define THEME_SETTING(Id, Section, Key, Kind, Default, Size, Bits, Control, Index, Caption, Tip) Id,
#define THEME_SPINNER(Id, Section, Key, Default, Size, Bits, Index, Min, Max, Value, TextTip, SpinTip) Id,
#include "ui/theme_keys.def"
#undef THEME_SPINNER
#undef THEME_SETTING
#undef THEME_KEY
};

enum class ThemeKeyKind { Text, Flag, Number };

// The spinner (updUpDown) that holds a number setting, as the window's build
// makes it: its index (-1: no spinner), range, value at design, and the tips
// of its text box and of its arrows.
struct ThemeSpinner {
  int Index = -1;
  int32_t Min = 0;
  int32_t Max = 0;
  int32_t Value = 0;
  const char* TextTip = nullptr;
  const char* SpinTip = nullptr;
};

struct ThemeKeyRow {
  ThemeKey Id;
  const char* Section;
  const char* Key;
  ThemeKeyKind Kind;
  const char* Default;  // nullptr: the empty text, or a default of the load's own
  int64_t Size;
  int Bits;
  const char* Control;  // "" when no control shows the value as stored
  int Index;
  const char* Caption;  // a check box's caption; nullptr for a text box or no control
  const char* Tip;      // the control's tool tip; nullptr: none
  ThemeSpinner Spinner;
};

// The rows of theme_keys.def, in the order of the enumeration.
inline constexpr ThemeKeyRow kThemeKeyRows[] = {
#define THEME_KEY(Id, Section, Key, Kind, Default, Size, Bits) \
  {ThemeKey::Id, #Section, Key, ThemeKeyKind::Kind, Default, Size, Bits, "", -1, nullptr, nullptr, {}},
#define THEME_SETTING(Id, Section, Key, Kind, Default, Size, Bits, Control, Index, Caption, Tip) \
  {ThemeKey::Id, #Section, Key, ThemeKeyKind::Kind, Default, Size, Bits, Control, Index, Caption, Tip, {}},
#define THEME_SPINNER(Id, Section, Key, Default, Size, Bits, Index, Min, Max, Value, TextTip, SpinTip) \
  {ThemeKey::Id, #Section, Key,     ThemeKeyKind::Number,                                              \
   Default,      Size,     Bits,    "",                                                                \
   -1,           nullptr,  nullptr, {Index, Min, Max, Value, TextTip, SpinTip}},
#include "ui/theme_keys.def"
#undef THEME_SPINNER
#undef THEME_SETTING
#undef THEME_KEY
};

// The number of keys.
inline constexpr size_t kThemeKeyCount = std::size(kThemeKeyRows);

constexpr const ThemeKeyRow& ThemeKeyOf(ThemeKey key) { return kThemeKeyRows[static_cast<size_t>(key)]; }

// Whether a control of the window shows the key exactly as stored.
constexpr bool ShownByControl(ThemeKey key) { return ThemeKeyOf(key).Control[0] != '\0'; }
// Whether a spinner of the window holds the key.
constexpr bool HeldBySpinner(ThemeKey key) { return ThemeKeyOf(key).Spinner.Index >= 0; }

// Every key, in the order a written file holds them within their sections.
std::span<const ThemeKeyRow> ThemeKeys();
// The key of box label line `line` (0 to 14).
constexpr ThemeKey BoxLabelLineKey(int line) {
  return static_cast<ThemeKey>(static_cast<int>(ThemeKey::BoxLabelLine0) + line);
}

// A key as the load reads it: with the table's default and size, or with
// the default a rule of the load gives.
std::string ReadThemeText(const ThemeFileReader& r, ThemeKey key);
std::string ReadThemeText(const ThemeFileReader& r, ThemeKey key, std::string_view defaultValue);
int32_t ReadThemeNumber(const ThemeFileReader& r, ThemeKey key);
int32_t ReadThemeNumber(const ThemeFileReader& r, ThemeKey key, std::string_view defaultValue);
bool ReadThemeFlag(const ThemeFileReader& r, ThemeKey key);

}  // namespace vellory
