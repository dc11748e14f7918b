// Subject-proposal text and plain ASCII text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "testing/command_output.h"
#include "testing/octet_text.h"

namespace vellory {
namespace {

const std::string D = "\x1F";
std::string U(char32_t cp) { return testing::Utf8Of(cp); }
std::string Hex(const std::string& s) { return testing::HexOf(s); }

struct Case {
  std::string in;
  std::string out;
};

enum class Form { kProposal, kPlain };

void Check(const char* set, Form form, const std::vector<Case>& cases) {
  Utf8MarcRecordClass r;
  if (std::string(set) != "U") r.CharacterSetOut(set);
  for (const Case& c : cases) {
    const std::string got = form == Form::kProposal ? r.Marc2SacoProposal(c.in) : r.Marc2PlainText(c.in);
    EXPECT_EQ(got, c.out) << "set " << set << ", input " << Hex(c.in) << ", got " << Hex(got);
  }
}

TEST(Marc2SacoProposal, Marc8Bytes) {
  Check("M", Form::kProposal,
        {
            {"", ""},
            {"   ", ""},
            {D + "aEre" + D + "xHistory" + D + "y1900", "Ere $x History $y 1900"},
            {"\xE2"
             "e",
             "{(}acute{)}e"},
            {"(1900)", "{(}1900{)}"},
            {"5\xA7 x", "5min. x"},
            {"5\xA7", "5min."},
            {"\xA7"
             "a",
             "{(}miagkii znak{)}a"},
            {"b\xA7", "b{(}miagkii znak{)}"},
            {"3\xB7", "3sec."},
            {"o\xB7", "o{(}tvyerdi znak{)}"},
            {"1\xC0", "1deg."},  // MARC-8: the degree sign wherever it stands
            {"x\xC0y", "xdeg. y"},
            {"\xC2", "{(}p{)}"},
            {"\xBE", "l"},
            {"x\xAFy", "xalpha y"},  // "alpha " with its trailing blank
            {"x\xBFy", "x gamma y"},
            {"e\xEA", "edeg"},  // the circle above, no full stop
            {"\x91"
             "x",
             "{(}lx"},  // no closing bracket
            {"\x93", "\xA9"},
            {"\xAB", "\xB1"},
            {"\x95\x96", "\xBF\xA1"},
            {D + "a Foo", "Foo"},
            {D + "b Foo", "$b Foo"},
            {"\x1B(2\xE0", "\x1B{(}2"},  // the escape and non-Latin bytes pass
            {"a\x80\x8F\xB9\xFCz", "az"},
            // A delimiter at the end, and one for a code.
            {"x" + D, "x$"},
            {D + D + "a", "$ $a"},
            {D + "a" + D + "b", "$b"},
        });
}

TEST(Marc2SacoProposal, SetV) {
  Check("V", Form::kProposal,
        {
            {"1\xC0", "1deg."},
            {"x\xC0", "x0"},
            {"\xC2", "2"},
            {"\xCC"
             "x"
             "\xCD",
             "{(}x{)}"},
            {"\xBE", "beta"},
            {"\xCE\xCF", ""},
        });
}

TEST(Marc2SacoProposal, Utf8) {
  Check("U", Form::kProposal,
        {
            {"e" + U(0x0301), "{(}acute{)}e"},
            {"e" + U(0x0323) + U(0x0302), "{(}dot below{)}{(}circumflex{)}e"},
            // Two marks of one class keep their order before the letter.
            {"u" + U(0x0308) + U(0x0301), "{(}umlaut{)}{(}acute{)}u"},
            {"a " + U(0x05D0) + " b", "a b"},  // a Hebrew letter vanishes
            {"a " + U(0x0416) + U(0x0443) + " b", "a b"},
            {"x" + U(0x00B2), "x2"},  // superscript two
            {"1" + U(0x2070), "1deg."},
            {"x" + U(0x2070), "x0"},
            {"Stra" + U(0x00DF) + "e", "Strae"},  // the sharp s keeps its MARC-8 meaning
            {U(0x20AC) + "5", "5"},
            {U(0x03B1) + "x", "alpha x"},
            {U(0x00A9) + "1999", U(0x00A9) + "1999"},
            {U(0x00B1), U(0x00B1)},
            {U(0x0141) + "odz", "{(}slash L{)}odz"},
            {"(" + U(0x0301) + "x)", "{(}acute{)}{(}x{)}"},  // the mark stands before its parenthesis
            // A precomposed letter is read as its letter and marks.
            {"Caf" + U(0x00E9), "Caf{(}acute{)}e"},
            {U(0x01D6), "{(}umlaut{)}{(}macron{)}u"},
        });
}

TEST(Marc2SacoProposal, MarkBufferEmptiedAndMarksWithoutALetterDropped) {
  Utf8MarcRecordClass r;
  r.PushCombiningMark("\xE2", r.Marc8MarkCombiningClasses());
  ASSERT_EQ(r.CombiningMarkCount(), 1);
  EXPECT_EQ(r.Marc2SacoProposal("e"), "e");
  EXPECT_EQ(r.Marc2SacoProposal(U(0x0301) + "e"), "e");
  EXPECT_EQ(r.CombiningMarkCount(), 0);
  EXPECT_EQ(r.Marc2PlainText(U(0x0301) + "x"), "x");
  EXPECT_EQ(r.CombiningMarkCount(), 0);
  // A mark after a dropped character goes with it; a mark MARC-8 lacks
  // goes alone.
  EXPECT_EQ(r.Marc2SacoProposal("e" + U(0x05D0) + U(0x0301)), "e");
  EXPECT_EQ(r.Marc2SacoProposal("e" + U(0x0346) + U(0x0301)), "{(}acute{)}e");
  EXPECT_EQ(r.Marc2PlainText("a" + U(0x03AC) + U(0x0301) + "b"), "ab");
}

TEST(Marc2PlainText, Marc8Bytes) {
  Check("M", Form::kPlain,
        {
            {"", ""},
            {"Stra\xC7"
             "e",
             "Strae"},
            {"\xA4orvald", "Thorvald"},
            {"\xB5", "ae"},
            {"\xE2"
             "e",
             "e"},
            {"x \xAF y", "x alpha y"},
            {"x\xAFy", "x alpha y"},
            {"\xC2", "(p)"},
            {"x\xC0", "x deg."},
            {"\x90x", "deg. x"},
            {"(1900)", "(1900)"},
            {"ends  ", "ends"},
            {"$aFoo", "Foo"},
            {"$a  Foo", "Foo"},
            {"\xB7", "\""},
            {"a" + D + "bc", "a" + D + "bc"},  // the delimiter stays
            {"\xDC"
             "5\xDD",
             "(5)"},
            {"\xAE\xB0", "alif ayn"},
            {"\xAB", "+/-"},
        });
}

TEST(Marc2PlainText, SetVAndUtf8) {
  Check("V", Form::kPlain, {{"\xC2", "2"}, {"\xC7", "7"}, {"\xBE", "beta"}, {"x\xBEy", "x beta y"}});
  Check("U", Form::kPlain,
        {
            {"e" + U(0x0301), "e"},
            {"Das " + U(0x0416) + U(0x0443) + U(0x043A) + " Wort", "Das Wort"},
            {U(0x00DE) + "orvald", "Thorvald"},
            {"Stra" + U(0x00DF) + "e", "Strae"},
            {"x" + U(0x00B2), "x2"},
            {"H" + U(0x2082) + "O", "H2O"},
            {U(0x00A9) + "1999", "(c)1999"},
            {"a" + D + "bc", "a" + D + "bc"},
            {"a\tb", "ab"},  // a control character has no MARC-8 form
            {"\xFF"
             "ok",
             "ok"},
            {"x" + U(0x03B1) + "y", "x alpha y"},
            {U(0x200E) + "z", "z"},
            {"Caf" + U(0x00E9) + " " + U(0x00C5) + "se", "Cafe Ase"},
        });
}

// Every output octet is ASCII (plain text) or ASCII with the four
// Windows-1252 characters (proposal), whatever byte comes in.
TEST(Marc2PlainText, EveryByteGivesTheFormsCharacters) {
  for (const char* set : {"M", "V", "O"}) {
    Utf8MarcRecordClass r;
    r.CharacterSetOut(set);
    for (int b = 0; b < 256; ++b) {
      const std::string in = "1" + std::string(1, static_cast<char>(b)) + "x";
      for (unsigned char c : r.Marc2PlainText(in)) EXPECT_LT(c, 0x80) << set << " " << b;
      for (unsigned char c : r.Marc2SacoProposal(in))
        EXPECT_TRUE(c < 0x80 || c == 0xA9 || c == 0xBF || c == 0xA1 || c == 0xB1) << set << " " << b;
    }
  }
}

// vellory-marc serves the routines in map mode ("$" the delimiter), and
// lists a chosen field of every record in a chosen kind.
TEST(Marc2PlainText, ServedByVelloryMarc) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vellory_plain_map_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  EXPECT_EQ(RunMap(dir, "Marc2PlainText", U(0x00DE) + "orvald x" + U(0x03B1) + "y\n"), "Thorvald x alpha y\n");
  EXPECT_EQ(RunMap(dir, "Marc2SacoProposal", "$aEre$xHistory (old)\n"), "Ere $x History {(}old{)}\n");
  EXPECT_EQ(RunMap(dir, "Marc2HexDisplay", "$aCaf" + U(0xE9) + "\n"), "|aCaf\\&HC3\\&HA9\n");
  EXPECT_EQ(RunMap(dir, "TranslateRTF2Marc", "{\\rtf1 \\u8225?a \\'e0\\par}\t177\n"), "$a " + U(0x05D0) + "\n");
  const std::string marc = std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc -q ";
  const std::string input = " '" + std::string(VELLORY_TESTDATA_DIR) + "/marc/marc8.mrc' 2>&1";
  const std::string proposals = CommandOutput(marc + "--field 245 --kind 4" + input);
  EXPECT_EQ(proposals.substr(0, proposals.find('\n')),
            "1\t245\tSlovansk(acute)e tance : $b pro orchestr / $c Anton(acute)in Dvo(hacek)r(acute)ak.");
  EXPECT_NE(CommandOutput(marc + "--field 245 --kind 16" + input).find("--kind takes a number from 0 to 15"),
            std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vellory
