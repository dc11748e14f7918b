// Driving dialogs in GoogleTest: the test program's QApplication (see
// qt_app.h), and a way to act on a modal dialog once it is on the screen,
// since exec() does not return until it is answered.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <memory>
#include "ui/testing/qt_app.h"

// Include this header in one source file of a test program only: it also
// defines the program's leak-check suppressions. Fontconfig keeps caches
// that it never frees; Qt opens it for every window test.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace vellory::testing {

// Qt's offscreen platform warns about window hints it cannot apply.
inline void QuietOffscreenWarnings(QtMsgType type, const QMessageLogContext&, const QString& msg) {
  if (msg.startsWith(QLatin1String("This plugin does not support"))) return;
  const QByteArray text = msg.toLocal8Bit();
  std::fprintf(stderr, "%s\n", text.constData());
  if (type == QtFatalMsg) std::abort();
}

// The test program's QApplication (offscreen, private settings folder).
inline QApplication& TestApp() {
  static QApplication* app = [] {
    qInstallMessageHandler(&QuietOffscreenWarnings);
    return &EnsureQtApp();
  }();
  return *app;
}

// The visible top-level window with this object name, or null.
inline QWidget* ShownWindow(const QString& objectName) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->objectName() == objectName) return w;
  }
  return nullptr;
}

// Runs `action` once the window named `objectName` is shown (polled every
// 10 ms, for at most `timeoutMs`). The action runs inside the dialog's own
// event loop, so it can click its buttons.
inline void WhenShown(const QString& objectName, std::function<void(QWidget*)> action, int timeoutMs = 10000) {
  auto* timer = new QTimer(&TestApp());
  auto waited = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, timer, [=] {
    *waited += 10;
    if (QWidget* w = ShownWindow(objectName)) {
      timer->stop();
      timer->deleteLater();
      action(w);
      return;
    }
    if (*waited > timeoutMs) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(10);
}

}  // namespace vellory::testing
