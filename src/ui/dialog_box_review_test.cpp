// The box review dialog on the records of real production runs, and a long
// run that stays responsive and stops soon after Cancel.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "labels/box_label_review.h"
#include "labels/produce_labels.h"
#include "platform/text_measurer.h"
#include "testing/label_run_fixture.h"
#include "ui/dialog_box_review.h"
#include "ui/dialog_support.h"
#include "ui/qt_ui_port.h"
#include "ui/testing/dialog_driver.h"

namespace vellory {
namespace {

using testing::LabelRun;
using testing::TestApp;
using testing::WhenShown;

template <typename T>
T* Child(QWidget* w, const QString& name) {
  T* c = w->findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name.toStdString();
  return c;
}

// Box lines of the review run: line 0 the collection name, line 1 the box
// title from column D.
void ReviewRun(LabelRun& t) {
  t.Run->Theme.BoxLabels.ReviewBoxLabels = true;
  AddColumn(t.Run->Values, FieldBoxTitle1, 'D');
  t.SetBoxLine(1, "%1%");
  t.Run->Values.BoxLabels[0].BoxTitle1Line = 1;
  t.WriteInventory(
      {"1\t1\tLetters\tCorrespondence 1890", "2\t2\tDiaries\tDiaries 1901", "3\t3\tMaps\tMaps of the county"});
}

TEST(BoxReviewDialog, EditsReachTheRtfAndDeletedRecordsAreSkipped) {
  TestApp();
  LabelRun t;
  ReviewRun(t);
  QtUiPort port;
  t.Run->Ui = &port;
  std::string sequence, number, line1;
  bool deletedShown = false, linesDisabled = false, colorDisabled = false;
  std::string helped;
  port.OpenHelp = [&](const std::string& a) { helped = a; };
  WhenShown("frmBoxReview", [&](QWidget* w) {
    auto* spin = Child<QSpinBox>(w, "UpDown1");
    sequence = Child<QLabel>(w, "lblSequence")->text().toStdString();
    number = Child<QLineEdit>(w, "txtBoxNumber")->text().toStdString();
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 3);
    auto* title = Child<QLineEdit>(w, "txtBoxLabel_1");
    line1 = title->text().toStdString();
    title->selectAll();
    QTest::keyClicks(title, "Letters, 1890-1899");
    // Record 2 deleted; moving away and back shows the mark and the
    // disabled lines.
    spin->setValue(2);
    Child<QCheckBox>(w, "chkDeleted")->setChecked(true);
    spin->setValue(3);
    spin->setValue(2);
    deletedShown = Child<QCheckBox>(w, "chkDeleted")->isChecked();
    linesDisabled = !Child<QLineEdit>(w, "txtBoxLabel_0")->isEnabled();
    colorDisabled = !Child<QPushButton>(w, "Command1_6")->isEnabled();
    spin->setValue(1);
    EXPECT_EQ(Child<QLineEdit>(w, "txtBoxLabel_1")->text(), "Letters, 1890-1899");
    EXPECT_TRUE(Child<QLineEdit>(w, "txtBoxLabel_0")->isEnabled());
    Child<QPushButton>(w, "Command1_2")->click();
    QTest::keyClick(w, Qt::Key_Escape);  // no answer
    Child<QPushButton>(w, "Command1_0")->click();
  });
  EXPECT_TRUE(ProduceLabels(*t.Run));
  EXPECT_FALSE(port.CancelRequested());
  EXPECT_EQ(sequence, "Box label 1 of 3");
  EXPECT_EQ(number, "Box 1");
  EXPECT_EQ(line1, "Correspondence 1890");
  EXPECT_TRUE(deletedShown);
  EXPECT_TRUE(linesDisabled);
  EXPECT_TRUE(colorDisabled);
  EXPECT_EQ(helped, "divreviewingbox");
  const std::string rtf = t.Output("Inventory.Box.00001.rtf");
  EXPECT_NE(rtf.find("Letters, 1890-1899"), std::string::npos);
  EXPECT_EQ(rtf.find("Correspondence 1890"), std::string::npos);
  EXPECT_EQ(rtf.find("Diaries 1901"), std::string::npos);
  EXPECT_NE(rtf.find("Maps of the county"), std::string::npos);
}

TEST(BoxReviewDialog, RefusingToPrintCancelsTheRunAndKeepsTheOldBoxLabels) {
  TestApp();
  LabelRun t;
  ReviewRun(t);
  QtUiPort port;
  t.Run->Ui = &port;
  testing::WriteAll(t.Out.Path() / "Inventory.Box.00001.rtf", "old");
  WhenShown("frmBoxReview", [&](QWidget* w) {
    w->close();
    Child<QPushButton>(w, "Command1_1")->click();
  });
  EXPECT_TRUE(ProduceLabels(*t.Run));
  EXPECT_TRUE(port.CancelRequested());
  EXPECT_EQ(t.Output("Inventory.Box.00001.rtf"), "old");
}

TEST(BoxReviewDialog, WarningColourAndStartingLabel) {
  TestApp();
  LabelRun t;
  ReviewRun(t);
  const int32_t red = 0x0000FF;
  t.SetWarning("", 0x00FF00, WarningAlways);  // a warning colour, no text
  QtUiPort port;
  t.Run->Ui = &port;
  port.ReviewDialog().ChooseColor = [&](int32_t, int32_t& chosen) {
    chosen = red;
    return true;
  };
  std::string caption;
  std::vector<BoxLabelLine> warnings;
  WhenShown("frmBoxReview", [&](QWidget* w) {
    auto* spin = Child<QSpinBox>(w, "UpDown1");
    // Typing into the empty warning line of record 3 gives it the colour.
    spin->setValue(3);
    QTest::keyClicks(Child<QLineEdit>(w, "txtBoxLabel_14"), "FRAGILE");
    // Colour on record 2 alone.
    spin->setValue(2);
    Child<QPushButton>(w, "Command1_6")->click();
    spin->setValue(1);
    // Starting label 4 from the review.
    WhenShown("frmChooseLabel", [](QWidget* d) {
      EXPECT_EQ(Child<QPushButton>(d, "cmdCell_0")->text(), "");
      Child<QPushButton>(d, "cmdCell_3")->click();
      Child<QPushButton>(d, "Command1_0")->click();
    });
    Child<QPushButton>(w, "Command1_3")->click();
    caption = Child<QPushButton>(w, "Command1_3")->text().toStdString();
    for (int i = 1; i <= 3; ++i)
      warnings.push_back(t.Run->Values.BoxLabels[static_cast<size_t>(i)].Lines[kWarningLine]);
    Child<QPushButton>(w, "Command1_0")->click();
  });
  EXPECT_TRUE(ProduceLabels(*t.Run));
  EXPECT_EQ(caption, "First page start at label 4");
  EXPECT_EQ(t.Run->Values.BoxFirstLabel, 3);
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0].Color, 0);
  EXPECT_EQ(warnings[0].WarningColor, 0x00FF00);
  EXPECT_EQ(warnings[1].Color, red);
  EXPECT_EQ(warnings[2].Color, 0x00FF00);
  EXPECT_EQ(warnings[2].WarningColor, 0);
  EXPECT_EQ(warnings[2].Text, "FRAGILE");
  // The coloured warning reaches the coloured box-label file.
  const auto names = t.Out.Names(".rtf");
  ASSERT_FALSE(names.empty());
  std::string all;
  for (const auto& n : names) all += t.Output(n);
  EXPECT_NE(all.find("FRAGILE"), std::string::npos);
}

TEST(BoxReviewDialog, RowsFollowTheBoxPrototype) {
  TestApp();
  std::vector<BoxLabelRecord> records(2);
  records[1].TopContainerType = "Box";
  records[1].TopContainerIndicator = "7";
  records[1].Lines[0].Text = "First line";
  records[1].Lines[2].Bold = true;
  LabelPrototype eight;
  eight.LinesAvailable = 8;
  eight.WarningLinePresent = true;
  eight.WarningLabelFontSize = 18;
  eight.LabelsPerPage = 6;
  eight.ColumnsPerPage = 2;
  int16_t first = 3;
  BoxReviewSession session;
  session.Records = &records;
  session.Count = 1;
  session.BoxPrototype = &eight;
  session.FontName = "Times New Roman";
  session.FontSize = 12;
  session.BoxFirstLabel = &first;
  session.MaximumLineLength = 5472;
  BoxReviewDialog dialog;
  std::string caption, number, sequence;
  std::vector<bool> rows;
  int warningTop = 0, line8Top = 0;
  bool boldShown = false;
  WhenShown("frmBoxReview", [&](QWidget* w) {
    caption = Child<QPushButton>(w, "Command1_3")->text().toStdString();
    number = Child<QLineEdit>(w, "txtBoxNumber")->text().toStdString();
    sequence = Child<QLabel>(w, "lblSequence")->text().toStdString();
    for (int i = 0; i < 15; ++i) rows.push_back(!Child<QLineEdit>(w, QString("txtBoxLabel_%1").arg(i))->isHidden());
    warningTop = Child<QLineEdit>(w, "txtBoxLabel_14")->y();
    line8Top = Child<QLineEdit>(w, "txtBoxLabel_8")->y();
    boldShown = Child<QCheckBox>(w, "chkBold_2")->isChecked() && Child<QLineEdit>(w, "txtBoxLabel_2")->font().bold();
    Child<QPushButton>(w, "Command1_0")->click();
  });
  EXPECT_TRUE(dialog.Review(session));
  EXPECT_EQ(caption, "First page start at label 4");
  EXPECT_EQ(number, "Box 7");
  EXPECT_EQ(sequence, "Box label 1 of 1");
  EXPECT_EQ(rows, (std::vector<bool>{true, true, true, true, true, true, true, true, false, false, false, false, false,
                                     false, true}));
  // The warning row stands just under line 8 (100 twips below where line 9 would be).
  EXPECT_EQ(warningTop, TwipsToPixels(kReviewRowTops[8] + 100));
  EXPECT_NE(warningTop, line8Top);
  EXPECT_TRUE(boldShown);
  EXPECT_EQ(records[1].Lines[0].Text, "First line");  // showing a record changes nothing
  EXPECT_TRUE(records[1].Lines[2].Bold);
}

// Whether a line box shows its whole text: Qt lays out a text that fits at
// one place whatever the cursor; a text wider than the box scrolls with the
// cursor, so its ends are never both where they stand in the text.
bool ShowsWhole(QLineEdit* box) {
  const QString text = box->text();
  box->setCursorPosition(0);
  box->grab();
  const int start = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  box->setCursorPosition(text.size());
  box->grab();
  const int end = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  const int wide = QFontMetrics(box->font()).horizontalAdvance(text);
  return start >= 0 && end <= box->width() && end - start >= wide - 1;
}

// The widest text of letters repeated from `words` that the label still
// takes at the given size, measured as the run measures it.
std::string WidestFittingText(const std::string& words, const std::string& font, int points, bool bold, double width) {
  TextMeasurer m;
  m.FontName(font);
  m.FontSize(points);
  m.FontBold(bold);
  m.FontItalic(false);
  std::string text;
  for (size_t i = 0;; ++i) {
    std::string longer = text + words[i % words.size()];
    if (m.TextWidth(longer) > width) return text;
    text = std::move(longer);
  }
}

// A line that fits the label shows whole in the review, the 18-point
// warning line too; every button and box caption shows whole at the
// default font and with the font 1.25 times as large.
TEST(BoxReviewDialog, LinesThatFitTheLabelAndEveryCaptionShowWhole) {
  TestApp();
  const QFont appFont = QApplication::font();
  for (double scale : {1.0, 1.25}) {
    SCOPED_TRACE(scale);
    QFont f = appFont;
    f.setPointSizeF(appFont.pointSizeF() * scale);
    QApplication::setFont(f);
    std::vector<BoxLabelRecord> records(2);
    records[1].TopContainerType = "Box";
    records[1].TopContainerIndicator = "1";
    const std::string warning =
        WidestFittingText("RESTRICTED: ask the archivist before use ", "Times New Roman", 18, true, 5040);
    records[1].Lines[0].Text =
        WidestFittingText("Correspondence of the Smith family ", "Times New Roman", 12, false, 5472);
    records[1].Lines[kWarningLine].Text = warning;
    records[1].Lines[kWarningLine].Bold = true;
    LabelPrototype box = testing::SampleBoxPrototype();
    int16_t first = 0;
    BoxReviewSession session;
    session.Records = &records;
    session.Count = 1;
    session.BoxPrototype = &box;
    session.FontName = "Times New Roman";
    session.FontSize = 12;
    session.BoxFirstLabel = &first;
    session.MaximumLineLength = 5472;
    BoxReviewDialog dialog;
    bool line0 = false, warningWhole = false;
    std::vector<std::string> clipped;
    WhenShown("frmBoxReview", [&](QWidget* w) {
      line0 = ShowsWhole(Child<QLineEdit>(w, "txtBoxLabel_0"));
      warningWhole = ShowsWhole(Child<QLineEdit>(w, "txtBoxLabel_14"));
      for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (b->isHidden() || b->text().isEmpty()) continue;
        if (b->width() < b->sizeHint().width() || b->x() + b->width() > w->width())
          clipped.push_back(b->text().toStdString());
      }
      for (QLabel* l : w->findChildren<QLabel*>()) {
        if (l->isHidden() || l->text().isEmpty()) continue;
        if (l->width() < QFontMetrics(l->font()).horizontalAdvance(l->text()))
          clipped.push_back(l->text().toStdString());
      }
      Child<QPushButton>(w, "Command1_0")->click();
    });
    EXPECT_TRUE(dialog.Review(session));
    EXPECT_TRUE(line0) << records[1].Lines[0].Text;
    EXPECT_TRUE(warningWhole) << warning;
    EXPECT_EQ(clipped, std::vector<std::string>{});
  }
  QApplication::setFont(appFont);
}

TEST(LongRun, StaysResponsiveAndStopsSoonAfterCancel) {
  TestApp();
  LabelRun t;
  // Enough rows that the run is still writing folder labels when Cancel
  // comes, however fast it is: 400 files of 200 labels.
  t.WriteNumberedInventory(80000);
  QtUiPort port;
  t.Run->Ui = &port;
  // A timer that should tick every 20 ms while the run goes on: the largest
  // gap between its ticks is how long the window went without events.
  QElapsedTimer clock;
  qint64 lastTick = -1, largestGap = 0, cancelledAt = -1;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    if (lastTick >= 0) largestGap = std::max(largestGap, now - lastTick);
    lastTick = now;
    if (cancelledAt < 0 && now >= 400) {
      cancelledAt = now;
      port.RequestCancel();
    }
  });
  clock.start();
  ticker.start(20);
  EXPECT_TRUE(ProduceLabels(*t.Run));
  const qint64 returnedAt = clock.elapsed();
  ticker.stop();
  ASSERT_GE(cancelledAt, 0) << "the run ended before Cancel";
  EXPECT_LT(returnedAt - cancelledAt, 1000);
  EXPECT_LT(largestGap, 500);
  // Stopped part way: not every folder-label file of the source is there.
  EXPECT_LT(t.Out.Names(".rtf").size(), 400u);
}

}  // namespace
}  // namespace vellory
