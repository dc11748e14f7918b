// The settings store: reading and writing values of INI files. A bare file
// name (no "/") names a file in the settings folder; any other name is used
// as given. The file format and its rules are described in
// platform/ini_file.h.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_file.h"

namespace vellory {

// The default ReadIniStringOrEmpty passes, to tell a missing key from a value.
inline constexpr std::string_view kIniSentinel = "NO9!9!9!9NE";

// The value of the key, or `defaultValue` (without its trailing blanks) when
// the file, section or key is missing. Either is cut to size - 1 characters
// (UTF-8 characters; a size of 1 or less gives "") and at a NUL character.
// Yields to the window (YieldToUi) before and after the read.
std::string ReadIniString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view defaultValue, int64_t size);

// The value, or "" when the file, section or key is missing or the stored
// value is the sentinel. Sizes below 14 are raised to 14.
std::string ReadIniStringOrEmpty(std::string_view file, std::string_view section, std::string_view key, int64_t size);

// Stores key=value in the section, creating the settings folder, file and
// section as needed, and keeping every other line of the file. Returns false
// (and the reason in *error) when the value cannot be stored or the file
// cannot be written; the file is then as it was. With `trace`, four lines
// are written to it: "File: ", "   [section]", "   key=value", "   Returns: "
// 1 or 0.
bool WriteIniString(std::string_view file, std::string_view section, std::string_view key, std::string_view value,
                    std::ostream* trace = nullptr, std::string* error = nullptr);

// True when the line starts with a character of "_|A-Z0-9" (letters either
// case) and holds "="; equalsPos is then the 1-based position of the first
// "=" (0 when there is none). An empty line or one starting with another
// character gives false and leaves equalsPos unchanged.
bool IsIniKeyLine(std::string_view line, int64_t& equalsPos);

// The keys and values of a section in file order (each key once, first value
// wins); empty when the file or section is missing.
std::vector<IniEntry> ReadIniSection(std::string_view file, std::string_view section);

// The names of the sections of a file in file order, each once.
std::vector<std::string> ReadIniSectionNames(std::string_view file);

// Removes a key (every line of it in the section) or a whole section. True
// when done or nothing was there to remove; false when the file cannot be
// read or written.
bool DeleteIniKey(std::string_view file, std::string_view section, std::string_view key, std::string* error = nullptr);
bool DeleteIniSection(std::string_view file, std::string_view section, std::string* error = nullptr);

}  // namespace vellory
