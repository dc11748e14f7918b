// One MARC-8 character to UTF-8 and back, the MARC-8 set of a character,
// Latin MARC-8 text to UTF-8, and the generated tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/encoding.h"
#include "text/marc8_tables.h"
#include "text/utf8_char_class.h"

namespace vellory {
namespace {

// Tests the conversions in three layers. Tables of hand-written cases pin single characters in
// both directions, the MARC-8 category and Latin text; loops over the complete lookup tables then
// check that each code survives a trip to UTF-8 and back; the last test runs the Python generator
// and compares its report with a stored one. The one-character tests preset the outputs, so that a
// result left unwritten shows up. U encodes a code point with AppendUtf8 to build expected text.
// The generator test needs the code table file and is skipped without it.
std::string U(char32_t cp) {
  std::string s;
  AppendUtf8(s, cp);
  return s;
}

// Marc8 and Utf8 are std::string because U returns a temporary; a pointer kept from it would
// dangle once the row is built.
struct ToUtf8Case {
  const char* SetIn;
  const char* Designation;
  std::string Marc8;
  std::string Utf8;  // "" with error
  bool Changed;
  bool Error;
};

TEST(Marc8ToUtf8, OneCharacterTable) {
  // Two rows for ")2" show both sides of the shift: E0 drops to 60, while 60 would drop below zero
  // and is used as it is, so both reach U+05D0.
  const ToUtf8Case cases[] = {
      {"M", "1", "A", "A", false, false},
      {"M", "1", "\xE1", U(0x0300), true, false},
      {"M", "(!E", "a", U(0x0300), true, false},
      {"M", ")!E", "\xE1", U(0x0300), true, false},
      {"M", "(!E", "ab", U(0x0300), true, false},    // only the first octet counts
      {"M", "(!E", "\xE1", U(0x0300), true, false},  // shift out of range: unshifted
      {"M", ")2", "\xE0", U(0x05D0), true, false},
      {"M", ")2", "\x60", U(0x05D0), true, false},
      {"M", ")2", "\xA1", "!", false, false},
      {"M", "(4", " ", " ", true, false},  // the blank became A0 first
      {"M", "6", "\x41", U(0x0430), true, false},
      {"M", "(N", "\x41", U(0x0430), true, false},
      {"M", ")N", "\xC1", U(0x0430), true, false},
      {"M", "5", "9", "9", false, false},
      {"M", "4", "9", U(0x2079), true, false},
      {"M", "1", "\xC9", U(0x2079), true, false},
      {"V", "1", "\xC9", U(0x2079), true, false},
      {"M", "1", "\x88", U(0x0098), true, false},
      {"M", "1", "\x89", U(0x009C), true, false},
      {"V", "1", "\xC0", U(0x2070), true, false},
      {"M", "1", "\xC0", U(0x00B0), true, false},
      {"O", "1", "\xC0", U(0x00B0), true, false},
      {"v", "1", "\xC0", U(0x00B0), true, false},  // only the exact upper-case "V"
      {"V", "1", "\x90", U(0x00B0), true, false},
      {"M", "1", "\x90", "", false, true},
      {"M", "8", "\x5E", U(0x03E0), true, false},
      {"M", "8", "\x7E", U(0x03E1), true, false},
      {"M", ";", "\xF3", U(0x06CB), true, false},
      {"M", ":", "\xF3", U(0x046A), true, false},
      {"M", "9", " ", " ", false, false},
      {"M", "9", "\x21\x30\x21", U(0x4E00), true, false},
      {"M", "$1", "\x21\x23\x20", U(0x3000), true, false},
      {"M", "9", "\x21\x23\x21", U(0x3000), true, false},
      {"M", "9", "\x21\x2A\x21", U(0xE8D0), true, false},
      {"M", "9", "\x21\x2A\x27", "", false, true},  // absent keys
      {"M", "9", "\x21\x2A\x31", "", false, true},
      {"M", "9", "\x21\x33\x51", U(0x5203), true, false},  // first key of the second piece
      {"M", "9", "\x21\x22\x24", "", false, true},         // below the first key
      {"M", "9", "\x7E\x7E\x7E", "", false, true},         // above the last key
      {"M", "9", "\x27\x30\x21", "", false, true},         // inside the range, absent
      {"M", "9", "\x21\x30", "", false, true},
      {"M", "9", "\x21\x30\x21\x21", "", false, true},
      {"M", "9", "", "", false, true},
      {"M", "9", "\x21\x75\x59", U(0x212C4), true, false},  // beyond the BMP
      {"M", "$,1", "A", "", false, true},
      {"M", ")B", "A", "", false, true},
      {"M", "", "A", "", false, true},
      {"M", "2", " ", "", false, true},  // Greek symbols map no blank
      {"M", "1", "", "", false, true},
      {"M", "1", "AB", "", false, true},
      {"M", "7", "\x8E", U(0x200C), true, false},
      {"M", "6", "\x8E", "", false, true},
  };
  for (const ToUtf8Case& c : cases) {
    // Stale values on entry: rows that expect an error would show "junk" or a leftover true if the
    // outputs were not reset first.
    std::string out = "junk";
    bool changed = true, error = true;
    Utf8CharClass::TranslateMarc2Utf8OneCharacter(c.SetIn, c.Designation, c.Marc8, out, changed, error);
    const std::string what = std::string(c.SetIn) + " " + c.Designation + " " + TextToHex(c.Marc8);
    EXPECT_EQ(TextToHex(out), TextToHex(c.Utf8)) << what;
    EXPECT_EQ(changed, c.Changed) << what;
    EXPECT_EQ(error, c.Error) << what;
  }
}

// Walks the boundaries at 359/360, 719/720 and so on; the condition i + 1 < kEaccCount makes sure
// the first key of the next piece exists.
TEST(Marc8ToUtf8, LastKeyOfEveryPieceIsFound) {
  // Piece boundaries of the East Asian table (360 keys each): the last key of
  // one piece and the first of the next both translate.
  for (size_t i = 359; i + 1 < marc8::kEaccCount; i += 360) {
    for (size_t k : {i, i + 1}) {
      const uint32_t key = marc8::kEaccByCode[k].Eacc;
      const std::string octets{static_cast<char>(key >> 16), static_cast<char>(key >> 8), static_cast<char>(key)};
      std::string out;
      bool changed = false, error = true;
      Utf8CharClass::TranslateMarc2Utf8OneCharacter("M", "9", octets, out, changed, error);
      EXPECT_FALSE(error) << std::hex << key;
      EXPECT_EQ(out, U(marc8::kEaccByCode[k].CodePoint));
    }
  }
  // Fixes the position of the first boundary and the end of the table. A row added or removed
  // before index 359 moves these keys and fails here, even if the lookups above still work.
  EXPECT_EQ(marc8::kEaccByCode[359].Eacc, 0x213350u);
  EXPECT_EQ(marc8::kEaccByCode[360].Eacc, 0x213351u);
  EXPECT_EQ(marc8::kEaccByCode[marc8::kEaccCount - 1].Eacc, 0x707771u);
  EXPECT_EQ(marc8::kEaccByCode[marc8::kEaccCount - 1].CodePoint, 0x9EE2u);
}

// One object is used all through and the order of calls matters: the check after the failing calls
// relies on the last successful one.
TEST(Marc8ToUtf8, Marc8CharMakesTheCharacterCurrent) {
  Utf8CharClass c;
  c.Marc8Char("a");
  EXPECT_EQ(c.Utf8Char(), "a");
  c.Marc8Char("U8a");
  EXPECT_EQ(c.Utf8Char(), U(0x03B1));
  EXPECT_EQ(c.UcsHex(), "03B1");
  // The UTF-8 octets read as one number: U+03B1 is CE B1.
  EXPECT_EQ(c.Utf8CharAsc(), 0xCEB1);
  // Each of the next three calls fails in its own way, by an empty character, an unmapped octet
  // and an empty designation, and U+03B1 must survive them all.
  c.Marc8Char("U1");   // no character
  c.Marc8Char("U2x");  // Greek symbols have no "x"
  c.Marc8Char("");     // nothing at all
  EXPECT_EQ(c.UcsHex(), "03B1");
  c.Marc8Char("\xE8");  // a mark, read in the legacy set's Latin table
  EXPECT_EQ(c.Utf8Char(), U(0x0308));
  c.Marc8Char("\xA0");  // "V": script small l
  EXPECT_EQ(c.Utf8Char(), U(0x2113));
  EXPECT_EQ(c.Utf8CharCategoryMarc8(), "1");
}

// Table is the designation expected back in sTableName; together with SetOut it says which set the
// octets in Marc8 belong to.
struct ToMarc8Case {
  const char* SetOut;
  std::string Utf8;
  std::string Marc8;  // expected octets
  const char* Table;
  bool Changed;
  bool Error;
};

TEST(Utf8ToMarc8, OneCharacterTable) {
  // The three U+2113 rows follow the lookup order: "V" and "O" find it in their own tables as A0
  // and BE, while "M" has none and takes C1 from the main table.
  const ToMarc8Case cases[] = {
      {"M", "#", "#", "1", false, false},
      {"M", U(0x200E), "", "1", true, false},
      {"M", U(0x200F), "", "1", true, false},
      {"M", U(0x0301), "\xE2", "1", true, false},
      {"V", U(0x0301), "\xE2", "1", true, false},
      {"O", U(0x0301), "\xE2", "1", true, false},
      {"M", U(0x201C), "\x7A", "7", true, false},
      {"V", U(0x03B1), "\xAF", "1", true, false},
      {"M", U(0x03B1), "\x61", "8", true, false},
      {"O", U(0x2113), "\xBE", "1", true, false},
      {"V", U(0x2113), "\xA0", "1", true, false},
      {"M", U(0x2113), "\xC1", "1", true, false},
      {"V", U(0x00B9), "\xC1", "1", true, false},
      {"M", U(0x00B9), "\x31", "4", true, false},
      {"M", U(0x2079), "\x39", "4", true, false},
      {"M", U(0x2089), "\x39", "3", true, false},
      {"M", U(0x0430), "\x41", "6", true, false},
      {"M", U(0x0451), "\xC4", ":", true, false},
      {"M", U(0x046A), "\xF3", ":", true, false},
      {"M", U(0x06A4), "\xD3", ";", true, false},
      {"M", U(0x03E1), "\x7E", "8", true, false},
      {"M", U(0x02BE), "\xAE", "1", true, false},
      {"M", U(0x3000), "\x21\x23\x20", "9", true, false},  // lowest of its two keys
      {"M", U(0x53F0), "\x21\x35\x38", "9", true, false},  // lowest of its four keys
      {"M", U(0x4E00), "\x21\x30\x21", "9", true, false},
      {"M", U(0x212C4), "\x21\x75\x59", "9", true, false},  // beyond the BMP
      {"M", U(0x22C4D), "\x22\x33\x39", "9", true, false},
      {"M", "~", "~", "1", false, false},
      {"M", "\x1F", "\x1F", "1", false, false},
      {"M", "\x1B", "\x1B", "1", false, false},
  };
  for (const ToMarc8Case& c : cases) {
    std::string table = "5", out = "junk";
    // Preset to the opposite of the expected value, because the function leaves bChanged alone on
    // some paths.
    bool changed = !c.Changed, error = true;
    Utf8CharClass::TranslateUtf82MarcOneCharacter(c.SetOut, table, c.Utf8, out, changed, error);
    const std::string what = std::string(c.SetOut) + " " + TextToHex(c.Utf8);
    EXPECT_FALSE(error) << what;
    EXPECT_EQ(TextToHex(out), TextToHex(c.Marc8)) << what;
    EXPECT_EQ(table, c.Table) << what;
    EXPECT_EQ(changed, c.Changed) << what;
  }
}

TEST(Utf8ToMarc8, CharactersWithoutAMarc8Form) {
  // After "~": the result is empty; bChanged is left alone.
  for (const std::string& s : {U(0x00E9), std::string("\x7F"), U(0x1F600), std::string("~x"), U(0x0100), U(0x4E02),
                               std::string("\xE4\xB8"), U(0x2A6D6)}) {
    // The reasons differ between the texts: U+00E9 is too short for the East Asian lookup, U+4E02
    // is looked up there and not found, and "~x" and the cut-off E4 B8 are not one well-formed
    // character.
    std::string table = "5", out = "junk";
    // True here and false in the loop below, so that together they show bChanged is not written on
    // failure.
    bool changed = true, error = false;
    Utf8CharClass::TranslateUtf82MarcOneCharacter("M", table, s, out, changed, error);
    EXPECT_TRUE(error) << TextToHex(s);
    EXPECT_EQ(out, "") << TextToHex(s);
    EXPECT_EQ(table, "1");
    EXPECT_TRUE(changed);
  }
  // Control characters, empty text and runs of ASCII: the result is left as
  // the caller passed it.
  for (const std::string& s : {std::string("\x01"), std::string(), std::string("ab"), std::string("\x1C")}) {
    // These texts sort below "~" and take the ASCII branch. 1C lies just under the accepted range,
    // which starts at 1D apart from the escape 1B.
    std::string table = "7", out = "kept";
    bool changed = false, error = false;
    Utf8CharClass::TranslateUtf82MarcOneCharacter("M", table, s, out, changed, error);
    EXPECT_TRUE(error) << TextToHex(s);
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(table, "1");
    EXPECT_FALSE(changed);
  }
}

// The category is not a test of whether a translation exists: U+0098 answers "?", although octet
// 88 of the Latin set translates to it.
TEST(Utf8CharCategoryMarc8, Table) {
  const std::pair<char32_t, const char*> cases[] = {
      {'A', "1"},    {0x1F, "1"},   {0x00E9, "?"}, {0x00B9, "1"}, {0x00B2, "1"}, {0x00B3, "1"},  {0x2070, "?"},
      {0x208E, "?"}, {0x00DF, "?"}, {0x20AC, "?"}, {0x2020, "?"}, {0x200C, "?"}, {0x200D, "?"},  {0x0098, "?"},
      {0x009C, "?"}, {0x00AB, "?"}, {0x00BB, "?"}, {0x0314, "?"}, {0x201C, "?"}, {0x201D, "?"},  {0x060C, "?"},
      {0x066A, "?"}, {0x066C, "?"}, {0x066D, "?"}, {0x03B6, "8"}, {0x0425, "6"}, {0x06CA, "7"},  {0x0283, "3"},
      {0x027C, "?"}, {0x027F, "?"}, {0x028C, "?"}, {0xFB1E, "5"}, {0x2113, "1"}, {0x1F600, "?"}, {0x02BE, "1"},
      {0x02BD, "?"}, {0x0300, "1"}, {0x0305, "?"}, {0x05BA, "?"}, {0x06C1, "?"}, {0xFE23, "1"},  {0xFE24, "?"},
  };
  for (const auto& [cp, answer] : cases) {
    // A new object for each row keeps one row from passing on the character of the one before.
    Utf8CharClass c;
    c.Utf8Char(U(cp));
    EXPECT_EQ(c.Utf8CharCategoryMarc8(), answer) << std::hex << static_cast<uint32_t>(cp);
  }
  EXPECT_EQ(Utf8CharClass().Utf8CharCategoryMarc8(), "1");  // no character yet
}

TEST(Marc82Utf8, Table) {
  // Kept as a separate string because a hex escape takes in all hex digits after it: with "b2"
  // directly behind it, the escape would be read as one oversized number. The split literals below
  // have the same reason.
  const std::string ESC = "\x1B";
  const std::pair<std::string, std::string> cases[] = {
      {"\xE2"
       "e",
       "e" + U(0x0301)},
      {"\xE8\xE2"
       "e",
       "e" + U(0x0308) + U(0x0301)},
      {"\xE2", U(0x0301)},
      {"x" + ESC + "p23" + ESC + "sy", "x" + U(0x00B2) + U(0x00B3) + "y"},
      {ESC + "b2", U(0x2082)},
      {ESC + "b3", U(0x2083)},
      {ESC + "gabc" + ESC + "s", U(0x03B1) + U(0x03B2) + U(0x03B3)},
      {ESC + "(2\x60\x61" + ESC + "sz", "z"},
      {ESC + "(Bz", ""},  // "(" is a final: "Bz" is its run
      {"\xC0", U(0x00B0)},
      {"\xC7\xC8", U(0x2077) + U(0x2078)},
      {"\xBE", U(0x2113)},
      {"\xBB\xAF\x90", ""},
      {"\x88"
       "The\x89",
       U(0x0098) + "The" + U(0x009C)},
      {"a" + ESC, "a"},
      {ESC + "p", ""},
      {"\xE2\x90"
       "e",
       U(0x0301) + "e"},  // a mark before a dropped octet
      {"\xE2\xFC"
       "e",
       "e" + U(0x0301)},  // FC is nothing, not even a base
      {ESC + "p"
             "\xE2"
             "2",
       U(0x00B2)},  // inside a run the mark octet is dropped
      {"\xE2" + ESC + "(2\x60" + ESC + "sa", "a" + U(0x0301)},
      {"\xE2" + ESC + "p2", U(0x00B2) + U(0x0301)},
      {"", ""},
  };
  // "O" stands for any code but "V" here, since the function tests for nothing else.
  for (const auto& [in, want] : cases)
    EXPECT_EQ(TextToHex(Utf8CharClass::Marc82Utf8(in, "O")), TextToHex(want)) << TextToHex(in);
  // C6 is the last octet the "V" table replaces; C7 already comes from the common table.
  EXPECT_EQ(Utf8CharClass::Marc82Utf8("\xC0\xC6\xC7", "V"), U(0x2070) + U(0x2076) + U(0x2077));
  EXPECT_EQ(Utf8CharClass::Marc82Utf8("\xC0", "M"), U(0x00B0));
  EXPECT_EQ(Utf8CharClass::Marc82Utf8("\xBE", "V"), U(0x2113));
}

// Every entry of every set goes to UTF-8 and back. A character that several
// MARC-8 codes stand for comes back as the code the reverse table names,
// which stands for the same character.
TEST(Marc8Tables, EveryEntryRoundTrips) {
  // kLatinV shares designation "1" with kLatin and is reached only through set code "V", which is
  // why each set carries its own code.
  struct SetInfo {
    marc8::SingleOctetSet Set;
    const char* Designation;
    const char* SetCode;
  };
  const SetInfo sets[] = {
      {marc8::kLatin, "1", "M"},         {marc8::kLatinV, "1", "V"},
      {marc8::kGreekSymbols, "2", "M"},  {marc8::kSubscripts, "3", "M"},
      {marc8::kSuperscripts, "4", "M"},  {marc8::kHebrew, "5", "M"},
      {marc8::kCyrillicBasic, "6", "M"}, {marc8::kCyrillicExtended, ":", "M"},
      {marc8::kArabicBasic, "7", "M"},   {marc8::kArabicExtended, ";", "M"},
      {marc8::kGreek, "8", "M"},
  };
  int entries = 0, identical = 0;
  for (const SetInfo& s : sets) {
    for (int o = 0; o < 256; ++o) {
      uint32_t cp = 0;
      if (!marc8::SetCodePoint(s.Set, static_cast<unsigned char>(o), cp)) continue;
      ++entries;
      const std::string octet(1, static_cast<char>(o));
      std::string utf8, back, table;
      bool changed = false, error = true;
      Utf8CharClass::TranslateMarc2Utf8OneCharacter(s.SetCode, s.Designation, octet, utf8, changed, error);
      // Stops the test, since the way back would mean nothing without a correct UTF-8 text.
      ASSERT_FALSE(error);
      ASSERT_EQ(utf8, U(cp));
      Utf8CharClass::TranslateUtf82MarcOneCharacter(s.SetCode, table, utf8, back, changed, error);
      if (error) {
        // Rows the forward tables hold for characters the reverse tables
        // give to no set: none but these.
        EXPECT_TRUE(false) << s.Designation << " " << std::hex << o << " U+" << cp;
        continue;
      }
      // Some codes come back in another set: under "M", Latin C9 is U+2079, which returns as 39 in
      // set "4". Such a result is translated forward again and must give the same character.
      if (table == s.Designation && back == octet) {
        ++identical;
        continue;
      }
      std::string again;
      Utf8CharClass::TranslateMarc2Utf8OneCharacter(s.SetCode, table, back, again, changed, error);
      EXPECT_FALSE(error);
      EXPECT_EQ(again, utf8) << s.Designation << " " << std::hex << o;
    }
  }
  // Asks for more than consistency: over half of the entries must return as exactly the code they
  // came from.
  EXPECT_GT(identical, entries / 2);

  // The East Asian set: shared values go back to their lowest key.
  int shared = 0;
  for (size_t i = 0; i < marc8::kEaccCount; ++i) {
    const marc8::EaccEntry& e = marc8::kEaccByCode[i];
    const std::string octets{static_cast<char>(e.Eacc >> 16), static_cast<char>(e.Eacc >> 8),
                             static_cast<char>(e.Eacc)};
    std::string utf8, back, table;
    bool changed = false, error = true;
    Utf8CharClass::TranslateMarc2Utf8OneCharacter("M", "9", octets, utf8, changed, error);
    ASSERT_FALSE(error);
    Utf8CharClass::TranslateUtf82MarcOneCharacter("M", table, utf8, back, changed, error);
    ASSERT_FALSE(error);
    ASSERT_EQ(table, "9");
    if (back != octets) {
      ++shared;
      // Both strings are three octets long and compare as unsigned, so text order equals the order
      // of the keys.
      EXPECT_LT(back, octets);
      std::string again;
      Utf8CharClass::TranslateMarc2Utf8OneCharacter("M", "9", back, again, changed, error);
      EXPECT_EQ(again, utf8);
    }
  }
  // A character with n keys returns one of them and counts n - 1 times, so U+3000 with two keys
  // adds 1 and U+53F0 with four adds 3. The total must be the entries minus the distinct
  // characters.
  EXPECT_EQ(shared, static_cast<int>(marc8::kEaccCount - marc8::kEaccCodePointCount));
}

// The flag belongs to an octet within a set, not to the octet alone: E1 is a mark in Latin and a
// letter in extended Cyrillic and Arabic.
TEST(Marc8Tables, CombiningFlags) {
  EXPECT_TRUE(marc8::IsCombining(marc8::kLatin, 0xE1));
  EXPECT_TRUE(marc8::IsCombining(marc8::kLatin, 0xFE));
  EXPECT_FALSE(marc8::IsCombining(marc8::kLatin, 0xA1));
  EXPECT_TRUE(marc8::IsCombining(marc8::kHebrew, 0x40));
  EXPECT_FALSE(marc8::IsCombining(marc8::kHebrew, 0x60));
  // Letters whose octets are mark octets in Latin stay letters.
  EXPECT_FALSE(marc8::IsCombining(marc8::kCyrillicExtended, 0xE1));
  EXPECT_FALSE(marc8::IsCombining(marc8::kArabicExtended, 0xE1));
  EXPECT_TRUE(marc8::IsCombining(marc8::kArabicExtended, 0xFD));
  EXPECT_TRUE(marc8::IsCombining(marc8::kGreek, 0x21));
  EXPECT_TRUE(marc8::FindToMarc8(marc8::kToMarc8Main, 0x0301)->Combining);
  EXPECT_FALSE(marc8::FindToMarc8(marc8::kToMarc8Main, 0x0430)->Combining);
}

// The environment variable wins. Otherwise the file is expected in a directory beside the source
// tree: for a source directory /a/b, that is /a/shared/data/marc8/codetables.xml.
std::string CodeTablesPath() {
  if (const char* env = std::getenv("VELLORY_MARC8_CODETABLES")) return env;
  return (std::filesystem::path(VELLORY_SOURCE_DIR).parent_path() / "shared/data/marc8/codetables.xml").string();
}

// Runs the generator through the shell and returns what it printed, with the result of std::system
// in status. Both output streams go to one log file, so error messages reach the caller too; the
// next run overwrites that log, which is why it is read before returning.
std::string RunGenerator(const std::string& args, int& status) {
  const std::string log = std::string(VELLORY_BINARY_DIR) + "/gen_marc8_tables.log";
  const std::string command = "python3 " + std::string(VELLORY_SOURCE_DIR) + "/tools/gen_marc8_tables.py " + args +
                              " --codetables '" + CodeTablesPath() + "' --source " + VELLORY_SOURCE_DIR + " > " + log +
                              " 2>&1";
  status = std::system(command.c_str());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The committed tables are what the generator makes from the Library of
// Congress code tables, and they differ from those only where intended.
TEST(Marc8Tables, CommittedTablesMatchTheGeneratorAndTheCodeTables) {
  if (!std::filesystem::exists(CodeTablesPath())) GTEST_SKIP() << "codetables.xml not found at " << CodeTablesPath();
  int status = 0;
  std::string out = RunGenerator("--check", status);
  ASSERT_EQ(status, 0) << out;
  out = RunGenerator("--diff", status);
  ASSERT_EQ(status, 0) << out;
  std::ifstream expected_file(std::string(VELLORY_TESTDATA_DIR) + "/marc8/table_differences.txt");
  std::stringstream expected;
  expected << expected_file.rdbuf();
  // The whole text is compared, error output included, so a new or vanished line in the report
  // needs a matching change in table_differences.txt.
  EXPECT_EQ(out, expected.str());
}

}  // namespace
}  // namespace vellory
