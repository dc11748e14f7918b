// Settings files that give no settings are said: a master INI or a theme
// file that is a pipe or a device, and a theme file with no theme in it,
// each name their file in a message (within a second), and the program goes
// on with the defaults.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/testing/theme_fixture.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using testing::SettingsFolderScope;
using testing::ThemeBench;

double SecondsOf(const std::function<void()>& step) {
  const auto started = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

TEST(SettingsFileMessages, AMasterIniThatIsAPipeOrADeviceIsSaid) {
  for (const bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "pipe" : "/dev/zero");
    SettingsFolderScope settings;
    const fs::path master = settings.Path() / kMasterIni;
    if (pipe)
      ASSERT_EQ(::mkfifo(master.c_str(), 0600), 0);
    else
      fs::create_symlink("/dev/zero", master);
    ThemeBench bench;
    EXPECT_LT(SecondsOf([&] { bench.Catalog.LoadThemeCatalog(); }), 1.0);
    const auto told = bench.Ui.Texts(ScriptedUiPort::Kind::Tell);
    ASSERT_FALSE(told.empty());
    EXPECT_THAT(told.front(),
                HasSubstr("The settings file " + master.string() + " could not be read (it is not a regular file)."));
    EXPECT_EQ(bench.Window.ListCount("lstThemes", -1), 1);  // the default theme, in memory
  }
}

TEST(SettingsFileMessages, AThemeFileThatIsAPipeOrHoldsNoThemeIsSaid) {
  SettingsFolderScope settings;
  {
    ThemeBench first;  // a first start writes the default theme
    first.Catalog.LoadThemeCatalog();
    ASSERT_TRUE(first.Ui.Texts(ScriptedUiPort::Kind::Tell).empty());
  }
  const fs::path theme = settings.Path() / "Vellory.AAA0001.INI";
  ASSERT_TRUE(fs::exists(theme));
  const std::string good = settings.Read("Vellory.AAA0001.INI");
  struct Case {
    const char* Name;
    std::function<void()> Make;
    std::string Said;
  } cases[] = {
      {"pipe",
       [&] {
         fs::remove(theme);
         ASSERT_EQ(::mkfifo(theme.c_str(), 0600), 0);
       },
       "The settings file " + theme.string() + " could not be read (it is not a regular file)."},
      {"junk",
       [&] {
         fs::remove(theme);
         testing::WriteAll(theme, std::string("\x01\x02 nothing of a theme \xFF\xFE\n"));
       },
       "The theme file " + theme.string() + " holds no theme settings."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Make();
    ClearIniCache();
    ThemeBench bench;
    EXPECT_LT(SecondsOf([&] { bench.Catalog.LoadThemeCatalog(); }), 1.0);
    EXPECT_THAT(bench.Ui.Texts(ScriptedUiPort::Kind::Tell),
                Contains(c.Said + "\n\nThe theme Default shows the default settings."));
  }
  // A sound theme file again says nothing.
  fs::remove(theme);
  testing::WriteAll(theme, good);
  ClearIniCache();
  ThemeBench bench;
  bench.Catalog.LoadThemeCatalog();
  EXPECT_TRUE(bench.Ui.Texts(ScriptedUiPort::Kind::Tell).empty());
}

}  // namespace
}  // namespace vellory
