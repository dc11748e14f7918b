// Utf8CharClass::Utf8CharNorm: the comparison form of one character, by
// category, with the letter folding of the small-letter and capital tables.
#include <gtest/gtest.h>

#include <string>

#include "testing/allocation_counter.h"
#include "text/utf8_char_class.h"

namespace vellory {
namespace {

// Builds a new object for each call, so neither the current character nor a scheme set through
// NormalizationScheme carries over from one row to the next. The scheme parameter reaches only the
// argument of Utf8CharNorm.
std::string Norm(std::string_view ch, std::string_view scheme = "V") {
  Utf8CharClass c;
  c.Utf8Char(ch);
  return c.Utf8CharNorm(scheme);
}

// The pieces of a whole text joined, as the callers build it.
std::string NormText(std::string_view text, std::string_view scheme = "V") {
  // One object serves the whole text, so each character replaces the one before it, as in a
  // caller's loop.
  Utf8CharClass c;
  std::string out;
  for (size_t i = 0; i < text.size();) {
    // Hands over the entire rest of the text; the character at its front becomes current. The
    // index then moves by that character's octet count, which must be at least one or the loop
    // would not end.
    c.Utf8Char(text.substr(i));
    out += c.Utf8CharNorm(scheme);
    i += static_cast<size_t>(c.Utf8CharOctets(text.substr(i)));
  }
  return out;
}

TEST(Utf8CharNorm, EmptyAndFreshGiveEmpty) {
  Utf8CharClass c;
  EXPECT_EQ(c.Utf8CharNorm("V"), "");
  c.Utf8Char("A");
  // "A" is made current first so that the empty input has something to clear; a value or category
  // left behind would show up as "A".
  c.Utf8Char("");
  EXPECT_EQ(c.Utf8CharNorm("V"), "");
}

// A character of each category (and of the special rows) and its
// comparison form.
struct NormRow {
  // A C string, so a row ends at its first zero octet and U+0000 cannot be tested here.
  const char* Ch;
  const char* Norm;
};
// Rows are grouped by the category the class's own tables give, which can differ from current
// Unicode. U+200B and U+00AD are Cf there and would come out empty, but here they give a blank and
// themselves. In the ZZ rows, U+2079 is 0xE281B9, five above 0xE281B4, hence '4' + 5 = "9". U+0133
// has no direct rule, so its parts i and j are folded one by one into "IJ". U+2026 stays empty
// because compatibility decompositions are not taken from U+2000 up to U+FAFF.
constexpr NormRow kRuleOfEachCategory[] = {
    // Cc, Cf, Cs, Co
    {"\t", ""},
    {"\n", ""},
    {"\r", ""},
    {"\xC2\x98", ""},
    {"\xC2\x9C", ""},
    {"\xE2\x80\x8E", ""},
    {"\xED\xA0\x80", ""},
    {"\xEE\x80\x80", ""},
    // Zs, Zl
    {" ", " "},
    {"\xE2\x80\x80", " "},
    {"\xE2\x80\x8B", " "},
    {"\xE2\x80\xA8", "\xE2\x80\xA8"},
    // Pc, Pd, Ps, Pe, Pi, Pf
    {"_", " "},
    {"\xE2\x80\xBF", "\xE2\x80\xBF"},
    {"-", " "},
    {"\xE2\x80\x93", "\xE2\x80\x93"},
    {"\xC2\xAD", "\xC2\xAD"},
    {"(", " "},
    {"{", " "},
    {"\xE3\x80\x88", " "},
    {"[", ""},
    {"\xE2\x81\x85", "\xE2\x81\x85"},
    {")", " "},
    {"}", " "},
    {"\xE3\x80\x89", " "},
    {"]", ""},
    {"\xC2\xAB", "\xC2\xAB"},
    {"\xC2\xBB", "\xC2\xBB"},
    // Po
    {"!", " "},
    {"\"", " "},
    {"%", " "},
    {"*", " "},
    {",", " "},
    {".", " "},
    {"/", " "},
    {":", " "},
    {";", " "},
    {"?", " "},
    {"\\", " "},
    {"\xC2\xA1", " "},
    {"\xC2\xBF", " "},
    {"#", "#"},
    {"&", "&"},
    {"'", ""},
    {"\xC2\xB7", ""},
    {"\xD5\x9A", "\xD5\x9A"},
    // Sm, Sc, Sk, So
    {"+", "+"},
    {"<", " "},
    {"=", " "},
    {">", " "},
    {"~", " "},
    {"\xC2\xAC", " "},
    {"\xC2\xB1", " "},
    {"|", ""},
    {"\xE2\x88\xA8", ""},
    {"\xE2\x99\xAF", "\xE2\x99\xAF"},
    {"\xE2\x88\x91", " "},
    {"$", " "},
    {"\xE2\x82\xAC", " "},
    {"^", " "},
    {"`", " "},
    {"\xCA\xB9", ""},
    {"\xCA\xBA", ""},
    {"\xC2\xB4", ""},
    {"\xCB\x86", "\xCB\x86"},
    {"\xC2\xA9", " "},
    {"\xC2\xAE", " "},
    {"\xE2\x84\x97", " "},
    {"\xC2\xB0", "0"},
    {"\xE2\x84\x98", "\xE2\x84\x98"},
    // Lt, Lm, Lo, M*, N*
    {"\xE1\xBE\x88", "\xE1\xBE\x88"},
    {"\xCA\xBB", ""},
    {"\xD7\x90", "\xD7\x90"},
    {"\xE1\x83\x90", "\xE1\x83\x90"},
    {"\xCC\x81", ""},
    {"\xEF\xB8\xA0", ""},
    {"\xEF\xB8\xA3", ""},
    {"\xE0\xA4\x83", "\xE0\xA4\x83"},
    {"\xE2\x83\x9D", "\xE2\x83\x9D"},
    {"7", "7"},
    {"\xD9\xA0", "\xD9\xA0"},
    {"\xE3\x80\x87", "\xE3\x80\x87"},
    {"\xE0\xA7\xB4", "\xE0\xA7\xB4"},
    // ZZ
    {"\xC2\xB9", "1"},
    {"\xC2\xB2", "2"},
    {"\xC2\xB3", "3"},
    {"\xE2\x81\xB0", "0"},
    {"\xE2\x81\xB4", "4"},
    {"\xE2\x81\xB9", "9"},
    {"\xE2\x82\x80", "0"},
    {"\xE2\x82\x89", "9"},
    {"\xE2\x81\xBA", " "},
    {"\xE2\x81\xBB", " "},
    {"\xE2\x81\xBD", " "},
    {"\xE2\x81\xBE", " "},
    {"\xE2\x82\x8A", " "},
    {"\xE2\x82\x8E", " "},
    {"\xE2\x81\xBC", ""},
    {"\xE2\x82\x8C", ""},
    {"\xE2\x84\x93", "L"},
    {"\xC2\xA0", ""},
    {"\xC2\xAA", ""},
    {"\xC2\xBA", ""},
    {"\xC4\xB3", "IJ"},      // a digraph: its compatibility decomposition
    {"\xEF\xAC\x81", "FI"},  // a ligature too
    {"\xE2\x80\x82", ""},
    {"\xE3\x80\x80", ""},
    {"\xE2\x80\xA6", ""},
    {"\xEF\xBC\xA1", ""},
    // Lu and Ll through the folding tables
    {"A", "A"},
    {"z", "Z"},
    {"\xC3\x89", "E"},
    {"\xC3\xA9", "E"},
    {"\xC3\x9C", "U"},
    {"\xC3\xBC", "U"},
    {"\xC3\xBF", "Y"},
    {"\xC3\x9F", "SS"},
    {"\xC3\x86", "AE"},
    {"\xC3\xBE", "TH"},
    {"\xC5\x8B", "NG"},
    {"\xC5\x92", "OE"},
    {"\xC6\x95", "HV"},
    {"\xC7\xB6", ""},
    {"\xC8\x8E", "O"},
    {"\xC8\x8F", "O"},  // precomposed: through its decomposition
    {"\xC9\x94", ""},
    {"\xE1\xB8\x80", "A"},
    {"\xE1\xBC\x80", ""},
    {"\xCF\x83", "\xCE\xA3"},
    {"\xCF\x82", "\xCE\xA3"},
    {"\xCF\x9B", "\xCE\xA3"},
    {"\xCF\x9A", "\xCF\x9A"},
    {"\xCE\x90", "\xCE\x99"},
    {"\xD1\x90", "\xD0\x95"},
    {"\xD0\xB9", "\xD0\x98"},
    {"\xD1\x97", "\xD0\x86"},
    {"\xD5\xA1", "\xD4\xB1"},
    {"\xD1\x92", "\xD0\x82"},
    {"\xD1\xBC", "\xD1\xA0"},
    {"\xD1\xBD", "\xD1\xBC"},
    {"\xE1\x82\xA0", ""},
    {"\xE2\x84\xA6", ""},
    {"\xC4\xB1", "I"},
    // Unassigned, malformed and four-octet values
    {"\xC8\xA0", ""},
    {"\xCE\x8B", "\xCE\x8B"},
    {"\xC8\xB4", ""},
    {"\x80", ""},
    {"\xC8\xC0", ""},
    {"\xF0\x9D\x90\x80", ""},
};

TEST(Utf8CharNorm, RuleOfEachCategory) {
  // The octets are printed in hex on failure, since many rows are control characters or malformed
  // sequences.
  for (const auto& r : kRuleOfEachCategory) EXPECT_EQ(Norm(r.Ch), r.Norm) << TextToHex(r.Ch);
}

TEST(Utf8CharNorm, SchemesOfTheAtSignAndTheDelimiter) {
  // "@" follows the argument only.
  EXPECT_EQ(Norm("@", "P"), "@");
  EXPECT_EQ(Norm("@", "V"), " ");
  EXPECT_EQ(Norm("@", "Q"), " ");
  // The scheme is compared exactly, so a lowercase "p" counts as any other scheme.
  EXPECT_EQ(Norm("@", "p"), " ");
  // U+001F follows the member only.
  Utf8CharClass c;
  c.Utf8Char("\x1F");
  // The argument alone does not keep the delimiter; the member still has its initial value here.
  EXPECT_EQ(c.Utf8CharNorm("P"), "");
  // Changes the member while U+001F stays current, so the next calls differ from the last one only
  // in the scheme.
  c.NormalizationScheme("P");
  EXPECT_EQ(c.Utf8CharNorm("V"), "\x1F");
  EXPECT_EQ(c.Utf8CharNorm("P"), "\x1F");
  c.Utf8Char("@");
  // The member is still "P", yet "@" becomes a blank because its rule reads the argument "V".
  EXPECT_EQ(c.Utf8CharNorm("V"), " ");
}

TEST(Utf8CharNorm, WholeTexts) {
  // Square brackets vanish and join their neighbours, while the parentheses in the next check
  // leave blanks that separate them.
  EXPECT_EQ(NormText("a[b]c"), "ABC");
  EXPECT_EQ(NormText("a(b)c"), "A B C");
  EXPECT_EQ(NormText("O'Brien"), "OBRIEN");
  // The combining acute is a character of its own with an empty form, so only the folded letter
  // remains.
  EXPECT_EQ(NormText("e\xCC\x81"), "E");
  EXPECT_EQ(NormText("a\tb"), "AB");
  // The literal is split because a hex escape takes in every hex digit after it, and "e" is one.
  EXPECT_EQ(NormText("Stra\xC3\x9F"
                     "e"),
            "STRASSE");
  EXPECT_EQ(NormText("\xC2\x98The \xC2\x9C"
                     "end"),
            "THE END");
  EXPECT_EQ(NormText("\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1"), "\xCE\x91\xCE\x98\xCE\x97\xCE\x9D\xCE\x91");
}

TEST(Utf8CharNorm, AllocatesNothingPerCharacter) {
  const std::string text =
      "Caf\xC3\xA9 M\xC3\xBCller, \xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1 \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA"
      "\xD0\xB2\xD0\xB0 \xE6\x9D\xB1\xE4\xBA\xAC \xC3\x9F\xC2\xB2\xE2\x84\x93 (1999) [ed.] @ \xEF\xAC\x81";
  Utf8CharClass c;
  size_t pieces = 0;
  // Read after the text and the object are built, so their own allocations are not counted.
  const long before = testing::HeapAllocations();
  for (size_t i = 0; i < text.size();) {
    std::string_view rest = std::string_view(text).substr(i);
    c.Utf8Char(rest);
    // Each form is kept only for its size. Appending it to a growing string would allocate and
    // hide what is measured. The short forms must fit the string's in-place buffer, including the
    // "FI" joined from two parts.
    std::string piece = c.Utf8CharNorm("V");
    pieces += piece.size();
    i += static_cast<size_t>(c.Utf8CharOctets(rest));
  }
  EXPECT_EQ(testing::HeapAllocations() - before, 0);
  // Guards against an empty pass: if every form came out empty, the zero count above would prove
  // little.
  EXPECT_GT(pieces, 0u);
}

}  // namespace
}  // namespace vellory
