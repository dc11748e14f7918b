// The run dialogs in a real (offscreen) Qt window: the blank-box dialog, the
// starting-label grid and dialog, the progress window and the box review,
// alone and inside real production runs of the engine.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "labels/produce_labels.h"
#include "testing/label_run_fixture.h"
#include "ui/dialog_blank_box.h"
#include "ui/dialog_box_review.h"
#include "ui/dialog_choose_label.h"
#include "ui/dialog_message_boxes.h"
#include "ui/dialog_progress.h"
#include "ui/qt_ui_port.h"
#include "ui/testing/dialog_driver.h"

namespace vellory {
namespace {

using testing::LabelRun;
using testing::ShownWindow;
using testing::TestApp;
using testing::WhenShown;

// Searches all levels below the window by object name, and names the button in the failure if
// there is none.
QPushButton* Button(QWidget* w, const char* name) {
  auto* b = w->findChild<QPushButton*>(name);
  EXPECT_NE(b, nullptr) << name;
  return b;
}

std::vector<std::string> ListRows(QWidget* w) {
  std::vector<std::string> rows;
  auto* list = w->findChild<QListWidget*>("lstBoxCaptions");
  for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
  return rows;
}

// --- blank box numbers ---------------------------------------------------

TEST(BlankBoxDialog, SpinnerRewritesTheSelectedRowAndOkJoinsTheRowsByLineFeeds) {
  TestApp();
  QtUiPort port;
  std::vector<std::string> seen;
  int spinnerAtOpening = -1;
  // BlankBoxLabels blocks until the dialog is answered, so this handler is set up first and does
  // all the work while the dialog is open.
  WhenShown("frmFakeBoxLabels", [&](QWidget* w) {
    auto* spin = w->findChild<QSpinBox*>("UpDown1");
    auto* list = w->findChild<QListWidget*>("lstBoxCaptions");
    spinnerAtOpening = spin->value();
    EXPECT_EQ(list->currentRow(), 0);
    // A changed value rewrites the selected row at once. The count 1 takes "label"; 0 takes
    // "labels" again.
    spin->setValue(1);
    seen.push_back(ListRows(w)[0]);
    spin->setValue(0);
    seen.push_back(ListRows(w)[0]);
    // Leaves the two rows with different counts, 1 and 6, so a selection change that wrote the
    // spinner's value into either row would show.
    spin->setValue(1);
    // Selecting the other row moves the spinner to its count and rewrites
    // neither row.
    list->setCurrentRow(1);
    EXPECT_EQ(spin->value(), 6);
    EXPECT_EQ(ListRows(w), (std::vector<std::string>{"Box\t1 label", "Oversize box\t6 labels"}));
    // Add: the caption exactly as typed, the labels per page, unselected.
    WhenShown(kInputBoxName, [](QWidget* box) {
      auto* input = static_cast<QInputDialog*>(box);
      EXPECT_EQ(input->labelText(), "Give the caption for a type of primary container");
      EXPECT_EQ(input->windowTitle(), "Define primary container");
      // The leading blank has to come back unchanged in the answer.
      input->setTextValue(" Carton");
      input->accept();
    });
    Button(w, "Command1_2")->click();
    // The added row is not selected, so the spinner still belongs to "Oversize box".
    EXPECT_EQ(list->currentRow(), 1);
    Button(w, "Command1_0")->click();
  });
  std::string answer = port.BlankBoxLabels({"Box\t6 labels", "Oversize box\t6 labels"});
  EXPECT_EQ(spinnerAtOpening, 6);
  EXPECT_EQ(seen, (std::vector<std::string>{"Box\t1 label", "Box\t0 labels"}));
  // Line feeds stand between the rows only, with none after the last.
  EXPECT_EQ(answer, "Box\t1 label\nOversize box\t6 labels\n Carton\t6 labels");
  EXPECT_FALSE(port.CancelRequested());
}

TEST(BlankBoxDialog, EscAndCloseAreNoAnswerAndHelpLeavesNone) {
  TestApp();
  QtUiPort port;
  std::string helped;
  port.OpenHelp = [&](const std::string& a) { helped = a; };
  bool stillShown = false;
  WhenShown("frmFakeBoxLabels", [&](QWidget* w) {
    QTest::keyClick(w, Qt::Key_Escape);
    w->close();
    QCoreApplication::processEvents();
    stillShown = w->isVisible();
    // Command1_3 opens the help and also ends the dialog. Without this click BlankBoxLabels would
    // not return, because Esc and close have no effect.
    Button(w, "Command1_3")->click();
  });
  // Leaving for the help gives the same empty answer as Cancel.
  EXPECT_EQ(port.BlankBoxLabels({"Box\t6 labels"}), "");
  EXPECT_TRUE(stillShown);
  EXPECT_EQ(helped, "divblanknumbers");
}

TEST(BlankBoxDialog, RowCounts) {
  EXPECT_EQ(BlankBoxRowCount("Box\t6 labels"), 6);
  EXPECT_EQ(BlankBoxRowCount("Box\t1 label"), 1);
  EXPECT_EQ(BlankBoxRowCount("Box\t1 labels"), 1);
  // A count of 0 is kept as 0; only a row without a number counts as 1.
  EXPECT_EQ(BlankBoxRowCount("Box\t0 labels"), 0);
  EXPECT_EQ(BlankBoxRowCount("Box\t612 labels"), 612);
  EXPECT_EQ(BlankBoxRowCount("Box\tlabels"), 1);
  // Only the whole part before the point counts.
  EXPECT_EQ(BlankBoxRowCount("Box\t2.5 labels"), 2);
  EXPECT_EQ(BlankBoxRowCount("Box"), 1);
}

TEST(BlankBoxDialog, CancelInARunSetsTheCancelFlagAndWritesNoFile) {
  TestApp();
  LabelRun t;
  QtUiPort port;
  // The run asks its questions through this pointer, so it is set before ProduceLabels, and the
  // port must outlive that call.
  t.Run->Ui = &port;
  t.Run->Theme.General.BoxNumberBlank = true;
  t.WriteNumberedInventory(12);
  // An output file from before, under a name the run would use. Its text "old" at the end shows
  // that the cancelled run neither replaced nor removed it.
  testing::WriteAll(t.Out.Path() / "Inventory.Folder.00001.rtf", "old");
  std::vector<std::string> rows;
  WhenShown("frmFakeBoxLabels", [&](QWidget* w) {
    rows = ListRows(w);
    Button(w, "Command1_1")->click();
  });
  // A cancelled run still returns true; the cancellation shows only in the port's flag and the
  // empty answer.
  EXPECT_TRUE(ProduceLabels(*t.Run));
  EXPECT_EQ(rows, std::vector<std::string>{"Box\t6 labels"});
  EXPECT_TRUE(port.CancelRequested());
  EXPECT_EQ(t.Run->Output.DialogAnswer, "");
  EXPECT_EQ(t.Out.Names(".rtf"), std::vector<std::string>{"Inventory.Folder.00001.rtf"});
  EXPECT_EQ(t.Output("Inventory.Folder.00001.rtf"), "old");
}

// --- starting label ----------------------------------------------------------

LabelPrototype Stock(int labels, int columns) {
  LabelPrototype p;
  p.DisplayName = "Stock";
  p.LabelsPerPage = static_cast<int16_t>(labels);
  p.ColumnsPerPage = static_cast<int16_t>(columns);
  return p;
}

// Cells are stored row by row, so with two columns the even indexes are the left column and the
// odd ones the right.
std::vector<std::string> Captions(const StartingLabelGrid& g) {
  std::vector<std::string> v;
  for (const auto& c : g.Cells) v.push_back(c.Caption);
  return v;
}

TEST(StartingLabelGrid, FolderStockOfTenInTwoColumnsIsNumberedDownAndUp) {
  StartingLabelGrid g = BuildStartingLabelGrid(StartingLabelContext::ReviewFolder, Stock(10, 2));
  ASSERT_EQ(g.Rows, 5);
  ASSERT_EQ(g.Cells.size(), 10u);
  // Ten labels in two columns make five rows. The left column counts 1 to 5 downwards and the
  // right one 1 to 5 upwards, so the two numbers of a row add up to 6.
  EXPECT_EQ(Captions(g), (std::vector<std::string>{"1", "5", "2", "4", "3", "3", "4", "2", "5", "1"}));
  EXPECT_EQ(g.Cells[0].Height, 255);
  // Cells 0 and 2 are neighbours in the left column. A step of 355 with a height of 255 leaves a
  // gap of 100.
  EXPECT_EQ(g.Cells[2].Top - g.Cells[0].Top, 355);
  EXPECT_EQ(g.Cells[1].Left - g.Cells[0].Left, 595);
  EXPECT_EQ(g.Cells[0].Left, 480);
  EXPECT_EQ(g.Cells[0].Top, 2640);

  // A click on cell 2 (row 2, left) and then on cell 3 (row 2, right).
  ClickStartingLabel(g, 2);
  // A click on index 2 marks the two cells before it; the clicked cell stays free as the first
  // label to use.
  EXPECT_EQ(Captions(g), (std::vector<std::string>{"X", "X", "2", "4", "3", "3", "4", "2", "5", "1"}));
  EXPECT_TRUE(g.Cells[0].Black && g.Cells[1].Black && !g.Cells[2].Black);
  ClickStartingLabel(g, 3);
  // Now the left cell of row 2 is used up as well. The right column keeps 4, 3, 2, 1, while the
  // left one restarts at 2 in row 3, so each full row below adds up to 5.
  EXPECT_EQ(Captions(g), (std::vector<std::string>{"X", "X", "X", "4", "2", "3", "3", "2", "4", "1"}));
}

TEST(StartingLabelGrid, BoxGridsAndRounding) {
  StartingLabelGrid box = BuildStartingLabelGrid(StartingLabelContext::BoxLabelsTab, Stock(6, 2));
  EXPECT_EQ(Captions(box), (std::vector<std::string>{"1", "3", "2", "2", "3", "1"}));
  EXPECT_EQ(box.Cells[2].Top - box.Cells[0].Top, 595);
  // Box cells are taller than folder cells, with the same gap: 595 - 495 = 100.
  EXPECT_EQ(box.Cells[0].Height, 495);
  ClickStartingLabel(box, 4);
  // In this box grid a click blanks the free cells to " " instead of numbering them again.
  EXPECT_EQ(Captions(box), (std::vector<std::string>{"X", "X", "X", "X", " ", " "}));

  StartingLabelGrid review = BuildStartingLabelGrid(StartingLabelContext::ReviewLabels, Stock(6, 2));
  // This context starts with empty captions. MarkStartingLabel writes only the "X" cells, so the
  // others stay "" and do not become " ".
  EXPECT_EQ(Captions(review), std::vector<std::string>(6, ""));
  MarkStartingLabel(review, 4);
  EXPECT_EQ(Captions(review), (std::vector<std::string>{"X", "X", "X", "X", "", ""}));

  // A half is rounded to the even number, which is why 3.5 goes up and 2.5 goes down.
  EXPECT_EQ(StartingLabelRows(Stock(7, 2)), 4);  // 3.5 to 4
  EXPECT_EQ(StartingLabelRows(Stock(5, 2)), 2);  // 2.5 to 2
  // Two rows of two columns make four cells although the stock has five labels, so loops must go
  // by the cells and not by LabelsPerPage.
  StartingLabelGrid five = BuildStartingLabelGrid(StartingLabelContext::BoxLabelsTab, Stock(5, 2));
  ClickStartingLabel(five, 1);  // only the four cells that exist
  EXPECT_EQ(Captions(five), (std::vector<std::string>{"X", " ", " ", " "}));
  StartingLabelGrid one = BuildStartingLabelGrid(StartingLabelContext::ReviewFolder, Stock(3, 1));
  EXPECT_EQ(Captions(one), (std::vector<std::string>{"1", "2", "3"}));
  ClickStartingLabel(one, 1);
  // With one column the cells left after a click count down to 1 at the bottom.
  EXPECT_EQ(Captions(one), (std::vector<std::string>{"X", "2", "1"}));
  // A large offset marks only the cells there are.
  MarkStartingLabel(one, 40);
  EXPECT_EQ(Captions(one), (std::vector<std::string>{"X", "X", "X"}));
}

TEST(ChooseLabelDialog, ClickOkCancelAndHelpByContext) {
  TestApp();
  LabelPrototype folder = Stock(10, 2);
  std::string helped;
  auto help = [&](const std::string& a) { helped = a; };

  // The offset goes in as the current choice and comes out as the new one; 0 marks nothing.
  int16_t offset = 0;
  WhenShown("frmChooseLabel", [&](QWidget* w) {
    EXPECT_EQ(w->findChild<QLabel*>("lblSecret")->text(), "reviewfolder");
    EXPECT_EQ(Button(w, "cmdCell_9")->text(), "1");
    // Help leaves this dialog open, so the clicks after it still reach it.
    Button(w, "Command1_2")->click();
    Button(w, "cmdCell_2")->click();
    EXPECT_EQ(Button(w, "cmdCell_1")->text(), "X");
    EXPECT_EQ(Button(w, "cmdCell_2")->text(), "2");
    QTest::keyClick(w, Qt::Key_Escape);  // no answer
    Button(w, "Command1_0")->click();
  });
  ChooseStartingLabel(nullptr, StartingLabelContext::ReviewFolder, &folder, offset, help);
  // The offset is the index of the clicked cell, which is also the number of labels to skip: 2
  // means starting at the third cell.
  EXPECT_EQ(offset, 2);
  // The help topic depends on the context; the box labels tab below asks for another one.
  EXPECT_EQ(helped, "folderstartinglabel");

  // Opening again marks the current choice; OK without a click keeps it.
  WhenShown("frmChooseLabel", [&](QWidget* w) {
    // The offset of 2 from the first run comes back as "X" on cells 0 and 1.
    EXPECT_EQ(Button(w, "cmdCell_0")->text(), "X");
    EXPECT_EQ(Button(w, "cmdCell_2")->text(), "2");
    Button(w, "Command1_0")->click();
  });
  ChooseStartingLabel(nullptr, StartingLabelContext::ReviewFolder, &folder, offset, help);
  EXPECT_EQ(offset, 2);

  // Cancel after a click: -1.
  WhenShown("frmChooseLabel", [&](QWidget* w) {
    Button(w, "cmdCell_5")->click();
    Button(w, "Command1_2")->click();
    Button(w, "Command1_1")->click();
  });
  LabelPrototype box = Stock(6, 2);
  ChooseStartingLabel(nullptr, StartingLabelContext::BoxLabelsTab, &box, offset, help);
  // Cancel does not restore the earlier 2, so a caller must test for -1 before using the offset.
  EXPECT_EQ(offset, -1);
  EXPECT_EQ(helped, "firstpagestartatlabel");
}

TEST(ChooseLabelDialog, NoStockWithColumnsTellsAndChangesNothing) {
  TestApp();
  // The rows are the labels divided by the columns, so a stock without columns has no grid to
  // show.
  LabelPrototype none = Stock(6, 0);
  int16_t offset = 3;
  std::string told;
  WhenShown(kMessageBoxName, [&](QWidget* w) {
    told = static_cast<QMessageBox*>(w)->text().toStdString();
    static_cast<QMessageBox*>(w)->buttons().front()->click();
  });
  ChooseStartingLabel(nullptr, StartingLabelContext::BoxLabelsTab, &none, offset, {});
  // The offset is left as it was, not set to -1 as by Cancel.
  EXPECT_EQ(offset, 3);
  EXPECT_EQ(told, "Choose a box label prototype first.");
}

// --- progress ------------------------------------------------------------------

TEST(ProgressWindow, PercentageShownWithPercentSignAndBar) {
  TestApp();
  QtUiPort port;
  // A child widget counts as visible only while its window is shown, so the visibility checks
  // below depend on this call.
  port.ProgressWindowVisible(true);
  ProgressWindow& p = port.Progress();
  EXPECT_EQ(p.Label(0), "");
  EXPECT_EQ(p.Label(1), "");
  port.ProgressLabel(2, "0");
  // The bar was at 0 already, but label 1 was empty until this first write.
  EXPECT_EQ(p.Label(1), "0%");
  EXPECT_EQ(p.ProgressBar1->value(), 0);
  port.ProgressLabel(2, "37");
  EXPECT_EQ(p.Label(1), "37%");
  EXPECT_EQ(p.ProgressBar1->value(), 37);
  // The same label has to be found by its object name as well as through the array.
  EXPECT_EQ(p.findChild<QLabel*>("Label1_1")->text(), "37%");
  // The hidden bar and text still follow, and show the value again.
  port.ProgressBarVisible(false);
  port.ProgressLabel(2, "100");
  EXPECT_FALSE(p.ProgressBar1->isVisible());
  port.ProgressBarVisible(true);
  EXPECT_TRUE(p.ProgressBar1->isVisible());
  EXPECT_EQ(p.ProgressBar1->value(), 100);
  EXPECT_EQ(p.Label(1), "100%");
  port.ProgressLabel(0, "Produce folder labels");
  EXPECT_EQ(p.Label(0), "Produce folder labels");

  bool hooked = false;
  // The hook runs in addition to the port's own flag; both are checked after one click.
  port.OnCancel = [&] { hooked = true; };
  p.Command1_0->click();
  EXPECT_TRUE(port.CancelRequested());
  EXPECT_TRUE(hooked);
  p.close();
  // The window refuses to close, even after Cancel.
  EXPECT_TRUE(p.isVisible());
}

// --- message boxes -------------------------------------------------------------

TEST(MessageBoxes, TitlesButtonsAndEsc) {
  TestApp();
  QtUiPort port;
  // A question with Yes and No only: Esc and close leave it open.
  bool open = false;
  QString title;
  WhenShown(kMessageBoxName, [&](QWidget* w) {
    auto* box = static_cast<QMessageBox*>(w);
    title = box->windowTitle();
    // With Yes and No only there is no button for Esc to stand for, so the box must stay until
    // "&No" is clicked.
    QTest::keyClick(box, Qt::Key_Escape);
    box->close();
    QCoreApplication::processEvents();
    open = box->isVisible();
    for (QAbstractButton* b : box->buttons())
      if (b->text() == "&No") b->click();
  });
  EXPECT_EQ(port.Ask("Sure?", "", MessageButtons::YesNo), MessageAnswer::No);
  EXPECT_TRUE(open);
  // An empty title is replaced by the program's name.
  EXPECT_EQ(title, "Vellory");

  // Yes, No, Cancel: Esc is Cancel.
  WhenShown(kMessageBoxName, [&](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_EQ(port.Ask("Save?", "Print labels", MessageButtons::YesNoCancel), MessageAnswer::Cancel);

  // OK only.
  WhenShown(kMessageBoxName, [&](QWidget* w) {
    title = w->windowTitle();
    QTest::keyClick(w, Qt::Key_Escape);
  });
  // The handler presses nothing but Esc, so the return of Tell shows that Esc dismisses a box with
  // OK only.
  port.Tell("Done", "Print labels");
  EXPECT_EQ(title, "Print labels");

  // An input box: text exactly as typed; Cancel gives "".
  WhenShown(kInputBoxName, [&](QWidget* w) {
    auto* box = static_cast<QInputDialog*>(w);
    EXPECT_EQ(box->textValue(), "Default");
    box->setTextValue("  typed ");
    box->accept();
  });
  EXPECT_EQ(port.Input("Prompt", "Caption does not fit", "Default"), "  typed ");
  WhenShown(kInputBoxName, [&](QWidget* w) { static_cast<QInputDialog*>(w)->reject(); });
  // Cancel gives an empty text, not the default that was offered.
  EXPECT_EQ(port.Input("Prompt", "Caption does not fit", "Default"), "");
}

}  // namespace
}  // namespace vellory
