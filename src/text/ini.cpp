/*
 * Passes settings reads and writes on to the IniFile functions, adding what callers of the store
 * expect: defaults, a limit in characters, yields to the window and an optional trace.
 * ReadIniStringOrEmpty goes through ReadIniString with the sentinel as default, so a missing key
 * comes back as a marker it can turn into "". The section listings and deletions pass straight
 * through, without yielding.
 */
#include "text/ini.h"

#include <algorithm>
#include <ostream>

#include "platform/ascii.h"
#include "platform/encoding.h"
#include "platform/yield_hook.h"

namespace vellory {

namespace {

// The first `chars` characters of a UTF-8 text (a character's length taken
// from its first octet), and nothing from the first NUL on.
std::string CutToCharacters(std::string_view s, int64_t chars) {
  size_t nul = s.find('\0');
  if (nul != std::string_view::npos) s = s.substr(0, nul);
  size_t i = 0;
  for (int64_t n = 0; n < chars && i < s.size(); ++n) {
    // The step is held to the end of the text, for a last character whose first octet announces
    // more octets than are left.
    i = std::min(s.size(), i + Utf8LeadOctets(static_cast<unsigned char>(s[i])));
  }
  return std::string(s.substr(0, i));
}

}  // namespace

std::string ReadIniString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view defaultValue, int64_t size) {
  // A theme is read key by key: let the window process its events between
  // reads (throttled; nothing happens without a window).
  YieldToUi();
  std::string result;
  // A size of 1 or less skips the file altogether, though both yields still run.
  if (size > 1) {
    auto value = IniFileValue(file, section, key);
    // A key stored with an empty value counts as found, so the default is not used for it.
    if (value) {
      result = CutToCharacters(*value, size - 1);
    } else {
      while (!defaultValue.empty() && defaultValue.back() == ' ') defaultValue.remove_suffix(1);
      result = CutToCharacters(defaultValue, size - 1);
    }
  }
  YieldToUi();
  return result;
}

std::string ReadIniStringOrEmpty(std::string_view file, std::string_view section, std::string_view key, int64_t size) {
  // The sentinel has 11 characters, so the minimum is 14, which keeps 13. A size of 5 would cut it
  // to "NO9!", and the comparison below would take that for a stored value.
  int64_t minimum = static_cast<int64_t>(kIniSentinel.size()) + 3;
  if (size < minimum) size = minimum;
  std::string value = ReadIniString(file, section, key, kIniSentinel, size);
  return value == kIniSentinel ? std::string() : value;
}

bool WriteIniString(std::string_view file, std::string_view section, std::string_view key, std::string_view value,
                    std::ostream* trace, std::string* error) {
  bool ok = IniFileSetValue(file, section, key, value, error);
  // Written after the attempt, so a failed write is traced too, with 0.
  if (trace) {
    *trace << "File: " << file << "\n"
           << "   [" << section << "]\n"
           << "   " << key << "=" << value << "\n"
           << "   Returns: " << (ok ? 1 : 0) << "\n";
  }
  return ok;
}

bool IsIniKeyLine(std::string_view line, int64_t& equalsPos) {
  if (line.empty()) return false;
  char c = line.front();
  c = UpperAscii(c);
  constexpr std::string_view kAlphabet = "_|ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  if (kAlphabet.find(c) == std::string_view::npos) return false;
  size_t eq = line.find('=');
  // In "Key=a=b" the first "=" has index 3, which gives 4; that leaves 0 free to mean none.
  equalsPos = eq == std::string_view::npos ? 0 : static_cast<int64_t>(eq) + 1;
  return equalsPos != 0;
}

std::vector<IniEntry> ReadIniSection(std::string_view file, std::string_view section) {
  return IniFileSection(file, section);
}

std::vector<std::string> ReadIniSectionNames(std::string_view file) { return IniFileSectionNames(file); }

bool DeleteIniKey(std::string_view file, std::string_view section, std::string_view key, std::string* error) {
  return IniFileRemoveKey(file, section, key, error);
}

bool DeleteIniSection(std::string_view file, std::string_view section, std::string* error) {
  return IniFileRemoveSection(file, section, error);
}

}  // namespace vellory
