// For window tests: one offscreen QApplication for the whole test program,
// with the settings folder moved to a private temporary folder, so a test
// never touches the user's settings. Call EnsureQtApp() before creating a
// widget.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

namespace vellory::testing {

inline QApplication& EnsureQtApp() {
  static QTemporaryDir* settings = nullptr;
  static QApplication* app = nullptr;
  if (!app) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    settings = new QTemporaryDir;
    setenv("VELLORY_CONFIG_DIR", settings->path().toLocal8Bit().constData(), 1);
    static int argc = 1;
    static char name[] = "vellory_test";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
  }
  return *app;
}

}  // namespace vellory::testing
