#include "labels/marker_plan.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "labels/rtf_prototype.h"

namespace vellory {
namespace {

// The markers of a box-label line: its top-line marker, numbered lines, the
// warning line and the bottom line, in the order the box filler replaces them.
constexpr std::array<std::string_view, 6> kMarkers = {" TopLineA", "YerLine2",   "YerLine5",
                                                      "YerLine15", "YerWarning", " YerBottomLine"};

const LaterMarkers& Later() {
  static const LaterMarkers later({kMarkers.begin() + 1, kMarkers.end()});
  return later;
}

MarkerLinePlan Plan(std::string_view line) { return MarkerLinePlan(line, kMarkers[0], Later()); }

std::string OneAfterAnother(std::string line, std::span<const std::string_view> texts) {
  for (size_t i = 0; i < kMarkers.size(); ++i) ReplaceMarker(line, kMarkers[i], texts[i]);
  return line;
}

// The plan's line, appended to what the output held.
std::string Planned(std::string_view line, std::span<const std::string_view> texts) {
  std::string out = "kept ";
  Plan(line).AppendFilled(out, line, texts);
  EXPECT_EQ(out.substr(0, 5), "kept ");
  return out.substr(5);
}

TEST(MarkerLinePlan, PrototypeLineIsFilledAsReplacingOneAfterAnother) {
  const std::string line = "\\f0\\fs24\\insrsid1 YerLine2}{\\rtlch\\fcs1 \\par } YerBottomLine\\cell YerLine2";
  const std::array<std::string_view, 6> texts = {"t", "\\b Box 1\\b0 ", "", "", "", " Series MS 12 Box 1"};
  MarkerLinePlan plan = Plan(line);
  EXPECT_TRUE(plan.Usable());
  EXPECT_TRUE(plan.HoldsMarker());
  EXPECT_TRUE(MarkerLinePlan::TextsFit(texts));
  EXPECT_EQ(Planned(line, texts), OneAfterAnother(line, texts));
  EXPECT_EQ(Planned(line, texts),
            "\\f0\\fs24\\insrsid1 \\b Box 1\\b0 }{\\rtlch\\fcs1 \\par } Series MS 12 Box 1\\cell \\b Box 1\\b0 ");
  EXPECT_FALSE(Plan("\\par no marker Ye r TopLine").HoldsMarker());
  EXPECT_TRUE(Plan("").Usable());
  EXPECT_TRUE(Plan(" TopLineA").HoldsMarker());
}

// Where the texts or the bytes next to the markers could make a later marker,
// the plan says so (and replacing one after another gives another line).
TEST(MarkerLinePlan, TextsAndBytesThatCouldMakeALaterMarkerAreTold) {
  struct Case {
    const char* What;
    std::string Line;
    std::array<std::string_view, 6> Texts;
    bool Usable;
    bool Fits;
  };
  const Case cases[] = {
      {"a text holding a later marker", "a YerLine2 b YerLine5 c", {"", "YerLine5", "five", "", "", ""}, true, false},
      {"a text ending in the stem's start", "a YerLine2rLine5", {"", "Ye", "five", "", "", ""}, true, false},
      {"a text ending in one character of it", "YerLine2erLine5", {"", "Y", "five", "", "", ""}, true, false},
      {"the top-line text holding the stem", " TopLineA YerLine2", {"YerWarning", "", "", "", "w", ""}, true, false},
      {"bytes before a marker ending in a marker's start",
       "YeYerLine2rLine5",
       {"", "", "five", "", "", ""},
       false,
       true},
      {"bytes ending in the stem before a marker", "YerLine1YerLine2", {"", "5", "", "fifteen", "", ""}, false, true},
      {"bytes after a marker beginning with the stem",
       "YerLine2YerBottomLine",
       {"", "two ", "", "", "", "|"},
       false,
       true},
      {"bytes before a marker ending in a long part of one",
       " YerBottomLinYerLine2e",
       {"", "", "", "", "", "|"},
       false,
       true},
      {"an empty text joining the bytes around it", "YerYerLine2Warning", {"", "", "", "", "w", ""}, false, true},
  };
  for (const Case& c : cases) {
    MarkerLinePlan plan = Plan(c.Line);
    EXPECT_EQ(plan.Usable(), c.Usable) << c.What;
    EXPECT_EQ(MarkerLinePlan::TextsFit(c.Texts), c.Fits) << c.What;
    EXPECT_NE(Planned(c.Line, c.Texts), OneAfterAnother(c.Line, c.Texts)) << c.What;
  }
  // The last marker's text is never looked at again.
  EXPECT_TRUE(MarkerLinePlan::TextsFit(std::array<std::string_view, 2>{"x", "YerLine2 Ye"}));
  // Later markers the plan cannot reason about make it unusable.
  for (const std::vector<std::string_view>& later : {std::vector<std::string_view>{"Line2"},
                                                     {"YerLine1", "YerLine12"},
                                                     {"YerLineY"},
                                                     {"abYerLine2"},
                                                     {"YerLine2", "YerLine2"}}) {
    const LaterMarkers markers(later);
    EXPECT_FALSE(markers.Known()) << later[0];
    EXPECT_FALSE(MarkerLinePlan("a b", "", markers).Usable()) << later[0];
  }
  EXPECT_TRUE(Later().Known());
  EXPECT_EQ(Later().Longest(), std::string_view("YerBottomLine").size());
}

// Lines and texts made of pieces of the markers: wherever the plan is usable
// and the texts fit, it gives the line of the replacements one after another.
TEST(MarkerLinePlan, EqualsReplacingOneAfterAnotherOnLinesMadeOfMarkerPieces) {
  const std::string_view bits[] = {"Yer",        "Y",
                                   "Ye",         "e",
                                   "r",          "Line",
                                   "1",          "2",
                                   "5",          " ",
                                   "x",          "Warning",
                                   "Bott",       "omLine",
                                   "erLine5",    "rLine15",
                                   "BottomLine", " TopLine",
                                   "A",          "\\par ",
                                   "YerLine2",   "YerLine5",
                                   "YerLine15",  " YerBottomLine",
                                   "YerWarning", "YerBottomLine"};
  std::mt19937 draw(20261228);
  auto made = [&](int most) {
    std::string s;
    const int n = static_cast<int>(draw() % static_cast<unsigned>(most + 1));
    for (int k = 0; k < n; ++k) s += bits[draw() % std::size(bits)];
    return s;
  };
  int compared = 0, withMarker = 0;
  for (int trial = 0; trial < 60000; ++trial) {
    const std::string line = made(10);
    std::array<std::string, 6> own;
    std::array<std::string_view, 6> texts;
    for (size_t i = 0; i < own.size(); ++i) {
      own[i] = made(3);
      texts[i] = own[i];
    }
    MarkerLinePlan plan = Plan(line);
    if (!plan.Usable() || !MarkerLinePlan::TextsFit(texts)) continue;
    ++compared;
    if (plan.HoldsMarker()) ++withMarker;
    ASSERT_EQ(Planned(line, texts), OneAfterAnother(line, texts))
        << "line \"" << line << "\" texts \"" << own[0] << "\" \"" << own[1] << "\" \"" << own[2] << "\" \"" << own[3]
        << "\" \"" << own[4] << "\" \"" << own[5] << "\"";
  }
  EXPECT_GT(compared, 3000);
  EXPECT_GT(withMarker, 1500);
}

// Lines holding the stem's first character many times (more places than a
// plan lists, so the search goes on past them) and markers among them.
TEST(MarkerLinePlan, LinesHoldingTheStemCharacterManyTimesAreFilledAsReplacingOneAfterAnother) {
  const std::array<std::string_view, 6> texts = {"top", "\\b two\\b0 ", "five", "", "warn", " Series MS 12 Box 1"};
  for (int k = 0; k <= 40; ++k) {
    std::string many;
    for (int i = 0; i < k; ++i) many += i % 3 == 0 ? "Yx" : (i % 3 == 1 ? "Yee " : "xY");
    const std::string line = many + "\\plain\\f0\\fs20 YerLine5}{" + many + "\\plain\\f1\\fs24  TopLineA " + many +
                             "\\cell\\f0\\fs20  YerBottomLine}" + many + "\\par\\pard\\f0 YerLine2";
    const MarkerLinePlan plan = Plan(line);
    ASSERT_TRUE(plan.Usable()) << k;
    EXPECT_TRUE(plan.HoldsMarker()) << k;
    EXPECT_EQ(Planned(line, texts), OneAfterAnother(line, texts)) << k;
    // Without the markers, nothing is replaced.
    EXPECT_FALSE(Plan(many + " TopLine" + many + "YerLine" + many).HoldsMarker()) << k;
  }
}

}  // namespace
}  // namespace vellory
