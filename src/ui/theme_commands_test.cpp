/*
 * Drives the theme commands through a bench with scripted answers in place of the user, then
 * compares the list in memory, the list shown in the window, the master INI and the theme files.
 * Each test opens a settings folder before it starts a program, because the start-up and the
 * commands read and write there. Answers must be queued before the command runs, since its
 * questions are asked inside that call. Recorded events pile up until they are cleared, so the
 * expected counts cover all that was asked so far.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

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
  // Each name is queued just before its own New command. Default has index 0 and file AAA0001, so
  // names[0] gets index 1 and file AAA0002, and the last name made is the current theme. The
  // events are cleared at the end so that Events[0] is the first one the test itself causes.
  explicit Started(std::vector<std::string> names = {}) {
    Catalog.LoadThemeCatalog();
    for (const auto& n : names) {
      Ui.InputAnswers.push_back(n);
      Catalog.cmdTheme_Click(0);
    }
    Ui.Events.clear();
  }
  // Reads the names back from the window rather than from State.Themes, so a command that updates
  // only one of the two is noticed.
  std::vector<std::string> Listed() const {
    std::vector<std::string> v;
    for (int32_t i = 0; i < Window.ListCount("lstThemes", -1); ++i) v.push_back(Window.ListText("lstThemes", -1, i));
    return v;
  }
};

TEST(ThemeCommands, NewThemesTakeTheNextIdentifierAndRefusedNamesTakeNone) {
  SettingsFolderScope settings;
  Started bench({"Boxes"});
  EXPECT_EQ(bench.State.Themes.back(), (ThemeEntry{"Boxes", "Vellory.AAA0002.INI"}));
  EXPECT_EQ(bench.State.CurrentTheme, 1);
  EXPECT_TRUE(bench.Window.Enabled("cmdTheme", 2));
  EXPECT_EQ(ReadIniString(kMasterIni, "General", "LabelThemeCurrent", "", 15), "1");

  // The first name differs from "Boxes" only in blanks, case and an accent and still counts as a
  // duplicate; the second has nothing left to compare. Neither uses up an identifier, so "Folders"
  // gets AAA0003 right after AAA0002.
  bench.Ui.InputAnswers = {"  bóxes ", "!!!", "Folders"};
  bench.Catalog.cmdTheme_Click(0);
  bench.Catalog.cmdTheme_Click(0);
  bench.Catalog.cmdTheme_Click(0);
  EXPECT_EQ(bench.Ui.Texts(Kind::Tell),
            (std::vector<std::string>{"Your theme name duplicates an existing theme name.\n\nPlease try again.",
                                      "Your theme name needs to have some characters in it."}));
  EXPECT_EQ(bench.Ui.Events[0].Title, "Print Vellory");
  EXPECT_EQ(bench.Ui.Events[0].Text, "What is the name for your new theme");
  EXPECT_EQ(bench.Ui.Events[1].Title, "Print labels");
  EXPECT_EQ(bench.State.Themes.back(), (ThemeEntry{"Folders", "Vellory.AAA0003.INI"}));
  // Three themes use the keys 0 to 2; the key after the last one holds NONE as the end mark.
  EXPECT_EQ(ReadIniString(kMasterIni, "Themes", "3", "", 500), "NONE");
}

TEST(ThemeCommands, MovingUpSwapsTheListKeysAndKeepsTheFiles) {
  SettingsFolderScope settings;
  Started bench({"One", "Two", "Three", "Four"});
  // The files are read before the move. Index 2 is "Two" in AAA0003 and index 3 is "Three" in
  // AAA0004.
  std::string two = settings.Read("Vellory.AAA0003.INI");
  std::string three = settings.Read("Vellory.AAA0004.INI");
  // Setting the index runs the switch, so "Three" is the current theme before it moves.
  bench.Window.SetListIndex("lstThemes", -1, 3);
  bench.Catalog.cmdUpDown_Click(0);
  EXPECT_EQ(ReadIniString(kMasterIni, "Themes", "2", "", 500), "Vellory.AAA0004.INI\tThree");
  EXPECT_EQ(ReadIniString(kMasterIni, "Themes", "3", "", 500), "Vellory.AAA0003.INI\tTwo");
  // The current index follows the moved theme from 3 to 2, in the master INI as well as in memory.
  EXPECT_EQ(ReadIniString(kMasterIni, "General", "LabelThemeCurrent", "", 15), "2");
  EXPECT_EQ(bench.Listed(), (std::vector<std::string>{"Default", "One", "Three", "Two", "Four"}));
  EXPECT_EQ(bench.State.CurrentTheme, 2);
  // A move changes only which key names which file; the contents of both files stay as they were.
  EXPECT_EQ(settings.Read("Vellory.AAA0003.INI"), two);
  EXPECT_EQ(settings.Read("Vellory.AAA0004.INI"), three);

  // Up on entry 1, down on entry 0 or the last entry do nothing.
  std::string master = settings.Read(kMasterIni);
  bench.Window.SetListIndex("lstThemes", -1, 1);
  bench.Catalog.cmdUpDown_Click(0);
  bench.Window.SetListIndex("lstThemes", -1, 4);
  bench.Catalog.cmdUpDown_Click(1);
  // Entry 0 keeps its place from both sides: "One" cannot rise above it, and it cannot move down
  // itself.
  bench.Window.SetListIndex("lstThemes", -1, 0);
  bench.Catalog.cmdUpDown_Click(1);
  EXPECT_EQ(bench.Listed(), (std::vector<std::string>{"Default", "One", "Three", "Two", "Four"}));
}

TEST(ThemeCommands, TheSwitchAsksAboutUnsavedChanges) {
  SettingsFolderScope settings;
  Started bench({"One"});
  std::string one = settings.Read("Vellory.AAA0002.INI");
  bench.Window.SetText("txtGeneric", 0, "Unsaved");
  // Set directly, so the question does not depend on whether SetText from code raises the flag.
  bench.State.ThemeChanged = true;
  bench.Ui.AskAnswers = {MessageAnswer::Cancel};
  // The question comes up inside this call, because the switch runs as the index changes.
  bench.Window.SetListIndex("lstThemes", -1, 0);
  EXPECT_EQ(
      bench.Ui.Texts(Kind::Ask),
      (std::vector<std::string>{"You have made changes to the One theme.\n\nDo you wish to save those changes?"}));
  EXPECT_EQ(bench.Ui.Events[0].Title, "Vellory");
  EXPECT_EQ(bench.State.CurrentTheme, 1);
  // Cancel puts the selection back to 1. That change of index must not ask again, which the single
  // question above confirms.
  EXPECT_EQ(bench.Window.ListIndex("lstThemes", -1), 1);
  EXPECT_EQ(bench.Window.Text("txtGeneric", 0), "Unsaved");

  // A workbook inspection counts as a change: asked, not saved silently.
  bench.State.ThemeChanged = false;
  // Raised with ThemeChanged off, so this flag alone has to bring up the question.
  bench.State.WorkbookInspected = true;
  bench.Ui.AskAnswers = {MessageAnswer::No};
  bench.Window.SetListIndex("lstThemes", -1, 0);
  // Two in total: the cancelled question from before and this one.
  EXPECT_EQ(bench.Ui.Texts(Kind::Ask).size(), 2u);
  EXPECT_EQ(bench.State.CurrentTheme, 0);
  // After No, the edited text is dropped and the file still equals the copy taken before the edit.
  EXPECT_EQ(settings.Read("Vellory.AAA0002.INI"), one);
  EXPECT_FALSE(bench.Window.Enabled("Command1", 1));
}

TEST(ThemeCommands, RenameAndDelete) {
  SettingsFolderScope settings;
  Started bench({"One", "Two"});
  bench.Window.SetListIndex("lstThemes", -1, 1);
  // The names have 14 and 17 characters. The first fits the button captions whole; the second is
  // cut to its first 13 characters plus " ...".
  bench.Ui.InputAnswers = {"fourteen chars", "A name of fifteen"};
  bench.Catalog.cmdTheme_Click(1);
  EXPECT_EQ(bench.Ui.Events[0].Text, "What is the new name for the theme \"One\"?");
  EXPECT_EQ(bench.Window.Text("cmdTheme", 1), "Rename \"fourteen chars\"");
  bench.Catalog.cmdTheme_Click(1);
  EXPECT_EQ(bench.Window.Text("cmdTheme", 2), "Delete \"A name of fif ...\"");
  // Only the caption is shortened. The list keeps the full name, and the theme keeps its
  // identifier and file.
  EXPECT_EQ(bench.State.Themes[1], (ThemeEntry{"A name of fifteen", "Vellory.AAA0002.INI"}));
  EXPECT_EQ(ReadIniString("Vellory.AAA0002.INI", "General", "ThemeName", "", 100), "A name of fifteen");

  bench.Ui.AskAnswers = {MessageAnswer::Yes};
  bench.Catalog.cmdTheme_Click(2);
  EXPECT_EQ(bench.Ui.Texts(Kind::Ask).back(), "Are you sure you want to delete the \"A name of fifteen\" theme?");
  EXPECT_EQ(bench.Listed(), (std::vector<std::string>{"Default", "Two"}));
  // "Two" moves up from key 2 to key 1, and key 2 becomes the end mark, so no gap is left in the
  // list.
  EXPECT_EQ(ReadIniString(kMasterIni, "Themes", "1", "", 500), "Vellory.AAA0003.INI\tTwo");
  EXPECT_EQ(ReadIniString(kMasterIni, "Themes", "2", "", 500), "NONE");
  EXPECT_EQ(bench.State.CurrentTheme, 0);
  // Delete takes the theme off the list but leaves its file on disk.
  EXPECT_TRUE(fs::exists(settings.Path() / "Vellory.AAA0002.INI"));
}

TEST(ThemeCommands, SaveToFileThenAddFromFileReproducesTheTheme) {
  SettingsFolderScope settings;
  testing::ScratchFolder shared;
  // Kept outside both settings folders, so the second program can read what the first one
  // exported.
  const fs::path exported = shared.Path() / "shared-theme.ini";
  std::string own;
  {
    Started bench({"Cartons"});
    bench.Window.SetText("txtGeneric", 0, "Smith papers");
    bench.Window.SetText("txtBoxLabel", 2, "Box %1%");
    bench.Window.SetChecked("optBehavior", 1, true);
    bench.Window.SetValue("updUpDown", 12, 40);
    // The target exists beforehand, so the replace question has to appear. Its foreign section
    // shows later whether the file was replaced or merged into.
    testing::WriteAll(exported, "[Other]\nkept=no\n");
    bench.Catalog.FileDialog = [&](bool save, std::string& path) {
      EXPECT_TRUE(save);
      path = exported.string();
      return true;
    };
    bench.Ui.AskAnswers = {MessageAnswer::Yes};  // replace the existing file
    // The mode of a new file depends on the process umask, so it is fixed for this one command and
    // then restored: 0666 without the bits of 022 gives 0644.
    const mode_t umask = ::umask(022);           // as a desktop session has it
    bench.Catalog.cmdTheme_Click(3);
    ::umask(umask);
    // Only the replace question is asked; the edits above bring up no question of their own.
    EXPECT_EQ(bench.Ui.Texts(Kind::Ask).size(), 1u);
    EXPECT_FALSE(bench.State.ThemeChanged);
    DeleteTemporarySource(bench.State);
    own = ReadAll(exported);
    EXPECT_EQ(own.find("[Other]"), std::string::npos);
    // Saved for sharing: others may read it (it holds no password).
    struct stat st {};
    ASSERT_EQ(::stat(exported.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
  }

  // A fresh settings folder, so this program starts with Default alone and the added theme becomes
  // index 1.
  SettingsFolderScope second;
  Started bench;
  bench.Catalog.FileDialog = [&](bool save, std::string& path) {
    EXPECT_FALSE(save);
    path = exported.string();
    return true;
  };
  bench.Catalog.cmdTheme_Click(4);
  ASSERT_EQ(bench.State.Themes.size(), 2u);
  // No answer is queued here: the name comes from inside the file, not from the file name
  // "shared-theme.ini".
  EXPECT_EQ(bench.State.Themes[1], (ThemeEntry{"Cartons", "Vellory.AAA0002.INI"}));
  EXPECT_EQ(second.Read("Vellory.AAA0002.INI"), own);
  DeleteTemporarySource(bench.State);

  // The same file again: its name is taken, the prompt proposes it.
  bench.Ui.InputAnswers = {"Cartons", "Cartons 2"};
  // One command uses both answers: "Cartons" is refused again, the prompt returns, and "Cartons 2"
  // is accepted.
  bench.Catalog.cmdTheme_Click(4);
  ASSERT_EQ(bench.Ui.Texts(Kind::Input).size(), 2u);
  EXPECT_EQ(bench.Ui.Events[0].Title, "Add theme from file");
  EXPECT_EQ(bench.Ui.Events[0].DefaultText, "Cartons");
  EXPECT_EQ(bench.State.Themes.back(), (ThemeEntry{"Cartons 2", "Vellory.AAA0003.INI"}));
  DeleteTemporarySource(bench.State);

  // A file that is no theme file.
  testing::WriteAll(exported, "just text\n");
  bench.Ui.Events.clear();
  bench.Catalog.cmdTheme_Click(4);
  EXPECT_EQ(bench.Ui.Texts(Kind::Tell),
            (std::vector<std::string>{"This file does not appear to have the proper structure.\n\nSorry."}));
  EXPECT_EQ(bench.State.Themes.size(), 3u);
}

}  // namespace
}  // namespace vellory
