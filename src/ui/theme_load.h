// Loading a theme file into the main window: every stored setting goes into
// its control, in an order that lets the window's own handlers do their part
// (the prototype catalog before the prototypes, the worksheet lists before
// the source file, ...), and the few settings without a control go into the
// working theme. Also the fixed choice lists, the locking of the resource
// fields for the ArchivesSpace behaviour and the choice of the warning-line
// option.
#pragma once

#include <string>
#include <string_view>

#include "ui/theme_state.h"

namespace vellory {

class ThemeWindow;

// Shows the theme file (a bare name or a path; a missing file shows every
// default) in the window. With `checkSourceFile`, a stored source file that
// does not exist here is dropped. Never writes a file.
void LoadTheme(ThemeState& state, ThemeWindow& window, std::string_view themeFile, bool checkSourceFile);

// Fills the series captions, the echo-line list and the sixteen column lists.
void FillChoiceLists(ThemeState& state, ThemeWindow& window);

// Frees (true) or locks (false) the collection name, series number and
// repository boxes and shows or hides the column lists. Locking puts the
// ArchivesSpace placeholders into the boxes and keeps what they held;
// freeing gives those texts back.
void SetResourceFieldsEditable(ThemeState& state, ThemeWindow& window, bool editable);

// Selects the warning-line option for the stored condition.
void ShowWarningLineOption(const ThemeState& state, ThemeWindow& window);

// The texts the ArchivesSpace behaviour shows in the resource boxes.
inline constexpr const char* kCaptionPlaceholder = "Caption taken from the ArchivesSpace record";
inline constexpr const char* kIdentifierPlaceholder = "Identifier taken from ArchivesSpace";
inline constexpr const char* kRepositoryPlaceholder = "Repository taken from ArchivesSpace";

// A theme name for a caption: whole when it has at most `limit` characters,
// else its first limit - 1 characters and " ...", in double quotes.
std::string QuotedThemeName(std::string_view name, size_t limit);

}  // namespace vellory
