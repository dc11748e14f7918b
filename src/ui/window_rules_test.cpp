/*
 * Checks the window rules, the markup and colour helpers and the help addresses by calling plain
 * functions with literal inputs and comparing the results, without creating a window. The tests
 * share no variables; within a test, a prototype or colour pair may carry over from one check to
 * the next, so the order of statements there matters.
 */
#include "ui/window_rules.h"

#include <gtest/gtest.h>

#include "ui/line_width.h"
#include "ui/online_help.h"

namespace vellory {
namespace {

// The row with 40 depends on the text's closing 0: without that exception 30 < 40 would push the
// tens back to 4 and the spinner could not step down.
TEST(WindowRulesTest, ByTensSpinner) {
  struct Case {
    int Tens, Partner;
    const char* Text;
    int ExpectTens, ExpectPartner;
  };
  const Case cases[] = {
      {3, 37, "37", 3, 30},  // from 37 with tens 4, stepped down
      {5, 37, "37", 5, 50},  // stepped up
      {3, 40, "40", 3, 30},  // from 40 stepped down by tens
      {0, 7, "7", 0, 1},     // tens 0 gives 1
      {0, 10, "10", 0, 1},
  };
  for (const Case& c : cases) {
    TensStep s = StepByTens(c.Tens, c.Partner, c.Text);
    EXPECT_EQ(s.Tens, c.ExpectTens) << c.Tens << " " << c.Partner;
    EXPECT_EQ(s.Partner, c.ExpectPartner) << c.Tens << " " << c.Partner;
  }
}

TEST(WindowRulesTest, LineLengthRange) {
  LabelPrototype p;
  p.LineWidthDefault = 4500;
  p.LineWidthMinimum = 3600;
  p.LineWidthMaximum = 5400;
  SpinnerRange inside = LineLengthRange(4800, p);
  EXPECT_FALSE(inside.ResetValue);
  EXPECT_EQ(inside.Min, 3600);
  EXPECT_EQ(inside.Max, 5400);
  // 6000 lies above the maximum of 5400, so the value falls back to the default rather than to the
  // nearest limit.
  SpinnerRange outside = LineLengthRange(6000, p);
  EXPECT_TRUE(outside.ResetValue);
  EXPECT_EQ(outside.Value, 4500);
}

TEST(WindowRulesTest, BoxRows) {
  LabelPrototype p;
  p.WarningLinePresent = true;
  p.LinesAvailable = 11;
  BoxRowsPlan a = PlanBoxRows(p);
  EXPECT_EQ(a.VisibleLines, 11);
  EXPECT_TRUE(a.WarningRow);
  EXPECT_EQ(a.Row15Caption, "Warning:");
  // Row 12 starts at 720 + 410 * 11 = 5230, and the warning row adds 100; its frame follows 600
  // lower.
  EXPECT_EQ(a.Row15Top, 5330);
  EXPECT_EQ(a.WarningFrameTop, 5930);
  // 13 is the first count at the fixed top; by the spacing formula it would give 6150.
  for (int n : {13, 14}) {
    p.LinesAvailable = static_cast<int16_t>(n);
    EXPECT_EQ(PlanBoxRows(p).Row15Top, 6480) << n;
  }
  // Without a warning line the limit rises from 14 to 15, which is what lets row 15 become a plain
  // line.
  p.WarningLinePresent = false;
  p.LinesAvailable = 15;
  BoxRowsPlan b = PlanBoxRows(p);
  EXPECT_TRUE(b.PlainRow15);
  EXPECT_EQ(b.Row15Caption, "Line 15:");
  EXPECT_EQ(b.Row15Top, 6480);
  EXPECT_FALSE(b.ColorButtonShown);
  p.LinesAvailable = 9;
  BoxRowsPlan c = PlanBoxRows(p);
  EXPECT_EQ(c.VisibleLines, 9);
  EXPECT_FALSE(c.PlainRow15);
  EXPECT_FALSE(c.WarningRow);
}

TEST(WindowRulesTest, CollectionMarker) {
  MarkerLines two = FindCollectionMarker({"a", "%T%", "b", "%T%"}, 4);
  EXPECT_EQ(two.First, 1);
  EXPECT_EQ(two.ToEmpty, std::vector<int>{3});
  // The match is on the whole text and its case, so a lower-case letter or a leading space is
  // enough to miss.
  EXPECT_EQ(FindCollectionMarker({"%t%", " %T%", "x"}, 3).First, -1);
  EXPECT_EQ(FindCollectionMarker({"a", "b", "%T%"}, 2).First, -1);  // beyond the prototype's lines
}

// 7.5 and 6.5 together tell half to even from half up, which would give 7 for the second.
TEST(WindowRulesTest, RoundHalfEven) {
  EXPECT_EQ(RoundHalfEven(7.5), 8);
  EXPECT_EQ(RoundHalfEven(6.5), 6);
  EXPECT_EQ(RoundHalfEven(3.7), 4);
  EXPECT_EQ(RoundHalfEven(50.0), 50);
}

TEST(LineWidthTest, MarkupRemoval) {
  EXPECT_EQ(RemoveMarkup("<b>Box</b> 12"), "Box 12");
  EXPECT_EQ(RemoveMarkup("a < b"), "a < b");
  // Only the innermost closed pair goes: the first "<" has no ">" of its own before the next "<"
  // and stays as text.
  EXPECT_EQ(RemoveMarkup("a<b<c>d"), "a<bd");
  EXPECT_EQ(RemoveMarkup("<>x<"), "x<");
  EXPECT_EQ(RemoveMarkup(""), "");
}

TEST(LineWidthTest, ColoursSwapOnceEachWay) {
  const QColor black(0, 0, 0), white(255, 255, 255);
  BoxColors marked = ColorsAfterCheck({black, white}, true);
  EXPECT_EQ(marked.Text, white);
  EXPECT_EQ(marked.Back, black);
  // Marking a box that is already marked must leave it white on black; a plain swap on each call
  // would turn it back.
  BoxColors again = ColorsAfterCheck(marked, true);
  EXPECT_EQ(again.Text, white);
  EXPECT_EQ(again.Back, black);
  BoxColors back = ColorsAfterCheck(marked, false);
  EXPECT_EQ(back.Text, black);
  EXPECT_EQ(back.Back, white);
  BoxColors still = ColorsAfterCheck(back, false);
  EXPECT_EQ(still.Text, black);
  EXPECT_EQ(still.Back, white);
}

TEST(OnlineHelpTest, Addresses) {
  const std::string base = "https://docs.example.org/public/Vellory/documentation/";
  EXPECT_EQ(HelpAddress(base, "divthemes"), base + "#divthemes");
  // An anchor given with its "#" must not get a second one.
  EXPECT_EQ(HelpAddress(base, "#divthemes"), base + "#divthemes");
  EXPECT_EQ(HelpAddress(base, ""), base + "#");
  EXPECT_EQ(MainWindowHelpAnchor(2), "settingsdatamapping");
  EXPECT_EQ(MainWindowHelpAnchor(5), "");
}

TEST(OnlineHelpTest, OnlyWebAddressesAreOpened) {
  EXPECT_TRUE(IsOpenableHelpAddress("https://docs.example.org/public/Vellory/documentation/#x"));
  // The scheme is accepted in capitals too, while a missing scheme or an empty host is refused
  // below.
  EXPECT_TRUE(IsOpenableHelpAddress("HTTP://docs.example.org/a#b"));
  EXPECT_FALSE(IsOpenableHelpAddress("file:///etc/passwd#x"));
  EXPECT_FALSE(IsOpenableHelpAddress("javascript:alert(1)#x"));
  EXPECT_FALSE(IsOpenableHelpAddress("/public/Vellory/documentation/#x"));
  EXPECT_FALSE(IsOpenableHelpAddress("https:///nohost#x"));
  EXPECT_FALSE(IsOpenableHelpAddress(""));
}

}  // namespace
}  // namespace vellory
