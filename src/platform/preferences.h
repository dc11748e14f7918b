// The per-user preference values that Windows programs keep in the registry
// live here in "preferences.ini" in the settings folder. A registry key
// becomes a section named after the root key and the key path, a value a key
// of that section:
//
//   [HKEY_CURRENT_USER\Software\Some Program\Preferences]
//   SomeValue=True
//   Counter=dword:ffffffff
//
// A plain value is a string value. "dword:" followed by one to eight
// hexadecimal digits is a 32-bit number value, read back as signed decimal
// text ("-1" for ffffffff). A value starting with "hex:" or "hex(" is a value
// of another type (binary, expandable string ...), which reads as "". The
// key named "@" is the key's default value.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vellory {

// The seven predefined root keys, as 32-bit handle values.
constexpr int64_t kHkeyClassesRoot = 0x80000000;
constexpr int64_t kHkeyCurrentUser = 0x80000001;
constexpr int64_t kHkeyLocalMachine = 0x80000002;
constexpr int64_t kHkeyUsers = 0x80000003;
constexpr int64_t kHkeyPerformanceData = 0x80000004;
constexpr int64_t kHkeyCurrentConfig = 0x80000005;
constexpr int64_t kHkeyDynData = 0x80000006;

// The preferences file name and its path in the settings folder.
constexpr std::string_view kPreferencesFileName = "preferences.ini";
std::filesystem::path PreferencesFilePath();

// The section name that stands for a root key and key path ("" for a root
// key that is not one of the seven; also accepts the handle values as signed
// 32-bit numbers, e.g. -2147483647 for HKEY_CURRENT_USER).
std::string PreferenceSectionName(int64_t rootKey, std::string_view subKey);

// The value as text, or "" when the root key is not a predefined one, the
// file, key or value is missing, or the value is of another type.
std::string ReadRegistryValue(int64_t rootKey, std::string_view subKey, std::string_view valueName);

// Stores a string value (tests and settings tools; the program reads only).
// False when it cannot be written.
bool WriteRegistryValue(int64_t rootKey, std::string_view subKey, std::string_view valueName, std::string_view value,
                        std::string* error = nullptr);

}  // namespace vellory
