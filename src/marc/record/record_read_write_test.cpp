// Reading and writing ISO 2709 records: the checks and their messages, the
// reading order and its alterations, the writer and its limits, new
// records, the file reader and the command-line tool.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "marc/record/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"
#include "platform/preferences.h"
#include "testing/iso2709_record.h"
#include "testing/list_files.h"
#include "text/ini.h"
#include "text/utf8_char_class.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;
const std::string D(1, '\x1F');
const std::string FT(1, '\x1E');
const std::string RT(1, '\x1D');
const fs::path kMarcData = fs::path(VELLORY_TESTDATA_DIR) / "marc";

using testing::ReadFile;

using testing::BuildRecord;

std::string Fixed008() { return "240101s1999    xxu" + std::string(17, ' ') + "eng d"; }

std::vector<std::string> SplitFile(const std::string& text) {
  MarcFileReader reader;
  reader.OpenText(text);
  std::vector<std::string> out;
  std::string_view r;
  while (reader.Next(r)) out.emplace_back(r);
  return out;
}

// Runs a command; its exit status, and its standard output and error
// together in `output`.
int RunCommand(const std::string& command, std::string& output) {
  output.clear();
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveYaz() {
  std::string out;
  return RunCommand("command -v yaz-marcdump", out) == 0;
}

class RecordReadWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vellory-marcio-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    setenv("VELLORY_CONFIG_DIR", root_.c_str(), 1);
    ClearIniCache();
  }
  void TearDown() override {
    unsetenv("VELLORY_CONFIG_DIR");
    ClearIniCache();
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(RecordReadWriteTest, DamagedFixturesGiveTheirMessageAndNoRecord) {
  std::ifstream tsv(kMarcData / "damaged" / "expected.tsv");
  std::string line;
  int cases = 0;
  while (std::getline(tsv, line)) {
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string name = line.substr(0, tab);
    const std::string message = line.substr(tab + 1);
    const std::string text = ReadFile(kMarcData / "damaged" / name);
    ASSERT_FALSE(text.empty()) << name;
    Utf8MarcRecordClass r;
    r.MarcRecordIn(text);
    EXPECT_EQ(r.IsMarcErrorText(), message) << name;
    if (message.empty()) {
      EXPECT_FALSE(r.MarcRecordIn().empty()) << name;
      EXPECT_EQ(r.FldTag(), "001") << name;
    } else {
      EXPECT_FALSE(r.IsMarc(text)) << name;
      EXPECT_EQ(r.IsMarcErrorText(), message) << name;
      EXPECT_TRUE(r.MarcRecordIn().empty()) << name;
      EXPECT_EQ(r.FieldCount(), 0) << name;
      EXPECT_EQ(r.FldPointer(), -1) << name;
      EXPECT_EQ(r.Leader(), text.substr(0, 24)) << name;
    }
    ++cases;
  }
  EXPECT_GE(cases, 15);
}

TEST_F(RecordReadWriteTest, RepairsAreReportedAndTakenOnlyWhenTheyPass) {
  const std::string good = SplitFile(ReadFile(kMarcData / "well_formed.mrc")).at(0);
  Utf8MarcRecordClass r;
  r.MarcRecordIn(ReadFile(kMarcData / "damaged" / "leader_lost_octets.mrc"));
  EXPECT_EQ(r.ReadAlterations(), Utf8MarcRecordClass::kReadLeaderPadded);
  EXPECT_EQ(r.Leader().substr(18, 6), "  4500");
  EXPECT_EQ(r.MarcRecordIn().size(), good.size());

  // A text running on after its record is cut at the record's end.
  r.MarcRecordIn(ReadFile(kMarcData / "damaged" / "text_after_record.mrc"));
  EXPECT_EQ(r.MarcRecordIn(), good);
  EXPECT_EQ(r.ReadAlterationsText(), "octets after the record's length left out");

  // A record that passes as it is keeps its leader even with a "45" early
  // in it; one that fails both ways reports the failure of the text given.
  std::string early = good;
  early.replace(5, 3, "n45");  // leader/05-07
  EXPECT_TRUE(r.IsMarc(early));
  r.MarcRecordIn(early);
  EXPECT_EQ(r.ReadAlterations() & Utf8MarcRecordClass::kReadLeaderPadded, 0u);
  std::string broken = early.substr(0, early.size() - 5);
  r.MarcRecordIn(broken);
  EXPECT_EQ(r.IsMarcErrorText(), "Record length in leader does not match actual record length");
  EXPECT_EQ(r.Leader(), broken.substr(0, 24));
}

TEST_F(RecordReadWriteTest, EdgeCasesOfTheChecks) {
  Utf8MarcRecordClass r;
  EXPECT_FALSE(r.IsMarc(std::string(49, '0')));
  EXPECT_EQ(r.IsMarcErrorText(), "Too short to be a MARC record");
  const std::string rec = BuildRecord({{"001", "x1"}, {"245", "10" + D + "aTitle"}});
  EXPECT_TRUE(r.IsMarc(rec));
  EXPECT_EQ(r.IsMarcErrorText(), "");
  r.MarcRecordIn("");
  EXPECT_EQ(r.FieldCount(), 0);
  EXPECT_EQ(r.IsMarcErrorText(), "");
  // A base address with blanks reads its digits.
  std::string blanks = rec;
  blanks.replace(12, 2, "  ");
  EXPECT_TRUE(r.IsMarc(blanks));
}

TEST_F(RecordReadWriteTest, CorpusRoundTripsOctetForOctet) {
  const std::string file = ReadFile(kMarcData / "well_formed.mrc");
  const std::vector<std::string> records = SplitFile(file);
  ASSERT_EQ(records.size(), 40u);
  Utf8MarcRecordClass r;
  std::string written;
  for (size_t i = 0; i < records.size(); ++i) {
    r.MarcRecordIn(records[i]);
    ASSERT_EQ(r.IsMarcErrorText(), "") << i;
    EXPECT_EQ(r.ReadAlterationsText(), "") << i;
    EXPECT_FALSE(r.MarcRecordModified()) << i;
    EXPECT_EQ(r.FldTag(), "001");
    const std::string out = r.MarcRecordOut();
    EXPECT_EQ(out, records[i]) << i;
    EXPECT_EQ(r.FldTag(), "001") << "the writer keeps the current field";
    written += out;
  }
  EXPECT_EQ(written, file);
  if (!HaveYaz()) GTEST_SKIP() << "yaz-marcdump not installed";
  const fs::path out = root_ / "out.mrc";
  std::ofstream(out, std::ios::binary) << written;
  std::string output;
  EXPECT_EQ(RunCommand("yaz-marcdump -n '" + out.string() + "'", output), 0);
  EXPECT_EQ(output, "");
  EXPECT_EQ(RunCommand("yaz-marcdump '" + out.string() + "' | grep -c '^001 '", output), 0);
  EXPECT_EQ(output, "40\n");
}

TEST_F(RecordReadWriteTest, Marc8RecordsUnderABlankLeader09AreConvertedToUtf8) {
  // MARC-8 records (Latin with marks, the degree sign, Greek, Cyrillic, a
  // comma below, and one with a UTF-8 field among MARC-8 ones), made by
  // tools/make_marc8_records.py: detected as MARC-8 and held in UTF-8.
  const std::string file = ReadFile(kMarcData / "marc8.mrc");
  const std::vector<std::string> records = SplitFile(file);
  ASSERT_EQ(records.size(), 7u);
  Utf8MarcRecordClass r;
  std::string written;
  for (size_t i = 0; i < records.size(); ++i) {
    r.MarcRecordIn(records[i]);
    ASSERT_EQ(r.IsMarcErrorText(), "") << i;
    EXPECT_EQ(r.CharacterEncodingScheme(), " ") << i;
    // The octets of the UTF-8 field in the last one look like the legacy
    // set "V", which reads the MARC-8 fields alike.
    EXPECT_EQ(r.CharacterSetIn(), i + 1 < records.size() ? "M" : "V") << i;
    EXPECT_FALSE(r.ReadKeptUnconverted()) << i;
    EXPECT_TRUE(r.MarcRecordTranslated()) << i;
    EXPECT_TRUE(r.TranslationFailures().empty()) << i;
    EXPECT_EQ(r.CharacterSetOut(), "U") << i;
    const std::string out = r.MarcRecordOut();
    EXPECT_EQ(out[9], 'a') << i;
    EXPECT_TRUE(IsValidUtf8(out)) << i;
    written += out;
  }
  // The UTF-8 590 of the mixed record is kept as it was written.
  ASSERT_TRUE(r.FldFindFirst("590", ""));
  EXPECT_EQ(r.FldText(),
            "\x1F"
            "aCatalogued from the title page (S\xCC\xA7"
            "tefan T\xCC\xA7"
            "epes\xCC\xA7"
            ", 4 \xC2\xB0"
            "C).");
  // Byte for byte what yaz-marcdump makes of the six MARC-8 records.
  if (HaveYaz()) {
    std::string yaz;
    EXPECT_EQ(RunCommand("yaz-marcdump -i marc -o marc -f MARC-8 -t UTF-8 -l 9=97 '" +
                             (kMarcData / "marc8.mrc").string() + "'",
                         yaz),
              0);
    const std::vector<std::string> ours = SplitFile(written), theirs = SplitFile(yaz);
    ASSERT_EQ(theirs.size(), 7u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(ours[i], theirs[i]) << i;
  }

  // A well-formed UTF-8 record under a blank leader/09 is still read as
  // UTF-8 (decomposed), and a record marked UTF-8 still has a stray
  // Windows-1252 octet repaired.
  const std::string precomposed = "  " + D + "aCaf\xC3\xA9";
  r.MarcRecordIn(BuildRecord({{"001", "u1"}, {"500", precomposed}}, "00000nam  2200000 a 4500"));
  EXPECT_FALSE(r.ReadKeptUnconverted());
  EXPECT_TRUE(r.CharactersDecomposed());
  ASSERT_TRUE(r.FldFindFirst("500", ""));
  EXPECT_EQ(r.FldText(), D + "aCafe\xCC\x81");
  r.MarcRecordIn(BuildRecord({{"001", "u2"}, {"500", "  " + D + "aCaf\xE9"}}, "00000nam a2200000 a 4500"));
  EXPECT_FALSE(r.ReadKeptUnconverted());
  EXPECT_TRUE(r.CharactersDecomposed());
  // The same octets under a blank leader/09 are MARC-8: a hacek with no
  // letter after it, kept at the end of its subfield.
  const std::string stray = BuildRecord({{"001", "u3"}, {"500", "  " + D + "aCaf\xE9"}}, "00000nam  2200000 a 4500");
  r.MarcRecordIn(stray);
  EXPECT_FALSE(r.ReadKeptUnconverted());
  EXPECT_TRUE(r.ReadConverted());
  ASSERT_TRUE(r.FldFindFirst("500", ""));
  EXPECT_EQ(r.FldText(), D + "aCaf\xCC\x8C");
  // Plain ASCII takes the output set without a conversion.
  r.MarcRecordIn(BuildRecord({{"001", "u5"}, {"500", "  " + D + "aPlain"}}, "00000nam  2200000 a 4500"));
  EXPECT_FALSE(r.ReadConverted());
  // A MARC-8 record may hold the octets of U+02BE: they are MARC-8 letters
  // there, not the modifier letter that UTF-8 reading changes.
  const std::string cabe =
      BuildRecord({{"001", "u4"}, {"500", "  " + D + "a\xCA\xBE\xE2"}}, "00000nam  2200000 a 4500");
  r.MarcRecordIn(cabe);
  EXPECT_EQ(r.ReadAlterations() & Utf8MarcRecordClass::kReadModifierLetterChanged, 0u);
  ASSERT_TRUE(r.FldFindFirst("500", ""));
  EXPECT_EQ(r.FldText().find("\xCA\xBC"), std::string::npos);
  r.MarcRecordIn(stray);
  r.NewRecord("a", "m");
  EXPECT_FALSE(r.ReadKeptUnconverted());
  EXPECT_FALSE(r.ReadConverted());

  // The tool writes them in UTF-8, and -v lists each conversion.
  const std::string tool = std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc";
  const fs::path out = root_ / "out.mrc";
  std::string output;
  EXPECT_EQ(RunCommand(tool + " -q -v -o '" + out.string() + "' '" + (kMarcData / "marc8.mrc").string() + "'", output),
            0);
  EXPECT_EQ(ReadFile(out), written);
  EXPECT_EQ(output,
            "record 1 at offset 0: converted from MARC-8 to UTF-8\n"
            "record 2 at offset 215: converted from MARC-8 to UTF-8\n"
            "record 3 at offset 440: converted from MARC-8 to UTF-8\n"
            "record 4 at offset 625: converted from MARC-8 to UTF-8\n"
            "record 5 at offset 902: converted from MARC-8 to UTF-8\n"
            "record 6 at offset 1193: converted from MARC-8 to UTF-8\n"
            "record 7 at offset 1397: converted from the legacy set V to UTF-8\n"
            "7 records read: 7 accepted, 0 refused, 7 written (7 changed)\n");
  // Without -v the summary alone.
  EXPECT_EQ(RunCommand(tool + " -q -o '" + out.string() + "' '" + (kMarcData / "marc8.mrc").string() + "'", output), 0);
  EXPECT_EQ(output, "7 records read: 7 accepted, 0 refused, 7 written (7 changed)\n");
}

TEST_F(RecordReadWriteTest, ReadPathAlterations) {
  Utf8MarcRecordClass r;
  const std::string rec = BuildRecord({{"001", "ocm123"},
                                       {"007", D + "aa" + D + "bj" + D + "dc"},
                                       {"008", Fixed008()},
                                       {"035", "  " + D + "aocm123"},
                                       {"035", "  " + D + "a(OCoLC)123"},
                                       {"1X0", "1 " + D + "aBad tag"},
                                       {"245", "10" + D + "aTitle" + D + "b"},
                                       {"500", "  plain text"}});
  r.MarcRecordIn(rec);
  ASSERT_EQ(r.IsMarcErrorText(), "");
  const uint32_t a = r.ReadAlterations();
  EXPECT_NE(a & Utf8MarcRecordClass::kReadDuplicate035Dropped, 0u);
  EXPECT_NE(a & Utf8MarcRecordClass::kReadSubfielded007Converted, 0u);
  EXPECT_NE(a & Utf8MarcRecordClass::kReadBadTagDropped, 0u);
  EXPECT_NE(a & Utf8MarcRecordClass::kReadEmptySubfieldDropped, 0u);
  EXPECT_NE(a & Utf8MarcRecordClass::kReadLeadingTextTakenAsA, 0u);
  std::vector<std::string> tags;
  std::string f007, f245, f500;
  for (bool more = r.FldMoveFirst(true); more; more = r.FldMoveNext(true)) {
    tags.push_back(r.FldTag());
    if (r.FldTag() == "007") f007 = r.FldText();
    if (r.FldTag() == "245") f245 = r.FldText();
    if (r.FldTag() == "500") f500 = r.FldText();
  }
  EXPECT_EQ(tags, (std::vector<std::string>{"001", "007", "008", "035", "245", "500"}));
  EXPECT_EQ(f007, "aj|c||||");
  EXPECT_EQ(f245, D + "aTitle");
  EXPECT_EQ(f500, D + "aplain text");
  EXPECT_EQ(r.Fld008Length(), 40);

  // A new record starts without the read's notes, as without its flags.
  Utf8MarcRecordClass renewed;
  renewed.MarcRecordIn(rec);
  ASSERT_FALSE(renewed.ReadAlterationNotes().empty());
  renewed.NewRecord("a", "m");
  EXPECT_EQ(renewed.ReadAlterations(), 0u);
  EXPECT_TRUE(renewed.ReadAlterationNotes().empty());

  // A 007 of a category the table does not know keeps its text, each
  // delimiter turned into the fill character.
  r.MarcRecordIn(BuildRecord({{"001", "1"}, {"007", "u" + D + "bx"}, {"245", "10" + D + "aT"}}));
  r.FldMoveFirst(true);
  r.FldMoveNext(true);
  EXPECT_EQ(r.FldText(), "u|bx");

  // The 035 before the 001 is kept (nothing remembered yet); a directory
  // entry of length 1 adds no field.
  std::string rec2 = BuildRecord({{"035", "  " + D + "aocm9"}, {"001", "ocm9"}, {"500", ""}, {"245", "10" + D + "aT"}});
  r.MarcRecordIn(rec2);
  ASSERT_EQ(r.IsMarcErrorText(), "");
  EXPECT_EQ(r.FieldCount(), 3);
  EXPECT_NE(r.ReadAlterations() & Utf8MarcRecordClass::kReadShortEntrySkipped, 0u);
  EXPECT_EQ(r.ReadAlterations() & Utf8MarcRecordClass::kReadDuplicate035Dropped, 0u);
}

// An end of record inside a field text is read as U+FFFD in UTF-8 and as a
// blank in MARC-8, as a structure octet read from MARCXML text is, so that
// the record written back is one record; in the indicators it is a blank.
TEST_F(RecordReadWriteTest, AnEndOfRecordInAFieldIsReadAsAReplacement) {
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8);
    Utf8MarcRecordClass r;
    if (!utf8) r.CharacterSetOut("M");
    r.MarcRecordIn(BuildRecord({{"001",
                                 "id\x1D"
                                 "1"},
                                {"245", "1\x1D" + D + "aOne\x1DTwo"}},
                               utf8 ? "00000nam a2200000 a 4500" : "00000nam  2200000 a 4500"));
    const std::string replacement = utf8 ? "\xEF\xBF\xBD" : " ";
    ASSERT_TRUE(r.FldFindFirst("001", ""));
    EXPECT_EQ(r.FldText(), "id" + replacement + "1");
    ASSERT_TRUE(r.FldFindFirst("245", ""));
    EXPECT_EQ(r.FldInd(), "1 ");
    EXPECT_EQ(r.FldText(), D + "aOne" + replacement + "Two");
    const std::string written = r.MarcRecordOut();
    ASSERT_FALSE(written.empty()) << r.MarcRecordOutErrorText();
    EXPECT_EQ(written.find('\x1D'), written.size() - 1);
    r.MarcRecordIn(written);
    EXPECT_EQ(r.ReadAlterations() & Utf8MarcRecordClass::kReadRecordEndReplaced, 0u);
    EXPECT_EQ(r.MarcRecordOut(), written);
  }
}

TEST_F(RecordReadWriteTest, EveryAlterationOfAReadIsNotedWithItsTagAndListedByTheTool) {
  // One small record for each kind of alteration, with the lines that say
  // what the read changed.
  const std::string f008 = Fixed008();
  const std::string utf8 = "00000nam a2200000 a 4500";
  struct Row {
    std::string Record;
    std::vector<std::string> Lines;
  };
  const auto rec = [&](std::vector<std::pair<std::string, std::string>> fields) {
    fields.insert(fields.begin(), {{"001", "r1"}, {"008", f008}});
    return BuildRecord(fields, utf8);
  };
  const std::vector<Row> rows = {
      {ReadFile(kMarcData / "damaged" / "leader_lost_octets.mrc"), {"leader padded with blanks before its entry map"}},
      {rec({{"245", "1\x1D" + D + "aTitle"}}), {"245: indicator missing or not a digit or blank, made a blank"}},
      {rec({{"500", "  " + D + "a  padded text "}}), {"500: blanks around a subfield text trimmed"}},
      {rec({{"500", "  " + D + "anote" + D + " coded blank"}}), {"500: blank subfield code set to 9"}},
      {BuildRecord({{"001", "r1"}, {"008", f008.substr(0, 38)}}, utf8),
       {"008 padded or cut to the length of its format"}},
      {BuildRecord({{"001", "r1"}, {"008", f008 + "xx"}}, utf8), {"008 padded or cut to the length of its format"}},
      {rec({{"500", "  " + D + "aCaf\xC3\xA9  au lait"}}),
       {"500: precomposed characters decomposed", "500: runs of blanks collapsed to one"}},
      {rec({{"500", "  " + D + "aCaf\xE9"}}), {"500: Windows-1252 octets replaced by the characters they stand for"}},
      {rec({{"500", "  " + D + "ahamza \xCA\xBE"}}), {"500: U+02BE read as U+02BC"}},
      {rec({{"007", D + "aa" + D + "bj"}}), {"subfielded 007 converted to positions"}},
      {BuildRecord({{"001", "ocm1"}, {"008", f008}, {"035", "  " + D + "aocm1"}}, utf8),
       {"035 equal to the 001 dropped"}},
      {rec({{"1X0", "1 " + D + "aBad"}}), {"1X0: field with a tag that is not three digits dropped"}},
      {rec({{"245", "10" + D + "aTitle" + D + "b"}}), {"245: empty subfield dropped"}},
      {rec({{"500", "  plain text"}}), {"500: data field text before its first delimiter taken as $a"}},
      {rec({{"006", D + "am|||||"}}), {"006: control field's leading delimiter and code dropped"}},
      {rec({{"008", f008}}), {"second 008 written over the first"}},
      {rec({{"500", ""}, {"501", "  " + D + "ax"}}), {"500: directory entry of length below 2 skipped"}},
      {rec({{"003", "x\x1D"}, {"245", "10" + D + "aOne\x1DTwo"}}),
       {"003: end of record inside a field read as U+FFFD (a blank in single-byte sets)",
        "245: end of record inside a field read as U+FFFD (a blank in single-byte sets)"}},
      {rec({{"245", "10" + D + "aTitle"}}), {}},
  };
  Utf8MarcRecordClass r;
  std::string file;
  std::ostringstream expected;
  int64_t changed = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    r.MarcRecordIn(rows[i].Record);
    ASSERT_EQ(r.IsMarcErrorText(), "") << i;
    std::vector<std::string> lines;
    for (const auto& note : r.ReadAlterationNotes()) lines.push_back(Utf8MarcRecordClass::ReadAlterationNoteText(note));
    EXPECT_EQ(lines, rows[i].Lines) << i;
    // Every note has its flag, and every flag a note.
    uint32_t flags = 0;
    for (const auto& note : r.ReadAlterationNotes()) flags |= note.Kind;
    EXPECT_EQ(flags, r.ReadAlterations()) << i;
    // A record written back differs from the one read exactly when the
    // read altered it.
    EXPECT_EQ(r.MarcRecordOut() != rows[i].Record, !rows[i].Lines.empty()) << i;
    for (const std::string& line : rows[i].Lines)
      expected << "record " << i + 1 << " at offset " << file.size() << ": " << line << "\n";
    if (!rows[i].Lines.empty()) ++changed;
    file += rows[i].Record;
  }
  // The tool lists the same lines and counts the records written changed.
  const std::string tool = std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc";
  std::ofstream(root_ / "in.mrc", std::ios::binary) << file;
  std::string output;
  EXPECT_EQ(RunCommand(tool + " -q -v -o '" + (root_ / "out.mrc").string() + "' '" + (root_ / "in.mrc").string() + "'",
                       output),
            0);
  const std::string summary = std::to_string(rows.size()) + " records read: " + std::to_string(rows.size()) +
                              " accepted, 0 refused, " + std::to_string(rows.size()) + " written (" +
                              std::to_string(changed) + " changed)\n";
  EXPECT_EQ(output.substr(0, output.find(summary)), expected.str());
  EXPECT_NE(output.find(summary), std::string::npos) << output;
  EXPECT_NE(output.find("  2 read with: 008 padded or cut to the length of its format\n"), std::string::npos) << output;
}

TEST_F(RecordReadWriteTest, FldDirectoryGivesTheEntryReadFrom) {
  Utf8MarcRecordClass r;
  const std::string rec = BuildRecord({{"001", "x1"}, {"245", "10" + D + "aTitle"}});
  r.MarcRecordIn(rec);
  EXPECT_EQ(r.Directory(), rec.substr(24, 24));
  EXPECT_EQ(r.FldDirectory(), rec.substr(24, 12));
  r.FldMoveNext(true);
  EXPECT_EQ(r.FldDirectory(), rec.substr(36, 12));
  r.FldAdd("500", "  ", D + "aNote");
  EXPECT_EQ(r.FldTag(), "500");
  EXPECT_EQ(r.FldDirectory(), "");
  r.FldPointer(-1);
  EXPECT_EQ(r.FldDirectory(), "");
}

TEST_F(RecordReadWriteTest, WriterLeavesOutDeletedAndEmptyFields) {
  Utf8MarcRecordClass r;
  r.MarcRecordIn(BuildRecord({{"001", "x1"}, {"245", "10" + D + "aTitle"}}));
  for (bool more = r.FldMoveFirst(true); more; more = r.FldMoveNext(true)) r.FldDelete();
  const std::string out = r.MarcRecordOut();
  ASSERT_EQ(out.size(), 26u);
  EXPECT_EQ(out.substr(0, 5), "00026");
  EXPECT_EQ(out.substr(12, 5), "00025");
  EXPECT_EQ(out.substr(24), FT + RT);

  Utf8MarcRecordClass none;
  EXPECT_EQ(none.MarcRecordOut(), "");
  // Fields added without a read or a new record get the default leader.
  none.FldAdd("245", "10", D + "aT");
  none.FldAdd("500", "  ", "");
  const std::string added = none.MarcRecordOut();
  EXPECT_EQ(added.substr(5, 7), "n    22");
  EXPECT_EQ(added.substr(24, 3), "245");
  EXPECT_EQ(added.substr(36, 1), FT) << "the empty 500 is not written";
}

TEST_F(RecordReadWriteTest, WriterRefusesWhatTheFormatCannotHoldAndChangesNothing) {
  Utf8MarcRecordClass r;
  r.MarcRecordIn(BuildRecord({{"001", "x1"}, {"245", "10" + D + "aTitle"}}));
  r.FldAdd("500", "  ", D + "a" + std::string(9996, 'x'));  // 2 + 2 + 9996 + 1 octets
  const int64_t count = r.FieldCount();
  const std::string leader = r.Leader();
  EXPECT_EQ(r.MarcRecordOut(), "");
  EXPECT_EQ(r.MarcRecordOutErrorText(), "Field 500 is too long for the format: 10001 octets (at most 9999)");
  EXPECT_EQ(r.FieldCount(), count);
  EXPECT_EQ(r.Leader(), leader);
  EXPECT_EQ(r.FldText().size(), 9998u);

  r.MarcRecordIn(BuildRecord({{"001", "x1"}, {"245", "10" + D + "aTitle"}}));
  for (int i = 0; i < 12; ++i) r.FldAdd("500", "  ", D + "a" + std::string(9000, 'y'));
  std::string out = "records written before";
  EXPECT_FALSE(r.MarcRecordOutInto(out));
  EXPECT_EQ(out, "records written before");
  EXPECT_EQ(r.MarcRecordOutErrorText().rfind("Record is too long for the format", 0), 0u);

  // An end of record inside a field, in a data field or a control field,
  // is never written.
  for (const auto& [tag, text] : {std::pair<std::string, std::string>{"500", D + "aOne\x1DTwo"}, {"003", "x\x1D"}}) {
    r.MarcRecordIn(BuildRecord({{"001", "x1"}, {"245", "10" + D + "aTitle"}}));
    r.FldAdd(tag, tag == "500" ? "  " : "", text);
    out = "records written before";
    EXPECT_FALSE(r.MarcRecordOutInto(out)) << tag;
    EXPECT_EQ(out, "records written before");
    EXPECT_EQ(r.MarcRecordOutErrorText(),
              "Field " + tag + " holds an end of record (1D), which would end the record there");
  }

  // Within the limits the text is written; leader/22-23 become "00" in the
  // text only.
  r.MarcRecordIn(BuildRecord({{"001", "x1"}, {"245", "10" + D + "aTitle"}}, "00000nam a2200000 a 4512"));
  EXPECT_EQ(r.MarcRecordOut().substr(20, 4), "4500");
  EXPECT_EQ(r.MarcRecordOutErrorText(), "");
  EXPECT_EQ(r.Leader().substr(20, 4), "4512");
}

TEST_F(RecordReadWriteTest, ModifierLetterIsWrittenAsApostrophe) {
  Utf8MarcRecordClass r;
  const std::string rec = BuildRecord({{"001", "x1"}, {"245", "10" + D + "aHawai\xCA\xBEi"}});
  r.MarcRecordIn(rec);
  EXPECT_NE(r.ReadAlterations() & Utf8MarcRecordClass::kReadModifierLetterChanged, 0u);
  EXPECT_NE(r.MarcRecordOut().find("Hawai\xCA\xBCi"), std::string::npos);
  // The text read stays as given; its data area holds the letter as read.
  EXPECT_EQ(r.MarcRecordIn(), rec);
  EXPECT_EQ(r.DataArea(), "x1" + FT + "10" + D + "aHawai\xCA\xBCi" + FT);
  EXPECT_EQ(r.Directory(), rec.substr(24, 24));
}

TEST_F(RecordReadWriteTest, DirectoryAndDataAreThoseOfTheRecordLastRead) {
  Utf8MarcRecordClass r;
  const std::string first = BuildRecord({{"001", "x1"}, {"245", "10" + D + "aTitle"}});
  const std::string second = BuildRecord({{"001", "x2"}, {"100", "1 " + D + "aName"}, {"245", "10" + D + "aOther"}});
  r.MarcRecordIn(first);
  EXPECT_EQ(r.DataArea(), "x1" + FT + "10" + D + "aTitle" + FT);
  r.MarcRecordIn(second);  // asked for after one read, not asked before the next
  EXPECT_EQ(r.Directory(), second.substr(24, 36));
  EXPECT_EQ(r.DataArea(), second.substr(61, second.size() - 62));
  r.MarcRecordIn(first);
  EXPECT_EQ(r.Directory(), first.substr(24, 24));
  EXPECT_EQ(r.DataArea(), "x1" + FT + "10" + D + "aTitle" + FT);
  r.MarcRecordIn("00026nam a2200025 a 4500" + RT);  // refused
  EXPECT_EQ(r.Directory(), "");
  EXPECT_EQ(r.DataArea(), "");
  r.MarcRecordIn(second);
  r.NewRecord("a", "m");
  EXPECT_EQ(r.Directory(), "");
  EXPECT_EQ(r.DataArea(), "");
  r.MarcRecordIn(second);
  Utf8MarcRecordClass moved(std::move(r));
  EXPECT_EQ(moved.Directory(), second.substr(24, 36));
  EXPECT_EQ(moved.DataArea(), second.substr(61, second.size() - 62));
}

Utf8MarcRecordClass::LocalDateTime FixedClock() { return {2026, 3, 14, 15, 9, 26}; }

TEST_F(RecordReadWriteTest, NewRecordStampsItsDates) {
  Utf8MarcRecordClass r;
  r.NewRecordClock(&FixedClock);
  r.NewRecord("a", "s");
  EXPECT_EQ(r.MarcRecordFormat(), "S");
  EXPECT_EQ(r.Leader(), "00000nas a2200000n  4500");
  EXPECT_TRUE(r.NewRecordCreated());
  EXPECT_EQ(r.FldTag(), "008");
  EXPECT_EQ(r.FldText().substr(0, 6), "260314");
  EXPECT_EQ(r.FldText().size(), 40u);
  r.FldMoveFirst(true);
  EXPECT_EQ(r.FldTag(), "005");
  EXPECT_EQ(r.FldText(), "20260314150926.0");
  EXPECT_EQ(r.MarcRecordIn(), "");

  r.NewRecord("z", "x");
  EXPECT_EQ(r.Leader().substr(6, 2), "z ");
  EXPECT_EQ(r.MarcRecordFormat(), "A");
  EXPECT_TRUE(r.IsAuthority());

  r.NewRecord("x", "");
  EXPECT_EQ(r.MarcRecordFormat(), "H");
  EXPECT_EQ(r.FldText().substr(26, 6), "260314");

  Utf8MarcRecordClass legacy;
  legacy.CharacterSetOut("M");
  legacy.NewRecordClock(&FixedClock);
  legacy.NewRecord("a", "m");
  EXPECT_EQ(legacy.Leader()[9], ' ');
  // A new record writes and reads back.
  const std::string out = legacy.MarcRecordOut();
  Utf8MarcRecordClass again;
  again.MarcRecordIn(out + "");
  EXPECT_EQ(again.IsMarcErrorText(), "");
  EXPECT_EQ(again.FieldCount(), 2);
}

// Every subfield's comparison and NACO forms, field by field in record
// order: "tag $code norm | naco".
std::vector<std::string> StoredForms(Utf8MarcRecordClass& r) {
  std::vector<std::string> out;
  for (bool f = r.FldMoveFirst(true); f; f = r.FldMoveNext(true)) {
    for (bool s = r.SfdMoveFirst(true); s; s = r.SfdMoveNext(true))
      out.push_back(r.FldTag() + " $" + r.SfdCode() + " " + r.SfdNorm() + " | " + r.SfdNormNaco());
  }
  return out;
}

TEST_F(RecordReadWriteTest, StoredFormsAreThoseOfTheStateTheSubfieldWasStoredIn) {
  // The forms are made on first use, but always as storing would have
  // made them: a later change of the record format (or of the comparison
  // scheme) does not reach subfields stored before it.
  const std::vector<std::pair<std::string, std::string>> fields = {
      {"001", "rec-1"},
      {"008", Fixed008()},
      {"100", "1 " + D + "aSmith, John," + D + "d1900-"},
      {"245", "14" + D + "aThe history of mail@home," + D + "cby J. Smith."},
      {"600", "10" + D + "aDoe, Jane," + D + "d1901-" + D + "xCorrespondence."},
      {"650", " 0" + D + "aPost offices" + D + "zFrance."}};
  const std::string record = BuildRecord(fields);

  Utf8MarcRecordClass atOnce;
  atOnce.MarcRecordIn(record);
  const std::vector<std::string> expected = StoredForms(atOnce);
  ASSERT_EQ(expected.size(), 11u);
  // The first $a of the 245 is compared without its four nonfiling octets;
  // in a book the heading's $a keeps its comma in the NACO form, its open
  // date the hyphen.
  EXPECT_EQ(expected[2], "100 $a SMITH JOHN | SMITH, JOHN");
  EXPECT_EQ(expected[3], "100 $d 1900 | 1900-");
  EXPECT_EQ(expected[4], "245 $a HISTORY OF MAIL HOME | HISTORY OF MAIL@HOME");
  EXPECT_EQ(expected[7], "600 $d 1901 | 1901-");

  Utf8MarcRecordClass later;
  later.MarcRecordIn(record);
  later.NormalizationScheme("P");
  later.ChangeLeaderValue(7, "s");  // a serial: its 1XX and 6XX are no headings for the NACO form
  EXPECT_EQ(later.MarcRecordFormat(), "S");
  EXPECT_EQ(StoredForms(later), expected);
  // A subfield stored after the change takes the new state.
  later.FldAdd("600", "10", D + "aRoe, Ann," + D + "d1902-");
  EXPECT_TRUE(later.FldFindFirst("600", "ROE"));
  EXPECT_TRUE(later.SfdFindFirst("d", ""));
  EXPECT_EQ(later.SfdNormNaco(), "1902");
}

TEST_F(RecordReadWriteTest, DoubleWidthMarksAndHalfMarksTurnIntoOneAnother) {
  const std::string LL = "\xEF\xB8\xA0", LR = "\xEF\xB8\xA1";  // ligature halves
  const std::string TL = "\xEF\xB8\xA2", TR = "\xEF\xB8\xA3";  // double tilde halves
  const std::string DL = "\xCD\xA1", DT = "\xCD\xA0";          // double-width marks
  const std::string acute = "\xCC\x81";
  struct Case {
    bool Join;
    std::string In, Out;
  };
  const std::vector<Case> cases = {
      // Splitting (the default): the right half goes after the next letter,
      // past the first letter's nonspacing marks.
      {false, "xt" + DL + "s", "xt" + LL + "s" + LR},
      {false, "a" + DT + acute + "b", "a" + TL + acute + "b" + TR},
      {false, "t" + DL + "s t" + DL + "s", "t" + LL + "s" + LR + " t" + LL + "s" + LR},
      {false, "abc" + DL + D + "ad", "abc" + DL + D + "ad"},  // no letter before the delimiter
      {false, "abcd" + DL, "abcd" + DL},                      // nor before the end
      {false, "t" + DL + "s", "t" + DL + "s"},                // four octets: left alone
      // Joining.
      {true, "t" + LL + "s" + LR, "t" + DL + "s"},
      {true, "n" + TL + "g" + TR + " t" + LL + "s" + LR, "n" + DT + "g t" + DL + "s"},
      {true, "t" + LL + "s" + D + "a" + LR, "t" + LL + "s" + D + "a" + LR},  // delimiter first
      {true, "t" + LL + "s" + TR, "t" + LL + "s" + TR},                      // other kind's right half
      {true, "a" + LL + "b" + LL + "c" + LR, "a" + LL + "b" + DL + "c"},     // the nearer left half
      // Runs of marks: each double-width mark of a run reaches the same
      // letter, and the nearest mark's right half comes first after it.
      {false, "a" + DL + DT + "b", "a" + LL + TL + "b" + TR + LR},
      {false, "a" + DL + acute + DT + "bc" + DL, "a" + LL + acute + TL + "b" + TR + LR + "c" + DL},
      // Pairs of the two kinds inside one another, and a joined pair's right
      // half dropped past the other kind's halves.
      {true, "a" + LL + "b" + TL + "c" + LR + "d" + TR, "a" + DL + "b" + DT + "c" + "d"},
      {true, "a" + LL + TL + "b" + TR + LR, "a" + DL + DT + "b"},
  };
  Utf8MarcRecordClass r;
  for (const Case& c : cases) {
    r.UseDoubleWidthDiacritics(c.Join);
    EXPECT_EQ(r.AdjustDoubleHalfDiacritics(c.In), c.Out) << (c.Join ? "join " : "split ") << c.In;
  }
  EXPECT_EQ(r.MarcDoubleWidthTilde(), DT);
  EXPECT_EQ(r.MarcDoubleWidthLigature(), DL);

  // Reading splits the marks of every variable field; control fields stay.
  // (The decomposition of a record read splits them first; without it the
  // adjustment does.)
  Utf8MarcRecordClass reader;
  reader.DisableUtf8Decomposition(true);
  const std::string record = BuildRecord({{"001", "ab" + DL + "cd"},
                                          {"008", Fixed008()},
                                          {"245", "10" + D + "aKat" + DL + "sa" + D + "cby A. Pe" + DT + "na."}},
                                         "00000nam a2200000 a 4500");
  reader.MarcRecordIn(record);
  ASSERT_FALSE(reader.MarcRecordIn().empty());
  EXPECT_NE(reader.ReadAlterations() & Utf8MarcRecordClass::kReadDoubleWidthAdjusted, 0u);
  ASSERT_TRUE(reader.FldFindFirst("245", ""));
  EXPECT_EQ(reader.FldText(), D + "aKat" + LL + "s" + LR + "a" + D + "cby A. Pe" + TL + "n" + TR + "a.");
  ASSERT_TRUE(reader.FldFindFirst("001", ""));
  EXPECT_EQ(reader.FldText(), "ab" + DL + "cd");
  EXPECT_EQ(reader.FldPointer(), 0);
  // The switch joins them again at once in the record held.
  reader.UseDoubleWidthDiacritics(true);
  EXPECT_EQ(reader.FldPointer(), -1);
  ASSERT_TRUE(reader.FldFindFirst("245", ""));
  EXPECT_EQ(reader.FldText(), D + "aKat" + DL + "sa" + D + "cby A. Pe" + DT + "na.");
  // A record without marks is not touched; in a single-byte set the marks
  // are no UTF-8 to adjust.
  reader.MarcRecordIn(BuildRecord({{"008", Fixed008()}, {"245", "10" + D + "aPlain."}}));
  EXPECT_EQ(reader.ReadAlterations() & Utf8MarcRecordClass::kReadDoubleWidthAdjusted, 0u);
  reader.CharacterSetOut("M");
  EXPECT_EQ(reader.MarcDoubleWidthTilde(), "");
}

// The adjustment builds its output in one pass; this reference applies the
// rules literally, one splice per mark, scanning the working text again
// after each. Both must agree on every text made of letters, marks, halves
// and delimiters.
namespace {

std::string AdjustBySplicing(std::string text, bool join) {
  const std::string LL = "\xEF\xB8\xA0", LR = "\xEF\xB8\xA1", TL = "\xEF\xB8\xA2", TR = "\xEF\xB8\xA3";
  const std::string DL = "\xCD\xA1", DT = "\xCD\xA0";
  auto at = [&](size_t p, const std::string& m) { return text.compare(p, m.size(), m) == 0; };
  auto octets = [](unsigned char c) -> size_t { return c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4; };
  if (text.size() < 5) return text;
  for (size_t p = 0; p < text.size(); ++p) {
    for (int kind = 0; kind < 2; ++kind) {
      const std::string& left = join ? (kind == 0 ? LL : TL) : (kind == 0 ? DL : DT);
      if (!at(p, left)) continue;
      for (size_t q = p + left.size(); q < text.size();) {
        if (text[q] == '\x1F') break;
        if (join) {
          if (at(q, left)) break;
          const std::string& right = kind == 0 ? LR : TR;
          if (at(q, right)) {
            text.erase(q, 3);
            text.replace(p, 3, kind == 0 ? DL : DT);
            break;
          }
          q += octets(static_cast<unsigned char>(text[q]));
        } else {
          const bool mark =
              at(q, "\xCC\x81") || at(q, DL) || at(q, DT) || at(q, LL) || at(q, LR) || at(q, TL) || at(q, TR);
          if (mark) {
            q += octets(static_cast<unsigned char>(text[q]));
            continue;
          }
          text.insert(std::min(text.size(), q + octets(static_cast<unsigned char>(text[q]))), kind == 0 ? LR : TR);
          text.replace(p, 2, kind == 0 ? LL : TL);
          break;
        }
      }
      break;
    }
  }
  return text;
}

}  // namespace

TEST_F(RecordReadWriteTest, DoubleWidthAdjustmentAgreesWithSplicingEachMark) {
  const std::vector<std::string> pieces = {"a",
                                           "b",
                                           "\xC3\xA9",
                                           "\xCC\x81",
                                           "\xCD\xA1",
                                           "\xCD\xA0",
                                           "\xEF\xB8\xA0",
                                           "\xEF\xB8\xA1",
                                           "\xEF\xB8\xA2",
                                           "\xEF\xB8\xA3",
                                           D + "a",
                                           " "};
  std::mt19937 random(20261228);
  Utf8MarcRecordClass r;
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    const int length = 2 + static_cast<int>(random() % 14);
    for (int i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
    for (const bool join : {false, true}) {
      r.UseDoubleWidthDiacritics(join);
      ASSERT_EQ(r.AdjustDoubleHalfDiacritics(text), AdjustBySplicing(text, join))
          << (join ? "join " : "split ") << text;
    }
  }
}

TEST_F(RecordReadWriteTest, DecomposingTexts) {
  const std::string acute = "\xCC\x81";
  const std::string LL = "\xEF\xB8\xA0", LR = "\xEF\xB8\xA1", TL = "\xEF\xB8\xA2", TR = "\xEF\xB8\xA3";
  struct Case {
    std::string In, Out;
    bool Changed;
  };
  const std::vector<Case> cases = {
      {"", "", false},
      {"plain  text", "plain  text", false},  // nothing replaced: its runs of blanks stay
      {"Ce\xCC\x81 \xCE\xB1 \xE6\x97\xA5", "Ce\xCC\x81 \xCE\xB1 \xE6\x97\xA5", false},
      {"Caf\xC3\xA9", "Cafe" + acute, true},
      {"x  \xC3\xA9", "x e" + acute, true},  // a replacement collapses the runs of blanks
      {"a \xC2\xBD b", "a 1/2 b", true},
      {"t\xCD\xA1s", "t" + LL + "s" + LR, true},
      {"t\xCD\xA1sa", "t" + LL + "s" + LR + "a", true},
      {"n\xCD\xA0g", "n" + TL + "g" + TR, true},
      {"a\xCD\xA0", "a" + TL + TR, true},
      {"t\xCD\xA1\xC5\x9B", "t" + LL + "s" + LR + acute, true},  // the half before the acute
      {"t\xCD\xA1\xD1\x81"
       "a",
       "t" + LL + "\xD1\x81" + LR + "a", true},
      {"V\xE1\xBB\x9B", "V\xC6\xA1" + acute, true},  // U+1EDB: the horn letter, then the acute
      {"\xE1\xBB\xB1", "\xC6\xB0\xCC\xA3", true},    // U+1EF1: the horn letter, then the dot below
      {"\xC6\xA1", "\xC6\xA1", false},               // U+01A1 keeps its horn
      {"a\xC7\x82"
       "b",
       "a\xC7\x82"
       "b",
       false},  // U+01C2 is data, never the subfield delimiter
      {"\xEE\xA8\x80\xEE\xA8\x83", "\xF0\xA1\x8B\x84\xF0\xA2\xB1\x8D", true},  // U+EA00, U+EA03: U+212C4, U+22C4D
      {"caf\xE9", "cafe" + acute, true},                                       // Windows-1252 letters inside UTF-8 text
      {"\xE9t", "e" + acute + "t", true},
      // Octets that do not begin a well-formed character are Windows-1252:
      // the text that comes back is well-formed UTF-8.
      {"a\x93", "a\"", true},
      {"\x93Quoted\x94", "\"Quoted\"", true},
      {"\xBF"
       "Que?",
       "\xC2\xBFQue?", true},  // a continuation first in the text
      {"\xC3\xC3\xA9",
       "A\xCC\x83"
       "e" +
           acute,
       true},  // a lead cut short before a whole letter
      {"\xE2\x80 x",
       "a\xCC\x82"
       "euro x",
       true},                           // a three-octet lead with one continuation
      {"\xC0\xAF", "A\xCC\x80", true},  // an overlong two-octet form (0xAF is removed)
      {"\xE0\x80\x80",
       "a\xCC\x80"
       "euroeuro",
       true},                                               // overlong three-octet form
      {"\xED\xA0\x80", "i\xCC\x81 euro", true},             // a surrogate
      {"\xF0\x9F\x98", "\xC3\xB0Y\xCC\x88\xCC\x83", true},  // a four-octet form cut short
      {"a\xA0\xA0"
       "b",
       "a b", true},  // two no-break spaces: one blank
      {"\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x80\x94 so\xC2\xADon", "\"Quoted\" -- soon", true},
  };
  Utf8MarcRecordClass r;
  for (const Case& c : cases) {
    bool changed = !c.Changed;
    EXPECT_EQ(r.DecomposeUnicodeCharactersInString(c.In, changed), c.Out) << c.In;
    EXPECT_EQ(changed, c.Changed) << c.In;
  }
}

// The decomposition as its steps read: the characters found from the front
// (an octet that begins no well-formed character stands alone), then
// replaced from the last to the first by splicing the text, a right half
// put in after the whole character that follows its mark, and the runs of
// blanks collapsed at the end.
std::string DecomposeBySplicing(Utf8MarcRecordClass& r, std::string_view in, bool& changed) {
  struct Unit {
    size_t At, Length;
    bool WellFormed;
    char32_t CodePoint;
  };
  std::vector<Unit> units;
  for (size_t i = 0; i < in.size();) {
    char32_t cp = 0;
    const size_t n = Utf8SequenceAt(in, i, cp);
    units.push_back({i, n == 0 ? 1 : n, n != 0, cp});
    i += n == 0 ? 1 : n;
  }
  const auto announced = [](char c) -> size_t {
    const auto o = static_cast<unsigned char>(c);
    return o < 0xC0 ? 1 : o < 0xE0 ? 2 : o < 0xF0 ? 3 : 4;
  };
  const bool utf8 = r.Utf8Mode();
  std::string text(in);
  changed = false;
  Utf8CharClass cc;
  for (auto u = units.rbegin(); u != units.rend(); ++u) {
    if (!u->WellFormed) {
      text.replace(u->At, 1, r.MsoftAscii2Marc(text.substr(u->At, 1)));
      changed = true;
    } else if (u->CodePoint == 0x360 || u->CodePoint == 0x361) {
      const bool tilde = u->CodePoint == 0x360;
      const std::string left = utf8 ? (tilde ? "\xEF\xB8\xA2" : "\xEF\xB8\xA0") : (tilde ? "\xFA" : "\xEB");
      const std::string right = utf8 ? (tilde ? "\xEF\xB8\xA3" : "\xEF\xB8\xA1") : (tilde ? "\xFB" : "\xEC");
      const size_t next = u->At + u->Length;
      const size_t at = next < text.size() ? std::min(text.size(), next + announced(text[next])) : text.size();
      text.insert(at, right);
      text.replace(u->At, u->Length, left);
      changed = true;
    } else if (u->Length > 1) {
      std::string out;
      if (cc.SubstituteUtf8Char(text.substr(u->At, u->Length), out)) {
        text.replace(u->At, u->Length, out);
        changed = true;
      }
    }
  }
  return changed ? r.RemoveRepeatedCharacters(text, " ") : text;
}

// Random texts of precomposed letters, double-width marks, blanks, stray and
// cut-short octets, in UTF-8 and in the single-byte sets (where the halves
// and the Windows-1252 letters are MARC-8 octets that a half may follow).
TEST_F(RecordReadWriteTest, DecomposingAgreesWithSplicingEachCharacter) {
  const std::vector<std::string> pieces = {"a",
                                           "b",
                                           " ",
                                           "  ",
                                           "\xC3\xA9",
                                           "\xCD\xA1",
                                           "\xCD\xA0",
                                           "\xC5\x9B",
                                           "\xD1\x81",
                                           "\xC2\xBD",
                                           "\xC2\xA0",
                                           "\xE2\x80\x9C",
                                           "\xE2\x84\xA2",
                                           "\xE1\xBB\x9B",
                                           "\xEE\xA8\x80",
                                           "\xE6\x97\xA5",
                                           "\xF0\x9F\x98\x80",
                                           "\xE9",
                                           "\xE2",
                                           "\x93",
                                           "\xA0",
                                           "\xB2",
                                           "\xBF",
                                           "\x80",
                                           "\xC3",
                                           "\xE2\x80",
                                           "\xF0\x9F\x98",
                                           "\xED\xA0\x80",
                                           "\xE0\x80\x80",
                                           "\xC0\xAF",
                                           "\xFF",
                                           "\x1F"
                                           "a"};
  std::mt19937 random(20261228);
  for (const char* set : {"U", "M", "V"}) {
    Utf8MarcRecordClass r;
    r.CharacterSetOut(set);
    for (int round = 0; round < 6000; ++round) {
      std::string text;
      const int length = 1 + static_cast<int>(random() % 12);
      for (int i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
      bool expectedChanged = false, changed = false;
      const std::string expected = DecomposeBySplicing(r, text, expectedChanged);
      const std::string got = r.DecomposeUnicodeCharactersInString(text, changed);
      ASSERT_EQ(got, expected) << set << " " << text;
      ASSERT_EQ(changed, expectedChanged) << set << " " << text;
      if (r.Utf8Mode()) {
        ASSERT_TRUE(IsValidUtf8(got)) << text;
      }
    }
  }
}

TEST_F(RecordReadWriteTest, ReadingDecomposesTheVariableFieldsOfAUtf8Record) {
  const std::string record = BuildRecord({{"001", "Caf\xC3\xA9"},
                                          {"008", Fixed008()},
                                          {"245", "10" + D + "aCaf\xC3\xA9 society" + D + "cby J. M\xC3\xBCller."}},
                                         "00000nam a2200000 a 4500");
  Utf8MarcRecordClass r;
  r.MarcRecordIn(record);
  EXPECT_TRUE(r.CharactersDecomposed());
  EXPECT_NE(r.ReadAlterations() & Utf8MarcRecordClass::kReadCharactersDecomposed, 0u);
  EXPECT_EQ(r.FldTag(), "001");           // the cursor stands on the first field again
  EXPECT_EQ(r.FldText(), "Caf\xC3\xA9");  // control fields stay
  ASSERT_TRUE(r.FldFindFirst("245", ""));
  EXPECT_EQ(r.FldText(), D + "aCafe\xCC\x81 society" + D + "cby J. Mu\xCC\x88ller.");
  // Written back decomposed; a record with nothing to decompose reads as it is.
  const std::string written = r.MarcRecordOut();
  r.MarcRecordIn(written);
  EXPECT_FALSE(r.CharactersDecomposed());
  EXPECT_EQ(r.MarcRecordOut(), written);

  Utf8MarcRecordClass kept;
  kept.DisableUtf8Decomposition(true);
  kept.MarcRecordIn(record);
  EXPECT_FALSE(kept.CharactersDecomposed());
  ASSERT_TRUE(kept.FldFindFirst("245", ""));
  EXPECT_EQ(kept.FldText(), D + "aCaf\xC3\xA9 society" + D + "cby J. M\xC3\xBCller.");

  // The per-user preference switches it off for an object that refers to
  // the cataloguing client, read in its first pass only.
  ASSERT_TRUE(WriteRegistryValue(kHkeyCurrentUser, "Software\\VB and VBA Program Settings\\Quorvane\\Preferences",
                                 "BypassAutoDecompose", "true"));
  Utf8MarcRecordClass bypassed;
  bypassed.ReferringToVoyagerIsOK(true);
  bypassed.MarcRecordIn(record);
  EXPECT_FALSE(bypassed.CharactersDecomposed());
  bypassed.ReferringToVoyagerIsOK(false);
  bypassed.MarcRecordIn(record);
  EXPECT_FALSE(bypassed.CharactersDecomposed());  // the decision of the first pass holds
  Utf8MarcRecordClass notAsked;                   // the switch off at the first read: the preference is never read
  notAsked.MarcRecordIn(record);
  notAsked.ReferringToVoyagerIsOK(true);
  notAsked.MarcRecordIn(record);
  EXPECT_TRUE(notAsked.CharactersDecomposed());
}

// The read skips the decomposition of a record or field whose text holds
// nothing it acts on; that test must never miss a character it does act
// on. Every two-octet character, the three-octet stretches with
// replacements, other three- and four-octet characters and sequences that
// cannot be read, each at positions that fall at every place of a 16-octet
// step, read as the decomposition of the stored field gives it.
TEST_F(RecordReadWriteTest, ReadingFindsEveryCharacterTheDecompositionActsOn) {
  const auto utf8 = [](uint32_t cp) {
    std::string c;
    if (cp < 0x800) {
      c += static_cast<char>(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
      c += static_cast<char>(0xE0 | (cp >> 12));
      c += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    } else {
      c += static_cast<char>(0xF0 | (cp >> 18));
      c += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      c += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    c += static_cast<char>(0x80 | (cp & 0x3F));
    return c;
  };
  std::vector<std::string> characters;
  for (uint32_t cp = 0x80; cp < 0x800; ++cp) characters.push_back(utf8(cp));
  for (uint32_t cp = 0x1DF0; cp < 0x1F10; ++cp) characters.push_back(utf8(cp));
  for (uint32_t cp = 0x2000; cp < 0x2130; ++cp) characters.push_back(utf8(cp));
  for (uint32_t cp = 0xE8A0; cp < 0xEA10; ++cp) characters.push_back(utf8(cp));
  for (uint32_t cp : {0x800u, 0x3000u, 0x65E5u, 0xFE20u, 0xFFFDu, 0x1F600u, 0x10FFFFu}) characters.push_back(utf8(cp));
  for (std::string bad : {"\xC0\x80",
                          "\xC1\xBF",
                          "\xC3",
                          "\xC3x",
                          "\xC3\xC3\xA9",
                          "\xE0\x80\x80",
                          "\xE0\x8D\xA0",
                          "\xE1\x80",
                          "\xE6\x97",
                          "\xE6x\xA5",
                          "\xEE\xA2",
                          "\xF0\x9F\x98",
                          "\xF5\x80\x80\x80",
                          "\xFF",
                          "\x93",
                          "\xBF\xBF",
                          "\xED\xA0\x80",
                          "\xED\xBF\xBF",
                          "\xF0\x8F\xBF\xBF",
                          "\xF4\x90\x80\x80",
                          "\xC2\xA9\xA9",
                          "\xE6\x97\xA5\x80"})
    characters.push_back(bad);

  Utf8MarcRecordClass reader;
  Utf8MarcRecordClass kept;
  kept.DisableUtf8Decomposition(true);
  int decomposed = 0;
  for (size_t n = 0; n < characters.size(); ++n) {
    // The text before the character takes 0 to 40 octets, and the field
    // ends right after it or 0 to 20 octets later.
    const std::string text = std::string(n % 41, 'a') + characters[n] + std::string(n % 21, 'z');
    const std::string record =
        BuildRecord({{"001", "x1"}, {"008", Fixed008()}, {"500", "  " + D + "a" + text}}, "00000nam a2200000 a 4500");
    reader.MarcRecordIn(record);
    kept.MarcRecordIn(record);
    ASSERT_TRUE(reader.FldFindFirst("500", ""));
    ASSERT_TRUE(kept.FldFindFirst("500", ""));
    bool changed = false;
    const std::string expected = kept.DecomposeUnicodeCharactersInString(kept.FldText(), changed);
    if (changed) kept.FldText(expected);
    EXPECT_EQ(reader.FldText(), kept.FldText()) << "character " << n;
    // Double-width marks the object without the decomposition has adjusted
    // already: the reader's decomposition split them.
    const bool adjusted = (kept.ReadAlterations() & Utf8MarcRecordClass::kReadDoubleWidthAdjusted) != 0;
    EXPECT_EQ(reader.CharactersDecomposed(), changed || adjusted) << "character " << n;
    if (changed) ++decomposed;
  }
  EXPECT_GT(decomposed, 400);
}

TEST_F(RecordReadWriteTest, FileReaderSplitsRunTogetherRecordsAndGoesOn) {
  const std::string good = SplitFile(ReadFile(kMarcData / "well_formed.mrc")).at(0);
  const std::vector<std::string> records = SplitFile(ReadFile(kMarcData / "damaged" / "run_together.mrc"));
  ASSERT_EQ(records.size(), 5u);
  Utf8MarcRecordClass r;
  std::vector<std::string> messages;
  for (const std::string& text : records) {
    r.MarcRecordIn(text);
    messages.push_back(r.IsMarcErrorText());
  }
  const std::string mismatch = "Record length in leader does not match actual record length";
  EXPECT_EQ(messages, (std::vector<std::string>{"", mismatch, mismatch, "", ""}));
  EXPECT_EQ(records[2].size(), 100u) << "the truncated record ends where the next begins";
  EXPECT_EQ(records[3], good);

  // Line ends between records are passed over; a stretch with no end of
  // record, longer than a record can be, is one oversize record given by
  // its first octets.
  EXPECT_EQ(SplitFile(good + "\r\n" + good + "\n").size(), 2u);
  const std::string q(250000, 'q');
  MarcFileReader junk;
  junk.OpenText(q);
  std::string_view piece;
  ASSERT_TRUE(junk.Next(piece));
  EXPECT_TRUE(junk.Oversize());
  EXPECT_EQ(piece.size(), MarcFileReader::kMaxRecord);
  EXPECT_EQ(junk.RecordLength(), 250000);
  EXPECT_FALSE(junk.Next(piece));

  // Reading from a file gives the same records with their offsets.
  const fs::path path = root_ / "two.mrc";
  std::ofstream(path, std::ios::binary) << good << good;
  MarcFileReader reader;
  ASSERT_TRUE(reader.Open(path.string()));
  std::string_view text;
  ASSERT_TRUE(reader.Next(text));
  ASSERT_TRUE(reader.Next(text));
  EXPECT_EQ(text, good);
  EXPECT_EQ(reader.RecordNumber(), 2);
  EXPECT_EQ(reader.RecordOffset(), static_cast<int64_t>(good.size()));
  EXPECT_FALSE(reader.Next(text));
  MarcFileReader missing;
  EXPECT_FALSE(missing.Open((root_ / "none.mrc").string()));
  EXPECT_NE(missing.ErrorText().find("Cannot open"), std::string::npos);
}

// A record that runs past the longest length the format allows: a leader
// whose length cannot say it, a directory and one long field, `octets` in
// all.
std::string OversizeRecord(size_t octets) {
  std::string text = "99999nam a2200037 a 4500" + std::string("500") + "0000" + "00000" + FT + "  " + D + "a";
  text.append(octets - text.size() - 2, 'x');
  return text + FT + RT;
}

TEST_F(RecordReadWriteTest, AnOversizeRecordIsOneRefusalAndLaterRecordsKeepTheirNumbers) {
  const std::vector<std::string> wells = SplitFile(ReadFile(kMarcData / "well_formed.mrc"));
  const std::string& a = wells.at(0);
  const std::string& b = wells.at(1);
  for (const size_t octets : {size_t{1100000}, size_t{5000000}}) {
    const std::string big = OversizeRecord(octets);
    ASSERT_EQ(big.size(), octets);
    const std::string file = a + b + big + a + b;
    const fs::path path = root_ / "oversize.mrc";
    std::ofstream(path, std::ios::binary) << file;
    // From memory and from a file (which passes the long record in blocks).
    for (const bool fromFile : {false, true}) {
      MarcFileReader reader;
      if (fromFile) {
        ASSERT_TRUE(reader.Open(path.string()));
      } else {
        reader.OpenText(file);
      }
      std::vector<std::tuple<int64_t, int64_t, int64_t, bool>> seen;  // number, offset, length, oversize
      std::vector<std::string> texts;
      std::string_view text;
      while (reader.Next(text)) {
        seen.emplace_back(reader.RecordNumber(), reader.RecordOffset(), reader.RecordLength(), reader.Oversize());
        texts.emplace_back(text);
      }
      const auto ab = static_cast<int64_t>(a.size() + b.size());
      const auto n = static_cast<int64_t>(octets);
      EXPECT_EQ(seen, (std::vector<std::tuple<int64_t, int64_t, int64_t, bool>>{
                          {1, 0, static_cast<int64_t>(a.size()), false},
                          {2, static_cast<int64_t>(a.size()), static_cast<int64_t>(b.size()), false},
                          {3, ab, n, true},
                          {4, ab + n, static_cast<int64_t>(a.size()), false},
                          {5, ab + n + static_cast<int64_t>(a.size()), static_cast<int64_t>(b.size()), false}}))
          << octets << (fromFile ? " from the file" : " from memory");
      ASSERT_EQ(texts.size(), 5u);
      EXPECT_EQ(texts[2], big.substr(0, MarcFileReader::kMaxRecord));
      EXPECT_EQ(texts[3], a);
      EXPECT_EQ(texts[4], b);
    }
  }

  // An oversize stretch that lost its end of record, followed by whole
  // records: it ends where the first of them begins.
  std::string lost = OversizeRecord(300000);
  lost.pop_back();
  lost.pop_back();
  const std::vector<std::string> split = SplitFile(lost + a + b);
  ASSERT_EQ(split.size(), 3u);
  EXPECT_EQ(split[1], a);
  EXPECT_EQ(split[2], b);

  // The tool refuses it once, with its number, offset and length, and
  // writes the others.
  const std::string tool = std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc";
  const std::string file = a + b + OversizeRecord(1100000) + a + b;
  std::ofstream(root_ / "in.mrc", std::ios::binary) << file;
  std::string output;
  EXPECT_EQ(
      RunCommand(tool + " -q -o '" + (root_ / "out.mrc").string() + "' '" + (root_ / "in.mrc").string() + "'", output),
      1);
  EXPECT_EQ(output, "record 3 at offset " + std::to_string(a.size() + b.size()) +
                        ": Record is too long for the format: 1100000 octets (at most 99999)\n"
                        "5 records read: 4 accepted, 1 refused, 4 written\n"
                        "  1 x Record too long for the format\n");
  EXPECT_EQ(ReadFile(root_ / "out.mrc"), a + b + a + b);

  // The fuzz target reads the same file, and mutations of it, to the end.
  fs::create_directories(root_ / "corpus");
  fs::rename(root_ / "in.mrc", root_ / "corpus" / "oversize.mrc");
  const std::string fuzz = std::string(VELLORY_BINARY_DIR) + "/src/marc/record_read_fuzz";
  EXPECT_EQ(
      RunCommand("cd '" + root_.string() + "' && " + fuzz + " '" + (root_ / "corpus").string() + "' --runs 8", output),
      0)
      << output;
}

TEST_F(RecordReadWriteTest, ToolChecksWritesAndSummarizes) {
  const std::string tool = std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc";
  ASSERT_TRUE(fs::exists(tool));
  std::string output;
  const fs::path out = root_ / "out.mrc";
  EXPECT_EQ(
      RunCommand(tool + " -q -o '" + out.string() + "' '" + (kMarcData / "well_formed.mrc").string() + "'", output), 0);
  EXPECT_EQ(output, "40 records read: 40 accepted, 0 refused, 40 written\n");
  EXPECT_EQ(ReadFile(out), ReadFile(kMarcData / "well_formed.mrc"));

  const std::string run = (kMarcData / "damaged" / "run_together.mrc").string();
  EXPECT_EQ(RunCommand(tool + " -q -o '" + out.string() + "' '" + run + "'", output), 1);
  const std::string good = SplitFile(ReadFile(kMarcData / "well_formed.mrc")).at(0);
  const std::string records2 = SplitFile(ReadFile(run)).at(1);
  std::ostringstream expected;
  expected << "record 2 at offset " << good.size() << ": Record length in leader does not match actual record length\n"
           << "record 3 at offset " << (good.size() + records2.size())
           << ": Record length in leader does not match actual record length\n"
           << "5 records read: 3 accepted, 2 refused, 3 written\n"
           << "  2 x Record length in leader does not match actual record length\n";
  EXPECT_EQ(output, expected.str());
  EXPECT_EQ(SplitFile(ReadFile(out)).size(), 3u);

  // Check only, over every damaged fixture at once.
  std::string all;
  for (const auto& e : fs::directory_iterator(kMarcData / "damaged"))
    if (e.path().extension() == ".mrc" && e.path().stem() != "run_together") all += ReadFile(e.path());
  std::ofstream(root_ / "all.mrc", std::ios::binary) << all;
  EXPECT_EQ(RunCommand(tool + " -q -n '" + (root_ / "all.mrc").string() + "'", output), 1);
  EXPECT_NE(output.find(" refused\n"), std::string::npos) << output;
  EXPECT_NE(output.find("x Directory entry runs past the end of the data"), std::string::npos) << output;

  EXPECT_EQ(RunCommand(tool + " '" + (root_ / "none.mrc").string() + "'", output), 2);
  EXPECT_NE(output.find("Cannot open"), std::string::npos);
  EXPECT_EQ(RunCommand(tool, output), 2);
  EXPECT_NE(output.find("usage:"), std::string::npos);
}

}  // namespace
}  // namespace vellory
