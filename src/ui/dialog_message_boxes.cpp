/*
 * Builds the program's modal boxes on Qt's own and turns what the user did into plain return
 * values. A message box is set up with the buttons asked for, run, and its clicked button compared
 * with the ones kept from the set-up. An input box returns its text. Both share the rule for a
 * missing title.
 */
#include "ui/dialog_message_boxes.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "ui/dialog_support.h"

namespace vellory {

namespace {

QString TitleOrProgram(std::string_view title) {
  return title.empty() ? QString::fromLatin1(kDefaultMessageTitle) : ToQ(title);
}

// Without a default label, None and a value outside the enum both end at NoIcon, and a compiler
// can warn when a new enumerator is not handled.
QMessageBox::Icon ToQtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

MessageAnswer ShowMessageBox(QWidget* parent, std::string_view text, std::string_view title, MessageButtons buttons,
                             MessageIcon icon) {
  QMessageBox box(parent);
  box.setObjectName(kMessageBoxName);
  box.setWindowTitle(TitleOrProgram(title));
  box.setText(ToQ(text));
  // Keeps Qt from guessing at rich text: a message holding "<b>" shows those characters as they
  // are.
  box.setTextFormat(Qt::PlainText);
  box.setIcon(ToQtIcon(icon));
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  QPushButton* yes = nullptr;
  QPushButton* no = nullptr;
  // Buttons that are not offered stay null; the default button and the answer below are worked out
  // from that.
  switch (buttons) {
    case MessageButtons::Ok:
      ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      // Esc on an OK-only box counts as pressing OK, so the caller gets Ok.
      box.setEscapeButton(ok);
      break;
    case MessageButtons::OkCancel:
      ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
      box.setEscapeButton(cancel);
      break;
    case MessageButtons::YesNo:
      // Both buttons take a role that Qt never picks as the escape button,
      // so Esc and the close button leave the question open.
      yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::ActionRole);
      no = box.addButton(QStringLiteral("&No"), QMessageBox::ActionRole);
      box.setWindowFlags((box.windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                         ~Qt::WindowCloseButtonHint);
      break;
    case MessageButtons::YesNoCancel:
      yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
      no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
      cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
      box.setEscapeButton(cancel);
      break;
  }
  // Enter presses OK where there is one, otherwise Yes; every button set has one of the two.
  box.setDefaultButton(ok != nullptr ? ok : yes);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  if (clicked == nullptr) {
    // Closed without a button (only where an escape button exists).
    return cancel != nullptr ? MessageAnswer::Cancel : MessageAnswer::Ok;
  }
  // The clicked button is not null here, so a button that was not offered cannot match.
  if (clicked == ok) return MessageAnswer::Ok;
  if (clicked == yes) return MessageAnswer::Yes;
  if (clicked == no) return MessageAnswer::No;
  // Cancel is the one button left.
  return MessageAnswer::Cancel;
}

std::string ShowInputBox(QWidget* parent, std::string_view prompt, std::string_view title,
                         std::string_view defaultText) {
  QInputDialog box(parent);
  box.setObjectName(kInputBoxName);
  box.setWindowTitle(TitleOrProgram(title));
  box.setLabelText(ToQ(prompt));
  box.setInputMode(QInputDialog::TextInput);
  box.setTextValue(ToQ(defaultText));
  box.setOkButtonText(QStringLiteral("OK"));
  box.setCancelButtonText(QStringLiteral("Cancel"));
  // Cancel and an empty text confirmed with OK both give "", so a caller cannot tell them apart.
  if (box.exec() != QDialog::Accepted) return {};
  return FromQ(box.textValue());
}

}  // namespace vellory
