// The program's window with its theme list and dialogs wired in as the
// program wires them, started up offscreen in a settings folder of its own,
// with helpers to make a theme and fill it. Header-only, for window tests.
#pragma once

#include <gtest/gtest.h>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "testing/label_run_fixture.h"
#include "ui/dialog_hooks.h"
#include "ui/dialog_message_boxes.h"
#include "ui/main_window.h"
#include "ui/testing/dialog_driver.h"
#include "ui/testing/theme_fixture.h"
#include "ui/theme_state.h"
#include "ui/theme_window_qt.h"
#include "ui/window_state.h"

namespace vellory::testing {

template <typename T>
T* Child(QWidget* w, const QString& name) {
  T* c = w->findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name.toStdString();
  return c;
}

struct Program {
  SettingsFolderScope Settings;
  ScratchFolder Out;
  ThemeState State;
  std::unique_ptr<MainWindow> Window;
  std::unique_ptr<DialogWiring> Dialogs;
  std::unique_ptr<ThemeWiring> Themes;
  int Ended = 0;

  Program() {
    TestApp();
    ResetWindowState();
    Window = std::make_unique<MainWindow>();
    Dialogs = InstallDialogHooks(*Window, State);
    Themes = InstallThemeHooks(*Window, State, Dialogs->Port.get());
    Window->WindowHooks.EndProgram = [this](MainWindow&) { ++Ended; };
    Window->Form_Load();
    Window->show();
  }

  // "New from ..." on "Default", answered with a name.
  void NewTheme(const std::string& name) {
    WhenShown(kInputBoxName, [name](QWidget* box) {
      static_cast<QInputDialog*>(box)->setTextValue(QString::fromStdString(name));
      static_cast<QInputDialog*>(box)->accept();
    });
    Window->cmdTheme(0)->click();
  }

  // A theme on the source-file behaviour over a text inventory in `out`.
  void FillTheme(const std::string& source) {
    MainWindow& w = *Window;
    w.txtGeneric(9)->setText("Smith papers");
    w.txtGeneric(1)->setText("MS 12");
    w.txtGeneric(5)->setText(QString::fromStdString(Out.Folder()));
    w.txtGeneric(2)->setText(QString::fromStdString(source));
    w.cmbColumn(4)->setCurrentIndex(1);  // box number in A
    w.cmbColumn(1)->setCurrentIndex(2);  // folder number in B
    w.cmbColumn(6)->setCurrentIndex(3);  // title in C
  }

  std::string WriteInventory(int rows) {
    std::string text = "Box\tFolder\tTitle\r\n";
    for (int i = 0; i < rows; ++i)
      text +=
          std::to_string(i / 4 + 1) + "\t" + std::to_string(i + 1) + "\tFolder title " + std::to_string(i + 1) + "\r\n";
    const std::string path = Out.Folder() + "Inventory.txt";
    WriteAll(path, text);
    return path;
  }

  std::vector<std::string> Errors() const {
    std::vector<std::string> v;
    for (int i = 0; i < Window->lstErrors()->count(); ++i)
      v.push_back(Window->lstErrors()->item(i)->text().toStdString());
    return v;
  }

  // The current theme's file, where the program's settings folder puts it.
  std::string ThemeFile() const {
    return State.CurrentTheme >= 0 && static_cast<size_t>(State.CurrentTheme) < State.Themes.size()
               ? ResolveSettingsPath(State.Themes[static_cast<size_t>(State.CurrentTheme)].FileName).string()
               : std::string();
  }
};

}  // namespace vellory::testing
