// The special-collections lists (box and folder list, published list,
// finding-aid lists), the published/unpublished tree walk and the access-note
// list, against the fixture rows of testdata/archivesspace/special_collections.sql.
#include "archivesspace/special_routines.h"
#include "testing/list_files.h"
#include "testing/test_database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "odbc/vger_reader_dll_class6.h"
#include "testing/office_harness.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using testing::Env;
using ::testing::IsEmpty;
using testing::Lines;
using testing::ReadFile;

// ["SPEC","I-4",null,null] -> SPEC-I-4 (the access class does the real work).
std::string Cleaned(std::string_view stored) {
  // Brackets, commas and a bare null stand outside the quotes and are dropped, since only
  // characters seen while `in` is true are collected. Each quote flips `in`, so a part is complete
  // at its closing quote.
  std::string out, part;
  bool in = false;
  for (char c : stored) {
    if (c == '"') {
      // `in` still has its value from before the flip, so this appends at a closing quote only. An
      // empty part adds neither text nor hyphen: ["II","","A"] gives II-A.
      if (in && !part.empty()) out += (out.empty() ? "" : "-") + part;
      part.clear();
      in = !in;
    } else if (in) {
      part += c;
    }
  }
  return out;
}

// One set of routines per test, with a scratch folder, a reader and scripted answers. The hooks
// capture `this`, so the object must stay where it was built; the unique_ptr member and the
// declared destructor leave it neither copyable nor movable. `Routines` is declared after the
// reader, answers and questions its hooks use, and so is destroyed before them.
struct Db {
  // Two random draws keep test processes that run at the same time out of each other's folders,
  // which matters because the list files have fixed names.
  fs::path Folder = fs::temp_directory_path() / ("vellory-speclists-" + std::to_string(std::random_device{}()) +
                                                 std::to_string(std::random_device{}()));
  VgerReaderDllClass6 Reader;
  // Taken from the front, one per question, across all Keyword calls of the test. Once it is
  // empty, every further question is answered No.
  std::deque<bool> Answers;
  // Grows over the whole test and is never cleared, so an expectation on it covers all runs so
  // far.
  std::vector<std::string> Questions;
  std::unique_ptr<SpecialRoutines> Routines;
  TextCaptionLabel Step, Pct;

  // Only sets the connection data; the connection itself is opened through the EnsureConnected
  // hook or by the test.
  Db() {
    fs::create_directories(Folder);
    Reader.DSN(Env("VELLORY_TEST_DSN"));
    Reader.uID(Env("VELLORY_TEST_DB_USER"));
    Reader.PWD(Env("VELLORY_TEST_DB_PASSWORD"));
    SpecialRoutineSettings settings;
    // The setting is a plain string that ends in a slash, as do the folders the tests pass as a
    // parameter.
    settings.DumpFolder = Folder.string() + "/";
    settings.StaffInterfaceBaseUrl = "https://staff.example.edu";
    SpecialRoutineHooks hooks;
    // An open connection is reused, because the second half runs only when Connected() is false.
    hooks.EnsureConnected = [this] { return Reader.Connected() || Reader.ConnectToVoyager(); };
    hooks.CleanIdentifier = Cleaned;
    hooks.Ask = [this](std::string_view q) {
      // Recorded before the answer is looked up, so a question without a scripted answer still
      // shows in `Questions`.
      Questions.emplace_back(q);
      if (Answers.empty()) return false;
      const bool a = Answers.front();
      Answers.pop_front();
      return a;
    };
    Routines = std::make_unique<SpecialRoutines>(Reader, settings, hooks);
  }
  ~Db() {
    // With an error code remove_all reports failure instead of throwing; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(Folder, ec);
  }
  // `p1` means something different for each keyword: a file name, a file name prefix or a folder.
  // `b` selects the titles variant of SpecBrantholmAids.
  void Keyword(const std::string& k, const std::string& p1 = "", bool b = false) {
    Routines->ProgrammerDefinedRoutine("", 0, k, &Step, &Pct, p1, "", "", b);
  }
};

// ---------------------------------------------------------------------------
// Without a database

TEST(SpecialCollectionNames, SeriesNumeralsIToXxiOnly) {
  // "II-" passes: the numeral and the hyphen are enough, and nothing has to follow.
  for (const char* yes : {"I-4", "II-2", "IV-1", "XIV-3", "XXI-1", "XI-4B", "II-"})
    EXPECT_TRUE(IsSeriesNumeralIdentifier(yes)) << yes;
  // Each entry breaks one rule: no numeral before the hyphen, XXII beyond XXI, lower case, no
  // hyphen at all, or the malformed numeral IIII.
  for (const char* no : {"1234", "A-1", "MS-9", "XXII-1", "ii-2", "I", "", "-4", "IIII-1", "I 4"})
    EXPECT_FALSE(IsSeriesNumeralIdentifier(no)) << no;
}

TEST(SpecialCollectionNames, ContainerSortKeysPadEachIndicator) {
  // Zeros are added on the left up to five characters, counting only what stands before a hyphen
  // or space. "12A" has neither and is padded as a whole to 0012A, while "4-5" pads just the 4 and
  // becomes 00004-5.
  const std::pair<std::string, std::string> parts[] = {
      {"3", "00003"},
      {"12A", "0012A"},
      {"4-5", "00004-5"},
      {"12 a", "00012 a"},
      {"1234567 b", "1234567 b"},
      {"", "00000"},
      {"12345", "12345"},
      // Longer than five: kept whole, so box 123456 does not sort as box 23456.
      {"123456", "123456"},
  };
  for (const auto& [in, want] : parts) EXPECT_EQ(ContainerSortPart(in), want) << in;
  EXPECT_EQ(ContainerSortKey("XIV-3", "3", "12", ""), "XIV-3*00003*00012*00000");
  EXPECT_EQ(ContainerSortKey("XIV-3", "3", "", ""), "XIV-3*00003*00000*00000");
  // A third indicator counts only when there is a second one: the "7" is dropped and the key
  // equals the one above.
  EXPECT_EQ(ContainerSortKey("XIV-3", "3", "", "7"), "XIV-3*00003*00000*00000");
  EXPECT_EQ(ContainerSortKey("XIV-3", "12A", "4-5", "12 a"), "XIV-3*0012A*00004-5*00012 a");
  // Without a first indicator the identifier is dropped too, which leaves three zero fields
  // instead of four.
  EXPECT_EQ(ContainerSortKey("XIV-3", "", "12", "1"), "00000*00000*00000");
}

TEST(SpecialCollectionNames, FindingAidKeys) {
  // The numeral becomes three digits and the leading number of the rest four; whatever follows
  // comes after a colon. A number behind a hyphen is padded to two digits, so 7-2B gives 0007:-02B
  // and sorts before 0007:-05. A rest without a leading number counts as 0000.
  const std::array<std::string, 3> list[] = {
      {"XI", "4B", "011-0004:B"},
      {"II", "7-5", "002-0007:-05"},
      {"II", "7-2B", "002-0007:-02B"},
      {"II", "A", "002-0000:A"},
      {"III", "12", "003-0012"},
      {"IV", "3 A", "004-0003: A"},
      {"III", "7-12", "003-0007:-12"},
      // Five digits are kept whole instead of cut to the last four.
      {"IV", "12345", "004-12345"},
  };
  for (const auto& [numeral, rest, want] : list) EXPECT_EQ(FindingAidListKey(numeral, rest), want) << rest;
  // The dump key differs from the list key: the number is padded to three digits, there is no
  // colon, and a number behind a hyphen stays as it is (7-5 gives 007-5). A rest that begins with
  // a letter gets no zeros, and "05" is kept unpadded.
  const std::array<std::string, 3> dump[] = {
      {"IV", "3 A", "004-003 A"}, {"IV", "12a", "004-012a"},   {"IV", "1234", "004-1234"}, {"II", "A", "002-A"},
      {"II", "05", "002-05"},     {"III", "7-5", "003-007-5"}, {"XI", "4B", "011-004B"},   {"I", "", "001-"},
  };
  for (const auto& [numeral, rest, want] : dump) EXPECT_EQ(FindingAidDumpKey(numeral, rest), want) << rest;
}

// ---------------------------------------------------------------------------
// Against the test server

TEST(SpecialCollectionsDb, BoxAndFolderListOfTheUnitResources) {
  REQUIRE_TEST_DB();
  Db db;
  db.Keyword("SpecBrantholmBoxFolder");
  EXPECT_EQ(db.Step.Caption(), "Process main query results");
  const std::string r = "SPEC-XIV-3\tmixed_materials\tXIV-3\tbox\t";
  const std::string title = "\tHolmsted family correspondence\tcirca 1900-1950\t";
  const std::string parent = "Letters from abroad\tcirca 1920\t";
  // The first column is the ContainerSortKey, the second the same parts unpadded. The rows
  // themselves are not in key order: folder 12 of box 3 comes before box 3 without a folder. A
  // title with <**TAB**> in it stays one column, since the marker is not a tab character.
  EXPECT_THAT(
      Lines(db.Folder / "SpecBrantholmBoxFolder.txt"),
      ElementsAre(
          "IV-1*00001*00000*00000\tIV-1*1**\tSPEC-IV-1\tmixed_materials\tIV-1\tbox\t1\t\t\t\t\tFerry timetables\t\t\t\t"
          "Summer timetables\t",
          "IV-1*00002*00000*00000\tIV-1*2**\tSPEC-IV-1\tmixed_materials\tIV-1\tbox\t2\t\t\t\t\tFerry timetables\t\t\t\t"
          "Winter timetables\t",
          "XIV-3*00003*00012*00000\tXIV-3*3*12*\t" + r + "3\tfolder\t12\t\t" + title + parent +
              "Letter<**TAB**>to Holm\t1920/1925",
          "XIV-3*00003*00000*00000\tXIV-3*3**\t" + r + "3\t\t\t\t" + title + parent +
              "Letter<**TAB**>to Holm\t1920/1925",
          "00000*00000*00000\tXIV-3***\t" + r + "\t\t\t\t" + title + parent + "Postcards\t1920",
          "XIV-3*0012A*00004-5*00012 a\tXIV-3*12A*4-5*12 a\t" + r + "12A\tfolder\t4-5\tfolder\t12 a" + title +
              "\t\tOversize\t",
          "XIV-3*123456*1234567 b*00000\tXIV-3*123456*1234567 b*\t" + r + "123456\tfolder\t1234567 b\t\t" + title +
              "\t\tOversize\t"));
  // The count, the dates, the resources with their container rows and the
  // enumeration values: a fixed number of statements however many objects.
  EXPECT_EQ(db.Routines->StatementCount(), 4);
  // The parameter replaces the keyword as the file name; ".txt" is added to it.
  db.Keyword("SpecBrantholmBoxFolder", "Boxes");
  EXPECT_EQ(Lines(db.Folder / "Boxes.txt").size(), 7u);
}

TEST(SpecialCollectionsDb, PublishedListOfTheUnitResources) {
  REQUIRE_TEST_DB();
  Db db;
  db.Keyword("SpecBrantholmCaptions", "Lists");
  EXPECT_THAT(Lines(db.Folder / "ListsPublished.txt"),
              ElementsAre("Published\tI-4\tSpeeches <emph render=\"italic\">and</emph> letters",
                          "NOT\tII-2\tHarbour board minutes", "Published\tII-7-2B\tPilot records, part 2B",
                          "Published\tII-7-5\tPilot records, part 5", "Published\tII-A\tPilot records, annex",
                          "Published\tIII-12\tCustoms letters", "Published\tIV-1\tFerry timetables",
                          "Published\tIV-12a\tFerry tickets", "Published\tIV-3 A\tFerry posters",
                          "Published\tXI-4B\tLighthouse logs",
                          "Published\tXIV-3\tHolmsted <emph>family</emph> correspondence"));
  for (const char* empty : {"Lists.PersonalNames.txt", "Lists.NotPersonalNames.txt", "Lists.Dates.txt",
                            "Lists.Tags.txt", "Lists.Ampersand.txt", "Lists.FullStop.txt"}) {
    // file_size throws for a missing file, so existence is asserted first. The files are created
    // even when there is nothing to put in them.
    ASSERT_TRUE(fs::exists(db.Folder / empty)) << empty;
    EXPECT_EQ(fs::file_size(db.Folder / empty), 0u) << empty;
  }
  // The repository is a setting.
  db.Routines->Settings().SpecialCollectionRepositoryId = "5";
  // The changed setting takes effect on the next run of the same object, and a repository without
  // matches leaves no lines from the first run's kind of list.
  db.Keyword("SpecBrantholmCaptions", "Other");
  EXPECT_THAT(Lines(db.Folder / "OtherPublished.txt"), IsEmpty());
}

TEST(SpecialCollectionsDb, PublishedAndUnpublishedTreeWalk) {
  REQUIRE_TEST_DB();
  Db db;
  // The walk is called directly here and not through a keyword, so the test opens the connection
  // itself.
  ASSERT_TRUE(db.Reader.ConnectToVoyager());
  struct Case {
    std::string Parent;
    bool Published, NotPublished;
  };
  // The flags describe what lies below the parent at any depth, never the parent itself: 7075 is
  // published, yet its row expects false for published because only 7076 is below it.
  const Case cases[] = {
      {"7070", true, true},    // children 7071 (published) and 7072 (not)
      {"7074", true, true},    // 7075 published, its child 7076 not
      {"7075", false, true},   // only 7076 below
      {"7076", false, false},  // no children
      {"7077", true, false},   // 7077 and 7078 name each other: the walk ends
      {"", false, false},
  };
  for (const Case& c : cases) {
    // Reset for each case, because the walk does not clear flags left over from the one before.
    bool published = false, not_published = false;
    db.Routines->YYY_PublishedAndNotPublished_Children(c.Parent, published, not_published);
    EXPECT_EQ(published, c.Published) << c.Parent;
    EXPECT_EQ(not_published, c.NotPublished) << c.Parent;
  }
  // The flags are only ever set.
  bool published = true, not_published = true;
  db.Routines->YYY_PublishedAndNotPublished_Children("7076", published, not_published);
  EXPECT_TRUE(published && not_published);
}

TEST(SpecialCollectionsDb, FindingAidIdListSortedByKey) {
  REQUIRE_TEST_DB();
  Db db;
  db.Answers = {true, false, false};
  db.Keyword("SpecBrantholmAids");
  EXPECT_THAT(db.Questions,
              ElementsAre("Do you want just a list of the IDs (as opposed to a full dump of each "
                          "resource)?",
                          "Do you want to include finding aid information?", "Include summary of locations?"));
  EXPECT_EQ(db.Step.Caption(), "All Brantholm finding aids");
  EXPECT_EQ(db.Pct.Caption(), "0");
  // Sorted by the padded key in the first column, so IV-3 A comes before IV-12A and II-A (number
  // 0000) leads its series. Identifiers are shown in upper case: the stored iii-2 appears as
  // III-2.
  EXPECT_THAT(
      Lines(db.Folder / "AllSpecBrantholmAids.txt"),
      ElementsAre("001-0004\tI-4\tPubl\tSpeeches <emph render=\"italic\">and</emph> letters",
                  "002-0000:A\tII-A\tPubl\tPilot records, annex", "002-0002\tII-2\tNotPub\tHarbour board minutes",
                  "002-0007:-02B\tII-7-2B\tPubl\tPilot records, part 2B",
                  "002-0007:-05\tII-7-5\tPubl\tPilot records, part 5", "003-0002\tIII-2\tPubl\tCustoms ledgers",
                  "003-0012\tIII-12\tPubl\tCustoms letters", "004-0001\tIV-1\tPubl\tFerry timetables",
                  "004-0003: A\tIV-3 A\tPubl\tFerry posters", "004-0012:A\tIV-12A\tPubl\tFerry tickets",
                  "011-0004:B\tXI-4B\tPubl\tLighthouse logs",
                  "014-0003\tXIV-3\tPubl\tHolmsted <emph>family</emph> correspondence",
                  "022-0001\tXXII-1\tPubl\tSeries twenty-two"));
}

TEST(SpecialCollectionsDb, FindingAidIdListWithFindingAidDataOrBuildings) {
  REQUIRE_TEST_DB();
  Db db;
  // Both questions Yes: the finding-aid block, no buildings, an empty line
  // after each entry.
  db.Answers = {true, true, true};
  db.Keyword("SpecBrantholmAids");
  const auto lines = Lines(db.Folder / "AllSpecBrantholmAids.txt");
  // Four lines for each of 13 resources: the heading, the finding-aid title, the line with filing
  // title, date and agent count, and the empty line.
  ASSERT_EQ(lines.size(), 13u * 4u);
  // II-A has no finding-aid data but keeps its lines with empty columns, so the step of four holds
  // throughout.
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 8),
              ElementsAre("001-0004\tI-4\tPubl\tSpeeches <emph render=\"italic\">and</emph> letters",
                          "\tGuide to the speeches", "\tSpeeches, guide\t2001\tAgents: 0", "",
                          "002-0000:A\tII-A\tPubl\tPilot records, annex", "\t", "\t\t\tAgents: 0", ""));
  // Index 9 is 2 * 4 + 1, the second line of the third entry, II-2.
  EXPECT_EQ(lines[9], "\tMinutes of the harbour board");
  EXPECT_EQ(lines[10], "\tHarbour board, minutes\t2002\tAgents: 2");

  // The counter runs on over the life of the routines, so one run is measured as a difference.
  const int64_t before = db.Routines->StatementCount();
  db.Answers = {true, false, true};
  db.Keyword("SpecBrantholmAids", db.Folder.string() + "/");
  // The lookup, the two building statements and the resources.
  EXPECT_EQ(db.Routines->StatementCount() - before, 4);
  // The file is written anew: 13 lines, not added to the 52 of the run before.
  const auto with_buildings = Lines(db.Folder / "AllSpecBrantholmAids.txt");
  ASSERT_EQ(with_buildings.size(), 13u);
  // The buildings form a column before the title. It is empty when a resource has none, and
  // several are joined with "; ".
  EXPECT_EQ(with_buildings[0], "001-0004\tI-4\tPubl\tVault North\tSpeeches <emph render=\"italic\">and</emph> letters");
  EXPECT_EQ(with_buildings[1], "002-0000:A\tII-A\tPubl\t\tPilot records, annex");
  EXPECT_EQ(with_buildings[7], "004-0001\tIV-1\tPubl\tVault North; Vault South\tFerry timetables");
}

TEST(SpecialCollectionsDb, FindingAidIdentifierAndDumpLists) {
  REQUIRE_TEST_DB();
  Db db;
  db.Answers = {false, true};
  db.Keyword("SpecBrantholmAids");
  // No to the first question and Yes to the second gives bare identifiers. This list is not sorted
  // by key: II-7-5 comes before II-7-2B.
  EXPECT_THAT(Lines(db.Folder / "AllSpecBrantholmAids.$$$"),
              ElementsAre("I-4", "II-2", "IV-1", "XXII-1", "XIV-3", "XI-4B", "II-7-5", "II-7-2B", "II-A", "III-2",
                          "III-12", "IV-3 A", "IV-12A"));
  EXPECT_EQ(db.Routines->GeneralReturnParameterString01(), "");

  db.Answers = {false, false};
  db.Keyword("SpecBrantholmAids");
  const auto dump = Lines(db.Folder / "AllSpecBrantholmAids.$$$");
  ASSERT_EQ(dump.size(), 13u);
  // The second column is the FindingAidDumpKey, hence 001-004 where the ID list has 001-0004.
  EXPECT_EQ(dump[0], "I-4\t001-004\t\tSpeeches <emph render=\"italic\">and</emph> letters");
  EXPECT_EQ(dump[5], "XI-4B\t011-004B\t\tLighthouse logs");
  EXPECT_EQ(dump[11], "IV-3 A\t004-003 A\t\tFerry posters");
  EXPECT_EQ(dump[12], "IV-12A\t004-012A\t\tFerry tickets");
  const std::string first = db.Routines->GeneralReturnParameterString01();
  // The return string holds one "id, tab, identifier" pair per line; the first 14 characters reach
  // into the second pair.
  EXPECT_EQ(first.substr(0, 14), "700\tI-4\n701\tII");
  // Identifiers keep their stored case here, unlike those in the list file.
  EXPECT_NE(first.find("712\tiii-2\n"), std::string::npos);
  EXPECT_NE(first.back(), '\n');
  // A second dump run keeps appending.
  db.Answers = {false, false};
  db.Keyword("SpecBrantholmAids");
  // The string has no newline at its end, so the second run has to put one between the two copies.
  EXPECT_EQ(db.Routines->GeneralReturnParameterString01(), first + "\n" + first);
}

TEST(SpecialCollectionsDb, FindingAidTitlesList) {
  REQUIRE_TEST_DB();
  Db db;
  const fs::path other = db.Folder / "other";
  fs::create_directories(other);
  // The last argument selects the titles list, which asks no questions. The folder given receives
  // only an empty AllSpecBrantholmAids.txt, while the titles go into the dump folder.
  db.Keyword("SpecBrantholmAids", other.string() + "/", true);
  EXPECT_THAT(db.Questions, IsEmpty());
  EXPECT_EQ(fs::file_size(other / "AllSpecBrantholmAids.txt"), 0u);
  EXPECT_EQ(db.Step.Caption(), "All Brantholm finding aids (titles)");
  EXPECT_EQ(db.Pct.Caption(), "100");
  const auto lines = Lines(db.Folder / "Brantholm.TitleInformation.txt");
  ASSERT_EQ(lines.size(), 13u);
  // The first column is the identifier as the CleanIdentifier hook returns it, with its SPEC part;
  // the second is without it.
  EXPECT_EQ(lines[0],
            "SPEC-I-4\tI-4\tSpeeches <emph render=\"italic\">and</emph> letters\tGuide to the speeches\t"
            "Speeches, guide");
  EXPECT_EQ(lines[9], "SPEC-iii-2\tiii-2\tCustoms ledgers\t\t");
}

TEST(SpecialCollectionsDb, FindingAidListsWithoutTheRepositorySayWhy) {
  REQUIRE_TEST_DB();
  Db db;
  db.Routines->Settings().SpecialCollectionsRepoCode = "SPEC";  // codes are compared exactly
  // Both variants must stop at the repository lookup, before any question is asked or any file is
  // created, as the two checks after the loop show.
  for (bool titles : {false, true}) {
    db.Keyword("SpecBrantholmAids", db.Folder.string() + "/", titles);
    EXPECT_EQ(db.Routines->LastMessage(),
              "There is no repository coded \"SPEC\", so there are no finding aids to list.");
  }
  EXPECT_THAT(db.Questions, IsEmpty());
  EXPECT_TRUE(fs::is_empty(db.Folder));
}

TEST(SpecialCollectionsDb, AccessNotesOfTheChosenRepository) {
  REQUIRE_TEST_DB();
  Db db;
  db.Keyword("SpecialListsForPilko");
  EXPECT_THAT(db.Questions, ElementsAre("Is this for Corvandel?"));
  // Without a scripted answer the reply is No, which selects repository 5; Yes selects 4 further
  // down. The number is part of the file name and is the first column.
  EXPECT_THAT(Lines(db.Folder / "ResourcesWithAccessNotes.5.txt"),
              ElementsAre("5\t750\taccessrestrict\tar7000\tClosed until 2040.",
                          "5\t750\taccessrestrict\tar7002\tAsk the \\\"curator\\\".",
                          // Note texts as stored: the escapes of the line break stay.
                          "5\t752\taccessrestrict\tar7004\tFragile.\\r\\nUse the copies."));
  db.Answers = {true};
  db.Keyword("SpecialListsForPilko");
  EXPECT_THAT(Lines(db.Folder / "ResourcesWithAccessNotes.4.txt"), IsEmpty());
}

TEST(SpecialCollectionsDb, ReportHostAnswersTheQuestionsInOrder) {
  const std::string exe = std::string(VELLORY_BINARY_DIR) + "/src/archivesspace/vellory-report";
  // Checked ahead of the database requirement, so a host that was not built fails the test in
  // either case.
  ASSERT_TRUE(fs::exists(exe));
  REQUIRE_TEST_DB();
  Db db;
  ::setenv("VELLORY_REPORT_PASSWORD", Env("VELLORY_TEST_DB_PASSWORD").c_str(), 1);
  // The host is a separate process with its own connection; `db` only lends it the folder and
  // removes it afterwards. The password goes through the environment and not the argument list.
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
  // Yes, No, Yes: the ID list with the buildings.
  EXPECT_EQ(run({"--answers", "yny", "Special", "SpecBrantholmAids"}), 0);
  const auto lines = Lines(db.Folder / "AllSpecBrantholmAids.txt");
  ASSERT_EQ(lines.size(), 13u);
  // The same line as in the in-process run with the answers true, false, true.
  EXPECT_EQ(lines[7], "004-0001\tIV-1\tPubl\tVault North; Vault South\tFerry timetables");
  // No answers: every question is answered No.
  EXPECT_EQ(run({"--setting", "access_note_repository_no=7", "Special", "SpecialListsForPilko"}), 0);
  // The setting replaces the repository that the answer No selects, so the file name ends in 7
  // instead of 5.
  EXPECT_THAT(Lines(db.Folder / "ResourcesWithAccessNotes.7.txt"), IsEmpty());
  EXPECT_EQ(run({"--setting", "special_collection_repository_id=5", "Special", "SpecBrantholmCaptions", "R"}), 0);
  EXPECT_EQ(fs::file_size(db.Folder / "RPublished.txt"), 0u);
  // An unknown repository code, which in process only sets LastMessage, must reach the caller as a
  // non-zero exit code.
  EXPECT_NE(run({"--setting", "special_collections_repo_code=nosuch", "Special", "SpecBrantholmAids"}), 0);
  ::unsetenv("VELLORY_REPORT_PASSWORD");
}

}  // namespace
}  // namespace vellory
