/*
 * Takes one port through each kind of question and checks the answers, the recorded events and
 * cancelling from the yield hook. Each queue is given a single answer, so the first call uses it
 * up and the second shows the default, which makes the order of calls matter.
 */
#include "testing/scripted_ui_port.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(ScriptedUiPortTest, RecordsTextsAndAnswersFromTheScript) {
  ScriptedUiPort ui;
  ui.AskAnswers = {MessageAnswer::No};
  ui.InputAnswers = {"typed"};
  ui.BlankBoxAnswers = {"CANCEL"};
  ui.StartingLabelAnswers = {3};
  ui.ReviewAnswers.push_back([](BoxReviewSession& s) {
    (*s.Records)[1].Deleted = true;
    return false;
  });
  ui.Tell("Hello", "Title");
  EXPECT_EQ(ui.Ask("Retry?", "Print labels", MessageButtons::YesNoCancel), MessageAnswer::No);
  EXPECT_EQ(ui.Ask("Again?", "Print labels", MessageButtons::YesNo), MessageAnswer::Yes);  // default
  EXPECT_EQ(ui.Input("Prompt", "Caption does not fit", "default"), "typed");
  EXPECT_EQ(ui.Input("Prompt", "Caption does not fit", "default"), "");  // Cancel
  EXPECT_EQ(ui.BlankBoxLabels({"Box\t6 labels"}), "CANCEL");
  EXPECT_EQ(ui.BlankBoxLabels({"Box\t6 labels", "Carton\t1 label"}), "Box\t6 labels\nCarton\t1 label");
  std::vector<BoxLabelRecord> records(3);
  BoxReviewSession session;
  session.Records = &records;
  session.Count = 2;
  EXPECT_FALSE(ui.ReviewBoxLabels(session));
  // The scripted function's edit reaches the caller's own vector through session.Records.
  EXPECT_TRUE(records[1].Deleted);
  EXPECT_TRUE(ui.ReviewBoxLabels(session));
  LabelPrototype p;
  EXPECT_EQ(ui.ChooseStartingLabel(p), 3);
  EXPECT_EQ(ui.ChooseStartingLabel(p), -1);
  ui.MainCaption("Read ");
  EXPECT_EQ(ui.LastCaption(), "Read ");
  EXPECT_EQ(ui.Texts(ScriptedUiPort::Kind::Tell), std::vector<std::string>{"Hello"});
  // Tell, Ask, Ask, Input are events 0 to 3, so a call added before the first Input shifts this
  // index.
  EXPECT_EQ(ui.Events[3].DefaultText, "default");
  ui.OnYield = [](ScriptedUiPort& port) {
    // The first Yield sees a count of 1 and passes; the second sees 2 and cancels.
    if (port.YieldCount == 2) port.RequestCancel();
  };
  ui.Yield();
  EXPECT_FALSE(ui.CancelRequested());
  ui.Yield();
  EXPECT_TRUE(ui.CancelRequested());
}

}  // namespace
}  // namespace vellory
