// The ODBC connections dialog: the one mark, OK and Cancel, and the
// connection test against the real test database (scripts/test-db), also
// with a wrong password and with a server that accepts connections and
// never answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/stopped_server.h"
#include "testing/test_database.h"
#include "ui/dialog_connection_check.h"
#include "ui/dialog_message_boxes.h"
#include "ui/dialog_odbc.h"
#include "ui/testing/dialog_driver.h"

namespace vellory {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using testing::TestApp;
using testing::WhenShown;

using testing::Env;

// Array index 0 to 2 stands for slot 1 to 3, whereas CheckedSlot() counts from 1, so a mark at
// index 2 reads back as slot 3.
std::array<bool, 3> Marks(const OdbcConnectionsDialog& d) {
  return {d.Check1[0]->isChecked(), d.Check1[1]->isChecked(), d.Check1[2]->isChecked()};
}

TEST(OdbcDialog, ExactlyOneMark) {
  TestApp();
  OdbcConnectionsDialog d;
  // The second argument is a slot number counted from 1, so 2 puts the mark at index 1.
  d.Fill({OdbcSlotTexts{"A", "a", "pa"}, OdbcSlotTexts{"B", "b", "pb"}, OdbcSlotTexts{"C", "c", "pc"}}, 2);
  EXPECT_EQ(Marks(d), (std::array<bool, 3>{false, true, false}));
  d.Check1[2]->setChecked(true);
  EXPECT_EQ(Marks(d), (std::array<bool, 3>{false, false, true}));
  EXPECT_EQ(d.CheckedSlot(), 3);
  // Unchecking slot 3 marks slot 1; unchecking slot 1 leaves it checked.
  d.Check1[2]->setChecked(false);
  EXPECT_EQ(Marks(d), (std::array<bool, 3>{true, false, false}));
  d.Check1[0]->setChecked(false);
  EXPECT_EQ(Marks(d), (std::array<bool, 3>{true, false, false}));
  EXPECT_EQ(d.txtPassword[1]->echoMode(), QLineEdit::Password);
  // Slots() is indexed from 0, so [1] is slot 2. The field hides the characters on screen only;
  // the text read back is the plain password.
  EXPECT_EQ(d.Slots()[1].Password, "pb");

  OdbcConnectionsDialog none;
  // Slot number 0 matches no slot, and the mark falls to slot 1, so the dialog has its one mark
  // even with nothing filled in.
  none.Fill({}, 0);
  EXPECT_EQ(Marks(none), (std::array<bool, 3>{true, false, false}));
}

TEST(OdbcDialog, OkAndCancelAnswerEscAndCloseDoNot) {
  TestApp();
  OdbcConnectionsDialog d;
  d.Fill({}, 1);
  bool open = false;
  // The handler has to be set up before exec(), which does not return until the dialog is
  // answered.
  WhenShown("frmODBC", [&](QWidget* w) {
    QTest::keyClick(w, Qt::Key_Escape);
    w->close();
    // Handles pending events first, so that a hide still waiting in the queue would show in
    // isVisible().
    QCoreApplication::processEvents();
    open = w->isVisible();
    // This click is what ends exec(); Esc and close have just been shown not to.
    w->findChild<QPushButton*>("Command2_1")->click();
  });
  d.exec();
  EXPECT_TRUE(open);
  EXPECT_EQ(d.Answer(), "CANCEL");
  WhenShown("frmODBC", [&](QWidget* w) { w->findChild<QPushButton*>("Command2_0")->click(); });
  // The same dialog object runs a second time, so its answer has to change from "CANCEL" to "OK".
  d.exec();
  EXPECT_EQ(d.Answer(), "OK");
}

// Presses Test of a slot and returns the text of the message it shows.
std::string PressTest(OdbcConnectionsDialog& d, int slot, double* seconds = nullptr) {
  std::string shown, title;
  // Test shows its message from inside the click below, which returns only when the message is
  // dismissed. The handler must therefore be waiting beforehand, and its own click on the single
  // button lets the test go on.
  WhenShown(kMessageBoxName, [&](QWidget* w) {
    auto* box = static_cast<QMessageBox*>(w);
    shown = box->text().toStdString();
    title = box->windowTitle().toStdString();
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->buttons().size(), 1);
    box->buttons().front()->click();
  });
  const auto t = std::chrono::steady_clock::now();
  d.Command1[static_cast<size_t>(slot - 1)]->click();
  // The time covers the whole click, with the showing and dismissing of the message, so it is an
  // upper bound for the connection attempt. Null means the caller does not want it.
  if (seconds) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
  EXPECT_EQ(title, kConnectionTestTitle);
  return shown;
}

TEST(OdbcDialog, EmptyDataSourceFails) {
  TestApp();
  OdbcConnectionsDialog d;
  d.Fill({}, 1);
  EXPECT_THAT(PressTest(d, 1), StartsWith(kConnectionTestFailed));
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the bytes as they are, without line end translation. A file that cannot be
  // opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(OdbcDialogDb, TestShowsTheFirstResourceAndHidesThePassword) {
  REQUIRE_TEST_DB();
  TestApp();
  const std::string password = Env("VELLORY_TEST_DB_PASSWORD");
  OdbcConnectionsDialog d;
  // Slot 2 names an unknown source but carries the real password, so the later check that its
  // message hides the password has something to find.
  d.Fill({OdbcSlotTexts{}, OdbcSlotTexts{"NoSuchSource", "nobody", password},
          OdbcSlotTexts{Env("VELLORY_TEST_DSN"), Env("VELLORY_TEST_DB_USER"), password}},
         3);
  // The values typed, not yet confirmed, are what the test uses.
  const std::string ok = PressTest(d, 3);
  EXPECT_EQ(ok, "Yer results: 1 Brantholm Family Papers");

  // The wrong password contains the right one, so a single search for `password` catches either of
  // them in the message.
  d.txtPassword[2]->setText(QString::fromStdString(password + "x"));
  const std::string wrong = PressTest(d, 3);
  EXPECT_THAT(wrong, StartsWith(kConnectionTestFailed));
  EXPECT_GT(wrong.size(), std::string(kConnectionTestFailed).size()) << "the driver's diagnostic";
  EXPECT_THAT(wrong, Not(HasSubstr(password)));
  EXPECT_THAT(wrong, HasSubstr("Access denied"));

  const std::string missing = PressTest(d, 2);
  EXPECT_THAT(missing, StartsWith(kConnectionTestFailed));
  EXPECT_THAT(missing, Not(HasSubstr(password)));

  // Nothing the server logged carries the password either.
  const std::string log = Env("VELLORY_TEST_DB_GENERAL_LOG");
  // The log is searched only where the environment names one.
  if (!log.empty()) {
    EXPECT_THAT(ReadFile(log), Not(HasSubstr(password)));
  }
}

TEST(ConnectionCheck, Messages) {
  // An empty `resource` table: two empty columns around one blank.
  ConnectionCheck empty;
  empty.Succeeded = true;
  // One blank belongs to the text after the colon and one stands between the two columns, which
  // leaves two at the end.
  EXPECT_EQ(ConnectionCheckMessage(empty), "Yer results:  ");
  ConnectionCheck failed;
  // A default ConnectionCheck counts as failed. Without a diagnostic the message is the bare text,
  // with no blank line after it.
  EXPECT_EQ(ConnectionCheckMessage(failed), kConnectionTestFailed);
  failed.Diagnostic = "Access denied";
  EXPECT_EQ(ConnectionCheckMessage(failed), std::string(kConnectionTestFailed) + "\n\nAccess denied");
}

TEST(OdbcDialogDb, StoppedServerEndsTheTestWithinTheTimeout) {
  REQUIRE_TEST_DB();
  TestApp();
  const std::string password = Env("VELLORY_TEST_DB_PASSWORD");
  OdbcConnectionsDialog d;
  // Login and query have separate limits, so two seconds each leave the 8 second bound below room
  // for both in turn.
  d.Timeouts.LoginSeconds = 2;
  d.Timeouts.QuerySeconds = 2;
  d.Fill({OdbcSlotTexts{Env("VELLORY_TEST_DSN"), Env("VELLORY_TEST_DB_USER"), password}, {}, {}}, 1);
  std::string shown;
  double seconds = 0;
  testing::StoppedServer stop;
  ASSERT_TRUE(stop.stopped());
  shown = PressTest(d, 1, &seconds);
  // The server must answer again before the second PressTest, which expects a result from it.
  stop.Resume();
  EXPECT_THAT(shown, StartsWith(kConnectionTestFailed));
  EXPECT_THAT(shown, Not(HasSubstr(password)));
  EXPECT_LT(seconds, 8.0);
  // With the server running again the same slot succeeds.
  EXPECT_THAT(PressTest(d, 1), StartsWith("Yer results: 1 "));
}

TEST(OdbcTimeouts, SettingsOfTheMasterIni) {
  TestApp();  // a private settings folder
  const std::filesystem::path ini = std::filesystem::path(Env("VELLORY_CONFIG_DIR")) / "Vellory.INI";
  // The first read has to find no file, so that it gives the defaults. Removing a file that is not
  // there is no error.
  std::filesystem::remove(ini);
  const OdbcTimeouts defaults = ReadOdbcTimeouts();
  EXPECT_EQ(defaults.LoginSeconds, 5);
  EXPECT_EQ(defaults.QuerySeconds, 10);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // next read. Each key falls back by itself: "3" is taken, while "soon" is no number and leaves
  // the query timeout at 10.
  std::ofstream(ini) << "[ODBC]\r\nLoginTimeout=3\r\nQueryTimeout=soon\r\n";
  const OdbcTimeouts set = ReadOdbcTimeouts();
  EXPECT_EQ(set.LoginSeconds, 3);
  EXPECT_EQ(set.QuerySeconds, 10);
  std::filesystem::remove(ini);
}

}  // namespace
}  // namespace vellory
