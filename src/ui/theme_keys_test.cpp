// The theme key table against the capture and the load: a saved theme holds
// exactly the table's keys, each in its section and in the table's order,
// and every key the table ties to a control or a spinner is shown there by
// the load.
#include "ui/theme_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "ui/testing/theme_fixture.h"
#include "ui/theme_capture.h"
#include "ui/theme_file.h"
#include "ui/theme_load.h"

namespace vellory {
namespace {

using testing::SettingsFolderScope;
using testing::ThemeBench;

// The keys of a theme file in the order they stand, as section/key pairs.
std::vector<std::pair<std::string, std::string>> KeysInFile(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> keys;
  std::string section;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
    } else if (const size_t eq = line.find('='); eq != std::string::npos) {
      keys.emplace_back(section, line.substr(0, eq));
    }
  }
  return keys;
}

TEST(ThemeKeys, EachKeyOnceWithAKindADefaultAndASize) {
  std::set<std::pair<std::string, std::string>> seen;
  for (const ThemeKeyRow& k : ThemeKeys()) {
    SCOPED_TRACE(k.Key);
    EXPECT_TRUE(seen.emplace(k.Section, k.Key).second);
    EXPECT_EQ(&ThemeKeyOf(k.Id), &k);
    EXPECT_GT(k.Size, 1);
    EXPECT_EQ(k.Bits != 0, k.Kind == ThemeKeyKind::Number);
    if (k.Kind == ThemeKeyKind::Flag) EXPECT_NE(k.Default, nullptr);
  }
  EXPECT_EQ(ThemeKeys().size(), kThemeKeyCount);
  EXPECT_EQ(ThemeKeyOf(BoxLabelLineKey(14)).Key, std::string("BoxLabelLine14"));
}

// A theme written into a fresh file holds the table's keys in the table's
// order (a template selection only when a prototype is chosen).
TEST(ThemeKeys, ASavedThemeHoldsTheTableKeysInTheirOrder) {
  SettingsFolderScope settings;
  ThemeBench bench;
  bench.State.Themes = {{"Test", "Vellory.AAA0001.INI"}};
  bench.State.CurrentTheme = 0;
  LoadTheme(bench.State, bench.Window, "Vellory.AAA0001.INI", false);
  ASSERT_TRUE(SaveTheme(bench.State, bench.Window, "Vellory.AAA0001.INI", &bench.Ui));
  ClearIniCache();
  const auto written = KeysInFile(settings.Read("Vellory.AAA0001.INI"));
  std::vector<std::pair<std::string, std::string>> expected;
  for (const std::string section : {"General", "FolderLabels", "BoxLabels"})
    for (const ThemeKeyRow& k : ThemeKeys())
      if (k.Section == section &&
          (k.Id != ThemeKey::FolderTemplateSelection || bench.Window.FolderPrototype() != nullptr) &&
          (k.Id != ThemeKey::BoxTemplateSelection || bench.Window.BoxPrototype() != nullptr))
        expected.emplace_back(k.Section, k.Key);
  EXPECT_EQ(written, expected);
}

// Every key tied to a control: a file holding a value of its own for that
// key alone shows the value in the control (the opposite of the default for
// a flag).
TEST(ThemeKeys, TheLoadShowsEachKeyInItsControl) {
  for (const ThemeKeyRow& k : ThemeKeys()) {
    if (std::string(k.Control).empty()) continue;
    SCOPED_TRACE(k.Key);
    SettingsFolderScope settings;
    const std::string value = k.Kind == ThemeKeyKind::Flag ? (StoredFlag(k.Default) ? "False" : "True")
                                                           : std::string("v") + std::to_string(static_cast<int>(k.Id));
    std::string file = std::string("[") + k.Section + "]\n" + k.Key + "=" + value + "\n";
    // No collection marker is put on a box line in this file.
    if (std::string(k.Section) != "General") file += "[General]\n";
    file += "GeneralCollectionBoxReflectionLine=-1\n";
    ASSERT_TRUE(AtomicWriteFile(settings.Path() / "Vellory.AAA0001.INI", file, kPrivateFileMode, nullptr));
    ClearIniCache();
    ThemeBench bench;
    LoadTheme(bench.State, bench.Window, "Vellory.AAA0001.INI", false);
    if (k.Kind == ThemeKeyKind::Flag)
      EXPECT_EQ(bench.Window.Checked(k.Control, k.Index), StoredFlag(value));
    else
      EXPECT_EQ(bench.Window.Text(k.Control, k.Index), value);
  }
}

// Every key a spinner holds: a file holding a value of its own within the
// spinner's range for that key alone sets the spinner to it (the maximum
// line lengths follow a rule of the chosen prototype instead).
TEST(ThemeKeys, TheLoadSetsEachSpinnerOfTheTable) {
  for (const ThemeKeyRow& k : ThemeKeys()) {
    if (!HeldBySpinner(k.Id) || k.Id == ThemeKey::FolderMaximumLineLength || k.Id == ThemeKey::BoxMaximumLineLength)
      continue;
    SCOPED_TRACE(k.Key);
    SettingsFolderScope settings;
    const int32_t value = k.Spinner.Min + 1 <= k.Spinner.Max ? k.Spinner.Min + 1 : k.Spinner.Min;
    std::string file = std::string("[") + k.Section + "]\n" + k.Key + "=" + std::to_string(value) + "\n";
    ASSERT_TRUE(AtomicWriteFile(settings.Path() / "Vellory.AAA0001.INI", file, kPrivateFileMode, nullptr));
    ClearIniCache();
    ThemeBench bench;
    LoadTheme(bench.State, bench.Window, "Vellory.AAA0001.INI", false);
    EXPECT_EQ(bench.Window.Value(k.Id), value);
  }
}

}  // namespace
}  // namespace vellory
