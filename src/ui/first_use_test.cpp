// The window as a new user finds it, on the real widgets offscreen: an
// inventory of boxes only, sequential box labels under their caption, the
// window's caption after a refused run, during the review and after Rename,
// the boxes a new theme leaves empty, texts that show whole and spelt right.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>

#include <string>
#include <vector>

#include "testing/label_run_fixture.h"
#include "ui/dialog_blank_box.h"
#include "ui/dialog_choose_label.h"
#include "ui/dialog_message_boxes.h"
#include "ui/dialog_odbc.h"
#include "ui/main_window.h"
#include "ui/qt_ui_port.h"
#include "ui/testing/dialog_driver.h"
#include "ui/testing/program_fixture.h"
#include "ui/theme_validation.h"
#include "ui/up_down.h"

namespace vellory {
namespace {

using testing::Child;
using testing::Program;
using testing::TestApp;
using testing::WhenShown;

// The one message box the run shows, answered with its first button.
void RecordMessages(std::vector<std::string>& told) {
  WhenShown(
      kMessageBoxName,
      [&told](QWidget* box) {
        told.push_back(static_cast<QMessageBox*>(box)->text().toStdString());
        static_cast<QMessageBox*>(box)->buttons().front()->click();
      },
      2000);
}

// A new user on the first theme: every tab filled, and the problem list
// says why Produce labels stays disabled and what to do; the theme made from
// it has no problem and produces.
TEST(FirstUse, TheDefaultThemeSaysWhyItProducesNoLabels) {
  Program p;
  MainWindow& w = *p.Window;
  ASSERT_EQ(w.lstThemes()->currentRow(), 0);
  p.FillTheme(p.WriteInventory(3));
  EXPECT_FALSE(w.Command1(1)->isEnabled());
  EXPECT_EQ(p.Errors(), std::vector<std::string>{kDefaultThemeProblem});
  EXPECT_NE(p.Errors().front().find(w.cmdTheme(0)->text().toStdString()), std::string::npos);
  w.Command1(7)->click();  // save theme
  p.NewTheme("Smith labels");
  EXPECT_EQ(p.Errors(), std::vector<std::string>{});
  EXPECT_TRUE(w.Command1(1)->isEnabled());
  // Back on "Default", its line is back, first of the problems.
  w.lstThemes()->setCurrentRow(0);
  w.txtGeneric(1)->setText("");
  ASSERT_FALSE(p.Errors().empty());
  EXPECT_EQ(p.Errors().front(), kDefaultThemeProblem);
  EXPECT_EQ(p.Errors().size(), 2u);
}

TEST(FirstUse, BoxOnlyInventoryGivesItsBoxLabels) {
  Program p;
  MainWindow& w = *p.Window;
  p.NewTheme("Smith boxes");
  const std::string path = p.Out.Folder() + "Inventory.txt";
  testing::WriteAll(path, "Box\tFolder\tTitle\r\n1\t\tLetters\r\n2\t\tMinutes\r\n3\t\tPhotographs\r\n");
  p.FillTheme(path);
  ASSERT_EQ(p.Errors(), std::vector<std::string>{});
  // No message: one would hold the run until the test's time is up.
  w.Command1(1)->click();
  EXPECT_EQ(p.Ended, 1);
  ASSERT_EQ(p.Out.Names(".rtf"), std::vector<std::string>{"Inventory.Box.00001.rtf"});
  const std::string box = p.Out.Names(".rtf").empty() ? "" : testing::ReadAll(p.Out.Path() / "Inventory.Box.00001.rtf");
  for (const char* text : {"Box 1", "Box 2", "Box 3"}) EXPECT_NE(box.find(text), std::string::npos) << text;
}

// A "%1%" box line typed in the window prints each box's title: the row
// titles of an inventory of boxes only, and the text of a mapped box-title
// column (whose run shows the review first).
TEST(FirstUse, ABoxTitleLinePrintsTheBoxTitles) {
  for (bool mapped : {false, true}) {
    SCOPED_TRACE(mapped ? "mapped box-title column" : "box-only rows");
    Program p;
    MainWindow& w = *p.Window;
    p.NewTheme("Smith boxes");
    const std::string path = p.Out.Folder() + "Inventory.txt";
    testing::WriteAll(path, mapped ? "Box\tFolder\tTitle\tBox title\r\n1\t1\tLetters\tCorrespondence 1890\r\n"
                                     "2\t1\tMinutes\tBoard papers\r\n"
                                   : "Box\tFolder\tTitle\r\n1\t\tLetters\r\n2\t\tMinutes\r\n");
    p.FillTheme(path);
    if (mapped) w.cmbColumn(9)->setCurrentIndex(4);  // box title 1 in D
    w.txtBoxLabel(1)->setText("%1%");
    ASSERT_EQ(p.Errors(), std::vector<std::string>{});
    bool reviewed = false;
    WhenShown("frmBoxReview", [&](QWidget* review) {
      reviewed = true;
      Child<QPushButton>(review, "Command1_0")->click();
    });
    w.Command1(1)->click();
    EXPECT_EQ(p.Ended, 1);
    EXPECT_EQ(reviewed, mapped);
    std::string boxes;
    for (const auto& n : p.Out.Names(".rtf"))
      if (n.find(".Box.") != std::string::npos) boxes += testing::ReadAll(p.Out.Path() / n);
    ASSERT_FALSE(boxes.empty());
    for (const char* title : mapped ? std::vector<const char*>{"Correspondence 1890", "Board papers"}
                                    : std::vector<const char*>{"Letters", "Minutes"})
      EXPECT_NE(boxes.find(title), std::string::npos) << title;
    EXPECT_EQ(boxes.find("%1%"), std::string::npos);
  }
}

TEST(FirstUse, SequentialBoxLabelsReadTheirCaption) {
  Program p;
  MainWindow& w = *p.Window;
  p.NewTheme("Cartons");
  p.FillTheme(p.WriteInventory(1));
  w.optBehavior(1)->setChecked(true);
  w.txtGeneric(11)->setText("Carton");
  ASSERT_TRUE(w.updUpDown(12)->SetValue(112));
  ASSERT_TRUE(w.updUpDown(11)->SetValue(110));
  EXPECT_EQ(w.Label1(62)->text(), "From carton #:");
  ASSERT_EQ(p.Errors(), std::vector<std::string>{});
  w.Command1(1)->click();
  EXPECT_EQ(p.Ended, 1);
  std::string boxes;
  for (const auto& n : p.Out.Names(".rtf"))
    if (n.find(".Box.") != std::string::npos) boxes += testing::ReadAll(p.Out.Path() / n);
  for (int n = 110; n <= 112; ++n) EXPECT_NE(boxes.find("Carton " + std::to_string(n)), std::string::npos) << n;
  EXPECT_EQ(boxes.find("Box 11"), std::string::npos);
}

TEST(FirstUse, TheCaptionShowsTheThemeAfterARefusedRunDuringTheReviewAndAfterRename) {
  Program p;
  MainWindow& w = *p.Window;
  p.NewTheme("Smith labels");
  EXPECT_EQ(w.windowTitle(), "Print Vellory - Smith labels");

  // A refused run.
  const std::string csv = p.Out.Folder() + "Inventory.csv";
  testing::WriteAll(csv, "1,1,Title\r\n");
  p.FillTheme(csv);
  std::vector<std::string> told;
  RecordMessages(told);
  w.Command1(1)->click();
  EXPECT_EQ(p.Ended, 0);
  EXPECT_EQ(told.size(), 1u);
  EXPECT_EQ(w.windowTitle(), "Print Vellory - Smith labels");

  // Rename.
  WhenShown(kInputBoxName, [](QWidget* box) {
    static_cast<QInputDialog*>(box)->setTextValue("Jones labels");
    static_cast<QInputDialog*>(box)->accept();
  });
  w.cmdTheme(1)->click();
  EXPECT_EQ(w.windowTitle(), "Print Vellory - Jones labels");

  // The review of a run long enough to show its progress in the caption.
  p.FillTheme(p.WriteInventory(120));
  w.chkGeneric(1)->setChecked(true);  // review box labels
  ASSERT_EQ(p.Errors(), std::vector<std::string>{});
  std::string during;
  WhenShown("frmBoxReview", [&](QWidget* review) {
    during = w.windowTitle().toStdString();
    Child<QPushButton>(review, "Command1_0")->click();
  });
  w.Command1(1)->click();
  EXPECT_EQ(p.Ended, 1);
  EXPECT_EQ(during, "Print Vellory - Jones labels");
}

TEST(FirstUse, ANewThemeLeavesTheTopContainerListsEmpty) {
  Program p;
  MainWindow& w = *p.Window;
  p.NewTheme("Smith labels");
  EXPECT_EQ(w.txtGeneric(21)->text(), "");
  EXPECT_EQ(w.txtGeneric(20)->text(), "");
  w.optBehavior(2)->setChecked(true);  // read directly from ArchivesSpace
  EXPECT_EQ(w.txtGeneric(20)->text(), "");
}

// The file dialogs open in the documents folder, then where the last one
// chose, and where the box's own file is; never in the working folder.
TEST(FirstUse, FileDialogsOpenInTheDocumentsFolderOrTheLastOneUsed) {
  testing::ScratchFolder documents, other;
  const QByteArray saved = qgetenv("XDG_DOCUMENTS_DIR");
  qputenv("XDG_DOCUMENTS_DIR", QByteArray::fromStdString(documents.Path().string()));
  Program p;
  MainWindow& w = *p.Window;
  p.NewTheme("Smith labels");
  w.txtGeneric(2)->setText("");
  w.txtGeneric(4)->setText("");
  std::vector<std::string> starts;
  std::string answer;
  w.WindowHooks.OpenFileDialog = [&](MainWindow&, const QString&, const QString&, QString& path) {
    starts.push_back(path.toStdString());
    path = QString::fromStdString(answer);
    return true;
  };
  const std::string inventory = (other.Path() / "Inventory.txt").string();
  testing::WriteAll(inventory, "1\t1\tLetters\r\n");
  answer = inventory;
  w.Command1_Click(0);  // the source file's Browse
  EXPECT_EQ(w.txtGeneric(2)->text().toStdString(), inventory);
  answer = (other.Path() / "Folder_4x1_20up.01.rtf").string();
  w.Command1_Click(4);  // the prototype folder's Browse, its box empty
  answer = "";
  w.Command1_Click(0);  // again: where the source file is
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[0], documents.Path().string());
  EXPECT_EQ(starts[1], other.Path().string());
  EXPECT_EQ(starts[2], other.Path().string());
  if (saved.isNull())
    qunsetenv("XDG_DOCUMENTS_DIR");
  else
    qputenv("XDG_DOCUMENTS_DIR", saved);
}

// An ArchivesSpace theme that still names a source file (as one made "New
// from" a text theme does) loads with the ArchivesSpace names on the data
// mapping tab and "If any restrictions" offered and chosen as stored.
TEST(FirstUse, AnArchivesSpaceThemeNamingASourceFileLoadsInArchivesSpaceMode) {
  Program p;
  MainWindow& w = *p.Window;
  p.NewTheme("Smith labels");
  p.FillTheme(p.WriteInventory(3));
  w.optBehavior(2)->setChecked(true);  // read directly from ArchivesSpace
  ASSERT_TRUE(w.optApplyWarningLine(1)->isEnabled());
  w.optApplyWarningLine(1)->setChecked(true);  // if any restrictions
  w.Command1(7)->click();                      // save theme
  // Another theme, then this one again: it loads from its file.
  const int row = w.lstThemes()->currentRow();
  w.lstThemes()->setCurrentRow(0);
  ASSERT_EQ(w.txtGeneric(2)->text().toStdString(), "");
  w.lstThemes()->setCurrentRow(row);
  EXPECT_EQ(w.windowTitle(), "Print Vellory - Smith labels");
  EXPECT_EQ(w.txtGeneric(2)->text().toStdString(), p.Out.Folder() + "Inventory.txt");
  EXPECT_TRUE(w.optBehavior(2)->isChecked());
  EXPECT_FALSE(w.lblColumn(0)->isHidden());  // the ArchivesSpace names
  EXPECT_TRUE(w.cmbColumn(4)->isHidden());   // not the column letters
  EXPECT_TRUE(w.optApplyWarningLine(1)->isEnabled());
  EXPECT_TRUE(w.optApplyWarningLine(1)->isChecked());
  // Back to the source file: its mapping and choices.
  w.optBehavior(0)->setChecked(true);
  EXPECT_FALSE(w.cmbColumn(4)->isHidden());
  EXPECT_FALSE(w.optApplyWarningLine(1)->isEnabled());
}

// The labels, check boxes and buttons of a dialog whose text is wider than
// the control.
std::vector<std::string> CutTexts(QWidget* dialog) {
  std::vector<std::string> cut;
  for (QLabel* l : dialog->findChildren<QLabel*>()) {
    if (l->isHidden() || l->text().isEmpty() || l->wordWrap()) continue;
    if (l->width() < l->sizeHint().width()) cut.push_back(l->text().toStdString());
  }
  for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
    if (b->isHidden() || b->text().isEmpty()) continue;
    // A push button needs its text and its margins; a check box its
    // indicator too, as its size hint says.
    QString text = b->text();
    text.remove('&');
    const int needed = qobject_cast<QPushButton*>(b)
                           ? b->fontMetrics().horizontalAdvance(text) +
                                 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b)
                           : b->sizeHint().width();
    if (b->width() < needed) cut.push_back(b->text().toStdString());
  }
  return cut;
}

TEST(FirstUse, TheOdbcDialogShowsItsCaptionsWhole) {
  TestApp();
  const QFont appFont = QApplication::font();
  for (double scale : {1.0, 1.25}) {
    SCOPED_TRACE(scale);
    QFont f = appFont;
    f.setPointSizeF(appFont.pointSizeF() * scale);
    QApplication::setFont(f);
    OdbcConnectionsDialog dialog;
    dialog.show();
    EXPECT_EQ(CutTexts(&dialog), std::vector<std::string>{});
    for (QGroupBox* frame : dialog.Frame1) EXPECT_LE(frame->geometry().right(), dialog.width());
    dialog.hide();
  }
  QApplication::setFont(appFont);
}

// The starting-label dialog of either grid shows each of its paragraphs
// whole, one below the other and above the grid, at the font as it is and
// a quarter larger.
TEST(FirstUse, TheStartingLabelDialogShowsItsParagraphsWhole) {
  TestApp();
  const QFont appFont = QApplication::font();
  const LabelPrototype folder = testing::SampleFolderPrototype(), box = testing::SampleBoxPrototype();
  const std::pair<StartingLabelContext, const LabelPrototype*> grids[] = {{StartingLabelContext::ReviewFolder, &folder},
                                                                          {StartingLabelContext::BoxLabelsTab, &box}};
  for (double scale : {1.0, 1.25}) {
    QFont f = appFont;
    f.setPointSizeF(appFont.pointSizeF() * scale);
    QApplication::setFont(f);
    for (const auto& [context, prototype] : grids) {
      SCOPED_TRACE(std::string(StartingLabelContextKey(context)) + " at " + std::to_string(scale));
      ChooseLabelDialog dialog(nullptr, context, *prototype, 0);
      dialog.show();
      std::vector<QLabel*> paragraphs;
      for (int i : {0, 2, 1}) paragraphs.push_back(Child<QLabel>(&dialog, QString("Label1_%1").arg(i)));
      int above = 0;
      for (QLabel* l : paragraphs) {
        ASSERT_NE(l, nullptr);
        EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString();
        EXPECT_GE(l->geometry().top(), above) << l->text().toStdString();
        EXPECT_LE(l->geometry().bottom(), dialog.height());
        above = l->geometry().bottom();
      }
      for (QPushButton* cell : dialog.cmdCell) EXPECT_GT(cell->geometry().top(), above);
      for (QPushButton* b : dialog.Command1) EXPECT_GT(b->geometry().top(), above);
      dialog.hide();
    }
  }
  QApplication::setFont(appFont);
}

// The blank-box question comes before the first label is read: meanwhile
// the window's caption names the theme.
TEST(FirstUse, TheCaptionNamesTheThemeWhileTheBlankBoxQuestionIsUp) {
  Program p;
  MainWindow& w = *p.Window;
  p.NewTheme("Smith labels");
  p.FillTheme(p.WriteInventory(3));
  w.chkLeaveBlank(0)->setChecked(true);  // blank container number
  ASSERT_EQ(p.Errors(), std::vector<std::string>{});
  std::string during;
  bool asked = false;
  WhenShown("frmFakeBoxLabels", [&](QWidget* d) {
    asked = true;
    during = w.windowTitle().toStdString();
    Child<QPushButton>(d, "Command1_0")->click();
  });
  w.Command1(1)->click();
  EXPECT_TRUE(asked);
  EXPECT_EQ(during, "Print Vellory - Smith labels");
  EXPECT_EQ(p.Ended, 1);
}

TEST(FirstUse, TheBlankBoxListShowsCaptionAndCountApart) {
  TestApp();
  QtUiPort port;
  std::vector<std::string> shown;
  WhenShown("frmFakeBoxLabels", [&](QWidget* d) {
    auto* list = Child<QListWidget>(d, "lstBoxCaptions");
    for (int i = 0; i < list->count(); ++i)
      shown.push_back(qobject_cast<QStyledItemDelegate*>(list->itemDelegate())
                          ->displayText(list->item(i)->data(Qt::DisplayRole), QLocale())
                          .toStdString());
    Child<QPushButton>(d, "Command1_0")->click();
  });
  EXPECT_EQ(port.BlankBoxLabels({"Box\t1 label", "Oversize box\t6 labels"}),
            "Box\t1 label\nOversize box\t6 labels");  // the answer keeps its TABs
  EXPECT_EQ(shown, (std::vector<std::string>{"Box: 1 label", "Oversize box: 6 labels"}));
}

// Every text a widget shows: caption, tool tip, list and combo entries.
void CollectTexts(QWidget* root, std::vector<std::string>& texts) {
  QList<QWidget*> all = root->findChildren<QWidget*>();
  all.push_back(root);
  for (QWidget* w : all) {
    texts.push_back(w->toolTip().toStdString());
    texts.push_back(w->windowTitle().toStdString());
    if (auto* l = qobject_cast<QLabel*>(w)) texts.push_back(l->text().toStdString());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) texts.push_back(b->text().toStdString());
    if (auto* g = qobject_cast<QGroupBox*>(w)) texts.push_back(g->title().toStdString());
    if (auto* e = qobject_cast<QLineEdit*>(w)) texts.push_back(e->text().toStdString());
    if (auto* list = qobject_cast<QListWidget*>(w))
      for (int i = 0; i < list->count(); ++i) texts.push_back(list->item(i)->text().toStdString());
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) texts.push_back(c->itemText(i).toStdString());
    if (auto* t = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < t->count(); ++i) texts.push_back(t->tabText(i).toStdString());
  }
}

TEST(FirstUse, ShownTextsAreSpeltRight) {
  Program p;
  MainWindow& w = *p.Window;
  p.NewTheme("Smith labels");
  w.txtGeneric(1)->setText("");  // "Get started: series number is blank"
  w.ValidateTheme();
  std::vector<std::string> texts;
  CollectTexts(&w, texts);
  w.optBehavior(2)->setChecked(true);  // the ArchivesSpace placeholders
  CollectTexts(&w, texts);
  OdbcConnectionsDialog odbc;
  CollectTexts(&odbc, texts);
  LabelPrototype box = testing::SampleBoxPrototype();
  ChooseLabelDialog choose(nullptr, StartingLabelContext::BoxLabelsTab, box, 0);
  CollectTexts(&choose, texts);
  bool started = false;
  for (const std::string& t : texts) {
    started = started || t.find("Get started") != std::string::npos;
    for (const char* wrong :
         {"sarted", "properformatting", "AchivesSpace", "ArchnivesSpace", "lefthand", "Spreadshets"})
      EXPECT_EQ(t.find(wrong), std::string::npos) << t;
  }
  EXPECT_TRUE(started);
}

}  // namespace
}  // namespace vellory
