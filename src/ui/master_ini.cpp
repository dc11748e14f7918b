/*
 * Keeps the program's theme identifiers, theme list, ODBC connections and selected label theme in
 * the master INI. Changes that touch several keys run as one callback inside IniFileEdit, so they
 * are written together. A new theme identifier comes from a search that steps through candidates
 * until neither the list in memory nor the settings folder holds one. That search sees only the
 * themes already in the ThemeState passed in, so the list needs to be loaded with ReadThemeList
 * first.
 */
#include "ui/master_ini.h"

#include <filesystem>
#include <system_error>

#include "platform/folders.h"
#include "platform/ini_file.h"
#include "text/ini.h"
#include "text/password.h"
#include "ui/theme_file.h"

namespace vellory {

namespace fs = std::filesystem;

// The length test comes first, so the loops can index seven characters without a further bounds
// check.
bool IsThemeId(std::string_view id) {
  if (id.size() != 7) return false;
  for (size_t i = 0; i < 3; ++i)
    if (id[i] < 'A' || id[i] > 'Z') return false;
  for (size_t i = 3; i < 7; ++i)
    if (id[i] < '0' || id[i] > '9') return false;
  return true;
}

// Writes `next` only on success. "AAA0041" gives "AAA0042"; for "AZZ9999" the number overflows,
// both Zs turn into A and the first letter moves on, giving "BAA0001".
bool ThemeIdAfter(std::string_view last, std::string& next) {
  if (!IsThemeId(last)) return false;
  std::string letters(last.substr(0, 3));
  // IsThemeId has already established four digits here, so std::stoi can neither throw nor
  // overflow.
  int number = std::stoi(std::string(last.substr(3))) + 1;
  if (number > 9999) {
    int i = 2;
    for (; i >= 0; --i) {
      if (letters[static_cast<size_t>(i)] < 'Z') {
        ++letters[static_cast<size_t>(i)];
        break;
      }
      letters[static_cast<size_t>(i)] = 'A';
    }
    if (i < 0) return false;  // ZZZ9999 was the last one
    number = 1;
  }
  std::string digits = std::to_string(number);
  // The number is between 1 and 9999 at this point, so the padding count is never negative: 42
  // becomes "0042".
  next = letters + std::string(4 - digits.size(), '0') + digits;
  return true;
}

namespace {

// The identifier inside a theme file name "Vellory.XXX0000.INI" ("" if none).
std::string IdOfFileName(std::string_view name) {
  constexpr std::string_view prefix = "Vellory.", suffix = ".INI";
  // With the exact length settled, the prefix, the identifier and the suffix cannot overlap. The
  // comparisons are case-sensitive.
  if (name.size() != prefix.size() + 7 + suffix.size()) return {};
  if (name.substr(0, prefix.size()) != prefix) return {};
  if (name.substr(name.size() - suffix.size()) != suffix) return {};
  std::string id(name.substr(prefix.size(), 7));
  return IsThemeId(id) ? id : std::string();
}

// A file whose existence cannot be determined counts as in use, so its identifier is not given
// out.
bool IdInUse(const ThemeState& state, const std::string& id) {
  std::string file = ThemeFileName(id);
  for (const ThemeEntry& e : state.Themes)
    if (e.FileName == file) return true;
  std::error_code ec;
  return fs::exists(ResolveSettingsPath(file), ec) || ec;
}

// The highest identifier the list and the settings folder use ("AAA0000"
// when none).
std::string HighestIdInUse(const ThemeState& state) {
  // Identifiers have equal length with the letters first, so plain string comparison is also their
  // counting order: "AAB0001" is above "AAA9999".
  std::string best = "AAA0000";
  auto consider = [&](std::string_view name) {
    std::string id = IdOfFileName(name);
    if (!id.empty() && id > best) best = id;
  };
  for (const ThemeEntry& e : state.Themes) consider(e.FileName);
  std::error_code ec;
  // The error_code forms do not throw; a folder error ends the scan and the best identifier found
  // so far stands.
  for (fs::directory_iterator it(SettingsFolder(), ec), end; !ec && it != end; it.increment(ec))
    consider(it->path().filename().string());
  return best;
}

}  // namespace

std::string NextThemeId(const ThemeState& state, std::string* error) {
  // The read, the count and the write happen in one edit of the master INI,
  // under the lock every settings write takes, so two running copies never
  // hand out the same identifier.
  std::string next, why;
  bool exhausted = false;
  bool written = IniFileEdit(
      kMasterIni,
      [&](IniDocument& doc) {
        std::string last = doc.Value("General", "LastThemeID").value_or("AAA0000").substr(0, 14);
        if (!IsThemeId(last)) last = HighestIdInUse(state);
        for (;;) {
          if (!ThemeIdAfter(last, next)) {
            exhausted = true;
            return false;
          }
          if (!IdInUse(state, next)) break;
          // Each round moves strictly forward from the taken candidate, so the loop ends at a free
          // identifier or after the last one.
          last = next;
        }
        return doc.SetValue("General", "LastThemeID", next);
      },
      &why);
  if (written) return next;
  // The callback's false and a failed write both leave `written` false; the flag tells which
  // message applies.
  if (error) *error = exhausted ? "No more theme identifiers are left (the last one is ZZZ9999)." : why;
  return {};
}

void ReadOdbcConnections(ThemeState& state) {
  for (int i = 1; i <= 3; ++i) {
    OdbcConnection& slot = state.Odbc[static_cast<size_t>(i)];
    // Resetting first keeps values from an earlier read out of a slot that is now unused.
    slot = OdbcConnection{};
    std::string n = std::to_string(i);
    slot.ConnectionName = ReadIniStringOrEmpty(kMasterIni, "ODBC", n + "ConnectionName", 100);
    if (slot.ConnectionName.empty()) continue;
    slot.Signon = ReadIniStringOrEmpty(kMasterIni, "ODBC", n + "Signon", 100);
    // The scrambled form of a long password is longer than any fixed read
    // size, and a cut form no longer unscrambles: read it whole.
    slot.Password = UnscramblePassword(IniFileValue(kMasterIni, "ODBC", n + "Password").value_or(""));
  }
}

bool WriteOdbcConnections(const ThemeState& state, std::string* error) {
  return IniFileEdit(
      kMasterIni,
      [&](IniDocument& doc) {
        bool ok = true;
        for (int i = 1; i <= 3; ++i) {
          const OdbcConnection& slot = state.Odbc[static_cast<size_t>(i)];
          std::string n = std::to_string(i);
          bool used = !slot.ConnectionName.empty();
          // `&=` does not short-circuit, so the remaining keys are still set after one fails, and
          // the result reports the failure. An unused slot also has its old signon and password
          // blanked.
          ok &= doc.SetValue("ODBC", n + "ConnectionName", used ? slot.ConnectionName : "");
          ok &= doc.SetValue("ODBC", n + "Signon", used ? slot.Signon : "");
          ok &= doc.SetValue("ODBC", n + "Password", used ? ScramblePassword(slot.Password) : "");
        }
        return ok;
      },
      error);
}

void ReadThemeList(ThemeState& state) {
  state.Themes.clear();
  for (int32_t k = 0; k < kMaxThemes; ++k) {
    std::string value = ReadIniStringOrEmpty(kMasterIni, "Themes", std::to_string(k), 500);
    if (value.empty() || value == "NONE") break;
    ThemeEntry e;
    // Only the first TAB separates the two parts; later ones stay in the name.
    size_t tab = value.find('\t');
    if (tab == std::string::npos) {
      e.FileName = value;
    } else {
      e.FileName = value.substr(0, tab);
      e.Name = value.substr(tab + 1);
    }
    state.Themes.push_back(std::move(e));
  }
}

bool SaveThemeCatalog(const ThemeState& state, std::string* error) {
  return IniFileEdit(
      kMasterIni,
      [&](IniDocument& doc) {
        bool ok = true;
        int32_t i = 0;
        for (const ThemeEntry& e : state.Themes)
          ok &= doc.SetValue("Themes", std::to_string(i++), e.FileName + "\t" + e.Name);
        // The reader stops at this marker, so entries left over from a longer list are ignored.
        // With two themes, keys "0" and "1" hold them and "2" holds "NONE".
        ok &= doc.SetValue("Themes", std::to_string(i), "NONE");
        return ok;
      },
      error);
}

int32_t ReadLabelThemeCurrent() {
  return StoredNumber(ReadIniString(kMasterIni, "General", "LabelThemeCurrent", "0", 15), 32);
}

bool WriteLabelThemeCurrent(int32_t index, std::string* error) {
  return WriteIniString(kMasterIni, "General", "LabelThemeCurrent", std::to_string(index), nullptr, error);
}

}  // namespace vellory
