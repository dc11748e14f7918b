#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "archivesspace/special_routines.h"
#include "odbc/vger_reader_dll_class6.h"
#include "testing/list_files.h"
#include "testing/office_harness.h"
#include "testing/test_database.h"
#include "text/module_utils.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::Env;
using ::testing::IsEmpty;
using testing::Lines;
using testing::ReadFile;

std::string Token() {
  std::random_device rd;
  return std::to_string(rd()) + std::to_string(rd());
}

// Lines of a list file, which must exist.
std::vector<std::string> ExistingLines(const fs::path& p) {
  EXPECT_TRUE(fs::exists(p)) << p;
  return testing::Lines(p);
}

// A caption that keeps every text it was given.
class RecordingLabel : public CaptionLabel {
 public:
  void Caption(std::string_view text) override { Texts.emplace_back(text); }
  std::string Caption() const override { return Texts.empty() ? std::string() : Texts.back(); }
  std::vector<std::string> Texts;
};

// The routines on the test server, writing into a folder of their own.
struct Db {
  fs::path Folder = fs::temp_directory_path() / ("vellory-lists-" + Token());
  VgerReaderDllClass6 Reader;
  std::vector<std::string> Messages;
  std::unique_ptr<SpecialRoutines> Routines;
  RecordingLabel Step, Pct;

  Db() {
    fs::create_directories(Folder);
    Reader.DSN(Env("VELLORY_TEST_DSN"));
    Reader.uID(Env("VELLORY_TEST_DB_USER"));
    Reader.PWD(Env("VELLORY_TEST_DB_PASSWORD"));
    SpecialRoutineSettings settings;
    settings.DumpFolder = Folder.string() + "/";
    settings.SpecialCollectionsRepoCode = "spec-lists";
    settings.BarcodeLocationId = "23100";
    settings.ItemBarcodePrefix = "3923";
    settings.SpeechesSeries = "I-2330  I-2331 I-2339";
    settings.SpeechesNestedSeries = "I-2332";
    SpecialRoutineHooks hooks;
    hooks.EnsureConnected = [this] { return Reader.Connected() || Reader.ConnectToVoyager(); };
    hooks.MessageBox = [this](std::string_view m) { Messages.emplace_back(m); };
    Routines = std::make_unique<SpecialRoutines>(Reader, settings, hooks);
  }
  ~Db() {
    std::error_code ec;
    fs::remove_all(Folder, ec);
  }
  SpecialRoutineSettings& Settings() { return Routines->Settings(); }
  void Keyword(const std::string& k, const std::string& p1 = "", const std::string& p2 = "",
               const std::string& p3 = "") {
    Routines->ProgrammerDefinedRoutine("", 0, k, &Step, &Pct, p1, p2, p3, false);
  }
};

// ---------------------------------------------------------------------------
// Processing-information references without a database

TEST(ProcessInfoReferences, WordsOfANoteText) {
  struct Case {
    std::string Text;
    bool Subnote;
    std::vector<std::string> Words;
  };
  const Case cases[] = {
      {"Formerly XI-14), see II-3a.", true, {"XI-14", "II-3"}},
      {"Formerly XI-14), see II-3a.", false, {"XI-14", "II-3"}},
      {"Years 1990-1995 only", false, {}},
      {"Boxes of iii-2", true, {}},  // a subnote knows only I to XXI
      {"Boxes of iii-2", false, {"iii-2"}},
      {"XXII-3 and XXI-3", true, {"XXI-3"}},
      {"XXII-3 and XXI-3", false, {"XXII-3", "XXI-3"}},
      {"-5 X- IV-x V-7-2 VI-8b)", true, {"V-7-2", "VI-8"}},
      {"  III-1  III-2 ", true, {"III-1", "III-2"}},
      {"", true, {}},
  };
  for (const Case& c : cases)
    EXPECT_THAT(ProcessInfoReferenceWords(c.Text, c.Subnote), ElementsAreArray(c.Words))
        << c.Text << (c.Subnote ? " (subnote)" : "");
}

TEST(ProcessInfoReferences, KeysArePaddedToTheRunNotCut) {
  EXPECT_EQ(ProcessInfoKey(11, "14", 0, 0), "011-014");
  EXPECT_EQ(ProcessInfoKey(2, "3", 3, 3), "002-003");
  EXPECT_EQ(ProcessInfoKey(3, "1234", 3, 4), "003-1234");  // not 003-234
  EXPECT_EQ(ProcessInfoKey(3, "7", 3, 4), "003-0007");     // sorts before 003-1234
  EXPECT_EQ(ProcessInfoKey(3, "1234", 1, 1), "003-1234");  // a narrower width never cuts
  EXPECT_EQ(ProcessInfoKey(1900, "12", 4, 3), "1900-012");
  EXPECT_EQ(ProcessInfoKey(25, "4", 4, 3), "0025-004");
  EXPECT_EQ(ProcessInfoKey(7, "12B", 3, 3), "007-12B");
}

// Every numeral from 1 to 3999 as the roman module writes it: a note's own
// text accepts it, a subnote only from I to XXI, and its value is the number.
TEST(ProcessInfoReferences, NumeralsAgreeWithAnIndependentRomanModule) {
  FILE* p = ::popen("/usr/bin/python3 -c \"import roman\nfor n in range(1, 4000): print(roman.toRoman(n))\"", "r");
  ASSERT_NE(p, nullptr);
  std::string text;
  char buf[65536];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
  ASSERT_EQ(::pclose(p), 0) << "python3-roman is needed by this test";
  std::istringstream in(text);
  int n = 0;
  for (std::string numeral; std::getline(in, numeral);) {
    ++n;
    const std::string word = numeral + "-" + std::to_string(n);
    EXPECT_THAT(ProcessInfoReferenceWords("see " + word + ".", false), ElementsAre(word));
    EXPECT_EQ(ProcessInfoReferenceWords("see " + word + ".", true).size(), n <= 21 ? 1u : 0u) << word;
    EXPECT_EQ(RomanToNumber(numeral), n) << numeral;
  }
  EXPECT_EQ(n, 3999);
}

// ---------------------------------------------------------------------------
// Against the test server

TEST(SpecialListsDb, ProcessInfoListsSeriesAndReferencesByPaddedKeys) {
  REQUIRE_TEST_DB();
  Db db;
  const fs::path out = db.Folder / "chosen";
  fs::create_directories(out);
  db.Keyword("ProcessInfo", "no longer needed", "nor this", out.string() + "/");
  EXPECT_THAT(db.Messages, IsEmpty());
  EXPECT_THAT(db.Step.Texts, ElementsAre("Preliminary work", "Find each Brantholm resource",
                                         "Examine 3 associated archival objects", "Sort results, and output"));
  EXPECT_EQ(db.Pct.Caption(), "0");
  // A statement per list, none per row: the repositories, the count, the
  // resources and the objects, and the notes of each.
  EXPECT_EQ(db.Routines->StatementCount(), 6);
  // The longest number part of the run has four digits, so every key has
  // four there; XXII-3, iii-2 and rg-2316 are no series identifiers.
  EXPECT_THAT(
      ExistingLines(out / "ProcessingInfoNotes.txt"),
      ElementsAre(
          "002-0003\tII-3\tIII-7\t2310\t\tHarbour board minutes", "003-0002\tiii-2\tIII-7\t\t23100\tMinutes 1901",
          "003-0007\t\tIII-7\t2310\tRESOURCE\tHarbour board minutes",
          "003-0007\tIII-7\tIII-1234\t2311\t\tFerry timetables",
          "003-1234\t\tIII-1234\t2311\tRESOURCE\tFerry timetables", "003-1234\tIII-1234\tXI-14\t\t23140\tLog 1",
          "005-0001\tV-1\tIII-7\t\t23101\tMinutes 1902", "007-0012\t\tVII-12\t2315\tRESOURCE\tPilot records",
          "007-0012\tVII-12\tXI-14\t\t23140\tLog 1", "011-0014\t\tXI-14\t2314\tRESOURCE\tLighthouse logs",
          "011-0014\tXI-14\tIII-7\t2310\t\tHarbour board minutes", "025-0004\tXXV-4\tIII-7\t\t23100\tMinutes 1901"));
  EXPECT_FALSE(fs::exists(db.Folder / "ProcessingInfoNotes.txt"));
  // Without a folder the list goes into the dump folder.
  db.Keyword("ProcessInfo");
  EXPECT_EQ(ExistingLines(db.Folder / "ProcessingInfoNotes.txt").size(), 12u);
}

TEST(SpecialListsDb, ProcessInfoWithoutTheRepositoryReturnsWithAMessage) {
  REQUIRE_TEST_DB();
  Db db;
  // The code is compared exactly: the database's own comparison would
  // take SPEC-LISTS for spec-lists.
  db.Settings().SpecialCollectionsRepoCode = "SPEC-LISTS";
  db.Keyword("ProcessInfo");
  EXPECT_THAT(db.Messages, ElementsAre("There is no repository coded \"SPEC-LISTS\", so there are no "
                                       "processing-information references to list."));
  EXPECT_TRUE(fs::is_empty(db.Folder));
  // A repository without series identifiers gives an empty file.
  db.Settings().SpecialCollectionsRepoCode = "RTN";
  db.Keyword("ProcessInfo");
  EXPECT_THAT(ExistingLines(db.Folder / "ProcessingInfoNotes.txt"), IsEmpty());
}

TEST(SpecialListsDb, BarcodesOfOneLocationBeginWithThePrefix) {
  REQUIRE_TEST_DB();
  Db db;
  db.Keyword("TobbBarcodes");
  EXPECT_EQ(db.Routines->StatementCount(), 1);
  // 23101 is housed there twice; 49231000003 has another beginning; the
  // container at the other location and the one without a barcode are not listed.
  EXPECT_THAT(ExistingLines(db.Folder / "TobbBarcodes.txt"),
              ElementsAre("39231000001", "39231000002", "39231000001", "3923_000004"));
  // "_" in the prefix is a character, not a wildcard.
  db.Settings().ItemBarcodePrefix = "3923_";
  db.Keyword("TobbBarcodes");
  EXPECT_THAT(ExistingLines(db.Folder / "TobbBarcodes.txt"), ElementsAre("3923_000004"));
  db.Settings().ItemBarcodePrefix = "%";
  db.Keyword("TobbBarcodes");
  EXPECT_THAT(ExistingLines(db.Folder / "TobbBarcodes.txt"), IsEmpty());
  // No prefix: every barcode of the location.
  db.Settings().ItemBarcodePrefix = "";
  db.Settings().BarcodeListPath = (db.Folder / "all barcodes.txt").string();
  db.Keyword("TobbBarcodes");
  EXPECT_THAT(ExistingLines(db.Folder / "all barcodes.txt"),
              ElementsAre("39231000001", "39231000002", "39231000001", "49231000003", "3923_000004"));
  db.Settings().BarcodeLocationId = "23109";
  db.Keyword("TobbBarcodes");
  EXPECT_THAT(ExistingLines(db.Folder / "all barcodes.txt"), IsEmpty());
  EXPECT_THAT(db.Messages, IsEmpty());
}

TEST(SpecialListsDb, DigitalObjectsOfOneResource) {
  REQUIRE_TEST_DB();
  Db db;
  // The EAD identifier decides; the file carries the id found for it.
  db.Keyword("ListDigitalObjects", "2321", "dob-2320");
  const auto lines = ExistingLines(db.Folder / "ArchivesSpace.DigitalObjects.2320.txt");
  ASSERT_EQ(lines.size(), 63u);
  // The resource, the count and one statement for every object's digital objects.
  EXPECT_EQ(db.Routines->StatementCount(), 3);
  EXPECT_EQ(lines[0], "dob_ref_23200\t23200\tdob-001\tLetter “one”\tTrue");
  EXPECT_EQ(lines[1], "dob_ref_23202\t23202\tdob-003\tLetter three\tFalse");
  EXPECT_EQ(lines[2], "dob_ref_23202\t23201\tdob-002\tLetter two\tFalse");
  EXPECT_EQ(lines[3], "dob_ref_23203\t23301\tdob-book-01\tPage 1\tTrue");
  EXPECT_EQ(lines[62], "dob_ref_23203\t23360\tdob-book-60\tPage 60\tTrue");
  EXPECT_THAT(db.Step.Texts, ElementsAre("Preparation", "Examine objects", "50 written so far"));
  EXPECT_EQ(db.Pct.Caption(), "100");
  EXPECT_FALSE(fs::exists(db.Folder / "ArchivesSpace.DigitalObjects.2321.txt"));

  // By id, into the folder given: objects without digital objects give an empty file.
  const fs::path out = db.Folder / "chosen";
  fs::create_directories(out);
  db.Keyword("ListDigitalObjects", "2321", "", out.string());
  EXPECT_THAT(ExistingLines(out / "ArchivesSpace.DigitalObjects.2321.txt"), IsEmpty());
  EXPECT_EQ(db.Step.Caption(), "Examine objects");

  // Neither identifier: nothing at all.
  db.Step.Texts.clear();
  db.Keyword("ListDigitalObjects");
  EXPECT_THAT(db.Step.Texts, IsEmpty());
  EXPECT_THAT(db.Messages, IsEmpty());

  // An EAD identifier of no resource: a message and no file.
  db.Keyword("ListDigitalObjects", "", "dob-' OR '1'='1");
  EXPECT_THAT(db.Messages, ElementsAre("There is no resource with the EAD identifier dob-' OR '1'='1."));
  EXPECT_FALSE(fs::exists(db.Folder / "ArchivesSpace.DigitalObjects..txt"));
  // A resource id that would name a file elsewhere is refused.
  EXPECT_THROW(db.Keyword("ListDigitalObjects", "../2320"), SpecialRoutineError);
}

TEST(SpecialListsDb, SpeechesListTheSeriesWithDatesAndDescriptions) {
  REQUIRE_TEST_DB();
  Db db;
  db.Keyword("OutputBrantholmSpeeches", db.Folder.string() + "/");
  EXPECT_THAT(db.Messages, IsEmpty());
  // The step shows each top-level series (I-2339 names no resource).
  EXPECT_THAT(db.Step.Texts,
              ElementsAre("List for I-2330 (1 of 4)", "List for I-2331 (2 of 4)", "List for I-2339 (3 of 4)"));
  // Per series its resource, then its dates, notes and objects: none per object.
  EXPECT_EQ(db.Routines->StatementCount(), 13);
  EXPECT_THAT(ExistingLines(db.Folder / "BrantholmSpeeches (tab-delimited).txt"),
              ElementsAre("Start\tEnd\tExpression\tSeries\tIdentifier\tTitle\tScope/contents",
                          "1951-04-02\t1951-04-03\tApril 1951\tI-2330\tSP-17\tAddress to the harbour board\t"
                          "Speech on the new quay. Contents: Typescript, 4 pages",
                          "\t\t\tI-2330\t\tToast at the launch\tProcessing information",
                          "1962\t\t1962\tI-2331\t\tCommencement speech\t", "\t\t\tI-2332\tHarbour\tQuay speech\t",
                          "1970\t1971\t1970-1971\tI-2332\tShipping\tFerry speech\tAbout ferries.",
                          "\t\t\tI-2332\tShipping\tSecond ferry speech\t"));
}

// The command-line host takes the settings by name.
TEST(SpecialListsDb, ReportHostTakesSettingsByName) {
  const std::string exe = std::string(VELLORY_BINARY_DIR) + "/src/archivesspace/vellory-report";
  ASSERT_TRUE(fs::exists(exe));
  REQUIRE_TEST_DB();
  Db db;
  ::setenv("VELLORY_REPORT_PASSWORD", Env("VELLORY_TEST_DB_PASSWORD").c_str(), 1);
  auto run = [&](std::vector<std::string> more) {
    std::vector<std::string> argv = {exe,
                                     "--dsn",
                                     Env("VELLORY_TEST_DSN"),
                                     "--user",
                                     Env("VELLORY_TEST_DB_USER"),
                                     "--dump-folder",
                                     db.Folder.string()};
    argv.insert(argv.end(), more.begin(), more.end());
    return testing::RunCommand(argv, 60).ExitCode;
  };
  EXPECT_EQ(run({"--setting", "barcode_location_id=23100", "--setting", "item_barcode_prefix=3923_", "Special",
                 "TobbBarcodes"}),
            0);
  EXPECT_THAT(ExistingLines(db.Folder / "TobbBarcodes.txt"), ElementsAre("3923_000004"));
  EXPECT_NE(run({"--setting", "no_such_setting=1", "Special", "TobbBarcodes"}), 0);
  EXPECT_NE(run({"--setting", "dump_folder=/tmp", "Special", "TobbBarcodes"}), 0);
  EXPECT_NE(run({"--setting", "special_collections_repo_code=nosuch", "Special", "ProcessInfo"}), 0);
  EXPECT_FALSE(fs::exists(db.Folder / "ProcessingInfoNotes.txt"));
  ::unsetenv("VELLORY_REPORT_PASSWORD");
}

}  // namespace
}  // namespace vellory
