/*
 * Checks the reading of Roman numerals, the test of their spelling and the builders of single
 * digits, first on fixed tables and then on the numerals Python's roman module writes. Reading is
 * lenient and spelling strict: IIX has the value 8 but is not accepted as a numeral. The last test
 * ties the parts together by building additive spellings and passing them back through both.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "marc/utf8_marc_record_class.h"

namespace vellory {
namespace {

TEST(RomanNumberValue, Cases) {
  // Out-of-order digits still get a value and plain spaces are passed over, but any other
  // character, lower case included, makes the whole value 0.
  struct Case {
    const char* Text;
    int32_t Value;
  } cases[] = {
      {"MCMXCIV", 1994}, {"IIX", 8},  {"IC", 99}, {"XM", 990}, {"VX", 5},      {"X IV", 14},      {"xiv", 0},
      {"XIZ", 0},        {"M.C.", 0}, {"", 0},    {"   ", 0},  {"MMMM", 4000}, {"I\xC2\xA0V", 0},  // another kind of
                                                                                                   // space
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8MarcRecordClass::RomanNumberValue(c.Text), c.Value) << c.Text;
}

TEST(IsThisARomanNumeral, Cases) {
  Utf8MarcRecordClass rec;
  // Each decimal place may be subtractive or additive on its own: MCMLXXXXIV is CM, then LXXXX,
  // then IV.
  for (const char* yes : {"MCMXCIV", "MDCCCCLXXXXIIII", "MCMLXXXXIV", "MDCCCCXCIIII", "IIII", "VIIII", "XIIII", "MMMM",
                          "I", "MMMMMMMMMMCD"})
    EXPECT_TRUE(rec.IsThisARomanNumeral(yes)) << yes;
  // IC reads as 99, but no spelling built from 99 matches it. " XIV" fails because the text is
  // compared as given, space included.
  for (const char* no : {"IC", "IIIII", "VV", "xiv", " XIV", "XIV.", "X IV", "", "IIX", "MIM", "ABC"})
    EXPECT_FALSE(rec.IsThisARomanNumeral(no)) << no;
}

TEST(RomanDigitBuilders, Table) {
  // The index is the digit; the two styles differ only at 4 and 9.
  const char* hundreds[] = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
  const char* hundredsAdd[] = {"", "C", "CC", "CCC", "CCCC", "D", "DC", "DCC", "DCCC", "DCCCC"};
  const char* units[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
  const char* unitsAdd[] = {"", "I", "II", "III", "IIII", "V", "VI", "VII", "VIII", "VIIII"};
  for (int d = 0; d < 10; ++d) {
    EXPECT_EQ(Utf8MarcRecordClass::RomanHundreds(d), hundreds[d]);
    EXPECT_EQ(Utf8MarcRecordClass::RomanHundredsAdditive(d), hundredsAdd[d]);
    EXPECT_EQ(Utf8MarcRecordClass::RomanUnits(d), units[d]);
    EXPECT_EQ(Utf8MarcRecordClass::RomanUnitsAdditive(d), unitsAdd[d]);
  }
  EXPECT_EQ(Utf8MarcRecordClass::RomanTens(4), "XL");
  EXPECT_EQ(Utf8MarcRecordClass::RomanTensAdditive(9), "LXXXX");
  EXPECT_EQ(Utf8MarcRecordClass::RomanThousands(3), "MMM");
}

// Debian's python3-roman writes 1 to 4,999; each of its numerals reads back
// as its number and is accepted, and so is its all-additive spelling.
TEST(RomanNumerals, AgreeWithPythonRoman) {
  // The newline inside the quotes is needed, as Python does not allow a for statement after a
  // semicolon on the import line.
  FILE* p = ::popen(
      "/usr/bin/python3 -c 'import roman\nfor i in range(1,5000): print(i, roman.toRoman(i))' 2>/dev/null", "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // A missing module shows only here or as empty output, since its error text is discarded; the
  // test is then skipped, not failed.
  const int status = ::pclose(p);
  if (status != 0 || out.empty()) GTEST_SKIP() << "Debian's python3-roman is not installed";
  Utf8MarcRecordClass rec;
  std::istringstream lines(out);
  int count = 0;
  int32_t number;
  std::string numeral;
  while (lines >> number >> numeral) {
    ++count;
    EXPECT_EQ(Utf8MarcRecordClass::RomanNumberValue(numeral), number) << numeral;
    EXPECT_TRUE(rec.IsThisARomanNumeral(numeral)) << numeral;
    // For 1994 this gives M, DCCCC, LXXXX and IIII.
    const std::string additive = Utf8MarcRecordClass::RomanThousands(number / 1000) +
                                 Utf8MarcRecordClass::RomanHundredsAdditive(number % 1000 / 100) +
                                 Utf8MarcRecordClass::RomanTensAdditive(number % 100 / 10) +
                                 Utf8MarcRecordClass::RomanUnitsAdditive(number % 10);
    EXPECT_EQ(Utf8MarcRecordClass::RomanNumberValue(additive), number) << additive;
    EXPECT_TRUE(rec.IsThisARomanNumeral(additive)) << additive;
  }
  // The loop ends quietly at a line it cannot parse, so the count proves that all numbers were
  // compared.
  EXPECT_EQ(count, 4999);
}

}  // namespace
}  // namespace vellory
