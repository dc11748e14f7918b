/*
 * Checks the loop's order of calls and its ways of ending against a fake source of five rows. The
 * fake counts fetches while the callbacks record rows, so a test can tell a loop that stopped
 * before a fetch from one that fetched and found nothing. Yielding is switched off throughout.
 */
#include "archivesspace/row_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellory {
namespace {

// Five rows; the loop's record of what it fetched, showed and handled.
struct FiveRows {
  // Counts calls, including the one that finds the end, so a full run leaves 6.
  int fetched = 0;
  std::vector<int64_t> shown, handled;
  std::function<bool()> Fetch() {
    // Captures this object, which must outlive the returned callback.
    return [this] { return ++fetched <= 5; };
  }
};

TEST(RowLoop, HandsEveryRowOnWithItsNumberAndShowsProgressFirst) {
  FiveRows rows;
  std::string order;
  const int64_t n = ForEachFetchedRow(rows.Fetch(),
                                      [&](int64_t row) {
                                        rows.handled.push_back(row);
                                        order += 'h';
                                        return true;
                                      },
                                      {.Yield = false, .Progress = [&](int64_t row) {
                                         rows.shown.push_back(row);
                                         order += 'p';
                                       }});
  EXPECT_EQ(n, 5);
  EXPECT_EQ(rows.handled, (std::vector<int64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(rows.shown, rows.handled);
  // One "p" before each "h": progress is shown before its row is handled, and not for the failed
  // fetch.
  EXPECT_EQ(order, "phphphphph");
  EXPECT_EQ(rows.fetched, 6);  // the fetch that found the end
}

TEST(RowLoop, EndsWhereTheHandlerOrTheStopSays) {
  struct Case {
    const char* Name;
    int StopAfterFetches;   // Stop answers true once this many rows were fetched (-1: never)
    int64_t HandlerEndsAt;  // the handler returns false on this row (0: never)
    int64_t Handled;
    int Fetched;
  };
  const Case cases[] = {
      {"handler ends at row 3", -1, 3, 3, 3},
      {"stop before the first fetch", 0, 0, 0, 0},
      {"stop after two rows", 2, 0, 2, 2},
      {"neither", -1, 0, 5, 6},
  };
  for (const Case& c : cases) {
    FiveRows rows;
    AsRowLoop loop{.Yield = false};
    // Left empty for -1, which the loop treats as no stop condition. With 2, the check ahead of
    // the third fetch ends the loop, so fetched stays at 2.
    if (c.StopAfterFetches >= 0) loop.Stop = [&] { return rows.fetched >= c.StopAfterFetches; };
    const int64_t n = ForEachFetchedRow(
        rows.Fetch(),
        [&](int64_t row) {
          rows.handled.push_back(row);
          return row != c.HandlerEndsAt;
        },
        loop);
    EXPECT_EQ(n, c.Handled) << c.Name;
    EXPECT_EQ(static_cast<int64_t>(rows.handled.size()), c.Handled) << c.Name;
    EXPECT_EQ(rows.fetched, c.Fetched) << c.Name;
  }
}

}  // namespace
}  // namespace vellory
