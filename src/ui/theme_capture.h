// Capturing the main window into a theme: SaveTheme reads every setting
// control into the working theme, builds the run values a production run
// reads (column map, data-field styles, box lines, the template box-label
// record), writes the theme file and the master INI's connections, writes the
// temporary source of the sequential box labels or the line-length test, and
// validates the settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/theme_state.h"

namespace vellory {

class ThemeWindow;
class MessagePort;

// Captures the window into state.theme and state.values and writes the theme
// file `themeFile` (a bare name in the settings folder or a path) in one
// atomic write, keeping its other keys and sections, then the master INI's
// [ODBC] keys. When a file cannot be written, one message says so (through
// `ui` when given), the reason is left in *error, the files on disk stay as
// they were and the theme stays marked as changed; the run values are
// captured all the same. Returns whether both files were written.
// With `freshFile`, the file is written anew instead of keeping its other
// keys and sections.
bool SaveTheme(ThemeState& state, ThemeWindow& window, std::string_view themeFile, MessagePort* ui = nullptr,
               std::string* error = nullptr, bool freshFile = false);

// Most numbers one range of ExpandContainerList may stand for.
inline constexpr int64_t kMaxContainerRange = 10000;

// Turns a list of top containers with ranges ("1-3, 5") into a plain list
// ("1 2 3 5"): commas count as blanks, blank runs as one blank, and a token
// "a-b" of digits with 0 < a <= b becomes a, a+1, ..., b. Other tokens stay
// as they are. A range of more than kMaxContainerRange numbers stays as
// typed and is described in *problems.
void ExpandContainerList(std::string& list, std::vector<std::string>* problems = nullptr);

// The temporary source files and their fixed header texts.
inline constexpr const char* kBoxLabelsOnlySource = "BoxLabelsOnly.txt";
inline constexpr const char* kLineLengthTestSource = "LineLengthTest.txt";

// The lines of the line-length test ("box" TAB "folder" TAB n letters "i",
// header first) for the counts of letters that first pass the lower and the
// upper width.
std::vector<std::string> LineLengthTestLines(int32_t lowerCount, int32_t upperCount);

// Deletes the temporary source the last capture wrote (only that file), and
// the private folder that held it when nothing else is in it.
void DeleteTemporarySource(ThemeState& state);

}  // namespace vellory
