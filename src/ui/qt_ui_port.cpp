/*
 * Turns the engine's user-interface calls into Qt message boxes, dialogs and changes to the main
 * window. The blank-box, review and progress windows are made on first use by their accessors and
 * held in QPointers, which become null by themselves when Qt deletes the widget. Calls that touch
 * the main window check it for null, while the progress calls go through Progress() and so create
 * that window when it is missing. The constructor installs the event hook and the destructor
 * removes it.
 */
#include "ui/qt_ui_port.h"

#include <QApplication>
#include <QPushButton>

#include "platform/yield_hook.h"
#include "ui/dialog_blank_box.h"
#include "ui/dialog_box_review.h"
#include "ui/dialog_choose_label.h"
#include "ui/dialog_message_boxes.h"
#include "ui/dialog_progress.h"
#include "ui/dialog_support.h"

namespace vellory {

void ProcessWindowEvents() {
  // Without an application object there is no event queue, so the call does nothing.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QtUiPort::QtUiPort(QWidget* mainWindow) : mainWindow_(mainWindow) { SetYieldHook(&ProcessWindowEvents); }

QtUiPort::~QtUiPort() {
  SetYieldHook(nullptr);
  // A window with a parent is left to that parent, since deleting it here as well would take it
  // from its owner. A pointer that Qt has already set to null is skipped.
  auto release = [](QWidget* w) {
    if (w != nullptr && w->parent() == nullptr) delete w;
  };
  release(blankBox_.data());
  release(review_.data());
  release(progress_.data());
}

void QtUiPort::Tell(std::string_view text, std::string_view title, MessageIcon icon) {
  ShowMessageBox(Parent(), text, title, MessageButtons::Ok, icon);
}

MessageAnswer QtUiPort::Ask(std::string_view text, std::string_view title, MessageButtons buttons, MessageIcon icon) {
  return ShowMessageBox(Parent(), text, title, buttons, icon);
}

std::string QtUiPort::Input(std::string_view prompt, std::string_view title, std::string_view defaultText) {
  return ShowInputBox(Parent(), prompt, title, defaultText);
}

FakeBoxLabelsDialog& QtUiPort::BlankBoxDialog() {
  if (!blankBox_) {
    blankBox_ = new FakeBoxLabelsDialog(Parent());
    // The lambda reads the port's OpenHelp when it is called, so a handler set or replaced after
    // the dialog was made still takes effect.
    blankBox_->OpenHelp = [this](const std::string& a) {
      if (OpenHelp) OpenHelp(a);
    };
  }
  return *blankBox_;
}

BoxReviewDialog& QtUiPort::ReviewDialog() {
  if (!review_) {
    review_ = new BoxReviewDialog(Parent());
    review_->OpenHelp = [this](const std::string& a) {
      if (OpenHelp) OpenHelp(a);
    };
  }
  return *review_;
}

ProgressWindow& QtUiPort::Progress() {
  if (!progress_) {
    // A window of its own: it stays on the screen while the main window is
    // hidden.
    progress_ = new ProgressWindow(nullptr);
    progress_->OnCancel = [this] {
      RequestCancel();
      if (OnCancel) OnCancel();
    };
  }
  return *progress_;
}

std::string QtUiPort::BlankBoxLabels(const std::vector<std::string>& rows) {
  // Every row the engine offers carries the theme's labels per page, which
  // is also the count Add gives a new caption.
  const int32_t perPage = rows.empty() ? 0 : BlankBoxRowCount(rows.front());
  // The question comes before the first label: the window's caption names
  // the theme while it is asked, not the reading's progress.
  if (RestingCaption) MainCaption(RestingCaption());
  return BlankBoxDialog().Ask(rows, perPage);
}

bool QtUiPort::ReviewBoxLabels(BoxReviewSession& session) {
  // The run's progress ("Folder 700/713") is over while the user reviews.
  if (RestingCaption) MainCaption(RestingCaption());
  const bool print = ReviewDialog().Review(session);
  // Only a visible main window is activated; a run may have hidden it through
  // MainWindowVisible(false).
  if (QWidget* w = Parent(); w != nullptr && w->isVisible()) w->activateWindow();
  return print;
}

int32_t QtUiPort::ChooseStartingLabel(const LabelPrototype& prototype) {
  int16_t offset = 0;
  // The namespace is written out because the plain name would find this member instead of the free
  // function. The offset stays 0 unless the dialog sets it.
  vellory::ChooseStartingLabel(Parent(), StartingLabelContext::BoxLabelsTab, &prototype, offset, OpenHelp);
  return offset;
}

void QtUiPort::MainCaption(std::string_view text) {
  if (QWidget* w = Parent()) w->setWindowTitle(ToQ(text));
}

void QtUiPort::MainWindowVisible(bool visible) {
  if (QWidget* w = Parent()) w->setVisible(visible);
}

void QtUiPort::CancelButtonEnabled(bool enabled) {
  QWidget* w = Parent();
  if (w == nullptr) return;
  // The button is looked up by object name on each call; a main window without it is left
  // unchanged.
  if (auto* b = w->findChild<QPushButton*>("Command1_2")) b->setEnabled(enabled);
}

void QtUiPort::ProgressWindowVisible(bool visible) {
  ProgressWindow& p = Progress();
  if (visible) {
    // A window already on the screen is not centred again, so it keeps the place the user gave it.
    if (!p.isVisible()) {
      p.show();
      CenterForm(&p);
    }
    p.raise();
    // Events are processed directly, not through the throttled Yield, so the window can be painted
    // before the work goes on.
    ProcessWindowEvents();
  } else {
    p.hide();
  }
}

void QtUiPort::ProgressLabel(int index, std::string_view text) { Progress().SetLabel(index, text); }

void QtUiPort::ProgressLabelVisible(int index, bool visible) { Progress().SetLabelVisible(index, visible); }

void QtUiPort::ProgressBarVisible(bool visible) { Progress().SetBarVisible(visible); }

void QtUiPort::Yield() { YieldToUi(); }

}  // namespace vellory
