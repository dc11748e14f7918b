// Display labels: the writer (TranslateDiacriticsIntoLabels and its two
// one-character members) and the reader (TranslateLabelsIntoDiacritics).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "marc/display/record_label_tables.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"
#include "testing/command_output.h"

namespace vellory {
namespace {

using display_labels::HebrewArabicNames;
using display_labels::kSingleByteRows;
using display_labels::kSpecialRows;
using display_labels::SpecialLabelRows;

std::string U(char32_t cp) {
  std::string s;
  AppendUtf8(s, cp);
  return s;
}

std::string Label(std::string_view name) { return "<-" + std::string(name) + "->"; }

std::string Hex(std::string_view s) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

class LabelsTest : public ::testing::Test {
 protected:
  Utf8MarcRecordClass r;
  std::string Write(std::string_view set, std::string_view text) {
    r.CharacterSetOut(set);
    return r.TranslateDiacriticsIntoLabels(text);
  }
  std::string Read(std::string_view set, std::string_view text) {
    r.CharacterSetOut(set);
    return r.TranslateLabelsIntoDiacritics(text);
  }
};

// ---------------------------------------------------------------------------
// Every named character goes to its label and back unchanged.

TEST_F(LabelsTest, EveryRowRoundTripsInUtf8Mode) {
  const auto rows = SpecialLabelRows();
  ASSERT_EQ(rows.size(), kSpecialRows);
  std::map<std::string, std::string> seen;
  for (const auto& row : rows) {
    const std::string c = row.Character(r);
    ASSERT_FALSE(c.empty()) << row.Name;
    EXPECT_TRUE(seen.emplace(c, std::string(row.Name)).second) << row.Name << " shares its character";
    const std::string text = "a" + c + "b";
    const std::string labelled = r.TranslateDiacriticsIntoLabels(text);
    EXPECT_EQ(labelled, "a" + Label(row.Name) + "b") << row.Name;
    EXPECT_EQ(r.TranslateLabelsIntoDiacritics(labelled), text) << row.Name;
  }
  // The controls are three octets each, from the record's own properties.
  EXPECT_EQ(r.TranslateLabelsIntoDiacritics(Label("RTL")), r.MarcRightToLeftMarker());
  EXPECT_EQ(Hex(r.TranslateLabelsIntoDiacritics(Label("RTLO"))), "E2 80 AE");
}

TEST_F(LabelsTest, EveryHebrewAndArabicNameRoundTripsInUtf8Mode) {
  const auto names = HebrewArabicNames();
  ASSERT_EQ(names.size(), 308u);
  size_t hebrew = 0;
  for (const auto& n : names) {
    hebrew += n.Name.starts_with("Hebrew ") ? 1 : 0;
    const std::string c = U(n.Code);
    EXPECT_EQ(r.TranslateDiacriticsIntoLabels(c), Label(n.Name)) << std::hex << static_cast<uint32_t>(n.Code);
    EXPECT_EQ(r.TranslateLabelsIntoDiacritics(Label(n.Name)), c) << n.Name;
  }
  EXPECT_EQ(hebrew, 82u);
  // U+0697 has no label: it stays itself, and the name of U+0696 gives
  // U+0696.
  EXPECT_EQ(r.TranslateDiacriticsIntoLabels(U(0x0697)), U(0x0697));
  EXPECT_EQ(r.TranslateLabelsIntoDiacritics(r.TranslateDiacriticsIntoLabels(U(0x0697))), U(0x0697));
  EXPECT_EQ(Hex(r.TranslateLabelsIntoDiacritics(Label("Arabic letter reh with dot below and dot above"))), "DA 96");
}

TEST_F(LabelsTest, TheSingleByteRowsRoundTripInEachSet) {
  const auto rows = SpecialLabelRows();
  for (const char* set : {"M", "O", "V"}) {
    r.CharacterSetOut(set);
    std::map<std::string, std::string> seen;
    for (size_t k = 0; k < kSingleByteRows; ++k) {
      const std::string c = rows[k].Character(r);
      ASSERT_EQ(c.size(), 1u) << set << " " << rows[k].Name;
      EXPECT_TRUE(seen.emplace(c, std::string(rows[k].Name)).second) << set << " " << rows[k].Name;
      const std::string labelled = r.TranslateDiacriticsIntoLabels("x" + c);
      EXPECT_EQ(labelled, "x" + Label(rows[k].Name)) << set << " " << rows[k].Name;
      EXPECT_EQ(r.TranslateLabelsIntoDiacritics(labelled), "x" + c) << set << " " << rows[k].Name;
    }
  }
}

// The set-dependent rows take the octet of the output set.
TEST_F(LabelsTest, SetDependentRowsFollowTheOutputSet) {
  struct Case {
    const char* set;
    const char* name;
    const char* octet;
  };
  const Case cases[] = {
      {"M", "degree", "\xC0"},     {"V", "degree", "\x90"},
      {"O", "degree", "\xC0"},     {"M", "l script", "\xC1"},
      {"V", "l script", "\xA0"},   {"O", "l script", "\xBE"},
      {"V", "sharp", "\x94"},      {"M", "sharp", "\xC4"},
      {"V", "? inverted", "\x95"}, {"L", "? inverted", "\xC5"},
      {"V", "! inverted", "\x96"}, {"M", "! inverted", "\xC6"},
      {"M", "acute", "\xE2"},      {"M", "O slash", "\xA2"},
      {"M", "o slash", "\xB2"},    {"V", "underscore (non-spacing)", "\xF6"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.set, Label(c.name)), c.octet) << c.set << " " << c.name;
    EXPECT_EQ(Write(c.set, c.octet), Label(c.name)) << c.set << " " << c.name;
  }
  // An octet that only another set gives a row stays.
  EXPECT_EQ(Write("V", "\xC0"), "\xC0");
  EXPECT_EQ(Write("M", "\x90"), "\x90");
}

// ---------------------------------------------------------------------------
// The names against Unicode's: the label name is the Unicode name in small
// letters after the script word, except for the spellings below, which
// stored labels rely on, and the table's own wordings.

TEST_F(LabelsTest, HebrewAndArabicNamesAgainstUnicode) {
  const std::string names =
      CommandOutput("python3 " + std::string(VELLORY_SOURCE_DIR) + "/tools/unicode_names.py 0591 06FF");
  if (names.ends_with("(failed)")) GTEST_SKIP() << "python3 is missing";
  std::map<char32_t, std::string> unicode;
  std::istringstream lines(names);
  for (std::string s; std::getline(lines, s);) {
    const size_t tab = s.find('\t');
    if (tab != std::string::npos)
      unicode[static_cast<char32_t>(std::stoul(s.substr(0, tab), nullptr, 16))] = s.substr(tab + 1);
  }

  // Code point, the table's name: what differs from the Unicode name.
  std::map<char32_t, std::string> expected = {
      // Kept on purpose: stored labels are read with these spellings.
      {0x059D, "Hebrew geresh muqdam"},
      {0x05B6, "Hebrew point sergol"},
      {0x05C2, "Hebrew sin dot"},
      {0x0670, "Arabic letter superscirpt alef"},
      {0x068A, "Arabic letter dal with dot below below"},
      {0x0691, "Arabic letterr rreh"},
      {0x06F8, "Arabic  digit 8 extended"},
      {0x0692, "Arabic letter reh with small V"},
      {0x0695, "Arabic letter reh with small V below"},
      {0x06B5, "Arabic letter lam with small V"},
      // The table's own wordings: proper names with a capital, shortened
      // names, and (below) the digits as figures.
      {0x05F0, "Hebrew ligature Yiddish double vav"},
      {0x05F1, "Hebrew ligature Yiddish vav yod"},
      {0x05F2, "Hebrew ligature Yiddish double yod"},
      {0x0610, "Arabic sign sallallahou"},
      {0x0677, "Arabic letter U with hamza above"},
      {0x06B9, "Arabic letter noon with dot"},
      {0x06C5, "Arabic letter Kirghiz oe"},
      {0x06C9, "Arabic letter Kirghiz yu"},
      {0x06CC, "Arabic letter Farsi yeh"},
      {0x06FD, "Arabic sign Sindhi ampersand"},
      {0x06FE, "Arabic sign Sindhi postposition men"},
  };
  for (char32_t d = 0; d <= 9; ++d) {
    expected[0x0660 + d] = "Arabic digit " + std::to_string(d);
    if (d != 8) expected[0x06F0 + d] = "Arabic digit " + std::to_string(d) + " extended";
  }
  std::map<char32_t, std::string> differences;
  for (const auto& n : HebrewArabicNames()) {
    const auto u = unicode.find(n.Code);
    ASSERT_NE(u, unicode.end()) << std::hex << static_cast<uint32_t>(n.Code) << " is not assigned";
    const std::string& name = u->second;
    const size_t blank = name.find(' ');
    std::string lower = name.substr(blank + 1);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string script = n.Code < 0x0600 ? "Hebrew " : "Arabic ";
    EXPECT_NE(name.find(n.Code < 0x0600 ? "HEBREW" : "ARABIC"), std::string::npos) << name;
    if (script + lower != n.Name) differences.emplace(n.Code, std::string(n.Name));
  }
  EXPECT_EQ(differences, expected);
}

// ---------------------------------------------------------------------------
// The writer.

TEST_F(LabelsTest, WriterCases) {
  struct Case {
    const char* set;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"U", "", ""},
      {"U", "e\xCC\x81", "e" + Label("acute")},
      {"M",
       "\xE2"
       "e",
       Label("acute") + "e"},
      {"U", "_ab~c", Label("underscore (spacing)") + "ab" + Label("tilde (spacing)") + "c"},
      {"M", "_ab~c^",
       Label("underscore (spacing)") + "ab" + Label("tilde (spacing)") + "c" + Label("circumflex (spacing)")},
      {"U", U(0x00E9), U(0x00E9)},
      {"U", U(0x0141) + U(0x0142), Label("L slash") + Label("l slash")},
      {"U", U(0x200F) + "x" + U(0x202E), Label("RTL") + "x" + Label("RTLO")},
      {"U", U(0x05D0), Label("Hebrew letter alef")},
      {"U", U(0x0590) + U(0x05A2) + U(0x05F5), U(0x0590) + U(0x05A2) + U(0x05F5)},
      {"U", U(0x0700), U(0x0700)},
      {"U", U(0x06F8), "<-Arabic  digit 8 extended->"},
      {"M",
       "\xE2\xE8"
       "a",
       Label("acute") + Label("umlaut") + "a"},
      // A control has no single-byte code: its UTF-8 octets are no row there.
      {"M", "\xE2\x80\x8F", Label("acute") + "\x80\x8F"},
      // Octets that are not well-formed UTF-8 stay as they are, also where
      // the sequence they announce would read as a named character.
      {"U", "\xD7\x10", "\xD7\x10"},
      {"U", "\xCC", "\xCC"},
      {"U", "\x81\xCC\x81", "\x81" + Label("acute")},
      {"U",
       "\xE2\x80"
       "a",
       "\xE2\x80"
       "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Write(c.set, c.in)), Hex(c.out)) << c.set << " " << Hex(c.in);
}

// No label name holds a character of the tables, so a label is never
// labelled again.
TEST_F(LabelsTest, LabelsAreNeverLabelledAgain) {
  std::string all;
  for (const auto& row : SpecialLabelRows()) all += row.Character(r);
  for (const auto& n : HebrewArabicNames()) all += U(n.Code);
  const std::string once = r.TranslateDiacriticsIntoLabels(all);
  EXPECT_EQ(r.TranslateDiacriticsIntoLabels(once), once);
  EXPECT_EQ(r.TranslateLabelsIntoDiacritics(once), all);
}

TEST_F(LabelsTest, OneCharacterMembers) {
  Utf8CharClass c;
  struct Case {
    char32_t cp;
    bool hebrew;
    std::string out;
  };
  const Case cases[] = {
      {0x05D0, true, "<-Hebrew letter alef->"},
      {0x05B6, true, "<-Hebrew point sergol->"},
      {0x05C2, true, "<-Hebrew sin dot->"},
      {0x0590, true, U(0x0590)},
      {0x05A2, true, U(0x05A2)},
      {0x05BA, true, U(0x05BA)},
      {0x05C7, true, U(0x05C7)},
      {0x05EB, true, U(0x05EB)},
      {0x05F5, true, U(0x05F5)},
      {0x0628, true, U(0x0628)},
      {0x0628, false, "<-Arabic letter beh->"},
      {0x0670, false, "<-Arabic letter superscirpt alef->"},
      {0x0691, false, "<-Arabic letterr rreh->"},
      {0x06F8, false, "<-Arabic  digit 8 extended->"},
      {0x0604, false, U(0x0604)},
      {0x0616, false, U(0x0616)},
      {0x061C, false, U(0x061C)},
      {0x0620, false, U(0x0620)},
      {0x063B, false, U(0x063B)},
      {0x0659, false, U(0x0659)},
      {0x0697, false, U(0x0697)},
      {0x05D0, false, U(0x05D0)},
      {0x1F600, false, U(0x1F600)},
  };
  for (const Case& k : cases) {
    c.Utf8Char(U(k.cp));
    const std::string out = k.hebrew ? r.TranslateDiacriticsIntoLabels_OneHebrewCharacter(c)
                                     : r.TranslateDiacriticsIntoLabels_OneArabicCharacter(c);
    EXPECT_EQ(out, k.out) << std::hex << static_cast<uint32_t>(k.cp);
    EXPECT_EQ(c.Utf8Char(), U(k.cp)) << "the object's character stays";
  }
  // Octets that are no well-formed character are returned as they are.
  c.Utf8Char("\xD7\x10");
  EXPECT_EQ(r.TranslateDiacriticsIntoLabels_OneHebrewCharacter(c), "\xD7\x10");
}

// ---------------------------------------------------------------------------
// The reader.

TEST_F(LabelsTest, ReaderCases) {
  struct Case {
    const char* set;
    std::string in;
    std::string out;
  };
  const std::string acute = Label("acute");
  const Case cases[] = {
      {"U", "", ""},
      {"U", "plain text", "plain text"},
      {"U", acute, "\xCC\x81"},
      {"M", acute, "\xE2"},
      // Names are compared whole and case-sensitively.
      {"U", "<-Acute->", "<-Acute->"},
      {"U", "<- acute->", "<- acute->"},
      {"U", "<-acute ->", "<-acute ->"},
      {"U", Label("O slash") + Label("o slash"), U(0x00D8) + U(0x00F8)},
      {"V", Label("O slash") + Label("o slash"), "\xA2\xB2"},
      {"U", Label("underscore (spacing)"), "_"},
      {"M", Label("underscore (spacing)"), "_"},
      {"U", Label("underscore (non-spacing)"), U(0x0332)},
      {"O", Label("underscore (non-spacing)"), "\xF6"},
      {"U", Label("RTL"), U(0x200F)},
      {"M", Label("RTL"), ""},
      {"U", acute + Label("grave"), "\xCC\x81\xCC\x80"},
      // Nested: the inner label is read; the outer one has no name.
      {"U", "<-x" + acute + "y->", "<-x\xCC\x81y->"},
      // The removal of a control's label joins "<" with what follows into a
      // label, which is read next; in UTF-8 the control stays between them.
      {"M", "<" + Label("RTL") + "-grave->", "\xE1"},
      {"U", "<" + Label("RTL") + "-grave->", "<\xE2\x80\x8F-grave->"},
      // Unpaired arrows stay.
      {"U", "<-acute", "<-acute"},
      {"U", "->acute<-", "->acute<-"},
      {"U", "<->", "<->"},
      {"U", "<-<-acute->", "<-\xCC\x81"},
      {"U", "<-acute->->", "\xCC\x81->"},
      {"U", "a<-b" + acute + "c->d" + acute,
       "a<-b\xCC\x81"
       "c->d\xCC\x81"},
      // Hebrew and Arabic labels give UTF-8 in UTF-8 mode and stay as they
      // are in the single-byte sets, which cannot hold them.
      {"U", Label("Hebrew letter alef"), "\xD7\x90"},
      {"M", Label("Hebrew letter alef"), Label("Hebrew letter alef")},
      {"V", Label("Arabic letter beh") + acute, Label("Arabic letter beh") + "\xE2"},
      {"U", Label("Arabic letter reh with dot below and dot above"), "\xDA\x96"},
      {"U", Label("Arabic  digit 8 extended"), "\xDB\xB8"},
      {"U", Label("Arabic digit 8 extended"), Label("Arabic digit 8 extended")},
      {"U", Label("Arabic digit 8"), "\xD9\xA8"},
      {"U", Label("Hebrew point sergol"), "\xD6\xB6"},
      {"U", Label("Hebrew point segol"), Label("Hebrew point segol")},
      {"U", Label("Hebrew accent segol"), "\xD6\x92"},
      {"U", Label("hebrew letter alef"), Label("hebrew letter alef")},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Read(c.set, c.in)), Hex(c.out)) << c.set << " " << c.in;
}

// The reader against the scan done literally: from the last octet to the
// first, each "<-" paired by a search for the first "->" after it and the
// label spliced in place, on texts made of arrows, names and letters.
std::string LiteralReader(Utf8MarcRecordClass& r, std::string t) {
  std::map<std::string, std::string> names;
  for (const auto& row : SpecialLabelRows()) names[std::string(row.Name)] = row.Character(r);
  if (r.Utf8Mode())
    for (const auto& n : HebrewArabicNames()) names[std::string(n.Name)] = U(n.Code);
  for (size_t i = t.size(); i-- > 0;) {
    if (t.compare(i, 2, "<-") != 0) continue;
    const size_t j = t.find("->", i + 1);
    if (j == std::string::npos || j < i + 2) continue;
    const auto it = names.find(t.substr(i + 2, j - i - 2));
    if (it != names.end()) t = t.substr(0, i) + it->second + t.substr(j + 2);
  }
  return t;
}

TEST_F(LabelsTest, ReaderAgreesWithTheLiteralScan) {
  const std::vector<std::string> tokens = {"<",     "-",   ">",     "<-",     "->",  "a",
                                           "acute", "RTL", "grave", "degree", "PDF", "Hebrew letter alef"};
  uint32_t state = 12345;
  const auto next = [&] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7FFF;
  };
  for (const char* set : {"U", "M", "V"}) {
    r.CharacterSetOut(set);
    for (int k = 0; k < 3000; ++k) {
      std::string text;
      const int count = static_cast<int>(next() % 24);
      for (int t = 0; t < count; ++t) text += tokens[next() % tokens.size()];
      ASSERT_EQ(Hex(r.TranslateLabelsIntoDiacritics(text)), Hex(LiteralReader(r, text))) << set << " " << text;
    }
  }
}

// The reader changes neither its argument nor the settings, and follows a
// change of the output set between two calls.
TEST_F(LabelsTest, ReaderFollowsTheSetOfTheMoment) {
  const std::string text = Label("degree");
  EXPECT_EQ(Read("M", text), "\xC0");
  EXPECT_EQ(r.CharacterSetOut(), "M");
  EXPECT_EQ(Read("V", text), "\x90");
  EXPECT_EQ(Read("U", text), U(0x00B0));
  EXPECT_EQ(text, Label("degree"));
  // Both directions create the character object that their accessors use.
  for (int direction = 0; direction < 2; ++direction) {
    Utf8MarcRecordClass fresh;
    const bool before = fresh.CharClassCreated();
    if (direction == 0) {
      EXPECT_EQ(fresh.TranslateLabelsIntoDiacritics(""), "");
    } else {
      EXPECT_EQ(fresh.TranslateDiacriticsIntoLabels(""), "");
    }
    EXPECT_TRUE(fresh.CharClassCreated()) << direction << " " << before;
  }
}

// A long run of labels and unpaired arrows reads the same as its pieces.
TEST_F(LabelsTest, LongTextReadsPieceByPiece) {
  std::string in, out;
  for (int k = 0; k < 2000; ++k) {
    in += "a<-" + Label("acute") + "<-b" + Label("RTL") + "->";
    out += "a<-\xCC\x81<-b" + U(0x200F) + "->";
  }
  EXPECT_EQ(r.TranslateLabelsIntoDiacritics(in), out);
}

// The writer, the reader and the script members reach vellory-marc map.
TEST(LabelsReachTest, MapServesTheMembers) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vellory-labels-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto run = [&](const std::string& member, const std::string& input) { return RunMap(dir, member, input); };
  EXPECT_EQ(run("TranslateDiacriticsIntoLabels", "Cafe\xCC\x81 \xD7\x90\n"), "Cafe<-acute-> <-Hebrew letter alef->\n");
  EXPECT_EQ(run("TranslateLabelsIntoDiacritics", "<-x<-acute->y->\n"), "<-x\xCC\x81y->\n");
  EXPECT_EQ(run("VernacularDataCharacterize", "\xD0\x96 \xCE\xB1\nLatin\n"), "True\tRG\nFalse\n");
  EXPECT_EQ(run("ContainsRightToLeftCharacters", "a\xE2\x80\x8F\n\xE2\x80\xAC\n"), "True\nFalse\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vellory
