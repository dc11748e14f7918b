// The main window under Qt Test, offscreen, with a private settings folder:
// every control of the window with its caption and tool tip, start-up, the
// theme check, the line-width check with the real fonts, the spinners, the
// catalog lists and online help.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QtTest>
#include <fstream>
#include <memory>

#include "platform/folders.h"
#include "platform/text_measurer.h"
#include "text/ini.h"
#include "ui/line_width.h"
#include "ui/main_window.h"
#include "ui/online_help.h"
#include "ui/theme_keys.h"
#include "ui/theme_state.h"
#include "ui/theme_window_qt.h"
#include "ui/up_down.h"
#include "ui/widget_colors.h"
#include "ui/window_state.h"

#include "control_table.inc"

using namespace vellory;

// Qt Test runs the private slots one after another on a single object: initTestCase once at the
// start, cleanup after each test. The members therefore live on between tests, and so do the
// program's globals. Most tests begin with Started, which resets those globals and builds a new
// window; the hooks and help callbacks replace real questions, exits and browser calls with
// records the tests can read.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir settings_;
  std::unique_ptr<MainWindow> w_;
  // Collects over the whole run, like told_, so a test that counts entries clears it first.
  std::vector<std::string> opened_;
  std::vector<std::string> told_;
  // Number of times the window asked to end the program. It is not reset by Started.
  int ended_ = 0;

  // A window after start-up, with the catalog of the installation folder.
  MainWindow& Started() {
    // The globals are reset before the window exists, so nothing from the previous test reaches
    // its start-up.
    ResetWindowState();
    w_ = std::make_unique<MainWindow>();
    // Replaces the real exit, which lets a test count it and go on with the window. It is set
    // before Form_Load, so start-up already runs with it.
    w_->WindowHooks.EndProgram = [this](MainWindow&) { ++ended_; };
    w_->Form_Load();
    return *w_;
  }

  // Gives the messages in the order of the list, so comparing with a whole list checks their order
  // as well.
  static QStringList Errors(MainWindow& w) {
    QStringList l;
    for (int i = 0; i < w.lstErrors()->count(); ++i) l << w.lstErrors()->item(i)->text();
    return l;
  }

  // A theme without problems on the source-file behaviour.
  static void FillCleanTheme(MainWindow& w) {
    // The collection name in txtGeneric(0) is not set here, because a change of this title is
    // copied to it.
    w.txtGeneric(9)->setText("Papers of A. Person");
    w.txtGeneric(1)->setText("MS 12");
    w.txtGeneric(2)->setText("/tmp/inventory.txt");
    w.cmbColumn(4)->setCurrentIndex(1);
    w.cmbColumn(1)->setCurrentIndex(2);
    w.cmbColumn(6)->setCurrentIndex(3);
  }

  // A text of the given font about `target` twips wide.
  static std::string TextAbout(TextMeasurer& m, const std::string& font, double size, int target) {
    // Adds words until the target is reached, so the result is as wide as the target or up to
    // about one word wider. Callers measure the text again instead of relying on the target.
    std::string t;
    while (MeasuredLineWidth(m, t, font, size, false, false) < target) t += "Papers ";
    return t;
  }

 private slots:
  void initTestCase() {
    QVERIFY(settings_.isValid());
    // Set before the first window is built, so the tests read and write settings in the temporary
    // folder and not in the user's own.
    qputenv("VELLORY_CONFIG_DIR", settings_.path().toLocal8Bit());
    // Records the address instead of opening a browser and reports success.
    SetHelpOpener([this](const QUrl& url) {
      opened_.push_back(url.toString().toStdString());
      return true;
    });
    SetHelpTeller([this](const std::string& text) { told_.push_back(text); });
  }

  // The window goes before the next test resets the globals it works with.
  void cleanup() { w_.reset(); }

  // Compares the window as constructed with the tables of expected controls. Form_Load is left out
  // on purpose, since start-up changes captions, ranges and visibility.
  void controlTable() {
    ResetWindowState();
    MainWindow w;  // as designed: before start-up
    QCOMPARE(w.objectName(), QString("frmVelloryMain"));
    QCOMPARE(w.windowTitle(), QString("Print Vellory"));
    for (const ControlRow& row : kControls) {
      QWidget* c = w.findChild<QWidget*>(row.Name);
      QVERIFY2(c, row.Name);
      if (row.Caption) {
        QString caption;
        // QWidget has no common caption, so the type decides where to read it. A row that expects
        // a caption on another kind of control fails the test.
        if (auto* l = qobject_cast<QLabel*>(c))
          caption = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(c))
          caption = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(c))
          caption = g->title();
        else
          QFAIL(row.Name);
        QVERIFY2(caption == QString::fromUtf8(row.Caption), qPrintable(QString("%1: \"%2\"").arg(row.Name, caption)));
      }
      // A row without a tip expects an empty one, so a tip that should not be there fails too.
      const QString tip = row.Tip ? QString::fromUtf8(row.Tip) : QString();
      QVERIFY2(c->toolTip() == tip, qPrintable(QString("%1: \"%2\"").arg(row.Name, c->toolTip())));
    }
    const char* tabs[] = {"Themes", "Get started", "Data mapping", "Folder labels", "Box labels"};
    QCOMPARE(w.SSTab1()->count(), 5);
    for (int i = 0; i < 5; ++i) QCOMPARE(w.SSTab1()->tabText(i), QString(tabs[i]));
    for (int i = 0; i < 15; ++i) QVERIFY(w.findChild<QLineEdit*>(QString("txtBoxLabel_%1").arg(i)));
    for (int i = 0; i < 15; ++i) {
      QVERIFY(w.findChild<QCheckBox*>(QString("chkBold_%1").arg(i)));
      QVERIFY(w.findChild<QCheckBox*>(QString("chkItalic_%1").arg(i)));
    }
    // Every control the theme key table names shows its key: a text box for
    // a text ("Text1" at design), a check box for a flag, each with the
    // caption and tip of its row.
    for (const ThemeKeyRow& k : ThemeKeys()) {
      // Some keys have no control on the window and are passed over. A negative index means that
      // the control stands alone; otherwise the index is part of the object name, as in "name_3".
      if (std::string(k.Control).empty()) continue;
      const QString name = k.Index < 0 ? QString(k.Control) : QString("%1_%2").arg(k.Control).arg(k.Index);
      QWidget* c = nullptr;
      if (k.Kind == ThemeKeyKind::Flag) {
        auto* box = w.findChild<QCheckBox*>(name);
        QVERIFY2(box, qPrintable(name));
        QCOMPARE(box->text(), QString::fromUtf8(k.Caption ? k.Caption : ""));
        c = box;
      } else {
        auto* text = w.findChild<QLineEdit*>(name);
        QVERIFY2(text, qPrintable(name));
        // A text box has no caption of its own, so a caption in such a row is an error in the
        // table.
        QVERIFY2(!k.Caption, qPrintable(name));
        QCOMPARE(text->text(), QString("Text1"));
        c = text;
      }
      const QString tip = k.Tip ? QString::fromUtf8(k.Tip) : QString();
      QVERIFY2(c->toolTip() == tip, qPrintable(QString("%1: \"%2\"").arg(name, c->toolTip())));
    }
    for (const SpinnerRow& s : kSpinners) {
      UpDown* u = w.findChild<UpDown*>(QString("updUpDown_%1").arg(s.Index));
      QVERIFY(u);
      QCOMPARE(u->Min(), s.Min);
      QCOMPARE(u->Max(), s.Max);
      QCOMPARE(u->Value(), s.Value);
    }
    // Every spinner the key table names holds its key: its range and value
    // at design, its locked text box showing the value, and the two tips.
    qsizetype spinners = static_cast<qsizetype>(std::size(kSpinners));
    for (const ThemeKeyRow& k : ThemeKeys()) {
      const ThemeSpinner& s = k.Spinner;
      if (s.Index < 0) continue;
      ++spinners;
      // Only number keys may have a spinner.
      QCOMPARE(k.Kind, ThemeKeyKind::Number);
      UpDown* u = w.findChild<UpDown*>(QString("updUpDown_%1").arg(s.Index));
      QLineEdit* t = w.findChild<QLineEdit*>(QString("txtUpDown_%1").arg(s.Index));
      QVERIFY2(u && t, k.Key);
      QCOMPARE(u->Min(), s.Min);
      QCOMPARE(u->Max(), s.Max);
      QCOMPARE(u->Value(), s.Value);
      QCOMPARE(t->text(), QString::number(s.Value));
      QVERIFY(t->isReadOnly());
      QCOMPARE(t->toolTip(), s.TextTip ? QString::fromUtf8(s.TextTip) : QString());
      QCOMPARE(u->toolTip(), s.SpinTip ? QString::fromUtf8(s.SpinTip) : QString());
    }
    QCOMPARE(w.findChildren<UpDown*>().size(), spinners);  // no spinner left unchecked
    // Text boxes carry their design text; combo boxes hold nothing yet.
    QCOMPARE(w.txtGeneric(9)->text(), QString("Text1"));
    QVERIFY(w.txtGeneric(2)->isReadOnly());
    QCOMPARE(w.cmbColumn(3)->currentIndex(), -1);
    QCOMPARE(BackColor(w.cmbColumn(3)), QColor(255, 255, 192));
    // Hidden as designed.
    QVERIFY(w.Frame1(0)->isHidden());
    QVERIFY(w.Frame1(1)->isHidden());
    QVERIFY(w.Frame1(3)->isHidden());
    QVERIFY(w.lblColumn(0)->isHidden());
    QVERIFY(!w.optTruncateCaption(2)->isEnabled());
    // The window stays disabled until Form_Load has finished; startUp checks the other side.
    QVERIFY(!w.isEnabled());
  }

  // Checks the state Form_Load leaves behind. Many of the values come from the sample catalog in
  // the installation folder, so a change to that catalog shows up here.
  void startUp() {
    MainWindow& w = Started();
    QVERIFY(w.isEnabled());
    QCOMPARE(w.SSTab1()->currentIndex(), 0);
    QCOMPARE(w.Command1(9)->text(), QString("First page start at label 1"));
    QCOMPARE(w.Command1(10)->text(), QString("First page start at label 1"));
    QVERIFY(w.Label1(3)->text().startsWith("If this box is empty, program will look in its installation folder: "));
    QVERIFY(w.Label1(3)->text().endsWith("/"));
    QVERIFY(w.Label1(38)->text().startsWith("If this box is empty, program will use your 'My Documents' folder: "));
    QCOMPARE(w.updUpDown(16)->Max(), 50);
    QCOMPARE(w.updUpDown(17)->Max(), 50);
    QCOMPARE(w.cmbGeneric(4)->count(), 6);
    QCOMPARE(w.cmbGeneric(4)->currentIndex(), -1);
    QCOMPARE(w.cmbGeneric(4)->itemText(5), QString("From ... to ..."));
    QCOMPARE(w.cmbGeneric(1)->itemText(3), QString("Repository"));
    QCOMPARE(w.cmbGeneric(0)->count(), 15);
    QCOMPARE(w.lblColumn(0)->text(), QString("type_1"));
    QCOMPARE(w.lblColumn(8)->text(), QString("restrictions_flag"));
    QCOMPARE(BackColor(w.cmdUpDown(0)), QColor(208, 208, 212));
    // Start-up selects folder areas, yet leaves the theme unchanged.
    QVERIFY(!gThemeChanged);
    // Command1(7) follows the changed flag: it is disabled now and enabled once a setting differs,
    // as exitAndCancel shows.
    QVERIFY(!w.Command1(7)->isEnabled());
    // The sample catalog of the installation folder.
    QCOMPARE(w.cmbLabelType(0)->count(), 1);
    QCOMPARE(w.cmbLabelType(0)->currentText(), QString("Folder 4x1 20up"));
    QCOMPARE(w.cmbLabelType(1)->currentText(), QString("Box 4x3 6up"));
    QCOMPARE(gFolderPrototypeIndex, 0);
    QCOMPARE(gBoxPrototypeIndex, 0);
    QCOMPARE(w.updUpDown(2)->Value(), 5472);
    // The range follows from the width 5472: x 0.8 is 4377.6 and x 1.2 is 6566.4, both floored.
    QCOMPARE(w.updUpDown(2)->Min(), 4377);
    QCOMPARE(w.updUpDown(2)->Max(), 6566);
    QCOMPARE(gTheme.BoxLabels.FontName, std::string("Times New Roman"));
    QCOMPARE(gTheme.BoxLabels.FontSize, int16_t(12));
    QCOMPARE(gTheme.FolderLabels.FolderLabelsPerPage, int16_t(20));
    QCOMPARE(w.txtBoxLabel(0)->font().family(), QString("Times New Roman"));
    // "NONE" plus the three captions of the sample catalog, which puts "Record group" at index 3.
    QCOMPARE(w.cmbSeriesLabel(0)->count(), 4);
    QCOMPARE(w.cmbSeriesLabel(1)->itemText(3), QString("Record group"));
    // Eleven lines and the warning line.
    QVERIFY(!w.txtBoxLabel(10)->isHidden());
    QVERIFY(w.txtBoxLabel(11)->isHidden());
    QVERIFY(w.txtBoxLabel(13)->isHidden());
    QVERIFY(!w.txtBoxLabel(14)->isHidden());
    QCOMPARE(w.Label1(68)->text(), QString("Warning:"));
    QVERIFY(!w.Frame1(6)->isHidden());
    QVERIFY(!w.Command1(6)->isHidden());
  }

  // Follows the error list while fields are emptied, then the Produce labels button, which also
  // depends on the current theme.
  void validationMessages() {
    MainWindow& w = Started();
    FillCleanTheme(w);
    QCOMPARE(Errors(w), QStringList());
    w.txtGeneric(9)->clear();
    w.txtGeneric(0)->clear();
    w.txtGeneric(1)->clear();
    w.txtGeneric(2)->clear();
    QCOMPARE(Errors(w), (QStringList{"Folder labels: Collection title is blank", "Get started: series number is blank",
                                     "Get started: source file is blank"}));
    // The second behaviour does not need a source file, so that message goes while the other two
    // stay.
    w.optBehavior(1)->setChecked(true);
    QCOMPARE(Errors(w),
             (QStringList{"Folder labels: Collection title is blank", "Get started: series number is blank"}));
    // Theme 0 "Default" is current: Produce labels stays disabled, also
    // after the prototype folder is typed.
    QCOMPARE(gCurrentTheme, 0);
    w.txtGeneric(4)->setText("/tmp/");
    QVERIFY(!w.Command1(1)->isEnabled());
    gCurrentTheme = 1;
    // The theme number is a plain global, and setting it updates no button. A text different from
    // the one before is needed, because setting the same text again sends no change signal.
    w.txtGeneric(4)->setText("/tmp/x/");
    QVERIFY(w.Command1(1)->isEnabled());
    // An empty folder is the installation folder: producing stays possible.
    w.txtGeneric(4)->clear();
    QVERIFY(w.Command1(1)->isEnabled());
  }

  // Right after start-up the theme still has problems, so the first click must stop before the
  // ProduceLabels hook.
  void produceRefusedWithProblems() {
    MainWindow& w = Started();
    QString told, title;
    bool ran = false;
    w.WindowHooks.Tell = [&](MainWindow&, const QString& t, const QString& ti) { told = t, title = ti; };
    w.WindowHooks.ProduceLabels = [&](MainWindow&) { return ran = true; };
    w.Command1_Click(1);
    QCOMPARE(told, QString("You cannot produce labels with this theme, until you clear up the problems the "
                           "program has identified"));
    QCOMPARE(title, QString("Print labels"));
    QVERIFY(!ran);
    QCOMPARE(w.Command1(2)->text(), QString("E&xit"));
    // A clean theme runs; a refused run gives both buttons back.
    FillCleanTheme(w);
    // Looks at the window from inside the run: the hook returns true only when Produce labels is
    // disabled and the other button reads "&Cancel". A finished run ends the program, so the count
    // below also proves this state.
    w.WindowHooks.ProduceLabels = [&](MainWindow& mw) {
      ran = true;
      return !(mw.Command1(1)->isEnabled() || mw.Command1(2)->text() != "&Cancel");
    };
    ran = false;
    w.Command1_Click(1);
    QVERIFY(ran);
    // The counter still holds 0 before this click, because no earlier test ends the program. A new
    // test placed before this one that exits must reset it.
    QCOMPARE(ended_, 1);
    // False stands for a run that did not go through: the window stays and must be usable again.
    w.WindowHooks.ProduceLabels = [](MainWindow&) { return false; };
    w.Command1_Click(1);
    QVERIFY(w.Command1(1)->isEnabled());
    QCOMPARE(w.Command1(2)->text(), QString("E&xit"));
    // ... under the theme's name, not the run's "Getting ready ...".
    QCOMPARE(w.windowTitle(), QString("Print Vellory - Default"));
  }

  // The same button exits or cancels, depending on its caption. The test goes through an unchanged
  // theme, a changed one, an inspected workbook and a run in progress.
  void exitAndCancel() {
    MainWindow& w = Started();
    int asked = 0, saved = 0;
    w.WindowHooks.AskYesNoCancel = [&](MainWindow&, const QString& text) {
      ++asked;
      // The question about changes is answered with -1, which is cancel; other questions get 1.
      return text.startsWith("You have made changes to the ") ? -1 : 1;
    };
    w.WindowHooks.SaveTheme = [&](MainWindow& mw) {
      ++saved;
      mw.ValidateTheme();
    };
    ended_ = 0;
    w.Command1_Click(2);  // unchanged: no question, no save
    QCOMPARE(asked, 0);
    QCOMPARE(saved, 0);
    QCOMPARE(ended_, 1);
    w.txtGeneric(10)->setText(" / ");
    QVERIFY(gThemeChanged);
    QVERIFY(w.Command1(7)->isEnabled());
    w.Command1_Click(2);  // the question is cancelled: the window stays
    QCOMPARE(asked, 1);
    QCOMPARE(ended_, 1);
    // The changed flag is taken back so that the inspected workbook is the only reason left to
    // ask.
    gThemeChanged = false;
    gWorkbookInspected = true;
    w.Command1_Click(2);  // an inspection counts as a change: asked, not saved silently
    QCOMPARE(asked, 2);
    QCOMPARE(saved, 0);
    QCOMPARE(ended_, 1);
    // With this caption the click sets the cancel flag and the program does not end, so the count
    // stays at 1.
    w.Command1(2)->setText("&Cancel");
    w.Command1_Click(2);
    QVERIFY(gCancelRequested);
    QCOMPARE(ended_, 1);
  }

  // Values set by code must have the same effects as values typed by the user, because loading a
  // theme fills the controls this way.
  void handlersRunOnProgrammaticChanges() {
    MainWindow& w = Started();
    w.txtGeneric(9)->setText("Copied");
    QCOMPARE(w.txtGeneric(0)->text(), QString("Copied"));
    // The box word is trimmed and put in lower case before it goes into the two captions. Emptying
    // it leaves the last captions standing.
    w.txtGeneric(11)->setText("  Carton ");
    QCOMPARE(w.Label1(62)->text(), QString("From carton #:"));
    QCOMPARE(w.Label1(63)->text(), QString("To carton #:"));
    w.txtGeneric(11)->clear();
    QCOMPARE(w.Label1(62)->text(), QString("From carton #:"));
    // The two check boxes are linked in opposite directions: checking the first checks the second,
    // and clearing the second clears the first.
    w.chkGeneric(0)->setChecked(true);
    QVERIFY(w.chkGeneric(2)->isChecked());
    w.chkGeneric(2)->setChecked(false);
    QVERIFY(!w.chkGeneric(0)->isChecked());
    // Index 0 of this column list switches the check box off and a real column switches it on.
    w.cmbColumn(1)->setCurrentIndex(0);
    QVERIFY(!w.chkGeneric(3)->isEnabled());
    w.cmbColumn(1)->setCurrentIndex(5);
    QVERIFY(w.chkGeneric(3)->isEnabled());
    // The spinner and its text box are enabled and disabled together with the check box.
    w.chkLeaveBlank(0)->setChecked(true);
    QVERIFY(w.updUpDown(10)->isEnabled());
    w.chkLeaveBlank(0)->setChecked(false);
    QVERIFY(!w.txtUpDown(10)->isEnabled());
    // The repository box follows the folder areas.
    w.cmbGeneric(2)->setCurrentIndex(3);
    QVERIFY(!w.txtGeneric(23)->isHidden());
    QVERIFY(Errors(w).contains("Folder labels: Repository name required"));
    // One blank is enough to satisfy the check, which lets a user leave the repository name
    // visibly empty.
    w.txtGeneric(23)->setText(" ");
    QVERIFY(!Errors(w).contains("Folder labels: Repository name required"));
    w.cmbGeneric(2)->setCurrentIndex(1);
    QVERIFY(w.txtGeneric(23)->isHidden());
    // Hiding the box does not clear it, so the text is there again when the area is chosen once
    // more.
    QCOMPARE(w.txtGeneric(23)->text(), QString(" "));
  }

  // Switches between the three behaviours and checks what each shows, enables and resets. The
  // order matters, because the second behaviour keeps the mapping layout of the one before it.
  void behaviourSwitch() {
    MainWindow& w = Started();
    w.lstGeneric(0)->addItems({"One", "Two", "Three"});
    // Three items are selected first; the third behaviour then keeps only the first selection.
    for (int i = 0; i < 3; ++i) w.lstGeneric(0)->item(i)->setSelected(true);
    w.optBehavior(2)->setChecked(true);
    QVERIFY(w.frmBehavior(0)->isHidden());
    QVERIFY(!w.frmBehavior(2)->isHidden());
    QVERIFY(!w.lblColumn(0)->isHidden());
    QVERIFY(w.cmbColumn(3)->isHidden());
    QVERIFY(w.Label1(13)->isHidden());
    QVERIFY(w.lstGeneric(0)->item(0)->isSelected());
    QVERIFY(!w.lstGeneric(0)->item(1)->isSelected());
    QCOMPARE(w.txtGeneric(23)->text(), QString("Repository taken from ArchivesSpace"));
    QVERIFY(!w.txtGeneric(23)->isEnabled());
    QVERIFY(w.optApplyWarningLine(1)->isEnabled());
    QCOMPARE(w.Label1(95)->text(), QString("No connection defined"));
    // Chosen while it is available, so the next switch has to move the choice back to option 0
    // before it disables this one.
    w.optApplyWarningLine(1)->setChecked(true);
    w.optBehavior(1)->setChecked(true);  // keeps the layout of the mapping tab
    QVERIFY(!w.lblColumn(0)->isHidden());
    QVERIFY(w.optApplyWarningLine(0)->isChecked());
    QVERIFY(!w.optApplyWarningLine(1)->isEnabled());
    // Back to the first behaviour: the column lists return, the fixed column names go, and the
    // repository box can be edited again.
    w.optBehavior(0)->setChecked(true);
    QVERIFY(w.lblColumn(0)->isHidden());
    QVERIFY(!w.cmbColumn(3)->isHidden());
    QVERIFY(!w.Label1(13)->isHidden());
    QVERIFY(w.txtGeneric(23)->isEnabled());
  }

  void spinners() {
    MainWindow& w = Started();
    UpDown* from = w.updUpDown(11);
    // A value outside the range is refused and the old one stays; it is not moved to the nearest
    // limit.
    QVERIFY(!from->SetValue(501));
    QVERIFY(!from->SetValue(0));
    QCOMPARE(from->Value(), 1);
    QTest::keyClick(from, Qt::Key_Down);  // at the minimum: nothing
    QCOMPARE(from->Value(), 1);
    // One click and one key press, a step each, take the value from 1 to 3.
    QTest::mouseClick(from->UpButton(), Qt::LeftButton);
    QTest::keyClick(from, Qt::Key_Up);
    QCOMPARE(from->Value(), 3);
    QCOMPARE(w.txtUpDown(11)->text(), QString("3"));
    QVERIFY(gThemeChanged);
    QVERIFY(from->SetValue(37));
    QCOMPARE(w.txtUpDown(11)->text(), QString("37"));
    // The second spinner moves the box number in tens, and 37 shows there as 4. A step down gives
    // 3 and so box 30; a step up gives 4 and box 40.
    QCOMPARE(w.updUpDown(16)->Value(), 4);
    w.updUpDown(16)->StepDown();
    QCOMPARE(from->Value(), 30);
    QCOMPARE(w.updUpDown(16)->Value(), 3);
    w.updUpDown(16)->StepUp();
    QCOMPARE(from->Value(), 40);
    w.updUpDown(16)->SetValue(0);
    // Ten times 0 would be 0, below the spinner's minimum, so the box number becomes 1.
    QCOMPARE(from->Value(), 1);
    w.updUpDown(0)->SetValue(7);
    // The text box shows a converted value here: position 7 reads as 35.
    QCOMPARE(w.txtUpDown(0)->text(), QString("35"));
    // 6 and 5 put the range the wrong way round, which the error list must report.
    w.updUpDown(11)->SetValue(6);
    w.updUpDown(12)->SetValue(5);
    QVERIFY(Errors(w).contains("Get started: From box # higher than To box #"));
    // This button sets the From box to 1 and the next one sets the To box to 500, the top of the
    // range.
    w.Command1_Click(12);
    QCOMPARE(from->Value(), 1);
    from->SetValue(495);
    w.Command1_Click(13);
    QCOMPARE(w.updUpDown(12)->Value(), 500);
  }

  // The line-width check at the limit and one twip past it, with the fonts
  // the sample catalog names.
  void lineWidthAtTheLimit() {
    MainWindow& w = Started();
    // A reference into the global table. It stays valid because the test does not reload the
    // catalog, which could resize the vector.
    LabelPrototype& folder = gFolderPrototypes[0];
    const std::string name = TextAbout(w.Ghost(), folder.FontName, folder.FontSize, 4000);
    const int32_t width = MeasuredLineWidth(w.Ghost(), name, folder.FontName, folder.FontSize, false, false);
    QVERIFY(width > 0);
    // The limit is set to exactly the measured width. An equal width is allowed; the step below
    // lowers the limit by one twip and the field must be marked.
    folder.LineWidthActual = static_cast<int16_t>(width);
    w.txtGeneric(0)->setText(QString::fromStdString(name));
    QVERIFY(IsPureWhite(BackColor(w.txtGeneric(0))));
    QCOMPARE(w.lblTwipCount(0)->text(), QString("%1 twips").arg(width));
    folder.LineWidthActual = static_cast<int16_t>(width - 1);
    // Changing the prototype directly runs no handler, so the focus handler is called to repeat
    // the check.
    w.txtGeneric_GotFocus(0);
    QVERIFY(!IsPureWhite(BackColor(w.txtGeneric(0))));
    QCOMPARE(TextColor(w.txtGeneric(0)), QColor(255, 255, 255));
    w.ValidateTheme();
    QVERIFY(Errors(w).contains("Folder labels: Collection name is too long"));
    w.txtGeneric_GotFocus(0);  // still too wide: stays marked
    QVERIFY(!IsPureWhite(BackColor(w.txtGeneric(0))));
    folder.LineWidthActual = static_cast<int16_t>(width);
    w.txtGeneric_GotFocus(0);
    QVERIFY(IsPureWhite(BackColor(w.txtGeneric(0))));
    // Markup is not measured.
    w.txtGeneric(0)->setText(QString::fromStdString("<b>" + name + "</b>"));
    // The limit still equals the width of the bare name. Were the tags measured as well, the text
    // would be too wide and marked.
    QVERIFY(IsPureWhite(BackColor(w.txtGeneric(0))));

    // A box line against the line-length spinner.
    const std::string line = TextAbout(w.Ghost(), "Times New Roman", 12, 4500);
    const int32_t lineWidth = MeasuredLineWidth(w.Ghost(), line, "Times New Roman", 12, false, false);
    // Box lines are held against this spinner. Changing it repeats the check by itself, so no
    // focus call is needed here. The result is verified because a refused value would leave the
    // old limit in place.
    QVERIFY(w.updUpDown(6)->SetValue(lineWidth));
    w.txtBoxLabel(2)->setText(QString::fromStdString(line));
    QVERIFY(IsPureWhite(BackColor(w.txtBoxLabel(2))));
    QVERIFY(w.updUpDown(6)->SetValue(lineWidth - 1));
    QVERIFY(!IsPureWhite(BackColor(w.txtBoxLabel(2))));
    QVERIFY(Errors(w).contains("Box labels: Text for box line is too long"));
    QVERIFY(w.updUpDown(6)->SetValue(lineWidth));
    QVERIFY(IsPureWhite(BackColor(w.txtBoxLabel(2))));
    QVERIFY(!Errors(w).contains("Box labels: Text for box line is too long"));
    // Bold is wider.
    w.chkBold(2)->setChecked(true);
    // The limit is still the width of the plain text, so the wider bold letters alone push the
    // line over it.
    QVERIFY(!IsPureWhite(BackColor(w.txtBoxLabel(2))));
  }

  void warningLineAtItsOwnSize() {
    MainWindow& w = Started();
    // Changed before the text is set, because setting the text is what triggers the measuring.
    gBoxPrototypes[0].WarningLabelFontSize = 24;
    w.txtBoxLabel(14)->setText("RESTRICTED");
    const int32_t at24 = MeasuredLineWidth(w.Ghost(), "RESTRICTED", "Times New Roman", 24, false, false);
    const int32_t at18 = MeasuredLineWidth(w.Ghost(), "RESTRICTED", "Times New Roman", 18, false, false);
    // Makes sure the two sizes give different widths; otherwise the count below could not tell
    // which size was used.
    QVERIFY(at24 > at18);
    QCOMPARE(w.lblTwipCount(1)->text(), QString("%1 twips").arg(at24));
  }

  void noFolderPrototypeMarksNothing() {
    MainWindow& w = Started();
    gFolderPrototypeIndex = -1;
    // 400 wide letters would be too long for a label line, so an unmarked field shows that the
    // check was not made.
    w.txtBoxLabel(0)->setText(QString(400, 'W'));
    QVERIFY(IsPureWhite(BackColor(w.txtBoxLabel(0))));
    w.ValidateTheme();
    QVERIFY(Errors(w).contains("Folder labels: no label type chosen"));
  }

  // The marker may stand in one box line only, and the list cmbGeneric(0) shows that line. A
  // second marker is removed from its line and the first one stays.
  void collectionMarker() {
    MainWindow& w = Started();
    w.txtBoxLabel(3)->setText("%T%");
    QCOMPARE(w.cmbGeneric(0)->currentIndex(), 3);
    w.txtBoxLabel(5)->setText("%T%");
    QCOMPARE(w.txtBoxLabel(5)->text(), QString());
    QCOMPARE(w.cmbGeneric(0)->currentIndex(), 3);
    w.txtBoxLabel(3)->setText("%t%");
    // The marker counts only in capitals. Replacing it with small letters leaves no marker, and
    // the list goes to its last entry, 14.
    QCOMPARE(w.cmbGeneric(0)->currentIndex(), 14);
  }

  void changingTheFolderReloadsTheCatalog() {
    MainWindow& w = Started();
    QTemporaryDir other;
    // The stream is a temporary and closes at the end of the statement, so the catalog is complete
    // before the folder is typed.
    std::ofstream((other.path() + "/Vellory.Local.txt").toStdString())
        << "[FolderLabels]\n1=Legal_Folder_2up\n2=Folder_4x1_20up\n[BoxLabels]\n1=Record_Carton\n"
           "[SeriesCaption]\n1=Record group\n";
    gCurrentTheme = 1;
    w.cmbSeriesLabel(0)->setCurrentIndex(3);  // "Record group"
    w.txtGeneric(4)->setText(other.path());   // typed without the closing "/"
    QCOMPARE(w.cmbLabelType(0)->count(), 2);
    // In the new catalog this stock is second, where it was first before, so the choice follows
    // the name and not the position.
    QCOMPARE(w.cmbLabelType(0)->currentText(), QString("Folder 4x1 20up"));  // the same stock kept
    QCOMPARE(w.cmbLabelType(1)->currentText(), QString("Record Carton"));
    // The index is used to look up the entry, which checks that the table and the list on the
    // window agree.
    QCOMPARE(gBoxPrototypes[static_cast<size_t>(gBoxPrototypeIndex)].FileBaseName, std::string("Record_Carton"));
    // The caption has moved from index 3 to index 1 and is kept by its text. The other list had no
    // choice to keep and shows "NONE".
    QCOMPARE(w.cmbSeriesLabel(0)->currentText(), QString("Record group"));
    QCOMPARE(w.cmbSeriesLabel(1)->currentText(), QString("NONE"));
    // A folder without a catalog leaves no prototype chosen.
    QTemporaryDir empty;
    w.txtGeneric(4)->setText(empty.path() + "/");
    QCOMPARE(w.cmbLabelType(0)->count(), 0);
    // Without this reset the indexes would still point at entries of the earlier catalog, which
    // remain in the vectors.
    QCOMPARE(gFolderPrototypeIndex, -1);
    QCOMPARE(gBoxPrototypeIndex, -1);
    QVERIFY(Errors(w).contains("Box labels: no label type chosen"));
  }

  void helpForTheShownTab() {
    MainWindow& w = Started();
    // Start-up and earlier tests may have added addresses, and the next check counts them.
    opened_.clear();
    w.SSTab1()->setCurrentIndex(2);
    QTest::mouseClick(w.Command1(8), Qt::LeftButton);
    QCOMPARE(opened_.size(), size_t(1));
    // By default the installed help page of the tab.
    QCOMPARE(opened_[0], QUrl::fromLocalFile(QString::fromStdString((InstallationFolder() / "help").string()) +
                                             "/settingsdatamapping.html")
                             .toString()
                             .toStdString());
    QVERIFY(told_.empty());
    // The address is a setting.
    const std::string base = "http://help.example.net/public/Vellory/documentation/";
    // Written to the private settings folder. The click that follows already uses it, so the
    // address is read when help is asked for and not once at start-up.
    QVERIFY(WriteIniString("Vellory.INI", "General", "DocumentationBaseAddress", base));
    w.SSTab1()->setCurrentIndex(0);
    w.Command1_Click(8);
    // With a base address the tab becomes an anchor after "#", while the installed help has one
    // page per tab.
    QCOMPARE(opened_.back(), base + "#divthemes");
    // Addresses that are not web pages or help pages are refused, and the
    // user is told the address.
    for (const char* bad : {"file:///etc/", "javascript:alert(1)//"}) {
      QVERIFY(WriteIniString("Vellory.INI", "General", "DocumentationBaseAddress", bad));
      const size_t before = opened_.size();
      told_.clear();
      w.Command1_Click(8);
      // An unchanged count shows that the refused address did not reach the opener; the user gets
      // exactly one message instead.
      QCOMPARE(opened_.size(), before);
      QCOMPARE(told_.size(), size_t(1));
      QVERIFY2(told_[0].find(HelpAddress(bad, "divthemes")) != std::string::npos, told_[0].c_str());
    }
    // Takes the refused address out again, so the tests that follow do not inherit it.
    QVERIFY(WriteIniString("Vellory.INI", "General", "DocumentationBaseAddress", ""));
    QVERIFY(!gThemeChanged);  // help changes no setting
  }

  // The program's own start in an empty settings folder, with the theme
  // storage wired in: start-up ends with the window enabled and the master
  // INI and theme 0's file written.
  void firstStartWithThemes() {
    QTemporaryDir fresh;
    // Later tests need the shared settings folder again, so the old value is kept and put back at
    // the end.
    const QByteArray saved = qgetenv("VELLORY_CONFIG_DIR");
    qputenv("VELLORY_CONFIG_DIR", fresh.path().toLocal8Bit());
    ResetWindowState();
    {
      // Locals are destroyed in reverse order: first what InstallThemeHooks returned, then the
      // window, then the state. The state is declared first so that it outlives both.
      ThemeState state;
      MainWindow w;
      auto themes = InstallThemeHooks(w, state);
      w.Form_Load();
      QVERIFY(w.isEnabled());
      QVERIFY(QFileInfo::exists(fresh.path() + "/Vellory.INI"));
      QCOMPARE(w.lstThemes()->count(), 1);
      QCOMPARE(w.cmbLabelType(0)->currentText(), QString("Folder 4x1 20up"));
      QVERIFY(!w.Command1(1)->isEnabled());  // theme 0 "Default"
      // The connection caption names the theme's stored connection.
      state.Odbc[2].ConnectionName = "Reading room";
      gTheme.General.UseThisOdbcConnection = 2;
      w.optBehavior(2)->setChecked(true);
      QCOMPARE(w.Label1(95)->text(), QString("Connection: Reading room"));
    }
    qputenv("VELLORY_CONFIG_DIR", saved);
  }

  void startingLabelButtons() {
    MainWindow& w = Started();
    std::string context;
    w.WindowHooks.ChooseStartingLabel = [&](MainWindow&, const std::string& c, const LabelPrototype& p,
                                            int16_t& offset) {
      context = c;
      // The offset counts from 0. The sample box stock has 6 labels per page, so the last one is
      // offset 5, and the button shows it as label 6.
      offset = static_cast<int16_t>(p.LabelsPerPage - 1);
    };
    w.Command1_Click(9);
    QCOMPARE(context, std::string("boxlabelstab"));
    QCOMPARE(gBoxFirstLabel, int16_t(5));
    QCOMPARE(w.Command1(9)->text(), QString("First page start at label 6"));
    w.WindowHooks.ChooseStartingLabel = [&](MainWindow&, const std::string& c, const LabelPrototype&, int16_t& offset) {
      context = c;
      // A negative offset must not show up as label 0; the button keeps naming label 1.
      offset = -1;
    };
    w.Command1_Click(10);
    QCOMPARE(context, std::string("reviewfolder"));
    QCOMPARE(w.Command1(10)->text(), QString("First page start at label 1"));
    // Without a prototype the user is told to choose one first.
    QString told;
    w.WindowHooks.Tell = [&](MainWindow&, const QString& t, const QString&) { told = t; };
    gFolderPrototypeIndex = -1;
    // Emptied so that a call of the hook without a prototype would be noticed below.
    context.clear();
    w.Command1_Click(10);
    QVERIFY(context.empty());
    QVERIFY(!told.isEmpty());
  }
};

// Supplies main with an application object and runs the slots. The class is declared in a source
// file, so its moc output has to be included after it.
QTEST_MAIN(MainWindowTest)
#include "main_window_qtest.moc"
