#include "ui/window_rules.h"

#include <gtest/gtest.h>

#include "ui/line_width.h"
#include "ui/online_help.h"

namespace vellory {
namespace {

TEST(WindowRulesTest, ByTensSpinner) {
  struct Case {
    int tens, partner;
    const char* text;
    int expectTens, expectPartner;
  };
  const Case cases[] = {
      {3, 37, "37", 3, 30},  // from 37 with tens 4, stepped down
      {5, 37, "37", 5, 50},  // stepped up
      {3, 40, "40", 3, 30},  // from 40 stepped down by tens
      {0, 7, "7", 0, 1},     // tens 0 gives 1
      {0, 10, "10", 0, 1},
  };
  for (const Case& c : cases) {
    TensStep s = StepByTens(c.tens, c.partner, c.text);
    EXPECT_EQ(s.tens, c.expectTens) << c.tens << " " << c.partner;
    EXPECT_EQ(s.partner, c.expectPartner) << c.tens << " " << c.partner;
  }
}

TEST(WindowRulesTest, LineLengthRange) {
  LabelPrototype p;
  p.LineWidthDefault = 4500;
  p.LineWidthMinimum = 3600;
  p.LineWidthMaximum = 5400;
  SpinnerRange inside = LineLengthRange(4800, p);
  EXPECT_FALSE(inside.resetValue);
  EXPECT_EQ(inside.min, 3600);
  EXPECT_EQ(inside.max, 5400);
  SpinnerRange outside = LineLengthRange(6000, p);
  EXPECT_TRUE(outside.resetValue);
  EXPECT_EQ(outside.value, 4500);
}

TEST(WindowRulesTest, BoxRows) {
  LabelPrototype p;
  p.WarningLinePresent = true;
  p.LinesAvailable = 11;
  BoxRowsPlan a = PlanBoxRows(p);
  EXPECT_EQ(a.visibleLines, 11);
  EXPECT_TRUE(a.warningRow);
  EXPECT_EQ(a.row15Caption, "Warning:");
  EXPECT_EQ(a.row15Top, 5330);
  EXPECT_EQ(a.warningFrameTop, 5930);
  for (int n : {13, 14}) {
    p.LinesAvailable = static_cast<int16_t>(n);
    EXPECT_EQ(PlanBoxRows(p).row15Top, 6480) << n;
  }
  p.WarningLinePresent = false;
  p.LinesAvailable = 15;
  BoxRowsPlan b = PlanBoxRows(p);
  EXPECT_TRUE(b.plainRow15);
  EXPECT_EQ(b.row15Caption, "Line 15:");
  EXPECT_EQ(b.row15Top, 6480);
  EXPECT_FALSE(b.colorButtonShown);
  p.LinesAvailable = 9;
  BoxRowsPlan c = PlanBoxRows(p);
  EXPECT_EQ(c.visibleLines, 9);
  EXPECT_FALSE(c.plainRow15);
  EXPECT_FALSE(c.warningRow);
}

TEST(WindowRulesTest, CollectionMarker) {
  MarkerLines two = FindCollectionMarker({"a", "%T%", "b", "%T%"}, 4);
  EXPECT_EQ(two.first, 1);
  EXPECT_EQ(two.toEmpty, std::vector<int>{3});
  EXPECT_EQ(FindCollectionMarker({"%t%", " %T%", "x"}, 3).first, -1);
  EXPECT_EQ(FindCollectionMarker({"a", "b", "%T%"}, 2).first, -1);  // beyond the prototype's lines
}

TEST(WindowRulesTest, RoundHalfEven) {
  EXPECT_EQ(RoundHalfEven(7.5), 8);
  EXPECT_EQ(RoundHalfEven(6.5), 6);
  EXPECT_EQ(RoundHalfEven(3.7), 4);
  EXPECT_EQ(RoundHalfEven(50.0), 50);
}

TEST(LineWidthTest, MarkupRemoval) {
  EXPECT_EQ(RemoveMarkup("<b>Box</b> 12"), "Box 12");
  EXPECT_EQ(RemoveMarkup("a < b"), "a < b");
  EXPECT_EQ(RemoveMarkup("a<b<c>d"), "a<bd");
  EXPECT_EQ(RemoveMarkup("<>x<"), "x<");
  EXPECT_EQ(RemoveMarkup(""), "");
}

TEST(LineWidthTest, ColoursSwapOnceEachWay) {
  const QColor black(0, 0, 0), white(255, 255, 255);
  BoxColors marked = ColorsAfterCheck({black, white}, true);
  EXPECT_EQ(marked.text, white);
  EXPECT_EQ(marked.back, black);
  BoxColors again = ColorsAfterCheck(marked, true);
  EXPECT_EQ(again.text, white);
  EXPECT_EQ(again.back, black);
  BoxColors back = ColorsAfterCheck(marked, false);
  EXPECT_EQ(back.text, black);
  EXPECT_EQ(back.back, white);
  BoxColors still = ColorsAfterCheck(back, false);
  EXPECT_EQ(still.text, black);
  EXPECT_EQ(still.back, white);
}

TEST(OnlineHelpTest, Addresses) {
  const std::string base = "https://docs.example.org/public/Vellory/documentation/";
  EXPECT_EQ(HelpAddress(base, "divthemes"), base + "#divthemes");
  EXPECT_EQ(HelpAddress(base, "#divthemes"), base + "#divthemes");
  EXPECT_EQ(HelpAddress(base, ""), base + "#");
  EXPECT_EQ(MainWindowHelpAnchor(2), "settingsdatamapping");
  EXPECT_EQ(MainWindowHelpAnchor(5), "");
}

TEST(OnlineHelpTest, OnlyWebAddressesAreOpened) {
  EXPECT_TRUE(IsOpenableHelpAddress("https://docs.example.org/public/Vellory/documentation/#x"));
  EXPECT_TRUE(IsOpenableHelpAddress("HTTP://docs.example.org/a#b"));
  EXPECT_FALSE(IsOpenableHelpAddress("file:///etc/passwd#x"));
  EXPECT_FALSE(IsOpenableHelpAddress("javascript:alert(1)#x"));
  EXPECT_FALSE(IsOpenableHelpAddress("/public/Vellory/documentation/#x"));
  EXPECT_FALSE(IsOpenableHelpAddress("https:///nohost#x"));
  EXPECT_FALSE(IsOpenableHelpAddress(""));
}

}  // namespace
}  // namespace vellory
