// Message boxes and input boxes as the program shows them: a box without a
// title carries the program's title "Vellory"; the buttons are the ones
// asked for. Esc and the title bar's close button answer only where the box
// has a way out that means "no answer": OK of an OK-only box, Cancel where
// Cancel is offered. A Yes/No question has no such way out, so there they do
// nothing.
#pragma once

#include <QWidget>
#include <string>
#include <string_view>

#include "labels/ui_port.h"

namespace vellory {

inline constexpr const char* kDefaultMessageTitle = "Vellory";

// Object names the boxes carry, so that tests can find them.
inline constexpr const char* kMessageBoxName = "VelloryMessageBox";
inline constexpr const char* kInputBoxName = "VelloryInputBox";

MessageAnswer ShowMessageBox(QWidget* parent, std::string_view text, std::string_view title, MessageButtons buttons,
                             MessageIcon icon);

// A modal input box with OK and Cancel. Returns the text typed, exactly as
// typed; Cancel (Esc, close) gives "".
std::string ShowInputBox(QWidget* parent, std::string_view prompt, std::string_view title,
                         std::string_view defaultText);

}  // namespace vellory
