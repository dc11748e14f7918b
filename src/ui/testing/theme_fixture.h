// A settings folder of its own for each theme test (VELLORY_CONFIG_DIR), a
// main window held in memory with the sample prototypes, a scripted window
// port and the theme list wired to the window. Header-only.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/ini_file.h"
#include "testing/label_run_fixture.h"
#include "testing/scripted_ui_port.h"
#include "ui/theme_commands.h"
#include "ui/theme_state.h"
#include "ui/theme_window.h"
#include "ui/window_state.h"

namespace vellory::testing {

class SettingsFolderScope {
 public:
  SettingsFolderScope() { Use(folder_.Path()); }
  ~SettingsFolderScope() {
    if (old_)
      ::setenv("VELLORY_CONFIG_DIR", old_->c_str(), 1);
    else
      ::unsetenv("VELLORY_CONFIG_DIR");
    ClearIniCache();
  }
  void Use(const fs::path& p) {
    if (!old_ && ::getenv("VELLORY_CONFIG_DIR")) old_ = std::string(::getenv("VELLORY_CONFIG_DIR"));
    ::setenv("VELLORY_CONFIG_DIR", p.c_str(), 1);
    ClearIniCache();
  }
  const fs::path& Path() const { return folder_.Path(); }
  std::string Read(const std::string& name) const { return ReadAll(folder_.Path() / name); }

 private:
  ScratchFolder folder_;
  std::optional<std::string> old_;
};

// Resets the window's globals before the state binds to them.
struct FreshWindowState {
  FreshWindowState() { ResetWindowState(); }
};

struct ThemeBench : FreshWindowState {
  ThemeState State;
  MemoryThemeWindow Window;
  ScriptedUiPort Ui;
  ThemeCatalog Catalog{State, Window, Ui};

  ThemeBench() {
    Window.FolderPrototypes = {SampleFolderPrototype()};
    LabelPrototype box = SampleBoxPrototype();
    box.LineWidthMinimum = 4377;
    box.LineWidthMaximum = 6566;
    Window.BoxPrototypes = {box};
    Window.Handlers["lstThemes"] = [this](int) { Catalog.lstThemes_Click(); };
  }
};

}  // namespace vellory::testing
