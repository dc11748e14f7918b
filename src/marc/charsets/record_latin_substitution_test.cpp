// Latin letter substitution.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "platform/yield_hook.h"
#include "testing/command_output.h"
#include "testing/octet_text.h"

namespace vellory {
namespace {

std::string U(char32_t cp) { return testing::Utf8Of(cp); }

TEST(LatinSubstitution, Cases) {
  Utf8MarcRecordClass r;
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"plain text, caf\xC3\xA9", "plain text, caf\xC3\xA9"},
      {U(0x01C4) + "a", "Dza"},
      {U(0x01C9), "lj"},
      {U(0x0259), "e"},
      {U(0x014A) + "a", "Na"},
      {U(0x0180) + U(0x0181), "bB"},
      {U(0x01BB), "2"},
      {U(0x01C0) + U(0x01C1) + U(0x01C3), "cxq"},
      {U(0x01D5) + U(0x01D7), "uU"},
      {U(0x019A) + U(0x0280), "lR"},
      {U(0x01A2) + U(0x01A6), "OIYr"},
      {U(0x02A6) + U(0x02AF), "tsh"},
      // Not in the table.
      {U(0x0251) + U(0x0283) + U(0x02B0) + U(0x00E9) + U(0x1E00) + U(0x0184) + U(0x0237) + U(0x024F),
       U(0x0251) + U(0x0283) + U(0x02B0) + U(0x00E9) + U(0x1E00) + U(0x0184) + U(0x0237) + U(0x024F)},
      {"e\xCC\x81", "e\xCC\x81"},
      {U(0x1F600), U(0x1F600)},
      // Malformed octets stay: a cut first octet, stray continuations, a
      // lead followed by ASCII.
      {"x\xC6", "x\xC6"},
      {"\x8A"
       "a",
       "\x8A"
       "a"},
      {"\xC5J", "\xC5J"},
      {U(0x0190) + "\xC5", "E\xC5"},
  };
  for (const Case& c : cases) EXPECT_EQ(r.SubstituteRegularCharacters(c.in), c.out) << c.in;

  // The output set plays no part.
  Utf8MarcRecordClass m;
  m.CharacterSetOut("M");
  EXPECT_EQ(m.SubstituteRegularCharacters(U(0x01C4) + "a" + U(0x0259)), "Dzae");
  // The walk ends on the first character.
  EXPECT_EQ(r.SubstituteRegularCharacters("b" + U(0x0180)), "bb");
  EXPECT_EQ(r.CharClass().Utf8Char(), "b");
}

int g_yields = 0;
void CountYield() { ++g_yields; }

TEST(LatinSubstitution, YieldsToTheWindowAsItWalks) {
  Utf8MarcRecordClass r;
  SetYieldHook(&CountYield);
  g_yields = 0;
  r.SubstituteRegularCharacters("abc");
  SetYieldHook(nullptr);
  EXPECT_GE(g_yields, 1);  // throttled, but the first call runs the hook
}

// Each replacement begins with the letter the character's Unicode name
// describes (the last word of the name before " WITH ", digraph and bar
// words set aside), in the case the name gives, but for the outliers below.
TEST(LatinSubstitution, ReplacementsAgreeWithUnicodeNames) {
  Utf8MarcRecordClass r;
  const std::filesystem::path list =
      std::filesystem::temp_directory_path() / ("vellory_latin_subst_" + std::to_string(::getpid()) + ".txt");
  int replaced = 0;
  {
    std::ofstream out(list);
    for (char32_t cp = 0x0100; cp <= 0x02FF; ++cp) {
      const std::string in = U(cp);
      const std::string got = r.SubstituteRegularCharacters(in);
      if (got == in) continue;
      ++replaced;
      ASSERT_TRUE(cp >= 0x014A && cp <= 0x02AF) << std::hex << static_cast<uint32_t>(cp);
      ASSERT_GE(got.size(), 1u);
      ASSERT_LE(got.size(), 2u);
      out << std::hex << static_cast<uint32_t>(cp) << ' ' << got << '\n';
    }
  }
  EXPECT_EQ(replaced, 235);

  const std::string script =
      "import sys, unicodedata\n"
      "for line in open(sys.argv[1]):\n"
      "    cp, rep = line.split()\n"
      "    name = unicodedata.name(chr(int(cp, 16)))\n"
      "    words = [w for w in name.split(' WITH ')[0].split() if w not in ('DIGRAPH', 'BAR', 'REVERSED')]\n"
      "    letter = words[-1][0]\n"
      "    if 'CAPITAL' in name.split(' WITH ')[0]: letter = letter.upper()\n"
      "    elif 'SMALL LETTER' in name: letter = letter.lower()\n"
      "    else: letter, rep = letter.lower(), rep.lower()\n"
      "    if rep[0] != letter: print(cp.upper().rjust(4, '0'))\n";
  const std::filesystem::path py = list.string() + ".py";
  std::ofstream(py) << script;
  const std::string output = CommandOutput("python3 " + py.string() + " " + list.string());
  ASSERT_EQ(output.find("(failed)"), std::string::npos) << output;
  std::set<std::string> differing;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) differing.insert(line);
  std::filesystem::remove(list);
  std::filesystem::remove(py);

  const std::set<std::string> outliers = {
      "014A", "014B",                                  // eng: "N", "n"
      "018F", "0259", "025A",                          // schwa: "e"
      "019C",                                          // capital turned m: "m"
      "01B7", "01B8", "01B9", "01BA", "01EE", "01EF",  // ezh: "J", "j"
      "01BB",                                          // two with stroke: "2"
      "01C1", "01C3",                                  // lateral and retroflex clicks: "x", "q"
      "01D5",                                          // capital U with diaeresis and macron: "u"
      "0265", "029A", "02A0",                          // small letters given capitals
  };
  EXPECT_EQ(differing, outliers);
}

}  // namespace
}  // namespace vellory
