/*
 * Checks the routines of module_utils.h mostly through tables of inputs and expected results, with
 * the failing input streamed into the message where a loop runs the table. The splitting tests
 * drive the functions as callers do, looping until the text is used up. Output arguments are
 * filled with stale values beforehand, so that a result left unwritten shows up as a mismatch.
 */
#include "text/module_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vellory {
namespace {

// Takes text by value because the loop consumes it. The delimiter must not be empty, or the loop
// would not end.
std::vector<std::string> Heads(std::string text, std::string_view delim) {
  std::vector<std::string> out;
  std::string head;
  while (!text.empty()) {
    SplitOffHead(text, head, delim);
    out.push_back(head);
  }
  return out;
}

TEST(SplitOffHead, VisitsEveryTokenButNoEmptyLastOne) {
  using V = std::vector<std::string>;
  // After "b" and its TAB are taken off nothing remains, so the loop stops without reporting an
  // empty third token.
  EXPECT_EQ(Heads("a\tb\t", "\t"), (V{"a", "b"}));
  EXPECT_EQ(Heads("a\t\tb", "\t"), (V{"a", "", "b"}));
  EXPECT_EQ(Heads("abc", "\t"), (V{"abc"}));
  // The delimiter is matched as a whole string, and two in a row enclose an empty token.
  EXPECT_EQ(Heads("1<>2<><>3", "<>"), (V{"1", "2", "", "3"}));

  // head starts as "old" to show that an empty delimiter clears it while text stays.
  std::string text = "abc", head = "old";
  SplitOffHead(text, head, "");
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(head, "");
}

TEST(SplitOffHead, ViewFormMatches) {
  std::string_view text = "a\t\tb\t";
  // The views collected here stay valid because they point into a string literal.
  std::vector<std::string_view> out;
  while (!text.empty()) out.push_back(SplitOffHeadView(text, "\t"));
  EXPECT_EQ(out, (std::vector<std::string_view>{"a", "", "b"}));
}

TEST(NextCsvField, QuotedAndPlainFields) {
  struct Case {
    std::string Line, Field, Rest;
  };
  // The quoted rows pin down where a field ends: at the first quote-comma pair, even if another
  // quote follows, as in the row whose rest is b",c. A lone quoted word loses its closing quote,
  // and an unclosed one keeps all its text.
  for (const Case& c : std::vector<Case>{
           {"\"Smith, John\",12", "Smith, John", "12"},
           {"12", "12", ""},
           {"\"word\"", "word", ""},
           {"\"open", "open", ""},
           {"a,b,c", "a", "b,c"},
           {"\"say \"\"hi\"\"\",x", "say \"\"hi\"\"", "x"},
           {"\"a\",b\",c", "a", "b\",c"},
           {"", "", ""},
       }) {
    std::string line = c.Line, field = "junk";
    NextCsvField(line, field);
    EXPECT_EQ(field, c.Field) << c.Line;
    EXPECT_EQ(line, c.Rest) << c.Line;
  }
}

TEST(AppendSentence, Joiners) {
  struct Case {
    const char* Text;
    const char* More;
    const char* Want;
  };
  // The rows with a bracket, quote or tag check that the character before the closing mark picks
  // the joiner, and that an opening tag such as "<b>" gives up only its ">" as the mark.
  for (const Case& c : std::vector<Case>{
           {"Box 1", "Folder 2", "Box 1. Folder 2"},
           {"Why?", "Because", "Why? Because"},
           {"Box 1", "", "Box 1"},
           {"", "more", ""},
           {"Letters.", "1920", "Letters. 1920"},
           {"Letters (copy)", "1920", "Letters (copy). 1920"},
           {"Box 1-", "3", "Box 1- 3"},
           {"<i>Title</i>", "1920", "<i>Title</i>. 1920"},
           {"<i>Title.</i>", "1920", "<i>Title.</i> 1920"},
           {"a <b>", "c", "a <b>. c"},
           {"He said \"no.\"", "x", "He said \"no.\" x"},
       }) {
    EXPECT_EQ(AppendSentence(c.Text, c.More), c.Want) << c.Text;
  }
}

TEST(RomanNumerals, ValuesAndTests) {
  EXPECT_EQ(RomanToNumber("XIV"), 14);
  EXPECT_EQ(RomanToNumber("mcmxc"), 1990);
  EXPECT_EQ(RomanToNumber("IIII"), 4);
  EXPECT_EQ(RomanToNumber("12"), 12);
  EXPECT_EQ(RomanToNumber("2.5"), 2);  // nearest whole number, halves to even
  EXPECT_EQ(RomanToNumber("3.7"), 4);
  // None of these letters is a numeral, so the decimal reading is tried, finds no digits and gives
  // 0.
  EXPECT_EQ(RomanToNumber("abz"), 0);
  EXPECT_EQ(RomanToNumber("abc"), 100);  // "c" is a numeral letter in either case
  // 100000 times 1000 is 100000000, which still fits 32 bits, so no limit is reached.
  EXPECT_EQ(RomanToNumber(std::string(100000, 'M')), 100000000);

  EXPECT_TRUE(IsRomanNumeral("xiv"));
  EXPECT_TRUE(IsRomanNumeral(" XIV. "));
  // Only the letters are tested, not their order, so "VX" passes.
  EXPECT_TRUE(IsRomanNumeral("VX"));
  EXPECT_FALSE(IsRomanNumeral("."));
  // Blanks are trimmed at the ends only; one between letters fails the test.
  EXPECT_FALSE(IsRomanNumeral("X V"));
  EXPECT_FALSE(IsRomanNumeral(""));
  EXPECT_FALSE(IsRomanNumeral("XIVa"));
}

TEST(LeadingNumberValue, TheNumberATextBeginsWith) {
  struct Case {
    const char* Text;
    bool SkipTabs;
    bool Exponent;
    double Value;
  };
  // The rows cover where reading stops: at a TAB that is not skipped, at a second point, at an
  // exponent letter when exponents are off, and before an exponent without digits. Exact
  // comparison works because from_chars gives the double nearest to the text, as the compiler does
  // for the literals.
  const Case cases[] = {
      {"  12.5abc", true, false, 12.5},
      {"\t-3", true, false, -3},
      {"\t7", false, false, 0},
      {"+.25", true, false, 0.25},
      {"5.", true, false, 5},
      {"1.2.3", true, false, 1.2},
      {".", true, false, 0},
      {"-", true, false, 0},
      {"", true, false, 0},
      {"x1", true, false, 0},
      {"2e3", true, false, 2},
      {"2e3", true, true, 2000},
      {"2D-2", true, true, 0.02},
      {"2e", true, true, 2},
      {"2e+", true, true, 2},
      {"0.1", true, false, 0.1},
      {"1e999", true, true, HUGE_VAL},
      {"-1e999", true, true, -HUGE_VAL},
      {"1e-999", true, true, 0},
      {"000.000", true, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LeadingNumberValue(c.Text, c.SkipTabs, c.Exponent), c.Value) << '"' << c.Text << '"';
  // Digits beyond a double's range read as an infinity, as strtod reads them.
  EXPECT_EQ(LeadingNumberValue(std::string(400, '9'), true), HUGE_VAL);
  // With no digit before the point, the 400 zeros after it make the magnitude -400, so the result
  // is zero and not an infinity.
  EXPECT_EQ(LeadingNumberValue("0." + std::string(400, '0') + "1", true), 0);
}

TEST(FormatOclcNumber, Cases) {
  // The letters and zeros are dropped, leaving 12345; padding to eight digits and the prefix
  // rebuild the same number.
  EXPECT_EQ(FormatOclcNumber("(OCoLC)ocm00012345", true, true, false), "ocm00012345");
  EXPECT_EQ(FormatOclcNumber("(OCoLC)ocm00012345", true, true, true), "(OCoLC)ocm00012345");
  // The text before the bracket names another source, so the flags have no effect.
  EXPECT_EQ(FormatOclcNumber("(DLC)12345", true, true, true), "(DLC)12345");
  EXPECT_EQ(FormatOclcNumber("ocn123456789", false, true, false), "ocn123456789");
  EXPECT_EQ(FormatOclcNumber("1234567890", false, true, false), "on1234567890");
  // All zeros counts as no number, and the input returns unchanged with every flag set.
  EXPECT_EQ(FormatOclcNumber("000", true, true, true), "000");
  EXPECT_EQ(FormatOclcNumber("abc", true, true, true), "abc");
  EXPECT_EQ(FormatOclcNumber("12345", true, false, false), "00012345");
  EXPECT_EQ(FormatOclcNumber("12345", false, true, false), "ocm12345");
  EXPECT_EQ(FormatOclcNumber("(OCLC) 99", false, false, false), "99");
  // Far more digits than any integer holds: still handled as a large value.
  EXPECT_EQ(FormatOclcNumber(std::string(40, '9'), false, true, false), "on" + std::string(40, '9'));
}

TEST(SmallTests, DigitsPositionsColours) {
  EXPECT_TRUE(IsAllDigits(""));
  EXPECT_TRUE(IsAllDigits("0123"));
  EXPECT_FALSE(IsAllDigits("12a"));
  EXPECT_FALSE(IsAllDigits("1 2"));

  EXPECT_EQ(SmallerNonZero(0, 7), 7);
  EXPECT_EQ(SmallerNonZero(5, 0), 5);
  EXPECT_EQ(SmallerNonZero(5, 7), 5);
  EXPECT_EQ(LargerNonZero(0, 7), 7);
  EXPECT_EQ(LargerNonZero(5, 0), 5);
  EXPECT_EQ(LargerNonZero(5, 7), 7);

  EXPECT_EQ(RtfColorTableEntry(0x0000FF), "\\red255\\green0\\blue0;");
  // The low byte 0x20 is red (32), 0x40 is green (64) and 0x80 is blue (128).
  EXPECT_EQ(RtfColorTableEntry(0x804020), "\\red32\\green64\\blue128;");
}

TEST(StringToByteArray, CopiesFillsAndRefusesShortBuffers) {
  // The filler 0xEE shows which bytes were written: two are copied, three are zeroed up to length
  // 5, and the sixth must keep its value.
  std::vector<uint8_t> bytes(6, 0xEE);
  ASSERT_TRUE(StringToByteArray("ab", 5, bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 0, 0, 0, 0xEE}));

  ASSERT_TRUE(StringToByteArray("abcdef", 3, bytes));  // longer than length: copied whole
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e', 'f'}));

  // Three bytes are too few in both calls, first because of the length 5, then because of the four
  // octets of text. The filler must survive, as the size is checked before anything is written.
  std::vector<uint8_t> small(3, 0xEE);
  EXPECT_FALSE(StringToByteArray("ab", 5, small));
  EXPECT_FALSE(StringToByteArray("abcd", 2, small));
  EXPECT_EQ(small, (std::vector<uint8_t>(3, 0xEE)));
}

}  // namespace
}  // namespace vellory
