// Vellory's program entry: the main window, started up and shown. The
// program takes no arguments of its own but --help and --version, which it
// answers on the terminal without starting the window (so they work with
// no display); the Qt toolkit's own options (-platform NAME, -style NAME)
// are passed on to it. With VELLORY_SCREENSHOT set to a file name it saves
// a picture of its window there once it is on the screen, and ends.
#include <QApplication>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <cstdlib>

#include "platform/command_line.h"
#include "platform/heap_settings.h"
#include "ui/dialog_hooks.h"
#include "ui/main_window.h"
#include "ui/qt_ui_port.h"
#include "ui/theme_window_qt.h"

int main(int argc, char** argv) {
  CLI::App options("Prints box and folder labels for archival collections: the main window.", "vellory");
  vellory::SetUpCommandLine(options, "vellory");
  options.allow_extras();
  options.footer("The Qt toolkit's own options, such as -platform NAME or -style NAME, are passed on to it.");
  if (const std::optional<int> status = vellory::ParseCommandLine(options, argc, argv, stdout, stderr)) return *status;
  for (const std::string& extra : options.remaining())
    if (extra.starts_with("--")) return vellory::CommandLineRefused(options, "no option " + extra, stderr);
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
