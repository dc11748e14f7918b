// Text and background colours of a control, as the window's rules read and
// set them: for a text box its text and base colours, for other controls the
// colours of their button face as well.
#pragma once

#include <QColor>
#include <cstdint>

class QWidget;

namespace vellory {

QColor TextColor(const QWidget* w);
QColor BackColor(const QWidget* w);
void SetTextColor(QWidget* w, const QColor& c);
void SetBackColor(QWidget* w, const QColor& c);

// OLE colours keep red in the low byte, green in the second, blue in the third.
QColor FromOleColor(uint32_t ole);
uint32_t ToOleColor(const QColor& c);

inline bool IsPureWhite(const QColor& c) { return c.red() == 255 && c.green() == 255 && c.blue() == 255; }

}  // namespace vellory
