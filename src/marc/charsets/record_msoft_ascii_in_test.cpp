// Windows code-page text to record text, and the record pass of set "L".
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "testing/command_output.h"
#include "testing/iso2709_record.h"
#include "testing/octet_text.h"

namespace vellory {
namespace {

// Checks the conversion at three levels: single calls of MsoftAscii2Marc under different output
// sets, a whole record switched from set L to set U, and the vellory-marc tool run as a process of
// its own. Results are compared as hex text, so a mismatch shows the octets themselves, combining
// marks included. The comparison with iconv and uconv is skipped where either tool is missing; the
// written-out cases then carry the check of the table alone.
const std::string D = "\x1F";
std::string Hex(const std::string& s) { return testing::HexOf(s); }

// One input and the text expected of it in UTF-8 mode, in set M and in set V.
struct Case {
  std::string In, Utf8, M, V;
};

TEST(MsoftAscii2Marc, OctetsInEachMode) {
  const std::string esc = "\x1B";
  // A mark follows its letter in UTF-8 but precedes it in the single-byte sets: E9 gives 65 CC 81
  // in the first column and E2 65 in the other two. Literals are split after an escape where the
  // next character is a hex digit, since "\xE2e" would be read as one escape. Octet 95 has an
  // empty table entry, so "a", 95, "b" closes up to "ab".
  const std::vector<Case> cases = {
      {"", "", "", ""},
      {"plain " + D + "atext", "plain " + D + "atext", "plain " + D + "atext", "plain " + D + "atext"},
      {"\xE9", "e\xCC\x81",
       "\xE2"
       "e",
       "\xE2"
       "e"},
      {"\xC9\xE9",
       "E\xCC\x81"
       "e\xCC\x81",
       "\xE2"
       "E\xE2"
       "e",
       "\xE2"
       "E\xE2"
       "e"},
      {"\x80", "euro", "euro", "euro"},
      {"\x99", "(TM)", "(TM)", "(TM)"},
      {"\xBD", "1/2", "1/2", "1/2"},
      {"a\x95"
       "b",
       "ab", "ab", "ab"},
      {"\xB0", "\xC2\xB0", "\xC0", "\x90"},
      {"\xB2", "\xC2\xB2", esc + "p2" + esc + "s", "\xC2"},
      {"\x88\x98\xA8\xB4", "\xCC\x82\xCC\x83\xCC\x88\xCC\x81", "\xE3\xE4\xE8\xE2", "\xE3\xE4\xE8\xE2"},
      {"\x8A\x9F", "S\xCC\x8CY\xCC\x88", "\xE9S\xE8Y", "\xE9S\xE8Y"},
      {"\x8C\x9C", "\xC5\x92\xC5\x93", "\xA6\xB6", "\xA6\xB6"},
      {"\xA9\xBF", "\xC2\xA9\xC2\xBF", "\xC3\xC5", "\x93\x95"},
      {"\xC6\xD0\xD8\xDE\xDF\xD7", "\xC3\x86\xC4\x90\xC3\x98\xC3\x9Essx", "\xA5\xA3\xA2\xA4ssx", "\xA5\xA3\xA2\xA4ssx"},
      {"\xE6\xF0\xF7\xF8\xFE\xFF", "\xC3\xA6\xC3\xB0\xC3\xB8\xC3\xBEy\xCC\x88", "\xB5\xBA\xB2\xB4\xE8y",
       "\xB5\xBA\xB2\xB4\xE8y"},
      // Quotation marks stay quotation marks; the no-break space is a blank.
      {"\x91"
       "a\x92",
       "'a'", "'a'", "'a'"},
      {"\x82"
       "a\x84"
       "b\x93"
       "c\x94",
       "'a\"b\"c\"", "'a\"b\"c\"", "'a\"b\"c\""},
      {"a\xA0"
       "b",
       "a b", "a b", "a b"},
  };
  Utf8MarcRecordClass u, m, v;
  m.CharacterSetOut("M");
  v.CharacterSetOut("V");
  // The mode chooses the table column, so a wrong mode would make every later mismatch look like a
  // table error.
  ASSERT_TRUE(u.Utf8Mode());
  ASSERT_FALSE(m.Utf8Mode());
  for (const Case& c : cases) {
    const std::string in = c.In;
    EXPECT_EQ(Hex(u.MsoftAscii2Marc(in)), Hex(c.Utf8)) << Hex(c.In);
    EXPECT_EQ(Hex(m.MsoftAscii2Marc(in)), Hex(c.M)) << Hex(c.In);
    EXPECT_EQ(Hex(v.MsoftAscii2Marc(in)), Hex(c.V)) << Hex(c.In);
    EXPECT_EQ(in, c.In);
  }
}

// Every octet 0x80-0xFF in UTF-8 mode against iconv's Windows-1252 read
// through ICU's canonical decomposition: only the octets listed differ: Ð
// as D with stroke, the plain forms (×, ß, ÷ and the written-out signs),
// the quotation marks, the marks alone and the removed octets. (Æ, Ø, Þ,
// æ, ð, ø and þ have no decomposition and agree.)
TEST(MsoftAscii2Marc, EveryOctetAgainstIconvAndIcu) {
  if (std::system("command -v uconv >/dev/null && command -v iconv >/dev/null") != 0)
    GTEST_SKIP() << "uconv (icu-devtools) or iconv missing";
  // Each octet must give exactly one line, because the line number is its index later. tr joins
  // what od prints, and the separate echo ends the line even when iconv rejects the octet and
  // prints nothing. bash is named because its printf knows the \x escape.
  const std::string out = CommandOutput(
      "bash -c 'for i in $(seq 128 255); do h=$(printf %02X $i); "
      "printf \"\\\\x$h\" | iconv -f CP1252 -t UTF-8 2>/dev/null | uconv -x any-nfd | od -An -tx1 | tr -d \" \\n\"; "
      "echo; done'");
  std::istringstream lines(out);
  std::vector<std::string> reference;
  for (std::string line; std::getline(lines, line);) reference.push_back(line);
  ASSERT_EQ(reference.size(), 128u) << out;
  // Octets without a Windows-1252 character, such as 81, are not listed: iconv gives nothing and
  // the table entry is empty, so both sides agree.
  const std::set<int> expected = {0x80, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8B, 0x91, 0x92,
                                  0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9B, 0xA0, 0xA2, 0xA4, 0xA5,
                                  0xA6, 0xA7, 0xA8, 0xAA, 0xAB, 0xAC, 0xAD, 0xAF, 0xB4, 0xB5, 0xB6, 0xB7,
                                  0xB8, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xD0, 0xD7, 0xDF, 0xF7};
  Utf8MarcRecordClass u;
  std::set<int> differ;
  for (int o = 0x80; o <= 0xFF; ++o) {
    const std::string got = Hex(u.MsoftAscii2Marc(std::string(1, static_cast<char>(o))));
    std::string want;
    // Brings od's digits into the form Hex returns: for E9 the line "65cc81" becomes "65 CC 81".
    for (size_t i = 0; i < reference[o - 0x80].size(); i += 2) {
      if (!want.empty()) want += ' ';
      for (const char c : reference[o - 0x80].substr(i, 2)) want += static_cast<char>(std::toupper(c));
    }
    if (got != want) differ.insert(o);
  }
  // The sets are compared both ways, so an octet that starts to agree with iconv must also leave
  // the list. Collecting the octets first reports them all in one run.
  std::string unexpected, unmatched;
  for (const int o : differ)
    if (!expected.count(o)) unexpected += " " + Hex(std::string(1, static_cast<char>(o)));
  for (const int o : expected)
    if (!differ.count(o)) unmatched += " " + Hex(std::string(1, static_cast<char>(o)));
  EXPECT_EQ(unexpected, "") << "octets that differ and are not listed";
  EXPECT_EQ(unmatched, "") << "listed octets that agree";
}

TEST(MsoftAscii2Marc, RecordOfSetLBecomesUtf8) {
  const std::string fixed = "860506s1957    nyu           000 0 eng\xE9 ";
  // Leader octet 9 starts as a blank, so the 'a' found at the end was put there by the conversion.
  // Field 008 holds an E9 that would grow to three octets if it were converted.
  const std::string record = testing::BuildRecord({{"001", "ocm1"},
                                                   {"008", fixed},
                                                   {"066", "  " + D + "c1"},
                                                   {"245", "10" + D + "aCaf\xE9 \x93quoted\x94"},
                                                   {"500", "  " + D + "aplain"}},
                                                  "00000nam  2200000 a 4500");
  Utf8MarcRecordClass r;
  r.CharacterSetIn("L");
  r.CharacterSetOut("L");
  r.MarcRecordIn(record);
  ASSERT_EQ(r.CharacterSetIn(), "L");
  ASSERT_TRUE(r.FldFindFirst("500", ""));
  // Field 066 stands before 500 and is deleted by the pass, yet the pointer value must come back
  // unchanged.
  const int64_t current = r.FldPointer();
  // The change of output set alone has to start the conversion; the test does not call the pass
  // itself.
  r.CharacterSetOut("U");
  EXPECT_TRUE(r.MarcRecordTranslated());
  EXPECT_EQ(r.FldPointer(), current);
  EXPECT_FALSE(r.FldFindFirst("066", ""));
  ASSERT_TRUE(r.FldFindFirst("245", ""));
  EXPECT_EQ(Hex(r.FldText()), Hex(D + "aCafe\xCC\x81 \"quoted\""));
  ASSERT_TRUE(r.FldFindFirst("008", ""));
  EXPECT_EQ(Hex(r.FldText()), Hex(fixed));  // the fixed fields are never converted
  EXPECT_EQ(r.Leader()[9], 'a');
}

// vellory-marc --in L reads the records as Windows code-page text and
// writes them in UTF-8: the same conversion as the record pass.
TEST(MsoftAscii2Marc, ToolReadsSetL) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vellory-set-l-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string fixed = "860506s1957    nyu           000 0 eng\xE9 ";
  {
    // The inner block closes the stream, which writes out its buffer before the tool opens the
    // file.
    std::ofstream out(dir / "in.mrc", std::ios::binary);
    out << testing::BuildRecord({{"001", "ocm1"},
                                 {"008", fixed},
                                 {"066", "  " + D + "c1"},
                                 {"245", "10" + D +
                                             "aCaf\xE9 \x93quoted\x94 \x80"
                                             "5"}},
                                "00000nam  2200000 a 4500");
  }
  const std::string tool = std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc -q --in L -o '" +
                           (dir / "out.mrc").string() + "' '" + (dir / "in.mrc").string() + "'";
  const std::string output = CommandOutput(tool);
  EXPECT_EQ(output.find("(failed)"), std::string::npos) << output;
  std::ifstream in(dir / "out.mrc", std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The output is already in memory, and removing the folder before the next assertion leaves
  // nothing behind when that one stops the test.
  fs::remove_all(dir);
  ASSERT_FALSE(written.empty()) << output;
  EXPECT_EQ(written[9], 'a');
  Utf8MarcRecordClass r;
  // With decomposition on, reading could itself split a precomposed letter and hide what the tool
  // wrote; with it off, the 65 CC 81 expected below must already be in the output.
  r.DisableUtf8Decomposition(true);
  r.MarcRecordIn(written);
  EXPECT_FALSE(r.FldFindFirst("066", ""));
  ASSERT_TRUE(r.FldFindFirst("245", ""));
  EXPECT_EQ(Hex(r.FldText()), Hex(D + "aCafe\xCC\x81 \"quoted\" euro5"));
  ASSERT_TRUE(r.FldFindFirst("008", ""));
  EXPECT_EQ(Hex(r.FldText()), Hex(fixed));
}

}  // namespace
}  // namespace vellory
