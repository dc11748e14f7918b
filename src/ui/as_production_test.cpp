// The ArchivesSpace behaviour from the main window, offscreen: the behaviour
// option reads the theme's stored ArchivesSpace options, the progress
// window's Cancel reaches the access class, and (against the test server)
// folder and box labels of a resource produced as a user produces them,
// converted by the office suite and read back with pdftotext.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <chrono>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "archivesspace/as_label_source.h"
#include "testing/golden_file.h"
#include "testing/office_harness.h"
#include "testing/stopped_server.h"
#include "testing/test_database.h"
#include "ui/dialog_progress.h"
#include "ui/qt_ui_port.h"
#include "ui/testing/program_fixture.h"

namespace vellory {
namespace {

using testing::Env;
using testing::Program;
using testing::ScratchFolder;
using testing::WhenShown;

// The window's theme on the ArchivesSpace behaviour for resource 10 of the
// test server, its connection in slot 1.
void ArchivesSpaceTheme(Program& p, const std::string& identifier) {
  MainWindow& w = *p.Window;
  p.NewTheme("Shipping papers");
  w.txtGeneric(5)->setText(QString::fromStdString(p.Out.Folder()));
  w.optBehavior(2)->setChecked(true);
  w.txtGeneric(18)->setText(QString::fromStdString(identifier));
  p.State.Odbc[1] = {Env("VELLORY_TEST_DSN"), Env("VELLORY_TEST_DB_USER"), Env("VELLORY_TEST_DB_PASSWORD")};
  p.State.Theme.General.UseThisOdbcConnection = 1;
}

// Each message box of the run, answered with its first button.
void RecordMessages(std::vector<std::string>& told) {
  WhenShown(kMessageBoxName, [&told](QWidget* box) {
    told.push_back(static_cast<QMessageBox*>(box)->text().toStdString());
    static_cast<QMessageBox*>(box)->buttons().front()->click();
  });
}

TEST(ArchivesSpaceInTheWindow, BehaviourOptionReadsTheThemesStoredOptions) {
  Program p;
  MainWindow& w = *p.Window;
  p.NewTheme("Shipping papers");
  ASSERT_FALSE(p.ThemeFile().empty());
  testing::WriteAll(p.ThemeFile(),
                    testing::ReadAll(p.ThemeFile()) + "[ODBC]\r\nEchoRepository=2\r\nLevel3OnlyIf=True\r\n");
  ClearIniCache();
  p.State.Theme.AsOptions = {};
  w.optBehavior(2)->setChecked(true);
  EXPECT_EQ(p.State.Theme.AsOptions.EchoRepository, 2);
  EXPECT_TRUE(p.State.Theme.AsOptions.Level3OnlyIf);
}

TEST(ArchivesSpaceInTheWindow, ProgressWindowCancelCancelsTheAccessClass) {
  Program p;
  QtUiPort& port = *p.Dialogs->Port;
  port.ResetCancel();
  port.ProgressWindowVisible(true);
  port.Progress().Command1_0->click();
  EXPECT_TRUE(port.CancelRequested());
  EXPECT_TRUE(gCancelRequested);
  EXPECT_TRUE(ArchivesSpaceSide().Assistant.Cancelled());
}

TEST(ArchivesSpaceInTheWindow, AResourceWithNoContainersGivesTheWindowBack) {
  REQUIRE_TEST_DB();
  Program p;
  MainWindow& w = *p.Window;
  ArchivesSpaceTheme(p, "40");
  ASSERT_EQ(p.Errors(), std::vector<std::string>{});
  std::string told;
  WhenShown(kMessageBoxName, [&](QWidget* box) {
    told = static_cast<QMessageBox*>(box)->text().toStdString();
    static_cast<QMessageBox*>(box)->buttons().front()->click();
  });
  w.Command1(1)->click();
  EXPECT_EQ(told, "The ArchivesSpace resource 40 has no containers to make labels from");
  EXPECT_EQ(p.Ended, 0);
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(p.Dialogs->Port->Progress().isVisible());
  EXPECT_TRUE(w.Command1(1)->isEnabled());
  EXPECT_EQ(w.Command1(2)->text(), "E&xit");
  EXPECT_TRUE(p.Out.Names(".rtf").empty());
}

// The server stopped (it takes connections and never answers) or its
// connections cut (as when it is killed) once the run has connected and is
// about to read the resource's containers.
enum class ServerFault { Stopped, Killed };

void DatabaseFaultDuringARun(ServerFault fault) {
  REQUIRE_TEST_DB();
  Program p;
  MainWindow& w = *p.Window;
  ArchivesSpaceTheme(p, "10");
  ASSERT_EQ(p.Errors(), std::vector<std::string>{});
  // The labels and data file of an earlier run.
  const std::vector<std::pair<std::string, std::string>> earlier = {
      {"ArchivesSpaceData.10.Folder.00001.rtf", "{\\rtf1 earlier folder labels}\r\n"},
      {"ArchivesSpaceData.10.Box.00001.rtf", "{\\rtf1 earlier box labels}\r\n"},
      {"ArchivesSpaceData.10.txt", "earlier rows\r\n"}};
  for (const auto& [name, bytes] : earlier) testing::WriteAll(p.Out.Path() / name, bytes);

  AsLabelSource& side = ArchivesSpaceSide();
  const int64_t keptTimeout = side.QueryTimeout;
  side.QueryTimeout = 2;
  bool faulted = false;
  // No other test stops the server during the run but this one, at the
  // moment it chooses.
  std::optional<testing::StoppedServer> turn;
  p.Dialogs->PrepareRun = [&](RunContext& run) {
    auto fetch = run.As.FetchAsLabelData;
    run.As.FetchAsLabelData = [&, fetch](RunContext& r, bool& walk) {
      if (fault == ServerFault::Stopped) {
        turn->Stop();
        faulted = turn->stopped();
        fetch(r, walk);
        turn->Resume();
      } else {
        faulted = testing::DropServerConnections() > 0;
        fetch(r, walk);
      }
    };
  };
  std::vector<std::string> told;
  std::function<void(QWidget*)> answer = [&](QWidget* box) {
    told.push_back(static_cast<QMessageBox*>(box)->text().toStdString());
    static_cast<QMessageBox*>(box)->buttons().front()->click();
  };
  WhenShown(kMessageBoxName, answer, 60000);
  turn.emplace(false);
  w.Command1(1)->click();
  turn.reset();
  side.QueryTimeout = keptTimeout;
  p.Dialogs->PrepareRun = nullptr;
  ASSERT_TRUE(faulted);

  // One message naming the step and what the server said: the reader's
  // own sentence for a server that did not answer, the driver's reason
  // (SQLSTATE and text) for a lost connection; never the statement, a
  // handle number or the password.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_THAT(told[0], ::testing::StartsWith("The ArchivesSpace database gave an error while reading the containers "
                                             "and folders of resource 10, so no labels were made:\n\n"));
  if (fault == ServerFault::Stopped)
    EXPECT_THAT(told[0], ::testing::HasSubstr("The database server did not answer within 2 seconds."));
  else
    EXPECT_THAT(told[0], ::testing::ContainsRegex("SQLSTATE [0-9A-Z]{5}: (Lost connection|Server has gone away)"));
  for (const std::string& kept_out :
       {std::string("SELECT"), std::string("Native error"), Env("VELLORY_TEST_DB_PASSWORD")})
    EXPECT_THAT(told[0], ::testing::Not(::testing::HasSubstr(kept_out)));
  EXPECT_THAT(told[0], ::testing::Not(::testing::ContainsRegex("[0-9]{10}")));
  // The statement is in the run's trace.
  std::string trace;
  for (const std::string& name : p.Out.Names(".txt"))
    if (name.rfind("VelloryDebug.", 0) == 0) trace += testing::ReadAll(p.Out.Path() / name);
  EXPECT_THAT(trace, ::testing::HasSubstr("The statement: SELECT"));
  EXPECT_THAT(trace, ::testing::Not(::testing::HasSubstr(Env("VELLORY_TEST_DB_PASSWORD"))));
  // The window is usable again, the run ended nothing, and the earlier
  // files are as they were.
  EXPECT_EQ(p.Ended, 0);
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(p.Dialogs->Port->Progress().isVisible());
  EXPECT_TRUE(w.Command1(1)->isEnabled());
  EXPECT_EQ(w.Command1(2)->text(), "E&xit");
  for (const auto& [name, bytes] : earlier) EXPECT_EQ(testing::ReadAll(p.Out.Path() / name), bytes) << name;
  EXPECT_THAT(p.Out.Names(".rtf"), ::testing::UnorderedElementsAre("ArchivesSpaceData.10.Folder.00001.rtf",
                                                                   "ArchivesSpaceData.10.Box.00001.rtf"));

  // The next run connects anew and makes the labels.
  {
    testing::StoppedServer again(false);
    w.Command1(1)->click();
  }
  EXPECT_EQ(p.Ended, 1);
  EXPECT_NE(testing::ReadAll(p.Out.Path() / "ArchivesSpaceData.10.Folder.00001.rtf"), earlier[0].second);
}

TEST(ArchivesSpaceInTheWindow, AStoppedServerDuringARunGivesAMessageAndKeepsTheLabels) {
  DatabaseFaultDuringARun(ServerFault::Stopped);
}

TEST(ArchivesSpaceInTheWindow, AKilledServerDuringARunGivesAMessageAndKeepsTheLabels) {
  DatabaseFaultDuringARun(ServerFault::Killed);
}

// A port of this machine where nothing listens.
std::string FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                     ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0;
  ::close(fd);
  return bound ? std::to_string(ntohs(a.sin_port)) : "9";
}

// A server that is down before the run: the connection's message keeps its
// sentence and follows it with the driver's reason, so it does not only
// blame the settings.
TEST(ArchivesSpaceInTheWindow, AServerThatIsDownGivesTheDriversReason) {
  REQUIRE_TEST_DB();
  // The test server's data sources and one like them on a port where
  // nothing listens.
  ScratchFolder folder;
  const std::string ini = folder.Folder() + "odbc.ini";
  testing::WriteAll(ini, testing::ReadAll(Env("ODBCINI")) +
                             "\n[VelloryAbsent]\nDriver = MariaDB Unicode\nSERVER = 127.0.0.1\nPORT = " + FreePort() +
                             "\nDATABASE = " + Env("VELLORY_TEST_DB_NAME") + "\n");
  const std::string kept = Env("ODBCINI");
  ::setenv("ODBCINI", ini.c_str(), 1);
  Program p;
  MainWindow& w = *p.Window;
  ArchivesSpaceTheme(p, "10");
  p.State.Odbc[1].ConnectionName = "VelloryAbsent";
  ASSERT_EQ(p.Errors(), std::vector<std::string>{});
  std::vector<std::string> told;
  RecordMessages(told);
  w.Command1(1)->click();
  ::setenv("ODBCINI", kept.c_str(), 1);
  EXPECT_EQ(p.Ended, 0);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_THAT(told[0], ::testing::StartsWith("For one reason or another, your SQL connection information didn't "
                                             "work. Please try again\nVelloryAbsent\n" +
                                             Env("VELLORY_TEST_DB_USER") + "\n\nSQLSTATE "));
  EXPECT_THAT(told[0], ::testing::HasSubstr("Can't connect to server on '127.0.0.1'"));
  EXPECT_THAT(told[0], ::testing::Not(::testing::HasSubstr(Env("VELLORY_TEST_DB_PASSWORD"))));
}

// Runs an action when a window is shown, within its show (before the code
// that showed it goes on).
class WhenShowing : public QObject {
 public:
  explicit WhenShowing(std::function<void()> action) : action_(std::move(action)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show && action_) std::exchange(action_, nullptr)();
    return false;
  }

 private:
  std::function<void()> action_;
};

// The server stops as the progress window comes up, before the resource is
// read: the window keeps answering while the statement waits (a click half
// a second later reaches it), and its Cancel ends the run within seconds
// (the query timeout is a minute) as a cancelled run ends: the program
// ends, with no message and the earlier labels kept.
TEST(ArchivesSpaceInTheWindow, CancelWhileTheServerIsStoppedEndsTheRun) {
  REQUIRE_TEST_DB();
  Program p;
  MainWindow& w = *p.Window;
  ArchivesSpaceTheme(p, "10");
  ASSERT_EQ(p.Errors(), std::vector<std::string>{});
  const std::string earlier = "{\\rtf1 earlier folder labels}\r\n";
  testing::WriteAll(p.Out.Path() / "ArchivesSpaceData.10.Folder.00001.rtf", earlier);
  ASSERT_EQ(ArchivesSpaceSide().QueryTimeout, 60);
  using Clock = std::chrono::steady_clock;
  Clock::time_point stopped_at{}, clicked_at{};
  testing::StoppedServer turn(false);
  ProgressWindow& progress = p.Dialogs->Port->Progress();
  WhenShowing filter([&] {
    turn.Stop();
    stopped_at = Clock::now();
    QTimer::singleShot(500, &progress, [&] {
      clicked_at = Clock::now();
      progress.Command1_0->click();
    });
  });
  progress.installEventFilter(&filter);
  std::vector<std::string> told;
  RecordMessages(told);
  w.Command1(1)->click();
  const Clock::time_point ended_at = Clock::now();
  const bool was_stopped = turn.stopped();
  turn.Resume();
  progress.removeEventFilter(&filter);
  ASSERT_TRUE(was_stopped);
  ASSERT_NE(clicked_at, Clock::time_point{}) << "the click never reached the window";
  EXPECT_LT(std::chrono::duration<double>(clicked_at - stopped_at).count(), 5.0);
  EXPECT_LT(std::chrono::duration<double>(ended_at - clicked_at).count(), 5.0);
  EXPECT_TRUE(gCancelRequested);
  EXPECT_EQ(p.Ended, 1);
  EXPECT_EQ(told, std::vector<std::string>{});
  EXPECT_EQ(testing::ReadAll(p.Out.Path() / "ArchivesSpaceData.10.Folder.00001.rtf"), earlier);
}

std::string AllText(const std::string& pdf) {
  std::string all;
  for (const std::string& page : testing::PdfPageTexts(pdf)) all += page + "\f";
  // Blanks (line breaks and runs of blanks) as one blank, for searching text
  // that a label may wrap.
  std::string out;
  for (char c : all) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\f' || c == '\t';
    if (!blank)
      out += c;
    else if (!out.empty() && out.back() != ' ')
      out += ' ';
  }
  return out;
}

TEST(ArchivesSpaceInTheWindow, FolderAndBoxLabelsOfAResourceThroughTheOfficeSuite) {
  REQUIRE_TEST_DB();
  for (const char* tool : {"soffice", "pdftotext"})
    if (!testing::ToolAvailable(tool)) GTEST_SKIP() << tool << " is not installed";
  Program p;
  MainWindow& w = *p.Window;
  ArchivesSpaceTheme(p, "https://aspace.example.edu/repositories/2/resources/10#tree::resource_10");
  testing::WriteAll(p.ThemeFile(), testing::ReadAll(p.ThemeFile()) + "[ODBC]\r\nEchoRepository=2\r\n");
  ClearIniCache();
  w.optBehavior(0)->setChecked(true);
  w.optBehavior(2)->setChecked(true);
  ASSERT_EQ(p.Errors(), std::vector<std::string>{});
  w.Command1(1)->click();
  EXPECT_EQ(p.Ended, 1);
  EXPECT_FALSE(gCancelRequested);

  // The theme's options went back into its file unchanged.
  const std::string theme = testing::ReadAll(p.ThemeFile());
  EXPECT_NE(theme.find("EchoRepository=2"), std::string::npos) << theme;
  // The sorted rows' copy, byte for byte.
  testing::ExpectGolden(testing::ReadAll(p.Out.Path() / "ArchivesSpaceData.10.txt"),
                        "archivesspace/golden/ArchivesSpaceData.10.tree.txt");

  std::vector<std::string> rtf;
  for (const std::string& name : p.Out.Names(".rtf")) rtf.push_back((p.Out.Path() / name).string());
  std::string trace;
  for (const std::string& name : p.Out.Names(".txt"))
    if (name.rfind("VelloryDebug.", 0) == 0) trace += testing::ReadAll(p.Out.Path() / name);
  ASSERT_THAT(p.Out.Names(".rtf"), ::testing::Contains("ArchivesSpaceData.10.Folder.00001.rtf")) << trace;
  ASSERT_THAT(p.Out.Names(".rtf"), ::testing::Contains("ArchivesSpaceData.10.Box.00001.rtf"));
  ScratchFolder pdfs, profile;
  ASSERT_TRUE(testing::ConvertToPdf(rtf, pdfs.Folder(), profile.Folder()));
  const std::string folders = AllText((pdfs.Path() / "ArchivesSpaceData.10.Folder.00001.pdf").string());
  // Two labels side by side share the lines of the page: each text below
  // stays within one line of one label.
  for (const char* text : {"Hålogaland Shipping Papers", "Letters, 1950-1955", "Business letters. Ledger letters 20",
                           "Family letters. Letters to «Jean». Postcard", "from Tromsø",
                           "Series spc-ms123 Box 2 / Folder 1", "Box 10 / Folder 1 / Object b", "Box 1A / Folder 3"})
    EXPECT_NE(folders.find(text), std::string::npos) << text << "\n" << folders;
  const std::string boxes = AllText((pdfs.Path() / "ArchivesSpaceData.10.Box.00001.pdf").string());
  for (const char* text : {"Series spc-ms123 Box 1 ", "Box 2 ", "Box 10 ", "Box 1A ", "Box 20 "})
    EXPECT_NE(boxes.find(text), std::string::npos) << text << "\n" << boxes;
}

// A "%1%" box line typed in the window: each box of a resource walked
// whole shows the titles of the series it holds (resource 1: two boxes of
// "Correspondence", one of "Photographs").
TEST(ArchivesSpaceInTheWindow, ABoxTitleLinePrintsTheSeriesOfEachBox) {
  REQUIRE_TEST_DB();
  Program p;
  MainWindow& w = *p.Window;
  ArchivesSpaceTheme(p, "1");
  w.txtBoxLabel(1)->setText("%1%");
  ASSERT_EQ(p.Errors(), std::vector<std::string>{});
  w.Command1(1)->click();
  EXPECT_EQ(p.Ended, 1);
  std::string boxes;
  for (const std::string& n : p.Out.Names(".rtf"))
    if (n.find(".Box.") != std::string::npos) boxes += testing::ReadAll(p.Out.Path() / n);
  ASSERT_FALSE(boxes.empty());
  size_t correspondence = 0, photographs = 0;
  for (size_t at = boxes.find("Correspondence"); at != std::string::npos; at = boxes.find("Correspondence", at + 1))
    ++correspondence;
  for (size_t at = boxes.find("Photographs"); at != std::string::npos; at = boxes.find("Photographs", at + 1))
    ++photographs;
  EXPECT_EQ(correspondence, 2u) << boxes;
  EXPECT_EQ(photographs, 1u) << boxes;
  EXPECT_EQ(boxes.find("%1%"), std::string::npos);
}

// The lines of a data file about box 10, from its column of container
// types on (the walk of listed boxes writes the resource's key before it).
std::vector<std::string> LinesOfBox10(const std::string& bytes, bool keyed) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    if (keyed) line = line.substr(line.find('\t') + 1);
    if (line.rfind("Box\t10\t", 0) == 0) lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

// An object with two folders in one box (box 10 of resource 10): the walk
// of that listed box gives a label for each folder, as the walk of the
// whole tree does.
TEST(ArchivesSpaceInTheWindow, TwoFoldersOfOneObjectInAListedBoxGiveTwoLabels) {
  REQUIRE_TEST_DB();
  std::vector<std::string> rows[2];
  for (int listed = 1; listed >= 0; --listed) {
    SCOPED_TRACE(listed ? "listed box" : "tree");
    Program p;
    MainWindow& w = *p.Window;
    ArchivesSpaceTheme(p, "10");
    if (listed) w.txtGeneric(20)->setText("10 *");
    ASSERT_EQ(p.Errors(), std::vector<std::string>{});
    w.Command1(1)->click();
    EXPECT_EQ(p.Ended, 1);
    rows[listed] = LinesOfBox10(testing::ReadAll(p.Out.Path() / "ArchivesSpaceData.10.txt"), listed);
    std::string folders;
    for (const std::string& n : p.Out.Names(".rtf"))
      if (n.find(".Folder.") != std::string::npos) folders += testing::ReadAll(p.Out.Path() / n);
    size_t labels = 0;
    for (size_t at = folders.find("Letters to \\u171?Jean\\u187?"); at != std::string::npos;
         at = folders.find("Letters to \\u171?Jean\\u187?", at + 1))
      ++labels;
    EXPECT_GE(labels, 2u) << folders;
  }
  EXPECT_THAT(rows[1],
              ::testing::ElementsAre(
                  "Box\t10\tFolder\t1\tObject\tb\tCorrespondence. Family letters. Letters to \\u171?Jean\\u187?",
                  "Box\t10\tFolder\t2\t\t\tCorrespondence. Family letters. Letters to \\u171?Jean\\u187?"));
  EXPECT_EQ(rows[1], rows[0]);
}

// A walk of listed top containers, as a user runs it: the box labels carry
// the resource's name on the collection-name line, and the warning line on
// the box that holds a restricted folder only.
TEST(ArchivesSpaceInTheWindow, TopContainerBoxLabelsShowTheirWarningLinesThroughTheOfficeSuite) {
  REQUIRE_TEST_DB();
  for (const char* tool : {"soffice", "pdftotext"})
    if (!testing::ToolAvailable(tool)) GTEST_SKIP() << tool << " is not installed";
  Program p;
  MainWindow& w = *p.Window;
  ArchivesSpaceTheme(p, "7400");
  w.txtGeneric(20)->setText("1 2 *");
  w.txtBoxLabel(kWarningLine)->setText("RESTRICTED");
  ASSERT_TRUE(w.optApplyWarningLine(1)->isEnabled());
  w.optApplyWarningLine(1)->setChecked(true);
  ASSERT_EQ(p.Errors(), std::vector<std::string>{});
  w.Command1(1)->click();
  EXPECT_EQ(p.Ended, 1);
  ASSERT_THAT(p.Out.Names(".rtf"), ::testing::Contains("ArchivesSpaceData.7400.Box.00001.rtf"));
  ScratchFolder pdfs, profile;
  ASSERT_TRUE(testing::ConvertToPdf({(p.Out.Path() / "ArchivesSpaceData.7400.Box.00001.rtf").string()}, pdfs.Folder(),
                                    profile.Folder()));
  const std::string boxes = AllText((pdfs.Path() / "ArchivesSpaceData.7400.Box.00001.pdf").string());
  EXPECT_EQ(boxes.find("%T%"), std::string::npos) << boxes;
  // Labels side by side share their lines: box 1's warning stands on the
  // line of warnings before the two box lines.
  size_t names = 0;
  for (size_t at = boxes.find("Marsh Family Papers"); at != std::string::npos;
       at = boxes.find("Marsh Family Papers", at + 1))
    ++names;
  EXPECT_EQ(names, 2u) << boxes;
  size_t warnings = 0;
  for (size_t at = boxes.find("RESTRICTED"); at != std::string::npos; at = boxes.find("RESTRICTED", at + 1)) ++warnings;
  EXPECT_EQ(warnings, 1u) << boxes;
  // The page as laid out: the warning stands in box 1's column.
  const std::vector<std::string> pages =
      testing::PdfPageTexts((pdfs.Path() / "ArchivesSpaceData.7400.Box.00001.pdf").string());
  ASSERT_FALSE(pages.empty());
  auto column = [&](const std::string& text) -> int64_t {
    for (size_t at = 0; at < pages[0].size();) {
      size_t end = pages[0].find('\n', at);
      if (end == std::string::npos) end = pages[0].size();
      const size_t found = pages[0].substr(at, end - at).find(text);
      if (found != std::string::npos) return static_cast<int64_t>(found);
      at = end + 1;
    }
    return -1;
  };
  const int64_t warning = column("RESTRICTED"), box1 = column("box 1"), box2 = column("box 2");
  ASSERT_GE(warning, 0) << pages[0];
  ASSERT_GE(box1, 0) << pages[0];
  ASSERT_GE(box2, 0) << pages[0];
  EXPECT_LT(std::abs(warning - box1), std::abs(warning - box2)) << pages[0];
}

}  // namespace
}  // namespace vellory
