// Small helpers every window and dialog of the program shares: text
// conversion between the engine's UTF-8 strings and Qt, placing controls by
// twips (15 twips to a pixel on a 96-dpi screen), centring a window on its
// screen, the window flags of a dialog without a close box, and the busy
// cursor.
#pragma once

#include <QString>
#include <QWidget>
#include <Qt>
#include <string>
#include <string_view>

namespace vellory {

inline QString ToQ(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string FromQ(const QString& s) { return s.toStdString(); }

// Twips to pixels (15 twips to a pixel, rounded).
inline int TwipsToPixels(int twips) { return (twips + (twips >= 0 ? 7 : -7)) / 15; }

// Places a control at left, top with width × height, all in twips.
void PlaceTwips(QWidget* w, int left, int top, int width, int height);
// Sets a window's fixed size in twips.
void SizeTwips(QWidget* w, int width, int height);

// A dialog with a title bar but no close, minimise or maximise button.
inline constexpr Qt::WindowFlags kNoControlBoxFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// Moves the window to the middle of its screen (of the primary screen when
// it has none yet); does nothing when no screen is known.
void CenterForm(QWidget* w);

// The hourglass while true, the arrow otherwise; changes the pointer only
// when it differs, and then lets the window repaint.
void SetBusyCursor(bool busy);

// The help button's caption and tool tip.
inline constexpr const char* kHelpToolTip = " Go to online help ";

// The folder a file dialog opens in: the folder of `current` (a file or a
// folder a box names) when it exists, else the folder the last dialog
// chose, else the user's documents folder; never the working folder.
QString FileDialogFolder(const QString& current = QString());
// Remembers the folder of a path a file dialog chose.
void RememberFileDialogChoice(const QString& chosen);

}  // namespace vellory
