#include <gtest/gtest.h>

#include "text/ini.h"
#include "ui/master_ini.h"
#include "ui/testing/theme_fixture.h"
#include "ui/theme_capture.h"
#include "ui/theme_load.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;
using testing::SettingsFolderScope;
using testing::ThemeBench;
using Kind = ScriptedUiPort::Kind;

// A started program with the themes "Default" and the names given, made with
// New.
struct Started : ThemeBench {
  explicit Started(std::vector<std::string> names = {}) {
    catalog.LoadThemeCatalog();
    for (const auto& n : names) {
      ui.InputAnswers.push_back(n);
      catalog.cmdTheme_Click(0);
    }
    ui.Events.clear();
  }
  std::vector<std::string> Listed() const {
    std::vector<std::string> v;
    for (int32_t i = 0; i < window.ListCount("lstThemes", -1); ++i) v.push_back(window.ListText("lstThemes", -1, i));
    return v;
  }
};

TEST(ThemeCommands, NewThemesTakeTheNextIdentifierAndRefusedNamesTakeNone) {
  SettingsFolderScope settings;
  Started bench({"Boxes"});
  EXPECT_EQ(bench.state.themes.back(), (ThemeEntry{"Boxes", "Vellory.AAA0002.INI"}));
  EXPECT_EQ(bench.state.currentTheme, 1);
  EXPECT_TRUE(bench.window.Enabled("cmdTheme", 2));
  EXPECT_EQ(ReadIniString(kMasterIni, "General", "LabelThemeCurrent", "", 15), "1");

  bench.ui.InputAnswers = {"  bóxes ", "!!!", "Folders"};
  bench.catalog.cmdTheme_Click(0);
  bench.catalog.cmdTheme_Click(0);
  bench.catalog.cmdTheme_Click(0);
  EXPECT_EQ(bench.ui.Texts(Kind::Tell),
            (std::vector<std::string>{"Your theme name duplicates an existing theme name.\n\nPlease try again.",
                                      "Your theme name needs to have some characters in it."}));
  EXPECT_EQ(bench.ui.Events[0].Title, "Print Vellory");
  EXPECT_EQ(bench.ui.Events[0].Text, "What is the name for your new theme");
  EXPECT_EQ(bench.ui.Events[1].Title, "Print labels");
  EXPECT_EQ(bench.state.themes.back(), (ThemeEntry{"Folders", "Vellory.AAA0003.INI"}));
  EXPECT_EQ(ReadIniString(kMasterIni, "Themes", "3", "", 500), "NONE");
}

TEST(ThemeCommands, MovingUpSwapsTheListKeysAndKeepsTheFiles) {
  SettingsFolderScope settings;
  Started bench({"One", "Two", "Three", "Four"});
  std::string two = settings.Read("Vellory.AAA0003.INI");
  std::string three = settings.Read("Vellory.AAA0004.INI");
  bench.window.SetListIndex("lstThemes", -1, 3);
  bench.catalog.cmdUpDown_Click(0);
  EXPECT_EQ(ReadIniString(kMasterIni, "Themes", "2", "", 500), "Vellory.AAA0004.INI\tThree");
  EXPECT_EQ(ReadIniString(kMasterIni, "Themes", "3", "", 500), "Vellory.AAA0003.INI\tTwo");
  EXPECT_EQ(ReadIniString(kMasterIni, "General", "LabelThemeCurrent", "", 15), "2");
  EXPECT_EQ(bench.Listed(), (std::vector<std::string>{"Default", "One", "Three", "Two", "Four"}));
  EXPECT_EQ(bench.state.currentTheme, 2);
  EXPECT_EQ(settings.Read("Vellory.AAA0003.INI"), two);
  EXPECT_EQ(settings.Read("Vellory.AAA0004.INI"), three);

  // Up on entry 1, down on entry 0 or the last entry do nothing.
  std::string master = settings.Read(kMasterIni);
  bench.window.SetListIndex("lstThemes", -1, 1);
  bench.catalog.cmdUpDown_Click(0);
  bench.window.SetListIndex("lstThemes", -1, 4);
  bench.catalog.cmdUpDown_Click(1);
  bench.window.SetListIndex("lstThemes", -1, 0);
  bench.catalog.cmdUpDown_Click(1);
  EXPECT_EQ(bench.Listed(), (std::vector<std::string>{"Default", "One", "Three", "Two", "Four"}));
}

TEST(ThemeCommands, TheSwitchAsksAboutUnsavedChanges) {
  SettingsFolderScope settings;
  Started bench({"One"});
  std::string one = settings.Read("Vellory.AAA0002.INI");
  bench.window.SetText("txtGeneric", 0, "Unsaved");
  bench.state.themeChanged = true;
  bench.ui.AskAnswers = {MessageAnswer::Cancel};
  bench.window.SetListIndex("lstThemes", -1, 0);
  EXPECT_EQ(
      bench.ui.Texts(Kind::Ask),
      (std::vector<std::string>{"You have made changes to the One theme.\n\nDo you wish to save those changes?"}));
  EXPECT_EQ(bench.ui.Events[0].Title, "Vellory");
  EXPECT_EQ(bench.state.currentTheme, 1);
  EXPECT_EQ(bench.window.ListIndex("lstThemes", -1), 1);
  EXPECT_EQ(bench.window.Text("txtGeneric", 0), "Unsaved");

  // A workbook inspection counts as a change: asked, not saved silently.
  bench.state.themeChanged = false;
  bench.state.workbookInspected = true;
  bench.ui.AskAnswers = {MessageAnswer::No};
  bench.window.SetListIndex("lstThemes", -1, 0);
  EXPECT_EQ(bench.ui.Texts(Kind::Ask).size(), 2u);
  EXPECT_EQ(bench.state.currentTheme, 0);
  EXPECT_EQ(settings.Read("Vellory.AAA0002.INI"), one);
  EXPECT_FALSE(bench.window.Enabled("Command1", 1));
}

TEST(ThemeCommands, RenameAndDelete) {
  SettingsFolderScope settings;
  Started bench({"One", "Two"});
  bench.window.SetListIndex("lstThemes", -1, 1);
  bench.ui.InputAnswers = {"fourteen chars", "A name of fifteen"};
  bench.catalog.cmdTheme_Click(1);
  EXPECT_EQ(bench.ui.Events[0].Text, "What is the new name for the theme \"One\"?");
  EXPECT_EQ(bench.window.Text("cmdTheme", 1), "Rename \"fourteen chars\"");
  bench.catalog.cmdTheme_Click(1);
  EXPECT_EQ(bench.window.Text("cmdTheme", 2), "Delete \"A name of fif ...\"");
  EXPECT_EQ(bench.state.themes[1], (ThemeEntry{"A name of fifteen", "Vellory.AAA0002.INI"}));
  EXPECT_EQ(ReadIniString("Vellory.AAA0002.INI", "General", "ThemeName", "", 100), "A name of fifteen");

  bench.ui.AskAnswers = {MessageAnswer::Yes};
  bench.catalog.cmdTheme_Click(2);
  EXPECT_EQ(bench.ui.Texts(Kind::Ask).back(), "Are you sure you want to delete the \"A name of fifteen\" theme?");
  EXPECT_EQ(bench.Listed(), (std::vector<std::string>{"Default", "Two"}));
  EXPECT_EQ(ReadIniString(kMasterIni, "Themes", "1", "", 500), "Vellory.AAA0003.INI\tTwo");
  EXPECT_EQ(ReadIniString(kMasterIni, "Themes", "2", "", 500), "NONE");
  EXPECT_EQ(bench.state.currentTheme, 0);
  EXPECT_TRUE(fs::exists(settings.Path() / "Vellory.AAA0002.INI"));
}

TEST(ThemeCommands, SaveToFileThenAddFromFileReproducesTheTheme) {
  SettingsFolderScope settings;
  testing::ScratchFolder shared;
  const fs::path exported = shared.Path() / "shared-theme.ini";
  std::string own;
  {
    Started bench({"Cartons"});
    bench.window.SetText("txtGeneric", 0, "Smith papers");
    bench.window.SetText("txtBoxLabel", 2, "Box %1%");
    bench.window.SetChecked("optBehavior", 1, true);
    bench.window.SetValue("updUpDown", 12, 40);
    testing::WriteAll(exported, "[Other]\nkept=no\n");
    bench.catalog.fileDialog = [&](bool save, std::string& path) {
      EXPECT_TRUE(save);
      path = exported.string();
      return true;
    };
    bench.ui.AskAnswers = {MessageAnswer::Yes};  // replace the existing file
    bench.catalog.cmdTheme_Click(3);
    EXPECT_EQ(bench.ui.Texts(Kind::Ask).size(), 1u);
    EXPECT_FALSE(bench.state.themeChanged);
    DeleteTemporarySource(bench.state);
    own = ReadAll(exported);
    EXPECT_EQ(own.find("[Other]"), std::string::npos);
  }

  SettingsFolderScope second;
  Started bench;
  bench.catalog.fileDialog = [&](bool save, std::string& path) {
    EXPECT_FALSE(save);
    path = exported.string();
    return true;
  };
  bench.catalog.cmdTheme_Click(4);
  ASSERT_EQ(bench.state.themes.size(), 2u);
  EXPECT_EQ(bench.state.themes[1], (ThemeEntry{"Cartons", "Vellory.AAA0002.INI"}));
  EXPECT_EQ(second.Read("Vellory.AAA0002.INI"), own);
  DeleteTemporarySource(bench.state);

  // The same file again: its name is taken, the prompt proposes it.
  bench.ui.InputAnswers = {"Cartons", "Cartons 2"};
  bench.catalog.cmdTheme_Click(4);
  ASSERT_EQ(bench.ui.Texts(Kind::Input).size(), 2u);
  EXPECT_EQ(bench.ui.Events[0].Title, "Add theme from file");
  EXPECT_EQ(bench.ui.Events[0].DefaultText, "Cartons");
  EXPECT_EQ(bench.state.themes.back(), (ThemeEntry{"Cartons 2", "Vellory.AAA0003.INI"}));
  DeleteTemporarySource(bench.state);

  // A file that is no theme file.
  testing::WriteAll(exported, "just text\n");
  bench.ui.Events.clear();
  bench.catalog.cmdTheme_Click(4);
  EXPECT_EQ(bench.ui.Texts(Kind::Tell),
            (std::vector<std::string>{"This file does not appear to have the proper structure.\n\nSorry."}));
  EXPECT_EQ(bench.state.themes.size(), 3u);
}

}  // namespace
}  // namespace vellory
