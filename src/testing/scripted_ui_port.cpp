/*
 * Plays the user's part for code that talks to a UiPort. A question settles its answer first, from
 * its queue or a default, and only then passes through Record, so Events holds what the caller was
 * really given, in call order. Progress calls take the same path but leave an event only while
 * RecordProgress is set. Yield adds no event of its own; it counts and hands control to the test's
 * hook.
 */
#include "testing/scripted_ui_port.h"

namespace vellory {

void ScriptedUiPort::Record(Kind kind, std::string_view title, std::string_view text, std::string_view answer) {
  Events.push_back(Event{kind, std::string(title), std::string(text), std::string(answer), {}});
}

std::vector<std::string> ScriptedUiPort::Texts(Kind kind) const {
  std::vector<std::string> out;
  for (const Event& e : Events) {
    if (e.Kind == kind) out.push_back(e.Text);
  }
  return out;
}

void ScriptedUiPort::Tell(std::string_view text, std::string_view title, MessageIcon) {
  Record(Kind::Tell, title, text, "");
}

MessageAnswer ScriptedUiPort::Ask(std::string_view text, std::string_view title, MessageButtons buttons, MessageIcon) {
  MessageAnswer a;
  if (!AskAnswers.empty()) {
    a = AskAnswers.front();
    AskAnswers.pop_front();
  } else {
    // With no script left, both sets that contain Yes answer Yes, and the rest answer Ok.
    a = (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel) ? MessageAnswer::Yes
                                                                                     : MessageAnswer::Ok;
  }
  // Indexed by the enum's numeric value, so the order here must follow MessageAnswer: an answer of
  // value 2 is recorded as "Yes".
  const char* names[] = {"Ok", "Cancel", "Yes", "No"};
  Record(Kind::Ask, title, text, names[static_cast<int>(a)]);
  return a;
}

std::string ScriptedUiPort::Input(std::string_view prompt, std::string_view title, std::string_view defaultText) {
  std::string a;
  if (!InputAnswers.empty()) {
    a = InputAnswers.front();
    InputAnswers.pop_front();
  }
  Record(Kind::Input, title, prompt, a);
  // Record leaves DefaultText empty, so it is filled in on the event just appended; nothing may be
  // recorded between the two lines.
  Events.back().DefaultText = std::string(defaultText);
  return a;
}

std::string ScriptedUiPort::BlankBoxLabels(const std::vector<std::string>& rows) {
  std::string shown;
  for (size_t i = 0; i < rows.size(); ++i) {
    // The LF goes before each row but the first, so rows "a" and "b" give "a\nb" with none at the
    // end, and no rows give "".
    if (i > 0) shown += '\n';
    shown += rows[i];
  }
  std::string a = shown;
  if (!BlankBoxAnswers.empty()) {
    a = BlankBoxAnswers.front();
    BlankBoxAnswers.pop_front();
  }
  Record(Kind::BlankBoxLabels, "Box labels with blank box numbers", shown, a);
  return a;
}

bool ScriptedUiPort::ReviewBoxLabels(BoxReviewSession& session) {
  bool print = true;
  if (!ReviewAnswers.empty()) {
    // Taken off the queue before it runs, so the function can queue further reviews itself. An
    // empty function counts as print.
    auto f = std::move(ReviewAnswers.front());
    ReviewAnswers.pop_front();
    if (f) print = f(session);
  }
  Record(Kind::ReviewBoxLabels, "Review box labels before printing", std::to_string(session.Count),
         print ? "print" : "CANCEL");
  return print;
}

int32_t ScriptedUiPort::ChooseStartingLabel(const LabelPrototype& prototype) {
  int32_t a = -1;
  if (!StartingLabelAnswers.empty()) {
    a = StartingLabelAnswers.front();
    StartingLabelAnswers.pop_front();
  }
  Record(Kind::ChooseStartingLabel, "Choose the starting label", prototype.DisplayName, std::to_string(a));
  return a;
}

void ScriptedUiPort::MainCaption(std::string_view text) {
  // Kept even when RecordProgress is off, so LastCaption still works in long runs.
  lastCaption_ = std::string(text);
  if (RecordProgress) Record(Kind::MainCaption, "", text, "");
}
void ScriptedUiPort::MainWindowVisible(bool visible) {
  if (RecordProgress) Record(Kind::MainWindowVisible, "", visible ? "True" : "False", "");
}
void ScriptedUiPort::CancelButtonEnabled(bool enabled) {
  if (RecordProgress) Record(Kind::CancelButtonEnabled, "", enabled ? "True" : "False", "");
}
void ScriptedUiPort::ProgressWindowVisible(bool visible) {
  if (RecordProgress) Record(Kind::ProgressWindowVisible, "", visible ? "True" : "False", "");
}
void ScriptedUiPort::ProgressLabel(int index, std::string_view text) {
  if (RecordProgress) Record(Kind::ProgressLabel, std::to_string(index), text, "");
}
void ScriptedUiPort::ProgressLabelVisible(int index, bool visible) {
  if (RecordProgress) Record(Kind::ProgressLabelVisible, std::to_string(index), visible ? "True" : "False", "");
}
void ScriptedUiPort::ProgressBarVisible(bool visible) {
  if (RecordProgress) Record(Kind::ProgressBarVisible, "", visible ? "True" : "False", "");
}

void ScriptedUiPort::Yield() {
  // Counted before the hook runs, so the hook sees 1 on the first call.
  ++YieldCount;
  if (OnYield) OnYield(*this);
}

}  // namespace vellory
