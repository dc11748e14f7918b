// Vellory's program entry: the main window, started up and shown. The
// program takes no arguments. With VELLORY_SCREENSHOT set to a file name it
// saves a picture of its window there once it is on the screen, and ends.
#include <QApplication>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <cstdlib>

#include "platform/heap_settings.h"
#include "ui/dialog_hooks.h"
#include "ui/main_window.h"
#include "ui/qt_ui_port.h"
#include "ui/theme_window_qt.h"

int main(int argc, char** argv) {
  vellory::KeepFreedMemoryForReuse();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Vellory");
  vellory::MainWindow window;
  auto dialogs = vellory::InstallDialogHooks(window, vellory::ProgramThemeState());
  auto themes = vellory::InstallThemeHooks(window, vellory::ProgramThemeState(), dialogs->Port.get());
  window.Form_Load();
  window.show();
  if (const char* shot = std::getenv("VELLORY_SCREENSHOT"); shot && *shot) {
    const QString file = QString::fromLocal8Bit(shot);
    const char* tab = std::getenv("VELLORY_SCREENSHOT_TAB");
    if (tab && *tab) window.SSTab1()->setCurrentIndex(std::atoi(tab));
    QTimer::singleShot(500, &window, [&window, file] {
      const bool saved = window.grab().save(file);
      window.WindowHooks.EndProgram = [](vellory::MainWindow&) {};
      QApplication::exit(saved ? 0 : 1);
    });
  }
  return QApplication::exec();
}
