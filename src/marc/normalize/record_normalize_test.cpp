// NACO and whole-field normal forms, nonfiling characters, record checks
// and the order switches.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "marc/marc_class_error.h"
#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"
#include "testing/allocation_counter.h"
#include "testing/iso2709_record.h"
#include "testing/settings_folder.h"

namespace vellory {
namespace {

const std::string D = "\x1F";
// The escape octet that opens a character-set designation in the tests of single-octet sets.
const std::string E = "\x1B";
const std::string B = "\xC2\x98";  // non-sort begin (UTF-8)
const std::string EndMark = "\xC2\x9C";
// The "z" at leader position 06 makes the record an authority record, for which MarcRecordFormat
// gives "A".
const std::string kAuthorityLeader = "00000nz   2200000n  4500";

// dir_ is initialized from settings_, so settings_ has to stay declared first.
class NormalizeTest : public ::testing::Test {
 protected:
  const testing::SettingsFolder settings_{"vellory-norm"};
  const std::filesystem::path dir_ = settings_.Path();
};

// One call of NormStringNaco, with its arguments in the order the function takes them apart from
// the text and trim flag first, and the form expected.
struct NacoCase {
  std::string Text;
  bool Trim;
  const char* Scheme;
  const char* Format;
  const char* Tag;
  const char* Code;
  std::string Want;
};

TEST_F(NormalizeTest, NormStringNacoTable) {
  Utf8MarcRecordClass r;
  // Neighbouring rows differ in one argument, to show which one decides. "Smith, John" keeps its
  // comma with P, A, 100 and $a, and loses it when the scheme is Q or V, the format S, or the tag
  // 300. In "Smith, John, 1900-" the second comma goes even so.
  const NacoCase cases[] = {
      {"Smith, John, 1900-", true, "P", "A", "100", "a", "SMITH, JOHN 1900"},
      {"Smith,", true, "P", "A", "100", "a", "SMITH"},
      {"Smith, John", true, "Q", "A", "100", "a", "SMITH JOHN"},
      {"Smith, John", true, "V", "A", "100", "a", "SMITH JOHN"},
      {"Smith, John", true, "P", "S", "100", "a", "SMITH JOHN"},
      {"Smith, John", true, "P", "B", "700", "a", "SMITH, JOHN"},
      {"Smith, John", true, "P", "B", "300", "a", "SMITH JOHN"},
      {"Smith, John", true, "p", "A", "100", "a", "SMITH JOHN"},  // the letter is compared exactly
      {"1900-1980", true, "P", "A", "100", "d", "1900 1980"},
      {"1950-", true, "P", "A", "100", "d", "1950-"},
      {"-1980", true, "P", "A", "100", "d", "-1980"},
      {"1950-", true, "P", "A", "110", "d", "1950"},
      {"-1980", true, "P", "A", "100", "a", "1980"},
      {" 1950- ", false, "P", "A", "100", "d", "1950"},
      {"a@b", true, "P", "A", "100", "a", "A@B"},
      {"a@b", true, "V", "A", "100", "a", "A B"},
      {"a@b", true, "Q", "A", "100", "a", "A B"},
      {"", true, "P", "A", "100", "a", ""},
      {"  Caf\xC3\xA9   au  lait ", true, "P", "B", "245", "a", "CAFE AU LAIT"},
      {"O'Brien [sic] #1 & +", true, "P", "B", "245", "a", "OBRIEN SIC #1 & +"},
  };
  // EXPECT rather than ASSERT, so one failing row does not hide the rows after it; the streamed
  // arguments name the row.
  for (const NacoCase& c : cases)
    EXPECT_EQ(r.NormStringNaco(c.Text, c.Trim, c.Scheme, c.Format, c.Tag, c.Code), c.Want)
        << c.Text << " " << c.Scheme << c.Format << c.Tag << c.Code;
}

TEST_F(NormalizeTest, NacoFormsOfPrecomposedAndCompatibilityLettersAreThoseOfTheirDecomposition) {
  // A field given precomposed to FldAdd and the same field read (and so
  // decomposed) have one NACO form: precomposed letters the folding tables
  // do not hold go through their decomposition, ligatures and digraphs
  // through their compatibility decomposition.
  const struct {
    // Text is UTF-8 with the letters precomposed; Naco is the one form expected from all three
    // ways of reaching it below.
    const char* Text;
    const char* Naco;
  } cases[] = {
      {"\xE1\xB9\xAC"
       "abar\xC4\xAB",
       "TABARI"},                                             // U+1E6C, U+012B
      {"Nguy\xE1\xBB\x85n", "NGUYEN"},                        // U+1EC5
      {"\xC7\x85uro", "DZURO"},                               // U+01C5
      {"\xC7\x84URO \xC7\x86uro", "DZURO DZURO"},             // U+01C4, U+01C6
      {"\xEF\xAC\x81nance", "FINANCE"},                       // U+FB01
      {"\xC4\xB2ssel \xC4\xB3ssel", "IJSSEL IJSSEL"},         // U+0132, U+0133
      {"Dvo\xC5\x99\xC3\xA1k", "DVORAK"},                     // in the tables already
      {"\xE1\xB8\x80ngstr\xC3\xB6m \xC8\x8F", "ANGSTROM O"},  // U+1E00, U+020F
      {"\xEF\xAC\x80 \xEF\xAC\x83", "FF FFI"},                // U+FB00, U+FB03
  };
  const std::string leader = "00000nam a2200000 a 4500";
  for (const auto& c : cases) {
    Utf8MarcRecordClass added;
    added.NewRecord("a", "m");
    added.FldAdd("100", "1 ", D + "a" + c.Text, false);
    // The searches are ASSERTs because SfdNormNaco works on the current subfield, and without one
    // the comparison would say nothing about the letters.
    ASSERT_TRUE(added.FldFindFirst("100", ""));
    ASSERT_TRUE(added.SfdMoveFirst(true));
    EXPECT_EQ(added.SfdNormNaco(), c.Naco) << c.Text << " through FldAdd";

    // The same field read from ISO 2709.
    const std::string record = testing::BuildRecord({{"001", "x1"}, {"100", "1 " + D + "a" + c.Text}}, leader);
    Utf8MarcRecordClass read;
    read.MarcRecordIn(record);
    // A record refused on reading would also fail the next steps; this shows the reader's own
    // message first.
    ASSERT_EQ(read.IsMarcErrorText(), "") << c.Text;
    ASSERT_TRUE(read.FldFindFirst("100", ""));
    ASSERT_TRUE(read.SfdMoveFirst(true));
    EXPECT_EQ(read.SfdNormNaco(), c.Naco) << c.Text << " through a read";
    // The third way: the precomposed text goes straight to the normalizer, with no field in
    // between.
    EXPECT_EQ(read.NormStringNaco(c.Text, true, "P", "B", "245", "a"), c.Naco) << c.Text;
  }
}

TEST_F(NormalizeTest, NormStringNacoAllocatesNothingPerCharacter) {
  Utf8MarcRecordClass r;
  std::string text;
  // Each round adds 25 octets, so the text is 50,000 octets long and a single allocation per
  // character would exceed the limit below by far.
  for (int i = 0; i < 2000; ++i) text += "M\xC3\xBCller, J\xC3\xBCrgen, 1950-. ";
  r.NormStringNaco(text, true, "P", "A", "100", "a");  // the form memo is filled once
  // Counted after the first call, so that filling the memo is not charged to the call being
  // measured.
  const long before = testing::HeapAllocations();
  const std::string form = r.NormStringNaco(text, true, "P", "A", "100", "a");
  // The limit does not grow with the text; it leaves room for the returned string and one more
  // allocation.
  EXPECT_LE(testing::HeapAllocations() - before, 2);
  // The first 26 characters reach into the second repetition: the first comma stays, the later one
  // is gone, and "-. " has shrunk to one blank.
  EXPECT_EQ(form.substr(0, 26), "MULLER, JURGEN 1950 MULLER");
}

TEST_F(NormalizeTest, NormStringNacoSingleByteSets) {
  Utf8MarcRecordClass r;
  // From here the record works outside UTF-8 mode, so NormStringNaco keeps no comma and no hyphens
  // and the texts are read octet by octet.
  r.CharacterSetOut("M");
  // The escape and the letter after it are skipped together, so neither "g" nor "s" shows up in
  // the form.
  EXPECT_EQ(r.NormStringNaco(E + "ga" + E + "s", true, "P", "A", "100", "a"), "A");
  // A delimiter gives a blank and takes its code with it: the "c" is missing from "AB DE".
  EXPECT_EQ(r.NormStringNaco("ab" + D + "cde", true, "P", "A", "100", "a"), "AB DE");
  // A designation of three octets is skipped whole: its final "B" is no letter.
  EXPECT_EQ(r.NormStringNaco("x" + E + "(B" + "y", true, "P", "A", "100", "a"), "XY");
  // A designation whose second octet is "$" is three octets long too, so the "1" does not appear.
  EXPECT_EQ(r.NormString("x" + E + "$1" + "y", true, "V"), "XY");
  EXPECT_EQ(r.NormString(E + "gab" + E + "(By", true, "V"), "ABY");
  r.CharacterSetOut("V");
  EXPECT_EQ(r.NormStringNaco(E + "sx", true, "P", "A", "100", "a"), "X");
  // With this set the form of any text tried here is empty, plain letters included.
  r.CharacterSetOut("L");
  EXPECT_EQ(r.NormStringNaco("Smith", true, "P", "A", "100", "a"), "");
}

TEST_F(NormalizeTest, NormalizationSchemeLet) {
  Utf8MarcRecordClass r;
  // Blanks around the letter and its case do not matter to the setter, in contrast to the scheme
  // argument of NormStringNaco, where "p" is not "P".
  r.NormalizationScheme(" p ");
  EXPECT_EQ(r.NormalizationScheme(), "P");
  // The record hands the scheme on to its character class; the two must agree after each change.
  EXPECT_EQ(r.CharClass().NormalizationScheme(), "P");
  EXPECT_THROW(r.NormalizationScheme("Q"), std::invalid_argument);
  EXPECT_THROW(r.NormalizationScheme(""), std::invalid_argument);
  // A refused value leaves the earlier scheme in force.
  EXPECT_EQ(r.NormalizationScheme(), "P");
  try {
    // Catches by the standard type to show that code which knows nothing of MarcClassError still
    // gets the same message.
    r.NormalizationScheme("Q");
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid value for NormalizationScheme property");
  }
  // The class's own error, as CharacterSetIn and CharacterSetOut raise it.
  for (const char* bad : {"Q", "", " ", "x"}) {
    // The handler for MarcClassError has to come before the one for std::exception, since the
    // first matching handler is taken and the general one would report a failure.
    try {
      r.NormalizationScheme(bad);
      ADD_FAILURE() << "no error for \"" << bad << "\"";
    } catch (const MarcClassError& e) {
      EXPECT_EQ(e.Number(), 380) << bad;
      EXPECT_EQ(e.Source(), "MarcClass") << bad;
      EXPECT_EQ(e.Description(), "Invalid value for NormalizationScheme property") << bad;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "\"" << bad << "\" raised another error: " << e.what();
    }
  }
  EXPECT_EQ(r.NormalizationScheme(), "P");
}

TEST_F(NormalizeTest, WholeFieldForms) {
  Utf8MarcRecordClass r;
  std::string part;
  // Opens with a $6, which has to vanish from the normal form and from the raw list alike, because
  // reading starts at the first $a.
  const std::string field = D + "6880-01" + D + "aSmith, John," + D + "d1900-1980.";
  // The plain form has no delimiters or codes, and punctuation has turned into single blanks.
  EXPECT_EQ(r.NormalizeWholeField("V", "B", "100", "1 ", field, part), "SMITH JOHN 1900 1980");
  // part holds the raw text, with the comma and full stop still in it. Each call empties it first,
  // so one variable serves the whole test.
  EXPECT_EQ(part, D + "aSmith, John," + D + "d1900-1980.");
  EXPECT_EQ(r.NormalizeWholeField("P", "B", "100", "1 ", field, part), D + "aSMITH, JOHN" + D + "d1900 1980");
  EXPECT_EQ(r.NormalizeWholeField("Q", "B", "100", "1 ", field, part), D + "aSMITH, JOHN" + D + "d1900 1980");
  EXPECT_EQ(r.NormalizeWholeField("P", "A", "100", "1 ", field, part), D + "aSMITH, JOHN" + D + "d1900 1980");

  // These two lines are where "P" and "Q" part: 245 is no personal-name tag, so "Q" does not
  // divide the title at its comma.
  EXPECT_EQ(r.NormalizeWholeField("P", "B", "245", "10", D + "aParis, a history", part), D + "aPARIS, A HISTORY");
  EXPECT_EQ(r.NormalizeWholeField("Q", "B", "245", "10", D + "aParis, a history", part), D + "aPARIS A HISTORY");
  // Nothing follows the comma, so there is no second part and no ", " at the end.
  EXPECT_EQ(r.NormalizeWholeField("P", "B", "100", "1 ", D + "aSmith,", part), D + "aSMITH");
  EXPECT_EQ(r.NormalizeWholeField("Q", "B", "100", "1 ", D + "aSmith,", part), D + "aSMITH");
  // Nonfiling characters of the $a; the caller's indicators stay.
  const std::string ind = "04";
  // The second indicator counts 4 characters, "The ", which are taken off before normalizing;
  // "cat" remains.
  EXPECT_EQ(r.NormalizeWholeField("V", "B", "245", ind, D + "aThe cat", part), "CAT");
  EXPECT_EQ(ind, "04");
  // $w of an authority field takes part in comparison mode only; in "H"
  // in every mode.
  const std::string w = D + "aParis" + D + "wnnnb";
  // Tag 260 is in none of the authority tables, so the whole alphabet takes part, and with it $w.
  EXPECT_EQ(r.NormalizeWholeField("V", "A", "260", "  ", w, part), "PARIS NNNB");
  EXPECT_EQ(r.NormalizeWholeField("P", "A", "260", "  ", w, part), D + "aPARIS");
  EXPECT_EQ(r.NormalizeWholeField("P", "H", "260", "  ", w, part), D + "aPARIS" + D + "wNNNB");
  // Text before the first delimiter counts as $a; subfields outside the list
  // do not take part; a last code alone is not read.
  EXPECT_EQ(r.NormalizeWholeField("V", "B", "650", " 0",
                                  "History" + D + "xParis" + D + "2lcsh" + D + "zFrance" + D + "e", part),
            "HISTORY PARIS FRANCE");
  EXPECT_EQ(r.NormalizeWholeField("V", "B", "650", " 0", "", part), "");
  // The scheme is put back afterwards.
  EXPECT_EQ(r.NormalizationScheme(), "V");
  // The call below sets "V" for its own work, so starting from "P" shows that the earlier value is
  // put back and not merely a default.
  r.NormalizationScheme("P");
  r.NormalizeWholeField("V", "B", "100", "1 ", field, part);
  EXPECT_EQ(r.NormalizationScheme(), "P");
}

TEST_F(NormalizeTest, SubfieldListsForNormalization) {
  Utf8MarcRecordClass r;
  const std::string all = "abcdefghijklmnopqrstuvwxyz";
  // The 18x tags take the subdivision codes alone, without an $a.
  EXPECT_EQ(r.ListSubfieldsForNormalization("A", "180"), "vxyz");
  EXPECT_EQ(r.ListSubfieldsForNormalization("A", "100"), "abcdfgklmnoprsqtvxyz");
  EXPECT_EQ(r.ListSubfieldsForNormalization("A", "260"), all);
  EXPECT_EQ(r.ListSubfieldsForNormalization("B", "650"), "abcdvxyz");
  // 653 is in no table and gets the alphabet; starting with 6, it gets v, x, y and z once more.
  EXPECT_EQ(r.ListSubfieldsForNormalization("B", "653"), all + "vxyz");
  // "S" is served by the same bibliographic table as "B", whereas "H" and "W" below get the whole
  // alphabet, even for tag 100.
  EXPECT_EQ(r.ListSubfieldsForNormalization("S", "245"), "abnp");
  EXPECT_EQ(r.ListSubfieldsForNormalization("H", "852"), all);
  EXPECT_EQ(r.ListSubfieldsForNormalization("W", "100"), all);
}

TEST_F(NormalizeTest, CurrentFieldForms) {
  Utf8MarcRecordClass r;
  // A new record has no current field, and each of the four forms answers with an empty string.
  EXPECT_EQ(r.FldNorm(), "");
  EXPECT_EQ(r.FldNormNaco(), "");
  EXPECT_EQ(r.FldNormNacoAlmost(), "");
  EXPECT_EQ(r.FldTextNormalizable(), "");
  // The $4 is not among the codes of tag 100, so it is missing from all the forms below.
  r.FldAdd("100", "1 ", D + "aSmith, John," + D + "d1900-1980." + D + "4aut");
  EXPECT_EQ(r.FldNorm(), "SMITH JOHN 1900 1980");
  EXPECT_EQ(r.FldNormNaco(), D + "aSMITH, JOHN" + D + "d1900 1980");
  EXPECT_EQ(r.FldTextNormalizable(), D + "aSmith, John," + D + "d1900-1980.");
  std::string tag, ind, text;
  r.FldLoadInfoNormalizable(tag, ind, text);
  EXPECT_EQ(tag, "100");
  EXPECT_EQ(ind, "1 ");
  EXPECT_EQ(text, D + "aSmith, John," + D + "d1900-1980.");
  // FldAdd leaves the new field current. A 00X field has no subfields to choose from, so its text
  // comes back whole.
  r.FldAdd("001", "", "ocm123");
  EXPECT_EQ(r.FldTextNormalizable(), "ocm123");
}

TEST_F(NormalizeTest, NacoFormFromRaw) {
  Utf8MarcRecordClass r;
  // The $i is normalized first and then thrown away when the $a restarts the result.
  EXPECT_EQ(r.GenerateNacoFormFromRaw("400", D + "iSee also" + D + "aSmith, John"), D + "aSMITH, JOHN");
  EXPECT_EQ(r.GenerateNacoFormFromRaw("100", D + "aSmith, John" + D + "d1950-"), D + "aSMITH, JOHN" + D + "d1950-");
  // Text without a leading delimiter counts as $a; $0 and $w are left out, and the $c after them
  // is still read.
  EXPECT_EQ(r.GenerateNacoFormFromRaw("100", "Smith, John" + D + "0(x)1" + D + "wa" + D + "cSir"),
            D + "aSMITH, JOHN" + D + "cSIR");
  EXPECT_EQ(r.GenerateNacoFormFromRaw("100", ""), "");
  // The $c at the end has nothing after it and is not read; in the next case another delimiter
  // follows it, so it stays as an empty subfield.
  EXPECT_EQ(r.GenerateNacoFormFromRaw("100", D + "aSmith" + D + "c"), D + "aSMITH");
  EXPECT_EQ(r.GenerateNacoFormFromRaw("100", D + "aSmith" + D + "c" + D + "dx"), D + "aSMITH" + D + "c" + D + "dX");
}

// Indicators are those passed in, and WantIndicators those left behind, since the function changes
// them in place.
struct NonfilingCase {
  const char* Type;
  const char* Tag;
  std::string Indicators;
  std::string Text;
  bool Upper;
  std::string Want;
  std::string WantIndicators;
};

TEST_F(NormalizeTest, RemoveNonfilingCharactersTable) {
  Utf8MarcRecordClass r;
  // The same tag may count in different indicators: 130 uses the first for type B and the second
  // for type A. In the A row the second is blank, so no characters go but it is still set to '0'.
  // A count of 5 on "An" stops at the end of the text. With marks present, the indicator is reset
  // just when it held 1 to 9, so a blank stays blank.
  const NonfilingCase cases[] = {
      {"B", "245", "04", D + "aThe cat", true, D + "aCat", "00"},
      {"B", "245", "04", D + "aThe cat", false, D + "acat", "00"},
      {"B", "130", "0 ", D + "aThe cat", true, D + "aThe cat", "0 "},
      {"A", "130", "0 ", D + "aThe cat", true, D + "aThe cat", "00"},
      {"H", "245", "04", D + "aThe cat", true, D + "aThe cat", "04"},
      {"B", "245", "05", D + "aAn", true, D + "a", "00"},
      {"B", "245", "02", "L'\xC3\xA9t\xC3\xA9", true, "\xC3\x89t\xC3\xA9", "00"},
      {"B", "245", "04", D + "a" + B + "The " + EndMark + "cat", true, D + "aCat", "00"},
      {"B", "500", "  ", D + "a" + B + "The " + EndMark + "cat", true, D + "aCat", "  "},
      {"B", "245", "0 ", D + "a" + B + "The " + EndMark + "cat", true, D + "aCat", "0 "},
      {"Q", "245", "04", D + "aThe cat", true, D + "aCat", "00"},
      {"B", "630", "4 ", D + "aThe cat", true, D + "aCat", "0 "},
  };
  for (const NonfilingCase& c : cases) {
    // The function writes into the indicators, so each row works on a copy of its constant entry.
    std::string ind = c.Indicators;
    EXPECT_EQ(r.RemoveNonfilingCharacters(c.Type, c.Tag, ind, c.Text, c.Upper), c.Want) << c.Type << c.Tag << c.Text;
    EXPECT_EQ(ind, c.WantIndicators) << c.Type << c.Tag << c.Text;
  }
}

TEST_F(NormalizeTest, RemoveNonfilingZoneTable) {
  Utf8MarcRecordClass r;
  // A begin mark without an end mark takes all up to the next delimiter or the end of the text; an
  // end mark without a begin mark takes all back to the start of the subfield. The first word is
  // capitalized where a closed stretch opened the text or its first subfield, so "chat" becomes
  // "Chat" while the later "chien" stays as it is.
  const std::pair<std::string, std::string> removed[] = {
      {D + "a" + B + "The " + EndMark + "cat", D + "aCat"},
      {"The " + EndMark + "cat", "Cat"},
      {D + "aThe " + EndMark + "cat", D + "aCat"},
      {D + "a" + B + "The cat" + D + "bsub", D + "a" + D + "bsub"},
      {D + "aThe " + B + "cat", D + "aThe "},
      {B + "Le " + EndMark + "chat " + B + "et le " + EndMark + "chien", "Chat chien"},
      {D + "a" + B + "Der " + EndMark + "Hund" + D + "b" + B + "die " + EndMark + "Katze", D + "aHund" + D + "bKatze"},
  };
  for (const auto& [in, want] : removed) {
    std::string text = in;
    EXPECT_TRUE(r.RemoveNonfilingZone(text)) << in;
    EXPECT_EQ(text, want) << in;
  }
  // Without marks the function answers false and does not touch the text, not even its capitals;
  // RemoveNonfilingCharacters relies on that answer to turn to the indicator.
  std::string plain = D + "aThe cat";
  EXPECT_FALSE(r.RemoveNonfilingZone(plain));
  EXPECT_EQ(plain, D + "aThe cat");
  // The single-octet marks outside UTF-8 mode.
  r.CharacterSetOut("M");
  std::string m = D +
                  "a\x88The \x89"
                  "cat";
  EXPECT_TRUE(r.RemoveNonfilingZone(m));
  EXPECT_EQ(m, D + "aCat");
}

TEST_F(NormalizeTest, EmptySubfieldsCheck) {
  Utf8MarcRecordClass r;
  // Starts with text in it to show that the check empties the messages even when it finds nothing.
  std::string messages = "junk";
  EXPECT_FALSE(r.TestRecordForEmptySubfields(messages));
  EXPECT_EQ(messages, "");
  // A colon or a pair of hyphens is text to the record but leaves nothing after normalizing, which
  // is what counts as empty here.
  r.FldAdd("245", "10", D + "aTitle" + D + "b:");
  r.FldAdd("650", " 0", D + "a--" + D + "xHistory");
  EXPECT_TRUE(r.TestRecordForEmptySubfields(messages));
  // One line per finding, in field order, with a line break between them and none after the last.
  EXPECT_EQ(messages, "245 $b normalizes to nothing\r\n650 $a normalizes to nothing");
  // Limits the check to the tags named. The 245 finding disappears although its $b has not
  // changed; the case further down shows that a comma separates tags as well as a blank.
  r.FieldsToTestForEmptySubfieldsBib("100 650");
  EXPECT_TRUE(r.TestRecordForEmptySubfields(messages));
  EXPECT_EQ(messages, "650 $a normalizes to nothing");
  r.FieldsToTestForEmptySubfieldsBib("100,245");
  EXPECT_TRUE(r.TestRecordForEmptySubfields(messages));
  EXPECT_EQ(messages, "245 $b normalizes to nothing");
  // The record has no 100 field, so nothing is left to check and the answer is false.
  r.FieldsToTestForEmptySubfieldsBib("100");
  EXPECT_FALSE(r.TestRecordForEmptySubfields(messages));
  r.FieldsToTestForEmptySubfieldsBib("*");
  EXPECT_EQ(r.FieldsToTestForEmptySubfieldsBib(), "*");
  // An empty list means the same as "*", all fields, rather than none.
  r.FieldsToTestForEmptySubfieldsBib("");
  EXPECT_EQ(r.FieldsToTestForEmptySubfieldsBib(), "*");
  // The lists for authority and holdings records are kept apart: the changes made to the
  // bibliographic one have not reached them.
  EXPECT_EQ(r.FieldsToTestForEmptySubfieldsAuth(), "*");
  EXPECT_EQ(r.FieldsToTestForEmptySubfieldsHold(), "*");
}

TEST_F(NormalizeTest, ReferenceTestsOfAuthorityFields) {
  Utf8MarcRecordClass r;
  r.Leader(kAuthorityLeader);
  // The reference tests answer for authority records, so the cases would prove nothing if the
  // leader were not taken as one.
  ASSERT_EQ(r.MarcRecordFormat(), "A");
  // The pair holds the answers expected for a suppressed reference and for a former heading.
  // "nnna" has its "a" in the fourth place of $w, "nne" its "e" in the third; a $w too short for
  // either place, or none at all, gives false twice.
  const std::pair<std::string, std::pair<bool, bool>> cases[] = {
      {D + "wnnna" + D + "aParis", {true, false}},
      {D + "wnne" + D + "aParis", {false, true}},
      {D + "wn" + D + "aParis", {false, false}},
      {D + "aParis", {false, false}},
  };
  for (const auto& [text, want] : cases) {
    r.FldAdd("400", "  ", text);
    // Both tests have to look into $w, yet must leave the subfield cursor where the caller had it.
    const int64_t sfd = r.SfdPointer();
    EXPECT_EQ(r.FldIsSuppressedReference(), want.first) << text;
    EXPECT_EQ(r.FldIsFormerHeading(), want.second) << text;
    EXPECT_EQ(r.SfdPointer(), sfd);
  }
  // The same $w as in the first case, but 100 is the heading itself and not a reference.
  r.FldAdd("100", "1 ", D + "wnnna" + D + "aParis");
  EXPECT_FALSE(r.FldIsSuppressedReference());
  Utf8MarcRecordClass bib;
  bib.FldAdd("400", "  ", D + "wnnna" + D + "aParis");
  EXPECT_FALSE(bib.FldIsSuppressedReference());
}

TEST_F(NormalizeTest, RdaRecord) {
  Utf8MarcRecordClass bib;
  EXPECT_FALSE(bib.RdaRecord());
  bib.FldAdd("040", "  ", D + "aDLC" + D + "beng" + D + "erda" + D + "cDLC");
  // Makes 245 the current field, so that the search for the 040 would have to move the cursor; the
  // pointer compared below shows that it is put back.
  bib.FldAdd("245", "10", D + "aTitle");
  const int64_t fld = bib.FldPointer();
  EXPECT_TRUE(bib.RdaRecord());
  EXPECT_EQ(bib.FldPointer(), fld);

  Utf8MarcRecordClass aacr;
  aacr.FldAdd("040", "  ", D + "aDLC" + D + "beng" + D + "cDLC");
  aacr.FldAdd("040", "  ", D + "aDLC" + D + "erda");
  EXPECT_FALSE(aacr.RdaRecord());  // only the first 040 counts

  // In an authority record the $e alone does not decide: the answer stays false until position 10
  // of the 008 is "z".
  Utf8MarcRecordClass auth;
  auth.Leader(kAuthorityLeader);
  auth.FldAdd("008", "", "860211n| anannaabn          |a aaa      ");
  auth.FldAdd("040", "  ", D + "aDLC" + D + "beng" + D + "erda" + D + "cDLC");
  EXPECT_FALSE(auth.RdaRecord());
  auth.Change008Value(10, "z");
  EXPECT_TRUE(auth.RdaRecord());
}

TEST_F(NormalizeTest, OrderSwitches) {
  Utf8MarcRecordClass r;
  EXPECT_EQ(r.SortingIndicatorFor653Field(), "9");
  EXPECT_FALSE(r.PreserveLeadingNumericSubfields());
  EXPECT_FALSE(r.IgnoreSfdOrder());
  r.SortingIndicatorFor653Field(" 4 ");
  EXPECT_EQ(r.SortingIndicatorFor653Field(), "4");
  // A value of two characters is ignored and the earlier "4" stays, whereas a single letter or an
  // empty value brings back the default "9".
  r.SortingIndicatorFor653Field("45");
  EXPECT_EQ(r.SortingIndicatorFor653Field(), "4");
  r.SortingIndicatorFor653Field("x");
  EXPECT_EQ(r.SortingIndicatorFor653Field(), "9");
  r.SortingIndicatorFor653Field("");
  EXPECT_EQ(r.SortingIndicatorFor653Field(), "9");
  r.PreserveLeadingNumericSubfields(true);
  r.IgnoreSfdOrder(true);
  EXPECT_TRUE(r.PreserveLeadingNumericSubfields());
  EXPECT_TRUE(r.IgnoreSfdOrder());
}

}  // namespace
}  // namespace vellory

namespace vellory {
namespace {

std::string HexOf(std::string_view s) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // The octets are taken as unsigned; with a signed char an octet such as C3 would be negative and
  // index outside the digits. The octets C3 89 give "C389".
  for (unsigned char c : s) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// Every character of Unicode 3.0's Basic Multilingual Plane, set between
// "A" and "B" so that a blank shows, against the forms an independent
// computation over Python's Unicode 3.2.0 database gives
// (tools/naco_expected_forms.py). The characters on which the two differ
// are exactly those of testdata/naco_form_differences.txt: rows of the
// character model's own.
TEST_F(NormalizeTest, NacoFormOfEveryCharacterAgainstAnIndependentTable) {
  const std::string out = std::string(VELLORY_BINARY_DIR) + "/naco_expected_forms.txt";
  const std::string command = "python3 " + std::string(VELLORY_SOURCE_DIR) + "/tools/naco_expected_forms.py > " + out;
  // A command that ends with an error skips the test instead of failing it, as the table cannot be
  // made on such a machine.
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "the Unicode Character Database (unicode-data) is missing";
  std::ifstream in(out);
  Utf8MarcRecordClass r;
  std::string line, differences;
  int64_t lines = 0;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos);
    // The first column is the code point in hexadecimal, and the text after the tab is the
    // expected form, also as hexadecimal octets.
    const uint32_t cp = static_cast<uint32_t>(std::stoul(line.substr(0, tab), nullptr, 16));
    // With fixed letters on both sides, a character that is dropped gives "4142" and one that
    // turns into a blank gives "412042"; alone, both would be trimmed to nothing.
    std::string probe = "A";
    AppendUtf8(probe, cp);
    probe += "B";
    // For format B a tag starting with 5 is no heading, so the comma gets no special treatment and
    // is measured like the other characters.
    const std::string ours = HexOf(r.NormStringNaco(probe, true, "P", "B", "500", "a"));
    if (ours != line.substr(tab + 1))
      differences += line.substr(0, tab) + "\t" + ours + "\t" + line.substr(tab + 1) + "\n";
    ++lines;
  }
  // Guards against a short or empty table, which could otherwise end with few differences and hide
  // that little was compared.
  EXPECT_GT(lines, 50000);
  std::ifstream expected_file(std::string(VELLORY_TESTDATA_DIR) + "/naco_form_differences.txt");
  std::string expected, row;
  // Empty lines and lines starting with "#" are notes in the list and take no part in the
  // comparison.
  while (std::getline(expected_file, row))
    if (!row.empty() && row[0] != '#') expected += row + "\n";
  EXPECT_EQ(differences, expected);
  // Leaves the rows found in the build folder, in the layout of the expected list, so that the two
  // files can be compared directly.
  if (differences != expected)
    std::ofstream(std::string(VELLORY_BINARY_DIR) + "/naco_form_differences.txt") << differences;
}

}  // namespace
}  // namespace vellory

namespace vellory {
namespace {

// An ISO 2709 record of the given type (leader/06) from tag and field text
// pairs (data fields begin with their indicators).
std::string Iso2709(char type, const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string directory, data;
  for (const auto& [tag, text] : fields) {
    // The terminator belongs to the field and is counted in its length: "ocm1" has length 5, and
    // the next field starts at 5.
    const std::string field = text + "\x1E";
    // A directory entry is 3 + 4 + 5 = 12 octets, and one more for the closing zero. The field
    // widths are minimums, so this helper suits field lengths up to 9999.
    char entry[13];
    std::snprintf(entry, sizeof entry, "%3s%04zu%05zu", tag.c_str(), field.size(), data.size());
    directory += entry;
    data += field;
  }
  directory += "\x1E";
  // Data begin after the 24 octets of the leader and the directory with its terminator; with two
  // fields that is 24 + 24 + 1 = 49.
  const size_t base = 24 + directory.size();
  // The last octet is the record terminator, which is added after the data below.
  const size_t length = base + data.size() + 1;
  // The pieces add up to 24 octets, and the closing zero needs the twenty-fifth.
  char leader[25];
  std::snprintf(leader, sizeof leader, "%05zun%cm a22%05zu i 4500", length, type, base);
  return std::string(leader) + directory + data + "\x1D";
}

TEST_F(NormalizeTest, LeadingSubfieldCheckOfTheRecordText) {
  using marc_internal::TestRawRecordForLeadingSubfield;
  // An empty Want stands for a field without a finding, and the expected return value is derived
  // from it.
  struct Case {
    char Type;
    const char* Format;
    const char* Tag;
    std::string Text;
    std::string Want;
  };
  // A leading $6 is passed over and the next subfield judged instead. What may come first depends
  // on the tag: $i passes in 700, $w in 450 but not in 150, and in 180 $x is expected while $a is
  // a finding.
  const Case cases[] = {
      {'a', "B", "650", " 0" + D + "xHistory" + D + "aParis", "650 began with unexpected subfield $x"},
      {'a', "B", "650", " 0" + D + "6880-01" + D + "aParis", ""},
      {'a', "B", "700", "1 " + D + "iContainer of:" + D + "aSmith", ""},
      {'a', "B", "100", "1 " + D + "6880-01" + D + "xHistory" + D + "aSmith", "100 began with unexpected subfield $x"},
      {'a', "B", "100", "1 " + D + "bJunior", "100 began with unexpected subfield $b"},
      {'a', "B", "500", "  " + D + "xNote", ""},  // not a heading field
      {'z', "A", "180", "  " + D + "xHistory", ""},
      {'z', "A", "180", "  " + D + "aHistory", "180 began with unexpected subfield $a"},
      {'z', "A", "450", "  " + D + "wnnnb" + D + "aParis", ""},
      {'z', "A", "150", "  " + D + "wnnnb" + D + "aParis", "150 began with unexpected subfield $w"},
      {'z', "A", "185", "  " + D + "vCorrespondence", ""},
  };
  for (const Case& c : cases) {
    // Old text in messages has to be gone afterwards, also in the rows that expect no finding.
    std::string messages = "junk";
    const std::string raw = Iso2709(c.Type, {{"001", "ocm1"}, {c.Tag, c.Text}});
    EXPECT_EQ(TestRawRecordForLeadingSubfield(raw, c.Format, messages), !c.Want.empty()) << c.Tag << c.Text;
    EXPECT_EQ(messages, c.Want) << c.Tag << c.Text;
  }
  // Several findings, one line each; holdings records are not checked.
  std::string messages;
  const std::string two = Iso2709('a', {{"100", "1 " + D + "bJunior"}, {"650", " 0" + D + "xHistory"}});
  EXPECT_TRUE(TestRawRecordForLeadingSubfield(two, "B", messages));
  EXPECT_EQ(messages, "100 began with unexpected subfield $b\r\n650 began with unexpected subfield $x");
  EXPECT_FALSE(TestRawRecordForLeadingSubfield(two, "H", messages));
  EXPECT_FALSE(TestRawRecordForLeadingSubfield("", "B", messages));
}

TEST_F(NormalizeTest, BlankSubfieldCodeCheckOfTheRecordText) {
  using marc_internal::TestRawRecordForBlankSubfieldCodes;
  std::string messages;
  // The 001 holds a delimiter and a blank as well, but a control field has no subfields and is not
  // reported. The two blank codes in 245 give one message, not two.
  const std::string raw = Iso2709(
      'a',
      {{"001", "x" + D + " y"}, {"245", "10" + D + "aTitle" + D + " one" + D + " two"}, {"500", "  " + D + "aFine"}});
  EXPECT_TRUE(TestRawRecordForBlankSubfieldCodes(raw, messages));
  EXPECT_EQ(messages, "245 has 'blank' subfield");
  EXPECT_FALSE(TestRawRecordForBlankSubfieldCodes("", messages));
}

TEST_F(NormalizeTest, RecordTextChecksNeverReadOutsideTheRecord) {
  using marc_internal::TestRawRecordForBlankSubfieldCodes;
  using marc_internal::TestRawRecordForLeadingSubfield;
  // The blank code in 245 and the leading $x in 650 give both checks something to find once the
  // whole record is there.
  std::string good = Iso2709('a', {{"245", "10" + D + " x"}, {"650", " 0" + D + "xHistory"}});
  std::string messages;
  // Every cut of the record, a base address past its end, lengths and
  // starting positions that point beyond the data.
  for (size_t n = 0; n <= good.size(); ++n) {
    // The results are not compared, since they depend on where the cut falls; the point is that
    // each shortened record is read to its end without going past it.
    TestRawRecordForLeadingSubfield(good.substr(0, n), "B", messages);
    TestRawRecordForBlankSubfieldCodes(good.substr(0, n), messages);
  }
  std::string bad = good;
  // Octets 12 to 16 of the leader hold the base address; one beyond the end of the record leaves
  // no data to look at, so the answer is false.
  bad.replace(12, 5, "99999");
  EXPECT_FALSE(TestRawRecordForLeadingSubfield(bad, "B", messages));
  bad = good;
  // Within an entry the length follows the three octets of the tag, and the start follows the four
  // of the length, hence the offsets 3 and 7.
  bad.replace(24 + 3, 4, "9999");        // first field's length
  bad.replace(24 + 12 + 7, 5, "99999");  // second field's start
  TestRawRecordForLeadingSubfield(bad, "B", messages);
  // The first field still begins inside the data, so its blank code is found although the stated
  // length runs far past the end.
  EXPECT_TRUE(TestRawRecordForBlankSubfieldCodes(bad, messages));
}

}  // namespace
}  // namespace vellory
