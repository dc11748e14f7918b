// The window side of the engine's UiPort: message and input boxes, the
// three run dialogs, the progress window, the main window's caption,
// visibility and Cancel button, and yielding to Qt's event processing.
//
// Yielding goes through the platform yield hook, which the port installs for
// as long as it lives: library code and the engine both reach the same
// throttled call (at most every ~20 ms), so a long run repaints the windows
// and a click on Cancel gets through within a fraction of a second.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "labels/ui_port.h"

namespace vellory {

class BoxReviewDialog;
class FakeBoxLabelsDialog;
class ProgressWindow;

class QtUiPort : public UiPort {
 public:
  // `mainWindow` owns the dialogs and is the parent of every box; its
  // caption, visibility and "Command1_2" button (Exit, "&Cancel" during a
  // run) are what MainCaption, MainWindowVisible and CancelButtonEnabled
  // change. It may be null (tests): the boxes then have no parent.
  explicit QtUiPort(QWidget* mainWindow = nullptr);
  ~QtUiPort() override;
  QtUiPort(const QtUiPort&) = delete;
  QtUiPort& operator=(const QtUiPort&) = delete;

  // Opens a help topic; handed to every dialog. Nothing when unset.
  std::function<void(const std::string& anchor)> OpenHelp;
  // Runs after the progress window's Cancel set the cancel flag (the
  // ArchivesSpace side hangs its own cancel here).
  std::function<void()> OnCancel;
  // The main window's caption at rest (the theme's name), which it shows
  // again while the box labels are reviewed. Nothing when unset.
  std::function<std::string()> RestingCaption;

  void Tell(std::string_view text, std::string_view title, MessageIcon icon = MessageIcon::None) override;
  MessageAnswer Ask(std::string_view text, std::string_view title, MessageButtons buttons,
                    MessageIcon icon = MessageIcon::Question) override;
  std::string Input(std::string_view prompt, std::string_view title, std::string_view defaultText) override;
  std::string BlankBoxLabels(const std::vector<std::string>& rows) override;
  bool ReviewBoxLabels(BoxReviewSession& session) override;
  int32_t ChooseStartingLabel(const LabelPrototype& prototype) override;
  void MainCaption(std::string_view text) override;
  void MainWindowVisible(bool visible) override;
  void CancelButtonEnabled(bool enabled) override;
  void ProgressWindowVisible(bool visible) override;
  void ProgressLabel(int index, std::string_view text) override;
  void ProgressLabelVisible(int index, bool visible) override;
  void ProgressBarVisible(bool visible) override;
  void Yield() override;

  // The dialogs, created on first use and kept for the life of the port.
  FakeBoxLabelsDialog& BlankBoxDialog();
  BoxReviewDialog& ReviewDialog();
  ProgressWindow& Progress();

 private:
  QWidget* Parent() const { return mainWindow_.data(); }

  QPointer<QWidget> mainWindow_;
  // Children of the main window, which deletes them; without a main window
  // (and for the progress window, which is a window of its own) the port
  // deletes them.
  QPointer<FakeBoxLabelsDialog> blankBox_;
  QPointer<BoxReviewDialog> review_;
  QPointer<ProgressWindow> progress_;
};

// Processes the pending events of the application (the yield hook itself).
void ProcessWindowEvents();

}  // namespace vellory
