// Vernacular script detection and the right-to-left test.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "marc/charsets/record_script_ranges.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"
#include "platform/yield_hook.h"
#include "testing/command_output.h"

namespace vellory {
namespace {

// The octet 0x1F opens each subfield in the field texts below. It is a string of its own because a
// hex escape takes every hex digit after it: "\x1Fa" would be read as one escape, where D + "a"
// gives the delimiter and then the code.
const std::string D = "\x1F";

// One code point as UTF-8. Joining such pieces with + also keeps the text after a character from
// running into a hex escape.
std::string U(char32_t cp) {
  std::string s;
  AppendUtf8(s, cp);
  return s;
}

// The letters of one text, from an empty list.
std::string Letters(Utf8MarcRecordClass& r, std::string_view text, bool* result = nullptr) {
  std::string letters;
  const bool b = r.VernacularDataCharacterize(text, letters);
  if (result != nullptr) *result = b;
  // The call adds to the list it is given, so only a list that began empty can be held against the
  // result in this way.
  EXPECT_EQ(b, !letters.empty()) << text;
  return letters;
}

// The letters come in the order their scripts first appear, each once: Cyrillic, Cyrillic, Greek
// gives "RG", and Greek before Cyrillic gives "GR". A character can give no letter, a script's
// letter, or "Z" when it is in neither group. Neighbours test the edges: U+FE23 gives nothing and
// U+FE24 gives "Z". Being Latin is not enough to give nothing, as U+1EA0 gives "Z".
TEST(VernacularTest, CharactersAndTheirLetters) {
  Utf8MarcRecordClass r;
  struct Case {
    std::string text;
    const char* letters;
  };
  const Case cases[] = {
      {"", ""},
      {"Plain ASCII, digits 123 and marks !?", ""},
      {"Cafe\xCC\x81 " + U(0x00E9) + U(0x0141) + U(0x036F), ""},
      {U(0x03B1) + U(0x03B2) + U(0x03B3), "G"},
      {U(0x0416) + U(0x0438) + " " + U(0x03B1), "RG"},
      {U(0x03B1) + " " + U(0x0416), "GR"},
      {U(0x0370), "G"},
      {U(0x0500) + U(0x052F), "R"},
      {U(0x2013) + U(0x20AC) + U(0x2113) + U(0x2117) + U(0x266D) + U(0x266F), ""},
      {U(0x2192), "Z"},
      {U(0x266E), "Z"},
      {U(0x20DD), "Z"},
      {U(0xFE20) + U(0xFE21) + U(0xFE22) + U(0xFE23), ""},
      {U(0xFE24), "Z"},
      {U(0xFEFF), "Z"},
      {U(0x3002), "Z"},
      {U(0x3042), "J"},
      {U(0x4E00), "C"},
      {U(0xAC00), "K"},
      {U(0xD7AF), "Z"},
      {U(0xFF61), "J"},
      {U(0xFF76), "J"},
      {U(0x20000), "C"},
      {U(0x2FA1D), "C"},
      {U(0x1F600), "Z"},
      {U(0x1EA0), "Z"},
      {U(0x0581), "Z"},
      {U(0x05D0) + U(0x0628) + U(0x1100) + U(0x31F0) + U(0x3190), "HAKJC"},
      // Halfwidth Hangul letters are Korean.
      {U(0xFFA1) + U(0xFFDC), "K"},
      // Octets that are not well-formed UTF-8 classify nothing, also a lead
      // octet whose hex would fall in a script's range.
      {"\xE4", ""},
      {"abc\xE4", ""},
      {"\xCE", ""},
      {"\xE4\xB8", ""},
      {"\xF0\xA0\x80", ""},
      {"\xC0\xB0", ""},
      {"\xED\xA0\x80", ""},
      {"\x80\x80\xBF", ""},
      {"\xE4" + U(0x03B1), "G"},
  };
  // One record object serves every case, so a result that depended on the text classified before
  // it would show here.
  for (const Case& c : cases) EXPECT_EQ(Letters(r, c.text), c.letters) << c.text;
}

TEST(VernacularTest, LettersAlreadyInTheListStay) {
  Utf8MarcRecordClass r;
  std::string letters = "A";
  EXPECT_TRUE(r.VernacularDataCharacterize(U(0x05D0), letters));
  EXPECT_EQ(letters, "AH");
  letters = "A";
  // The result speaks of the text, not of the list: Arabic is found and gives true although "A"
  // was there already and nothing is added.
  EXPECT_TRUE(r.VernacularDataCharacterize(U(0x0628), letters));
  EXPECT_EQ(letters, "A");
  letters = "X";
  // The reverse case: a list that is not empty does not make the result true when the text has no
  // vernacular character.
  EXPECT_FALSE(r.VernacularDataCharacterize("latin", letters));
  EXPECT_EQ(letters, "X");
  EXPECT_TRUE(r.VernacularDataPresent(U(0x03B1)));
  EXPECT_FALSE(r.VernacularDataPresent("e\xCC\x81"));
}

// The character object holds the last character looked at.
TEST(VernacularTest, CharacterObjectHoldsTheLastCharacterLookedAt) {
  Utf8MarcRecordClass r;
  std::string letters;
  r.VernacularDataCharacterize(U(0x03B1) + "x" + U(0x2013) + "y", letters);
  // ASCII characters do not reach the character object, so the "y" at the end leaves the dash in
  // place. The dash is held although it gives no letter.
  EXPECT_EQ(r.CharClass().Utf8Char(), U(0x2013));
  r.VernacularDataCharacterize(U(0x0416) + "abc", letters);
  EXPECT_EQ(r.CharClass().Utf8Char(), U(0x0416));
}

// A record with one field for each situation: 001 has no subfields, 880 has Cyrillic in $a, 245
// has Hebrew in $b only, and 500 is plain Latin.
class VernacularFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The "a" at leader position 09 marks the record as UTF-8, which is the form of the texts that
    // U makes.
    r.Leader("00000nam a2200000 i 4500");
    r.PrepareOrderTablesForRead("B");
    r.FldAdd("001", "", "ocm123");
    r.FldAdd("880", "10", D + "a" + U(0x0416) + U(0x0438) + D + "bLatin");
    r.FldAdd("245", "10", D + "aLatin" + D + "b" + U(0x05D0) + U(0x05D1));
    r.FldAdd("500", "  ", D + "aPlain note");
  }
  Utf8MarcRecordClass r;
};

TEST_F(VernacularFieldTest, FieldMembersReadTheCurrentField) {
  ASSERT_TRUE(r.FldFindFirst("880", ""));
  const int64_t field = r.FldPointer();
  // The field member replaces the list, unlike VernacularDataCharacterize, which adds to it. The
  // junk must be gone afterwards, also when the result is false.
  std::string letters = "junk";
  EXPECT_TRUE(r.FldContainsVernacularData());
  EXPECT_TRUE(r.FldCharacterizeVernacularData(letters));
  EXPECT_EQ(letters, "R");
  EXPECT_EQ(r.FldPointer(), field);

  ASSERT_TRUE(r.FldFindFirst("500", ""));
  EXPECT_FALSE(r.FldContainsVernacularData());
  EXPECT_FALSE(r.FldCharacterizeVernacularData(letters));
  EXPECT_EQ(letters, "");

  ASSERT_TRUE(r.FldFindFirst("001", ""));
  EXPECT_FALSE(r.FldContainsVernacularData());

  // With the pointer at -1 there is no current field: both members return false, and the list is
  // still emptied.
  r.FldPointer(-1);
  letters = "junk";
  EXPECT_FALSE(r.FldContainsVernacularData());
  EXPECT_FALSE(r.FldCharacterizeVernacularData(letters));
  EXPECT_EQ(letters, "");
}

TEST_F(VernacularFieldTest, DeletedSubfieldsAreLeftOutOfTheField) {
  ASSERT_TRUE(r.FldFindFirst("245", ""));
  ASSERT_TRUE(r.SfdFindFirst("b", ""));
  // Kept so that the same subfield can be made current again once it is marked deleted.
  const int64_t subfield = r.SfdPointer();
  r.SfdDelete(false);
  // The Hebrew of 245 is in $b alone, so with $b deleted only the Latin $a is left to read.
  EXPECT_FALSE(r.FldContainsVernacularData());
  std::string letters;
  EXPECT_FALSE(r.FldCharacterizeVernacularData(letters));
  // The subfield test reads the current subfield whatever its mark.
  r.SfdPointer(subfield);
  EXPECT_TRUE(r.SfdContainsVernacularData());
}

TEST_F(VernacularFieldTest, SubfieldMemberReadsTheCurrentSubfieldAndMovesNothing) {
  ASSERT_TRUE(r.FldFindFirst("245", ""));
  ASSERT_TRUE(r.SfdMoveFirst(true));
  EXPECT_FALSE(r.SfdContainsVernacularData());
  // Moves from the Latin $a to the Hebrew $b. Standing on the second subfield shows whether the
  // field members, which walk all the subfields, put the cursor back.
  ASSERT_TRUE(r.SfdMoveNext(true));
  const int64_t field = r.FldPointer(), subfield = r.SfdPointer();
  EXPECT_TRUE(r.SfdContainsVernacularData());
  EXPECT_TRUE(r.FldContainsVernacularData());
  std::string letters;
  EXPECT_TRUE(r.FldCharacterizeVernacularData(letters));
  EXPECT_EQ(letters, "H");
  EXPECT_EQ(r.FldPointer(), field);
  EXPECT_EQ(r.SfdPointer(), subfield);
  EXPECT_FALSE(r.SfdAtTop());

  // Right after SfdMoveTop there is no current subfield, even when the
  // first one is Hebrew.
  ASSERT_TRUE(r.FldFindFirst("245", ""));
  // Puts Hebrew into the first subfield, so that a test which stepped forward from the top by
  // itself would wrongly return true below.
  r.SfdText(U(0x05D0));
  r.SfdMoveTop();
  EXPECT_FALSE(r.SfdContainsVernacularData());
  EXPECT_TRUE(r.SfdAtTop());

  r.FldPointer(-1);
  EXPECT_FALSE(r.SfdContainsVernacularData());
}

// Two groups count: U+0590 to U+06FF, with both edges tested, and the direction controls. Among
// the controls are the left-to-right ones, U+200E, U+202A and U+202D, but not U+202C, which lies
// between two that count. The Arabic presentation forms at U+FB50 and U+FE70 do not count.
TEST(VernacularTest, RightToLeftCharacters) {
  Utf8MarcRecordClass r;
  struct Case {
    std::string text;
    bool rtl;
  };
  const Case cases[] = {
      {"", false},
      {"Latin" + U(0x200F), true},
      {U(0x200E), true},
      {U(0x202A), true},
      {U(0x202B), true},
      {U(0x202D), true},
      {U(0x202E), true},
      {U(0x202C), false},
      {U(0x200D) + U(0x2013), false},
      {U(0x0581), false},
      {U(0x058F), false},
      {U(0x0590), true},
      {U(0x05D0), true},
      {U(0x06FF), true},
      {U(0x0700), false},
      {U(0x0750), false},
      {U(0xFB50), false},
      {U(0xFE70), false},
      {U(0x0780), false},
      // Octets that are not well-formed UTF-8 are no characters.
      {"\xD7", false},
      {"\xD7"
       "A",
       false},
      {"\xE2\x80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(r.ContainsRightToLeftCharacters(c.text), c.rtl) << c.text;
}

// The walks offer the window its turn through the yield hook.
int yields = 0;
void CountYield() { ++yields; }

TEST(VernacularTest, TheWalksCallTheYieldHook) {
  Utf8MarcRecordClass r;
  // 65,536 ASCII letters hold nothing to find, so neither walk has a match to stop at before it
  // has gone through the text.
  const std::string text(1 << 16, 'a');
  std::string letters;
  for (int walk = 0; walk < 2; ++walk) {
    yields = 0;
    SetYieldHook(&CountYield);
    if (walk == 0) {
      EXPECT_FALSE(r.VernacularDataCharacterize(text, letters));
    } else {
      EXPECT_FALSE(r.ContainsRightToLeftCharacters(text));
    }
    // The hook is taken out after each walk, so that code run later does not go on calling the
    // counter.
    SetYieldHook(nullptr);
    // At least one call is asked for, not an exact count, so the interval between yields can
    // change without breaking the test.
    EXPECT_GE(yields, 1) << walk;
  }
}

// Every assigned code point of each script range has a Unicode name of its
// script (Python's unicodedata), and the classifier gives it that range's
// letter. The exceptions are symbols and punctuation that the ranges take
// with their block.
TEST(VernacularTest, EveryAssignedCodePointOfTheRangesAgainstUnicodeNames) {
  const auto& ranges = marc_scripts::kScriptRanges;
  // A name belongs to the script when it contains one of the letter's words. A range with a new
  // letter needs an entry here, as the lookup by at() throws for a missing key.
  const std::map<char, std::vector<std::string>> words = {
      {'G', {"GREEK", "COPTIC"}},
      {'R', {"CYRILLIC"}},
      {'H', {"HEBREW"}},
      {'A', {"ARABIC"}},
      {'K', {"HANGUL"}},
      {'C', {"CJK", "IDEOGRAPHIC", "KANGXI"}},
      {'J', {"HIRAGANA", "KATAKANA"}},
  };
  // Assigned code points whose names carry no script word: the Afghani
  // sign of the Arabic block, the Yijing hexagrams that follow the CJK
  // extension A, and the fullwidth and halfwidth brackets and stops before
  // the halfwidth katakana.
  const std::vector<std::pair<char32_t, char32_t>> exceptions = {{0x060B, 0x060B}, {0x4DC0, 0x4DFF}, {0xFF60, 0xFF64}};

  std::string command = "python3 " + std::string(VELLORY_SOURCE_DIR) + "/tools/unicode_names.py";
  char hex[32];
  for (const auto& g : ranges) {
    // Each range becomes two hex arguments, its first and last code point; a range that began at
    // U+0370 would start with " 0370".
    std::snprintf(hex, sizeof hex, " %04X %04X", static_cast<unsigned>(g.First), static_cast<unsigned>(g.Last));
    command += hex;
  }
  const std::string names = CommandOutput(command);
  if (names.ends_with("(failed)")) GTEST_SKIP() << "python3 is missing";
  Utf8MarcRecordClass r;
  int64_t checked = 0;
  std::string wrong;
  std::istringstream lines(names);
  // Each line is a code point in hex, a tab and its name.
  for (std::string s; std::getline(lines, s);) {
    const size_t tab = s.find('\t');
    ASSERT_NE(tab, std::string::npos) << s;
    const char32_t cp = static_cast<char32_t>(std::stoul(s.substr(0, tab), nullptr, 16));
    const std::string name = s.substr(tab + 1);
    char letter = 0;
    for (const auto& g : ranges)
      if (cp >= g.First && cp <= g.Last) letter = g.Letter;
    ASSERT_NE(letter, 0) << name;
    const std::string got = Letters(r, U(cp));
    // Mismatches are gathered and shown together at the end, so one run lists all of them instead
    // of stopping at the first.
    if (got != std::string(1, letter)) wrong += s + " gives " + got + "\n";
    bool named = false;
    for (const std::string& w : words.at(letter)) named = named || name.find(w) != std::string::npos;
    bool excepted = false;
    for (const auto& [a, b] : exceptions) excepted = excepted || (cp >= a && cp <= b);
    // Exactly one of the two must hold. U+060B has no "ARABIC" in its name but is listed, so it
    // passes; a listed code point that is named for its script fails too, which keeps the
    // exceptions from growing stale.
    if (named == excepted)
      wrong += s + (named ? " is named for its script but listed" : " has no name of its script") + "\n";
    ++checked;
  }
  // Without a floor on the count, a script that printed nothing would leave the list of mismatches
  // empty and the test would pass unchecked.
  EXPECT_GT(checked, 80000);
  EXPECT_EQ(wrong, "");
}

}  // namespace
}  // namespace vellory
