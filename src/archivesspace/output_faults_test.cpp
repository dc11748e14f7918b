// Files of the ArchivesSpace side and of its command-line host under the
// faults a user meets: a link planted in place of an output file, a
// statement that fails after its dump was begun, the server stopped or its
// connection cut while vellory-report runs, and text that is no UTF-8 or
// holds control codes on its way to the labels.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "archivesspace/as_label_source.h"
#include "archivesspace/as_text_rtf.h"
#include "archivesspace/special_routines.h"
#include "labels/folder_caption.h"
#include "labels/produce_labels.h"
#include "labels/sorted_rows.h"
#include "odbc/vger_reader_dll_class6.h"
#include "testing/label_run_fixture.h"
#include "testing/scripted_ui_port.h"
#include "testing/stopped_server.h"
#include "testing/test_database.h"

namespace vellory {
namespace {

namespace fs = std::filesystem;
using testing::Env;
using ::testing::HasSubstr;
using ::testing::Not;

std::string Token() {
  std::random_device rd;
  return std::to_string(::getpid()) + "_" + std::to_string(rd());
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

struct Folder {
  fs::path Path = fs::temp_directory_path() / ("vellory-faults-" + Token());
  Folder() { fs::create_directories(Path); }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
};

// A file outside the folders a run writes to, and a link to it planted under
// `name` in `folder`: after the run the link is gone, the name a file of its
// own, and the outside file as it was.
struct PlantedLink {
  fs::path Outside, Link;
  static constexpr const char* kBytes = "someone else's file\n";
  PlantedLink(const Folder& elsewhere, const fs::path& folder, const std::string& name)
      : Outside(elsewhere.Path / ("target-of-" + name)), Link(folder / name) {
    WriteFile(Outside, kBytes);
    fs::create_symlink(Outside, Link);
  }
  void Check() const {
    EXPECT_EQ(ReadFile(Outside), kBytes) << Link;
    EXPECT_FALSE(fs::is_symlink(Link)) << Link;
    EXPECT_TRUE(fs::is_regular_file(Link)) << Link;
  }
};

struct Routines {
  Folder Dumps;
  VgerReaderDllClass6 Reader;
  TextCaptionLabel Step, Pct;
  std::unique_ptr<SpecialRoutines> Object;
  Routines() {
    Reader.DSN(Env("VELLORY_TEST_DSN"));
    Reader.uID(Env("VELLORY_TEST_DB_USER"));
    Reader.PWD(Env("VELLORY_TEST_DB_PASSWORD"));
    SpecialRoutineSettings settings;
    settings.DumpFolder = Dumps.Path.string() + "/";
    SpecialRoutineHooks hooks;
    hooks.EnsureConnected = [this] { return Reader.Connected() || Reader.ConnectToVoyager(); };
    Object = std::make_unique<SpecialRoutines>(Reader, settings, hooks);
  }
  void Sql(const std::string& sql, const std::string& root) {
    Object->ProgrammerDefinedRoutine(sql, 2, "", &Step, &Pct, root, "", "", false);
  }
  void Keyword(const std::string& k) { Object->ProgrammerDefinedRoutine("", 0, k, &Step, &Pct, "", "", "", false); }
};

TEST(OutputFaultsDb, DumpsNeverWriteThroughAPlantedLink) {
  REQUIRE_TEST_DB();
  Routines r;
  Folder elsewhere;
  // The raw-SQL dump, a routine's dump in the dump folder, and a routine's
  // file at a path of the settings.
  const PlantedLink sql(elsewhere, r.Dumps.Path, "rtn-dump.txt");
  const PlantedLink dates(elsewhere, r.Dumps.Path, "AsThingsWithFunnyDates.txt");
  const PlantedLink barcodes(elsewhere, r.Dumps.Path, "all barcodes.txt");
  r.Sql("SELECT id, ead_id FROM resource WHERE id = 60", "rtn-dump");
  r.Keyword("FindResourcesWithFunnyDates");
  r.Object->Settings().BarcodeListPath = barcodes.Link.string();
  r.Keyword("TobbBarcodes");
  sql.Check();
  dates.Check();
  barcodes.Check();
  EXPECT_EQ(ReadFile(sql.Link), "60\trtn-60\r\n");
  EXPECT_EQ(r.Object->DumpFailure(), "");
}

TEST(OutputFaultsDb, AStatementThatFailsKeepsTheEarlierDump) {
  REQUIRE_TEST_DB();
  Routines r;
  const std::string earlier = std::string(100000, 'x') + "\r\n";
  WriteFile(r.Dumps.Path / "rtn-dump.txt", earlier);
  EXPECT_THROW(r.Sql("SELECT nosuchcolumn, id FROM resource", "rtn-dump"), VgerReadError);
  EXPECT_EQ(ReadFile(r.Dumps.Path / "rtn-dump.txt"), earlier);
  // Nothing else is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(r.Dumps.Path), fs::directory_iterator()), 1);
}

// A label run of behaviour 2 on the test server's connection in slot 1.
struct AsRun {
  testing::LabelRun Lr;
  AsLabelSource As;
  RunContext& Run = *Lr.Run;
  explicit AsRun(const std::string& identifier) {
    As.Connections[1] = {Env("VELLORY_TEST_DSN"), Env("VELLORY_TEST_DB_USER"), Env("VELLORY_TEST_DB_PASSWORD")};
    As.Install(Run);
    ThemeGeneralSettings& g = Run.Theme.General;
    g.Behavior = BehaviorArchivesSpace;
    g.UseThisOdbcConnection = 1;
    g.AsSourceIdentifier = identifier;
    g.AsSourceEadIdentifier = "";
  }
};

TEST(OutputFaultsDb, TheArchivesSpaceDataFileNeverWritesThroughAPlantedLink) {
  REQUIRE_TEST_DB();
  AsRun r("10");
  r.Run.Theme.General.AsOnlyTheseTopContainers = "2 10 *";
  Folder elsewhere;
  const PlantedLink data(elsewhere, r.Lr.Out.Path(), "ArchivesSpaceData.10.txt");
  ProduceLabels(r.Run);
  data.Check();
  EXPECT_THAT(ReadFile(data.Link), HasSubstr("Letters to \\u171?Jean\\u187?"));
}

TEST(OutputFaultsDb, ACutConnectionDuringTheWalkIsAMessageAndTheEarlierLabelsStay) {
  REQUIRE_TEST_DB();
  AsRun r("10");
  const std::string previous = "ArchivesSpaceData.10.Folder.00001.rtf";
  WriteFile(r.Lr.Out.Path() / previous, "{\\rtf1 earlier labels}");
  auto fetch = r.Run.As.FetchAsLabelData;
  int cut = 0;
  r.Run.As.FetchAsLabelData = [&](RunContext& run, bool& walk) {
    cut = testing::DropServerConnections();
    fetch(run, walk);
  };
  {
    testing::StoppedServer turn(false);  // no other test stops the server meanwhile
    EXPECT_FALSE(ProduceLabels(r.Run));
  }
  EXPECT_GT(cut, 0);
  const auto told = r.Lr.Ui.Texts(ScriptedUiPort::Kind::Tell);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_THAT(told[0], ::testing::StartsWith("The ArchivesSpace database gave an error while reading the containers "
                                             "and folders of resource 10, so no labels were made:\n\n"));
  EXPECT_THAT(told[0], Not(HasSubstr(Env("VELLORY_TEST_DB_PASSWORD"))));
  EXPECT_EQ(r.Lr.Out.Names(".rtf"), std::vector<std::string>{previous});
  EXPECT_EQ(ReadFile(r.Lr.Out.Path() / previous), "{\\rtf1 earlier labels}");
  // The access class was let go: the next run connects anew.
  EXPECT_FALSE(r.As.Connected);
  EXPECT_FALSE(r.As.Assistant.Connected());
}

// vellory-report on a raw-SQL dump whose statement (a second and a half
// long, within the timeout of two) the server is still working on when it
// is stopped or its connection killed. The stop is kept short: other tests
// share the server.
enum class ServerFault { Stopped, Killed };

std::vector<std::string> ClientRows(const std::string& sql) {
  const std::string cmd =
      "mariadb --defaults-file='" + Env("VELLORY_TEST_DB_CLIENT_CNF") + "' -B -N -e \"" + sql + "\" 2>/dev/null";
  std::vector<std::string> rows;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return rows;
  char line[4096];
  while (std::fgets(line, sizeof line, p) != nullptr) {
    std::string s = line;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    rows.push_back(s);
  }
  ::pclose(p);
  return rows;
}

void ReportDuringAServerFault(ServerFault fault) {
  const std::string exe = std::string(VELLORY_BINARY_DIR) + "/src/archivesspace/vellory-report";
  ASSERT_TRUE(fs::exists(exe));
  REQUIRE_TEST_DB();
  Folder dumps;
  const std::string earlier = "the dump of an earlier run\r\n";
  WriteFile(dumps.Path / "slow.txt", earlier);
  const std::string token = "tok" + Token();
  WriteFile(dumps.Path / "statement.sql", "SELECT SLEEP(1.5), '" + token + "'");
  const fs::path log = dumps.Path / "report.log";
  // No other test stops the server while this one runs (it stops it
  // itself, at the moment it chooses).
  testing::StoppedServer turn(false);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int in = ::open((dumps.Path / "statement.sql").c_str(), O_RDONLY);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::setenv("VELLORY_REPORT_PASSWORD", Env("VELLORY_TEST_DB_PASSWORD").c_str(), 1);
    const std::string dsn = Env("VELLORY_TEST_DSN"), user = Env("VELLORY_TEST_DB_USER"), folder = dumps.Path.string();
    ::execl(exe.c_str(), exe.c_str(), "--dsn", dsn.c_str(), "--user", user.c_str(), "--dump-folder", folder.c_str(),
            "--timeout", "2", "Sql", "2", "slow", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The statement under way on the server.
  std::string id;
  for (int i = 0; i < 400 && id.empty(); ++i) {
    const auto rows = ClientRows("SELECT ID FROM information_schema.PROCESSLIST WHERE INFO LIKE '%SLEEP(1.5), _" +
                                 token + "%' AND ID <> CONNECTION_ID()");
    if (!rows.empty()) id = rows.front();
    if (id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(id.empty()) << ReadFile(log);
  const auto started = std::chrono::steady_clock::now();
  int status = 0;
  if (fault == ServerFault::Stopped) {
    turn.Stop();
    EXPECT_TRUE(turn.stopped());
    ::waitpid(child, &status, 0);
    turn.Resume();
  } else {
    ClientRows("KILL CONNECTION " + id);
    ::waitpid(child, &status, 0);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const std::string said = ReadFile(log);
  ASSERT_TRUE(WIFEXITED(status)) << said;
  EXPECT_EQ(WEXITSTATUS(status), 1) << said;
  EXPECT_THAT(said, HasSubstr("vellory-report: The database gave an error: "));
  EXPECT_THAT(said, HasSubstr(fault == ServerFault::Stopped ? "did not answer within 2 seconds"
                                                            : "Lost connection to server during query"));
  EXPECT_THAT(said, Not(HasSubstr(Env("VELLORY_TEST_DB_PASSWORD"))));
  EXPECT_LT(seconds, 30.0);
  EXPECT_EQ(ReadFile(dumps.Path / "slow.txt"), earlier);
}

TEST(OutputFaultsDb, ReportWithTheServerStoppedEndsWithAMessageAndKeepsTheDump) {
  ReportDuringAServerFault(ServerFault::Stopped);
}

TEST(OutputFaultsDb, ReportWithItsConnectionKilledEndsWithAMessageAndKeepsTheDump) {
  ReportDuringAServerFault(ServerFault::Killed);
}

TEST(OutputFaults, TextThatIsNoUtf8ReachesTheLabelsAsTheReplacementCharacter) {
  // A title of the database goes into the data file (Utf8TextToRtf) and
  // from there into a folder caption: U+FFFD, never a literal "\'c3".
  for (const std::string title : {"Caf\xC3", "x\x80y", "\xC3(", "ok"}) {
    const std::string caption = FolderCaptionToRtf(Utf8TextToRtf(title), false);
    EXPECT_EQ(caption.find("\\u92?"), std::string::npos) << caption;
    EXPECT_EQ(caption.find("\\'"), std::string::npos) << caption;
    EXPECT_EQ(caption.find("\\u-3?") != std::string::npos, title != "ok") << caption;
  }
  // Control codes of a title never reach the RTF.
  const std::string caption = FolderCaptionToRtf(Utf8TextToRtf(std::string("a\nb\rc\0d\x01"
                                                                           "e",
                                                                           9)),
                                                 false);
  EXPECT_EQ(caption, "a b cde");
}

TEST(OutputFaults, ATitleSplitsNeitherItsRowNorItsField) {
  // The rows of the sorted-row copy and of the data file are TAB-separated,
  // one a line: a title's own TABs and line ends become blanks, its other
  // control codes go (the subfield delimiter stays for the caption).
  std::string field;
  AppendRowField(field, std::string("Letters\tand\r\npostcards\0\x01, 1950\x1F"
                                    "b",
                                    32));
  EXPECT_EQ(field,
            "Letters and  postcards, 1950\x1F"
            "b");
  SourceRow row;
  row.TopContainerType = "Box";
  row.TopContainerIndicator = "1";
  row.Title = "One\ttwo\nthree";
  EXPECT_EQ(SortedRowDumpText({row}), "Box\t1\t\t\t\t\tOne two three\r\n");
}

}  // namespace
}  // namespace vellory
