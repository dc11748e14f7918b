// Octet-safe substring, search and filling.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>

#include "marc/marc_record_global.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/yield_hook.h"

namespace vellory {
namespace {

// Checks the record's text routines against fixed answers in UTF-8 and single-byte modes, and two
// of them also against slow, literal definitions on random texts. Most tests build their own
// record, which starts in UTF-8 mode; the last one also changes the global record and resets it.
// The sample text holds 3 characters in 4 octets, so the two ways of counting give different
// answers. Its literal is split because b is a hex digit and would otherwise be read as part of
// the escape before it.
const std::string kAeB =
    "a\xC3\xA9"
    "b";  // a, e-acute, b

// Position 0 and position 1 differ: below 1 the replacement goes in front and nothing is removed,
// whatever the length, while position 1 with length 2 turns abc into Xc.
TEST(RecordTextTest, SafeStuffCases) {
  Utf8MarcRecordClass r;
  struct Case {
    std::string Text;
    int64_t Pos;
    int64_t Len;
    std::string Repl;
    std::string Want;
  };
  const Case cases[] = {
      {"abcdef", 3, 2, "XY", "abXYef"},
      {"abc", 2, 0, "X", "aXbc"},
      {"abc", 1, 0, "X", "Xabc"},
      {"abc", 0, 2, "X", "Xabc"},
      {"abc", 1, 2, "X", "Xc"},
      {"abc", 2, 5, "X", "aX"},
      {"abc", 4, 1, "X", "abcX"},
      {"abc", 9, 0, "X", "abcX"},
      {"abc", 3, 1, "", "ab"},
      {"", 5, 3, "X", "X"},
      {"abc", -7, 0, "X", "Xabc"},
      {"abc", 1, 99, "X", "X"},
      // Positions and lengths at the ends of the 64-bit range neither
      // overflow nor read outside the text.
      {"abc", 2, INT64_MAX, "X", "aX"},
      {"abc", INT64_MAX, INT64_MAX, "X", "abcX"},
      {"abc", INT64_MIN, INT64_MAX, "X", "Xabc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.SafeStuff(c.Text, c.Pos, c.Len, c.Repl), c.Want) << c.Text << " " << c.Pos << " " << c.Len;
  }
}

TEST(RecordTextTest, SafeMidSafeRightAndLengthInUtf8Mode) {
  Utf8MarcRecordClass r;
  EXPECT_EQ(r.SafeMid(kAeB, 2, 1, false), "\xC3\xA9");
  // Octet 3 is the second octet of the e-acute. An octet start is not moved to a character
  // boundary, and a stray continuation octet counts as one character.
  EXPECT_EQ(r.SafeMid(kAeB, 3, 1, false), "\xA9");
  EXPECT_EQ(r.SafeMid(kAeB, 3, 1, true), "b");
  EXPECT_EQ(r.SafeMid(kAeB, 2, -1, false),
            "\xC3\xA9"
            "b");
  EXPECT_EQ(r.SafeMid(kAeB, 0, 2, false), "a\xC3\xA9");
  EXPECT_EQ(r.SafeMid(kAeB, 9, 1, false), "");
  EXPECT_EQ(r.SafeMid(kAeB, 1, 0, false), "");
  EXPECT_EQ(r.SafeMid("", 1, -1, false), "");
  // The character walk goes 1, 2, 4, 5 and stops there, past the 4 octets, so the remaining steps
  // are not taken.
  EXPECT_EQ(r.SafeMid(kAeB, 9, 1, true), "");
  // The walk ends at the end of the text, and the huge count is never added to a position, so
  // nothing overflows.
  EXPECT_EQ(r.SafeMid(kAeB, 1, INT64_MAX, false), kAeB);
  // A character cut off at the end is taken as far as it goes.
  EXPECT_EQ(r.SafeMid("a\xE2\x82", 2, 1, false), "\xE2\x82");

  EXPECT_EQ(r.SafeRight(kAeB, 2),
            "\xC3\xA9"
            "b");
  EXPECT_EQ(r.SafeRight(kAeB, 9), kAeB);
  EXPECT_EQ(r.SafeRight(kAeB, 1), "b");
  EXPECT_EQ(r.SafeRight("", 1), "");
  EXPECT_EQ(r.SafeRight(kAeB, 0), "");

  EXPECT_EQ(r.LengthInCharacters(kAeB), 3);
  EXPECT_EQ(r.LengthInCharacters(""), 0);
  EXPECT_EQ(r.LengthInCharacters("\xF0\x9F"), 1);  // cut-off character counts once
}

TEST(RecordTextTest, OctetModeCountsOctets) {
  Utf8MarcRecordClass r;
  r.CharacterSetOut("M");
  // The answers below hold only for a single-byte set, so the test stops here if the mode did not
  // change.
  ASSERT_FALSE(r.Utf8Mode());
  EXPECT_EQ(r.SafeMid(kAeB, 2, 1, true), "\xC3");  // the flag is ignored
  EXPECT_EQ(r.SafeMid(kAeB, 2, -1, false),
            "\xC3\xA9"
            "b");
  EXPECT_EQ(r.SafeRight(kAeB, 2),
            "\xA9"
            "b");
  EXPECT_EQ(r.SafeRight(kAeB, 9), kAeB);
  EXPECT_EQ(r.LengthInCharacters(kAeB), 4);
  // The same pair gives 2 in UTF-8 mode, where the answer is the start of the character; here it
  // is the differing octet itself.
  EXPECT_EQ(r.CLCL("a\xC3\xA9", "a\xC3\xA8", 5000), 3);
}

TEST(RecordTextTest, RatFindsLastOccurrence) {
  Utf8MarcRecordClass r;
  EXPECT_EQ(r.Rat("a.b.c", "."), 4);
  // Occurrences may overlap: the last aa in aaa starts at 2.
  EXPECT_EQ(r.Rat("aaa", "aa"), 2);
  EXPECT_EQ(r.Rat("abc", ""), 0);
  EXPECT_EQ(r.Rat("", "a"), 0);
  EXPECT_EQ(r.Rat("ab", "abc"), 0);
  EXPECT_EQ(r.Rat("abc", "abc"), 1);
  // Long needles take the other search path: same answers.
  const std::string needle(40, 'a');
  // The last place 40 octets fit in 100 is 100 - 40 + 1 = 61.
  EXPECT_EQ(r.Rat(std::string(100, 'a'), needle), 61);
  // The second run starts after 40 octets and the b, at 42.
  EXPECT_EQ(r.Rat(needle + "b" + needle + "c", needle), 42);
  EXPECT_EQ(r.Rat(std::string(100, 'a') + "b", needle + "c"), 0);
}

TEST(RecordTextTest, RatOverTextsLongerThanOneSliceYields) {
  // Static because a lambda passed as a plain function pointer cannot capture; it is set to 0
  // again below for runs that repeat the test in one process.
  static int calls = 0;
  calls = 0;
  SetYieldHook(+[] { ++calls; });
  Utf8MarcRecordClass r;
  std::string text(3u << 20, 'x');
  // The only match lies near the front of 3 MiB, so a search for the last occurrence has to rule
  // out nearly the whole text.
  text[5] = 'y';
  EXPECT_EQ(r.Rat(text, "y"), 6);
  EXPECT_EQ(r.Rat(text, "z"), 0);
  EXPECT_GE(calls, 1);
  // The hook is global and would go on counting in later tests.
  SetYieldHook(nullptr);
}

TEST(RecordTextTest, ClclFirstDifference) {
  Utf8MarcRecordClass r;
  EXPECT_EQ(r.CLCL("abc", "abd", 5000), 3);
  EXPECT_EQ(r.CLCL("abc", "abcd", 5000), 0);
  EXPECT_EQ(r.CLCL("abc", "abc", 5000), 0);
  EXPECT_EQ(r.CLCL("x", "", 5000), 1);
  EXPECT_EQ(r.CLCL("", "x", 5000), 0);
  EXPECT_EQ(r.CLCL("", "", 5000), 0);
  EXPECT_EQ(r.CLCL("a\xC3\xA9", "a\xC3\xA8", 5000), 2);
  EXPECT_EQ(r.CLCL("ab", "a\xC3\xA9", 5000), 2);
  EXPECT_EQ(r.CLCL("a\xC3", "a\xC3\xA9", 1), 2);  // cut-off character differs
}

TEST(RecordTextTest, LeftPadAndLeftPadNumber) {
  Utf8MarcRecordClass r;
  EXPECT_EQ(r.LeftPad("7", 3, "0"), "007");
  EXPECT_EQ(r.LeftPad("12345", 3, "0"), "345");
  // An empty fill is refused only when there is something to fill; here the text already has the
  // full width.
  EXPECT_EQ(r.LeftPad("abc", 3, ""), "abc");
  EXPECT_EQ(r.LeftPad("abc", 0, "0"), "");
  // Only the first character of the fill is used.
  EXPECT_EQ(r.LeftPad("", 4, "xy"), "xxxx");
  EXPECT_THROW(r.LeftPad("7", 3, ""), std::invalid_argument);
  EXPECT_THROW(r.LeftPad("7", -1, "0"), std::invalid_argument);

  EXPECT_EQ(r.LeftPadNumber(7, 3, "0"), "007");
  // The number is padded as text, so the zeros go in front of the minus sign.
  EXPECT_EQ(r.LeftPadNumber(-5, 4, "0"), "00-5");
  EXPECT_EQ(r.LeftPadNumber(123456, 3, "0"), "456");
  EXPECT_EQ(r.LeftPadNumber(42, 10, "0"), "0000000042");
  EXPECT_THROW(r.LeftPadNumber(7, 3, ""), std::invalid_argument);
  EXPECT_THROW(r.LeftPadNumber(7, -2, "0"), std::invalid_argument);
}

TEST(RecordTextTest, LesserNonZero) {
  EXPECT_EQ(Utf8MarcRecordClass::LesserNonZero(0, 5), 5);
  EXPECT_EQ(Utf8MarcRecordClass::LesserNonZero(3, 0), 3);
  EXPECT_EQ(Utf8MarcRecordClass::LesserNonZero(3, 5), 3);
  EXPECT_EQ(Utf8MarcRecordClass::LesserNonZero(7, 5), 5);
  EXPECT_EQ(Utf8MarcRecordClass::LesserNonZero(0, 0), 0);
  // Only zero counts as absent; a negative number is compared as usual.
  EXPECT_EQ(Utf8MarcRecordClass::LesserNonZero(-2, 5), -2);
}

TEST(RecordTextTest, ReplaceCharactersCases) {
  Utf8MarcRecordClass r;
  // Three blanks become one because the search runs from the end and sees its own replacements:
  // the last two become one, which then pairs with the first.
  EXPECT_EQ(r.ReplaceCharacters("a  b   c", "  ", " ", false), "a b c");
  EXPECT_EQ(r.ReplaceCharacters("a,,b", ",", " ", true), "a b");
  EXPECT_EQ(r.ReplaceCharacters("a,,b", ",", " ", false), "a  b");
  EXPECT_EQ(r.ReplaceCharacters("abc", "", "x", true), "abc");
  EXPECT_EQ(r.ReplaceCharacters("abc", "b", "b", true), "abc");
  // A replacement that contains the searched text is not searched again, as the positions only
  // move towards the front.
  EXPECT_EQ(r.ReplaceCharacters("ab", "b", "bb", false), "abb");
  // The match at 2 leaves ab, whose a was there before and whose b is the replacement; that
  // matches at 1 and leaves b.
  EXPECT_EQ(r.ReplaceCharacters("aab", "ab", "b", false), "b");
  EXPECT_EQ(r.ReplaceCharacters("a-b-c", "-", "", false), "abc");
  EXPECT_EQ(r.ReplaceCharacters("x", "xyz", "", false), "x");
  // The flag collapses blanks only when the replacement is one blank.
  EXPECT_EQ(r.ReplaceCharacters("a  b,c", ",", "_", true), "a  b_c");
}

// The definition of ReplaceCharacters: positions from the end, each tested
// against the text as changed so far, each match spliced in place.
std::string ReplaceByDefinition(const Utf8MarcRecordClass& r, std::string text, const std::string& find,
                                const std::string& repl) {
  // A splice at p changes nothing before p, so the next lower position is still within the text
  // whatever the length of the replacement.
  for (int64_t p = static_cast<int64_t>(text.size()); p >= 1; --p) {
    if (text.compare(static_cast<size_t>(p - 1), find.size(), find) == 0 &&
        static_cast<size_t>(p - 1) + find.size() <= text.size()) {
      text = r.SafeStuff(text, p, static_cast<int64_t>(find.size()), repl);
    }
  }
  return text;
}

// The definition of RemoveRepeatedCharacters: the first pair of copies found
// from the start loses one copy, until none is left.
std::string RemoveRepeatedByDefinition(std::string text, const std::string& c) {
  const std::string pair = c + c;
  // Needs a non-empty c: an empty pair would be found at 0 for ever with nothing erased.
  for (size_t at; (at = text.find(pair)) != std::string::npos;) text.erase(at, c.size());
  return text;
}

TEST(RecordTextTest, LinearRoutinesAgreeWithTheirDefinitions) {
  Utf8MarcRecordClass r;
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  const std::string finds[] = {"a", "ab", "aa", "aba", " ", "bab"};
  const std::string repls[] = {"", "b", "a", "ab", "ba", " ", "aab"};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int len = static_cast<int>(rng() % 12);
    // Texts of 0 to 11 octets over the same three characters as the search strings make matches,
    // overlaps and joins frequent.
    for (int i = 0; i < len; ++i) text.push_back("ab "[rng() % 3]);
    const std::string& f = finds[rng() % 6];
    const std::string& rep = repls[rng() % 7];
    if (f != rep) {
      ASSERT_EQ(r.ReplaceCharacters(text, f, rep, false), ReplaceByDefinition(r, text, f, rep))
          << "[" << text << "] " << f << " -> " << rep;
    }
    ASSERT_EQ(r.RemoveRepeatedCharacters(text, f), RemoveRepeatedByDefinition(text, f)) << "[" << text << "] " << f;
  }
}

TEST(RecordTextTest, RemoveRoutines) {
  Utf8MarcRecordClass r;
  EXPECT_EQ(r.RemoveRepeatedCharacters("a   b", " "), "a b");
  EXPECT_EQ(r.RemoveRepeatedCharacters("abababc", "ab"), "abc");
  EXPECT_EQ(r.RemoveRepeatedCharacters("x", ""), "x");
  EXPECT_EQ(r.RemoveSpaces(" a b "), "ab");
  // Only the blank is removed; a tab stays.
  EXPECT_EQ(r.RemoveSpaces("a\tb"), "a\tb");
  EXPECT_EQ(r.RemoveLeadingCharacter("000123", "0"), "123");
  EXPECT_EQ(r.RemoveLeadingCharacter("0000", "0"), "");
  EXPECT_EQ(r.RemoveLeadingCharacter("ababc", "ab"), "c");
  EXPECT_EQ(r.RemoveLeadingCharacter("abc", "x"), "abc");
  EXPECT_EQ(r.RemoveLeadingCharacter("abc", ""), "abc");
  EXPECT_EQ(r.RemoveTrailingCharacter("abc...", "."), "abc");
  EXPECT_EQ(r.RemoveTrailingCharacter("...", "."), "");
  // A character string longer than the text cannot match and must not lead to a read before its
  // start.
  EXPECT_EQ(r.RemoveTrailingCharacter("ab", "abc"), "ab");
  EXPECT_EQ(r.RemoveTrailingCharacter("xababab", "ab"), "x");
  EXPECT_EQ(r.RemoveTrailingCharacter("abc", ""), "abc");
}

TEST(RecordTextTest, CharacterSetOutStateAndGlobal) {
  Utf8MarcRecordClass r;
  EXPECT_TRUE(r.Utf8Mode());
  EXPECT_EQ(r.CharacterSetOut(), "U");
  EXPECT_EQ(r.MarcRecordFormat(), "B");
  EXPECT_EQ(r.FldTag(), "");
  EXPECT_EQ(r.FldInd(), "");
  // Reading the settings above must not create the character class.
  EXPECT_FALSE(r.CharClassCreated());
  // The code is taken despite the blank and the small letter, and reads back as M.
  r.CharacterSetOut(" y");
  EXPECT_EQ(r.CharacterSetOut(), "M");
  EXPECT_FALSE(r.Utf8Mode());
  // A refused code leaves the earlier set in force, as the next line checks.
  EXPECT_THROW(r.CharacterSetOut("Q"), std::invalid_argument);
  EXPECT_EQ(r.CharacterSetOut(), "M");
  r.CharacterSetOut("ULC");
  EXPECT_TRUE(r.Utf8Mode());
  EXPECT_TRUE(r.UlcVariant());
  EXPECT_EQ(r.LowerAlphabet(), "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(r.Marc8LowerSpecials(), "\xB1\xB2\xB3\xB4\xB5\xB6\xBC\xBD");
  EXPECT_EQ(r.MathSigns(), "+-=\xAB");

  // The global record outlives a test, so it is reset before use and again after, which also shows
  // that a reset brings back U.
  ResetMarcRecord();
  gMarcRecord().CharacterSetOut("V");
  EXPECT_EQ(gMarcRecord().CharacterSetOut(), "V");
  ResetMarcRecord();
  EXPECT_EQ(gMarcRecord().CharacterSetOut(), "U");
}

}  // namespace
}  // namespace vellory
