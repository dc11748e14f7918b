// Utf8CharClass members over the Unicode tables: the cached category, the
// case properties and the digit values.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "text/unicode_tables.h"
#include "text/utf8_char_class.h"

namespace vellory {
namespace {

TEST(Utf8CharClassCategory, EmptyCharacterAndFreshInstanceAreControls) {
  Utf8CharClass c;
  EXPECT_EQ(c.Utf8CharCategory(), "Cc");
  c.Utf8Char("A");
  EXPECT_EQ(c.Utf8CharCategory(), "Lu");
  c.Utf8Char("");
  EXPECT_EQ(c.Utf8CharCategory(), "Cc");
}

TEST(Utf8CharClassCategory, MalformedOctetsAreValuedAsTheyCome) {
  Utf8CharClass c;
  const struct {
    const char* Octets;
    const char* Code;
  } rows[] = {
      {"\x80", ""},
      {"\xC3", ""},
      {"\xC2\x7F", ""},
      {"\xC8\xC0", "Ll"},
      {"\xED\xA0\x80", "Cs"},
      {"\xF0\x90\x80\x80", ""},
      {"\xF0\x9F\x98\x80", ""},
      {"\xF3\xB0\x80\x80", ""},
      {"\xDE\xB1", "Mn"},
  };
  for (const auto& r : rows) {
    c.Utf8Char(r.Octets);
    EXPECT_EQ(c.Utf8CharCategory(), r.Code) << TextToHex(r.Octets);
  }
}

TEST(Utf8CharClassCategory, LookedUpOncePerChangeOfCharacter) {
  Utf8CharClass c;
  c.Utf8Char("\xC3\xA9");
  const auto before = unicode::CategoryLookupCount();
  EXPECT_EQ(c.Utf8CharCategory(), "Ll");
  EXPECT_EQ(c.Utf8CharCategory(), "Ll");
  (void)c.Utf8CharNorm("V");
  EXPECT_EQ(unicode::CategoryLookupCount(), before + 1);
  // Setting the same character again clears the cache.
  c.Utf8Char("\xC3\xA9");
  EXPECT_EQ(unicode::CategoryLookupCount(), before + 1);  // setting does no lookup
  (void)c.Utf8CharNorm("V");
  EXPECT_EQ(c.Utf8CharCategory(), "Ll");
  EXPECT_EQ(unicode::CategoryLookupCount(), before + 2);
  // Every setter clears it.
  c.UcsHex("0041");
  EXPECT_EQ(c.Utf8CharCategory(), "Lu");
  c.UcsChar(std::string("\x00\x31", 2));
  EXPECT_EQ(c.Utf8CharCategory(), "Nd");
  c.Utf8CharAsc(0xE28093);  // U+2013
  EXPECT_EQ(c.Utf8CharCategory(), "Pd");
  EXPECT_EQ(unicode::CategoryLookupCount(), before + 5);
}

TEST(Utf8CharClassCase, MapsTheCurrentCharacterOrReturnsIt) {
  Utf8CharClass c;
  EXPECT_EQ(c.Utf8CharLCase(), "");
  EXPECT_EQ(c.Utf8CharUCase(), "");
  const struct {
    const char* Ch;
    const char* Lower;
    const char* Upper;
  } rows[] = {
      {"A", "a", "A"},
      {"a", "a", "A"},
      {"7", "7", "7"},
      {"\xC3\x89", "\xC3\xA9", "\xC3\x89"},                          // U+00C9
      {"\xC3\xBF", "\xC3\xBF", "\xC5\xB8"},                          // U+00FF -> U+0178
      {"\xC3\x9F", "\xC3\x9F", "\xC3\x9F"},                          // U+00DF stays
      {"\xC4\xB0", "i", "\xC4\xB0"},                                 // U+0130
      {"\xC4\xB1", "\xC4\xB1", "I"},                                 // U+0131
      {"\xCF\xB2", "\xCF\xB2", "\xCE\xA3"},                          // U+03F2 -> U+03A3
      {"\xE2\x84\xAA", "k", "\xE2\x84\xAA"},                         // U+212A
      {"\xE1\xBE\xBE", "\xE1\xBE\xBE", "\xCE\x99"},                  // U+1FBE
      {"\xE4\xB8\x80", "\xE4\xB8\x80", "\xE4\xB8\x80"},              // U+4E00
      {"\xF0\x90\x90\x80", "\xF0\x90\x90\x80", "\xF0\x90\x90\x80"},  // U+10400
      {"\xC3", "\xC3", "\xC3"},                                      // malformed
  };
  for (const auto& r : rows) {
    c.Utf8Char(r.Ch);
    const std::string category = c.Utf8CharCategory();
    EXPECT_EQ(c.Utf8CharLCase(), r.Lower) << TextToHex(r.Ch);
    EXPECT_EQ(c.Utf8CharUCase(), r.Upper) << TextToHex(r.Ch);
    // Reading changes nothing.
    EXPECT_EQ(c.Utf8Char(), r.Ch);
    EXPECT_EQ(c.Utf8CharCategory(), category);
  }
}

TEST(Utf8CharClassDigits, DigitValuesOfTheNineteenScripts) {
  Utf8CharClass c;
  const struct {
    const char* Ch;
    int Value;
  } rows[] = {
      {"7", 7},
      {"0", 0},
      {"a", 0},
      {"\xD9\xA9", 9},      // U+0669 Arabic-Indic nine
      {"\xDB\xB4", 4},      // U+06F4
      {"\xE0\xA5\xAC", 6},  // U+096C Devanagari six
      {"\xE0\xA7\xA7", 1},  // U+09E7 Bengali one
      {"\xE0\xB1\xAF", 9},  // U+0C6F Telugu nine
      {"\xE0\xAF\xA6", 0},  // U+0BE6 Tamil zero
      {"\xE0\xAF\xA7", 1},  // U+0BE7
      {"\xE0\xB9\x93", 3},  // U+0E53 Thai three
      {"\xE0\xBC\xA9", 9},  // U+0F29 Tibetan nine
      {"\xE1\x81\x85", 5},  // U+1045 Myanmar five
      {"\xE1\x8D\xA9", 1},  // U+1369 Ethiopic one
      {"\xE1\x8D\xB1", 9},  // U+1371 Ethiopic nine
      {"\xE1\x9F\xA8", 8},  // U+17E8 Khmer eight
      {"\xE1\xA0\x99", 9},  // U+1819 Mongolian nine
      {"\xEF\xBC\x95", 0},  // U+FF15 fullwidth five: "ZZ"
      {"\xC2\xB2", 0},      // U+00B2: "ZZ"
      {"\xE1\x8D\xB2", 0},  // U+1372 Ethiopic ten: "No"
  };
  for (const auto& r : rows) {
    EXPECT_EQ(c.Utf8CharVal(r.Ch), r.Value) << TextToHex(r.Ch);
    EXPECT_EQ(c.Utf8Char(), r.Ch);
  }
  EXPECT_EQ(c.Utf8CharVal("72"), 7);
  EXPECT_EQ(c.Utf8Char(), "7");
  // The current character again: the cached category serves.
  const auto before = unicode::CategoryLookupCount();
  EXPECT_EQ(c.Utf8CharVal("7"), 7);
  EXPECT_EQ(unicode::CategoryLookupCount(), before);
  EXPECT_EQ(c.Utf8CharVal(""), 0);
  EXPECT_EQ(c.Utf8Char(), "");
  EXPECT_EQ(c.Utf8CharAsc(), 0);
  EXPECT_EQ(c.Utf8CharCategory(), "Cc");
}

}  // namespace
}  // namespace vellory
