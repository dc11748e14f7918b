// The theme list of the main window and its commands: the start-up reading
// of the master INI, the theme switch (lstThemes), moving a theme up and
// down, and the five theme commands (New, Rename, Delete, Save theme to
// file, Add theme from file), with their questions and messages.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "labels/ui_port.h"
#include "ui/theme_state.h"

namespace vellory {

class ThemeWindow;

class ThemeCatalog {
 public:
  ThemeCatalog(ThemeState& state, ThemeWindow& window, MessagePort& ui) : state_(state), window_(window), ui_(ui) {}

  // The file dialog of the two file commands: `save` true for the Save
  // dialog. Returns false on Cancel; otherwise the chosen path.
  std::function<bool(bool save, std::string& path)> FileDialog;

  // Start-up: the connections, the theme list and the starting theme (made
  // as theme 0 "Default" on a first start).
  void LoadThemeCatalog();
  // The theme switch; the window runs it when the selection of lstThemes
  // changes (also when code changes it).
  void lstThemes_Click();
  // 0 moves the selected theme up, 1 down.
  void cmdUpDown_Click(int index);
  // 0 New, 1 Rename, 2 Delete, 3 Save theme to file, 4 Add theme from file.
  void cmdTheme_Click(int index);

  // Saves the window into the current theme's file.
  bool SaveCurrentTheme();
  // The unsaved-changes question about the current theme.
  MessageAnswer AskUnsavedChanges();

 private:
  void NewTheme();
  void RenameTheme();
  void DeleteTheme();
  void SaveThemeToFile();
  void AddThemeFromFile();
  // Asks about unsaved changes when there are any; false when the user
  // cancelled.
  bool SettleUnsavedChanges();
  // Selects list entry k so that the switch runs for it.
  void SelectTheme(int32_t k);
  bool IsDuplicate(const std::string& name, int32_t except) const;
  void AppendTheme(ThemeEntry entry);

  ThemeState& state_;
  ThemeWindow& window_;
  MessagePort& ui_;
  bool switching_ = false;  // the switch is running
  bool quiet_ = false;      // list changes made by code run no switch
};

}  // namespace vellory
