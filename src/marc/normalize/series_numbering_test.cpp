// Series numbering sorting forms: the tables, the caption words, the
// segment stage, the numeric forms, the single-letter captions, the series
// title words and the caption form as a whole.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "marc/normalize/series_numbering.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"
#include "testing/golden_file.h"

namespace vellory {
namespace {

// "$" in an expected text stands for the subfield delimiter.
std::string D(std::string_view s) {
  // The copy is changed octet for octet, so the expected text keeps its length and its blanks as
  // written.
  std::string out(s);
  for (char& c : out)
    if (c == '$') c = '\x1F';
  return out;
}

// GoogleTest builds a new fixture for each test, so a switch to the MARC-8 output set in one test
// cannot reach the next.
class SeriesNumberingTest : public ::testing::Test {
 protected:
  Utf8MarcRecordClass record_;
  // Built anew at each call from the shared record; the tests that switch the character set ask
  // for another one after each switch.
  SeriesNumbering Series() { return SeriesNumbering(record_); }
  // The member takes the original heading before the normalized one and the numbering last. Here
  // the numbering follows the mode, so the headings can be left out when a case has none.
  std::string Mode(int mode, std::string_view v, std::string_view heading = "", std::string_view original = "") {
    return record_.NormalizeSeriesNumberForSorting(mode, original, heading, v);
  }
};

TEST_F(SeriesNumberingTest, TablesHoldTheirCounts) {
  const SeriesWordTables& t = SharedSeriesWordTables();
  EXPECT_EQ(t.CaptionWords.Size(), 423u);
  EXPECT_EQ(t.CaptionGroups, 56u);
  EXPECT_EQ(t.CaptionVariants, 154u);
  // The map holds one entry for a key, so a variant listed twice would leave it smaller than the
  // number of variants counted.
  EXPECT_EQ(t.CaptionAbbreviations.size(), 154u) << "a variant occurs twice";
  // No standard form may itself be a variant. Otherwise one replacement could yield a word that a
  // second pass would change again, and the result would depend on how often the table is applied.
  for (const auto& [variant, standard] : t.CaptionAbbreviations)
    EXPECT_EQ(t.CaptionAbbreviations.count(standard), 0u) << standard << " is a variant too";
  EXPECT_EQ(t.SeriesWords.Size(), 29u);
  EXPECT_EQ(t.NewSeriesWords.Size(), 17u);
  EXPECT_EQ(t.CjkCaptionWords.Size(), 19u);
  EXPECT_EQ(t.LeadingOctets.size(), 46u);
  EXPECT_EQ(t.LeadingUtf8.size(), 46u);
  for (std::string_view w : {"VOL", "HEFT", "TOME", "PT", "DAI", "TI", "V"}) EXPECT_TRUE(t.CaptionWords.Has(w)) << w;
  // Lookup is by whole word and exact case: VOLUMINA fails although VOL is held, and so does the
  // lower-case vol.
  for (std::string_view w : {"VOLUMINA", "DI", "CONG", "vol"}) EXPECT_FALSE(t.CaptionWords.Has(w)) << w;
  EXPECT_TRUE(t.SeriesWords.Has("SERIES"));
  EXPECT_TRUE(t.SeriesWords.Has("F"));
  EXPECT_FALSE(t.SeriesWords.Has("SERIAL"));
  EXPECT_EQ(t.CaptionWordsText.substr(0, 3), " V ");
  // Blanks frame the words of the joined text, at both ends too. The tail of nine letters and ten
  // blanks gives the 19 octets cut off here.
  EXPECT_EQ(t.CaptionWordsText.substr(t.CaptionWordsText.size() - 19), " D F H J N P R S T ");
}

TEST_F(SeriesNumberingTest, DigitTablesFollowTheCurrentEncoding) {
  // Each call takes a new object, so the digits read belong to the record's output set at that
  // moment.
  auto joined = [&]() {
    SeriesNumbering s = Series();
    std::string sup, sub;
    for (const std::string& d : s.SuperscriptDigits()) sup += d;
    for (const std::string& d : s.SubscriptDigits()) sub += d;
    return std::make_pair(sup, sub);
  };
  EXPECT_EQ(joined().first, "\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079");
  // Superscript one, two and three take two octets each in UTF-8 and the other seven take three: 3
  // * 2 + 7 * 3 = 27. The ten subscripts take three each, hence 30 below.
  EXPECT_EQ(joined().first.size(), 27u);
  EXPECT_EQ(joined().second.size(), 30u);
  record_.CharacterSetOut("M");
  // A MARC-8 digit is five octets (escape, "p", the digit, escape, "s"), so ten of them make 50.
  EXPECT_EQ(joined().first.size(), 50u);
  EXPECT_EQ(joined().first.substr(0, 5), "\x1Bp0\x1Bs");
  // The literal is split after the escape octet because a hexadecimal escape takes in each hex
  // digit that follows, and "b0" would become part of it.
  EXPECT_EQ(joined().second.substr(0, 5),
            "\x1B"
            "b0\x1Bs");
  // Going back to UTF-8 must bring back the first table, so digits kept from the MARC-8 set would
  // show here.
  record_.CharacterSetOut("U");
  EXPECT_EQ(joined().first.size(), 27u);
}

TEST_F(SeriesNumberingTest, LeadingCharactersAreWholeCharactersInUtf8) {
  SeriesNumbering s = Series();
  // The result is the length in octets of the character to strip, 0 when the text does not begin
  // with one of the table.
  EXPECT_EQ(s.LeadingCharacterLength("[x"), 1u);
  EXPECT_EQ(s.LeadingCharacterLength("\u00BFx"), 2u);
  EXPECT_EQ(s.LeadingCharacterLength("\u266Dx"), 3u);
  // The lead octet of Č is 0xC4, a MARC-8 octet of the table.
  EXPECT_EQ(s.LeadingCharacterLength("\u010Cx"), 0u);
  record_.CharacterSetOut("M");
  SeriesNumbering m = Series();
  // The same octet 0xC4 is a whole leading character once the output set is MARC-8, so the table
  // consulted has to follow the encoding.
  EXPECT_EQ(m.LeadingCharacterLength("\xC4x"), 1u);
}

TEST_F(SeriesNumberingTest, NumericForms) {
  struct Case {
    int mode;
    const char* in;
    const char* out;
  };
  // Padding drops leading zeros first: "00000000123" keeps 123 and is filled to 00000123, while
  // "000" keeps nothing and becomes eight zeros. A run of eight or more digits gets no blank after
  // it, so "123456789a" stays joined where "12a" is split. Mode 3 cuts up to the first number and
  // leaves later captions, as HEFT shows; without a digit it takes off a chapter caption instead.
  // Modes 0 and 5 lie outside the range and give an empty key.
  const std::vector<Case> cases = {
      {2, "v. 12", "V 00000012"},
      {2, "v. 007", "V 00000007"},
      {2, "Bd. 3, Heft 12", "BD 00000003 HEFT 00000012"},
      {2, "0", "00000000"},
      {2, "000", "00000000"},
      {2, "12345678", "12345678"},
      {2, "00000000123", "00000123"},
      {2, "12a", "00000012 A"},
      {2, "123456789a", "123456789A"},
      {2, "", ""},
      {3, "v. 12", "00000012"},
      {3, "Bd. 3, Heft 12", "00000003 HEFT 00000012"},
      {3, "Chapter IV", "IV"},
      {3, "ch. V", "V"},
      {3, "Kapitel A", "A"},
      {3, "chapter", ""},
      {3, "Vol. A", "VOL A"},
      {3, "Chap. 3", "00000003"},
      {3, "A12", "00000012"},
      {3, "CHAPTERS 5", "00000005"},
      {1, "v. 12", "V 12"},
      {0, "v. 12", ""},
      {5, "v. 12", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Mode(c.mode, c.in), c.out) << c.mode << " " << c.in;
  // CHAPTER matches as a beginning, not as a word, so the plural leaves its S. Mode 3 gives
  // 00000005 for the same text because a text with a digit does not go through this member.
  EXPECT_EQ(SeriesNumbering::RemoveChapterCaption("CHAPTERS 5"), "S 5");
  // Trimming happens after a caption has matched; a text that matches none comes back with its
  // outer blanks.
  EXPECT_EQ(SeriesNumbering::RemoveChapterCaption(" Vol. A "), " Vol. A ");
}

TEST_F(SeriesNumberingTest, CaptionWords) {
  SeriesNumbering s = Series();
  // The new-series phrase is known in either word order and inside a longer text. Chapter and Kap
  // vanish, but Chapitre stays, although RemoveChapterCaption takes it off: the two members do not
  // share one list of captions.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"Neue Folge", "NEW SER"},
      {"Folge neue", "NEW SER"},
      {"NS", "NEW SER"},
      {"NFBD", "NEW SER"},
      {"Abhandlungen Heft", "ABH HFT"},
      {"Volume", "V"},
      {"Nummer", "NO"},
      {"Teil", "T"},
      {"Series", "SER"},
      {"Chapter", ""},
      {"Kap", ""},
      {"Chapitre", "CHAPITRE"},
      {"Reihe", "REIHE"},
      {"Reire", "REIHE"},
      {"Ser", "SER"},
      {"Band Neue Folge", "BD NEW SER"},
      {"Abhandlungen der Akademie Reihe", "ABH DER AKADEMIE REIHE"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(s.StandardizeSeriesCaptions(in, false), out) << in;
  // With the flag set the phrase is upper-cased but not replaced by its standard form.
  EXPECT_EQ(s.StandardizeSeriesCaptions("Neue Folge", true), "NEUE FOLGE");
}

TEST_F(SeriesNumberingTest, Segments) {
  struct Case {
    const char* before;  // the sorting form so far
    const char* segment;
    bool last;
    const char* out;
  };
  // A series caption moves ahead of the number, even one already in the form: REIHE after 00000005
  // gives SER 00000005. With no number yet it leaves "SER " with a blank ready for one. The ending
  // D goes when a series word follows, as in "2D SER", and stays in a bare "2D", while ST and TH
  // go in both rows that have them.
  const std::vector<Case> cases = {
      {"", "12", false, "00000012"},
      {"", "123456789", false, "123456789"},
      {"", "007", false, "00000007"},
      {"", "2A", false, "00000002 A"},
      {"", "A12", false, "A 00000012"},
      {"", "1ST", false, "00000001"},
      {"", "4TH", false, "00000004"},
      {"", "2D", false, "00000002 D"},
      {"", "2D SER", false, "SER 00000002"},
      {"", "1RE", false, "00000001 RE"},
      {"", "NOUV SER 3", false, "NEW SER 00000003"},
      {"", "NS 3", false, "NEW SER 00000003"},
      {"", "HORS SERIE 3", false, "HORS SER 00000003"},
      {"", "DAI 3 SHU", false, "00000003"},
      {"00000005", "REIHE", false, "SER 00000005"},
      {"", "REIHE", false, "SER "},
      {"", "3 F", false, "SER 00000003"},
      {"", "CMND 5", false, "CD 00000005"},
      {"", "CONGRESS 5", false, "CONG 00000005"},
      {"", "SUPPL 5", false, "SUP 00000005"},
      {"", "BOOKS 5", false, "00000005"},
      {"00000001", "", false, "00000001"},
  };
  for (const Case& c : cases) {
    // A new object and a new form for each row, since the member writes into the form passed to
    // it.
    SeriesNumbering s = Series();
    std::string form = c.before;
    s.NormalizeSeriesNumberSegment(form, c.segment, c.segment, ",", ",", c.last);
    EXPECT_EQ(form, c.out) << c.segment;
  }
  SeriesNumbering s = Series();
  std::string form;
  // The same segment gives CD 00000005 in the table above; with an empty third argument and these
  // separators the word keeps its spelling.
  s.NormalizeSeriesNumberSegment(form, "CMND 5", "", "/", " ", false);
  EXPECT_EQ(form, "CMND 00000005");
  EXPECT_EQ(s.RemoveOrdinalEndings("1RE SERIE", false), "1 SERIE");
  // The flag decides about the A ending before a series word: false takes it off, true keeps it.
  EXPECT_EQ(s.RemoveOrdinalEndings("5A SER", false), "5 SER");
  EXPECT_EQ(s.RemoveOrdinalEndings("5A SER", true), "5A SER");
  EXPECT_TRUE(SeriesNumbering::IsSeriesOrSessionCaption("", "SESSION 3"));
  EXPECT_FALSE(SeriesNumbering::IsSeriesOrSessionCaption("S", "F"));
}

TEST_F(SeriesNumberingTest, SingleLetters) {
  SeriesNumbering s = Series();
  // The volume letter gives way to the delimiter when it opens the text and an Arabic number
  // follows. Later letters (Heft V. 3) and Roman numerals (XV, V. II) stay. A blank is written
  // after the delimiter beside the one already there, hence two blanks for "V 12".
  const std::vector<std::pair<const char*, const char*>> volume = {
      {"v3", "$ 3"},    {"V3", "V3"},       {"V 12", "$  12"},  {"v. 12", "$ . 12"},        {"XV", "XV"},
      {"KV 3", "KV 3"}, {"3 V 4", "3 V 4"}, {"V. II", "V. II"}, {"Heft V. 3", "Heft V. 3"}, {"5 v. A", "5 v. A"},
  };
  for (const auto& [in, out] : volume) EXPECT_EQ(s.ReplaceVolumeLetter(in, true), D(out)) << in;
  EXPECT_TRUE(s.NumberingWordIsRoman("V V XII"));
  EXPECT_FALSE(s.NumberingWordIsRoman("V 12"));
  EXPECT_TRUE(s.NumberingWordIsRoman("V"));

  // A letter before a number becomes the delimiter, but an F next to folge is read as a series
  // word and becomes SER. The pair "n. s." is left whole, with or without a number after it.
  const std::vector<std::pair<const char*, const char*>> letters = {
      {"n. 5", "$ . 5"},
      {"n. s. 5", "n. s. 5"},
      {"2 nouv. ser. n. 5", "2 nouv. ser.  $ . 5"},
      {"2. F. folge 3", "2.  SER  folge 3"},
      {"n. s.", "n. s."},
  };
  for (const auto& [in, out] : letters) EXPECT_EQ(s.ExpandSingleLetterCaptions("dfhjnprst", in, true), D(out)) << in;
  const SeriesWordTables& t = SharedSeriesWordTables();
  // Position 4, counted from zero, is that of the N in both texts.
  EXPECT_FALSE(s.AdjacentWordIsInList(4, "NEW N SER", t.SeriesWords, t.HorsSerieWords) &&
               s.AdjacentWordIsInList(4, "SER N SER", t.SeriesWords, t.HorsSerieWords));
  EXPECT_FALSE(s.AdjacentWordIsInList(4, "SER N SER", t.SeriesWords, t.HorsSerieWords));
}

TEST_F(SeriesNumberingTest, TitleWords) {
  SeriesNumbering s = Series();
  struct Case {
    const char* heading;
    const char* in;
    const char* out;
  };
  // The title may appear as initials (AUL), as initials without the small words (JS), as its first
  // word, or as that word with the initials of the rest (ACTAMN). Initials after the number stay,
  // and so do NEW, SER and HORS even when the heading is that very word.
  const std::vector<Case> cases = {
      {"ACTA UNIVERSITATIS LODZIENSIS", "AUL 00000012", "00000012"},
      {"JOURNAL OF THE SOCIETY", "JS 00000003", "00000003"},
      {"STUDIA HISTORICA", "STUDIA 00000005", "00000005"},
      {"ACTA MUSEI NATIONALIS", "ACTAMN 00000002", "00000002"},
      {"ACTA UNIVERSITATIS", "ACTA UNIV 00000003", "UNIV 00000003"},
      {"ACTA UNIVERSITATIS", "00000003 AU", "00000003 AU"},
      {"NEW STUDIES", "NEW 00000003", "NEW 00000003"},
      {"SERIES", "SER 00000003", "SER 00000003"},
      {"HORS", "HORS 00000003", "HORS 00000003"},
  };
  for (const Case& c : cases) {
    std::string form = c.in;
    s.RemoveSeriesTitleInitials(c.heading, c.heading, form);
    EXPECT_EQ(form, c.out) << c.in;
  }
  // The parts of a hyphenated word count separately, so Anglo-American gives two of the three
  // initials.
  std::string form = "AAS 00000004";
  s.RemoveSeriesTitleInitials("Anglo-American studies", "ANGLO AMERICAN STUDIES", form);
  EXPECT_EQ(form, "00000004");
}

TEST_F(SeriesNumberingTest, NumeroSigns) {
  SeriesNumbering s = Series();
  const std::string degree = record_.MarcDegree();
  const std::string zero = record_.MarcSuperscript0();
  EXPECT_EQ(s.ReplaceNumeroSign("N" + degree + "5", degree), D(" $ 5"));
  EXPECT_EQ(s.ReplaceNumeroSign("n" + degree + "5", degree), D(" $ 5"));
  EXPECT_EQ(s.ReplaceNumeroSign("n." + degree + "5", degree), D(" $ 5"));
  EXPECT_EQ(s.ReplaceNumeroSign("N:" + degree + "5", degree), D(" $ 5"));
  // A superscript zero after a digit is dropped, but after another character it stays. The degree
  // sign without an n before it becomes whatever NormString makes of it, so the expected text is
  // computed, not spelled out.
  EXPECT_EQ(s.ReplaceNumeroSign("8" + zero, zero), "8");
  EXPECT_EQ(s.ReplaceNumeroSign("x" + zero, zero), "x" + zero);
  EXPECT_EQ(s.ReplaceNumeroSign("x" + degree, degree), "x" + record_.NormString(degree, true, "V"));
  EXPECT_EQ(s.ReplaceNumeroSign(degree + "x", degree), record_.NormString(degree, true, "V") + "x");
  EXPECT_EQ(Mode(4, "n.\u00B05"), "00000005");
}

TEST_F(SeriesNumberingTest, CaptionForm) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A caption before a number goes, so "Bd. 3, Heft 2" leaves two bare numbers, but PT stays
  // before the letter A. New-series phrases stay in their standard form, as they tell one
  // numbering from another.
  const std::vector<Case> cases = {
      {"v. 12", "00000012"},
      {"Bd. 3, Heft 2", "00000003 00000002"},
      {"Heft 12", "00000012"},
      {"nouv. s\u00E9r., t. 4", "NEW SER 00000004"},
      {"N:o 7", "00000007"},
      {"n:r 7", "00000007"},
      {"1-2", "00000001 00000002"},
      {"123-", "00000123"},
      {"al-5", "00000005"},
      {"v. 1, pt. A", "00000001 PT A"},
      {"[Neue Folge]", "NEW SER"},
      {"Chapter IV", "IV"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Mode(4, c.in), c.out) << c.in;
  // AUL goes because both headings are passed; the caption form ends with the number alone.
  EXPECT_EQ(Mode(4, "AUL 12", "ACTA UNIVERSITATIS LODZIENSIS", "Acta Universitatis Lodziensis"), "00000012");
}

TEST_F(SeriesNumberingTest, PrecomposedAndDecomposedGiveOneKey) {
  EXPECT_EQ(Mode(4, "nouv. s\u00E9r., t. 4"), Mode(4, "nouv. se\u0301r., t. 4"));
  EXPECT_EQ(Mode(4, "s\u00E9r."), Mode(4, "se\u0301r."));
  // Pins the key itself, since the two comparisons above would also hold for two empty keys.
  EXPECT_EQ(Mode(4, "s\u00E9r."), "SER");
}

TEST_F(SeriesNumberingTest, SuperscriptTestFollowsTheEncoding) {
  SeriesNumbering u = Series();
  EXPECT_EQ(u.CleanNumbering("x\u00B23"), "X2 3");
  EXPECT_EQ(u.CleanNumbering("x\u10703"), "X" + record_.NormString("\u1070", true, "V") + "3");
  record_.CharacterSetOut("M");
  SeriesNumbering m = Series();
  // Looks just for the blank before the 3, after the "s" of the closing escape sequence; the rest
  // of the text is left open.
  EXPECT_NE(m.CleanNumbering("x\x1Bp2\x1Bs3").find("S 3"), std::string::npos);
  record_.CharacterSetOut("U");
  SeriesNumbering u2 = Series();
  EXPECT_EQ(u2.CleanNumbering("x\u00B23"), "X2 3");
}

TEST_F(SeriesNumberingTest, WalkHyphens) {
  SeriesNumbering s = Series();
  // A hyphen between digits becomes a blank, between letters it stays. At the end it goes after
  // 123 but stays after 12. The article in "al-5" goes before a digit, while "Al-b" keeps it. An
  // opening parenthesis vanishes at the start and becomes a semicolon and a blank inside.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"1-2", "1 2"},  {"1-A", "1-A"}, {"A-B", "A-B"},    {"A-,", "A ,"},    {"-5", "5"},
      {"123-", "123"}, {"12-", "12-"}, {"al-5 x", "5 X"}, {"3 al-5", "3 5"}, {"Al-b", "AL-B"},
      {"a\\b", "A/B"}, {"(a", "A"},    {"a(b", "A; B"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(s.CleanNumbering(in), out) << in;
}

TEST_F(SeriesNumberingTest, LeadingCharactersLeaveWholeCharacters) {
  // Č and Š begin with octets that the MARC-8 punctuation table holds.
  EXPECT_EQ(Mode(4, "\u010C\u00E1st"), "CAST");
  EXPECT_EQ(Mode(4, "\u0160est"), "SEST");
  EXPECT_EQ(Mode(4, "\u00BFSerie?"), "SER");
  // Three leading characters of three, two and one octets stand in a row, so stripping has to go
  // on after the first.
  EXPECT_EQ(Mode(4, "\u266D\u00B1[Neue Folge]"), "NEW SER");
}

// The superscript test of the walk on one object across changes of its
// output set: a digit after a superscript digit is set off by a blank.
TEST_F(SeriesNumberingTest, SuperscriptTestFollowsEachChangeOfTheOutputSet) {
  EXPECT_EQ(Mode(4, "x\u00B23"), "X 00000002 00000003");
  // U+1070 ends in the octets that end U+2070, superscript zero.
  EXPECT_EQ(Mode(4, "x\u10703"), "X" + record_.NormString("\u1070", true, "V") + " 00000003");
  // The counterpart of the MARC-8 case below: in UTF-8 the letter p before a digit has no special
  // meaning.
  EXPECT_EQ(Mode(4, "p23"), "P 00000023");
  // In MARC-8 the two octets before the digit are looked up in the joined
  // escape sequences of the digits, which hold "p2" (escape, "p", "2",
  // escape, "s" is superscript two).
  record_.CharacterSetOut("M");
  EXPECT_EQ(Mode(4, "p23"), "P 00000002 00000003");
  EXPECT_EQ(Mode(4, "x23"), "X 00000023");
  record_.CharacterSetOut("U");
  EXPECT_EQ(Mode(4, "x\u00B23"), "X 00000002 00000003");
  EXPECT_EQ(Mode(4, "p23"), "P 00000023");
}

TEST_F(SeriesNumberingTest, LongNumberings) {
  std::string v;
  // About 43,900 octets with 5000 numbers; the test asks for a key to come back, not for its text.
  for (int i = 0; i < 5000; ++i) v += "v. " + std::to_string(i) + ", ";
  EXPECT_FALSE(Mode(4, v).empty());
}

// ---- Reach: vellory-marc map ----------------------------------------------

std::string RunTool(const std::string& arguments, int& status) {
  // Error output is merged into the result, so a message of the tool shows up in the comparison
  // with the golden file. The arguments pass through the shell as written, so callers quote their
  // paths.
  const std::string command = std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc " + arguments + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while (p != nullptr && (n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // The pipe is read to its end before it is closed, so the tool can finish writing. A tool that
  // could not be started or was ended by a signal yields the status -1.
  const int raw = p != nullptr ? pclose(p) : -1;
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

const std::string kSeriesData = std::string(VELLORY_TESTDATA_DIR) + "/marc/series_numbering/";

// The documented cases, one numbering a line with its mode and headings;
// the keys file was checked against them case by case.
TEST(SeriesNumberingTool, MapsTheCaseTable) {
  int status = 0;
  const std::string keys = RunTool("map NormalizeSeriesNumberForSorting '" + kSeriesData + "cases.tsv'", status);
  EXPECT_EQ(status, 0);
  testing::ExpectGolden(keys, "marc/series_numbering/cases.keys");
  // The tool gives what the member gives.
  std::ifstream cases(kSeriesData + "cases.tsv");
  std::istringstream lines(keys);
  Utf8MarcRecordClass r;
  std::string line, key;
  size_t count = 0;
  // Cases and keys are paired by line, so a line missing from either would shift the pairs or end
  // the loop early; the count after the loop catches the latter.
  while (std::getline(cases, line) && std::getline(lines, key)) {
    std::vector<std::string> f;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '\t');) f.push_back(cell);
    // Reading cell by cell yields no cell after a final tab, so a row with an empty numbering
    // comes out short. Filling up to four keeps the indexes below valid.
    f.resize(4);
    EXPECT_EQ(key, r.NormalizeSeriesNumberForSorting(std::atoi(f[0].c_str()), f[1], f[2], f[3])) << line;
    ++count;
  }
  EXPECT_EQ(count, 108u);
}

// Caption words of the list that pair with nothing, written in several
// ways before numbers from 1 to 99999999 (tools/gen_series_caption_cases.py
// writes them with the key it expects): the key is the bare number's, and
// the keys sort by the numbers' values.
TEST(SeriesNumberingEquivalence, CaptionWordsBeforeNumbersLeaveTheNumber) {
  const std::string out = std::string(VELLORY_BINARY_DIR) + "/series_caption_cases.tsv";
  const std::string command =
      "python3 " + std::string(VELLORY_SOURCE_DIR) + "/tools/gen_series_caption_cases.py > " + out;
  // Without the generated table there is nothing to compare, so the test stops here.
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(out);
  Utf8MarcRecordClass r;
  std::vector<std::pair<std::string, long>> keyed;
  std::string line;
  int failures = 0;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string numbering, number, expected;
    ASSERT_TRUE(std::getline(row, numbering, '\t') && std::getline(row, number, '\t') &&
                std::getline(row, expected, '\t'))
        << line;
    const std::string key = r.NormalizeSeriesNumberForSorting(4, "", "", numbering);
    // Two conditions on one key: it equals the generator's expectation, and it equals the key of
    // the number without its caption.
    if (key != expected || key != r.NormalizeSeriesNumberForSorting(4, "", "", number)) {
      // Failures past the twentieth are counted but not printed.
      if (++failures <= 20) ADD_FAILURE() << numbering << " gives " << key << ", not " << expected;
    }
    keyed.emplace_back(key, std::stol(number));
  }
  EXPECT_EQ(failures, 0);
  // An empty or cut-off table would pass the loop above without a failure.
  ASSERT_GT(keyed.size(), 30000u);
  // Keys are compared as text. Eight-digit padding makes that order agree with the values up to
  // 99999999: 00000009 sorts before 00000010, where a plain 9 would sort after 10. Equal
  // neighbours are allowed, since one number can occur under several captions.
  std::stable_sort(keyed.begin(), keyed.end());
  for (size_t i = 1; i < keyed.size(); ++i)
    ASSERT_LE(keyed[i - 1].second, keyed[i].second) << keyed[i - 1].first << " before " << keyed[i].first;
}

}  // namespace
}  // namespace vellory
