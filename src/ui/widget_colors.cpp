/*
 * Reads and sets widget colours through the palette and converts them to and from integers with
 * red in the lowest byte.
 */
#include "ui/widget_colors.h"

#include <QPalette>
#include <QWidget>

namespace vellory {

QColor TextColor(const QWidget* w) { return w->palette().color(QPalette::Text); }
QColor BackColor(const QWidget* w) { return w->palette().color(QPalette::Base); }

void SetTextColor(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  // Widget kinds draw their text with different roles, so all three are set; TextColor reads back
  // only Text.
  p.setColor(QPalette::Text, c);
  p.setColor(QPalette::ButtonText, c);
  p.setColor(QPalette::WindowText, c);
  w->setPalette(p);
}

void SetBackColor(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, c);
  p.setColor(QPalette::Button, c);
  w->setPalette(p);
}

QColor FromOleColor(uint32_t ole) {
  return QColor(static_cast<int>(ole & 0xFF), static_cast<int>((ole >> 8) & 0xFF),
                static_cast<int>((ole >> 16) & 0xFF));
}

// Red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023. Alpha is dropped.
uint32_t ToOleColor(const QColor& c) {
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

}  // namespace vellory
