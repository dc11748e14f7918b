// A UiPort for tests: records every text shown (messages, prompts, dialog
// contents, progress text) in order and answers from a script. Each kind of
// question has its own queue of answers; an empty queue gives the default
// answer noted at each queue.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "labels/ui_port.h"

namespace vellory {

class ScriptedUiPort : public UiPort {
 public:
  enum class Kind {
    Tell,
    Ask,
    Input,
    BlankBoxLabels,
    ReviewBoxLabels,
    ChooseStartingLabel,
    MainCaption,
    MainWindowVisible,
    CancelButtonEnabled,
    ProgressWindowVisible,
    ProgressLabel,
    ProgressLabelVisible,
    ProgressBarVisible,
  };
  struct Event {
    ScriptedUiPort::Kind Kind;
    std::string Title;        // message/input title; progress label index as text
    std::string Text;         // message, prompt, caption; dialog rows joined by LF
    std::string Answer;       // what the script answered ("" when nothing to answer)
    std::string DefaultText;  // input boxes: the default answer shown
  };

  // Answers, consumed front first.
  std::deque<MessageAnswer> AskAnswers;     // empty: the first button offered
  std::deque<std::string> InputAnswers;     // empty: "" (Cancel)
  std::deque<std::string> BlankBoxAnswers;  // empty: the rows unchanged, joined by LF
  // empty: print (true) with the records unchanged. A function may edit the
  // session before answering.
  std::deque<std::function<bool(BoxReviewSession&)>> ReviewAnswers;
  std::deque<int32_t> StartingLabelAnswers;  // empty: -1
  // Called at every Yield (for example to press Cancel after n yields).
  std::function<void(ScriptedUiPort&)> OnYield;
  // Record progress events (captions, labels) as well; on by default. Turn
  // off for long runs where only the questions matter.
  bool RecordProgress = true;

  std::vector<Event> Events;
  int64_t YieldCount = 0;

  // The texts of the recorded events of one kind, in order.
  std::vector<std::string> Texts(Kind kind) const;
  // The last main-window caption ("" when none).
  std::string LastCaption() const { return lastCaption_; }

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

 private:
  void Record(Kind kind, std::string_view title, std::string_view text, std::string_view answer);
  std::string lastCaption_;
};

}  // namespace vellory
