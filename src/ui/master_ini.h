// The master INI "Vellory.INI" in the settings folder: the last theme
// identifier given out, the theme selected when the program last ran, the
// theme list ([Themes] "0", "1", ... each "file name" TAB "name", ended by
// "NONE") and the three stored ODBC connections ([ODBC] "1ConnectionName",
// "1Signon", "1Password", ... with the password scrambled). Every change is
// one edit of the file under the settings store's lock across processes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/theme_state.h"

namespace vellory {

// A ThemeID is three upper-case letters and four digits ("AAA0001").
bool IsThemeId(std::string_view id);

// The identifier after `last`: the number counts up to 9999, then the letters
// count up from the last one ("Z" carries to the left) and the number starts
// again at 0001. False after "ZZZ9999" and for a `last` that is no ThemeID.
bool ThemeIdAfter(std::string_view last, std::string& next);

// Hands out the next ThemeID and records it as [General] LastThemeID before
// returning it, in one locked edit of the master INI (a second running copy
// waits for it). Identifiers whose theme file already exists, or that a
// listed theme uses, are skipped; a LastThemeID that is no ThemeID starts
// after the highest identifier found in the list and the settings folder.
// "" (with a reason in *error) when no identifier is left or the master INI
// cannot be written.
std::string NextThemeId(const ThemeState& state, std::string* error = nullptr);

// [ODBC] into slots 1 to 3: a slot with an empty connection name stays
// empty; passwords are read whole and unscrambled.
void ReadOdbcConnections(ThemeState& state);
// Writes the nine [ODBC] keys (a slot without a connection name as three
// empty values; passwords scrambled), in one write.
bool WriteOdbcConnections(const ThemeState& state, std::string* error = nullptr);

// Reads [Themes] from "0" up to the first empty or "NONE" value into
// state.themes (a value without TAB is a file name with an empty name).
void ReadThemeList(ThemeState& state);
// Writes [Themes] from state.themes followed by "NONE", in one write.
bool SaveThemeCatalog(const ThemeState& state, std::string* error = nullptr);

// [General] LabelThemeCurrent as a number (0 when it is none).
int32_t ReadLabelThemeCurrent();
bool WriteLabelThemeCurrent(int32_t index, std::string* error = nullptr);

}  // namespace vellory
