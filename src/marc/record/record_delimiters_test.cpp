// Subfield-delimiter text routines and the special characters by name.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "marc/utf8_marc_record_class.h"

namespace vellory {
namespace {

// Checks the delimiter routines and the special-character getters, each test on a record object of
// its own. The tests share just this one-octet string, from which they build their fields. It is
// joined with + because in a single literal the "a" after \x1F would be read as another hex digit.
const std::string D = "\x1F";

TEST(RecordDelimitersTest, AddAndRemoveSpacesAroundDelimiters) {
  Utf8MarcRecordClass r;
  const std::string field = D + "aabc" + D + "bdef";
  const std::string spaced = D + "a abc " + D + "b def";
  EXPECT_EQ(r.AddSpacesAroundDelimiters(field), spaced);
  EXPECT_EQ(r.RemoveSpacesAroundDelimiters(spaced), field);
  EXPECT_EQ(r.AddSpacesAroundDelimiters("x" + D + "a"), "x " + D + "a ");
  EXPECT_EQ(r.AddSpacesAroundDelimiters("x" + D), "x" + D);
  // The blank already before the delimiter is kept and a second one added.
  EXPECT_EQ(r.AddSpacesAroundDelimiters("x " + D + "ay"), "x  " + D + "a y");
  EXPECT_EQ(r.AddSpacesAroundDelimiters(""), "");
  EXPECT_EQ(r.RemoveSpacesAroundDelimiters("  x " + D + "a" + "  y  "), "x" + D + "ay");
  // With no delimiter nothing is trimmed, not even the outer blanks that the call above loses.
  EXPECT_EQ(r.RemoveSpacesAroundDelimiters("  no delimiters  "), "  no delimiters  ");
  EXPECT_EQ(r.RemoveSpacesAroundDelimiters(" a " + D), "a" + D);
}

TEST(RecordDelimitersTest, RemoveDelimiters) {
  Utf8MarcRecordClass r;
  const std::string field = D + "aabc" + D + "bdef";
  EXPECT_EQ(r.RemoveDelimiters(field, "", ""), " abc def");
  EXPECT_EQ(r.RemoveDelimiters(field, " ", ""), " abc def");
  EXPECT_EQ(r.RemoveDelimiters(field, "|", ""), "|aabc|bdef");
  EXPECT_EQ(r.RemoveDelimiters(field, D, ""), "$aabc$bdef");
  EXPECT_EQ(r.RemoveDelimiters("abc" + D, "", ""), "abc ");  // no code after the last one
  EXPECT_EQ(r.RemoveDelimiters("plain", "", ""), "plain");
  // A replacement holding the searched sign replaces each one once.
  EXPECT_EQ(r.RemoveDelimiters("a|b|c", "||", "|"), "a||b||c");
  // Blank mode drops the octet after each sign as well: "a", a blank for " b", a blank for " c".
  EXPECT_EQ(r.RemoveDelimiters("a b c", " ", " "), "a  ");
}

TEST(RecordDelimitersTest, ExtractSubfield) {
  Utf8MarcRecordClass r;
  const std::string field = D + "ahello " + D + "b world";
  std::string text = "stale";
  // The second delimiter is at index 8, so the text starts at index 10, position 11. That is the
  // blank before "world", which is trimmed from the text but still counted.
  EXPECT_EQ(r.ExtractSubfield(field, "b", text, 1), 11);
  EXPECT_EQ(text, "world");
  EXPECT_EQ(r.ExtractSubfield(field, "a", text, 1), 3);
  EXPECT_EQ(text, "hello");
  EXPECT_EQ(r.ExtractSubfield(field, "c", text, 1), 0);
  EXPECT_EQ(text, "");
  // Position 3 is already past the first delimiter, and no other "a" subfield follows.
  EXPECT_EQ(r.ExtractSubfield(field, "a", text, 3), 0);
  EXPECT_EQ(r.ExtractSubfield(field, D + "b", text, 1), 11);
  EXPECT_EQ(text, "world");
  EXPECT_EQ(r.ExtractSubfield(field, "", text, 1), 0);
  EXPECT_EQ(r.ExtractSubfield(field, "b", text, 999), 0);
  // The result 4 is one past the end of the three octets; being nonzero, it tells an empty
  // subfield from a missing one.
  EXPECT_EQ(r.ExtractSubfield("x" + D + "z", "z", text, 1), 4);  // code at the very end
  EXPECT_EQ(text, "");
  EXPECT_THROW(r.ExtractSubfield(field, "b", text, 0), std::invalid_argument);
}

// The order matters: MarcEscape has to come before the first getter that creates the character
// object. One object then goes through all the output sets, so a getter that kept its first answer
// would fail.
TEST(RecordSpecialCharsTest, ByMode) {
  Utf8MarcRecordClass r;
  EXPECT_EQ(r.MarcEscape(), "\x1B");
  EXPECT_FALSE(r.CharClassCreated());  // MarcEscape needs no character object
  EXPECT_EQ(r.MarcUmlaut(), "\xCC\x88");
  EXPECT_TRUE(r.CharClassCreated());
  EXPECT_EQ(r.MarcSuperscript2(), "\xC2\xB2");
  EXPECT_EQ(r.MarcTverdiiZnak(), "\xCA\xBA");
  EXPECT_EQ(r.MarcDSlashLower(), "\xC4\x91");
  EXPECT_EQ(r.MarcSubscriptParensRight(), "\xE2\x82\x8E");
  EXPECT_EQ(r.MarcDelimiter(), "\x1F");
  EXPECT_EQ(r.MarcEndOfField(), "\x1E");
  EXPECT_EQ(r.MarcEndOfRecord(), "\x1D");
  EXPECT_EQ(r.MarcFill(), "|");
  EXPECT_EQ(r.MarcNonSortBegin(), "\x88");
  EXPECT_EQ(r.MarcNonSortEnd(), "\x89");

  r.CharacterSetOut("M");
  EXPECT_EQ(r.MarcUmlaut(), "\xE8");
  // MARC-8 switches to superscripts with escape p and back with escape s, so one character takes
  // five octets here; set V below has a single octet for it.
  EXPECT_EQ(r.MarcSuperscript2(), "\x1Bp2\x1Bs");
  EXPECT_EQ(r.MarcTverdiiZnak(), "\xB7");
  EXPECT_EQ(r.MarcDegree(), "\xC0");
  EXPECT_EQ(r.MarcDelimiter(), "\x1F");

  r.CharacterSetOut("V");
  EXPECT_EQ(r.MarcUmlaut(), "\xE8");
  EXPECT_EQ(r.MarcSuperscript2(), "\xC2");
  EXPECT_EQ(r.MarcDegree(), "\x90");

  r.CharacterSetOut("O");
  EXPECT_EQ(r.MarcLScript(), "\xBE");
}

}  // namespace
}  // namespace vellory
