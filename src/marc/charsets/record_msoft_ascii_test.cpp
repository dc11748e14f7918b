// Record text to Windows code-page text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "testing/command_output.h"
#include "testing/octet_text.h"

namespace vellory {
namespace {

const std::string D = "\x1F";
const std::string B = "\x95";           // the bullet of Windows-1252 text
const std::string B2 = "\xE2\x80\xA2";  // the bullet of UTF-8 text (flavor 2)

std::string O(std::initializer_list<int> octets) { return testing::Octets(octets); }
std::string U(char32_t cp) { return testing::Utf8Of(cp); }
std::string Hex(const std::string& s) { return testing::HexOf(s); }

struct Case {
  std::string in;
  int flavor;
  std::string out;
};

void Check(Utf8MarcRecordClass& r, const std::vector<Case>& cases, const char* what) {
  for (const Case& c : cases)
    EXPECT_EQ(Hex(r.Marc2MsoftAscii(c.in, c.flavor)), Hex(c.out))
        << what << ": " << Hex(c.in) << " flavor " << c.flavor;
}

TEST(Marc2MsoftAscii, SingleByteCases) {
  Utf8MarcRecordClass m;
  m.CharacterSetOut("M");
  Check(m,
        {
            {"", 1, ""},
            {"", 2, ""},
            {"", 9, ""},
            {O({0xE2, 'e'}), 1, O({0xE9})},
            {O({0xE8, 'Y'}), 1, O({0x9F})},
            {O({0xE9, 's'}), 1, O({0x9A})},
            {O({0xE5, 'a'}), 1, "a"},
            {O({0xE5, 'a'}), 2, B + "a"},
            {O({0xE5, 'a'}), 9, B + "a"},
            {O({0xF6, 'a'}), 1, "_a"},
            {O({0xE2, 'x'}), 1, "x"},
            {O({0xE8, 'a', 0xE2, 'e'}), 1, O({0xE4, 0xE9})},
            // The 0xE4 made is never read as a MARC-8 tilde.
            {O({0xE8, 'a', 'n'}), 1, O({0xE4, 'n'})},
            {O({0xB9, '5'}), 1, O({0xA3, '5'})},
            {O({0x90}), 1, O({0xB0})},
            {O({0x88, 'a', 0x89}), 1, "a"},
            {O({0x88, 'a', 0x89}), 2, B + "a" + B},
            {O({0x88, 'a', 0x89}), 9, B + "a" + B},
            {O({0xE2}), 1, ""},  // a mark with no letter after it
            {O({0xE2}), 2, B},
            // A mark reads what the octet after it became: dotless i is "i".
            {O({0xE2, 0xB8}), 1, O({0xED})},
            {O({0xA6, 0xB6, 0xA7, 0xB7, 0xAF, 0xBF}), 1, O({0x8C, 0x9C, 0x92, 0x94}) + " alpha gamma "},
            {O({0xB3, 0xA3}), 1, O({'d', 0xD0})},
            {"x" + D + "abc", 1, "x |a bc"},
            {D + "abc", 1, "|a bc"},
            {"x " + D + "a", 1, "x |a "},
            {"x" + D, 1, "x | "},
            {D, 1, "| "},
            {"x" + D + "a bc", 1, "x |a bc"},
            {O({0xE5, 'a'}), 5, "a"},  // any other flavor has no bullet
            {O({0xE2, 'e', 0x88}), 5, O({0xE9})},
        },
        "M");

  // The signs at 0xC0-0xC8 follow the record's set: MARC-8 and "O" have
  // the degree sign to the euro sign there, "V" the superscript digits.
  const std::string signs = O({0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9});
  const std::string marc8Signs = O({0xB0}) + "l(p)" + O({0xA9}) + "#" + O({0xBF, 0xA1, 0xDF, 0x80}) + "9";
  EXPECT_EQ(Hex(m.Marc2MsoftAscii(signs, 1)), Hex(marc8Signs));
  EXPECT_EQ(Hex(m.Marc2MsoftAscii(O({0xBE}), 1)), Hex(O({0xDF})));
  Utf8MarcRecordClass o;
  o.CharacterSetOut("O");
  EXPECT_EQ(Hex(o.Marc2MsoftAscii(signs, 1)), Hex(marc8Signs));
  EXPECT_EQ(o.Marc2MsoftAscii(O({0xBE}), 1), "l");
  Utf8MarcRecordClass v;
  v.CharacterSetOut("V");
  EXPECT_EQ(v.Marc2MsoftAscii(signs, 1), "0123456789");
  EXPECT_EQ(v.Marc2MsoftAscii(O({0xCA, 0xCB, 0xCC, 0xCD, 0xDA, 0xDB, 0xDC, 0xDD}), 1), "+-()+-()");
  EXPECT_EQ(Hex(v.Marc2MsoftAscii(O({0xBE, 0x92, 0x95, 0xA0}), 1)), Hex(O({0xDF}) + "(p)" + O({0xBF}) + "l"));

  // Windows code-page text is already Windows-1252: only the delimiter rule.
  Utf8MarcRecordClass l;
  l.CharacterSetIn("L");
  l.CharacterSetOut("L");
  EXPECT_EQ(Hex(l.Marc2MsoftAscii(O({0xE9, 0xE2, 'e', 0x88}) + D + "ab", 2)),
            Hex(O({0xE9, 0xE2, 'e', 0x88}) + " |a b"));
}

TEST(Marc2MsoftAscii, Utf8Cases) {
  Utf8MarcRecordClass r;
  const std::string acute = U(0x0301);
  const std::string dotBelow = U(0x0323);
  Check(r,
        {
            {"e" + acute, 1, O({0xE9})},
            {"e" + acute, 2, U(0xE9)},
            {"e" + acute, 9, "e" + B},
            {acute + "e", 1, "e"},
            {acute + "e", 2, B2 + "e"},
            {"x" + dotBelow, 1, "x"},
            {"x" + dotBelow, 2, "x" + B2},
            {"e" + acute + dotBelow, 1, O({0xE9})},
            {"e" + dotBelow + acute, 1, "e"},
            {"e" + dotBelow + acute, 2, "e" + B2 + B2},
            {"s" + U(0x030C), 1, O({0x9A})},
            {"s" + U(0x030C), 2, "s"},
            {"Y" + U(0x0308), 1, O({0x9F})},
            {"Y" + U(0x0308), 2, "Y"},
            {"y" + U(0x0308), 2, U(0xFF)},
            {"A" + U(0x0303), 1, O({0xC3})},
            {"A" + U(0x0303), 2, U(0xC3)},
            // Precomposed letters give what their decomposed form gives.
            {U(0xE9), 1, O({0xE9})},
            {U(0xE9), 2, U(0xE9)},
            {U(0xE9), 9, "e" + B},
            {U(0x0160) + U(0x017E), 1, O({0x8A, 0x9E})},
            {U(0x0160), 2, "S"},
            {U(0x1EA5), 1, O({0xE2})},  // a with circumflex and acute: the outer acute goes
            {U(0x1EDB), 1, "o"},        // o with horn and acute: the horn letter is plain "o"
            {U(0x0098) + "a" + U(0x009C) + U(0x200E) + U(0x200F), 1, "a"},
            {U(0x0098) + "a" + U(0x009C) + U(0x200E) + U(0x200F), 2, B2 + "a" + B2 + B2 + B2},
            {U(0x0098) + "a" + U(0x009C), 9, B + "a" + B},
            {"a\x1E\x1D", 1, "a\x1E\x1D"},
            {U(0xA3) + U(0xAE), 1, O({0xA3, 0xAE})},
            {U(0xA3) + U(0xAE), 9, O({0xA3, 0xAE})},
            {U(0xA3) + U(0xAE), 2, U(0xA3) + U(0xAE)},
            {U(0xFE) + U(0xDE), 1, O({0xFE, 0xDE})},
            {U(0xFE) + U(0xDE), 2, U(0xFE) + U(0xDE)},
            {U(0x2070) + U(0xB9), 1, O({0xBA, 0xB9})},
            {U(0x2070) + U(0xB9), 9, O({0xBA, 0xB9})},
            {U(0x2070) + U(0xB9), 2, "0" + U(0xB9)},
            {U(0x02BA), 1, O({0x94})},
            {U(0x02BA), 9, O({0x94})},
            {U(0x02BA), 2, "\""},
            {U(0x0152) + U(0x0153) + U(0x03B2), 1, O({0x8C, 0x9C, 0xDF})},
            {U(0x0152) + U(0x0153) + U(0x03B2), 2, "OEoebeta"},
            {U(0x03B1) + U(0x03B3) + U(0x2117) + U(0x266D), 1, "alphagamma(p)flat"},
            // d with stroke is "d", its capital the eth-like Ð.
            {U(0x0111) + U(0x0110), 1, O({'d', 0xD0})},
            {U(0x0111) + U(0x0110), 9, O({'d', 0xD0})},
            {U(0x0111) + U(0x0110), 2, "d" + U(0xD0)},
            {"x" + D, 1, "x | "},
            {"x" + D + "abc", 1, "x |a bc"},
            {"x" + D + "abc", 2, "x |a bc"},
            {D, 1, "| "},
            {U(0x0301) + "e" + U(0x0301), 0, "" + U(0xE9)},
            {"x" + U(0x0323), 0, "x"},
            {U(0x20AC), 1, ""},  // no entry: dropped
            {U(0x20AC), 2, B2},
            // Malformed octets: each octet no sequence holds is one
            // character without a counterpart; nothing after it is lost.
            {"A\xC3"
             "B",
             1, "AB"},
            {"A\xC3"
             "B",
             2, "A" + B2 + "B"},
            {"\xA9x\xA9", 2, B2 + "x" + B2},
            {"\xF0\x9F\x98", 2, B2 + B2 + B2},
            {"\xED\xA0\x80", 2, B2 + B2 + B2},  // a surrogate is no character
        },
        "U");
  // A subfield code that is a precomposed letter keeps its octets together.
  EXPECT_EQ(Hex(r.Marc2MsoftAscii("x" + D + "e" + acute + "bc", 2)), Hex("x |" + U(0xE9) + " bc"));
  EXPECT_EQ(Hex(r.Marc2MsoftAscii("x" + D + U(0xE9), 2)), Hex("x |" + U(0xE9) + " "));
  EXPECT_EQ(Hex(r.Marc2MsoftAscii("x" + D + "e" + acute + "bc", 1)), Hex("x |" + O({0xE9}) + " bc"));
  // The scan ends on the first character.
  r.Marc2MsoftAscii("q" + acute, 1);
  EXPECT_EQ(r.CharClass().Utf8Char(), "q");
}

// The conversion written the long way: the text is changed in place from
// its last character to its first, each replacement spliced into it, as the
// single-octet and letter-and-mark answers of the member say. Random texts
// must come out alike: this checks the one-buffer scan (what a MARC-8 mark
// reads after it, a Unicode mark before it, the blanks of the delimiter
// rule) against the plain reading.
class SplicingReference {
 public:
  SplicingReference(Utf8MarcRecordClass& r, int32_t flavor) : r_(r), flavor_(flavor) {}

  std::string SingleByte(std::string t) {
    const std::string noMatch = flavor_ == 2 || flavor_ == 9 ? B : "";
    for (size_t p = t.size(); p-- > 0;) {
      const auto o = static_cast<unsigned char>(t[p]);
      if (o == 0x1F) {
        Delimiter(t, p, 1);
      } else if (o >= 0x80 && o < 0xE0) {
        t.replace(p, 1, r_.Marc2MsoftAscii(std::string(1, static_cast<char>(o)), flavor_));
      } else if (o >= 0xE0) {
        const std::string pair = p + 1 < t.size() ? t.substr(p, 2) : std::string();
        const std::string combined = pair.empty() ? std::string() : r_.Marc2MsoftAscii(pair, 1);
        if (!pair.empty() && static_cast<unsigned char>(pair[1]) < 0x80 && combined.size() == 1 &&
            combined != pair.substr(1))
          t.replace(p, 2, combined);
        else
          t.replace(p, 1, o == 0xF6 ? "_" : noMatch);
      }
    }
    return t;
  }

  // Well-formed UTF-8 without precomposed letters.
  std::string Utf8(std::string t) {
    const bool windows = flavor_ == 1 || flavor_ == 9;
    int64_t p = static_cast<int64_t>(t.size());
    while (p >= 1) {
      p = Utf8CharClass::Utf8CharFindFirstOctet(t, p);
      const size_t i = static_cast<size_t>(p - 1);
      const auto lead = static_cast<unsigned char>(t[i]);
      const size_t n = Utf8LeadOctets(lead);
      if (lead == 0x1F) {
        Delimiter(t, i, windows || i + 1 >= t.size() ? 1 : Utf8LeadOctets(static_cast<unsigned char>(t[i + 1])));
      } else if (lead >= 0x80) {
        const std::string ch = t.substr(i, n);
        const bool mark = IsTableMark(ch);
        if (mark && flavor_ != 9 && i > 0 && static_cast<unsigned char>(t[i - 1]) < 0x80 && t[i - 1] != '\x1F') {
          const std::string pair = t.substr(i - 1, 1) + ch;
          const std::string combined = r_.Marc2MsoftAscii(pair, flavor_);
          const std::string alone = r_.Marc2MsoftAscii(ch, flavor_);
          if (combined != t.substr(i - 1, 1) + alone) {
            t.replace(i - 1, n + 1, combined);
            p -= 1;
          } else {
            t.replace(i, n, alone);
          }
        } else {
          t.replace(i, n, r_.Marc2MsoftAscii(ch, flavor_));
        }
      }
      p -= 1;
    }
    return t;
  }

 private:
  static bool IsTableMark(const std::string& ch) {
    for (char32_t m : {0x0300, 0x0301, 0x0302, 0x0303, 0x0308, 0x030A, 0x030C, 0x0327})
      if (ch == U(m)) return true;
    return false;
  }
  // The delimiter at i (0-based): a bar, a blank after the code's `code`
  // octets unless one is there, a blank before the bar unless one is there.
  static void Delimiter(std::string& t, size_t i, size_t code) {
    t[i] = '|';
    const size_t after = std::min(i + 1 + code, t.size());
    if (after >= t.size() || t[after] != ' ') t.insert(after, 1, ' ');
    if (i > 0 && t[i - 1] != ' ') t.insert(i, 1, ' ');
  }
  Utf8MarcRecordClass& r_;
  int32_t flavor_;
};

TEST(Marc2MsoftAscii, OneBufferScanAgreesWithSplicingInPlace) {
  std::mt19937 gen(1104);
  const std::vector<std::string> utf8Pieces = {
      "a",       "e",       "Y",       "y",       "s",        "Z",       "n",       "C",
      "x",       " ",       " ",       D,         D,          U(0x0300), U(0x0301), U(0x0302),
      U(0x0303), U(0x0308), U(0x030A), U(0x030C), U(0x0327),  U(0x0323), U(0x0111), U(0x0152),
      U(0x03B3), U(0x2070), U(0x20AC), U(0x0098), U(0x1F600), U(0x02BA), "\x1E"};
  for (const char* set : {"M", "O", "V"}) {
    Utf8MarcRecordClass r;
    r.CharacterSetOut(set);
    for (int32_t flavor : {1, 2, 9}) {
      SplicingReference ref(r, flavor);
      for (int round = 0; round < 400; ++round) {
        std::string t;
        const int n = static_cast<int>(gen() % 12);
        for (int i = 0; i < n; ++i) {
          const unsigned pick = gen() % 4;
          t.push_back(pick == 0 ? "aeYsxn "[gen() % 7] : pick == 1 ? '\x1F' : static_cast<char>(0x80 + gen() % 0x80));
        }
        EXPECT_EQ(Hex(r.Marc2MsoftAscii(t, flavor)), Hex(ref.SingleByte(t))) << set << " " << flavor << " " << Hex(t);
      }
    }
  }
  Utf8MarcRecordClass u;
  for (int32_t flavor : {1, 2, 9, 0}) {
    SplicingReference ref(u, flavor);
    for (int round = 0; round < 600; ++round) {
      std::string t;
      const int n = static_cast<int>(gen() % 10);
      for (int i = 0; i < n; ++i) t += utf8Pieces[gen() % utf8Pieces.size()];
      EXPECT_EQ(Hex(u.Marc2MsoftAscii(t, flavor)), Hex(ref.Utf8(t))) << flavor << " " << Hex(t);
    }
  }
}

// Runs a shell command, its standard input written from `input`; gives its
// standard output.
std::string Shell(const std::string& command, const std::string& input) {
  const std::filesystem::path in =
      std::filesystem::temp_directory_path() / ("vellory_msoft_" + std::to_string(::getpid()) + ".in");
  std::ofstream(in, std::ios::binary) << input;
  std::string out = CommandOutput("bash -c '" + command + "' < " + in.string());
  std::filesystem::remove(in);
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream s(text);
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  return lines;
}

std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Every ASCII letter with each of the eight marks, decomposed and as ICU
// composes it, against ICU's composition converted by iconv: to
// Windows-1252 for flavor 1, to Latin-1 for flavor 2. Where iconv has no
// form the mark goes (flavor 1) or becomes the bullet (flavor 2); flavor 2
// gives the bare letter where its table has one: the hacek letters
// and Y with umlaut, which Latin-1 lacks.
TEST(Marc2MsoftAscii, AgreesWithIcuAndIconv) {
  if (std::system("command -v uconv >/dev/null && command -v iconv >/dev/null") != 0)
    GTEST_SKIP() << "uconv (icu-devtools) or iconv missing";
  const char32_t marks[] = {0x0300, 0x0301, 0x0302, 0x0303, 0x0308, 0x030A, 0x030C, 0x0327};
  std::string decomposed;
  std::vector<std::pair<char, char32_t>> pairs;
  for (char32_t mark : marks)
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) {
      decomposed += std::string(1, c) + U(mark) + "\n";
      pairs.emplace_back(c, mark);
    }
  const std::vector<std::string> composed = Lines(Shell("uconv -f UTF-8 -t UTF-8 -x any-nfc", decomposed));
  ASSERT_EQ(composed.size(), pairs.size());
  std::string nfc;
  for (const std::string& l : composed) nfc += l + "\n";
  const std::string perLine =
      "set -o pipefail; while IFS= read -r l; do "
      "if h=$(printf %s \"$l\" | iconv -f UTF-8 -t ENC 2>/dev/null | od -An -tx1 | tr -d \" \\n\"); "
      "then echo \"$h\"; else echo FAIL; fi; done";
  auto convert = [&](const std::string& encoding) {
    std::string command = perLine;
    command.replace(command.find("ENC"), 3, encoding);
    return Lines(Shell(command, nfc));
  };
  const std::vector<std::string> cp1252 = convert("CP1252");
  const std::vector<std::string> latin1 = convert("ISO-8859-1");
  ASSERT_EQ(cp1252.size(), pairs.size());
  ASSERT_EQ(latin1.size(), pairs.size());

  Utf8MarcRecordClass r;
  int converted = 0;
  for (size_t i = 0; i < pairs.size(); ++i) {
    const auto [letter, mark] = pairs[i];
    const std::string base(1, letter);
    const std::string forms[] = {base + U(mark), composed[i]};
    std::string expected1 = cp1252[i] == "FAIL" ? base : FromHex(cp1252[i]);
    std::string expected2;
    if (latin1[i] != "FAIL") {
      for (unsigned char c : FromHex(latin1[i])) expected2 += U(c);
      ++converted;
    } else if (cp1252[i] != "FAIL") {
      expected2 = base;  // Š, Ž, š, ž, Ÿ: the bare letter
      EXPECT_TRUE(mark == 0x030C || (letter == 'Y' && mark == 0x0308)) << base;
    } else {
      expected2 = base + B2;
    }
    for (const std::string& form : forms) {
      EXPECT_EQ(Hex(r.Marc2MsoftAscii(form, 1)), Hex(expected1)) << Hex(form);
      EXPECT_EQ(Hex(r.Marc2MsoftAscii(form, 2)), Hex(expected2)) << Hex(form);
    }
  }
  EXPECT_EQ(converted, 53);  // every Latin-1 letter the eight marks make, ÿ included
}

// vellory-marc map serves the conversion and the other text members of
// this group; "$" stands for the delimiter in its input and output.
TEST(Marc2MsoftAscii, ServedByVelloryMarcMap) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vellory_msoft_map_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto map = [&](const std::string& member, const std::string& input) { return RunMap(dir, member, input); };
  EXPECT_EQ(Hex(map("Marc2MsoftAscii", "caf" + U(0xE9) + "$ab\t1\nx" + U(0x0301) + "\t2\n")),
            Hex("caf" + O({0xE9}) + " |a b\nx" + B2 + "\n"));
  EXPECT_EQ(map("Marc2Utf16Display", "a$b" + U(0xE9) + "\n"), "a|b[U+00E9]\n");
  EXPECT_EQ(map("HexDisplay2Marc", "a|b\\&H41\n"), "a$bA\n");
  EXPECT_EQ(map("CharCategory", "a\n:\n"), "Ll\nPo\n");
  EXPECT_EQ(map("RemoveDiacritics", "e" + U(0x0301) + "\n"), "e\n");
  EXPECT_EQ(map("SubstituteRegularCharacters", U(0x01C4) + "a\n"), "Dza\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vellory
