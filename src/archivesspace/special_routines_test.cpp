/*
 * Checks the special routines on two levels: pure helpers (dump paths, statement check, box keys,
 * routine table) without a database, and whole routines against the fixture rows of a test server.
 * The server tests build a Db, which owns a fresh dump folder, a reader and a SpecialRoutines with
 * recording hooks, run a keyword or a statement through the dispatcher, then read the written
 * files back and compare lines. Other rows may be present on the server, so many tests first keep
 * only rows with fixture ids or "rtn-" identifiers. The last tests also go through the access
 * class and the command-line host, which need the global dump folder set or a request filled.
 */
#include "archivesspace/special_routines.h"
#include "testing/list_files.h"
#include "testing/test_database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>

#include "archivesspace/as_assistant.h"
#include "archivesspace/special_routines_host.h"
#include "odbc/vger_reader_dll_class6.h"
#include "platform/workbook.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

using testing::Env;
using testing::Lines;
using testing::ReadFile;

// Two random numbers make names in the shared temporary directory unlikely to collide when test
// runs overlap.
std::string Token() {
  std::random_device rd;
  return std::to_string(rd()) + std::to_string(rd());
}

// The result has at least one field, so f[0] can be read even for an empty line. Empty fields are
// kept: "a", TAB, TAB, "b" gives three fields, and a TAB at the end gives an empty last one.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f(1);
  for (char c : line) {
    if (c == '\t')
      f.emplace_back();
    else
      f.back() += c;
  }
  return f;
}

// The lines whose field `n` (0-based) satisfies `keep`.
template <typename Pred>
std::vector<std::string> Keep(const std::vector<std::string>& lines, Pred keep) {
  // The order of the file is kept, so an ElementsAre on the result also checks the order in which
  // the routine wrote its rows.
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (keep(Fields(l))) out.push_back(l);
  return out;
}

// Only quoted parts count: commas, brackets and null lie outside the quotes and are dropped, and
// an empty quoted part adds no dash. A text without quotes comes out empty.
std::string Cleaned(std::string_view stored) {
  // ["RTN","60",null,null] -> RTN-60 (the access class does the real work).
  std::string out, part;
  bool in = false;
  for (char c : stored) {
    if (c == '"') {
      if (in && !part.empty()) out += (out.empty() ? "" : "-") + part;
      part.clear();
      in = !in;
    } else if (in) {
      part += c;
    }
  }
  return out;
}

// The hooks capture `this` and the routines are built on Reader, so a Db must stay where it was
// constructed. Routines is declared after Reader and is therefore destroyed before it.
struct Db {
  fs::path Folder = fs::temp_directory_path() / ("vellory-routines-" + Token());
  VgerReaderDllClass6 Reader;
  // Set to false, it makes the connection hook refuse without asking the server.
  bool ConnectOk = true;
  // Counts each time the hook is asked, whether or not a connection results.
  int ConnectCalls = 0;
  // Read at each poll through the captured pointer, so a test can set it after construction and
  // before the run.
  bool Cancel = false;
  std::vector<std::string> Messages;
  std::unique_ptr<SpecialRoutines> Routines;
  TextCaptionLabel Step, Pct;

  Db() {
    fs::create_directories(Folder);
    Reader.DSN(Env("VELLORY_TEST_DSN"));
    Reader.uID(Env("VELLORY_TEST_DB_USER"));
    Reader.PWD(Env("VELLORY_TEST_DB_PASSWORD"));
    SpecialRoutineSettings settings;
    settings.DumpFolder = Folder.string() + "/";
    settings.StaffInterfaceBaseUrl = "https://staff.example.edu";
    settings.PublicInterfaceBaseUrl = "https://public.example.edu";
    SpecialRoutineHooks hooks;
    hooks.EnsureConnected = [this] {
      ++ConnectCalls;
      // The connection is opened at the first request for it and reused while it stays open.
      return ConnectOk && (Reader.Connected() || Reader.ConnectToVoyager());
    };
    hooks.CleanIdentifier = Cleaned;
    hooks.CancelRequested = [this] { return Cancel; };
    hooks.MessageBox = [this](std::string_view m) { Messages.emplace_back(m); };
    Routines = std::make_unique<SpecialRoutines>(Reader, settings, hooks);
  }
  ~Db() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(Folder, ec);
  }
  // Empty statement text and zero columns leave the keyword to choose the routine. The second and
  // third parameters stay empty, so tests that need them call the dispatcher directly.
  void Keyword(const std::string& k, const std::string& p1 = "", bool b = false) {
    Routines->ProgrammerDefinedRoutine("", 0, k, &Step, &Pct, p1, "", "", b);
  }
};

// Gets the expected rows from the command-line client, independently of the reader under test. -B
// gives TAB-separated rows and -N leaves out the column names.
std::string MariadbBatch(const std::string& sql) {
  const std::string path = (fs::temp_directory_path() / ("vellory-sql-" + Token())).string();
  // The statement goes through a file so that its quotes need no escaping for the shell. The
  // temporary stream closes at the end of this line, so the text is on disk before the client
  // starts.
  std::ofstream(path) << sql << ";\n";
  const std::string cmd = "mariadb --defaults-file='" + Env("VELLORY_TEST_DB_CLIENT_CNF") + "' -B -N < '" + path + "'";
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  char buf[65536];
  // The pipe is tested before each read, so a failed popen skips the loop and is reported by the
  // -1 in the check below.
  for (size_t n; p && (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  EXPECT_EQ(p ? ::pclose(p) : -1, 0);
  fs::remove(path);
  return out;
}

// ---------------------------------------------------------------------------
// Without a database

TEST(SpecialRoutinesNames, DumpPathsStayInTheDumpFolder) {
  struct Case {
    std::string Folder, Name;
    bool Ok;
    std::string Path;
  };
  // A folder works with or without its closing slash, and ".txt" alone is a valid name. Separators
  // of either kind, "..", a line break, an empty folder or name and a name of 201 characters are
  // refused.
  const Case cases[] = {
      {"/tmp/d/", "AsThings.txt", true, "/tmp/d/AsThings.txt"},
      {"/tmp/d", "x.txt", true, "/tmp/d/x.txt"},
      {"/tmp/d/", ".txt", true, "/tmp/d/.txt"},
      {"", "x.txt", false, ""},
      {"/tmp/d/", "", false, ""},
      {"/tmp/d/", "..", false, ""},
      {"/tmp/d/", "../etc/passwd", false, ""},
      {"/tmp/d/", "a/b.txt", false, ""},
      {"/tmp/d/", "a\\b.txt", false, ""},
      {"/tmp/d/", "a\nb.txt", false, ""},
      {"/tmp/d/", std::string(201, 'a'), false, ""},
  };
  for (const Case& c : cases) {
    std::string path, error;
    EXPECT_EQ(CheckedDumpPath(c.Folder, c.Name, path, error), c.Ok) << c.Name;
    // On a refusal the path must stay empty, so a caller that ignores the result has no name to
    // open.
    EXPECT_EQ(path, c.Path) << c.Name;
    if (!c.Ok) {
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(SpecialRoutinesNames, OnlyReadingStatementsMayBeDumped) {
  const std::pair<std::string, bool> cases[] = {
      {"SELECT id FROM resource", true},
      {"  select id from resource where title = 'into; drop'", true},
      {"WITH x AS (SELECT 1) SELECT * FROM x", true},
      {"SHOW TABLES", true},
      {"SELECT 1;", true},
      {"SELECT `into` FROM t", true},
      {"SELECT 1 -- ; DELETE FROM resource\n", true},
      {"DELETE FROM resource", false},
      {"UPDATE resource SET title = ''", false},
      {"SELECT 1; DELETE FROM resource", false},
      {"SELECT * FROM resource INTO OUTFILE '/tmp/x'", false},
      {"SELECT id INTO @v FROM resource", false},
      {"SELECT * FROM resource FOR UPDATE", false},
      {"SELECT * FROM resource LOCK IN SHARE MODE", false},
      {"SELECT 1 /*! ; DELETE FROM resource */", false},
      {"", false},
      {"  -- nothing", false},
  };
  for (const auto& [sql, ok] : cases) {
    std::string why;
    EXPECT_EQ(IsReadOnlyStatement(sql, why), ok) << sql;
    if (!ok) {
      EXPECT_FALSE(why.empty()) << sql;
    }
  }
}

// Pins the number of keywords and four positions in the list. The set drops duplicates, so its
// size would fall below 25 if a keyword occurred twice.
TEST(SpecialRoutinesNames, TwentyFiveKeywordsInTheirOrder) {
  const auto& k = SpecialRoutineKeywords();
  ASSERT_EQ(k.size(), 25u);
  EXPECT_EQ(k.front(), "OutputBrantholmSpeeches");
  EXPECT_EQ(k[8], "FindIdentifier");
  EXPECT_EQ(k[16], "NoteText");
  EXPECT_EQ(k.back(), "ListDigitalObjects");
  EXPECT_EQ(std::set<std::string>(k.begin(), k.end()).size(), 25u);
}

// ---------------------------------------------------------------------------
// Against the test server

TEST(SpecialRoutinesDb, UnknownKeywordGivesTheRefusalAndReturns) {
  REQUIRE_TEST_DB();
  Db db;
  // This differs from the keyword NoteText in case only, so the refusal shows that keywords are
  // matched with their case.
  db.Keyword("notetext");
  EXPECT_THAT(db.Messages, ElementsAre("Your special routine notetext not defined"));
  // The refusal must come before a statement is sent or a file is created.
  EXPECT_EQ(db.Routines->StatementCount(), 0);
  EXPECT_TRUE(fs::is_empty(db.Folder));
}

TEST(SpecialRoutinesDb, NoConnectionDoesNothing) {
  REQUIRE_TEST_DB();
  Db db;
  db.ConnectOk = false;
  db.Routines->ProgrammerDefinedRoutine("SELECT 1", 1, "", &db.Step, &db.Pct, "dump", "", "", false);
  // The keyword is an unknown one, yet no message is expected: the connection is asked for before
  // the keyword is judged.
  db.Keyword("notetext");
  EXPECT_EQ(db.ConnectCalls, 2);
  EXPECT_THAT(db.Messages, IsEmpty());
  EXPECT_TRUE(fs::is_empty(db.Folder));
}

TEST(SpecialRoutinesDb, SqlDumpEqualsTheClientsBatchOutput) {
  REQUIRE_TEST_DB();
  Db db;
  // hex() turns the titles into plain ASCII, so character sets and the client's escaping cannot
  // cause a difference. The ORDER BY gives both sides the same row order.
  const std::string sql =
      "SELECT id, ead_id, repo_id, hex(title), publish FROM resource WHERE id BETWEEN 60 AND 69 ORDER BY id";
  db.Routines->ProgrammerDefinedRoutine(sql, 5, "", &db.Step, &db.Pct, "rtn-dump", "", "", false);
  std::string expected = MariadbBatch(sql);
  ASSERT_FALSE(expected.empty());
  std::string got = ReadFile(db.Folder / "rtn-dump.txt");
  std::string got_lf;
  // Drops a CR only where an LF follows, because the dump may end its lines with CR LF while the
  // client uses LF. A CR inside a value stays and would show as a difference.
  for (size_t i = 0; i < got.size(); ++i)
    if (!(got[i] == '\r' && i + 1 < got.size() && got[i + 1] == '\n')) got_lf += got[i];
  EXPECT_EQ(got_lf, expected);
}

TEST(SpecialRoutinesDb, SqlDumpNumbersRowsAndCleansTheIdentifierColumn) {
  REQUIRE_TEST_DB();
  Db db;
  // Column 2 comes out cleaned. Column 3 keeps rtn-60 although its alias is Identifier; Cleaned
  // would have returned an empty text for it, as the value has no quotes.
  db.Routines->ProgrammerDefinedRoutine(
      "SELECT id, identifier, ead_id AS Identifier FROM resource WHERE id IN (60, 61) ORDER BY id", 3, "", &db.Step,
      &db.Pct, "numbered", "", "", true);
  EXPECT_THAT(Lines(db.Folder / "numbered.txt"),
              ElementsAre("Row 1 1:60 2:RTN-60 3:rtn-60", "Row 2 1:61 2:RTN-61 3:rtn-61"));
  db.Routines->ProgrammerDefinedRoutine("SELECT id, ead_id FROM resource WHERE id = 60", 0, "", &db.Step, &db.Pct,
                                        "nocolumns", "", "", false);
  // The column count given, not the width of the result, decides what is written: zero columns
  // leave one empty line for the one row.
  EXPECT_THAT(Lines(db.Folder / "nocolumns.txt"), ElementsAre(""));
  // A NULL first value is a value like any other: the rows after it are kept.
  db.Routines->ProgrammerDefinedRoutine(
      "SELECT ead_location, ead_id FROM resource WHERE id IN (60, 61, 62) ORDER BY id DESC", 2, "", &db.Step, &db.Pct,
      "nulls", "", "", false);
  // The ids come in descending order, so the two rows with a NULL location precede the one that
  // has a value. A NULL is written as an empty field and the TAB after it stays.
  EXPECT_THAT(Lines(db.Folder / "nulls.txt"),
              ElementsAre("\trtn-62", "\trtn-61", "https://ead.example.edu/rtn-60.xml\trtn-60"));
}

TEST(SpecialRoutinesDb, SqlDumpRefusesWritesAndNamesOutsideTheFolder) {
  REQUIRE_TEST_DB();
  Db db;
  EXPECT_THROW(db.Routines->ProgrammerDefinedRoutine("DELETE FROM resource WHERE id = 60", 1, "", &db.Step, &db.Pct,
                                                     "x", "", "", false),
               SpecialRoutineError);
  EXPECT_THROW(db.Routines->ProgrammerDefinedRoutine("SELECT 1", 1, "", &db.Step, &db.Pct, "../escape", "", "", false),
               SpecialRoutineError);
  EXPECT_THROW(db.Routines->ProgrammerDefinedRoutine("SELECT 1 INTO OUTFILE '/tmp/x'", 1, "", &db.Step, &db.Pct, "x",
                                                     "", "", false),
               SpecialRoutineError);
  // Checked before the next statement runs, because that one passes the check and fails only at
  // the server, and the test makes no claim about a file it may leave.
  EXPECT_TRUE(fs::is_empty(db.Folder));
  EXPECT_FALSE(fs::exists(db.Folder.parent_path() / "escape.txt"));
  // A statement the server refuses reaches the caller.
  EXPECT_THROW(db.Routines->ProgrammerDefinedRoutine("SELECT nosuchcolumn FROM resource", 1, "", &db.Step, &db.Pct,
                                                     "bad", "", "", false),
               VgerReadError);
}

// Tells the fixture's date ids, 600 to 619, from others. The comparison is by text, so the length
// must be checked too: "61" and "6100" both sort between "600" and "619".
bool MyDate(const std::vector<std::string>& f, size_t n) {
  return f.size() > n && f[n].size() == 3 && f[n] >= "600" && f[n] <= "619";
}

TEST(SpecialRoutinesDb, FunnyDatesFindExactlyTheFixtureFaults) {
  REQUIRE_TEST_DB();
  Db db;
  db.Keyword("FindResourcesWithFunnyDates");
  EXPECT_EQ(db.Step.Caption(), "Resources with funny dates");
  const auto lines = Lines(db.Folder / "AsThingsWithFunnyDates.txt");
  ASSERT_FALSE(lines.empty());
  // The first line is a marker and not a result row, so the filter below leaves it out.
  EXPECT_EQ(Fields(lines.front())[0], "PRELIMINARY");
  const std::string s = "https://staff.example.edu/resources/";
  EXPECT_THAT(
      Keep(lines, [](const auto& f) { return f[0] != "PRELIMINARY" && MyDate(f, 2); }),
      ElementsAre(
          "circa 1920\tsingle\t600\trtn-60\tHolmgaard Papers [sup]2[/sup]\t\t" + s + "60/edit#tree::resource_60\t\t60",
          "1920 - 1925\tinclusive\t601\trtn-60\tHolmgaard Papers [sup]2[/sup]\tLetter to <b>Holm</b>\t" + s +
              "60/edit#tree::archival_object_600\t600\t60",
          "ca. 1930\tsingle\t602\trtn-60\tHolmgaard Papers [sup]2[/sup]\tDiary\t" + s +
              "60/edit#tree::archival_object_601\t601\t60",
          "undated\tsingle\t603\t???\tFRAMMIS\tFRAMMIS\t" + s + "0/edit#tree::archival_object_649\t649\t0",
          "about 1940\tsingle\t604\trtn-61\tLetters of Ida Holm\tSmith & Sons\t" + s +
              "61/edit#tree::archival_object_602\t602\t60"));
  // The length is tested before f[1] is read, since a line without a TAB has only one field.
  EXPECT_THAT(Keep(Lines(db.Folder / "AsThingsWithBadExpressions.txt"),
                   [](const auto& f) { return f.size() > 1 && f[1] == "rtn-60"; }),
              ElementsAre("1920 - 1925\trtn-60\tHolmgaard Papers [sup]2[/sup]\t60\t600\tLetter to <b>Holm</b>"));
}

TEST(SpecialRoutinesDb, RedundantExpressionsShowBeginAndEnd) {
  REQUIRE_TEST_DB();
  Db db;
  // The other check's files are replaced.
  db.Keyword("FindResourcesWithFunnyDates");
  db.Keyword("FindDatesWithRedundantExpressions");
  const std::string s = "https://staff.example.edu/resources/";
  // The date id is field 4 here and not field 2, because this check writes the begin and end dates
  // between the expression and the type.
  EXPECT_THAT(
      Keep(Lines(db.Folder / "AsThingsWithFunnyDates.txt"),
           [](const auto& f) { return f[0] != "PRELIMINARY" && MyDate(f, 4); }),
      ElementsAre("1950-1960\t1950\t1960\tinclusive\t605\trtn-62\tHarbour maps\t\t" + s + "62/edit#tree::resource_62",
                  "1970\t1970\t\tsingle\t606\trtn-62\tHarbour maps\tMap “North” – 1900\t" + s +
                      "62/edit#tree::archival_object_605"));
  // The funny-dates run before this one put a row for rtn-60 into the same file, so an empty
  // result shows that the file was written anew and not appended to.
  EXPECT_THAT(Keep(Lines(db.Folder / "AsThingsWithBadExpressions.txt"),
                   [](const auto& f) { return f.size() > 1 && f[1].rfind("rtn-", 0) == 0; }),
              IsEmpty());
}

TEST(SpecialRoutinesDb, BadTitlesFindExactlyTheFixtureFaults) {
  REQUIRE_TEST_DB();
  Db db;
  db.Keyword("FindResourcesWithBadTitles");
  const std::string s = "https://staff.example.edu/resources/";
  const auto mine = Keep(Lines(db.Folder / "AsThingsWithBadTitles.txt"), [](const auto& f) {
    return f.size() == 5 && (f[3].rfind("rtn-", 0) == 0 || f[2].find("_604") != std::string::npos);
  });
  // One title with two faults gives one row with both marks, as in OBJECT TAB FMT. The TAB itself
  // is written as <**TAB**>, which keeps each row at five fields.
  EXPECT_THAT(
      mine, ElementsAre("RESOURCE SUP\tRTN\t" + s + "60/edit#tree::resource_60\trtn-60\tHolmgaard Papers [sup]2[/sup]",
                        "OBJECT TAB FMT\tRTN\t" + s +
                            "60/edit#tree::archival_object_600\trtn-60\tLetter<**TAB**>to <b>Holm</b>",
                        "OBJECT AMP\tRTN\t" + s + "61/edit#tree::archival_object_602\trtn-61\tSmith & Sons",
                        "OBJECT FMT\t???\t" + s + "0/edit#tree::archival_object_604\t???\tLoose <i>leaf</i>"));
}

TEST(SpecialRoutinesDb, EadLocationsAndFilingTitles) {
  REQUIRE_TEST_DB();
  Db db;
  db.Keyword("EadLocation");
  const std::string s = "https://staff.example.edu/resources/";
  EXPECT_THAT(Keep(Lines(db.Folder / "AsThingsWithEadLocation.txt"),
                   [](const auto& f) { return f.size() == 5 && f[3].rfind("rtn-", 0) == 0; }),
              ElementsAre("RTN\thttps://ead.example.edu/rtn-60.xml\t" + s +
                              "60/edit#tree::resource_60\trtn-60\t"
                              "Holmgaard Papers [sup]2[/sup]",
                          "frammis\thttps://ead.example.edu/rtn-63.xml\t" + s +
                              "63/edit#tree::resource_63\trtn-63\t"
                              "Ships and boats"));

  db.Keyword("FilingTitleDiscrepancy");
  EXPECT_EQ(db.Step.Caption(), "Filing title discrepancies");
  // Eight fields are required so that shorter lines are passed over and the fixed indexes used
  // below exist.
  const auto mine = Keep(Lines(db.Folder / "FilingTitleDiscrepancy.txt"),
                         [](const auto& f) { return f.size() == 8 && f[2].rfind("rtn-", 0) == 0; });
  // 60: the same words in another order; 61: "of" once too often; 62: no
  // filing title (nor 64); 63: the TAB's mark reads as a tag and joins two words.
  ASSERT_EQ(mine.size(), 4u);
  EXPECT_EQ(mine[0], "RTN\tRTN-61\trtn-61\t\t\tLetters of Ida Holm\tOF\tLetters of of Ida Holm");
  // The fifth field repeats the fourth in hex: 48 41 52 is HAR, and 20 2F 20 is the slash between
  // its blanks.
  EXPECT_EQ(mine[1], "RTN\tRTN-62\trtn-62\tHARBOUR / MAPS\t484152424F5552202F204D415053\tHarbour maps\t\t");
  EXPECT_EQ(Fields(mine[2])[3], "HOLM / FAMILY / PHOTOGRAPHS");
  EXPECT_EQ(Fields(mine[3])[0], "frammis");
}

TEST(SpecialRoutinesDb, FilingTitleCheckStopsWhenCancelled) {
  REQUIRE_TEST_DB();
  Db db;
  // Set before the run, so the first poll already finds the cancel and no row is written.
  db.Cancel = true;
  db.Keyword("FilingTitleDiscrepancy");
  EXPECT_EQ(ReadFile(db.Folder / "FilingTitleDiscrepancy.txt"), "");
}

}  // namespace
}  // namespace vellory

namespace vellory {
namespace {

// ExitCode starts at -1, so a result that was never filled cannot pass for a successful
// conversion.
struct OfficeCsv {
  int ExitCode = -1;
  std::string Text;
};

// The worksheet `sheet` (1-based) of a workbook as the office suite's CSV
// export writes it (UTF-8, comma, double quotes).
OfficeCsv OfficeSheetCsv(const fs::path& workbook, int sheet, const fs::path& work) {
  const fs::path out = work / "csv";
  fs::create_directories(out);
  // The last number in the filter selects the sheet to export.
  const std::string filter =
      "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false," + std::to_string(sheet);
  // A profile inside the work folder keeps the run apart from the user's own settings and from an
  // office instance that is already open. The timeout ends a conversion that hangs, which then
  // shows as a nonzero exit code.
  const std::string cmd = "timeout 180 soffice -env:UserInstallation=file://" + (work / "profile").string() +
                          " --headless --norestore --convert-to '" + filter + "' --outdir '" + out.string() + "' '" +
                          workbook.string() + "' >/dev/null 2>&1";
  OfficeCsv r;
  r.ExitCode = std::system(cmd.c_str());
  // The exported file is found by its extension, so its exact name does not matter. The folder
  // should hold one export only, as a later match would replace the text.
  for (const auto& e : fs::directory_iterator(out))
    if (e.path().extension() == ".csv") r.Text = ReadFile(e.path());
  return r;
}

TEST(SpecialRoutinesDb, IdentifierMatchingWritesAWorkbookBothReadersOpen) {
  REQUIRE_TEST_DB();
  Db db;
  const fs::path wb = fs::path(VELLORY_TESTDATA_DIR) / "archivesspace" / "workbooks";
  const fs::path work = db.Folder / "matching";
  fs::create_directories(work);
  // The routine writes its results beside the source workbook, so it works on a copy and the test
  // data stays unchanged.
  fs::copy_file(wb / "identifier_source.xlsx", work / "identifier_source.xlsx");
  db.Routines->ProgrammerDefinedRoutine("", 0, "FindIdentifier", &db.Step, &db.Pct, "rtn-64",
                                        (work / "identifier_source.xlsx").string(),
                                        (wb / "identifier_template.xlsx").string(), false);
  EXPECT_THAT(db.Messages, IsEmpty());
  // The scratch file names what the matching could not settle: a box and folder used by several
  // titles, a repeated digital object identifier and a key that was not found. Its lines are
  // expected in this order.
  EXPECT_THAT(Lines(work / "rtn-64.Scratch.txt"),
              ElementsAre("B/F 00012/00003 used multiple times; title Diary pages",
                          "B/F 00012/00003 used multiple times; title Letter to Holm, again",
                          "SAME DIGITIAL OBJECT IDENTIFIER!!!", "No B/F for 00099/00001\tNot in any box"));

  // The project's reader.
  Workbook out = Workbook::Open(work / "rtn-64.xlsx");
  ASSERT_EQ(out.Sheets().size(), 3u);
  const Worksheet data = out.ReadSheet(*out.FindSheet("Data"));
  // dig-001 appears twice because two titles share its box and folder. The scratch file reports
  // this, but the rows are still written.
  const std::vector<std::vector<std::string>> expected = {
      {"64", "rtn-64", "", "rtn_ref_640", "dig-001", "Letter to Holm", "True", "image/tiff", "image/tiff"},
      {"64", "rtn-64", "", "rtn_ref_640", "dig-002", "Diary pages", "True", "image/jpeg", "image/jpeg"},
      {"64", "rtn-64", "", "rtn_ref_640", "dig-001", "Letter to Holm, again", "True", "image/tiff", "image/tiff"},
      {"64", "rtn-64", "", "rtn_ref_642", "dig-004", "Landscapes “north”", "True", "007", "007"},
      {"64", "rtn-64", "", "rtn_ref_643", "dig-005", "Oversize", "True", "image/tiff", "image/tiff"},
  };
  // The data starts at B6, below the template's heading in row 5: r = 0 and c = 0 give row 6,
  // column 2, and the last row, r = 4, is row 10.
  for (size_t r = 0; r < expected.size(); ++r)
    for (size_t c = 0; c < expected[r].size(); ++c)
      EXPECT_EQ(data.Cell(static_cast<int64_t>(r + 6), static_cast<int64_t>(c + 2)), expected[r][c])
          << "row " << r + 6 << " column " << c + 2;
  EXPECT_EQ(data.Kind("B6"), CellKind::Number);
  // I9 is r = 3 and c = 7, the value 007. Stored as a number it would lose its zeros.
  EXPECT_EQ(data.Kind("I9"), CellKind::Text);  // digits stay text
  EXPECT_EQ(data.Kind("H6"), CellKind::Boolean);
  EXPECT_EQ(data.Cell("B5"), "Resource id");  // the template's heading stays
  // Five rows from row 6 end at row 10, so no rows of the template may remain below them.
  EXPECT_EQ(data.LastRow(), 10);

  // The office suite.
  const OfficeCsv csv = OfficeSheetCsv(work / "rtn-64.xlsx", 2, db.Folder);
  ASSERT_EQ(csv.ExitCode, 0);
  std::vector<std::string> rows;
  std::istringstream in(csv.Text);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  ASSERT_GE(rows.size(), 10u) << csv.Text;
  // Index 5 is sheet row 6, since the vector counts from 0. The leading comma is the empty column
  // A, and the office suite writes the boolean as TRUE.
  EXPECT_EQ(rows[5], ",64,rtn-64,,rtn_ref_640,dig-001,Letter to Holm,TRUE,image/tiff,image/tiff");
  EXPECT_EQ(rows[8], ",64,rtn-64,,rtn_ref_642,dig-004,Landscapes “north”,TRUE,007,007");
}

TEST(SpecialRoutinesDb, IdentifierMatchingOfAnUnknownResourceWritesNoWorkbook) {
  REQUIRE_TEST_DB();
  Db db;
  const fs::path wb = fs::path(VELLORY_TESTDATA_DIR) / "archivesspace" / "workbooks";
  const fs::path src = db.Folder / "identifier_source.xlsx";
  fs::copy_file(wb / "identifier_source.xlsx", src);
  // An identifier holding quotes is looked up as it is.
  db.Routines->ProgrammerDefinedRoutine("", 0, "FindIdentifier", &db.Step, &db.Pct, "rtn-' OR '1'='1", src.string(),
                                        (wb / "identifier_template.xlsx").string(), false);
  EXPECT_THAT(db.Messages, ElementsAre("Frammis!"));
  // Cleared so that the next check sees only the message of the second run.
  db.Messages.clear();
  db.Routines->ProgrammerDefinedRoutine("", 0, "FindIdentifier", &db.Step, &db.Pct, "no-such-ead", src.string(),
                                        (wb / "identifier_template.xlsx").string(), false);
  EXPECT_THAT(db.Messages, ElementsAre("Frammis!"));
  EXPECT_FALSE(fs::exists(db.Folder / "no-such-ead.xlsx"));
  // An identifier that would name a file elsewhere is refused.
  EXPECT_THROW(db.Routines->YYY_FindIdentifier(&db.Step, &db.Pct, "../rtn-64", src.string(),
                                               (wb / "identifier_template.xlsx").string()),
               SpecialRoutineError);
}

// Each part is padded on the left to five digits, so "12" and "012" give the same key. A longer
// part keeps all its digits, because cutting 100012 to five would make it collide with another
// box.
TEST(SpecialRoutinesNames, BoxFolderKeysArePaddedNotCut) {
  EXPECT_EQ(BoxFolderKey("12", "3"), "00012/00003");
  EXPECT_EQ(BoxFolderKey("012", "3"), "00012/00003");
  EXPECT_EQ(BoxFolderKey("100012", "3"), "100012/00003");
  EXPECT_EQ(BoxFolderKey("", ""), "00000/00000");
}

}  // namespace
}  // namespace vellory

namespace vellory {
namespace {

TEST(SpecialRoutinesDb, FancyQuotesFindTheFixtureDashesAndQuotesInMarkedUpTitles) {
  REQUIRE_TEST_DB();
  Db db;
  db.Keyword("FancyQuotes", "rtn");
  EXPECT_EQ(db.Step.Caption(), "3 of 3. Notes with fancy quotes");
  const auto lines = Lines(db.Folder / "AsThingsWithFancyQuotes.rtn.txt");
  // Objects 605 and 608 are let through the filter on purpose: the loop below expects 607 in each
  // row, so a hit on either of the others would fail the test.
  const auto mine =
      Keep(lines, [](const auto& f) { return f.size() == 9 && (f[2] == "605" || f[2] == "607" || f[2] == "608"); });
  ASSERT_EQ(mine.size(), 4u) << ::testing::PrintToString(mine);
  std::vector<std::string> names;
  for (const auto& l : mine) {
    const auto f = Fields(l);
    EXPECT_EQ(f[0], "RTN");
    EXPECT_EQ(f[1], "62");
    EXPECT_EQ(f[2], "607");
    EXPECT_EQ(f[4], "rtn-62");
    EXPECT_EQ(f[5], "resource");
    EXPECT_EQ(f[8], "https://staff.example.edu/resources/62/edit#tree::archival_object_607");
    names.push_back(f[6]);
  }
  // From the last occurrence to the first.
  EXPECT_EQ(names[0], "right double quote");
  EXPECT_EQ(names[1], "left double quote");
  EXPECT_EQ(names[2], "en dash");
  EXPECT_EQ(names[3], "en dash");
  // Without a parameter the file name loses its middle part.
  db.Keyword("FancyQuotes");
  EXPECT_TRUE(fs::exists(db.Folder / "AsThingsWithFancyQuotes.txt"));
}

TEST(SpecialRoutinesDb, ObjectCaptionTextSearchesTheConfiguredResource) {
  REQUIRE_TEST_DB();
  Db db;
  // Settings() gives access to the live settings, so the change takes effect without building the
  // routines again.
  db.Routines->Settings().ObjectCaptionResourceId = "62";
  // The flag makes no difference to this search: both runs must give the same single line.
  for (bool b : {false, true}) {
    db.Routines->ProgrammerDefinedRoutine("", 0, "ObjectCaptionText", &db.Step, &db.Pct, "Logbook", "x", "", b);
    EXPECT_THAT(Lines(db.Folder / "AsThingsWithCaptionText.x.txt"),
                ElementsAre("RTN\tRTN-62\trtn-62\t<emph render=\"italic\">Logbook</emph> 1901–1902–1903 “Sleipner”"));
  }
  // The total counts the objects looked at and not the hits: two here, while only one line was
  // written.
  EXPECT_EQ(db.Step.Caption(), "Resources with certain caption text (2 total)");
  // A lower-case search finds nothing even with the flag set, so the case of the text matters. The
  // empty file also shows that the earlier hit was overwritten.
  db.Routines->ProgrammerDefinedRoutine("", 0, "ObjectCaptionText", &db.Step, &db.Pct, "logbook", "x", "", true);
  EXPECT_THAT(Lines(db.Folder / "AsThingsWithCaptionText.x.txt"), IsEmpty());
  // A search text that looks like SQL is only text.
  db.Routines->ProgrammerDefinedRoutine("", 0, "ObjectCaptionText", &db.Step, &db.Pct, "' OR '1'='1", "x", "", false);
  EXPECT_THAT(Lines(db.Folder / "AsThingsWithCaptionText.x.txt"), IsEmpty());
  // An empty search text matches each title, which gives one line for each of the two objects
  // counted above.
  db.Routines->ProgrammerDefinedRoutine("", 0, "ObjectCaptionText", &db.Step, &db.Pct, "", "all", "", false);
  EXPECT_EQ(Lines(db.Folder / "AsThingsWithCaptionText.all.txt").size(), 2u);
}

}  // namespace
}  // namespace vellory

namespace vellory {
namespace {

TEST(SpecialRoutinesDb, NoteTextFindsTheNoteWithAnExcerpt) {
  REQUIRE_TEST_DB();
  Db db;
  const std::string s = "https://staff.example.edu/resources/";
  // With the flag set, "ledger" finds "Ledger"; the run without it further down finds nothing, so
  // here the flag makes the search ignore case.
  db.Routines->ProgrammerDefinedRoutine("", 0, "NoteText", &db.Step, &db.Pct, "ledger", "x", "", true);
  const auto rtn = [](const auto& f) { return f[0].rfind("rtn-", 0) == 0; };
  // The excerpt begins in the middle of a word ("d one Ledger") because it is cut by characters
  // around the hit and not at word limits.
  EXPECT_THAT(Keep(Lines(db.Folder / "AsThingsWithBadNoteText.x.txt"), rtn),
              ElementsAre("rtn-61\tRTN\t" + s +
                          "61/edit#tree::resource_61\tscopecontent\td one Ledger of the Holm house"
                          "\tLetters of Ida Holm"));
  db.Routines->ProgrammerDefinedRoutine("", 0, "NoteText", &db.Step, &db.Pct, "ledger", "x", "", false);
  EXPECT_THAT(Keep(Lines(db.Folder / "AsThingsWithBadNoteText.x.txt"), rtn), IsEmpty());
}

TEST(SpecialRoutinesDb, CaptionTextFindsResourcesAndTheirObjects) {
  REQUIRE_TEST_DB();
  Db db;
  const std::string s = "https://staff.example.edu/resources/";
  db.Routines->ProgrammerDefinedRoutine("", 0, "CaptionText", &db.Step, &db.Pct, "holm", "x", "", true);
  // A resource row has exactly eight fields, the last one empty. The row of object 600 has nine,
  // because the TAB in its title splits it, so the filter must accept more than eight.
  const auto mine = Keep(Lines(db.Folder / "AsThingsWithBadCaptionText.x.txt"),
                         [](const auto& f) { return f.size() >= 8 && f[4].rfind("rtn-", 0) == 0; });
  // The object's title is written as read, its TAB included.
  EXPECT_THAT(mine, ElementsAre("RTN\t60\t\tRTN-60\trtn-60\t" + s +
                                    "60/edit#tree::resource_60\t"
                                    "Holmgaard Papers [sup]2[/sup]\t",
                                "RTN\t60\t600\tRTN-60\trtn-60\t" + s +
                                    "60/edit#tree::archival_object_600\t"
                                    "Holmgaard Papers [sup]2[/sup]\tLetter\tto <b>Holm</b>",
                                "RTN\t61\t\tRTN-61\trtn-61\t" + s + "61/edit#tree::resource_61\tLetters of Ida Holm\t",
                                "RTN\t64\t\tRTN-64\trtn-64\t" + s +
                                    "64/edit#tree::resource_64\t"
                                    "Holm family photographs\t"));
}

TEST(SpecialRoutinesDb, FindingAidTitlesLiterallyAndByWord) {
  REQUIRE_TEST_DB();
  Db db;
  const auto rtn = [](const auto& f) { return f.size() == 6 && f[3].rfind("rtn-", 0) == 0; };
  // Each # stands for a blank, so only a free-standing word matches. Without the flag the search
  // text and the title are compared and written in upper case.
  db.Routines->ProgrammerDefinedRoutine("", 0, "FindingAidTitle", &db.Step, &db.Pct, "#war#", "w", "", false);
  EXPECT_THAT(Keep(Lines(db.Folder / "FindingAidTitle.w.txt"), rtn),
              ElementsAre(" WAR \tRTN\tRTN-62\trtn-62\tMAPS OF THE WAR YEARS\tHarbour maps"));
  // With the flag the text is taken as typed and also matches inside words, which brings in
  // "Prewar" and "warfare".
  db.Routines->ProgrammerDefinedRoutine("", 0, "FindingAidTitle", &db.Step, &db.Pct, "war", "w", "", true);
  EXPECT_THAT(Keep(Lines(db.Folder / "FindingAidTitle.w.txt"), rtn),
              ElementsAre("war\tRTN\tRTN-62\trtn-62\tMaps of the war years\tHarbour maps",
                          "war\tRTN\tRTN-64\trtn-64\tPrewar papers and warfare\tHolm family photographs"));
  // The blanks around the doubled word find the title that has "of" twice in a row; a single "of"
  // would not match.
  db.Routines->ProgrammerDefinedRoutine("", 0, "FindingAidFilingTitle", &db.Step, &db.Pct, "#of of#", "f", "", false);
  EXPECT_THAT(Keep(Lines(db.Folder / "FindingAidFilingTitle.f.txt"), rtn),
              ElementsAre(" OF OF \tRTN\tRTN-61\trtn-61\tLETTERS OF OF IDA HOLM\tLetters of Ida Holm"));
}

TEST(SpecialRoutinesDb, ProcessingNotesOfResourcesAndObjects) {
  REQUIRE_TEST_DB();
  Db db;
  db.Keyword("ProcessingNoteDump");
  const std::string s = "https://staff.example.edu/resources/";
  // The identifier is looked for in every field because its place depends on the kind of row:
  // field 2 for Res and Obj, field 3 for NoteRes and NoteObj.
  const auto mine = Keep(Lines(db.Folder / "AsProcessingNotes.txt"),
                         [](const auto& f) { return std::find(f.begin(), f.end(), "rtn-60") != f.end(); });
  EXPECT_THAT(
      mine, ElementsAre(
                "Res\tRTN\trtn-60\t" + s + "60/edit#tree::resource_60\tBoxes<**TAB**>renumbered 2019",
                "NoteRes\tprocessinfo\tRTN\trtn-60\t" + s + "60/edit#tree::resource_60\tProcessed by R. Holm in 2019.",
                "Obj\tRTN\trtn-60\t" + s + "60/edit#tree::archival_object_601\tRefoldered",
                "NoteObj\tprocessinfo\tRTN\trtn-60\t" + s + "60/edit#tree::archival_object_601\tDiary rehoused."));
  // The caption is left at the object stage, the last one. Only its start is checked, since the
  // count depends on what else the database holds.
  EXPECT_THAT(db.Step.Caption(), ::testing::StartsWith("Objects ("));
}

}  // namespace
}  // namespace vellory

namespace vellory {
namespace {

TEST(SpecialRoutinesDb, PublishedAndUnpublishedMix) {
  REQUIRE_TEST_DB();
  Db db;
  db.Keyword("PublishedAndNotPublished");
  const auto lines = Lines(db.Folder / "ResourcesWithPublishedAndNotPublished.txt");
  std::vector<std::string> mine;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto f = Fields(lines[i]);
    if (f.size() == 6 && f[2].rfind("rtn-", 0) == 0) {
      mine.push_back(lines[i]);
      // Detail lines start with a TAB and belong to the heading row above them, so they are
      // collected up to the first line that is empty or starts otherwise. Filtering line by line
      // would lose that link.
      for (size_t k = i + 1; k < lines.size() && !lines[k].empty() && lines[k][0] == '\t'; ++k)
        mine.push_back(lines[k]);
    }
  }
  // Resource 63 has 0 in its fifth field and gets the NONE sentence, where resource 61 gets a link
  // to an object.
  EXPECT_THAT(mine, ElementsAre("RTN\t61\trtn-61\t2\t1\tLetters of Ida Holm",
                                "\thttps://staff.example.edu/resources/61/edit#tree::archival_object_603",
                                "frammis\t63\trtn-63\t1\t0\tShips and boats", "\tNONE of this is published"));
  EXPECT_NE(lines.front(), "");
}

// ---------------------------------------------------------------------------
// The routine table

TEST(SpecialRoutinesNames, TheTableNamesEachKeywordAndCommandOnce) {
  std::set<std::string_view> keywords, commands;
  for (const AsRoutine& r : AsRoutines()) {
    // A row may have a keyword, a command or both, but a row with neither could not be reached by
    // name.
    EXPECT_FALSE(r.Keyword.empty() && r.Command.empty()) << r.Member;
    EXPECT_FALSE(r.Member.empty());
    // This stops the test at once, while the other checks let the loop go on and list further
    // faults.
    ASSERT_NE(r.Run, nullptr) << r.Member;
    if (!r.Keyword.empty()) EXPECT_TRUE(keywords.insert(r.Keyword).second) << r.Keyword;
    if (!r.Command.empty()) EXPECT_TRUE(commands.insert(r.Command).second) << r.Command;
    // Compares addresses: the lookup must return the row of the table itself and not an equal
    // copy.
    if (!r.Keyword.empty()) EXPECT_EQ(FindAsRoutineByKeyword(r.Keyword), &r);
    if (!r.Command.empty()) EXPECT_EQ(FindAsRoutineByCommand(r.Command), &r);
  }
  EXPECT_EQ(keywords.size(), SpecialRoutineKeywords().size());
  // Rows that have only a command carry an empty keyword, so an empty search must be refused and
  // not match one of them.
  EXPECT_EQ(FindAsRoutineByKeyword(""), nullptr);
  EXPECT_EQ(FindAsRoutineByKeyword("ResourcesWithInstances"), nullptr);  // a command, not a keyword
  EXPECT_EQ(FindAsRoutineByCommand("Special"), nullptr);
}

// What one keyword is given in the walk below, and a file its routine writes.
struct KeywordCase {
  // A view of a string literal, which lives as long as the program, so the set of covered keywords
  // built from it stays valid.
  std::string_view Keyword;
  std::array<std::string, 3> Parameters;
  bool Flag;
  std::string File;  // in the dump folder
};

// Every keyword of the table, run through the dispatcher on the test server:
// each writes its own file, and none answers with a message that it is
// missing. A keyword added to the table without a case here fails.
TEST(SpecialRoutinesDb, EveryKeywordOfTheTableRunsItsRoutine) {
  REQUIRE_TEST_DB();
  const fs::path wb = fs::path(VELLORY_TESTDATA_DIR) / "archivesspace" / "workbooks";
  const std::vector<KeywordCase> cases = {
      {"OutputBrantholmSpeeches", {}, false, "BrantholmSpeeches (tab-delimited).txt"},
      {"TobbBarcodes", {}, false, "TobbBarcodes.txt"},
      {"SpecBrantholmAids", {}, true, "Brantholm.TitleInformation.txt"},
      {"ProcessInfo", {}, false, "ProcessingInfoNotes.txt"},
      {"CaptionText", {"Holm", "walk"}, false, "AsThingsWithBadCaptionText.walk.txt"},
      {"EadLocation", {}, false, "AsThingsWithEadLocation.txt"},
      {"FancyQuotes", {"walk"}, false, "AsThingsWithFancyQuotes.walk.txt"},
      {"FilingTitleDiscrepancy", {}, false, "FilingTitleDiscrepancy.txt"},
      {"FindIdentifier", {"rtn-64", "", (wb / "identifier_template.xlsx").string()}, false, "rtn-64.xlsx"},
      {"FindDatesWithRedundantExpressions", {}, false, "AsThingsWithBadExpressions.txt"},
      {"FindingAidFilingTitle", {"Holm", "walk"}, true, "FindingAidFilingTitle.walk.txt"},
      {"FindingAidTitle", {"Holm", "walk"}, true, "FindingAidTitle.walk.txt"},
      {"FindResourcesWithInstances", {}, false, "ResourcesWithInstances.txt"},
      {"FindResourcesWithFunnyDates", {}, false, "AsThingsWithFunnyDates.txt"},
      {"FindResourcesWithBadTitles", {}, false, "AsThingsWithBadTitles.txt"},
      {"NonharmonicAgents", {}, false, "NonharmonicAgents.Matches.txt"},
      {"NoteText", {"Holm", "walk"}, true, "AsThingsWithBadNoteText.walk.txt"},
      {"ObjectCaptionText", {"Holm", "walk"}, false, "AsThingsWithCaptionText.walk.txt"},
      {"ProcessingNoteDump", {}, false, "AsProcessingNotes.txt"},
      {"PublishedAndNotPublished", {}, false, "ResourcesWithPublishedAndNotPublished.txt"},
      {"PublishedWithNoObjectOrContainer", {}, false, "PublishedWithNoObjectOrContainer.txt"},
      {"SpecBrantholmBoxFolder", {"walk"}, false, "walk.txt"},
      {"SpecBrantholmCaptions", {"walk"}, false, "walkPublished.txt"},
      {"SpecialListsForPilko", {}, false, "ResourcesWithAccessNotes.5.txt"},
      {"ListDigitalObjects", {"2321"}, false, "ArchivesSpace.DigitalObjects.2321.txt"},
  };
  std::set<std::string_view> covered;
  for (const KeywordCase& c : cases) covered.insert(c.Keyword);
  // Checked before the runs, so a keyword without a case is named even if a routine fails later.
  for (const std::string& k : SpecialRoutineKeywords()) EXPECT_TRUE(covered.count(k)) << k << " has no case";

  for (const KeywordCase& c : cases) {
    SCOPED_TRACE(std::string(c.Keyword));
    // A new folder for each keyword, so a file found at the end cannot come from an earlier
    // routine.
    Db db;
    // The access class writes to this global folder, so it is pointed at the test's folder for the
    // run and put back afterwards for the tests that follow.
    const std::string saved = gDumpFolder;
    gDumpFolder = db.Folder.string();
    AsAssistant access;
    access.OdbcDsn(Env("VELLORY_TEST_DSN"));
    access.OdbcUserID(Env("VELLORY_TEST_DB_USER"));
    access.OdbcUserPassword(Env("VELLORY_TEST_DB_PASSWORD"));
    SpecialRoutineHooks hooks;
    hooks.EnsureConnected = [&db] { return db.Reader.Connected() || db.Reader.ConnectToVoyager(); };
    hooks.CleanIdentifier = Cleaned;
    hooks.MessageBox = [&db](std::string_view m) { db.Messages.emplace_back(m); };
    hooks.Access = &access;
    // Copied from the Db, so these routines write to the same folder that the global now names.
    SpecialRoutineSettings settings = db.Routines->Settings();
    // A second set of routines is needed because the one inside Db was built without the access
    // class.
    SpecialRoutines routines(db.Reader, settings, hooks);
    std::array<std::string, 3> p = c.Parameters;
    if (c.Keyword == "FindIdentifier") {
      // The source workbook is read from, and the results written beside, a copy.
      fs::copy_file(wb / "identifier_source.xlsx", db.Folder / "identifier_source.xlsx");
      p[1] = (db.Folder / "identifier_source.xlsx").string();
    }
    // EXPECT_NO_THROW also catches the exception, so the global folder is restored even when a
    // routine fails.
    EXPECT_NO_THROW(
        routines.ProgrammerDefinedRoutine("", 0, std::string(c.Keyword), &db.Step, &db.Pct, p[0], p[1], p[2], c.Flag));
    gDumpFolder = saved;
    // Other messages are allowed here, as fixture data may give a routine something to report.
    // Only one saying that the routine is not available is a failure.
    for (const std::string& m : db.Messages) EXPECT_THAT(m, Not(HasSubstr("not available"))) << m;
    EXPECT_TRUE(fs::exists(db.Folder / c.File)) << c.File;
  }
}

// The access class's keywords need the class: without it they say so.
TEST(SpecialRoutinesDb, AccessClassKeywordsWithoutTheClassFailWithAReason) {
  REQUIRE_TEST_DB();
  Db db;
  // A try block is used in place of EXPECT_THROW because the text of the error is checked too. The
  // line after the call is reached only if nothing was thrown.
  try {
    db.Keyword("FindResourcesWithInstances");
    ADD_FAILURE() << "no error";
  } catch (const SpecialRoutineError& e) {
    EXPECT_THAT(e.what(), HasSubstr("access class"));
  }
  // The missing class must be noticed before a file is opened.
  EXPECT_TRUE(fs::is_empty(db.Folder));
}

// A cancelled agent-name comparison keeps what it wrote and fails with a
// message, through the dispatcher as when called alone.
TEST(SpecialRoutinesDb, ACancelledReportSaysSoAndFails) {
  REQUIRE_TEST_DB();
  Db db;
  const std::string saved = gDumpFolder;
  gDumpFolder = db.Folder.string();
  AsAssistant access;
  access.OdbcDsn(Env("VELLORY_TEST_DSN"));
  access.OdbcUserID(Env("VELLORY_TEST_DB_USER"));
  access.OdbcUserPassword(Env("VELLORY_TEST_DB_PASSWORD"));
  // Cancelled once before the first run and not again: the later calls on this object must report
  // a cancel as well, so starting a report may not clear it.
  access.CANCEL();
  std::string error;
  EXPECT_FALSE(access.YYY_NonharmonicAgents({}, {}, error));
  EXPECT_THAT(error, HasSubstr("cancelled"));
  // The cancel was in place before the start, yet the file must exist: it is created before the
  // cancel is acted on.
  EXPECT_TRUE(fs::exists(db.Folder / "NonharmonicAgents.Matches.txt"));

  SpecialRoutineHooks hooks;
  hooks.EnsureConnected = [&db] { return db.Reader.Connected() || db.Reader.ConnectToVoyager(); };
  hooks.Access = &access;
  SpecialRoutines routines(db.Reader, db.Routines->Settings(), hooks);
  try {
    // The access class reports the cancel by returning false with a text, and the dispatcher has
    // to turn that into an exception.
    routines.ProgrammerDefinedRoutine("", 0, "NonharmonicAgents", &db.Step, &db.Pct, "", "", "", false);
    ADD_FAILURE() << "no error";
  } catch (const SpecialRoutineError& e) {
    EXPECT_THAT(e.what(), HasSubstr("cancelled"));
  }
  // Emptied so that the text of the earlier cancel cannot satisfy the next check.
  error.clear();
  EXPECT_FALSE(access.Shelflist("Fjord Store", 1, false, {}, {}, error));
  EXPECT_THAT(error, HasSubstr("cancelled"));
  // The host takes its folder from the request, so the global can be restored before that part.
  gDumpFolder = saved;

  // The command line's host: a routine stopped by a cancel is a failure.
  SpecialRoutineRequest request;
  request.Dsn = Env("VELLORY_TEST_DSN");
  request.User = Env("VELLORY_TEST_DB_USER");
  request.Password = Env("VELLORY_TEST_DB_PASSWORD");
  request.DumpFolder = db.Folder.string() + "/";
  request.Keyword = "FilingTitleDiscrepancy";
  // This answers true at each poll: it stops the routine and also makes the host's own question
  // after the run report the cancel.
  request.CancelRequested = [] { return true; };
  // A new access object, because the one above is still cancelled.
  AsAssistant as;
  error.clear();
  EXPECT_FALSE(RunSpecialRoutine(
      request, as, [](const std::string&) {}, error));
  EXPECT_THAT(error, HasSubstr("FilingTitleDiscrepancy was cancelled"));
  // An empty function means that no cancel is possible, and the host must test it before calling
  // it. The request is otherwise the same, so its success shows that only the cancel caused the
  // failure above.
  request.CancelRequested = {};
  error.clear();
  EXPECT_TRUE(RunSpecialRoutine(
      request, as, [](const std::string&) {}, error))
      << error;
}

}  // namespace
}  // namespace vellory
