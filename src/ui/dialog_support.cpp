/*
 * Converts each twip value to pixels on its own, centres windows, switches the busy cursor and
 * picks a starting folder for file dialogs. The cursor state is read back from QApplication, not
 * kept here. The folder lives in one static string, which RememberFileDialogChoice writes and
 * FileDialogFolder falls back on.
 */
#include "ui/dialog_support.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "platform/folders.h"
#include "platform/yield_hook.h"

namespace vellory {

void PlaceTwips(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

void SizeTwips(QWidget* w, int width, int height) { w->setFixedSize(TwipsToPixels(width), TwipsToPixels(height)); }

void CenterForm(QWidget* w) {
  QScreen* screen = w->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QSize size = w->frameGeometry().size();
  w->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

void SetBusyCursor(bool busy) {
  const QCursor* current = QApplication::overrideCursor();
  const bool isBusy = current != nullptr && current->shape() == Qt::WaitCursor;
  // Calls do not nest: after two calls with true, a single false brings the arrow back.
  if (busy == isBusy) return;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
  }
  // Pending events run here, so slots may fire before this returns.
  QApplication::processEvents();
}

namespace {
QString& LastDialogFolder() {
  static QString folder;
  return folder;
}
}  // namespace

QString FileDialogFolder(const QString& current) {
  if (!current.isEmpty()) {
    const QFileInfo named(current);
    if (named.isDir()) return named.absoluteFilePath();
    // A file not yet created still gives its folder. A bare "notes.txt" would resolve to the
    // working folder, so isAbsolute turns it away.
    if (named.absoluteDir().exists() && named.isAbsolute()) return named.absolutePath();
  }
  if (!LastDialogFolder().isEmpty() && QFileInfo(LastDialogFolder()).isDir()) return LastDialogFolder();
  return QString::fromStdString(DocumentsFolder().string());
}

void RememberFileDialogChoice(const QString& chosen) {
  if (chosen.isEmpty()) return;
  const QFileInfo info(chosen);
  LastDialogFolder() = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

}  // namespace vellory
