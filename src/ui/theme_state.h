// The theme state the main window keeps for the life of the process: the
// working copy of the current theme and its run values, the theme list of the
// master INI, the three stored ODBC connections and the window's flags.
// Plain data; the theme catalog, capture, loading and commands work on it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "labels/run_values.h"
#include "labels/theme_settings.h"
#include "odbc/odbc_connection.h"
#include "ui/window_state.h"

namespace vellory {

// One entry of the theme list: the name shown and the theme file's bare name.
struct ThemeEntry {
  std::string Name;
  std::string FileName;
  friend bool operator==(const ThemeEntry&, const ThemeEntry&) = default;
};

// The texts the resource boxes held before the ArchivesSpace behaviour put
// its placeholders into them, so that leaving that behaviour gives them back.
struct ResourceTexts {
  std::string CollectionName;   // txtGeneric(9)
  std::string CollectionTitle;  // txtGeneric(0)
  std::string SeriesNumber;     // txtGeneric(1)
  std::string RepositoryName;   // txtGeneric(23)
  bool Known = false;
};

// The working theme, the current index and the three flags are the window's
// own globals (window_state.h), so that its handlers and the theme code see
// the same values.
struct ThemeState {
  ThemeSettings& Theme = gTheme;
  RunValues Values;  // gColumnMap, gDataFieldStyles, gBoxLineSettings, gBoxLabels ...

  std::vector<ThemeEntry> Themes;         // gThemes; gThemeLast is size() - 1
  int32_t& CurrentTheme = gCurrentTheme;  // -1 while no theme is shown
  std::array<OdbcConnection, 4> Odbc;     // gOdbcConnections; slot 0 unused

  bool& ThemeChanged = gThemeChanged;
  bool& LoadingWindow = gLoadingWindow;
  bool& WorkbookInspected = gWorkbookInspected;

  vellory::ResourceTexts ResourceTexts;

  // The temporary source the last capture wrote ("" when none), and the
  // private folder that holds it (made once per process, 0700).
  std::filesystem::path TemporarySource;
  std::filesystem::path TemporaryFolder;

  // Problems the last capture found in settings it could not use (a range of
  // top containers too wide to expand); listed with the validation result.
  std::vector<std::string> CaptureProblems;

  int32_t ThemeLast() const { return static_cast<int32_t>(Themes.size()) - 1; }
};

// The program's theme state: the one the window's theme hooks work on and
// the production run reads its run values from.
ThemeState& ProgramThemeState();

// The master INI's bare name.
inline constexpr const char* kMasterIni = "Vellory.INI";
// The program's title on message boxes without one of their own.
inline constexpr const char* kProgramTitle = "Vellory";
// Most themes the list holds.
inline constexpr int32_t kMaxThemes = 32767;

}  // namespace vellory
