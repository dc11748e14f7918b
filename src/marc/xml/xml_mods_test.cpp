// The MODS forms of XMLRecordOut: golden documents of a set of records in
// forms 1 and 5, each checked by xmllint against mods-3-2.xsd, and tables
// of the crosswalk's key cases.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_mods_test_records.h"
#include "marc/xml/xml_output.h"
#include "testing/golden_file.h"
#include "testing/label_run_fixture.h"

namespace vellory {
namespace {

// Builds small MARC records in memory, writes each one as MODS in form 1 and form 5, and checks
// the text in several ways: against stored golden documents, with xmllint, by a diff of the two
// forms, and against expected strings written in the tests. The golden tests share one list of
// build functions and fill a new record for each document, so no test depends on what another did
// to a record. Scratch files go to the xml_mods_test folder of the build tree and are told apart
// by record name and suffix. D is the subfield delimiter, put before each subfield code.
const std::string D(1, '\x1F');

using mods_test::FixedClock;
using mods_test::NewRecord;

// Name becomes part of golden and scratch file names and of single-quoted shell arguments, so it
// must be unique in the list and hold no quote or slash. Build gets an empty record and must call
// NewRecord itself, which lets it make settings before that call.
struct GoldenRecord {
  const char* Name;
  std::function<void(Utf8MarcRecordClass&)> Build;
};

// The records of the golden documents.
const std::vector<GoldenRecord>& GoldenRecords() {
  // Made once, on the first call, so the returned reference stays valid for the whole run. The
  // lambdas capture nothing and can be run again for each form.
  static const std::vector<GoldenRecord> records = {
      {"book",
       [](Utf8MarcRecordClass& r) {
         NewRecord(r, "a", "m");
         // Twelve characters from 008/06: the date type "s", the year 1990, four blanks for the
         // second date, and the place "nyu" in 008/15-17. The blanks must stay, or the place would
         // land in the wrong positions.
         r.Change008Value(6, "s1990    nyu");
         r.Change008Value(24, "b");
         r.FldAdd("100", "1 ", D + "aSmith, John," + D + "d1900-1980," + D + "eauthor.");
         r.FldAdd("245", "14", D + "aThe lost world :" + D + "ba novel /" + D + "cJohn Smith.");
         // The blank second indicator leaves the type at "alternative", and $i becomes the
         // displayLabel. The ampersand has to come out escaped.
         r.FldAdd("246", "1 ", D + "iTitle on spine:" + D + "aLost & found");
         // By the target table, "j" gives the audience "juvenile", beside the free-text audience
         // note of the 521 below.
         r.Change008Value(22, "j");
         // $a holds two three-letter language codes run together, "eng" and "fre", so the writer
         // meets a subfield with more than one code.
         r.FldAdd("041", "1 ", D + "aengfre" + D + "hger");
         r.FldAdd("300", "  ", D + "a320 p. :" + D + "bill. ;" + D + "c24 cm.");
         r.FldAdd("500", "  ", D + "aFirst edition.\tEdition");
         r.FldAdd("504", "  ", D + "aIncludes bibliographical references.");
         r.FldAdd("505", "0 ", D + "aPart one -- Part two.");
         r.FldAdd("520", "  ", D + "aA lost world." + D + "uhttp://example.org/abstract?id=1&lang=en");
         r.FldAdd("521", "  ", D + "aAges 10 and up.");
         // Gives the two forms a note to differ on: DigitalFormDiffersOnlyInItsRows accepts this
         // text as a line found in form 1 alone.
         r.FldAdd("530", "  ", D + "aAlso available as an e-book.");
         r.FldAdd("700", "1 ", D + "aJones, Ann," + D + "eeditor.");
         // Second indicator 2 marks an analytical entry, which the title step passes over.
         r.FldAdd("740", "02", D + "aAnalytic title.");
         r.FldAdd("260", "  ", D + "aNew York :" + D + "bSmith & Sons," + D + "c1990.");
         r.FldAdd("655", " 7", D + "aNovels." + D + "2aat");
         r.FldAdd("710", "2 ", D + "aUnited States." + D + "bArmy." + D + "bCorps of Engineers.");
       }},
      {"serial",
       [](Utf8MarcRecordClass& r) {
         NewRecord(r, "a", "s");
         // Type "c" followed by both dates, 1990 in 008/07-10 and 1999 in 008/11-14.
         r.Change008Value(6, "c19901999");
         r.FldAdd("210", "0 ", D + "aAnnu. rep.");
         r.FldAdd("245", "00", D + "aAnnual report :" + D + "b1990 /");
         r.FldAdd("310", "  ", D + "aAnnual");
         r.FldAdd("321", "  ", D + "aQuarterly," + D + "b1985-1989");
       }},
      {"map",
       [](Utf8MarcRecordClass& r) {
         NewRecord(r, "e", "m");
         // A control field has neither indicators nor subfields, so the indicators are empty and
         // the text starts without D. The record has two 007 fields to cover repetition.
         r.FldAdd("007", "", "aj canzn");
         r.FldAdd("007", "", "ad canzn");
         r.FldAdd("300", "  ", D + "a1 map :" + D + "bcol. ;" + D + "c30 x 40 cm." + D + "nSheet size//45 x 60 cm");
         r.FldAdd("245", "00", D + "aMap of the coast" + D + "h[cartographic material].");
       }},
      {"score",
       [](Utf8MarcRecordClass& r) {
         NewRecord(r, "c", "m");
         r.FldAdd("240", "10", D + "aSonatas," + D + "mpiano," + D + "nno. 2.");
         // $b stands after $n and $p here, although the title step writes subTitle before the part
         // elements.
         r.FldAdd("245", "10", D + "aWorks." + D + "nPart 2," + D + "pLetters" + D + "bfor piano.");
       }},
      {"sound",
       [](Utf8MarcRecordClass& r) {
         NewRecord(r, "j", "m");
         r.FldAdd("130", "0 ", D + "pSelections.");
         // The title step takes what follows the tab in $a as the displayLabel, here "Cover
         // title".
         r.FldAdd("245", "00", D + "aSongs\tCover title");
         r.FldAdd("300", "  ", D + "a1 sound disc :" + D + "bdigital ;" + D + "c4 3/4 in.");
         r.FldAdd("511", "0 ", D + "aThe Singers." + D + "uhttp://example.org/singers");
         r.FldAdd("518", "  ", D + "aRecorded live, 1999.");
         r.FldAdd("711", "2 ", D + "aFestival" + D + "d1999" + D + "4prf");
       }},
      {"computer_file",
       [](Utf8MarcRecordClass& r) {
         NewRecord(r, "m", "m");
         r.FldAdd("007", "", "cr cn");
         // The angle brackets are plain text and must be escaped, or the document would not be
         // well-formed.
         r.FldAdd("245", "00", D + "aData set /" + D + "bcompiled <here>.");
         r.FldAdd("730", "0 ", D + "aUniform data.");
         r.Change008Value(23, "s");
         r.FldAdd("256", "  ", D + "aComputer data (1 file).");
         r.FldAdd("538", "  ", D + "aMode of access: World Wide Web.");
         r.FldAdd("856", "40", D + "uhttp://example.org/data" + D + "qtext/csv");
       }},
      {"mixed",
       [](Utf8MarcRecordClass& r) {
         NewRecord(r, "p", "c");
         r.FldAdd("245", "00", D + "aFamily papers," + D + "f1850-1900.");
         r.FldAdd("242", "00", D + "aPapiers de famille");
         r.FldAdd("300", "  ", D + "a2 boxes" + D + "d<fragile>");
         r.FldAdd("545", "0 ", D + "aThe family lived in Ohio.");
       }},
      {"marc8",
       [](Utf8MarcRecordClass& r) {
         // Set before the record is made and filled, because the text below is given in MARC-8
         // rather than UTF-8.
         r.CharacterSetOut("M");
         NewRecord(r, "a", "m");
         // In MARC-8 a combining mark comes before its letter: E2 is the acute, E8 the umlaut and
         // F0 the cedilla, so E2 followed by "e" is e acute. The literals are split because a hex
         // escape takes in every hex digit after it: without the break, the "e" after \xE2 would
         // be read as part of the number.
         r.FldAdd("245", "10",
                  D +
                      "aCaf\xE2"
                      "e na\xE8"
                      "ive /" +
                      D +
                      "bR\xE2"
                      "esum\xE2"
                      "e." +
                      D +
                      "cJos\xE2"
                      "e.");
         r.FldAdd("041", "0 ", D + "afre" + D + "beng");
         r.FldAdd("500", "  ",
                  D + "aTexte r\xE2"
                      "edig\xE2"
                      "e en fran\xF0"
                      "cais.");
       }},
  };
  return records;
}

// Uses a new record on each call, so the output of one form cannot be affected by an earlier write
// in the other.
std::string Document(const GoldenRecord& g, int32_t form) {
  Utf8MarcRecordClass r;
  g.Build(r);
  return r.XMLRecordOut(form);
}

// The book record gives marc/mods/book.xml in form 1 and marc/mods/book_digital.xml in form 5.
std::string GoldenName(const GoldenRecord& g, int32_t form) {
  return std::string("marc/mods/") + g.Name + (form == XmlOutModsDigital ? "_digital" : "") + ".xml";
}

// Writes the document to a scratch file and returns what std::system reports. Compare it with 0
// and nothing else, since on POSIX a non-zero value is a wait status, not xmllint's own exit code.
// The option --nonet stops xmllint from fetching anything over the network, and 2>&1 puts its
// messages in the test's output.
int RunXmllint(const std::string& options, const std::string& doc, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(VELLORY_BINARY_DIR) / "xml_mods_test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / (name + ".xml");
  testing::WriteAll(file, doc);
  const std::string command = "xmllint --noout --nonet " + options + " '" + file.string() + "' 2>&1";
  return std::system(command.c_str());
}

TEST(ModsOut, GoldenDocuments) {
  for (const GoldenRecord& g : GoldenRecords()) {
    for (const int32_t form : {XmlOutMods, XmlOutModsDigital}) {
      SCOPED_TRACE(GoldenName(g, form));
      const std::string doc = Document(g, form);
      // XMLRecordOut returns an empty string for a record it refuses, so this stops the test
      // before an empty text is compared with the golden file.
      ASSERT_FALSE(doc.empty());
      testing::ExpectGolden(doc, GoldenName(g, form));
    }
  }
}

TEST(ModsOut, GoldenDocumentsPassTheSchema) {
  const std::string schema = std::string(VELLORY_TESTDATA_DIR) + "/xml-schemas/mods-3-2.xsd";
  for (const GoldenRecord& g : GoldenRecords()) {
    for (const int32_t form : {XmlOutMods, XmlOutModsDigital}) {
      const std::string name = std::string(g.Name) + (form == XmlOutModsDigital ? "_digital" : "");
      const std::string doc = Document(g, form);
      // Checked first without the schema, so a failure here means broken markup, while a failure
      // of the next check alone means well-formed XML that the schema rejects. The suffix "_wf"
      // keeps the two scratch files apart.
      EXPECT_EQ(RunXmllint("", doc, name + "_wf"), 0) << name;
      EXPECT_EQ(RunXmllint("--schema '" + schema + "'", doc, name), 0) << name;
    }
  }
}

// The lines `diff` finds between the two forms of a document: those of
// form 1 ("<") and those of form 5 (">").
void DiffLines(const std::string& one, const std::string& five, const std::string& name,
               std::vector<std::string>& onlyOne, std::vector<std::string>& onlyFive) {
  const std::filesystem::path dir = std::filesystem::path(VELLORY_BINARY_DIR) / "xml_mods_test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path a = dir / (name + "_form1.xml"), b = dir / (name + "_form5.xml");
  testing::WriteAll(a, one);
  testing::WriteAll(b, five);
  const std::string command = "diff '" + a.string() + "' '" + b.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char block[4096];
  for (size_t n; (n = fread(block, 1, sizeof block, pipe)) > 0;) out.append(block, n);
  const int status = pclose(pipe);
  // diff exits with 0 for equal files, 1 for different ones and more for trouble, so 0 and 1 both
  // pass. A failed ASSERT leaves just this helper: the caller goes on with empty lists, but the
  // failure is already recorded.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << command;
  // Splits the output into lines and keeps those marked "< " or "> ". Change headers such as
  // "12c12" and the "---" separators match neither and drop out.
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(at, end - at);
    at = end + 1;
    // The documents end their lines with CR LF. Without this, the exact comparisons with whole
    // elements in the caller would fail on the leftover CR.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("< ", 0) == 0) onlyOne.push_back(line.substr(2));
    if (line.rfind("> ", 0) == 0) onlyFive.push_back(line.substr(2));
  }
}

// Searching backwards from position 0 can match at the very start alone, so the rest of the string
// is not scanned.
bool StartsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

// Form 5 differs from form 1 only where the digital-collection variant
// says: titleInfo (punctuation trimmed), name (the authority "naf", the
// role "Contributor"), the originInfo key date, the physicalDescription
// children internetMediaType "image" and digitalOrigin "reformatted
// digital" (with the physicalDescription they may open), the notes
// beginning "Also available as" (left out), the first url's usage and the
// languageOfCataloging "eng" of recordInfo.
TEST(ModsOut, DigitalFormDiffersOnlyInItsRows) {
  for (const GoldenRecord& g : GoldenRecords()) {
    SCOPED_TRACE(g.Name);
    std::vector<std::string> onlyOne, onlyFive;
    DiffLines(Document(g, XmlOutMods), Document(g, XmlOutModsDigital), g.Name, onlyOne, onlyFive);
    // The two tabs limit the exemption to lines that open with a direct child of mods. A title or
    // name further along a line, as in a subject, is not excused.
    auto titleOrName = [](const std::string& line) {
      return StartsWith(line, "\t\t<titleInfo") || StartsWith(line, "\t\t<name");
    };
    for (const std::string& line : onlyFive) {
      const bool allowed = titleOrName(line) || line.find(" keyDate=\"yes\"") != std::string::npos ||
                           line == "\t\t\t<internetMediaType>image</internetMediaType>" ||
                           line == "\t\t\t<digitalOrigin>reformatted digital</digitalOrigin>" ||
                           // a record whose form 1 has no physicalDescription
                           line == "\t\t<physicalDescription>" || line == "\t\t</physicalDescription>" ||
                           line.find(" usage=\"primary display\"") != std::string::npos ||
                           line.find("<languageOfCataloging>") != std::string::npos;
      EXPECT_TRUE(allowed) << "only in form 5: " << line;
    }
    // A changed line turns up in both lists. The form 1 half is accepted if some form 5 line
    // equals it once the added attributes are taken out.
    for (const std::string& line : onlyOne) {
      std::string lower = line;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      bool keyDateCounterpart = false;
      // Taken by value, because the erasing below must not change onlyFive.
      for (std::string other : onlyFive) {
        const size_t at = other.find(" keyDate=\"yes\"");
        // 14 is the length of the searched attribute with its leading space, and 24 below is that
        // of the usage attribute. Change either text and its count together.
        if (at != std::string::npos) other.erase(at, 14);
        const size_t usage = other.find(" usage=\"primary display\"");
        if (usage != std::string::npos) other.erase(usage, 24);
        keyDateCounterpart = keyDateCounterpart || other == line;
      }
      // The ">" before the phrase requires the note's text to begin with it. The match uses the
      // lowered copy, so the case of the note does not matter.
      const bool allowed = titleOrName(line) || keyDateCounterpart ||
                           (StartsWith(line, "\t\t<note") && lower.find(">also available as") != std::string::npos);
      EXPECT_TRUE(allowed) << "only in form 1: " << line;
    }
  }
}

TEST(ModsOut, HeadAndTail) {
  Utf8MarcRecordClass r;
  NewRecord(r, "a", "m");
  r.FldAdd("245", "00", D + "aT");
  const std::string doc = r.XMLRecordOut(XmlOutMods);
  // The head is compared byte for byte, including the space after "?>" and the CR LF line ends.
  // The two literals of schemaLocation join into one line, with a space between namespace and
  // schema address.
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" ?> \r\n"
      "<modsCollection xmlns:xlink=\"http://www.w3.org/1999/xlink\"\r\n"
      "     xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\r\n"
      "     xmlns=\"http://www.loc.gov/mods/v3\"\r\n"
      "     xsi:schemaLocation=\"http://www.loc.gov/mods/v3 "
      "http://www.loc.gov/standards/mods/v3/mods-3-2.xsd\">\r\n"
      "\t<mods>";
  EXPECT_EQ(doc.substr(0, head.size()), head);
  const std::string tail = "\r\n\t</mods>\r\n</modsCollection>";
  // Has to be fatal: with a shorter document the unsigned subtraction below would wrap around and
  // substr would throw.
  ASSERT_GE(doc.size(), tail.size());
  EXPECT_EQ(doc.substr(doc.size() - tail.size()), tail);
}

TEST(ModsOut, HoldingsRecordIsRefused) {
  Utf8MarcRecordClass r;
  NewRecord(r, "y", " ");
  r.FldAdd("852", "  ", D + "aLibrary");
  ASSERT_EQ(r.MarcRecordFormat(), "H");
  // Puts the cursor on a known field first, so the test can show that a refused call leaves both
  // the cursor and the output character set as they were.
  ASSERT_TRUE(r.FldFindFirst("852", ""));
  const int64_t field = r.FldPointer();
  const std::string set = r.CharacterSetOut();
  EXPECT_EQ(r.XMLRecordOut(XmlOutMods), "");
  EXPECT_EQ(r.XMLRecordOut(XmlOutModsDigital), "");
  EXPECT_EQ(r.FldPointer(), field);
  EXPECT_EQ(r.CharacterSetOut(), set);
}

// The titleInfo lines of a record holding the given fields.
std::string TitleInfos(const std::vector<std::vector<std::string>>& fields, int32_t form) {
  // Each entry of fields needs three strings: tag, indicators and text. The result is empty when
  // no titleInfo was written.
  Utf8MarcRecordClass r;
  NewRecord(r, "a", "m");
  for (const auto& f : fields) r.FldAdd(f[0], f[1], f[2]);
  const std::string doc = r.XMLRecordOut(form);
  std::string lines;
  // The titleInfo elements of the title step, each at the start of a line
  // (a subject's or related item's stands inside it).
  const std::string start = "\r\n\t\t<titleInfo";
  for (size_t line = doc.find(start); line != std::string::npos; line = doc.find(start, line + 1)) {
    // Skips the CR, the LF and the two tabs, so the cut starts at "<titleInfo". The 12 added below
    // is the length of the end tag.
    const size_t at = line + 4;
    const size_t end = doc.find("</titleInfo>", at);
    if (!lines.empty()) lines.push_back('\n');
    lines.append(doc, at, end + 12 - at);
  }
  return lines;
}

TEST(ModsOut, TitleInfoCases) {
  struct Case {
    const char* What;
    std::vector<std::vector<std::string>> Fields;
    int32_t Form;
    std::string Want;
  };
  // The indicator 4 in the first case splits off the four characters "The ", space included. In
  // the case of two $n, the $h after the first joins it as "A, x", and the next $n starts a new
  // element. Escaping depends on the place: an attribute has its quotes escaped and keeps ">",
  // while element text turns ">" into "&gt;".
  const std::vector<Case> cases = {
      {"nonSort from the 245 second indicator",
       {{"245", "04", D + "aThe lost world"}},
       XmlOutMods,
       "<titleInfo><nonSort>The </nonSort><title>lost world</title></titleInfo>"},
      {"punctuation kept in form 1",
       {{"245", "00", D + "aAnnual report :" + D + "b1990 /"}},
       XmlOutMods,
       "<titleInfo><title>Annual report :</title><subTitle>1990 /</subTitle></titleInfo>"},
      {"punctuation trimmed in the digital variant",
       {{"245", "00", D + "aAnnual report :" + D + "b1990 /"}},
       XmlOutModsDigital,
       "<titleInfo><title>Annual report</title><subTitle>1990</subTitle></titleInfo>"},
      {"$n and $p in field order, a $b after them still the subTitle",
       {{"245", "00", D + "aWorks." + D + "nPart 2," + D + "pLetters" + D + "bextra"}},
       XmlOutMods,
       "<titleInfo><title>Works.</title><subTitle>extra</subTitle><partNumber>Part 2,</partNumber>"
       "<partName>Letters</partName></titleInfo>"},
      {"two $n each with its own element",
       {{"245", "00", D + "aSet." + D + "nA," + D + "hx" + D + "nB."}},
       XmlOutMods,
       "<titleInfo><title>Set.</title><partNumber>A, x</partNumber><partNumber>B.</partNumber></titleInfo>"},
      {"246 second indicator 1 and 3",
       {{"246", "11", D + "aTranslated"}, {"246", "13", D + "aOther"}},
       XmlOutMods,
       "<titleInfo type=\"translated\"><title>Translated</title></titleInfo>\n"
       "<titleInfo type=\"alternative\"><title>Other</title></titleInfo>"},
      {"246 $i as displayLabel, escaped",
       {{"246", "11", D + "iTitle on \"spine\" & cover:" + D + "aSpine"}},
       XmlOutMods,
       "<titleInfo type=\"translated\" displayLabel=\"Title on &quot;spine&quot; &amp; cover:\">"
       "<title>Spine</title></titleInfo>"},
      {"analytical 740 passed over; a 740 has no nonSort",
       {{"245", "04", D + "aThe main"}, {"740", "02", D + "aAnalytic"}, {"740", "0 ", D + "aThe added"}},
       XmlOutMods,
       "<titleInfo><nonSort>The </nonSort><title>main</title></titleInfo>\n"
       "<titleInfo type=\"alternative\"><title>The added</title></titleInfo>"},
      {"tab label of $a as displayLabel, escaped",
       {{"245", "00", D + "aMirrors\tCover <title> & \"more\""}},
       XmlOutMods,
       "<titleInfo displayLabel=\"Cover &lt;title> &amp; &quot;more&quot;\"><title>Mirrors</title></titleInfo>"},
      {"130 with only $p",
       {{"130", "0 ", D + "pSelections."}},
       XmlOutMods,
       "<titleInfo type=\"uniform\"><partName>Selections.</partName></titleInfo>"},
      {"246 with only $i gives nothing", {{"246", "1 ", D + "iLabel only"}}, XmlOutMods, ""},
      {"210, 240, 242, 730",
       {{"210", "0 ", D + "aAbbr."},
        {"240", "10", D + "aUni"},
        {"242", "00", D + "aTrans"},
        {"730", "0 ", D + "aAdded uni"},
        {"730", "02", D + "aAnalytic uni"}},
       XmlOutMods,
       "<titleInfo type=\"abbreviated\"><title>Abbr.</title></titleInfo>\n"
       "<titleInfo type=\"uniform\"><title>Uni</title></titleInfo>\n"
       "<titleInfo type=\"translated\"><title>Trans</title></titleInfo>\n"
       "<titleInfo type=\"uniform\"><title>Added uni</title></titleInfo>"},
      {"escaped text",
       {{"245", "00", D + "aA & B <c>"}},
       XmlOutMods,
       "<titleInfo><title>A &amp; B &lt;c&gt;</title></titleInfo>"},
  };
  for (const Case& c : cases) EXPECT_EQ(TitleInfos(c.Fields, c.Form), c.Want) << c.What;
}

TEST(ModsOut, TabLabelLeavesTheRecordUnchanged) {
  Utf8MarcRecordClass r;
  NewRecord(r, "a", "m");
  r.FldAdd("245", "00", D + "aMirrors\tCover title");
  ASSERT_TRUE(r.FldFindFirst("245", ""));
  const std::string before = r.FldText();
  // The document is dropped, as the test is about what writing does to the record: reading the
  // label must not cut the tab and its text out of $a.
  r.XMLRecordOut(XmlOutMods);
  // Finds the field again, so the comparison does not depend on where the write left the cursor.
  ASSERT_TRUE(r.FldFindFirst("245", ""));
  EXPECT_EQ(r.FldText(), before);
}

}  // namespace
}  // namespace vellory
