// The production path from the main window, offscreen, with the theme
// storage and the dialogs wired in as the program wires them: a theme made
// from "Default", a text inventory, the review and the starting label,
// Cancel during a run, and a refused run.
#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

#include "testing/label_run_fixture.h"
#include "ui/dialog_hooks.h"
#include "ui/dialog_message_boxes.h"
#include "ui/main_window.h"
#include "ui/qt_ui_port.h"
#include "ui/testing/dialog_driver.h"
#include "ui/testing/program_fixture.h"
#include "ui/testing/theme_fixture.h"
#include "ui/theme_state.h"
#include "ui/theme_window_qt.h"
#include "ui/window_state.h"

namespace vellory {
namespace {

using testing::Child;
using testing::Program;
using testing::ScratchFolder;
using testing::SettingsFolderScope;
using testing::TestApp;
using testing::WhenShown;

// Command1(1) runs the production inside its click and returns once the run is over, so the
// dialogs opened on the way have to be answered by WhenShown callbacks registered before that
// click.
TEST(ProductionFromTheWindow, ReviewStartingLabelAndTheEndOfTheProgram) {
  Program p;
  MainWindow& w = *p.Window;
  p.NewTheme("Smith labels");
  ASSERT_EQ(w.lstThemes()->count(), 2);
  p.FillTheme(p.WriteInventory(8));
  w.chkGeneric(1)->setChecked(true);  // review box labels
  ASSERT_EQ(p.Errors(), std::vector<std::string>{});
  ASSERT_TRUE(w.Command1(1)->isEnabled());

  // Sampled while the review is open, because the lock in RunProduction gives the controls back
  // when it returns. Both start false, so a review that never opens fails the test.
  bool settingsLocked = false, cancelReady = false;
  std::string caption;
  WhenShown("frmBoxReview", [&](QWidget* d) {
    settingsLocked = !w.SSTab1()->isEnabled() && !w.lstThemes()->isEnabled() && !w.Command1(7)->isEnabled();
    cancelReady = w.Command1(2)->isEnabled() && w.Command1(2)->text() == "&Cancel";
    auto* line = Child<QLineEdit>(d, "txtBoxLabel_0");
    line->setText("Smith papers, reviewed");
    // Registered before Command1_3 is clicked: that click opens the label dialog and comes back
    // after it has closed, which is why the new caption can be read straight afterwards.
    WhenShown("frmChooseLabel", [](QWidget* c) {
      Child<QPushButton>(c, "cmdCell_1")->click();
      Child<QPushButton>(c, "Command1_0")->click();
    });
    Child<QPushButton>(d, "Command1_3")->click();
    caption = Child<QPushButton>(d, "Command1_3")->text().toStdString();
    Child<QPushButton>(d, "Command1_0")->click();
  });
  w.Command1(1)->click();
  EXPECT_TRUE(settingsLocked);
  EXPECT_TRUE(cancelReady);
  // cmdCell_1 has the zero-based index 1, so one cell (0) is skipped and the offset is 1. The
  // caption counts from one, hence label 2.
  EXPECT_EQ(caption, "First page start at label 2");
  EXPECT_EQ(p.Ended, 1);
  const auto names = p.Out.Names(".rtf");
  EXPECT_EQ(names, (std::vector<std::string>{"Inventory.Box.00001.rtf", "Inventory.Folder.00001.rtf"}));
  const std::string box = testing::ReadAll(p.Out.Path() / "Inventory.Box.00001.rtf");
  // The text typed into the review has to reach the written box label, not just the dialog's own
  // field.
  EXPECT_NE(box.find("Smith papers, reviewed"), std::string::npos);
  EXPECT_NE(testing::ReadAll(p.Out.Path() / "Inventory.Folder.00001.rtf").find("Folder title 8"), std::string::npos);
}

// A cancelled run still counts as over: ProduceLabels returns true, so RunProduction returns true
// and the program ends once, as after a complete run. The folder file is already written when the
// box review opens, so it remains.
TEST(ProductionFromTheWindow, CancelDuringTheRunEndsTheProgramWithoutBoxLabels) {
  Program p;
  MainWindow& w = *p.Window;
  p.NewTheme("Smith labels");
  p.FillTheme(p.WriteInventory(8));
  w.chkGeneric(1)->setChecked(true);
  WhenShown("frmBoxReview", [&](QWidget* d) {
    // Cancel just records a request and leaves the review open. The review's own button must still
    // be clicked so that its event loop returns and the run can act on the request.
    w.Command1(2)->click();  // "&Cancel"
    Child<QPushButton>(d, "Command1_0")->click();
  });
  w.Command1(1)->click();
  EXPECT_EQ(p.Ended, 1);
  // RunProduction clears both the global flag and the port's flag before it starts, so finding
  // them set here shows that this run was cancelled.
  EXPECT_TRUE(gCancelRequested);
  EXPECT_TRUE(p.Dialogs->Port->CancelRequested());
  EXPECT_EQ(p.Out.Names(".rtf"), std::vector<std::string>{"Inventory.Folder.00001.rtf"});
}

TEST(ProductionFromTheWindow, SequentialBoxLabelsDeleteTheirTemporarySource) {
  Program p;
  MainWindow& w = *p.Window;
  p.NewTheme("Boxes");
  p.FillTheme(p.WriteInventory(1));
  w.optBehavior(1)->setChecked(true);
  ASSERT_EQ(p.Errors(), std::vector<std::string>{});
  w.Command1(1)->click();
  EXPECT_EQ(p.Ended, 1);
  // DeleteTemporarySource runs once the production is over and leaves both the file and the folder
  // entry of the state empty.
  EXPECT_TRUE(p.State.TemporarySource.empty());
  EXPECT_TRUE(p.State.TemporaryFolder.empty());
  // Looks for "Box." anywhere in the names, so the test doesn't depend on what the output is named
  // after in this mode.
  bool boxFile = false;
  for (const auto& n : p.Out.Names(".rtf")) boxFile = boxFile || n.find("Box.") != std::string::npos;
  EXPECT_TRUE(boxFile);
}

// Covers the false return of RunProduction: the lock is released, the main window stays in use and
// the program's end is not triggered, so Ended stays 0.
TEST(ProductionFromTheWindow, ARefusedRunGivesTheWindowBack) {
  Program p;
  MainWindow& w = *p.Window;
  p.NewTheme("Smith labels");
  const std::string csv = p.Out.Folder() + "Inventory.csv";
  testing::WriteAll(csv, "1,1,Title\r\n");
  p.FillTheme(csv);
  std::string told;
  // If the theme check already reports the extension, the engine's own refusal can't be reached,
  // and the test is skipped instead of failing.
  if (!p.Errors().empty()) GTEST_SKIP() << "the theme check refuses the extension itself: " << p.Errors()[0];
  WhenShown(kMessageBoxName, [&](QWidget* box) {
    told = static_cast<QMessageBox*>(box)->text().toStdString();
    static_cast<QMessageBox*>(box)->buttons().front()->click();
  });
  w.Command1(1)->click();
  EXPECT_EQ(p.Ended, 0);
  // The message says what to do with a comma-separated inventory.
  EXPECT_EQ(told,
            "This program doesn't yet know how to deal with source files having the extension 'csv'\n\nA "
            "comma-separated inventory is read from a .txt file: save or rename it with the extension .txt and "
            "choose that file.");
  EXPECT_TRUE(w.Command1(1)->isEnabled());
  // The button read "&Cancel" during the run; its resting caption shows that the window has left
  // the run state.
  EXPECT_EQ(w.Command1(2)->text(), "E&xit");
  EXPECT_TRUE(w.SSTab1()->isEnabled());
  EXPECT_TRUE(w.lstThemes()->isEnabled());
}

// A workbook whose third of five worksheets is an ArchivesSpace export.
void WriteExportWorkbook(const std::string& path) {
  // Nothing is on disk until workbook_close, which writes the file and frees the workbook. A
  // failed ASSERT here leaves this helper but not the calling test.
  lxw_workbook* wb = workbook_new(path.c_str());
  ASSERT_NE(wb, nullptr);
  for (const char* name : {"Notes", "Summary", "Data", "Agents", "Subjects"}) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, name);
    if (std::string(name) != "Data") continue;
    // Rows and columns count from zero: the headings stand in B4, C4 and G4, and the value in C6,
    // under "ead". The inspection therefore has to find a heading row that isn't the first.
    worksheet_write_string(ws, 3, 1, "collection_id", nullptr);
    worksheet_write_string(ws, 3, 2, "ead", nullptr);
    worksheet_write_string(ws, 3, 6, "hierarchy", nullptr);
    worksheet_write_string(ws, 5, 2, "spc-ms101", nullptr);
  }
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// A plain workbook inventory: a header row, then box, folder and title.
void WriteInventoryWorkbook(const std::string& path, int rows) {
  lxw_workbook* wb = workbook_new(path.c_str());
  ASSERT_NE(wb, nullptr);
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Inventory");
  worksheet_write_string(ws, 0, 0, "Box", nullptr);
  worksheet_write_string(ws, 0, 1, "Folder", nullptr);
  worksheet_write_string(ws, 0, 2, "Title", nullptr);
  for (int i = 0; i < rows; ++i) {
    // Integer division puts ten folders in a box: i = 9 gives box 1 and folder 10, i = 10 gives
    // box 2 and folder 11. Row i + 1 keeps row 0 for the headings.
    worksheet_write_number(ws, static_cast<lxw_row_t>(i + 1), 0, i / 10 + 1, nullptr);
    worksheet_write_number(ws, static_cast<lxw_row_t>(i + 1), 1, i + 1, nullptr);
    worksheet_write_string(ws, static_cast<lxw_row_t>(i + 1), 2, ("Folder title " + std::to_string(i + 1)).c_str(),
                           nullptr);
  }
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

TEST(ProductionFromTheWindow, ProgressWindowCancelStopsAWorkbookRun) {
  Program p;
  MainWindow& w = *p.Window;
  p.NewTheme("Workbook");
  const std::string path = p.Out.Folder() + "Inventory.xlsx";
  // 3000 rows make 300 boxes, enough work for the run to be still going when Cancel is pressed.
  WriteInventoryWorkbook(path, 3000);
  p.FillTheme(p.WriteInventory(1));
  // Stands in for the file dialog, so it must be set before Command1(0) is clicked; returning true
  // means that a file was chosen. The workbook then replaces the text inventory FillTheme entered.
  w.WindowHooks.OpenFileDialog = [&](MainWindow&, const QString&, const QString&, QString& chosen) {
    chosen = QString::fromStdString(path);
    return true;
  };
  w.Command1(0)->click();
  ASSERT_EQ(w.lstGeneric(0)->count(), 1);
  ASSERT_EQ(p.Errors(), std::vector<std::string>{});
  bool mainHidden = false;
  std::string status;
  // The window is shown (and its events processed) a moment before the run
  // gives it its first text: wait for that text, then press Cancel.
  WhenShown("frmAsSplash", [&](QWidget* progress) {
    mainHidden = !w.isVisible();
    // The timer belongs to the progress window and is also the connection's context, so polling
    // ends if that window is destroyed. The counter is shared because the lambda outlives this
    // callback.
    auto* poll = new QTimer(progress);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [progress, poll, waited, &status] {
      QLabel* label = Child<QLabel>(progress, "Label1_0");
      *waited += 5;
      // Ticks come every 5 ms. After 5000 counted milliseconds Cancel is pressed even without a
      // text, so the test fails on the empty status instead of hanging.
      if (label->text().isEmpty() && *waited < 5000) return;
      // Stopped before the click, so that events processed during the cancel can't fire the timer
      // again.
      poll->stop();
      status = label->text().toStdString();
      Child<QPushButton>(progress, "Command1_0")->click();
    });
    poll->start(5);
  });
  w.Command1(1)->click();
  EXPECT_TRUE(mainHidden);
  EXPECT_FALSE(status.empty());
  EXPECT_EQ(p.Ended, 1);
  EXPECT_TRUE(gCancelRequested);
  EXPECT_TRUE(p.Dialogs->Port->CancelRequested());
  // Stopped before the box labels, which follow all the folder labels.
  for (const std::string& name : p.Out.Names(".rtf")) EXPECT_EQ(name.find(".Box."), std::string::npos) << name;
}

TEST(WorkbookInspectionInTheWindow, ExportWorkbookListsFiveSheetsWithDataAloneSelected) {
  Program p;
  MainWindow& w = *p.Window;
  p.NewTheme("Export");
  const std::string path = p.Out.Folder() + "Export.xlsx";
  WriteExportWorkbook(path);
  // The flag is global; checking that it starts false gives the later check for true its meaning.
  EXPECT_FALSE(gWorkbookInspected);
  // Chosen with "&Browse ...", which forgets the stored worksheet list.
  w.WindowHooks.OpenFileDialog = [&](MainWindow&, const QString&, const QString&, QString& chosen) {
    chosen = QString::fromStdString(path);
    return true;
  };
  w.Command1(0)->click();
  QListWidget* sheets = w.lstGeneric(0);
  ASSERT_EQ(sheets->count(), 5);
  std::vector<int> selected;
  for (int i = 0; i < sheets->count(); ++i)
    if (sheets->item(i)->isSelected()) selected.push_back(i);
  // Index 2 is the third sheet, "Data". The four empty sheets are listed but not selected.
  EXPECT_EQ(selected, std::vector<int>{2});
  EXPECT_EQ(sheets->item(2)->text(), "Data");
  // The value under "ead" in the export is carried over into this field by the inspection.
  EXPECT_EQ(w.txtGeneric(1)->text(), "spc-ms101");
  EXPECT_FALSE(sheets->isHidden());
  EXPECT_TRUE(gWorkbookInspected);
  EXPECT_EQ(gTheme.General.SourceFileWorksheetStatus, InspectionAsExport);
  EXPECT_TRUE(w.optApplyWarningLine(1)->isEnabled());  // "If any restrictions" offered
  EXPECT_FALSE(w.Inspecting);

  // A text source hides the list and withdraws the option again.
  w.txtGeneric(2)->setText(QString::fromStdString(p.WriteInventory(2)));
  // Setting the text is enough to trigger the source-file change; no browsing or button is needed.
  EXPECT_TRUE(sheets->isHidden());
  EXPECT_FALSE(w.optApplyWarningLine(1)->isEnabled());
}

TEST(WorkbookInspectionInTheWindow, AnUnreadableWorkbookGivesTheReadersMessage) {
  Program p;
  MainWindow& w = *p.Window;
  p.NewTheme("Broken");
  const std::string path = p.Out.Folder() + "Broken.xlsx";
  // The extension marks it as a workbook, but an .xlsx file is a zip archive, so the reader fails
  // on opening it.
  testing::WriteAll(path, "not a zip archive");
  std::string told;
  WhenShown(kMessageBoxName, [&](QWidget* box) {
    told = static_cast<QMessageBox*>(box)->text().toStdString();
    static_cast<QMessageBox*>(box)->buttons().front()->click();
  });
  // The inspection and its message box run inside setText, so the callback that closes the box has
  // to be in place already.
  w.txtGeneric(2)->setText(QString::fromStdString(path));
  EXPECT_NE(told.find("Broken.xlsx"), std::string::npos) << told;
  EXPECT_EQ(w.lstGeneric(0)->count(), 0);
  // The attempt counts as inspected for the session, while the status kept in the theme stays at
  // InspectionNone.
  EXPECT_TRUE(gWorkbookInspected);
  EXPECT_EQ(gTheme.General.SourceFileWorksheetStatus, InspectionNone);  // not stored as inspected
  // findChild also finds hidden widgets: the loading window still exists after the failure but
  // must no longer be showing.
  auto* loading = w.findChild<QWidget*>("frmLoading");
  ASSERT_NE(loading, nullptr);
  EXPECT_FALSE(loading->isVisible());
}

}  // namespace
}  // namespace vellory
