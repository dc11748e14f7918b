/*
 * Checks the date parser at two levels: a table of whole expressions run through
 * ParseDateExpression, and direct calls to ParseDatePoint and the word readers below it. The table
 * loop fills all five strings with marker values before each call, so it can tell a value the
 * parser wrote from one it left alone. A new expression needs only a new row, while the rules for
 * borrowing a year and for single words have tests of their own.
 */
#include "archivesspace/date_expression.h"

#include <gtest/gtest.h>

#include <string>

namespace vellory {
namespace {

// One expression and what the parser makes of it. `mended` marks the rows
// where the parser reads a text that a stricter reading used to get wrong:
// years not beginning with 1, day numbers checked against the month, short
// end years, dates written as digits, and year-day-month points.
struct DateCase {
  const char* Expression;
  bool Parsed;
  // Type, Certainty, Begin and End are compared only in rows that parse; rejected rows leave them
  // empty. In a row that parses, an empty string means that the parser must have emptied the
  // value, since none of them starts out empty.
  const char* Type;
  const char* Certainty;
  const char* Begin;
  const char* End;
  const char* After;  // the expression after the call
  bool Mended;
};

// Stands in After for an expression that keeps its text. Rejected rows use it, and the loop
// compares those directly with Expression.
constexpr const char* kKept = "(kept)";

// Rows that look alike often differ in one rule. "1950s" is a decade but "1955s" is not, as its
// year does not end in 0; February 29 exists in 1952 but not in 1950; "1950-55" gets the end 1955
// while "1950-12" gets none. The twenty-digit tokens make sure that overlong numbers are refused
// as a day or a year.
const DateCase kCases[] = {
    {"undated", true, "single", "", "", "", "undated", false},
    {"n.d.", true, "single", "", "", "", "n.d.", false},
    {"1950", true, "single", "", "1950", "", "", false},
    {"ca. 1950", true, "single", "approximate", "1950", "", "", false},
    {"(ca.) 1950", true, "single", "approximate", "1950", "", "", false},
    {"1950?", true, "single", "uncertain", "1950", "", "", false},
    {"ca. 1950?", true, "single", "uncertain", "1950", "", "", false},
    {"1950-1955", true, "inclusive", "", "1950", "1955", "", false},
    {"1950/1955", true, "inclusive", "", "1950", "1955", "", false},
    {"1950-1950", true, "single", "", "1950", "", "", false},
    {"March 1950", true, "single", "", "1950-03", "", "", false},
    {"1950 March", true, "single", "", "1950-03", "", "", false},
    {"1950 mar", true, "single", "", "1950-03", "", "", false},
    {"January-March 1950", true, "inclusive", "", "1950-01", "1950-03", "", false},
    {"March 5 1950", true, "single", "", "1950-03-05", "", "", false},
    {"March 5, 1950", true, "single", "", "1950-03-05", "", "", false},
    {"5 March 1950", true, "single", "", "1950-03-05", "", "", false},
    {"1950 March 5", true, "single", "", "1950-03-05", "", "", false},
    {"March   5   1950", true, "single", "", "1950-03-05", "", "", false},
    {"1950 March 05", true, "single", "", "1950-03-05", "", "", false},
    {"Winter 1950", true, "single", "", "1950", "", "Winter 1950", false},
    {"Winter-Spring 1950", true, "single", "", "1950", "", "Winter 1950/Spring 1950", false},
    {"fall 1950", true, "single", "", "1950", "", "Autumn 1950", false},
    {"1950-Spring 1951", true, "inclusive", "", "1950", "1951", "", false},
    {"1950s", true, "inclusive", "", "1950", "1959", "", false},
    {"ca. 1950s", true, "inclusive", "approximate", "1950", "1959", "", false},
    {"1955s", false, "", "", "", "", kKept, false},
    {"-1950", false, "", "", "", "", kKept, false},
    {"1950-", false, "", "", "", "", kKept, false},
    {"March-1950", false, "", "", "", "", kKept, false},
    {"1950 March 0", false, "", "", "", "", kKept, false},
    {"1950 March 00", false, "", "", "", "", kKept, false},
    {"sometime", false, "", "", "", "", kKept, false},
    {"1950-12", true, "inclusive", "", "1950", "", "", false},
    // Mended rows.
    {"2005", true, "single", "", "2005", "", "", true},
    {"2005-2010", true, "inclusive", "", "2005", "2010", "", true},
    {"2000s", true, "inclusive", "", "2000", "2009", "", true},
    {"0950", true, "single", "", "0950", "", "", true},
    {"1950-55", true, "inclusive", "", "1950", "1955", "", true},
    {"March 1950-55", true, "inclusive", "", "1950-03", "1955", "", true},
    {"1950 March 35", false, "", "", "", "", kKept, true},
    {"1950 February 30", false, "", "", "", "", kKept, true},
    {"February 29 1952", true, "single", "", "1952-02-29", "", "", true},
    {"February 29 1950", false, "", "", "", "", kKept, true},
    {"April 31 1950", false, "", "", "", "", kKept, true},
    {"1950 5 March", true, "single", "", "1950-03-05", "", "", true},
    {"1950-03-05", true, "single", "", "1950-03-05", "", "", true},
    {"1950-03/1950-05", true, "inclusive", "", "1950-03", "1950-05", "", true},
    {"1950-02-30", false, "", "", "", "", kKept, true},
    // Punctuation around a token: the point holds the digits that were
    // checked, never the token as written.
    {"5 March 1950.", true, "single", "", "1950-03-05", "", "", true},
    {"(1950)", true, "single", "", "1950", "", "", true},
    {"[1950]", true, "single", "", "1950", "", "", true},
    {"March 1950.", true, "single", "", "1950-03", "", "", true},
    {"1950.-1955.", true, "inclusive", "", "1950", "1955", "", true},
    {"Winter [1950]", true, "single", "", "1950", "", "Winter 1950", true},
    {"5 March 1950,,,,,,,,,,,,", true, "single", "", "1950-03-05", "", "", true},
    {"5 March 1950,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,", true, "single", "", "1950-03-05", "", "", true},
    {"March 99999999999999999999 1950", false, "", "", "", "", kKept, true},
    {"99999999999999999999 March 5", false, "", "", "", "", kKept, true},
};

TEST(ParseDateExpression, Table) {
  for (const DateCase& c : kCases) {
    // None of these markers is a value the parser produces, so an output that is wrongly skipped
    // shows up as clearly as one that is wrongly changed. They are set afresh for every row, which
    // keeps one result from hiding in the next.
    std::string type = "T", certainty = "C", begin = "B", end = "E", expression = c.Expression;
    const bool parsed = ParseDateExpression(type, certainty, begin, end, expression);
    // Adds the expression to any failure reported in this pass of the loop; without it a message
    // would not say which row broke.
    SCOPED_TRACE(std::string(c.Expression) + (c.Mended ? " (mended)" : ""));
    // A mismatch here ends the whole test, and later rows do not run, because the checks below
    // depend on which outcome the row expects. The EXPECT checks let the loop go on.
    ASSERT_EQ(parsed, c.Parsed);
    if (!c.Parsed) {
      // Nothing is changed.
      EXPECT_EQ(type, "T");
      EXPECT_EQ(certainty, "C");
      EXPECT_EQ(begin, "B");
      EXPECT_EQ(end, "E");
      EXPECT_EQ(expression, c.Expression);
      continue;
    }
    EXPECT_EQ(type, c.Type);
    EXPECT_EQ(begin, c.Begin);
    EXPECT_EQ(end, c.End);
    // After is turned into a std::string so that its characters are compared with kKept and not
    // the two pointers.
    EXPECT_EQ(expression, std::string(c.After) == kKept ? c.Expression : c.After);
    // Certainty is set on the paths that find one or none; a decade read
    // after a failed range leaves it as it was.
    EXPECT_EQ(certainty, c.Certainty);
  }
}

TEST(ParseDatePoint, MonthBorrowsTheYearOfTheOtherEnd) {
  // Starts non-empty to show that display is cleared even when the point is a month, which has no
  // display text.
  std::string display = "x";
  EXPECT_EQ(ParseDatePoint("January", "1950-03", display), "1950-01");
  EXPECT_EQ(display, "");
  // The other end has a year but no hyphen, so there is no "1950-" for the month to be joined to.
  EXPECT_EQ(ParseDatePoint("January", "1950", display), "");
  // The same other end is enough for a season, which needs only the year.
  EXPECT_EQ(ParseDatePoint("Summer", "1950", display), "1950");
  EXPECT_EQ(display, "Summer 1950");
  // With no year to borrow the season fails, and display must lose the "Summer 1950" left by the
  // call before.
  EXPECT_EQ(ParseDatePoint("Summer", "", display), "");
}

TEST(DateWords, MonthsDaysSeasonsDecades) {
  std::string v;
  // The full stop and small letters disappear in the comparison form, which leaves "SEPT", one of
  // the words for month 09.
  EXPECT_TRUE(MonthNumber("sept.", v));
  EXPECT_EQ(v, "09");
  EXPECT_TRUE(MonthNumber("JE", v));
  EXPECT_EQ(v, "06");
  EXPECT_FALSE(MonthNumber("13", v));
  // Zeros are dropped before the length is checked, so three characters still make a day, given
  // back as two digits.
  EXPECT_TRUE(DayNumber("007", v));
  EXPECT_EQ(v, "07");
  EXPECT_TRUE(DayNumber("31", v));
  EXPECT_FALSE(DayNumber("32", v));
  // Nothing is left once the zero is dropped, so this fails as empty text and not through the
  // range check.
  EXPECT_FALSE(DayNumber("0", v));
  EXPECT_TRUE(SeasonName("Wint", v));
  EXPECT_EQ(v, "Winter");
  EXPECT_TRUE(IsFourDigitYear("2024"));
  EXPECT_FALSE(IsFourDigitYear("195"));
  std::string type, begin, end, display;
  EXPECT_TRUE(DecadeRange("1890s", type, begin, end, display));
  // Joining the three outputs checks them in one comparison: first year, last year and display
  // text.
  EXPECT_EQ(begin + "/" + end + "/" + display, "1890/1899/1890s");
  EXPECT_FALSE(DecadeRange("1895s", type, begin, end, display));
}

}  // namespace
}  // namespace vellory
