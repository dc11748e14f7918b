/*
 * Maps registry-style reads and writes onto an INI file. Both directions build the section name
 * through the same function, so a written value is found again under the same root and path, and
 * an empty section name stops either call before the file is touched. Type prefixes are stored as
 * plain text and decoded only on reading.
 */
#include "platform/preferences.h"

#include <cstdlib>

#include "platform/ascii.h"
#include "platform/folders.h"
#include "platform/ini_file.h"

namespace vellory {

namespace {

const char* RootName(int64_t rootKey) {
  // The cast brings signed and unsigned handles together: -2147483647 becomes 0x80000001.
  switch (static_cast<uint32_t>(rootKey)) {
    case 0x80000000u: return "HKEY_CLASSES_ROOT";
    case 0x80000001u: return "HKEY_CURRENT_USER";
    case 0x80000002u: return "HKEY_LOCAL_MACHINE";
    case 0x80000003u: return "HKEY_USERS";
    case 0x80000004u: return "HKEY_PERFORMANCE_DATA";
    case 0x80000005u: return "HKEY_CURRENT_CONFIG";
    case 0x80000006u: return "HKEY_DYN_DATA";
    default: return nullptr;
  }
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsIgnoreAsciiCase(s.substr(0, prefix.size()), prefix);
}

}  // namespace

std::filesystem::path PreferencesFilePath() { return SettingsFolder() / std::string(kPreferencesFileName); }

std::string PreferenceSectionName(int64_t rootKey, std::string_view subKey) {
  // Must come before RootName, whose cast keeps only the low 32 bits and would take 0x180000001
  // for HKEY_CURRENT_USER.
  if (rootKey < INT32_MIN || rootKey > UINT32_MAX) return {};
  const char* root = RootName(rootKey);
  if (!root) return {};
  while (!subKey.empty() && subKey.front() == '\\') subKey.remove_prefix(1);
  while (!subKey.empty() && subKey.back() == '\\') subKey.remove_suffix(1);
  std::string name = root;
  if (!subKey.empty()) name.append("\\").append(subKey);
  return name;
}

std::string ReadRegistryValue(int64_t rootKey, std::string_view subKey, std::string_view valueName) {
  std::string section = PreferenceSectionName(rootKey, subKey);
  if (section.empty()) return {};
  std::string key = valueName.empty() ? std::string("@") : std::string(valueName);
  auto value = IniFileValue(kPreferencesFileName, section, key);
  if (!value) return {};
  std::string_view v = *value;
  if (StartsWithNoCase(v, "dword:")) {
    std::string_view hex = v.substr(6);
    // Eight digits fill 32 bits exactly; a ninth would push the first one out of n unnoticed.
    if (hex.empty() || hex.size() > 8) return {};
    uint32_t n = 0;
    for (char c : hex) {
      int d = (c >= '0' && c <= '9')   ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                       : -1;
      if (d < 0) return {};
      n = (n << 4) | static_cast<uint32_t>(d);
    }
    // The signed cast gives "-1" for ffffffff and "7" for 7.
    return std::to_string(static_cast<int32_t>(n));
  }
  if (StartsWithNoCase(v, "hex:") || StartsWithNoCase(v, "hex(")) return {};
  return std::string(v);
}

bool WriteRegistryValue(int64_t rootKey, std::string_view subKey, std::string_view valueName, std::string_view value,
                        std::string* error) {
  std::string section = PreferenceSectionName(rootKey, subKey);
  if (section.empty()) {
    if (error) *error = "Not a predefined root key.";
    return false;
  }
  std::string key = valueName.empty() ? std::string("@") : std::string(valueName);
  return IniFileSetValue(kPreferencesFileName, section, key, value, error);
}

}  // namespace vellory
