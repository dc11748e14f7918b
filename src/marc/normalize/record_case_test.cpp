// Case and comparison forms.
#include <gtest/gtest.h>

#include <string>

#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"
#include "text/character_references.h"
#include "text/comparison_form.h"
#include "text/text_case.h"

namespace vellory {
namespace {

// Kept as separate strings so that a following letter such as "a" or "b" is not read as a further
// digit of the hex escape.
const std::string D = "\x1F";
const std::string E = "\x1B";

TEST(RecordCaseTest, SafeUCaseAndSafeLCaseKeepDelimiterCodes) {
  Utf8MarcRecordClass r;
  // Delimiter and code are copied as one pair, so the lower-case code "a" survives while "cat"
  // right after it changes.
  EXPECT_EQ(r.SafeUCase(D + "a" + "cat"), D + "a" + "CAT");
  EXPECT_EQ(r.SafeLCase(D + "A" + "ABC"), D + "A" + "abc");
  EXPECT_EQ(r.SafeUCase("\xC3\xA9t\xC3\xA9 \xCE\xB1"), "\xC3\x89T\xC3\x89 \xCE\x91");
  EXPECT_EQ(r.SafeLCase("\xC3\x89T\xC3\x89 \xD0\x96"), "\xC3\xA9t\xC3\xA9 \xD0\xB6");
  // With nothing after the delimiter, substr(i, 2) yields just the delimiter, and stepping by two
  // ends the loop.
  EXPECT_EQ(r.SafeUCase("x" + D), "X" + D);  // delimiter at the end
  EXPECT_EQ(r.SafeUCase("a\xC3"), "A\xC3");  // cut-off character stays

  // Leaves UTF-8 mode, so the calls below take the octet-by-octet path.
  r.CharacterSetOut("M");
  // Upper-casing here goes through UpperAscii alone, so 0xB1 stays as it is; lower-casing also
  // looks in the table of special letters, which turns 0xA1 into 0xB1.
  EXPECT_EQ(r.SafeUCase("ab\xB1" + D + "c"), "AB\xB1" + D + "c");
  EXPECT_EQ(r.SafeLCase("AB\xA1" + D + "C"), "ab\xB1" + D + "C");
}

TEST(RecordCaseTest, UCaseFirstWord) {
  Utf8MarcRecordClass r;
  EXPECT_EQ(r.UCaseFirstWord("  the cat", false), "  The cat");
  // A digit ends the search for a first letter, so "edition" keeps its small e.
  EXPECT_EQ(r.UCaseFirstWord("1st edition", false), "1st edition");
  EXPECT_EQ(r.UCaseFirstWord("The cat", false), "The cat");
  EXPECT_EQ(r.UCaseFirstWord(D + "acat", false), D + "aCat");
  // The digits of the leading subfield 6 must not end the search, which goes on to the first
  // letter of subfield a.
  EXPECT_EQ(r.UCaseFirstWord(D + "6880-01" + D + "acat", false), D + "6880-01" + D + "aCat");
  EXPECT_EQ(r.UCaseFirstWord(D + "6", false), D + "6");
  EXPECT_EQ(r.UCaseFirstWord(D + "a", false), D + "a");
  EXPECT_EQ(r.UCaseFirstWord("jean-paul sartre", true), "Jean-Paul sartre");
  EXPECT_EQ(r.UCaseFirstWord("jean-paul sartre", false), "Jean-paul sartre");
  // Changes at hyphens stop with the first word: a blank ends it above, a delimiter here, so "b-c"
  // is untouched.
  EXPECT_EQ(r.UCaseFirstWord("x-y" + D + "b-c", true), "X-Y" + D + "b-c");
  EXPECT_EQ(r.UCaseFirstWord("\xC3\xA9mile", false), "\xC3\x89mile");
  EXPECT_EQ(r.UCaseFirstWord("", true), "");
  // A code in the middle of the text is passed over, never upper-cased.
  EXPECT_EQ(r.UCaseFirstWord(". " + D + "acat", false), ". " + D + "aCat");

  r.CharacterSetOut("M");
  EXPECT_EQ(r.UCaseFirstWord("  the cat", false), "  The cat");
  // The bracket is in none of the tables and is passed over; 0xB1 is then replaced by the octet at
  // the same position in the upper-case table, 0xA1.
  EXPECT_EQ(r.UCaseFirstWord("(\xB1odz", false), "(\xA1odz");
  // The scan ends at the 5 at the latest, so "off" is never reached.
  EXPECT_EQ(r.UCaseFirstWord("$5 off", false), "$5 off");
  EXPECT_EQ(r.UCaseFirstWord(". " + D + "acat", false), ". " + D + "aCat");
}

TEST(RecordCaseTest, LCaseFirstWord) {
  Utf8MarcRecordClass r;
  EXPECT_EQ(r.LCaseFirstWord("The cat"), "the cat");
  // A letter already in the wanted case ends the scan, which is why the later capital C stays.
  EXPECT_EQ(r.LCaseFirstWord("the Cat"), "the Cat");
  EXPECT_EQ(r.LCaseFirstWord(D + "AThe"), D + "Athe");
  EXPECT_EQ(r.LCaseFirstWord("\xC3\x89mile"), "\xC3\xA9mile");
  r.CharacterSetOut("M");
  EXPECT_EQ(r.LCaseFirstWord("\xA1odz"), "\xB1odz");
  EXPECT_EQ(r.LCaseFirstWord("9 Cats"), "9 Cats");
}

TEST(RecordCaseTest, NormStringUtf8) {
  Utf8MarcRecordClass r;
  EXPECT_EQ(r.NormString("  Smith,  John. ", true, "V"), "SMITH JOHN");
  // Without trimming, a run of blanks and punctuation still collapses to one blank, but the outer
  // blanks remain.
  EXPECT_EQ(r.NormString("  Smith,  John. ", false, "V"), " SMITH JOHN ");
  EXPECT_EQ(r.NormString("", true, "V"), "");
  EXPECT_EQ(r.NormString("Caf\xC3\xA9 M\xC3\xBCller", true, "V"), "CAFE MULLER");
  // Decomposed letters: the combining mark drops out.
  EXPECT_EQ(r.NormString("Cafe\xCC\x81", true, "V"), "CAFE");
  EXPECT_EQ(r.NormString("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", true, "V"), "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D");
  EXPECT_EQ(r.NormString("\xE6\x9D\xB1\xE4\xBA\xAC", true, "V"), "\xE6\x9D\xB1\xE4\xBA\xAC");
  // The literal is split because "b" would otherwise extend the last hex escape.
  EXPECT_EQ(r.NormString("a\xF0\x9F\x98\x80"
                         "b",
                         true, "V"),
            "AB");  // four-octet characters drop out
  EXPECT_EQ(r.NormString("a@b", true, "V"), r.NormString("a@b", true, "Q"));
}

TEST(RecordCaseTest, NormStringMatchesCharacterByCharacterForm) {
  // The memo of the fast path must give what the character object gives.
  Utf8MarcRecordClass r;
  Utf8CharClass cc;
  for (const char* scheme : {"V", "P"}) {
    std::string text;
    for (int c = 1; c < 0x80; ++c) text.push_back(static_cast<char>(c));
    // Covers the whole two-octet range: 0xE9, for example, gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 =
    // 0xA9.
    for (int cp = 0x80; cp < 0x800; ++cp) {
      text.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    text +=
        "\xC3"
        "A\xC3";  // a lead octet without its continuation
    std::string want;
    for (size_t i = 0; i < text.size();) {
      // The object is handed the whole rest of the text and takes one character from it; the
      // length of that character moves i forward.
      cc.Utf8Char(std::string_view(text).substr(i));
      const std::string ch = cc.Utf8Char();
      for (const char o : cc.Utf8CharNorm(scheme)) {
        // Blanks must collapse across character borders too, as they do in an untrimmed
        // NormString; a leading blank is kept.
        if (o == ' ' && !want.empty() && want.back() == ' ') continue;
        want.push_back(o);
      }
      i += ch.size();
    }
    EXPECT_EQ(r.NormString(text, false, scheme), want) << scheme;
    EXPECT_EQ(r.NormString(text, false, scheme), want) << scheme << " (second pass, memo filled)";
  }
}

TEST(RecordCaseTest, NormStringSingleByteSets) {
  Utf8MarcRecordClass r;
  r.CharacterSetOut("M");
  EXPECT_EQ(r.NormString("ab" + D + "cde", true, "V"), "AB DE");
  // ESC g opens Greek symbols, where "a" gives A; ESC s closes them, and its final octet must not
  // appear as an S.
  EXPECT_EQ(r.NormString(E + "ga" + E + "sx", true, "V"), "AX");
  EXPECT_EQ(r.NormString(E + "b2" + E + "s", true, "V"), "2");
  // "z" has no Greek form and drops out. The delimiter ends the Greek run, then gives a blank and
  // hides its code x, so q is read as a plain letter.
  EXPECT_EQ(r.NormString(E + "gabcz" + D + "xq", true, "V"), "ABG Q");
  // These octets are digits in set "V" only, as the same input shows further down.
  EXPECT_EQ(r.NormString("\xC2\xD2", true, "V"), "");
  EXPECT_EQ(r.NormString("\xA4orn \xA5sop", true, "V"), "THORN AESOP");
  EXPECT_EQ(r.NormString("\xBE\xC0\xC1", true, "V"), "LLL");
  EXPECT_EQ(r.NormString("a" + E, true, "V"), "A");  // escape at the end
  r.CharacterSetOut("V");
  EXPECT_EQ(r.NormString("\xC2", true, "V"), "2");
  EXPECT_EQ(r.NormString("\xD2", true, "V"), "2");
  EXPECT_EQ(r.NormString("a\x01"
                         "b\x87"
                         "c",
                         true, "V"),
            "A B C");
  EXPECT_EQ(r.NormString("\xAF\xBE\xBF", true, "V"), "ABG");
  EXPECT_EQ(r.NormString("  x,  y  ", false, "V"), " X Y ");
  // A set other than "V", "M" or "O" has no comparison form outside UTF-8 mode, so the result is
  // empty.
  r.CharacterSetOut("L");
  EXPECT_EQ(r.NormString("anything", true, "V"), "");
}

TEST(RecordCaseTest, IsTrue) {
  Utf8MarcRecordClass r;
  for (const char* yes : {"True", "-1", "Y", " yes ", "t", "TRUE", "1"}) {
    EXPECT_TRUE(r.IsTrue(yes)) << yes;
  }
  // The whole form has to match, so "Truth" and "yess" fail despite how they begin.
  for (const char* no : {"Truth", "2", "False", "No", "0", "", "yess"}) {
    EXPECT_FALSE(r.IsTrue(no)) << no;
  }
}

TEST(RecordCaseTest, RemoveTextFromFront) {
  Utf8MarcRecordClass r;
  std::string text = "The  Cat";
  EXPECT_TRUE(r.RemoveTextFromFront("The", text, false));
  EXPECT_EQ(text, "Cat");
  text = "The Cat";
  // The running form reaches "THE ", longer than "DOG", and the scan gives up before the text is
  // assigned.
  EXPECT_FALSE(r.RemoveTextFromFront("Dog", text, false));
  EXPECT_EQ(text, "The Cat");
  // After "The", each full stop has a blank form and is removed with the blanks around it, until
  // "c" ends the loop.
  text = "The. . cat";
  EXPECT_TRUE(r.RemoveTextFromFront("the", text, true));
  EXPECT_EQ(text, "cat");
  // Matching goes by characters, not words, so the front of a longer word is removed as well.
  text = "Theory";
  EXPECT_TRUE(r.RemoveTextFromFront("the", text, false));
  EXPECT_EQ(text, "ory");
  // Both blanks count as one in the running form, which lets "LOS ANGELES" match; with the flag
  // off, the comma after it stays.
  text = "Los  Angeles, Calif.";
  EXPECT_TRUE(r.RemoveTextFromFront("los angeles", text, false));
  EXPECT_EQ(text, ", Calif.");
  text = "";
  EXPECT_FALSE(r.RemoveTextFromFront("a", text, false));

  // Outside UTF-8 mode the method returns false before it scans, leaving the text alone.
  r.CharacterSetOut("V");
  text = "The Cat";
  EXPECT_FALSE(r.RemoveTextFromFront("The", text, false));
  EXPECT_EQ(text, "The Cat");
}

}  // namespace
}  // namespace vellory

namespace vellory {
namespace {

// The callers that left the record object for the text routines
// (ArchivesSpace, the window) get what a record in its first state gave
// them, character by character over the Basic Multilingual Plane and in
// texts with delimiters, references and hyphens.
TEST(RecordCaseTest, TextRoutinesAgreeWithARecordInUtf8Mode) {
  Utf8MarcRecordClass r;
  std::string text;
  for (char32_t cp = 0x20; cp < 0x10000; ++cp) {
    // Surrogates are not characters and have no valid UTF-8 form.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    text.clear();
    AppendUtf8(text, cp);
    // Puts the character both at the start of the word and after a hyphen, the two places where
    // UCaseFirstWord may change it.
    const std::string word = text + "a-" + text + "b";
    // ASSERT stops at the first code point that differs instead of reporting thousands; the number
    // is printed to identify it.
    ASSERT_EQ(NormString(word, true, "V"), r.NormString(word, true, "V")) << static_cast<uint32_t>(cp);
    ASSERT_EQ(NormString(word, false, "P"), r.NormString(word, false, "P")) << static_cast<uint32_t>(cp);
    ASSERT_EQ(UCaseFirstWord(word, true), r.UCaseFirstWord(word, true)) << static_cast<uint32_t>(cp);
  }
  // Mixes a leading subfield 6, well-formed and malformed references, a surrogate reference, a
  // no-break space and a cut-off last character.
  for (const char* t : {"  \x1F"
                        "6880-01\x1F"
                        "aboston &amp; &#233;t\xC3\xA9 -- true ",
                        "Yes", "&#x;x&#xD800;&eacute;&unknown;", "\xC2\xA0no\xC2"}) {
    EXPECT_EQ(IsTrue(t), r.IsTrue(t)) << t;
    EXPECT_EQ(XmlUnconditionText(t, true), r.XmlUnconditionText(t, true)) << t;
    EXPECT_EQ(XmlUnconditionText(t, false), r.XmlUnconditionText(t, false)) << t;
    EXPECT_EQ(UCaseFirstWord(t, false), r.UCaseFirstWord(t, false)) << t;
  }
}

}  // namespace
}  // namespace vellory
