// The theme list, loading and capture over the real main window (offscreen).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "testing/scripted_ui_port.h"
#include "text/ini.h"
#include "ui/main_window.h"
#include "ui/master_ini.h"
#include "ui/testing/qt_app.h"
#include "ui/testing/theme_fixture.h"
#include "ui/theme_window_qt.h"
#include "ui/up_down.h"
#include "ui/window_state.h"

// Fontconfig keeps a cache of its own for the life of the process, which
// the leak checker reports at exit; it is none of this program's memory.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

namespace vellory {
namespace {

// Starts with a fresh settings folder, so the catalog has to create the Default theme, show it and
// write both its file and the master list. It then makes a second theme out of an unsaved edit and
// switches back.
TEST(ThemeWindowQt, FirstStartLoadsTheDefaultThemeIntoTheWindowAndSavesIt) {
  testing::EnsureQtApp();
  testing::SettingsFolderScope settings;
  ResetWindowState();
  ThemeState state;
  MainWindow window;
  ScriptedUiPort ui;
  // Declared after the window, the state and the port, so it is destroyed before them, as its raw
  // pointers and references require.
  auto wiring = InstallThemeHooks(window, state, &ui);
  ASSERT_TRUE(window.WindowHooks.LoadThemeCatalog);
  window.WindowHooks.LoadThemeCatalog(window);

  EXPECT_EQ(window.windowTitle().toStdString(), "Print Vellory - Default");
  EXPECT_EQ(window.cmdTheme(0)->text().toStdString(), "New from \"Default\"");
  EXPECT_EQ(window.lstThemes()->count(), 1);
  EXPECT_EQ(window.lstThemes()->currentRow(), 0);
  EXPECT_EQ(window.cmbColumn(1)->currentText().toStdString(), "B");
  EXPECT_EQ(window.cmbColumn(4)->currentText().toStdString(), "A");
  EXPECT_EQ(window.cmbColumn(0)->currentText().toStdString(), "-- NONE --");
  EXPECT_EQ(window.txtBoxLabel(6)->text().toStdString(), "%T%");
  EXPECT_FALSE(window.Command1(1)->isEnabled());
  // Each position belongs to the cmbColumn of that index, and 0 stands for no column: position 1
  // holds B, position 4 holds A, and position 0 is the "-- NONE --" checked above.
  EXPECT_EQ(ReadIniString("Vellory.AAA0001.INI", "General", "SourceColumns", "", 50),
            "0 B 0 0 A 0 C 0 0 0 0 0 0 0 0 0");
  // The master file maps a theme's place in the list to its file name and its title, parted by a
  // tab.
  EXPECT_EQ(ReadIniString(kMasterIni, "Themes", "0", "", 500), "Vellory.AAA0001.INI\tDefault");

  // New from the window through the button's hook.
  // The edit marks theme 0 changed; New asks about it and is told not to save.
  ui.InputAnswers = {"Cartons"};
  ui.AskAnswers = {MessageAnswer::No};
  // Setting the text from code still raises the signal in a disabled window, which is how the
  // change gets noticed.
  window.txtGeneric(0)->setText("Smith papers");
  EXPECT_TRUE(state.ThemeChanged);
  window.WindowHooks.cmdTheme_Click(window, 0);  // the window is still disabled: no click reaches it
  ASSERT_EQ(window.lstThemes()->count(), 2);
  EXPECT_EQ(window.lstThemes()->currentRow(), 1);
  // The window is still disabled, so isEnabled() would be false whatever the button's own setting;
  // the attribute shows that setting alone.
  EXPECT_FALSE(window.Command1(1)->testAttribute(Qt::WA_ForceDisabled));
  // Answering No only keeps the edit out of theme 0's file. The new theme is made from what the
  // window shows, so the edited title lands in its file.
  EXPECT_EQ(ReadIniString("Vellory.AAA0002.INI", "General", "CollectionTitle", "", 200), "Smith papers");
  EXPECT_EQ(window.txtGeneric(0)->text().toStdString(), "Smith papers");
  EXPECT_EQ(
      ui.Texts(ScriptedUiPort::Kind::Ask),
      (std::vector<std::string>{"You have made changes to the Default theme.\n\nDo you wish to save those changes?"}));

  // Back to theme 0 through the list: its file knows nothing of the change.
  window.lstThemes()->setCurrentRow(0);
  // No hook is called by hand here: the row change alone must reach the theme list and switch the
  // theme.
  EXPECT_EQ(state.CurrentTheme, 0);
  EXPECT_EQ(window.txtGeneric(0)->text().toStdString(), "");
}

// Checks that the list rows, the current theme, the window title and the master file stay in step
// when themes are moved and deleted.
TEST(ThemeWindowQt, MoveAndDeleteKeepTheListAndTheSelectionTogether) {
  testing::EnsureQtApp();
  testing::SettingsFolderScope settings;
  ResetWindowState();
  ThemeState state;
  MainWindow window;
  ScriptedUiPort ui;
  auto wiring = InstallThemeHooks(window, state, &ui);
  window.WindowHooks.LoadThemeCatalog(window);
  // Each new theme goes to the end and becomes current. Files are numbered in order of creation,
  // so Default, One, Two and Three get 0001 to 0004. Nothing is edited in between, so no save
  // question needs an answer.
  for (const char* name : {"One", "Two", "Three"}) {
    ui.InputAnswers = {name};
    window.WindowHooks.cmdTheme_Click(window, 0);
  }
  auto listed = [&] {
    std::vector<std::string> v;
    for (int i = 0; i < window.lstThemes()->count(); ++i)
      v.push_back(window.lstThemes()->item(i)->text().toStdString());
    return v;
  };
  ASSERT_EQ(listed(), (std::vector<std::string>{"Default", "One", "Two", "Three"}));
  EXPECT_EQ(window.lstThemes()->currentRow(), 3);
  // Index 0 moves the current theme up: Three goes from row 3 to row 2, changing places with Two,
  // and stays selected.
  window.WindowHooks.cmdUpDown_Click(window, 0);
  EXPECT_EQ(listed(), (std::vector<std::string>{"Default", "One", "Three", "Two"}));
  EXPECT_EQ(window.lstThemes()->currentRow(), 2);
  EXPECT_EQ(state.CurrentTheme, 2);
  EXPECT_EQ(window.windowTitle().toStdString(), "Print Vellory - Three");

  // Drops what was recorded so far, so that the count of questions below covers the deletion
  // alone.
  ui.Events.clear();
  ui.AskAnswers = {MessageAnswer::Yes};
  // Index 2 deletes the current theme, Three, once the scripted Yes is given.
  window.WindowHooks.cmdTheme_Click(window, 2);
  EXPECT_EQ(listed(), (std::vector<std::string>{"Default", "One", "Two"}));
  // After a deletion the first theme is selected, not the neighbour of the deleted one.
  EXPECT_EQ(window.lstThemes()->currentRow(), 0);
  EXPECT_EQ(state.CurrentTheme, 0);
  EXPECT_EQ(ui.Texts(ScriptedUiPort::Kind::Ask).size(), 1u);  // only the delete question
  EXPECT_EQ(window.windowTitle().toStdString(), "Print Vellory - Default");
  // Two moves from entry 3 to entry 2 but keeps the file it was created with, 0003.
  EXPECT_EQ(ReadIniString(kMasterIni, "Themes", "2", "", 500), "Vellory.AAA0003.INI\tTwo");
  // The entry freed at the end is overwritten with NONE rather than removed.
  EXPECT_EQ(ReadIniString(kMasterIni, "Themes", "3", "", 500), "NONE");
}

// Saves a theme with many settings changed, saves it again, then loads it into a new window and
// saves once more; the file must be identical each time.
TEST(ThemeWindowQt, ASavedThemeLoadsAndSavesToTheSameBytes) {
  testing::EnsureQtApp();
  testing::SettingsFolderScope settings;
  std::string first;
  {
    // The inner scope destroys the first window and its wiring before the second start. The
    // settings folder and the expected bytes live outside it, so they carry over.
    ResetWindowState();
    ThemeState state;
    MainWindow window;
    ScriptedUiPort ui;
    auto wiring = InstallThemeHooks(window, state, &ui);
    window.WindowHooks.LoadThemeCatalog(window);
    ui.InputAnswers = {"Cartons"};
    window.WindowHooks.cmdTheme_Click(window, 0);
    window.txtGeneric(0)->setText("Smith papers");
    window.txtGeneric(1)->setText("MS 12");
    window.txtGeneric(10)->setText(" - ");
    window.txtBoxLabel(2)->setText("Box %1%");
    window.chkItalic(2)->setChecked(true);
    window.chkBaseBold(3)->setChecked(true);
    window.optTruncateCaption(0)->setChecked(true);
    window.optSeparateBox(1)->setChecked(true);
    // Entry 0 is "-- NONE --" and the letters follow, so entry 5 is E; it shows up at position 9
    // of SourceColumns below.
    window.cmbColumn(9)->setCurrentIndex(5);
    // A value outside the spinner's range would be refused and leave nothing to test, so a refusal
    // ends the test.
    ASSERT_TRUE(window.updUpDown(13)->SetValue(4));
    window.WindowHooks.SaveTheme(window);
    ClearIniCache();
    first = settings.Read("Vellory.AAA0002.INI");
    window.WindowHooks.SaveTheme(window);
    ClearIniCache();
    EXPECT_EQ(settings.Read("Vellory.AAA0002.INI"), first);
    // The spaces at both ends of " - " are written as #.
    EXPECT_NE(first.find("BoxFolderSeparator=#-#\n"), std::string::npos);
    // Only chkItalic(2) was checked, so the only Y is at position 2, counted from zero.
    EXPECT_NE(first.find("BoxLabelItalic=NNYNNNNNNNNNNNN\n"), std::string::npos);
    EXPECT_NE(first.find("SourceColumns=0 B 0 0 A 0 C 0 0 E 0 0 0 0 0 0\n"), std::string::npos);
    EXPECT_NE(first.find("TemplateSelection="), std::string::npos);
    EXPECT_TRUE(state.Theme.BoxLabels.ReviewBoxLabels);  // box title 1 is mapped
  }
  // A second start shows the theme and saves it unchanged.
  ResetWindowState();
  ThemeState state;
  MainWindow window;
  ScriptedUiPort ui;
  auto wiring = InstallThemeHooks(window, state, &ui);
  window.WindowHooks.LoadThemeCatalog(window);
  // The second start reopens Cartons, the theme in use when the first window went away, not the
  // Default theme at 0.
  EXPECT_EQ(state.CurrentTheme, 1);
  // The box shows the stored form with # in place of spaces. Saving that form must give the same
  // line again, which the last comparison covers.
  EXPECT_EQ(window.txtGeneric(10)->text().toStdString(), "#-#");
  EXPECT_TRUE(window.chkItalic(2)->isChecked());
  EXPECT_EQ(window.cmbColumn(9)->currentText().toStdString(), "E");
  window.WindowHooks.SaveTheme(window);
  ClearIniCache();
  EXPECT_EQ(settings.Read("Vellory.AAA0002.INI"), first);
}

}  // namespace
}  // namespace vellory
