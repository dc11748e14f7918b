/*
 * Pins the exact text of the three caption helpers, with literal inputs and no database. The date
 * rules are covered by a table of cases, the caption and markup rules by single calls. The empty
 * and unclosed inputs are the ones a change to the branch order would break first.
 */
#include "archivesspace/as_label_captions.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(AsLabelCaptions, DateRangeText) {
  struct Case {
    const char* Expression;
    const char* Begin;
    const char* End;
    const char* Certainty;
    const char* Text;
  } cases[] = {
      {"circa 1900", "1900", "1940", "approximate", "circa 1900"},
      {"", "", "1940", "", ""},
      {"", "1950", "1955", "", "1950-1955"},
      {"", "1950-01-01", "1950-12-31", "", "1950-01-01 to 1950-12-31"},
      {"", "1950", "", "Approximate", "approximately 1950"},
      {"", "1950", "", "questionable", "1950?"},
      {"", "1950", "1955", "approximate", "approximately 1950-1955"},
      {"", "1950", "1955", "uncertain QUESTION", "1950?-1955?"},
  };
  // The expected text is added to a failure's message, as the cases share this one line.
  for (const Case& c : cases) EXPECT_EQ(DateRangeText(c.Expression, c.Begin, c.End, c.Certainty), c.Text) << c.Text;
}

TEST(AsLabelCaptions, CaptionWithDates) {
  EXPECT_EQ(CaptionWithDates("Letters", true, "", "1950", "1955", ""), "Letters, 1950-1955");
  EXPECT_EQ(CaptionWithDates("Letters", true, "", "", "", ""), "Letters");
  EXPECT_EQ(CaptionWithDates("Letters", false, "", "", "", ""), "Letters");
  EXPECT_EQ(CaptionWithDates("", true, "undated", "", "", ""), "undated");
  // Having dates is enough to avoid the fallback caption, even when they give no text.
  EXPECT_EQ(CaptionWithDates("", true, "", "", "", ""), "");
  EXPECT_EQ(CaptionWithDates("", false, "", "", "", ""), "Caption missing");
}

TEST(AsLabelCaptions, StripTagsAndUnescape) {
  EXPECT_EQ(StripTagsAndUnescape("<emph render=\"italic\">Letters</emph> &amp; papers"), "Letters & papers");
  EXPECT_EQ(StripTagsAndUnescape("a < b and c"), "a < b and c");
  // After "<y>" the scan resumes at index 4; "<w" has no ">", so "z<w" is kept whole.
  EXPECT_EQ(StripTagsAndUnescape("x<y>z<w"), "xz<w");
  // References decode to decomposed letters, as everything read is.
  EXPECT_EQ(StripTagsAndUnescape("Caf&#233;"), "Cafe\xCC\x81");
}

}  // namespace
}  // namespace vellory
