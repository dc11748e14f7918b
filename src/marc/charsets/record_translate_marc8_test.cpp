// UTF-8 text to MARC-8: one field's translation (sets, escapes, marks,
// references, the re-cutting of 880s, the script part of $6), the set
// test, and the conversion of whole records with their field 066.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"
#include "platform/yield_hook.h"
#include "testing/command_output.h"
#include "testing/iso2709_record.h"
#include "text/marc8_tables.h"

namespace vellory {
namespace {

using testing::BuildRecord;

// The subfield delimiter and the escape octet are strings of their own because a hex escape takes
// in every hex digit that follows it. The literal "\x1Fa" would be one oversized escape, while D +
// "a" gives the two octets 1F 61.
const std::string D = "\x1F";
const std::string E = "\x1B";

// Encodes one code point as UTF-8, so that the tables below can name characters by number and the
// expected octets do not depend on the encoding of this source.
std::string U(char32_t cp) {
  std::string s;
  AppendUtf8(s, cp);
  return s;
}
// Makes a string of exactly one octet, for MARC-8 codes above 7F. Such an octet is not valid UTF-8
// by itself, so U() cannot stand in for it: U(0xE2) would give two octets.
std::string X(unsigned char octet) { return std::string(1, static_cast<char>(octet)); }

// Hebrew, Cyrillic, Arabic and Greek letters and their MARC-8 octets.
const std::string kAlef = U(0x05D0), kBet = U(0x05D1), kGimel = U(0x05D2), kDalet = U(0x05D3);
const std::string kTsadi = U(0x05E6), kHe = U(0x05D4), kLamed = U(0x05DC);
const std::string kQamats = U(0x05B8), kDagesh = U(0x05BC);
const std::string kCyrA = U(0x0430), kCyrBe = U(0x0431), kCyrVe = U(0x0432), kCyrGhe = U(0x0433);
// The capital Io and the hard sign, like the Ukrainian i below, are in the extended Cyrillic set,
// which is designated to G1 with ")Q" and gives octets above 7F. The lower-case letters are in the
// basic set, designated to G0 with "(N". Tests combine the two kinds to make both halves change.
const std::string kCyrKa = U(0x043A), kCyrEl = U(0x043B), kCyrIo = U(0x0401), kHardSign = U(0x042A);
const std::string kUkrI = U(0x0456);
const std::string kArAlef = U(0x0627), kArBeh = U(0x0628), kFatha = U(0x064E), kShadda = U(0x0651);
const std::string kArOne = U(0x0661);
// In UTF-8 these marks follow their letter; in MARC-8 they come before it. The expected texts
// below therefore have the mark's octet first: "e" and an acute become E2 "e".
const std::string kAcute = U(0x0301), kGrave = U(0x0300), kCedilla = U(0x0327), kDotBelow = U(0x0323);

// One row of a translation table: the field's tag and UTF-8 text, then the MARC-8 text expected.
// The tag matters because 880 fields get treatment that others do not. WantError is true where at
// least one character has to be written as a numeric reference.
struct FieldCase {
  const char* Name;
  std::string Tag, In;
  std::string Want;
  bool WantError;
};

// Calls the one-field translation directly, without reading a record, for each row under one
// output set. The set list and both flags start afresh for every row, since the translation adds
// to the list and does not clear the flags. The set list is not checked here; SetListAndFlags does
// that.
void RunFieldCases(const char* set, const std::vector<FieldCase>& cases) {
  Utf8MarcRecordClass r;
  r.CharacterSetOut(set);
  for (const FieldCase& c : cases) {
    std::string text = c.In, sets;
    bool changed = false, error = false;
    r.TranslateUtf82MarcOneField(sets, c.Tag, text, changed, error);
    EXPECT_EQ(text, c.Want) << c.Name;
    EXPECT_EQ(error, c.WantError) << c.Name;
    // The changed flag has no column in the table: it must be true exactly when the text that
    // comes out differs from the text that went in.
    EXPECT_EQ(changed, text != c.In) << c.Name;
  }
}

// Covers the designations, which stay in force until replaced. The same octet means different
// things by set: E4 is a tilde in extended Latin and the capital Io in extended Cyrillic. So a
// text that used ")Q" must end by giving G1 back with ")!E", just as G0 goes back to ASCII with
// "(B". For Io, el, ka, a the result is ESC ")Q" E4, ESC "(N" "LKA", ESC "(B", ESC ")!E": G0 is
// restored first, then G1.
TEST(TranslateUtf82MarcOneField, SetsEscapesAndMarks) {
  const std::string heb = E + "(2", lat = E + "(B";
  // With several marks on a letter, those below come first and those above keep their order: "c",
  // acute, cedilla gives F0 E2 "c". The horn is different, since it has no mark code: O, U and u
  // with a horn each become a single octet, and a horn on another letter, or one that follows
  // another mark, becomes a reference.
  RunFieldCases(
      "M",
      {
          {"ASCII unchanged", "245", D + "aPlain text, 1999 /" + D + "cA. Smith.",
           D + "aPlain text, 1999 /" + D + "cA. Smith.", false},
          {"Hebrew after the code", "500", D + "a" + kAlef + kBet, D + "a" + heb + "`a" + lat, false},
          {"a mark before its letter", "245", D + "aCafe" + kAcute, D + "aCaf" + X(0xE2) + "e", false},
          {"two marks above keep their order", "245", D + "ae" + kAcute + kGrave, D + "a" + X(0xE2) + X(0xE1) + "e",
           false},
          {"a mark below before the marks above", "245", D + "ac" + kAcute + kCedilla,
           D + "a" + X(0xF0) + X(0xE2) + "c", false},
          {"no MARC-8 form: a reference", "500", D + "aI " + U(0x263A) + " you", D + "aI &#x263a; you", true},
          {"beyond U+FFFF: the scalar value", "500", D + "a" + U(0x1F600), D + "a&#x1f600;", true},
          {"a precomposed letter has no form", "500", D + "a" + U(0x00E9), D + "a&#x00e9;", true},
          {"the marks of a reference stay on it", "500", D + "ax" + U(0x263A) + kAcute, D + "ax" + X(0xE2) + "&#x263a;",
           true},
          {"direction marks dropped", "500", D + "aab" + U(0x200E) + "cd" + U(0x200F), D + "aabcd", false},
          {"direction mark inside Hebrew: no escapes", "500", D + "a" + kAlef + U(0x200F) + kBet,
           D + "a" + heb + "`a" + lat, false},
          {"a mark after the code goes at the start of the text", "245", D + "a" + kAcute + "bc",
           D + "a" + X(0xE2) + "bc", false},
          {"a mark alone in its subfield", "245", D + "a" + kAcute + D + "bx", D + "a" + X(0xE2) + D + "bx", false},
          {"a mark after a dropped mark after the code", "245", D + "a" + U(0x200E) + kAcute + "b",
           D + "a" + X(0xE2) + "b", false},
          {"an empty subfield is kept", "245", D + "a" + D + "bT" + kAcute + D + "c",
           D + "a" + D + "b" + X(0xE2) + "T" + D + "c", false},
          {"a text without a code", "500", "e" + kAcute, X(0xE2) + "e", false},
          {"extended Cyrillic is a letter, G1 given back", "500", D + "a" + kCyrIo + kCyrEl + kCyrKa + kCyrA,
           D + "a" + E + ")Q" + X(0xE4) + E + "(NLKA" + E + "(B" + E + ")!E", false},
          {"extended Latin after extended Cyrillic", "500", D + "a" + kCyrIo + U(0x0142),
           D + "a" + E + ")Q" + X(0xE4) + E + ")!E" + X(0xB1), false},
          {"hard sign and i", "500", D + "a" + kHardSign + kUkrI, D + "a" + E + ")Q" + X(0xEF) + X(0xC6) + E + ")!E",
           false},
          {"Hebrew points before their letter, in Hebrew", "500", D + "a" + kBet + kQamats + kDagesh,
           D + "a" + heb + "AKa" + lat, false},
          {"Arabic with harakat and an Arabic digit", "500", D + "a" + kArBeh + kShadda + kFatha + kArOne,
           D + "a" + E + "(3qnH1" + E + "(B", false},
          {"Greek with an acute from extended Latin", "500",
           D + "a" + U(0x0391) + U(0x03B8) + U(0x03B7) + kAcute + U(0x03BD),
           D + "a" + E + "(SAk" + X(0xE2) + "jp" + E + "(B", false},
          {"East Asian", "500", D + "a" + U(0x4E00) + U(0x212C4), D + "a" + E + "$1!0!!uY" + E + "(B", false},
          {"a mark on East Asian, before it", "500", D + "a" + U(0x4E00) + kAcute + "x",
           D + "a" + X(0xE2) + E + "$1!0!" + E + "(Bx", false},
          {"a Latin mark after East Asian leaves G0", "500", D + "a" + U(0x4E00) + "x" + kAcute,
           D + "a" + E + "$1!0!" + E + "(B" + X(0xE2) + "x", false},
          {"superscript: technique 1, closed by s", "500", D + "ax" + U(0x00B2), D + "ax" + E + "p2" + E + "s", false},
          {"superscript then Latin, then Hebrew", "500", D + "a" + U(0x00B2) + "x" + kAlef,
           D + "a" + E + "p2" + E + "(Bx" + heb + "`" + lat, false},
          {"a reference-like text stays text", "500", D + "aA&#x41;B & C", D + "aA&#x0026;#x41;B & C", false},
          // The mark goes before the "&", which then stands right before the
          // rest: the reference test looks at the text as written.
          {"a mark between \"&\" and a reference-like text", "500", D + "a&" + kAcute + "#x03B1;",
           D + "a" + X(0xE2) + "&#x0026;#x03B1;", false},
          {"a dropped mark between \"&\" and a reference-like text", "500", D + "a&" + U(0x200E) + "#x03B1;",
           D + "a&#x0026;#x03B1;", false},
          {"a mark on the \"#\" breaks the reference", "500", D + "a&#" + kAcute + "x03B1;",
           D + "a&" + X(0xE2) + "#x03B1;", false},
          {"an octet that is not UTF-8", "500", D + "aA" + X(0xE9) + "B", D + "aA&#xfffd;B", true},
          {"a control code", "500", D + "aA" + X(0x01) + "B", D + "aA&#x0001;B", true},
          {"a code outside ASCII", "500", D + U(0x0142) + "x", D + X(0xB1) + "x", false},
          {"an escape in the text would designate a set", "500", D + "aA" + E + "(2B", D + "aA&#x001b;(2B", true},
          {"O, u and U with horn, decomposed", "500",
           D + "aO" + U(0x031B) + "u" + U(0x031B) + U(0x0300) + " U" + U(0x031B),
           D + "a" + X(0xAC) + X(0xE1) + X(0xBD) + " " + X(0xAD), false},
          {"a horn on another letter, or after a mark, has no form", "500",
           D + "aa" + U(0x031B) + " o" + kAcute + U(0x031B), D + "aa&#x031b; " + X(0xE2) + "o&#x031b;", true},
      });
}

// The three MARC-8 output sets disagree on a few octets, so one character can need a different
// code in each: the script l is C1 in "M", BE in "O" and A0 in "V".
TEST(TranslateUtf82MarcOneField, LegacySets) {
  const std::string sharpEuro = D + "a" + U(0x00DF) + U(0x20AC);
  RunFieldCases("M", {{"sharp s and euro", "500", sharpEuro, D + "a" + X(0xC7) + X(0xC8), false},
                      {"script l", "500", D + "a" + U(0x2113), D + "a" + X(0xC1), false}});
  RunFieldCases("O", {{"script l", "500", D + "a" + U(0x2113), D + "a" + X(0xBE), false}});
  // Superscript two and alpha take one octet here, where "M" needs an escape sequence around the
  // superscript. Sharp s and euro have to become references, because their "M" octets would be
  // read back as superscripts.
  RunFieldCases("V", {
                         // "V" reads C7 and C8 as superscript seven and eight.
                         {"sharp s and euro as references", "500", sharpEuro, D + "a&#x00df;&#x20ac;", true},
                         {"script l", "500", D + "a" + U(0x2113), D + "a" + X(0xA0), false},
                         {"superscript two in one octet", "500", D + "ax" + U(0x00B2), D + "ax" + X(0xC2), false},
                         {"alpha in one octet", "500", D + "a" + U(0x03B1), D + "a" + X(0xAF), false},
                     });
}

// In an 880 the translation adds to $6 the script of the text that follows: "6245-01" before
// Arabic becomes "6245-01/(3/r". The code names the script and not the set in use, so a text that
// begins with an extended Cyrillic letter still gets "(N". A script part already there is replaced
// when the text has a script outside Latin, and is left alone when the text is all Latin.
TEST(TranslateUtf82MarcOneField, ScriptPartOfSubfield6) {
  const std::string ar = E + "(3", lat = E + "(B";
  RunFieldCases(
      "M",
      {
          {"Arabic", "880", D + "6245-01" + D + "a" + kArAlef + kArBeh, D + "6245-01/(3/r" + D + "a" + ar + "GH" + lat,
           false},
          {"Cyrillic", "880", D + "6245-01" + D + "a" + kCyrA, D + "6245-01/(N" + D + "a" + E + "(NA" + lat, false},
          {"Cyrillic, extended letter first", "880", D + "6245-01" + D + "a" + kCyrIo,
           D + "6245-01/(N" + D + "a" + E + ")Q" + X(0xE4) + E + ")!E", false},
          {"an old script part replaced", "880", D + "6245-01/(2/r" + D + "a" + kCyrA,
           D + "6245-01/(N" + D + "a" + E + "(NA" + lat, false},
          {"East Asian", "880", D + "6245-02" + D + "a" + U(0x4E00), D + "6245-02/$1" + D + "a" + E + "$1!0!" + lat,
           false},
          {"Latin text keeps $6", "880", D + "6245-01/(2/r" + D + "aLatin", D + "6245-01/(2/r" + D + "aLatin", false},
          {"$6 is written only in 880", "245", D + "6880-01" + D + "a" + kCyrA,
           D + "6880-01" + D + "a" + E + "(NA" + lat, false},
      });
}

// In an 880, blanks and some punctuation between two runs of the same script are taken into that
// script instead of switching to Latin and back. For Hebrew "`a", blank, "bc" this drops an ESC
// "(B" and an ESC "(2", six octets. Digits stay Latin, but the blanks beside them move to the
// neighbouring runs, so the Latin run is cut down to "12".
TEST(TranslateUtf82MarcOneField, Recut880Runs) {
  const std::string heb = E + "(2", ar = E + "(3", cyr = E + "(N", lat = E + "(B";
  const std::string ab = kArAlef + kArBeh;  // "GH" in MARC-8
  // The rows that must not fold matter as much as the others. A run is kept in Latin when the
  // scripts on its two sides differ, when it holds letters, when it comes first in the text, or
  // when the script would read the octet as something else, as Hebrew does with the quotation
  // mark.
  RunFieldCases(
      "M",
      {
          {"Hebrew blank Hebrew: folded", "880", D + "a" + kAlef + kBet + " " + kGimel + kDalet,
           D + "a" + heb + "`a bc" + lat, false},
          {"outside 880 the blank has its escapes", "500", D + "a" + kAlef + kBet + " " + kGimel + kDalet,
           D + "a" + heb + "`a" + lat + " " + heb + "bc" + lat, false},
          {"Arabic, a lone comma keeps its Latin run", "880", D + "a" + ab + "," + ab,
           D + "a" + ar + "GH" + lat + "," + ar + "GH" + lat, false},
          {"Arabic, comma and blank: folded", "880", D + "a" + ab + ", " + ab, D + "a" + ar + "GH, GH" + lat, false},
          {"Arabic, blank digits blank: split", "880", D + "a" + ab + " 12 " + ab,
           D + "a" + ar + "GH " + lat + "12" + ar + " GH" + lat, false},
          {"Arabic, digits alone: unchanged", "880", D + "a" + ab + "12" + ab,
           D + "a" + ar + "GH" + lat + "12" + ar + "GH" + lat, false},
          {"Arabic, digits and a sign at the end: split", "880", D + "a" + ab + " 12.",
           D + "a" + ar + "GH " + lat + "12.", false},
          {"Arabic, a final full stop: folded", "880", D + "a" + ab + ".", D + "a" + ar + "GH." + lat, false},
          {"Cyrillic, blank and hyphen: folded", "880", D + "a" + kCyrA + kCyrBe + " -" + kCyrVe + kCyrGhe,
           D + "a" + cyr + "AB -WG" + lat, false},
          {"Hebrew next to Arabic: not folded", "880", D + "a" + kAlef + kBet + " " + ab,
           D + "a" + heb + "`a" + lat + " " + ar + "GH" + lat, false},
          {"Hebrew reads a quotation mark as gershayim: not folded", "880", D + "a" + kTsadi + kHe + "\"" + kLamed,
           D + "a" + heb + "vd" + lat + "\"" + heb + "l" + lat, false},
          {"a leading Latin run is never folded", "880", D + "a1. " + kAlef, D + "a1. " + heb + "`" + lat, false},
          {"letters are not folded", "880", D + "a" + kAlef + " x " + kBet,
           D + "a" + heb + "`" + lat + " x " + heb + "a" + lat, false},
      });
}

TEST(TranslateUtf82MarcOneField, SetListAndFlags) {
  Utf8MarcRecordClass r;
  r.CharacterSetOut("M");
  std::string sets;
  bool changed = false, error = false;
  // Basic Cyrillic, Hebrew, extended Cyrillic, then basic Cyrillic once more, so that both the
  // order of the list and the handling of a repeated set can be seen.
  std::string text = D + "a" + kCyrA + kAlef + kCyrIo + kCyrBe;
  r.TranslateUtf82MarcOneField(sets, "880", text, changed, error);
  // Each set is listed as its code between two blanks: " 6 ", " 5 " and " : " joined give this
  // string. The last letter adds nothing, because its set is already there.
  EXPECT_EQ(sets, " 6  5  : ");
  EXPECT_TRUE(changed);
  EXPECT_FALSE(error);
  // The flags are only ever set.
  text = D + "aplain";
  // This text needs no translation, yet the list and the flag keep what the earlier field put in
  // them. A caller can therefore pass the same variables for all fields of a record and read the
  // totals at the end.
  r.TranslateUtf82MarcOneField(sets, "500", text, changed, error);
  EXPECT_TRUE(changed);
  EXPECT_EQ(sets, " 6  5  : ");
  // A reference is listed with its tag and position.
  changed = false;
  text = D + "ax" + U(0x263A);
  r.TranslateUtf82MarcOneField(sets, "500", text, changed, error);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(error);
  ASSERT_EQ(r.TranslationFailures().size(), 1u);
  EXPECT_EQ(r.TranslationFailures()[0].Tag, "500");
  // Positions count octets of the UTF-8 field text from 1, with the delimiter and the subfield
  // code included: 1F, "a" and "x" are 1 to 3, so the character starts at 4.
  EXPECT_EQ(r.TranslationFailures()[0].Position, 4);
  EXPECT_EQ(r.TranslationFailures()[0].Octets, U(0x263A));
  EXPECT_TRUE(r.TranslationFailures()[0].WrittenAsReference);
}

// The test is narrower than "can be written in MARC-8": Cyrillic and Hebrew letters have codes and
// still give false, since they need a set other than the Latin ones. A precomposed letter gives
// false while the same letter with a separate mark gives true. Empty text gives true.
TEST(Utf8TextContainsOnlyMarc8Characters, Categories) {
  Utf8MarcRecordClass r;
  struct Case {
    std::string Text;
    bool Want;
  };
  const std::vector<Case> cases = {
      {"", true},         {"Plain ASCII", true}, {"e" + kAcute, true}, {U(0x0142), true}, {U(0x0283), true},
      {U(0x00E9), false}, {"a" + kCyrA, false},  {kAlef, false},       {U(0x2113), true}, {U(0x00DF), false},
  };
  for (const Case& c : cases) EXPECT_EQ(r.Utf8TextContainsOnlyMarc8Characters(c.Text), c.Want) << c.Text;
}

// Builds a record whose leader has "a" in position 9, the MARC 21 sign for Unicode text. The
// conversion tests check that this position becomes a blank. In data fields the first two
// characters of the value are the indicators.
std::string Utf8Record(const std::vector<std::pair<std::string, std::string>>& fields) {
  return BuildRecord(fields, "00000nam a2200000 a 4500");
}

// The fields of the record held, as tag and text.
std::vector<std::pair<std::string, std::string>> Fields(Utf8MarcRecordClass& r) {
  std::vector<std::pair<std::string, std::string>> out;
  // FldText() gives the text without its indicators, which is why the expected lists below begin
  // at the first delimiter. The walk moves the record's current field, so a caller has to find its
  // field again afterwards.
  for (bool more = r.FldMoveFirst(true); more; more = r.FldMoveNext(true)) out.emplace_back(r.FldTag(), r.FldText());
  return out;
}

// Here the output set is chosen before reading, so MarcRecordIn() converts the record as it takes
// it in. AssignedAfterReadingAndBack takes the other route.
TEST(ConvertRecordToMarc8, WholeRecords) {
  Utf8MarcRecordClass r;
  r.CharacterSetOut("M");
  // The 001 holds a precomposed letter that has no MARC-8 form. It is expected back unchanged and
  // without a failure listed, because control fields are not translated. The 066 names Arabic,
  // which the record does not contain, so it must be made anew from the sets actually used.
  r.MarcRecordIn(Utf8Record({{"001", "r1 " + U(0x00E9)},
                             {"008", "830101s1983"},
                             {"066", "  " + D + "c(3"},
                             {"100", "1 " + D + "aCafe" + kAcute},
                             {"245", "10" + D + "6880-01" + D + "aTitle"},
                             {"880", "10" + D + "6245-01" + D + "a" + kAlef + kBet + " " + kGimel},
                             {"880", "  " + D + "6500-01" + D + "a" + kCyrA + " " + kCyrBe}}));
  EXPECT_EQ(r.CharacterSetOut(), "M");
  EXPECT_TRUE(r.MarcRecordTranslated());
  EXPECT_EQ(r.Leader()[9], ' ');
  // The 066 goes where the field-order rules put it.
  ASSERT_TRUE(r.FldFindFirst("066", ""));
  EXPECT_EQ(r.FldInd(), "  ");
  EXPECT_EQ(r.FldText(), D + "c(2" + D + "c(N");
  // The 066 has been checked by now; with it removed, the comparison of the other fields does not
  // depend on where it was placed.
  r.FldDelete();
  // The 008 comes back padded with blanks to its fixed length of 40: 11 characters given and 29
  // added. Both 880 fields show the folding of blanks together with the new script part in $6.
  const std::vector<std::pair<std::string, std::string>> want = {
      {"001", "r1 " + U(0x00E9)},
      {"008", "830101s1983" + std::string(29, ' ')},
      {"100", D + "aCaf" + X(0xE2) + "e"},
      {"245", D + "6880-01" + D + "aTitle"},
      {"880", D + "6245-01/(2/r" + D + "a" + E + "(2`a b" + E + "(B"},
      {"880", D + "6500-01/(N" + D + "a" + E + "(NA B" + E + "(B"},
  };
  EXPECT_EQ(Fields(r), want);
  EXPECT_TRUE(r.TranslationFailures().empty());

  // No text outside Latin: the old 066 goes and none comes.
  r.MarcRecordIn(Utf8Record({{"001", "r2"}, {"066", "  " + D + "c(3"}, {"245", "10" + D + "aNa" + U(0x0303) + "o"}}));
  const std::vector<std::pair<std::string, std::string>> latin = {{"001", "r2"}, {"245", D + "aN" + X(0xE4) + "ao"}};
  EXPECT_EQ(Fields(r), latin);

  // Every set but the Latin ones, outside 880s too, in the order met; a
  // character written as a reference is listed.
  r.MarcRecordIn(Utf8Record({{"001", "r3"},
                             {"245", "10" + D + "a" + kCyrIo + U(0x263A)},
                             {"500", "  " + D + "a" + U(0x0651) + kArBeh + U(0x06A4) + U(0x4E00) + U(0x00B2)}}));
  r.FldFindFirst("066", "");
  // The superscript two is missing from this list although it is written with an escape of its
  // own. The Arabic letter U+06A4 adds ")4", the extended Arabic set, beside the basic "(3".
  EXPECT_EQ(r.FldText(), D + "c)Q" + D + "c(3" + D + "c)4" + D + "c$1");
  ASSERT_EQ(r.TranslationFailures().size(), 1u);
  EXPECT_EQ(r.TranslationFailures()[0].Tag, "245");
  EXPECT_EQ(r.TranslationFailures()[0].Octets, U(0x263A));
}

TEST(ConvertRecordToMarc8, AssignedAfterReadingAndBack) {
  Utf8MarcRecordClass r;
  const std::string record = Utf8Record({{"001", "r1"},
                                         {"245", "10" + D + "aCafe" + kAcute + " " + kCyrIo},
                                         {"880", "10" + D + "6245-01" + D + "a" + kAlef}});
  r.MarcRecordIn(record);
  EXPECT_EQ(r.CharacterSetOut(), "U");
  // Assigning another output set converts the record already held, without a new call of
  // MarcRecordIn().
  r.CharacterSetOut("M");
  EXPECT_TRUE(r.MarcRecordTranslated());
  r.FldFindFirst("245", "");
  EXPECT_EQ(r.FldText(), D + "aCaf" + X(0xE2) + "e " + E + ")Q" + X(0xE4) + E + ")!E");
  // And back to UTF-8: the fields as they were.
  r.CharacterSetOut("U");
  r.FldFindFirst("245", "");
  EXPECT_EQ(r.FldText(), D + "aCafe" + kAcute + " " + kCyrIo);
  r.FldFindFirst("880", "");
  // The round trip is not exact in this field: the script part added to $6 on the way to MARC-8
  // stays. The Hebrew text itself returns without any direction marks around it.
  EXPECT_EQ(r.FldText(), D + "6245-01/(2/r" + D + "a" + kAlef);
  EXPECT_FALSE(r.FldFindFirst("066", ""));
}

// Every character of the tables the UTF-8 to MARC-8 writer uses (the main
// table, the variants of "V" and "O" and the East Asian set), written into
// a record in each MARC-8 set and read back through the MARC-8 reader,
// comes back as itself: the ones the writer gives a code and the ones it
// writes as references alike. A mark stands after a letter. U+02BE shares
// its code with U+02BC and comes back as U+02BC, as the reading of UTF-8
// reads it too.
TEST(ConvertRecordToMarc8, EveryCodeTheWriterGivesReadsBackToItself) {
  // The flag decides how a character is laid out in the test text. The East Asian entries are all
  // entered as not combining.
  std::vector<std::pair<char32_t, bool>> characters;  // code point, combining
  for (const marc8::ToMarc8Entry& e : marc8::kToMarc8Main) characters.emplace_back(e.CodePoint, e.Combining);
  for (const marc8::ToMarc8Entry& e : marc8::kToMarc8VariantV) characters.emplace_back(e.CodePoint, e.Combining);
  for (const marc8::ToMarc8Entry& e : marc8::kToMarc8VariantO) characters.emplace_back(e.CodePoint, e.Combining);
  for (const marc8::EaccEntry& e : marc8::kEaccByCodePoint) characters.emplace_back(e.CodePoint, false);
  for (const char* set : {"M", "O", "V"}) {
    int64_t coded = 0, differing = 0;
    // At 200 characters, with at most about ten octets for one and its blank and escapes, a field
    // stays far below the 9999 octets that ISO 2709 can express in a directory entry.
    for (size_t from = 0; from < characters.size(); from += 200) {
      // Two hundred characters a field, a blank between them.
      std::vector<std::string> pieces;
      std::string text = D + "a";
      for (size_t k = from; k < characters.size() && k < from + 200; ++k) {
        const auto& [cp, combining] = characters[k];
        // A mark gets an "a" to stand on, since the writer moves it before its letter and the
        // reader has to move it back. Without a letter of its own it would attach to the blank
        // that separates the pieces.
        pieces.push_back((combining ? "a" : "") + U(cp));
        text += (k == from ? "" : " ") + pieces.back();
      }
      Utf8MarcRecordClass r;
      r.NewRecord("a", "m");
      r.FldAdd("500", "  ", text);
      r.CharacterSetOut(set);
      int64_t references = 0;
      for (const Utf8MarcRecordClass::TranslationFailure& f : r.TranslationFailures())
        if (f.WrittenAsReference) ++references;
      // Counts the characters that got a real code, by taking the references away from all pieces
      // of the field.
      coded += static_cast<int64_t>(pieces.size()) - references;
      r.CharacterSetOut("U");
      ASSERT_TRUE(r.FldFindFirst("500", ""));
      // Drops the delimiter and the subfield code, so that the first piece starts at 0.
      const std::string back = r.FldText().substr(2);
      size_t at = 0;
      for (size_t k = 0; k < pieces.size(); ++k) {
        // The last piece runs to the end of the text, the others to the next blank. This relies on
        // no table entry being the blank itself, which would be cut to an empty piece.
        const size_t end = k + 1 == pieces.size() ? back.size() : back.find(' ', at);
        const std::string got = back.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const char32_t cp = characters[from + k].first;
        const std::string want = cp == 0x02BE ? U(0x02BC) : pieces[k];
        // The order of the two conditions matters: the count goes up only for a mismatch, and it
        // goes on past ten while the messages stop, so a broken table does not flood the output.
        if (got != want && ++differing <= 10)
          ADD_FAILURE() << "set " << set << ": U+" << std::hex << static_cast<uint32_t>(cp) << " comes back as \""
                        << got << "\"";
        // When a blank is missing, the position moves to the end of the text. The pieces still to
        // come are then compared with empty strings and counted as differing, and substr() is
        // never given a position beyond the end.
        at = end == std::string::npos ? back.size() : end + 1;
      }
    }
    EXPECT_EQ(differing, 0) << "set " << set;
    // The East Asian set and most of the main table have codes.
    EXPECT_GT(coded, 15500) << "set " << set;
  }
}

// A "&" written to MARC-8 reads back as the "&" it was, whatever marks
// stand between it and a text that looks like a reference.
TEST(ConvertRecordToMarc8, AmpersandsReadBackAsText) {
  // For the first text the writer gives E2 "&#x0026;#x03B1;". On the way back "&#x0026;" becomes
  // "&", and TranslateMarc2Utf8HexNotation goes on behind what it has replaced, so the new "&" is
  // not joined with "#x03B1;" into an alpha. Decimal forms such as "#945;" need the same care.
  const std::string texts[] = {
      "&" + kAcute + "#x03B1;", "&" + kCedilla + kAcute + "#945;", "A &#x41; B", "x&" + kAcute, "&&" + kAcute + "#38;",
  };
  for (const std::string& text : texts) {
    Utf8MarcRecordClass r;
    r.NewRecord("a", "m");
    r.FldAdd("500", "  ", D + "a" + text);
    r.CharacterSetOut("M");
    r.CharacterSetOut("U");
    ASSERT_TRUE(r.FldFindFirst("500", ""));
    EXPECT_EQ(r.FldText(), D + "a" + text);
  }
}

// The hook is a plain function pointer and cannot carry state, so the counter has to live outside
// the test.
int yields = 0;
void CountYield() { ++yields; }

TEST(ConvertRecordToMarc8, Field066IsMadeYieldingToTheWindow) {
  Utf8MarcRecordClass r;
  r.CharacterSetOut("M");
  yields = 0;
  // The hook is in place only while the record is read, so the count belongs to that conversion.
  // It is taken out again at once because it is shared by the whole process and would otherwise
  // stay on for later tests.
  SetYieldHook(&CountYield);
  r.MarcRecordIn(Utf8Record({{"001", "y1"}, {"880", "  " + D + "6245-01" + D + "a" + kAlef}}));
  SetYieldHook(nullptr);
  EXPECT_GE(yields, 1);
  ASSERT_TRUE(r.FldFindFirst("066", ""));
  EXPECT_EQ(r.FldText(), D + "c(2");
}

TEST(ConvertRecordToMarc8, ToolWritesMarc8AndCountsReferences) {
  namespace fs = std::filesystem;
  // The process number in the name keeps test processes that run at the same time out of each
  // other's files.
  const fs::path dir = fs::temp_directory_path() / ("vellory-to-marc8-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path in = dir / "two.mrc", out = dir / "out.mrc";
  {
    // The inner block ends the stream's life, which writes out and closes the file before the tool
    // opens it.
    std::ofstream f(in, std::ios::binary);
    f << Utf8Record({{"001", "u1"},
                     {"245", "10" + D + "aCafe" + kAcute + " " + U(0x263A)},
                     {"500", "  " + D + "aA face " + U(0x1F600) + "."}})
      << Utf8Record({{"001", "u2"}, {"245", "10" + D + "aPlain " + kCyrIo}});
  }
  const std::string tool = std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc -q ";
  const std::string args = "--out M -o '" + out.string() + "' '" + in.string() + "'";
  // Both references come from the first record. The second record has an extended Cyrillic letter,
  // which has a code, so it counts as changed but not among the records with references.
  const std::string summary =
      "2 records read: 2 accepted, 0 refused, 2 written (2 changed)\n"
      "  2 characters with no MARC-8 form written as character references in 1 records\n";
  std::string output;
  EXPECT_EQ(CommandStatus(tool + args, output), 0);
  EXPECT_EQ(output, summary);
  // With -v the tool names each reference before the summary. Both positions are 10, counted in
  // octets: in the 245 the delimiter, the code and "Cafe" take 6, the acute 2 and the blank 1.
  EXPECT_EQ(CommandStatus(tool + "-v " + args, output), 0);
  EXPECT_EQ(output,
            "record 1 at offset 0: U+263A in 245 at position 10 has no MARC-8 form: written as a character reference\n"
            "record 1 at offset 0: U+1F600 in 500 at position 10 has no MARC-8 form: written as a character "
            "reference\n" +
                summary);
  // The same input that gives status 0 above gives 1 with --strict, because characters had to be
  // written as references.
  EXPECT_EQ(CommandStatus(tool + "--strict " + args, output), 1);

  // The file holds the records in MARC-8.
  std::ifstream f(out, std::ios::binary);
  // The extra parentheses around the first iterator are needed: without them the line would
  // declare a function named bytes.
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  Utf8MarcRecordClass r;
  // Input and output are both set to MARC-8 so that reading does not convert anything, and the
  // texts compared below are the octets the tool wrote.
  r.CharacterSetIn("M");
  r.CharacterSetOut("M");
  ASSERT_GT(bytes.size(), 24u);
  // The first five digits of a leader give the record's length, so they mark where the first
  // record ends and the second begins. The size check above makes sure that a whole leader is
  // there to read them from.
  r.MarcRecordIn(bytes.substr(0, std::stoul(bytes.substr(0, 5))));
  EXPECT_EQ(r.Leader()[9], ' ');
  ASSERT_TRUE(r.FldFindFirst("245", ""));
  EXPECT_EQ(r.FldText(), D + "aCaf" + X(0xE2) + "e &#x263a;");
  r.MarcRecordIn(bytes.substr(std::stoul(bytes.substr(0, 5))));
  ASSERT_TRUE(r.FldFindFirst("066", ""));
  EXPECT_EQ(r.FldText(), D + "c)Q");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vellory
