#include "testing/scripted_ui_port.h"

namespace vellory {

void ScriptedUiPort::Record(Kind kind, std::string_view title, std::string_view text, std::string_view answer) {
  events.push_back(Event{kind, std::string(title), std::string(text), std::string(answer), {}});
}

std::vector<std::string> ScriptedUiPort::Texts(Kind kind) const {
  std::vector<std::string> out;
  for (const Event& e : events) {
    if (e.kind == kind) out.push_back(e.text);
  }
  return out;
}

void ScriptedUiPort::Tell(std::string_view text, std::string_view title, MessageIcon) {
  Record(Kind::Tell, title, text, "");
}

MessageAnswer ScriptedUiPort::Ask(std::string_view text, std::string_view title, MessageButtons buttons, MessageIcon) {
  MessageAnswer a;
  if (!askAnswers.empty()) {
    a = askAnswers.front();
    askAnswers.pop_front();
  } else {
    a = (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel) ? MessageAnswer::Yes
                                                                                     : MessageAnswer::Ok;
  }
  const char* names[] = {"Ok", "Cancel", "Yes", "No"};
  Record(Kind::Ask, title, text, names[static_cast<int>(a)]);
  return a;
}

std::string ScriptedUiPort::Input(std::string_view prompt, std::string_view title, std::string_view defaultText) {
  std::string a;
  if (!inputAnswers.empty()) {
    a = inputAnswers.front();
    inputAnswers.pop_front();
  }
  Record(Kind::Input, title, prompt, a);
  events.back().defaultText = std::string(defaultText);
  return a;
}

std::string ScriptedUiPort::BlankBoxLabels(const std::vector<std::string>& rows) {
  std::string shown;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) shown += '\n';
    shown += rows[i];
  }
  std::string a = shown;
  if (!blankBoxAnswers.empty()) {
    a = blankBoxAnswers.front();
    blankBoxAnswers.pop_front();
  }
  Record(Kind::BlankBoxLabels, "Box labels with blank box numbers", shown, a);
  return a;
}

bool ScriptedUiPort::ReviewBoxLabels(BoxReviewSession& session) {
  bool print = true;
  if (!reviewAnswers.empty()) {
    auto f = std::move(reviewAnswers.front());
    reviewAnswers.pop_front();
    if (f) print = f(session);
  }
  Record(Kind::ReviewBoxLabels, "Review box labels before printing", std::to_string(session.Count),
         print ? "print" : "CANCEL");
  return print;
}

int32_t ScriptedUiPort::ChooseStartingLabel(const LabelPrototype& prototype) {
  int32_t a = -1;
  if (!startingLabelAnswers.empty()) {
    a = startingLabelAnswers.front();
    startingLabelAnswers.pop_front();
  }
  Record(Kind::ChooseStartingLabel, "Choose the starting label", prototype.DisplayName, std::to_string(a));
  return a;
}

void ScriptedUiPort::MainCaption(std::string_view text) {
  lastCaption_ = std::string(text);
  if (recordProgress) Record(Kind::MainCaption, "", text, "");
}
void ScriptedUiPort::MainWindowVisible(bool visible) {
  if (recordProgress) Record(Kind::MainWindowVisible, "", visible ? "True" : "False", "");
}
void ScriptedUiPort::CancelButtonEnabled(bool enabled) {
  if (recordProgress) Record(Kind::CancelButtonEnabled, "", enabled ? "True" : "False", "");
}
void ScriptedUiPort::ProgressWindowVisible(bool visible) {
  if (recordProgress) Record(Kind::ProgressWindowVisible, "", visible ? "True" : "False", "");
}
void ScriptedUiPort::ProgressLabel(int index, std::string_view text) {
  if (recordProgress) Record(Kind::ProgressLabel, std::to_string(index), text, "");
}
void ScriptedUiPort::ProgressLabelVisible(int index, bool visible) {
  if (recordProgress) Record(Kind::ProgressLabelVisible, std::to_string(index), visible ? "True" : "False", "");
}
void ScriptedUiPort::ProgressBarVisible(bool visible) {
  if (recordProgress) Record(Kind::ProgressBarVisible, "", visible ? "True" : "False", "");
}

void ScriptedUiPort::Yield() {
  ++yieldCount;
  if (onYield) onYield(*this);
}

}  // namespace vellory
