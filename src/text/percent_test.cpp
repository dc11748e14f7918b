/*
 * Checks the percentage helpers with fixed inputs: whole percents, percents kept to a number of
 * decimals, their printed form and the text of FixedDecimal. Expected decimals go through D, so
 * comparisons run on ten-thousandth units. The cases cluster on edges such as zero totals, halves
 * and results above 100.
 */
#include "text/percent.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

// The half added before the cast rounds to the nearest unit, away from zero for negatives; the
// cast alone would cut 332999.99 to 332999.
FixedDecimal D(double v) { return FixedDecimal::FromUnits(static_cast<int64_t>(v * 10000 + (v < 0 ? -0.5 : 0.5))); }

TEST(Percent, WholePercent) {
  // A share of zero still gives 1, as does 0.1 percent.
  EXPECT_EQ(WholePercent(0, 10), 1);
  EXPECT_EQ(WholePercent(1, 1000), 1);
  EXPECT_EQ(WholePercent(1, 3), 33);
  EXPECT_EQ(WholePercent(2, 3), 67);
  EXPECT_EQ(WholePercent(1, 8), 13);
  EXPECT_EQ(WholePercent(9996, 10000), 100);
  EXPECT_EQ(WholePercent(5, 5), 100);
  EXPECT_EQ(WholePercent(7, 5), 100);
  EXPECT_EQ(WholePercent(0, 0), 100);
  EXPECT_EQ(WholePercent(1, 4), 25);
}

TEST(Percent, PercentWithDecimalsAndRoundedPercent) {
  EXPECT_EQ(PercentWithDecimals(1, 3, 1), D(33.3));
  EXPECT_EQ(PercentWithDecimals(2, 3, 1), D(66.7));
  EXPECT_EQ(PercentWithDecimals(1, 8, 0), D(13));
  EXPECT_EQ(PercentWithDecimals(1, 8, 2), D(12.5));
  // Nine decimals are asked for, but the units hold no more than four.
  EXPECT_EQ(PercentWithDecimals(2, 3, 9), D(66.6667));
  EXPECT_EQ(PercentWithDecimals(3, 3, 1), D(100));
  EXPECT_EQ(PercentWithDecimals(-1000000000000, -1, 3), D(1e14));  // no overflow

  EXPECT_EQ(RoundedPercent(1, 3, 1), D(33.3));
  EXPECT_EQ(RoundedPercent(2, 3, 1), D(66.7));
  EXPECT_EQ(RoundedPercent(6, 18, 1), D(33.3));
  EXPECT_EQ(RoundedPercent(1, 2, 1), D(50));
  EXPECT_EQ(RoundedPercent(2, 3, 2), D(66.67));
  EXPECT_EQ(RoundedPercent(9, 8, 1), D(100));
}

TEST(Percent, FormatPercent) {
  // A zero total prints 0% here, while WholePercent(0, 0) gives 100.
  EXPECT_EQ(FormatPercent(5, 0, 1), "0%");
  EXPECT_EQ(FormatPercent(1, 2, 1), "50%");
  EXPECT_EQ(FormatPercent(1, 8, 0), "13%");
  EXPECT_EQ(FormatPercent(1, 40, 1), "2.5%");
  EXPECT_EQ(FormatPercent(999, 1000, 1), "99.9%");
  EXPECT_EQ(FormatPercent(1, 3, 2), "33.33%");
  EXPECT_EQ(FormatPercent(2, 3, 2), "66.67%");
  EXPECT_EQ(FormatPercent(1, 8, 2), "12.5%");
  // 0.25 rounds up to 0.3 with one decimal and down to 0 with none.
  EXPECT_EQ(FormatPercent(1, 400, 1), "0.3%");
  EXPECT_EQ(FormatPercent(1, 400, 0), "0%");
  EXPECT_EQ(FormatPercent(1, 3, 0), "33%");
  EXPECT_EQ(FormatPercent(3396, 10000, 1), "34%");  // carry: 33.96 -> 34.0
  EXPECT_EQ(FormatPercent(1, 3, 7), "33.3333%");
}

TEST(Percent, DecimalText) {
  EXPECT_EQ(D(12.5).Text(), "12.5");
  EXPECT_EQ(D(12).Text(), "12");
  EXPECT_EQ(D(0.25).Text(), ".25");
  EXPECT_EQ(D(0).Text(), "0");
  EXPECT_EQ(PercentValue(1, 3).Text(), "33.3333");
}

}  // namespace
}  // namespace vellory
