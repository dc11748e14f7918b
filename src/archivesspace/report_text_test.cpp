/*
 * Runs the report text helpers on fixed inputs and compares their exact output: joined container
 * labels, leading numbers, marked oddities, stripped tags, CSV quoting and the match of a person's
 * name with a title. The tests share no state and need no files or database, so their order does
 * not matter. Titles for the person match go through NormString first, because the classifier is
 * handed them in comparison form.
 */
#include "archivesspace/report_text.h"

#include <gtest/gtest.h>

#include "text/comparison_form.h"

namespace vellory {
namespace {

TEST(CompressContainers, Table) {
  // Only the last entry can grow, and only when the type agrees and the number follows directly:
  // "Box 1; Box 3-4" with 5 ends in "Box 3-5", while 5 after "Box 1-3" starts a new entry. A
  // repeat of the last number is appended, not dropped.
  struct Case {
    const char* S;
    const char* Type;
    const char* Indicator;
    const char* Result;
  } cases[] = {
      {"Box 1", "Box", "2", "Box 1-2"},
      {"Box 1-2", "Box", "3", "Box 1-3"},
      {"Box 1-3", "Box", "5", "Box 1-3; Box 5"},
      {"Box 1-3", "Box", "3", "Box 1-3; Box 3"},
      {"Folder 5; Box 1", "Box", "2", "Folder 5; Box 1-2"},
      {"Box 1; Box 3-4", "Box", "5", "Box 1; Box 3-5"},
      {"Box 1", "Folder", "2", "Box 1; Folder 2"},
      {"Box 2a", "Box", "3", "Box 2a-3"},
      {"Map case 3", "Map case", "4", "Map case 3; Map case 4"},
      {"Box 1", "Box", "3", "Box 1; Box 3"},
  };
  for (const Case& c : cases) EXPECT_EQ(CompressContainers(c.S, c.Type, c.Indicator), c.Result) << c.S;
  // Box 1, Box 2, Box 3 and Folder 7 of one collection.
  std::string s = "Box 1";
  s = CompressContainers(s, "Box", "2");
  s = CompressContainers(s, "Box", "3");
  s = CompressContainers(s, "Folder", "7");
  EXPECT_EQ(s, "Box 1-3; Folder 7");
}

TEST(LeadingValue, LikeABasicValue) {
  EXPECT_EQ(LeadingValue("12abc"), 12);
  // Blanks are passed over even between digits, so this reads as 12.
  EXPECT_EQ(LeadingValue(" 1 2"), 12);
  EXPECT_EQ(LeadingValue("-3.5x"), -3.5);
  EXPECT_EQ(LeadingValue("a1"), 0);
  EXPECT_EQ(LeadingValue(""), 0);
}

TEST(AnalyseTextOddities, FlagsAndShownText) {
  // The two blanks before "d" shrink to one and those at the end go, while TAB, LF and CR each
  // leave a visible mark.
  TextOddities t = AnalyseTextOddities("a\tb\nc\r  d  ");
  EXPECT_EQ(t.Shown, "a<**TAB**>b<**LF**>c<**CR**> d");
  EXPECT_FALSE(t.Unchanged);
  EXPECT_TRUE(AnalyseTextOddities("plain").Unchanged);
  EXPECT_TRUE(AnalyseTextOddities("x[sup]2[/sup]").Superscript);
  EXPECT_TRUE(AnalyseTextOddities("<i>Title</i>").Formatting);
  EXPECT_FALSE(AnalyseTextOddities("Smith &amp; Sons").BareAmpersand);
  EXPECT_TRUE(AnalyseTextOddities("Smith & Sons").BareAmpersand);
  EXPECT_TRUE(AnalyseTextOddities("Smith &frammis; Sons").BareAmpersand);
  EXPECT_TRUE(AnalyseTextOddities("Smith &amp and many more words;").BareAmpersand);  // ";" too far on
}

TEST(RemoveTags, Table) {
  EXPECT_EQ(RemoveTags("a<b>c"), "ac");
  EXPECT_EQ(RemoveTags("a<b"), "a&lt;b");
  // The tag reaches from the first "<" to the next ">", so the doubled "<" goes with it; one that
  // is never closed is escaped instead.
  EXPECT_EQ(RemoveTags("<<b>x"), "x");
  EXPECT_EQ(RemoveTags("a>b"), "a>b");
  EXPECT_EQ(RemoveTags("<emph render=\"italic\">T</emph> x"), "T x");
}

TEST(CsvField, QuotesAndDoubles) {
  EXPECT_EQ(CsvField("plain"), "\"plain\"");
  EXPECT_EQ(CsvField("a, \"b\""), "\"a, \"\"b\"\"\"");
  EXPECT_EQ(CsvField(""), "\"\"");
}

TEST(ClassifyPerson, Table) {
  // The blank in front gives a title's first word the same left edge as its later words.
  auto form = [&](const char* t) { return " " + NormString(t, true, "V"); };
  struct Case {
    const char* Name;
    const char* Title;
    const char* Tag;     // finding, or "" when an oddity ended it
    const char* Oddity;  // first oddity line's tag part, or ""
  } cases[] = {
      {"Smith, John", "Papers of John Smith", "YepAllA", ""},
      {"Smith, John", "Papers of John Q Smith", "YepNearA", ""},
      {"Smith, John", "Smith family papers", "SurNoFore", ""},
      {"Smith, John", "Jones papers", "NoSur", ""},
      {"Smith, John, 1900-1980", "Papers of John Smith", "YepAllA", ""},
      {"Smith, John, 2000-", "Papers of John Smith", "", "MultiCommaA/ 2000\tSmith, John, 2000-"},
      {"Smith, John, Jr", "Papers of John Smith Jr", "YepAllB", ""},
      {"Smith, John, Jr", "Papers of John Smith", "YepNearB", ""},
      {"Smith", "Papers of John Smith", "", "NoCommaA\tSmith"},
      {"Smith, 1900-1980", "Papers of John Smith", "", "NoCommaB\tSmith, 1900-1980"},
      {"Smith, John (John Henry)", "Papers of John Smith", "YepAllA", ""},
      {"Smith, John ", "Papers of John Smith", "YepAllA", "BadSpace\tSmith,_John_"},
      {"Smith, John, Jr, Sir", "John Smith", "", "MultiCommaB\tSmith, John, Jr, Sir"},
  };
  for (const Case& c : cases) {
    // The filing title contains the surname of every row, so FilingNoSurname cannot take the first
    // place among the oddities.
    PersonFinding f = ClassifyPerson(c.Name, form(c.Title), form("John Smith papers"), "John Smith papers");
    EXPECT_EQ(f.Tag, c.Tag) << c.Name << " / " << c.Title;
    // An empty Oddity leaves the list unchecked; it does not demand that there be none.
    if (*c.Oddity) {
      ASSERT_FALSE(f.Oddities.empty()) << c.Name;
      EXPECT_EQ(f.Oddities[0], c.Oddity);
    }
  }
  // The filing title: forenames before the surname is a filing problem; a
  // filing title without the surname is an oddity.
  PersonFinding direct = ClassifyPerson("Smith, John", form("Papers of John Smith"), form("John Smith papers"), "x");
  EXPECT_EQ(direct.FilingProblem, " SMITH/JOHN");
  PersonFinding inverted =
      ClassifyPerson("Smith, John", form("Papers of John Smith"), form("Smith, John, papers"), "x");
  EXPECT_EQ(inverted.FilingProblem, "");
  PersonFinding none = ClassifyPerson("Smith, John", form("Papers of John Smith"), form("Papers"), "Papers");
  ASSERT_EQ(none.Oddities.size(), 1u);
  EXPECT_EQ(none.Oddities[0], "FilingNoSurname\t SMITH/JOHN\tPapers");
  // A filing oddity does not end the classification: the title's own finding is still given.
  EXPECT_EQ(none.Tag, "YepAllA");
}

}  // namespace
}  // namespace vellory
