// Everything the production engine (and the ArchivesSpace code) asks of the
// window goes through UiPort: messages and questions, input boxes, the three
// run dialogs (blank-number boxes, box review, starting label), progress text,
// the cancel flag and yielding to the window's event processing. The Qt
// window implements it; tests use ScriptedUiPort. Without a window, Yield
// does nothing. Code that only talks to the user (the theme commands) takes
// the MessagePort part of it, which a window can implement alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "labels/label_prototype.h"
#include "labels/run_values.h"

namespace vellory {

// The title of every message of a production run.
inline constexpr const char* kPrintLabelsTitle = "Print labels";

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Question, Exclamation, Critical };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// What the review dialog works on: the box records (edited in place), the
// box prototype for the starting-label choice and the box font of the sample.
struct BoxReviewSession {
  std::vector<BoxLabelRecord>* Records = nullptr;  // element 0 the template
  int32_t Count = 0;                               // records 1 .. Count
  const LabelPrototype* BoxPrototype = nullptr;
  std::string FontName;
  int16_t FontSize = 0;
  int16_t* BoxFirstLabel = nullptr;  // gBoxFirstLabel, set by "First page start at ..."
  int32_t MaximumLineLength = 0;     // twips a box line may take; wider lines are marked
};

// Messages, questions and input boxes.
class MessagePort {
 public:
  virtual ~MessagePort() = default;

  // A message with one OK button.
  virtual void Tell(std::string_view text, std::string_view title, MessageIcon icon = MessageIcon::None) = 0;
  // A question; the answer is one of the buttons offered.
  virtual MessageAnswer Ask(std::string_view text, std::string_view title, MessageButtons buttons,
                            MessageIcon icon = MessageIcon::Question) = 0;
  // A modal input box. Returns the text typed; Cancel gives the empty text.
  virtual std::string Input(std::string_view prompt, std::string_view title, std::string_view defaultText) = 0;
};

class UiPort : public MessagePort {
 public:
  // Blank-box dialog "Box labels with blank box numbers". `rows` are
  // "caption" TAB "n labels" (or "1 label"). Returns the dialog answer: the
  // rows as the user left them joined by LF, or "CANCEL".
  virtual std::string BlankBoxLabels(const std::vector<std::string>& rows) = 0;
  // Review dialog "Review box labels before printing". Returns false when the
  // user chose "Do not print any box labels".
  virtual bool ReviewBoxLabels(BoxReviewSession& session) = 0;
  // Starting-label dialog "Choose the starting label" for a prototype:
  // the 0-based first label, or -1 when cancelled.
  virtual int32_t ChooseStartingLabel(const LabelPrototype& prototype) = 0;

  // Progress. The main window's caption; its visibility; the Exit button
  // (reading "&Cancel" during a run) enabled or not.
  virtual void MainCaption(std::string_view text) = 0;
  virtual void MainWindowVisible(bool visible) = 0;
  virtual void CancelButtonEnabled(bool enabled) = 0;
  // The progress window "Progress": shown or hidden, its labels by index
  // (0 step text, 1 and 3 further labels, 2 the whole percentage), their
  // visibility, and the progress bar's visibility.
  virtual void ProgressWindowVisible(bool visible) = 0;
  virtual void ProgressLabel(int index, std::string_view text) = 0;
  virtual void ProgressLabelVisible(int index, bool visible) = 0;
  virtual void ProgressBarVisible(bool visible) = 0;

  // Lets the window process its events (throttled by the implementation).
  virtual void Yield() = 0;

  // The cancel flag: set by the window's Cancel buttons and by the engine's
  // dialogs; never cleared during a run.
  bool CancelRequested() const { return cancelRequested_; }
  void RequestCancel() { cancelRequested_ = true; }
  void ResetCancel() { cancelRequested_ = false; }  // for a new run in tests

 private:
  bool cancelRequested_ = false;
};

}  // namespace vellory
