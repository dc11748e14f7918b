// Character tests, hex text, the display form and the small character-set
// members of the record class.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "testing/iso2709_record.h"
#include "testing/octet_text.h"

namespace vellory {
namespace {

const std::string D = "\x1F";
const std::string E = "\x1B";

std::string O(std::initializer_list<int> octets) { return testing::Octets(octets); }

Utf8MarcRecordClass SingleByte(const char* set = "M") {
  Utf8MarcRecordClass r;
  r.CharacterSetOut(set);
  return r;
}

TEST(RecordCharTests, CharIsNumericGivesTheDigitValueInEveryMode) {
  struct Case {
    const char* set;
    std::string ch;
    bool numeric;
    int value;  // -1: not written
  };
  const std::vector<Case> cases = {
      {"M", "5", true, 5},           {"M", "0", true, 0},       {"M", "9", true, 9},
      {"V", O({0xC3}), true, 3},    // superscript 3 of set V
      {"V", O({0xD9}), true, 9},    // subscript 9
      {"V", O({0xDA}), false, -1},  // subscript plus
      {"V", O({0xCD}), false, -1},  // superscript right parenthesis
      {"M", O({0xC0}), true, 0},    // the degree sign of MARC-8 is read as superscript 0 too
      {"O", O({0xC0}), true, 0},     {"M", E + "b7", true, 7},  {"M", E + "b7" + E + "s", false, -1},
      {"M", E + "(" + E, false, -1}, {"M", E + "p", false, -1},  // an escape of two octets has no rest
      {"M", "", false, -1},          {"M", "a", false, -1},     {"U", "7", true, 7},
      {"U", "\xD9\xA3", true, 3},    // Arabic-Indic digit three
      {"U", "\xC2\xBD", false, -1},  // one half
      {"U", "", false, -1},
  };
  for (const Case& c : cases) {
    Utf8MarcRecordClass r;
    r.CharacterSetOut(c.set);
    int16_t value = 0;
    EXPECT_EQ(r.CharIsNumeric(c.ch, value), c.numeric) << c.set << " " << c.ch;
    EXPECT_EQ(value, c.value < 0 ? 0 : c.value) << c.set << " " << c.ch;
    int16_t untouched = -99;
    EXPECT_EQ(r.CharIsNumeric(c.ch, untouched), c.numeric);
    EXPECT_EQ(untouched, -99);
  }
}

TEST(RecordCharTests, LetterTestsFollowTheMode) {
  Utf8MarcRecordClass u;
  EXPECT_TRUE(u.CharIsUpper("\xC5\x81"));  // Ł
  EXPECT_FALSE(u.CharIsLower("\xC5\x81"));
  EXPECT_TRUE(u.CharIsLower("\xC5\x82"));  // ł
  EXPECT_FALSE(u.CharIsUpper("\xC5\x82"));
  EXPECT_TRUE(u.CharIsAlpha("\xD0\x96"));      // Ж
  EXPECT_TRUE(u.CharIsUpper("\xE1\xBE\x88"));  // U+1F88, title case
  EXPECT_TRUE(u.CharIsAlpha("\xCA\xBB"));      // modifier letter, Lm
  EXPECT_FALSE(u.CharIsAlpha("1"));
  EXPECT_FALSE(u.CharIsAlpha(""));
  // A character the tables give no category is no letter at all.
  ASSERT_EQ(u.CharCategory("\xCD\xB8"), "");  // U+0378
  EXPECT_FALSE(u.CharIsAlpha("\xCD\xB8"));
  EXPECT_FALSE(u.CharIsUpper("\xCD\xB8"));
  EXPECT_FALSE(u.CharIsLower("\xCD\xB8"));
  EXPECT_EQ(u.CharClass().Utf8Char(), "\xCD\xB8");  // the tested character stays current

  Utf8MarcRecordClass m = SingleByte();
  EXPECT_TRUE(m.CharIsUpper(O({0xA1})));
  EXPECT_TRUE(m.CharIsLower(O({0xB1})));
  EXPECT_TRUE(m.CharIsAlpha(O({0xAD})));
  EXPECT_FALSE(m.CharIsAlpha(O({0xB8})));  // dotless i
  EXPECT_FALSE(m.CharIsAlpha(O({0xBA})));  // eth: "Ll", yet not in the letter lists
  EXPECT_EQ(m.CharCategory(O({0xBA})), "Ll");
  EXPECT_EQ(m.CharCategory(O({0xB8})), "Po");
  EXPECT_FALSE(m.CharIsUpper("a"));
  EXPECT_FALSE(m.CharIsLower(""));
  // The mode decides, not the text: the UTF-8 of Ł is two octets here.
  EXPECT_TRUE(m.CharIsAlpha("\xC5\x81") == false);
}

// The single-byte category of each octet, written out from the list of
// ranges; the rows 0xC0-0xC9 depend on the input set.
std::string ExpectedSingleByteCategory(int o, bool setV) {
  auto in = [o](int a, int b) { return o >= a && o <= b; };
  if (o == 0x1B || in(0x1D, 0x1F)) return "Cc";
  if (o == 0x20) return "Zs";
  if (o == 0x22 || o == 0x27) return "Pi";
  if (o == 0x28 || o == 0x3C || o == 0x5B || o == 0x7B) return "Ps";
  if (o == 0x29 || o == 0x3E || o == 0x5D || o == 0x7D) return "Pe";
  if (o == 0x2D) return "Pd";
  if (in(0x30, 0x39) || in(0xD0, 0xDF)) return "Nd";
  if (in(0x41, 0x5A) || in(0xA1, 0xA6) || o == 0xAC || o == 0xAD) return "Lu";
  if (in(0x61, 0x7A) || o == 0x91 || o == 0xA0 || o == 0xAF || in(0xB1, 0xB6) || o == 0xBA || in(0xBC, 0xBF))
    return "Ll";
  if (in(0xC0, 0xC9)) return setV ? "Nd" : (o == 0xC7 ? "Ll" : "Po");
  if (in(0xE0, 0xFF)) return "Mn";
  return "Po";
}

TEST(RecordCharTests, SingleByteCategoryOfEveryOctet) {
  for (const char* in : {"V", "M", "O"}) {
    Utf8MarcRecordClass r;
    r.CharacterSetIn(in);
    r.CharacterSetOut("M");
    for (int o = 0; o < 256; ++o)
      EXPECT_EQ(r.CharCategory(std::string(1, static_cast<char>(o))), ExpectedSingleByteCategory(o, in[0] == 'V'))
          << "set " << in << " octet " << o;
  }
  Utf8MarcRecordClass r = SingleByte();
  EXPECT_EQ(r.CharCategory(":"), "Po");
  EXPECT_EQ(r.CharCategory(";"), "Po");
  EXPECT_EQ(r.CharCategory(O({0xE2})), "Mn");
  EXPECT_EQ(r.CharCategory(O({0x1C})), "Po");
  EXPECT_EQ(r.CharCategory(""), "Cc");
}

TEST(RecordCharTests, Utf8CategoryIsTheCharacterClassAnswer) {
  Utf8MarcRecordClass r;
  EXPECT_EQ(r.CharCategory("a"), "Ll");
  EXPECT_EQ(r.CharCategory("\xCC\x81"), "Mn");
  EXPECT_EQ(r.CharCategory(":"), "Po");
  EXPECT_EQ(r.CharCategory("\xC2\xBD"), "ZZ");  // compatibility decomposition
  EXPECT_EQ(r.CharCategory(""), "Cc");
}

TEST(RecordCharTests, StringIsNumeric) {
  for (const char* set : {"U", "M"}) {
    Utf8MarcRecordClass r;
    r.CharacterSetOut(set);
    EXPECT_TRUE(r.StringIsNumeric("12a", "a")) << set;
    EXPECT_FALSE(r.StringIsNumeric("12a", "")) << set;
    EXPECT_TRUE(r.StringIsNumeric("", "-")) << set;
    EXPECT_TRUE(r.StringIsNumeric("1-2", "-")) << set;
  }
  Utf8MarcRecordClass u;
  EXPECT_FALSE(u.StringIsNumeric("", ""));
  EXPECT_TRUE(u.StringIsNumeric("\xD9\xA1\xD9\xA2", ""));
  EXPECT_TRUE(u.StringIsNumeric("3\xC2\xBD", "\xC2\xBD"));
  EXPECT_FALSE(u.StringIsNumeric("3\xC2\xBD", "\xC2"));  // the whole character must occur
  Utf8MarcRecordClass m = SingleByte("V");
  EXPECT_TRUE(m.StringIsNumeric("", ""));
  EXPECT_TRUE(m.StringIsNumeric(O({'1', 0xC2, 0xD3}), ""));
  EXPECT_FALSE(m.StringIsNumeric(E + "b1", ""));  // the escape is tested alone
  EXPECT_TRUE(m.StringIsNumeric(E + "b1", E + "b"));
}

TEST(RecordCharTests, SafeLenAndLastNondiacriticCharacter) {
  Utf8MarcRecordClass u;
  EXPECT_EQ(u.SafeLen("e\xCC\x81"), 2);
  EXPECT_EQ(u.SafeLen("\xC3\xA9"), 1);
  EXPECT_EQ(u.SafeLen("ab\xC3"), 3);
  EXPECT_EQ(u.SafeLen("\xA9\xA9"), 2);  // stray continuations count one each
  EXPECT_EQ(u.SafeLen("\xF0\x9F\x98\x80x"), 2);
  EXPECT_EQ(u.SafeLen(""), 0);
  EXPECT_EQ(u.LastNondiacriticCharacter("e\xCC\x81"), "e");
  EXPECT_EQ(u.LastNondiacriticCharacter("a\xC3\xA9\xCC\x81\xCC\xA3"), "\xC3\xA9");
  EXPECT_EQ(u.LastNondiacriticCharacter("\xCC\x81\xCC\xA3"), "");
  EXPECT_EQ(u.LastNondiacriticCharacter(""), "");
  Utf8MarcRecordClass m = SingleByte();
  EXPECT_EQ(m.SafeLen("e\xE2"), 2);
  EXPECT_EQ(m.LastNondiacriticCharacter("e\xE2"), "\xE2");
  EXPECT_EQ(m.LastNondiacriticCharacter(""), "");
}

TEST(RecordCharTests, HexDisplay2MarcInOnePass) {
  Utf8MarcRecordClass r;
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"a|b\\&H41c", "a" + D + "bAc"},
      // An octet made from hex text is never read again: the backslash made
      // here does not start a new notation, and a bar made here stays a bar.
      {"\\&H5C&H41", "\\&H41"},
      {"\\&H7C", "|"},
      {"x\\&H4", "x\x04"},
      {"x\\&H", "x"},
      {"\\&", "\\&"},
      {"\\&H1F\\&HE1", D + "\xE1"},
      {"||", D + D},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(r.HexDisplay2Marc(c.in), c.out) << c.in;
}

TEST(RecordCharTests, Hex2CharString) {
  Utf8MarcRecordClass r;
  EXPECT_EQ(r.Hex2CharString("414"), O({0x04, 0x14}));
  EXPECT_EQ(r.Hex2CharString("4142"), "AB");
  EXPECT_EQ(r.Hex2CharString("C3A9"), "\xC3\xA9");
  EXPECT_EQ(r.Hex2CharString(""), "");
}

TEST(RecordCharTests, ShortSetCodes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1", "(B"},
      {"2", "g"},
      {"3", "b"},
      {"4", "p"},
      {"5", "(2"},
      {"6", "(N"},
      {"7", "(3"},
      {"8", "(S"},
      {"9", "$1"},
      {":", ")Q"},
      {";", ")4"},
      // Anything else comes back as it was.
      {"s", "s"},
      {"10", "10"},
      {"(B", "(B"},
      {"", ""},
      {"0", "0"},
      {"<", "<"},
  };
  for (const auto& [code, designation] : cases)
    EXPECT_EQ(Utf8MarcRecordClass::TranslateUtf82MarcShortCodeToLong(code), designation) << code;
}

TEST(RecordCharTests, SpacingUnderscoreAndRemoveDiacritics) {
  Utf8MarcRecordClass r;
  EXPECT_EQ(r.MarcSpacingUnderscore(), "_");
  EXPECT_EQ(r.RemoveDiacritics("e\xCC\x81"), "e");
  EXPECT_EQ(r.RemoveDiacritics("\xC3\xA9"), "\xC3\xA9");
  EXPECT_EQ(r.RemoveDiacritics("a\xCA\xBB"
                               "b"),
            "ab");                                                  // U+02BB, Lm
  EXPECT_EQ(r.RemoveDiacritics("\xC2\xBD\xA9x"), "\xC2\xBD\xA9x");  // ZZ and a stray octet stay
  EXPECT_EQ(r.RemoveDiacritics(""), "");
  r.CharacterSetOut("M");
  EXPECT_EQ(r.MarcSpacingUnderscore(), "_");
  EXPECT_EQ(r.RemoveDiacritics("e\xCC\x81"), "e");  // read as UTF-8 in every mode
}

TEST(RecordCharTests, Marc2Utf16Display) {
  Utf8MarcRecordClass u;
  EXPECT_EQ(u.Marc2Utf16Display("a" + D + "b\xC3\xA9"), "a|b[U+00E9]");
  EXPECT_EQ(u.Marc2Utf16Display("\xE2\x82\xAC"), "[U+20AC]");
  EXPECT_EQ(u.Marc2Utf16Display("\xF0\x9F\x98\x80"), "[U+D83DDE00]");
  EXPECT_EQ(u.Marc2Utf16Display("x\x1E"), "x\x1E");
  EXPECT_EQ(u.Marc2Utf16Display("x\xC3"), "x[U+00C3]");
  EXPECT_EQ(u.Marc2Utf16Display(""), "");
  Utf8MarcRecordClass m = SingleByte();
  EXPECT_EQ(m.Marc2Utf16Display("a" + D + "b"), "a|b");
  EXPECT_EQ(m.Marc2Utf16Display("\x1E"), "\\&H1E");
  EXPECT_EQ(m.Marc2Utf16Display(O({225})), "\\&HE1");
  EXPECT_EQ(m.Marc2Utf16Display(O({127, 'A', 0})), O({127, 'A'}) + "\\&H00");
}

TEST(RecordCharTests, SingleByteDisplayRoundTrip) {
  Utf8MarcRecordClass m = SingleByte();
  std::mt19937 gen(45);
  std::uniform_int_distribution<int> octet(0, 255);
  std::uniform_int_distribution<int> length(0, 40);
  int tried = 0;
  while (tried < 2000) {
    std::string t;
    const int n = length(gen);
    for (int i = 0; i < n; ++i) t.push_back(static_cast<char>(gen() % 4 == 0 ? "\\&H"[gen() % 3] : octet(gen)));
    if (t.find('|') != std::string::npos || t.find("\\&H") != std::string::npos) continue;
    ++tried;
    EXPECT_EQ(m.HexDisplay2Marc(m.Marc2Utf16Display(t)), t);
  }
  std::string all;
  for (int o = 0; o < 256; ++o)
    if (o != '|') all.push_back(static_cast<char>(o));
  EXPECT_EQ(m.HexDisplay2Marc(m.Marc2Utf16Display(all)), all);
}

// The decomposition switch and its flag: set by each read, true only for a
// UTF-8 record read with the switch off whose fields changed.
TEST(RecordCharTests, DecompositionSwitchAndFlag) {
  const std::string utf8 =
      testing::BuildRecord({{"001", "u1"}, {"500", "  " + D + "aCaf\xC3\xA9"}}, "00000nam a2200000 a 4500");
  const std::string marc8 = testing::BuildRecord({{"001", "m1"},
                                                  {"500", "  " + D +
                                                              "aCaf\xE2"
                                                              "e"}},
                                                 "00000nam  2200000 a 4500");
  Utf8MarcRecordClass r;
  EXPECT_FALSE(r.DisableUtf8Decomposition());
  EXPECT_FALSE(r.CharactersDecomposed());
  r.MarcRecordIn(utf8);
  EXPECT_TRUE(r.CharactersDecomposed());
  r.MarcRecordIn("");
  EXPECT_FALSE(r.CharactersDecomposed());
  r.MarcRecordIn(marc8);
  EXPECT_FALSE(r.CharactersDecomposed());
  r.DisableUtf8Decomposition(true);
  r.MarcRecordIn(marc8);
  EXPECT_FALSE(r.CharactersDecomposed());
  r.MarcRecordIn(utf8);
  EXPECT_FALSE(r.CharactersDecomposed());
  ASSERT_TRUE(r.FldFindFirst("500", ""));
  EXPECT_EQ(r.FldText(), D + "aCaf\xC3\xA9");
  // Switched on again, the next read decomposes.
  r.DisableUtf8Decomposition(false);
  r.MarcRecordIn(utf8);
  EXPECT_TRUE(r.CharactersDecomposed());
}

}  // namespace
}  // namespace vellory
