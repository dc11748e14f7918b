// The record display: the three fixed-field styles on every record format,
// the field lines, the RTF document, the tag filter and the fixed-field
// value rules of "FfdEdit.cfg".
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "marc/display/record_display_layouts.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/ordered_dictionary.h"
#include "testing/file_bytes.h"
#include "testing/golden_file.h"
#include "testing/iso2709_record.h"
#include "testing/office_harness.h"
#include "testing/settings_folder.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;

// Works on its own copy and turns each "$" into the subfield delimiter 0x1F. Test text passed
// through it can therefore not contain a literal dollar sign.
std::string Delimited(std::string s) {
  for (char& c : s)
    if (c == '$') c = '\x1F';
  return s;
}

// A record of each format: its leader and its 008 (40 characters, 32 for
// holdings), with a few fields.
struct FormatSample {
  // The first letter is the format that Sample looks up; the whole name goes into the 001 and into
  // the golden file names.
  const char* Name;
  const char* Leader;
  // The struct owns none of its strings. A test that changes a sample points these members at
  // local strings, which must stay alive and unmodified until the record is loaded.
  const char* Fixed;
};

// Order matters: several tests take the book sample as kSamples[1], and Sample falls back to the
// first entry. Q has no layout of its own and an 008 of only 11 characters, so it exercises the
// fallbacks.
const FormatSample kSamples[] = {
    {"A", "00000nz  a2200000n  4500", "850103n| azannaabn          |a aaa     c"},
    {"B", "00000cam a2200000 a 4500", "850101s1985    nyua   j b    001 0deng d"},
    {"D", "00000cmm a2200000 a 4500", "000101s2000    xxu        m f      eng d"},
    {"F", "00000cgm a2200000 a 4500", "991231s1999    xxu120 g     so   vleng d"},
    {"H", "00000cx  a2200000   4500", "0506304p    8   4001aueng0000000"},
    {"M", "00000cjm a2200000 a 4500", "950101s1995    nyuppnaj ab    ii n eng d"},
    {"P", "00000cem a2200000 a 4500", "880101s1988    nyuaj  ab a  s  0 e eng d"},
    {"S", "00000cas a2200000 a 4500", "750101c19759999nyuar0p      f0   a0eng d"},
    {"U", "00000cpc a2200000 a 4500", "800101i18501900xx                  eng d"},
    {"Q", "00000cqm a2200000 a 4500", "990101|||||"},
};

// Builds the fields in tag order. The 001 becomes "rec" plus the letter, for example "recB", which
// gives the tests a known first field line to look for behind the fixed-field block.
std::string SampleRecord(const FormatSample& s) {
  std::vector<std::pair<std::string, std::string>> fields = {
      {"001", std::string("rec") + s.Name},
      {"005", "20250101120000.0"},
      {"008", s.Fixed},
      {"040", Delimited("  $aDLC$beng$cDLC")},
  };
  // An authority record has headings (100, 400) where the others have a title and a subject.
  if (std::string(s.Name) == "A") {
    fields.push_back({"100", Delimited("1 $aTwain, Mark,$d1835-1910")});
    fields.push_back({"400", Delimited("1 $aClemens, Samuel Langhorne,$d1835-1910")});
  } else {
    fields.push_back({"245", Delimited("10$aA title for ") + s.Name + Delimited(" :$ba subtitle.")});
    fields.push_back({"650", Delimited(" 0$aMaps$zUnited States.")});
  }
  return testing::BuildRecord(fields, s.Leader);
}

// GoogleTest makes a new fixture for each test, so the record object, its rules and its settings
// folder never carry over from one test to the next.
class DisplayTest : public ::testing::Test {
 protected:
  // The assertion leaves only this function, not the test that called it, so a rejected record is
  // reported here and the test then goes on. An empty MarcRecordIn after the assignment is the
  // sign of rejection.
  void Load(Utf8MarcRecordClass& r, const FormatSample& s) {
    r.MarcRecordIn(SampleRecord(s));
    ASSERT_FALSE(r.MarcRecordIn().empty()) << s.Name << ": " << r.IsMarcErrorText();
  }
  void Load(const FormatSample& s) { Load(r_, s); }
  // Returns the shared entry by reference. Tests that need a variant copy it into a FormatSample
  // of their own first.
  const FormatSample& Sample(char name) {
    for (const FormatSample& s : kSamples)
      if (s.Name[0] == name) return s;
    return kSamples[0];
  }
  void WriteRules(const std::string& text, const std::string& name = "FfdEdit.cfg") {
    // Binary mode keeps CR LF, bare LF and a byte-order mark exactly as the test wrote them. The
    // stream is a temporary, so the file is flushed and closed before the next statement can read
    // it.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // Kind 0 without the RTF wrapper; an empty tag list asks for every field.
  std::string Plain(int32_t style, std::string_view tags = "") {
    return r_.TextFormatted(0, style, tags, false, 10, 0);
  }
  std::string Rtf(int32_t style, std::string_view tags = "") { return r_.TextFormatted(10, style, tags, true, 10, 0); }

  const testing::SettingsFolder settings_{"vellory-display"};
  // Initialised from settings_, so it has to be declared after it: members are constructed in
  // declaration order.
  const fs::path dir_ = settings_.Path();
  Utf8MarcRecordClass r_;
};

using testing::ReadFile;

// The lines of a display, split at its line ends.
std::vector<std::string> Lines(const std::string& text, std::string_view end = "\r\n") {
  std::vector<std::string> lines;
  size_t from = 0;
  // Each round stores the text before a line end and continues behind it. "a\r\nb" gives "a" and
  // "b".
  for (size_t at = text.find(end); at != std::string::npos; at = text.find(end, from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + end.size();
  }
  // The rest is added even when it is empty, so text that closes with a line end yields a final
  // empty string and empty text yields one line.
  lines.push_back(text.substr(from));
  return lines;
}

// ---------------------------------------------------------------------
// Golden displays

TEST_F(DisplayTest, GoldenDisplaysOfEveryFormatAndStyle) {
  static const char* const kStyles[] = {"terse", "worded", "validated"};
  for (const FormatSample& s : kSamples) {
    // A miscounted blank in a sample would shift each position after it, so the lengths are
    // checked first: 32 for holdings, 11 for Q, 40 for the rest.
    EXPECT_EQ(std::string(s.Fixed).size(), s.Name[0] == 'H' ? 32u : s.Name[0] == 'Q' ? 11u : 40u) << s.Name;
    Load(s);
    for (int style = 0; style < 3; ++style) {
      // The style number indexes kStyles, so a book in style 1 is compared with "B-worded". The
      // word processor test at the end reads these same files.
      const std::string base = std::string("marc/display/") + s.Name + "-" + kStyles[style];
      testing::ExpectGolden(r_.TextFormatted(0, style, "", false, 10, 0), base + ".txt");
      testing::ExpectGolden(r_.TextFormatted(10, style, "", true, 10, 0), base + ".rtf");
    }
  }
}

TEST_F(DisplayTest, GoldenHighlightedAuthorityDisplay) {
  fs::copy_file(fs::path(VELLORY_TESTDATA_DIR) / "marc/FfdEdit.cfg", dir_ / "FfdEdit.cfg");
  r_.FldOrderFolder(dir_.string());
  // A copy, so that the edits below do not reach the shared samples.
  FormatSample bad = Sample('A');
  // Romanization "x", rules "q" and a leader/17 "z" are outside the rules.
  std::string fixed = bad.Fixed;
  fixed[7] = 'x';
  fixed[10] = 'q';
  std::string leader = bad.Leader;
  leader[17] = 'z';
  // The pointers are taken after the last edit of both strings, because changing a string may
  // invalidate what c_str returned earlier.
  bad.Fixed = fixed.c_str();
  bad.Leader = leader.c_str();
  Load(bad);
  // This colour is expected to match an entry the table already has, which gives index 7 in the
  // checks below instead of an added entry.
  r_.RtfColorTableExtension("\\red255\\green255\\blue0;");
  const std::string rtf = Rtf(2);
  testing::ExpectGolden(rtf, "marc/display/A-validated-highlighted.rtf");
  // RTF swallows the one blank that ends a control word. Of the two blanks after "\highlight7" the
  // second is therefore the visible one, and the highlight covers the value with a blank on each
  // side.
  EXPECT_NE(rtf.find("Roman:   \\highlight7  x \\highlight0 "), std::string::npos);
  EXPECT_NE(rtf.find(" Rules:   \\highlight7  q \\highlight0 "), std::string::npos);
  EXPECT_NE(rtf.find(" Enc lvl:  \\highlight7  z \\highlight0 "), std::string::npos);
  // A value the rules accept keeps the same blanks and gets no control words.
  EXPECT_NE(rtf.find(" Source:   c "), std::string::npos);
}

// ---------------------------------------------------------------------
// The frame: kinds, filters, field lines

TEST_F(DisplayTest, TextRawListsTheLeaderAndEveryFieldWithoutCaptions) {
  r_.MarcRecordIn(testing::BuildRecord({{"001", "ocm1"},
                                        {"008", "850101s1985    nyu|||||||||||||||||eng d"},
                                        {"245", Delimited("10$aFoo$bBar")},
                                        {"500", Delimited("  $aGone")}},
                                       "00000cam a2200000 a 4500"));
  ASSERT_TRUE(r_.FldFindFirst("245", ""));
  // Setting the changed flag is what puts the "*" in front of 245 in the expected text, where
  // unchanged fields have a blank.
  r_.FldChanged(true);
  ASSERT_TRUE(r_.FldFindFirst("500", ""));
  r_.FldDelete();
  r_.FldPointer(-1);
  // The leader is read back from the record, so the expected text does not have to repeat its
  // length digits. The deleted 500 leaves no line behind.
  EXPECT_EQ(r_.TextRaw(), " 000     " + r_.Leader() +
                              "\r\n 001     ocm1"
                              "\r\n 008     850101s1985    nyu|||||||||||||||||eng d"
                              "\r\n*245:10: |a Foo |b Bar");
}

TEST_F(DisplayTest, OutputKindsAndTheWrapper) {
  Load(Sample('B'));
  const std::string plain = Plain(1);
  // Kind 0 asks for the wrapper in vain: plain text.
  EXPECT_EQ(r_.TextFormatted(0, 1, "", true, 10, 0), plain);
  EXPECT_EQ(plain.find('\\'), std::string::npos);
  EXPECT_EQ(plain.find('{'), std::string::npos);
  // Kind 12 is no RTF kind: CR LF and no document.
  const std::string twelve = r_.TextFormatted(12, 1, "", true, 10, 0);
  EXPECT_EQ(twelve.find("\\par"), std::string::npos);
  // rfind with position 0 can only match at the start of the text, so a result of 0 means "begins
  // with". The tests below use this form throughout.
  EXPECT_EQ(twelve.rfind("Rec stat: ", 0), 0u);
  EXPECT_NE(twelve.find("\r\n 245:10: "), std::string::npos);
  // Kind 10 without the wrapper: "\par " line ends, no fonts, no document.
  const std::string bare = r_.TextFormatted(10, 1, "", false, 10, 0);
  EXPECT_EQ(bare.rfind("Rec stat: ", 0), 0u);
  EXPECT_EQ(bare.find("{\\rtf"), std::string::npos);
  EXPECT_EQ(bare.find("\\f0"), std::string::npos);
  EXPECT_EQ(bare.find("\r\n"), std::string::npos);
  EXPECT_NE(bare.find("\\par  245:10: \\u8225?a A title"), std::string::npos);
  // With it: fonts switch on the field lines.
  const std::string doc = Rtf(1);
  EXPECT_EQ(doc.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0\\formshade\\deflang1033{\\stylesheet ", 0), 0u);
  EXPECT_NE(doc.find("\\par  \\f1  245:10: \\f0 \\u8225?a A title"), std::string::npos);
  EXPECT_NE(doc.find("\\par  \\f1  001     \\f0 recB"), std::string::npos);
  // "\par}" is five characters: the last paragraph ends, then the brace opened by "{\rtf1" closes.
  EXPECT_EQ(doc.substr(doc.size() - 5), "\\par}");
}

// The 456 field is a trap. The list "245650" contains the digits 456 across the border of its two
// tags, so a plain substring search would show that field as well.
TEST_F(DisplayTest, TagListsNameWholeTags) {
  r_.MarcRecordIn(testing::BuildRecord({{"001", "x"},
                                        {"008", kSamples[1].Fixed},
                                        {"245", Delimited("10$aTitle")},
                                        {"456", Delimited("  $aNot asked for")},
                                        {"650", Delimited(" 0$aSubject")}},
                                       kSamples[1].Leader));
  struct Case {
    const char* List;
    // Whether the fixed-field block is expected; it appears only when the list names 008.
    bool Block;
    std::vector<std::string> Tags;
  };
  const Case kCases[] = {
      {"245", false, {"245"}},
      {"008 245", true, {"245"}},
      {"245650", false, {"245", "650"}},
      {"245 650", false, {"245", "650"}},
      {"245,650;001", false, {"001", "245", "650"}},
      {"008", true, {}},
      {"24", false, {}},
  };
  for (const Case& c : kCases) {
    const std::string text = Plain(1, c.List);
    // Both sides are truth values: the text begins with the block exactly when the case says so.
    EXPECT_EQ(text.rfind("Rec stat: ", 0) == 0, c.Block) << c.List;
    // Each field line brings its own line end in front, so without a block the text starts with
    // one. A list that matches nothing gives no field lines and is left out here.
    if (!c.Block && !c.Tags.empty()) {
      EXPECT_EQ(text.rfind("\r\n", 0), 0u) << c.List;
    }
    std::vector<std::string> shown;
    // Field lines: the change mark, three digits, then ":" or a blank.
    for (const std::string& line : Lines(text))
      if (line.size() > 4 && (line[0] == ' ' || line[0] == '*') && std::isdigit(static_cast<unsigned char>(line[1])) &&
          std::isdigit(static_cast<unsigned char>(line[2])) && std::isdigit(static_cast<unsigned char>(line[3])) &&
          (line[4] == ':' || line[4] == ' '))
        shown.push_back(line.substr(1, 3));
    // Tags are compared in record order, not list order: "245,650;001" shows 001 first.
    EXPECT_EQ(shown, c.Tags) << c.List;
    // Even when it is asked for, the 008 appears only as the block and never as a field line.
    EXPECT_EQ(text.find(" 008 "), std::string::npos) << c.List;
  }
}

TEST_F(DisplayTest, StylesWithoutALayoutOfTheirOwn) {
  Load(Sample('B'));
  // Style 7: no block, and the 008 is nowhere.
  const std::string seven = Plain(7);
  EXPECT_EQ(seven.rfind("\r\n 001     recB", 0), 0u);
  // "850101" opens the sample's 008, so its absence shows that the field was not written in any
  // form.
  EXPECT_EQ(seven.find("850101"), std::string::npos);
  // The validated style of D and U is the worded one.
  for (char format : {'D', 'U', 'H', 'Q'}) {
    Load(Sample(format));
    // For these letters Validated hands over to Worded, so the two styles have to agree to the
    // last character.
    EXPECT_EQ(Plain(2), Plain(1)) << format;
  }
}

TEST_F(DisplayTest, EdgeCasesOfTheLayouts) {
  // Each row names a format and, where needed, a replacement 008 or leader. It then gives a piece
  // of the display that must occur somewhere or, with AtStart, at the very beginning.
  struct Case {
    const char* What;
    char Format;
    const char* Fixed;  // nullptr: the sample's
    const char* Leader;
    int32_t Style;
    std::string Expected;  // a piece of the display
    bool AtStart;
  };
  const Case kCases[] = {
      {"fill character at 008/22", 'B', "850101s1985    nyua   |      000 1 eng d", nullptr, 1,
       " Audn: ? Ctrl: ", false},
      {"20-character 008, row 2", 'B', "850101s1985    nyuab", nullptr, 1, " Lang: \r\n", false},
      {"20-character 008, row 4", 'B', "850101s1985    nyuab", nullptr, 1, "\r\nCont:  GPub:  LitF:  Indx: \r\n",
       false},
      {"20-character 008, illustrations", 'B', "850101s1985    nyuab", nullptr, 1, "Desc: a Ills: ab Fest: ", false},
      {"music row 4", 'M', nullptr, nullptr, 2, "\r\n         Part: a  TrAr: n\r\n", false},
      {"worded music", 'M', nullptr, nullptr, 1, " Form:   Comp:  pp AccM: ab     MRec: ", false},
      {"two blanks before the audience of D", 'D', nullptr, nullptr, 1, " Audn:    Ctrl: ", false},
      {"terse books", 'B', nullptr, nullptr, 0, "FMT B  RT a BL m STAT c E/LVL   DCF a CHAR a\r\nSRC d PLACE nyu",
       true},
      {"terse books with leader/06 t and /07 s", 'B', nullptr, "00000cts a2200000 a 4500", 0, "FMT B  RT t BL s", true},
      {"terse serials", 'S', nullptr, nullptr, 0, "FMT S  RT a BL s", true},
      {"terse computer file", 'D', nullptr, nullptr, 0, "FMT D  RT m", true},
      {"terse visual materials", 'F', nullptr, nullptr, 0, "FMT F  RT g", true},
      {"terse mixed materials", 'U', nullptr, nullptr, 0, "FMT U  RT p", true},
      {"terse maps, row 2", 'P', nullptr, nullptr, 0, " MOD   CM/TYP a D/CODE s", false},
      {"terse holdings", 'H', nullptr, nullptr, 0, "FMT H RT x STAT c E/LVL   CHAR a\r\nR/STAT 4", true},
      {"worded holdings ends without a line end", 'H', nullptr, nullptr, 1, "RPT/DT 000000\r\n 001     recH", false},
      {"terse Q", 'Q', nullptr, nullptr, 0, "\r\n\n990101?????    \r\n 001", true},
      {"worded Q", 'Q', nullptr, nullptr, 1, "\r\n\r\n990101?????    \r\n\r\n 001", true},
      {"terse authority", 'A', nullptr, nullptr, 0, "RT z STAT n E/LVL n CHAR a FMT A  LANG   SUBD n\r\nSRC c", true},
      {"terse authority row 3 has no line end", 'A', nullptr, nullptr, 0, " RULES z\r\n 001", false},
      {"plain authority layout in kind 0", 'A', nullptr, nullptr, 2, "Rec stat: n  Entered: 850103 Char:      a\r\n",
       true},
  };
  for (const Case& c : kCases) {
    FormatSample s = Sample(c.Format);
    if (c.Fixed) s.Fixed = c.Fixed;
    if (c.Leader) s.Leader = c.Leader;
    Load(s);
    // A short 008 is padded by the read; the one asked for is set after it.
    if (c.Fixed && std::string(c.Fixed).size() < 40 && r_.FldFindFirst("008", "")) r_.FldText(c.Fixed);
    const std::string text = Plain(c.Style);
    // A prefix is compared as text and not by position, so a failure prints what the display
    // really begins with.
    if (c.AtStart)
      EXPECT_EQ(text.substr(0, c.Expected.size()), c.Expected) << c.What;
    else
      EXPECT_NE(text.find(c.Expected), std::string::npos) << c.What << "\n[" << text << "]";
  }
  // A map record's validated block: four lines, no leader/18.
  Load(Sample('P'));
  const std::string maps = Plain(2);
  // The last block row ends with CR LF and the 001 line starts with another, so the double line
  // end begins two characters before "\r\n 001".
  EXPECT_EQ(maps.find("\r\n\r\n"), maps.find("\r\n 001") - 2);
  // The text is cut in front of the double line end, so exactly the four block rows are counted
  // and no empty piece.
  EXPECT_EQ(Lines(maps.substr(0, maps.find("\r\n\r\n"))).size(), 4u);
  EXPECT_EQ(maps.find("Desc"), std::string::npos);
  // "\f1 " begins only an authority block with the wrapper.
  for (char format : {'A', 'B', 'H'}) {
    Load(Sample(format));
    const std::string doc = Rtf(0);
    // "\f1\fs20 " is nine characters, so body points at the first character of the display proper.
    const size_t body = doc.find("\\f1\\fs20 ") + 9;
    // The equality works both ways: authority records must have the extra font switch here, books
    // and holdings must not.
    EXPECT_EQ(doc.compare(body, 4, "\\f1 ") == 0, format == 'A') << format;
    EXPECT_EQ(r_.TextFormatted(10, 0, "", false, 10, 0).rfind("\\f1 ", 0), std::string::npos) << format;
  }
}

// The terse label follows leader/06, not the format letter: a record whose
// letter says books but whose type of record is "m" shows the computer-file
// rows, and a type with no label shows the leader caption row alone.
TEST(DisplayLayoutTest, TerseLabelsFollowTheTypeOfRecord) {
  namespace dl = display_layout;
  struct Case {
    char Type;
    bool Serial;
    char Label;
  };
  const Case kCases[] = {
      {'a', false, 'B'}, {'a', true, 'S'},  {'t', false, 'B'}, {'m', false, 'D'}, {'g', false, 'F'},
      {'k', false, 'F'}, {'o', false, 'F'}, {'r', false, 'F'}, {'c', false, 'M'}, {'d', false, 'M'},
      {'i', false, 'M'}, {'j', false, 'M'}, {'e', false, 'P'}, {'f', false, 'P'}, {'b', false, 'U'},
      {'p', false, 'U'}, {'z', false, 0},   {' ', false, 0},   {'A', false, 0},
  };
  // The serial flag is tried with "a" only. The last three cases include an upper-case "A", which
  // must not be taken for "a".
  for (const Case& c : kCases) EXPECT_EQ(dl::TerseLabel(c.Type, c.Serial), c.Label) << c.Type;
  // Without a label: the leader caption row alone, with its line end.
  const dl::Layout none = dl::TerseBibliographic(0);
  // A fatal check, because the lines below read none[0], which would be out of range in an empty
  // layout.
  ASSERT_EQ(none.size(), 1u);
  EXPECT_TRUE(none[0].LineEnd);
  EXPECT_EQ(none[0].Cells[0].Text, " RT");
  // With one: "FMT", the label and the rows of the label; computer files
  // end without a line end, books with one.
  const dl::Layout files = dl::TerseBibliographic('D');
  EXPECT_EQ(files[0].Cells[0].Text, "FMT");
  // Cell 1 is the separate blank, so the label is the third cell; its text carries a blank of its
  // own.
  EXPECT_EQ(files[0].Cells[2].Text, "D ");
  EXPECT_FALSE(files.back().LineEnd);
  EXPECT_TRUE(dl::TerseBibliographic('B').back().LineEnd);
}

TEST_F(DisplayTest, ColourTableStyleSheetAndFontSizes) {
  Load(Sample('A'));
  // The sizes 2 and 0 both come out as 10: \fs counts half points, which makes 20, and the indent
  // is 100 times the size, 1000.
  const std::string doc = r_.TextFormatted(10, 1, "", true, 2, 0);
  const size_t styles = doc.find("{\\stylesheet");
  const size_t fonts = doc.find("{\\fonttbl");
  const size_t colours = doc.find("{\\colortbl");
  const size_t paragraph = doc.find("\\viewkind4");
  // The style sheet and the colour table have fixed lengths, 630 and 420 characters. The loop
  // below uses the second figure to tell whether a colour was appended.
  EXPECT_EQ(fonts - styles, 630u);
  EXPECT_EQ(paragraph - colours, 420u);
  EXPECT_NE(doc.find("\\pard\\plain \\ql \\fi-1000\\li1000\\ri0"), std::string::npos);
  EXPECT_NE(doc.find("\\langfenp1033\\f1\\fs20 Rec stat: "), std::string::npos);
  EXPECT_NE(doc.find("\\f0\\fs20 \\f0\\par "), std::string::npos);
  // Sizes whose products do not fit 16 bits are written in full.
  const std::string big = r_.TextFormatted(10, 1, "", true, 328, 16384);
  // 328 * 100 = 32800 and 16384 * 2 = 32768 both pass 32767, the largest signed 16-bit number, so
  // a narrower type would show up as a wrong or negative value.
  EXPECT_NE(big.find("\\fi-32800\\li32800"), std::string::npos);
  EXPECT_NE(big.find("\\f1\\fs32768 "), std::string::npos);
  EXPECT_NE(big.find("\\f0\\fs656 \\f0"), std::string::npos);

  struct Case {
    const char* Extension;
    const char* Highlight;  // nullptr: the plain layout
    bool Appended;
  };
  const Case kCases[] = {
      {"\\red0\\green0\\blue0;", nullptr, false},
      {"\\red225\\green255\\blue225;", "\\highlight17", false},
      {"\\red10\\green20\\blue30;", "\\highlight19", true},
      // Entries are matched whole: red 5 is not the red 255 of entry 6.
      {"\\red5\\green0\\blue0;", "\\highlight19", true},
  };
  // The only rule allows "c" at leader/05, where the authority sample has "n". The value is
  // therefore out of range in each case below, and only the colour decides whether it is
  // highlighted.
  WriteRules("x\t000/05\tY\t\tc\r\n");
  Utf8MarcRecordClass r;
  r.FldOrderFolder(dir_.string());
  Load(r, Sample('A'));
  for (const Case& c : kCases) {
    r.RtfColorTableExtension(c.Extension);
    ASSERT_EQ(r.RtfColorTableExtension(), c.Extension);
    const std::string text = r.TextFormatted(10, 2, "", true, 10, 0);
    const std::string table =
        text.substr(text.find("{\\colortbl"), text.find("\\viewkind4") - text.find("{\\colortbl"));
    // A colour the table already holds leaves its length at 420; a new one adds exactly its own
    // text.
    EXPECT_EQ(table.size(), c.Appended ? 420 + std::string(c.Extension).size() : 420u) << c.Extension;
    if (c.Appended) {
      // The new entry must stand directly before the closing brace, behind the existing colours,
      // because an entry's index is its place in the list.
      EXPECT_EQ(table.substr(table.size() - 1 - std::string(c.Extension).size()), c.Extension + std::string("}"));
    }
    // Black is the case that leads to the plain layout, so the caption and value are expected
    // without any highlight codes.
    if (c.Highlight == nullptr) {
      EXPECT_NE(text.find("Rec stat: n  Entered: 850103"), std::string::npos) << c.Extension;
    } else {
      EXPECT_NE(text.find(std::string("Rec stat:") + c.Highlight + "  n \\highlight0  Entered: 850103 "),
                std::string::npos)
          << c.Extension;
    }
  }
  // Without the wrapper the index is 0: the plain layout.
  EXPECT_NE(r.TextFormatted(10, 2, "", false, 10, 0).rfind("Rec stat: n  Entered: ", 0), std::string::npos);
}

TEST_F(DisplayTest, RtfValuesAreEscaped) {
  r_.MarcRecordIn(testing::BuildRecord({{"001", "a\\b{c}d\xC3\xA9"},
                                        {"008", "850101s1985    nyu{}\\    j      000 1 eng d"},
                                        {"245", Delimited("10$aBack\\slash {braces} caf\xC3\xA9")}},
                                       "00000cam a2200000 a 4500"));
  const std::string doc = Rtf(1);
  // The control field's hex display shows "\&H" as text.
  EXPECT_NE(doc.find("001     \\f0 a\\u92?b\\{c\\}d\\u92?&HC3\\u92?&HA9"), std::string::npos) << doc;
  // The braces and the backslash occupy 008/18 to 20, so the "Ills" value tests escaping inside
  // the fixed-field block and not only in field lines.
  EXPECT_NE(doc.find("Ills: \\{\\}\\u92? "), std::string::npos) << doc;
  EXPECT_NE(doc.find("\\u8225?a Back\\u92?slash \\{braces\\} cafe\\u769?"), std::string::npos) << doc;
  // The plain display is not escaped.
  EXPECT_NE(Plain(1).find(" 001     a\\b{c}d\\&HC3\\&HA9"), std::string::npos);

  // An octet that begins no character (kept in the control field) and
  // subfield codes RTF gives a meaning to: the document stays 7-bit and its
  // braces balance.
  r_.MarcRecordIn(testing::BuildRecord(
      {{"001", "a\x80z"}, {"008", kSamples[1].Fixed}, {"245", Delimited("10$aStray \xE9x$\\b$}c")}},
      "00000cam a2200000 a 4500"));
  // The kinds expected to give RTF. Each must give a document that stays in ASCII and closes every
  // brace.
  for (int32_t kind : {10, 11, 13, 14}) {
    const std::string rtf = r_.TextFormatted(kind, 1, "", true, 10, 0);
    int64_t depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
      EXPECT_LT(static_cast<unsigned char>(rtf[i]), 0x80) << kind << " at " << i << ": " << rtf;
      // The character after a backslash is stepped over, so an escaped "\{" or "\}" is not counted
      // as a group.
      if (rtf[i] == '\\')
        ++i;
      else if (rtf[i] == '{' || rtf[i] == '}')
        depth += rtf[i] == '{' ? 1 : -1;
      // Depth may not drop below zero on the way: a stray "}" followed by a stray "{" would still
      // add up to zero at the end.
      EXPECT_GE(depth, 0) << kind << ": " << rtf;
    }
    EXPECT_EQ(depth, 0) << kind;
  }
  const std::string stray = Rtf(1);
  // The lone octet 0x80 is no character, so it is written as the RTF hex escape \'80.
  EXPECT_NE(stray.find("001     \\f0 a\\'80z"), std::string::npos) << stray;
}

// Kind 0 writes the field lines without FldTextFormatted's steps; they are
// the texts FldTextFormatted and Marc2HexDisplay give.
TEST_F(DisplayTest, KindZeroFieldLinesAreTheFieldDisplayTexts) {
  std::vector<std::string> records;
  for (const char* name : {"marc/well_formed.mrc", "marc/marc8.mrc"}) {
    const std::string text = ReadFile(fs::path(VELLORY_TESTDATA_DIR) / name);
    // Records end with 0x1D. The terminator is kept with its record, hence the length end + 1 -
    // at, and the next search starts right behind it.
    for (size_t at = 0, end; (end = text.find('\x1D', at)) != std::string::npos; at = end + 1)
      records.push_back(text.substr(at, end + 1 - at));
  }
  // A character cut off at the end of a subfield, codes outside 0-9 and
  // a-z, an empty subfield and octets of control fields.
  records.push_back(testing::BuildRecord(
      {{"001", "x\xC3"}, {"00A", "\x01\xE2\x82"}, {"245", Delimited("10$aCut \xC3$bnext$Aupper$c$d\xE2\x82\xAC")}},
      "00000cam a2200000 a 4500"));
  // Guards against an empty run: if the sample files were not found or not split, the loops below
  // would compare next to nothing and still pass.
  ASSERT_GT(records.size(), 40u);
  for (const bool marc8 : {false, true}) {
    // A new object for each pass, so the output character set of one does not affect the other.
    Utf8MarcRecordClass r;
    if (marc8) r.CharacterSetOut("M");
    for (const std::string& record : records) {
      r.MarcRecordIn(record);
      // Records the class refuses are skipped, since there is no display to compare.
      if (r.MarcRecordIn().empty()) continue;
      // Deleting the first subfield gives the 245 a change mark, so the "*" is compared too.
      if (r.FldFindFirst("245", "") && r.SfdMoveFirst(true)) r.SfdDelete(false);
      std::string want;
      for (bool more = r.FldMoveFirst(true); more; more = r.FldMoveNext(true)) {
        const std::string tag = r.FldTag();
        if (tag == "008") continue;
        want += std::string("\r\n") + (r.FldChanged() ? "*" : " ") + tag;
        // Compared as text, not as numbers, so "00A" also counts as a control field: its second
        // character "0" sorts before the "1" of "010".
        if (tag < "010")
          want += "     " + r.Marc2HexDisplay(r.FldText());
        else
          want +=
              ":" + r.FldInd() + ": " + r.FldTextFormatted(0, false, 10, "0123456789abcdefghijklmnopqrstuvwxyz", "");
      }
      // Style 7 writes no fixed-field block, so the whole display should equal the joined field
      // lines.
      EXPECT_EQ(r.TextFormatted(0, 7, "", false, 10, 0), want) << marc8 << " " << r.FldText();
    }
  }
}

TEST_F(DisplayTest, TheFieldCursorIsPutBack) {
  Load(Sample('B'));
  // -1 stands for no current field, and the display has to leave that state as it was as well.
  r_.FldPointer(-1);
  (void)Rtf(2);
  EXPECT_EQ(r_.FldPointer(), -1);
  ASSERT_TRUE(r_.FldFindFirst("245", ""));
  const int64_t slot = r_.FldPointer();
  r_.SfdMoveNext(true);
  r_.SfdMoveNext(true);
  for (int32_t kind : {0, 3, 10, 13, 14}) {
    (void)r_.TextFormatted(kind, 0, "", true, 10, 0);
    // The display walks through the fields itself, so each kind, plain or RTF, must return to the
    // slot it started from. The subfield read back afterwards is "a".
    EXPECT_EQ(r_.FldPointer(), slot) << kind;
    EXPECT_EQ(r_.SfdCode(), "a") << kind;
  }
  // The search left behind is one for 008 fields.
  EXPECT_EQ(r_.FindTag(), "008");
}

// ---------------------------------------------------------------------
// Fixed-field value rules

TEST_F(DisplayTest, RuleLinesAndTheirKeys) {
  WriteRules(
      "\xEF\xBB\xBF# comment after a byte-order mark\t008/07\tY\t\tz\r\n"
      "[Section]\r\n"
      "[008/08\t008/08\tY\t\tz\r\n"
      "Lower y\t008/09\ty\t\tz\r\n"
      "Form of item\t008/23\tY\tForm\t#ab|\r\n"
      "Again\t008/23\tY\tForm\tc\r\n"
      "Status, holdings\t006/05\tY\t\tx\n"  // a line ending in LF alone
      "Status\t000/05\tY\t\tn\r\n"
      "Not a number\t008/ab\tY\t\tz\r\n"
      "Short\t008\tY\t\tz\r\n"
      "Last line without its end\t008/39\tY\t\t#acdu");
  r_.FldOrderFolder(dir_.string());
  std::vector<std::string> traced;
  // The hook keeps a reference to the local vector, so it must not be called after this test body
  // has ended.
  r_.TraceHook([&traced](std::string_view line) { traced.emplace_back(line); });
  const std::string fixed = "850101s1985    nyu    ?               ";
  struct Case {
    const char* Tag;
    const char* Text;
    int16_t Position;
    bool Highlighted;
  };
  // Positions here count from 1, those in the file from 0, so 008/23 is position 24. Positions 8,
  // 9 and 10 belong to the comment line, the bracket line and the lower-case "y" line. None of
  // these makes a rule, so "x" passes there.
  const Case kCases[] = {
      {"008", "a", 24, false}, {"008", "b", 24, false}, {"008", " ", 24, false}, {"008", "?", 24, false},
      {"008", "c", 24, true},  {"008", "", 24, false},  {"008", "x", 8, false},  {"008", "x", 9, false},
      {"008", "x", 10, false}, {"000", "n", 6, false},  {"000", "c", 6, true},   {"006", "x", 6, false},
      {"006", "n", 6, true},   {"008", "n", 6, false},  {"008", "x", 1, false},
  };
  for (const Case& c : kCases) {
    std::string text = fixed;
    if (c.Position <= static_cast<int16_t>(text.size())) text.replace(static_cast<size_t>(c.Position - 1), 1, c.Text);
    // An empty value is made by cutting the field off just before the position: for position 24
    // only 23 characters remain. Such a missing value is expected without a highlight.
    std::string field = std::string(c.Text).empty() ? fixed.substr(0, static_cast<size_t>(c.Position - 1)) : text;
    const std::string cell = r_.TextFormatted_RtfFfd("Form:", c.Tag, field, c.Position, 1, 19);
    const std::string value = std::string(c.Text);
    EXPECT_EQ(cell, c.Highlighted ? "Form:\\highlight19  " + value + " \\highlight0 " : "Form: " + value + " ")
        << c.Tag << "/" << c.Position << " " << c.Text;
  }
  // Two rules remain, for positions 24 and 40. The last line counts although it has no line end.
  EXPECT_EQ(r_.FfdEditRules008().Count(), 2);
  // "#" has become a blank and the fill character "|" the "?" it is displayed as. The second line
  // for this position adds nothing, so "c" stays outside the rule.
  EXPECT_EQ(*r_.FfdEditRules008().Find("24"), " ab?");
  ASSERT_EQ(r_.FixedFieldRuleProblems().size(), 2u);
  EXPECT_NE(r_.FixedFieldRuleProblems()[0].find("Not a number"), std::string::npos);
  EXPECT_NE(r_.FixedFieldRuleProblems()[1].find("Short"), std::string::npos);
  // Each skipped line is traced once, with its number.
  EXPECT_EQ(traced, r_.FixedFieldRuleProblems());
  // Skipped lines and the line ending in LF alone are counted too, which makes "Not a number" the
  // ninth line.
  EXPECT_NE(traced[0].find("FfdEdit.cfg line 9: "), std::string::npos) << traced[0];
  // Position 8 has no rule, so "x" is written plainly, with the blank that precedes each value
  // added to the three in the caption.
  EXPECT_EQ(r_.TextFormatted_RtfFfd("Roman:   ", "008", "850101sx", 8, 1, 19), "Roman:    x ");
}

TEST_F(DisplayTest, TheNacoSwitchNarrowsCatalogingSource) {
  WriteRules("Source\t008/39\tY\t\t#acdu\r\n");
  r_.FixedFieldsContainOnlyNacoValues(true);
  r_.FldOrderFolder(dir_.string());
  (void)r_.TextFormatted_RtfFfd("S:", "008", "", 40, 1, 19);
  // The NACO switch removes "d" from the values of 008/39, stored under key 40.
  EXPECT_EQ(*r_.FfdEditRules008().Find("40"), " acu");
  r_.FixedFieldsContainOnlyNacoValues(false);
  // "d" comes back at the end, not in its place in the file; the order has no effect on which
  // values are accepted.
  EXPECT_EQ(*r_.FfdEditRules008().Find("40"), " acud");
  r_.FixedFieldsContainOnlyNacoValues(true);
  // The stored rule follows the switch at once, with no display or new read of the file in
  // between.
  EXPECT_EQ(*r_.FfdEditRules008().Find("40"), " acu");
  std::string fixed(40, ' ');
  // Index 39 is position 40, the character the rule applies to.
  fixed[39] = 'd';
  EXPECT_EQ(r_.TextFormatted_RtfFfd("S:", "008", fixed, 40, 1, 19), "S:\\highlight19  d \\highlight0 ");
  r_.FixedFieldsContainOnlyNacoValues(false);
  EXPECT_EQ(r_.TextFormatted_RtfFfd("S:", "008", fixed, 40, 1, 19), "S: d ");
}

TEST_F(DisplayTest, ColourExtensionValues) {
  struct Case {
    const char* Value;
    const char* Stored;
  };
  const Case kCases[] = {
      {"  \\red255\\green0\\blue0;  ", "\\red255\\green0\\blue0;"},
      {"\\red255\\green0\\blue0", ""},
      {"red255\\green0\\blue0;", ""},
      {"\\Red255\\green0\\blue0;", ""},
      {"\\red2x5\\green0\\blue0;", ""},
      {"\\red\\green0\\blue0;xx", ""},
      {"\\red1\\green\\blue;xxxxx", ""},
      {"\\red12\\green\\blue;", ""},  // 18 characters: too short
      {"\\red123\\green\\blue;", "\\red123\\green\\blue;"},
      {"\\red255\\green0\\blue0\\x;", ""},
      {"", ""},
  };
  for (const Case& c : kCases) {
    // A valid colour is set first, so the check shows that a refused value clears the property and
    // does not leave the earlier colour in place.
    r_.RtfColorTableExtension("\\red1\\green2\\blue3;");
    r_.RtfColorTableExtension(c.Value);
    EXPECT_EQ(r_.RtfColorTableExtension(), c.Stored) << c.Value;
  }
}

TEST_F(DisplayTest, RulesFollowTheFolderAndTheFile) {
  FormatSample s = Sample('A');
  std::string fixed = s.Fixed;
  // 008/10 gets "q", which the first version of the rules refuses and the second accepts.
  fixed[10] = 'q';
  s.Fixed = fixed.c_str();
  r_.RtfColorTableExtension("\\red10\\green20\\blue30;");
  Load(s);
  std::vector<std::string> traced;
  r_.TraceHook([&traced](std::string_view line) { traced.emplace_back(line); });
  // No folder yet: nothing is highlighted, and nothing said.
  EXPECT_EQ(Rtf(2).find("\\highlight19"), std::string::npos);
  EXPECT_TRUE(traced.empty());
  // A folder set after the first display takes effect; the name is found
  // whatever its case.
  WriteRules("Rules\t008/10\tY\t\tacz\n", "ffdedit.CFG");
  r_.MarcRecordIn("");
  r_.FldOrderFolder(dir_.string());
  Load(s);
  EXPECT_NE(Rtf(2).find(" Rules:   \\highlight19  q \\highlight0 "), std::string::npos);
  // A changed file is read again.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Both versions of the file have the same length, "acz" with LF against "qz" with CR LF. Size
  // alone could not reveal the change, so the pause above gives the new file a later write time.
  WriteRules("Rules\t008/10\tY\t\tqz\r\n", "ffdedit.CFG");
  EXPECT_EQ(Rtf(2).find("\\highlight19  q"), std::string::npos);
  EXPECT_NE(Rtf(2).find(" Rules:    q "), std::string::npos);
  EXPECT_TRUE(traced.empty());
  // A removed file leaves no rules, and the trace says so once.
  fs::remove(dir_ / "ffdedit.CFG");
  // Called twice on purpose: the missing file may be reported on the first call only, which the
  // trace count below confirms.
  EXPECT_EQ(r_.TextFormatted_RtfFfd("R:", "008", "q", 1, 1, 19), "R: q ");
  EXPECT_EQ(r_.TextFormatted_RtfFfd("R:", "008", "q", 1, 1, 19), "R: q ");
  EXPECT_EQ(r_.FfdEditRules008().Count(), 0);
  ASSERT_EQ(traced.size(), 1u);
  EXPECT_EQ(traced[0].rfind("no FfdEdit.cfg in " + dir_.string(), 0), 0u) << traced[0];
}

TEST_F(DisplayTest, TheAuthoredRulesFileAcceptsAValidAuthorityRecord) {
  fs::copy_file(fs::path(VELLORY_TESTDATA_DIR) / "marc/FfdEdit.cfg", dir_ / "FfdEdit.cfg");
  r_.FldOrderFolder(dir_.string());
  Load(Sample('A'));
  r_.RtfColorTableExtension("\\red10\\green20\\blue30;");
  const std::string doc = Rtf(2);
  EXPECT_EQ(doc.find("\\highlight19"), std::string::npos);
  EXPECT_TRUE(r_.FixedFieldRuleProblems().empty());
  // The totals equal the cell counts of the highlighted authority layout: 18 one-character 008
  // values, with the six-character entry date not counted, and 4 leader values.
  EXPECT_EQ(r_.FfdEditRules008().Count(), 18);
  EXPECT_EQ(r_.FfdEditRulesOtherTags().Count(), 4);
}

// ---------------------------------------------------------------------
// The RTF displays in a word processor

std::string Collapsed(std::string line) {
  // Reduces each run of blanks to one and drops those at both ends: "  a \t b " becomes "a b".
  // Differences in spacing between the two displays then do not matter.
  std::string out;
  for (char c : line) {
    // A line feed inside a line (the terse fallback's) is no line end in
    // RTF: it counts as a blank.
    if (c == '\r' || c == '\t' || c == '\n') c = ' ';
    // An empty result counts like one that ends in a blank, which is how leading blanks are
    // dropped.
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

TEST_F(DisplayTest, RtfDisplaysReadInAWordProcessorAsThePlainOnes) {
  // Without the converter the test is skipped and not failed, so the suite also runs on machines
  // that lack it.
  if (!testing::ToolAvailable("soffice")) GTEST_SKIP() << "soffice is not installed";
  const fs::path out = dir_ / "txt";
  fs::create_directories(out);
  std::vector<std::string> rtfFiles;
  std::vector<std::string> expected;
  static const char* const kStyles[] = {"terse", "worded", "validated"};
  for (const FormatSample& s : kSamples) {
    for (int style = 0; style < 3; ++style) {
      const std::string name = std::string(s.Name) + "-" + kStyles[style];
      // Reads the stored golden files and does not build new displays, so it tests the very texts
      // the golden test compares with.
      rtfFiles.push_back((fs::path(VELLORY_TESTDATA_DIR) / "marc/display" / (name + ".rtf")).string());
      // The plain display, with the double dagger the RTF shows for the
      // subfield delimiter.
      std::string plain = ReadFile(fs::path(VELLORY_TESTDATA_DIR) / "marc/display" / (name + ".txt"));
      std::string shown;
      for (char c : plain) {
        // Only subfield delimiters are affected: the 008 shows its fill characters as "?", so no
        // other bars are expected in these displays.
        if (c == '|')
          shown += "\xE2\x80\xA1";
        else
          shown.push_back(c);
      }
      expected.push_back(shown);
    }
  }
  // A field with the characters RTF gives a meaning to, and one beyond ASCII.
  r_.MarcRecordIn(testing::BuildRecord({{"001", "a\\b{c}d\xC3\xA9"},
                                        {"008", kSamples[1].Fixed},
                                        {"245", Delimited("10$aBack\\slash {braces} caf\xC3\xA9")}},
                                       kSamples[1].Leader));
  const fs::path special = dir_ / "special.rtf";
  std::ofstream(special, std::ios::binary) << Rtf(1);
  // Added last and without an entry in expected, so rtfFiles is one longer than expected. The loop
  // below relies on this order.
  rtfFiles.push_back(special.string());

  // A profile inside the test folder keeps the run apart from the user's own office settings and
  // from an instance that may already be open.
  std::vector<std::string> argv = {"soffice",      "-env:UserInstallation=file://" + (dir_ / "profile").string(),
                                   "--headless",   "--norestore",
                                   "--convert-to", "txt:Text (encoded):UTF8",
                                   "--outdir",     out.string()};
  argv.insert(argv.end(), rtfFiles.begin(), rtfFiles.end());
  testing::RunCommand(argv, 300);
  for (size_t i = 0; i < rtfFiles.size(); ++i) {
    const fs::path txt = out / fs::path(rtfFiles[i]).filename().replace_extension(".txt");
    ASSERT_TRUE(fs::exists(txt)) << rtfFiles[i] << " did not open";
    std::string got = ReadFile(txt);
    // Drops the UTF-8 byte-order mark, which would otherwise become part of the first line.
    if (got.rfind("\xEF\xBB\xBF", 0) == 0) got.erase(0, 3);
    // The special file is checked for two pieces of text and then skipped, because expected[i]
    // does not exist for it.
    if (i == rtfFiles.size() - 1) {
      EXPECT_NE(got.find(" 001     a\\b{c}d\\&HC3\\&HA9\n"), std::string::npos) << got;
      EXPECT_NE(got.find("\xE2\x80\xA1"
                         "a Back\\slash {braces} cafe\xCC\x81"),
                std::string::npos)
          << got;
      continue;
    }
    // The converted text is split at LF, the golden text at CR LF. A carriage return left over in
    // the former is turned into a blank by Collapsed.
    std::vector<std::string> gotLines = Lines(got, "\n");
    std::vector<std::string> wantLines = Lines(expected[i]);
    while (!gotLines.empty() && Collapsed(gotLines.back()).empty()) gotLines.pop_back();
    // Must be fatal: the loop below uses one index for both lists. Blank lines at the end of the
    // converted text have been removed before the count.
    ASSERT_EQ(gotLines.size(), wantLines.size()) << rtfFiles[i] << "\n" << got;
    for (size_t k = 0; k < wantLines.size(); ++k)
      EXPECT_EQ(Collapsed(gotLines[k]), Collapsed(wantLines[k])) << rtfFiles[i] << " line " << k + 1;
  }
}

}  // namespace
}  // namespace vellory
