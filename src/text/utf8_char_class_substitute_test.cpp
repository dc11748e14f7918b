// SubstituteUtf8Char: what one character becomes when record text is
// decomposed, and the committed table against its generator.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "text/utf8_char_class.h"

namespace vellory {
namespace {

struct Case {
  const char* In;
  const char* Out;  // nullptr: no replacement
};

TEST(SubstituteUtf8Char, ReplacementsOfOneCharacter) {
  const std::vector<Case> cases = {
      {"", nullptr},
      {"a", nullptr},
      {"\xC3\xA9", "e\xCC\x81"},              // U+00E9
      {"\xC3\x85", "A\xCC\x8A"},              // U+00C5
      {"\xC7\x95", "U\xCC\x88\xCC\x84"},      // U+01D5
      {"\xC7\xA2", "\xC3\x86\xCC\x84"},       // U+01E2: base letter AE
      {"\xE1\xBA\x9B", "\xC5\xBF\xCC\x87"},   // U+1E9B: long s
      {"\xC4\x9C", "G\xCC\x82"},              // U+011C
      {"\xC7\xAF", "\xCA\x92\xCC\x8C"},       // U+01EF: ezh
      {"\xC7\xBA", "A\xCC\x8A\xCC\x81"},      // U+01FA
      {"\xE1\xB8\x87", "b\xCC\xB2"},          // U+1E07: low line, not macron below
      {"\xE1\xBB\x9B", "\xC6\xA1\xCC\x81"},   // U+1EDB: the horn letter, then the acute
      {"\xE1\xBB\x9A", "\xC6\xA0\xCC\x81"},   // U+1EDA
      {"\xE1\xBB\xA3", "\xC6\xA1\xCC\xA3"},   // U+1EE3: dot below
      {"\xE1\xBB\xA8", "\xC6\xAF\xCC\x81"},   // U+1EE8
      {"\xE1\xBB\xB1", "\xC6\xB0\xCC\xA3"},   // U+1EF1
      {"\xE1\xB8\x88", "C\xCC\x81\xCC\xA7"},  // U+1E08: the mark above first
      {"\xC7\xAC", "O\xCC\xA8\xCC\x84"},      // U+01EC: canonical order
      {"\xC6\xA0", nullptr},                  // U+01A0, U+01A1, U+01AF, U+01B0 keep their horn
      {"\xC6\xA1", nullptr},
      {"\xC6\xAF", nullptr},
      {"\xC6\xB0", nullptr},
      {"\xC3\x86", nullptr},
      {"\xC3\xB8", nullptr},
      {"\xC5\x81", nullptr},
      {"\xC4\x90", nullptr},
      {"\xD0\x99", "\xD0\x98\xCC\x86"},  // U+0419
      {"\xD0\x81", nullptr},             // U+0401
      {"\xCE\xAC", nullptr},             // U+03AC
      {"\xC2\xAD", ""},                  // soft hyphen: removed
      {"\xC2\xBD", " 1/2 "},
      {"\xE2\x80\x94", "--"},
      {"\xE2\x80\x9C", "\""},
      {"\xE2\x84\xA2", "[TM]"},
      {"\xC7\x82", nullptr},                 // U+01C2 stays: it must never become the subfield delimiter
      {"\xEE\xA4\xB0", "\xE4\xBA\x99"},      // U+E930 -> U+4E99
      {"\xEE\xA6\xAD", "\xE8\x8B\x93"},      // U+E9AD -> U+82D3
      {"\xEE\xA8\x80", "\xF0\xA1\x8B\x84"},  // U+EA00 -> U+212C4, beyond the Basic Multilingual Plane
      {"\xEE\xA8\x81", "\xE3\x9D\xA1"},      // U+EA01 -> U+3761
      {"\xEE\xA8\x82", "\xF0\xA2\x94\x9B"},  // U+EA02 -> U+2251B
      {"\xEE\xA8\x83", "\xF0\xA2\xB1\x8D"},  // U+EA03 -> U+22C4D
      {"\xEE\xA8\x84", "\xE3\x92\x9E"},      // U+EA04 -> U+349E
      {"\xEE\xA5\xBD", nullptr},             // U+E97D
      {"\xEE\xA6\x95", nullptr},             // U+E995
      {"e\xCC\x81", nullptr},                // only the first character counts
  };
  Utf8CharClass c;
  for (const Case& k : cases) {
    std::string out = "left over";
    const bool found = c.SubstituteUtf8Char(k.In, out);
    EXPECT_EQ(found, k.Out != nullptr) << k.In;
    EXPECT_EQ(out, k.Out != nullptr ? std::string(k.Out) : std::string(k.In)) << k.In;
  }
}

TEST(SubstituteUtf8Char, CommittedTableMatchesTheGenerator) {
  const std::string log = std::string(VELLORY_BINARY_DIR) + "/gen_utf8_substitutions.log";
  const std::string command = "python3 " + std::string(VELLORY_SOURCE_DIR) +
                              "/tools/gen_utf8_substitutions.py --check --source " + VELLORY_SOURCE_DIR + " > " + log +
                              " 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_EQ(status, 0) << text.str();
  EXPECT_NE(text.str().find("ok: 526 substitutions, 230 private-use entries"), std::string::npos) << text.str();
}

std::string Utf8Of(uint32_t cp) {
  std::string c;
  if (cp < 0x80) return std::string(1, static_cast<char>(cp));
  if (cp < 0x800) {
    c += static_cast<char>(0xC0 | (cp >> 6));
  } else {
    c += static_cast<char>(0xE0 | (cp >> 12));
    c += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  }
  c += static_cast<char>(0x80 | (cp & 0x3F));
  return c;
}

// Every code point of the ranges the table decomposes against ICU's
// canonical decomposition (uconv -x any-nfd): the table differs from it only
// where it means to, and each such code point is listed here.
TEST(SubstituteUtf8Char, EveryCodePointOfTheRangesAgainstIcu) {
  if (std::system("command -v uconv >/dev/null") != 0) GTEST_SKIP() << "uconv (icu-devtools) missing";
  std::vector<uint32_t> codePoints;
  for (uint32_t cp = 0xC0; cp < 0x250; ++cp) codePoints.push_back(cp);
  for (uint32_t cp = 0x1E00; cp < 0x1F00; ++cp) codePoints.push_back(cp);
  codePoints.push_back(0x419);
  codePoints.push_back(0x439);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vellory-icu-nfd-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream out(dir / "in.txt", std::ios::binary);
    for (const uint32_t cp : codePoints) out << Utf8Of(cp) << "\n";
  }
  const std::string command =
      "uconv -f UTF-8 -t UTF-8 -x any-nfd < '" + (dir / "in.txt").string() + "' > '" + (dir / "out.txt").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<std::string> icu;
  {
    std::ifstream in(dir / "out.txt", std::ios::binary);
    for (std::string line; std::getline(in, line);) icu.push_back(line);
  }
  std::filesystem::remove_all(dir);
  ASSERT_EQ(icu.size(), codePoints.size());

  // The table's own readings: the horn letters stay, a line below is the
  // low line, a horn letter with a second mark is the horn letter and the
  // mark, nine pairs put the mark above before the mark below, and the
  // plain-text substitutes.
  std::set<uint32_t> expected = {0x01A0, 0x01A1, 0x01AF, 0x01B0,                           // horn letters kept
                                 0x00DF, 0x0132, 0x0133, 0x013F, 0x0140, 0x0149, 0x1E9A};  // plain text
  for (const uint32_t cp : {0x1E06, 0x1E07, 0x1E0E, 0x1E0F, 0x1E34, 0x1E35, 0x1E3A, 0x1E3B, 0x1E48, 0x1E49, 0x1E5E,
                            0x1E5F, 0x1E6E, 0x1E6F, 0x1E94, 0x1E95, 0x1E96})
    expected.insert(cp);                                               // line below
  for (uint32_t cp = 0x1EDA; cp <= 0x1EE3; ++cp) expected.insert(cp);  // horn and a second mark
  for (uint32_t cp = 0x1EE8; cp <= 0x1EF1; ++cp) expected.insert(cp);
  for (const uint32_t cp : {0x1E08, 0x1E1C, 0x1E38, 0x1E5C, 0x1E68, 0x1EAC, 0x1EB6, 0x1EC6, 0x1ED8}) {
    expected.insert(cp);  // the mark above first
    expected.insert(cp + 1);
  }

  Utf8CharClass cc;
  std::set<uint32_t> differing;
  int replaced = 0;
  for (size_t k = 0; k < codePoints.size(); ++k) {
    const std::string in = Utf8Of(codePoints[k]);
    std::string out;
    if (cc.SubstituteUtf8Char(in, out)) ++replaced;
    if (out != icu[k]) differing.insert(codePoints[k]);
  }
  EXPECT_EQ(differing, expected);
  EXPECT_GT(replaced, 450);
  // U+01C2 has no canonical decomposition and no entry: it stays, as in ICU.
  EXPECT_EQ(differing.count(0x01C2), 0u);

  // The horn letters with a second mark, as the table gives them.
  std::string out;
  ASSERT_TRUE(cc.SubstituteUtf8Char(Utf8Of(0x1EDB), out));
  EXPECT_EQ(out, Utf8Of(0x01A1) + Utf8Of(0x0301));
  ASSERT_TRUE(cc.SubstituteUtf8Char(Utf8Of(0x1EE8), out));
  EXPECT_EQ(out, Utf8Of(0x01AF) + Utf8Of(0x0301));
}

}  // namespace
}  // namespace vellory
