// The handlers of the main window: start-up, the command buttons, the label
// layout settings with the line-width check, the source, behaviour and
// data-mapping settings, and the theme check.
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>

#include "labels/label_prototype.h"
#include "platform/folders.h"
#include "platform/text_measurer.h"
#include "platform/yield_hook.h"
#include "ui/dialog_support.h"
#include "ui/line_width.h"
#include "ui/main_window.h"
#include "ui/online_help.h"
#include "ui/prototype_catalog.h"
#include "ui/theme_validation.h"
#include "ui/up_down.h"
#include "ui/widget_colors.h"
#include "ui/window_rules.h"
#include "ui/window_state.h"

namespace vellory {

namespace {

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

// A control's own visibility flag (a control on a tab not shown still counts
// as visible when it is not hidden itself).
bool Shown(const QWidget* w) { return w && !w->isHidden(); }

// A control's own enabled flag (the window is disabled during start-up,
// which does not change what its controls are set to).
bool Enabled(const QWidget* w) { return w && w->isEnabledTo(w->window()); }

// The white background is more than looks: ValidateTheme reads any other background on these boxes
// as a line that is too long, so each must start out pure white.
void BlackOnWhite(QWidget* w) {
  SetTextColor(w, kBlack);
  SetBackColor(w, kWhite);
}

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// An empty name or a size of zero or less leaves that part of the widget's font as it was, so a
// prototype without font data changes nothing.
void SetFontNameSize(QWidget* w, const std::string& name, double size) {
  QFont f = w->font();
  if (!name.empty()) f.setFamily(Q(name));
  if (size > 0) f.setPointSizeF(size);
  w->setFont(f);
}

}  // namespace

// ------------------------------------------------------------------ start-up

void MainWindow::Form_Load() {
  // -1 is also what a QComboBox reports when no entry is selected; cmbLabelType_Click copies the
  // list's index into these two.
  gBoxPrototypeIndex = -1;
  gFolderPrototypeIndex = -1;
  BlackOnWhite(txtGeneric(0));
  BlackOnWhite(txtGeneric(23));
  // Spinners 16 and 17 move the box numbers of 11 and 12 in tens, so their upper limit is a tenth
  // of the partner's. A maximum of 250 gives 25.
  updUpDown(16)->SetMax(RoundHalfEven(updUpDown(11)->Max() / 10.0));
  updUpDown(17)->SetMax(RoundHalfEven(updUpDown(12)->Max() / 10.0));
  ShowAsColumnNames();
  FillCombo(cmbGeneric(4),
            {"Hyphen", "Space, hyphen, space", "Slash", "Space, slash, space", "... to ...", "From ... to ..."});
  // The first label is kept as an offset counted from 0, while the button caption counts from 1:
  // offset 0 reads "label 1".
  gBoxFirstLabel = 0;
  Command1(9)->setText("First page start at label 1");
  gFolderFirstLabel = 0;
  Command1(10)->setText("First page start at label 1");
  for (int i = 1; i <= 3; ++i) {
    FillCombo(cmbGeneric(i), {"Collection name", "Folder caption", "Series/box/folder", "Repository"});
    cmbGeneric(i)->setCurrentIndex(0);
  }
  // Entry i of this list stands for box line i, so "1" is index 0 and "15" is index 14.
  // txtBoxLabel_Change relies on this when it selects the line with the marker.
  QStringList lines;
  for (int i = 0; i < 15; ++i) {
    lines << QString::number(i + 1);
    BlackOnWhite(txtBoxLabel(i));
  }
  FillCombo(cmbGeneric(0), lines);
  gLoadedCatalogFolder = "*******";
  gMyDocumentsFolder = FolderWithSlash(DocumentsFolder());
  Label1(3)->setText(Q("If this box is empty, program will look in its installation folder: " +
                       FolderWithSlash(InstallationFolder())));
  Label1(38)->setText(Q("If this box is empty, program will use your 'My Documents' folder: " + gMyDocumentsFolder));
  SSTab1()->setCurrentIndex(0);

  if (WindowHooks.LoadThemeCatalog) {
    WindowHooks.LoadThemeCatalog(*this);
  } else {
    // No theme storage: show the window's own defaults with the catalog of
    // the installation folder.
    gLoadingWindow = true;
    // While gLoadingWindow is set, ValidateTheme returns at once and a change of the prototype
    // folder does not reload the catalog. That is why the catalog is loaded and the theme checked
    // by explicit calls further down.
    gCurrentTheme = 0;
    // Boxes 3 and 6 are left alone: they carry the sample fonts that cmbLabelType_Click sets and
    // reads back.
    for (auto& [i, t] : txtGeneric_)
      if (i != 3 && i != 6) t->clear();
    for (auto& [i, t] : txtBoxLabel_) t->clear();
    // "-- NONE --" takes index 0, so the index of a letter is its column number: A is 1, Z is 26.
    // ValidateTheme hands these indexes on as they are.
    QStringList letters{"-- NONE --"};
    for (char c = 'A'; c <= 'Z'; ++c) letters << QString(QChar(c));
    for (auto& [i, c] : cmbColumn_) {
      FillCombo(c, letters);
      c->setCurrentIndex(0);
    }
    txtGeneric(11)->setText("Box");
    optBehavior(0)->setChecked(true);
    cmbGeneric(2)->setCurrentIndex(1);
    cmbGeneric(3)->setCurrentIndex(2);
    // Both loads read box 4, which was cleared above, so they run with an empty folder name.
    LoadPrototypeCatalog();
    LoadSeriesCaptions(S(txtGeneric(4)->text()));
    // The flag has to drop before ValidateTheme is called, or the check would return without
    // filling the error list.
    gLoadingWindow = false;
    setWindowTitle("Print Vellory - Default");
    ValidateTheme();
  }
  // Filling the controls can run handlers that mark the theme as changed. The mark is removed
  // after all loading, so a freshly opened window does not ask to be saved.
  gThemeChanged = false;
  Command1(7)->setEnabled(false);
  if (QScreen* screen = QApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // At least 1240 by 760, but never larger than the usable screen area. A size hint of 900 by
    // 700 becomes 1240 by 760 on a large screen and is cut to the area on a smaller one.
    const QSize size = sizeHint().expandedTo(QSize(1240, 760)).boundedTo(area.size());
    resize(size);
    move(area.center() - QPoint(size.width() / 2, size.height() / 2));
  }
  SetBackColor(cmdUpDown(0), QColor(208, 208, 212));
  SetBackColor(cmdUpDown(1), QColor(208, 208, 212));
  setEnabled(true);
  setFocus();
}

// ------------------------------------------------------------------ commands

void MainWindow::Command1_Click(int index) {
  switch (index) {
    case 0: BrowseSourceFile(); return;
    case 1: ProduceLabelsCommand(); return;
    case 2:  // exit, or cancel during a run
      // The caption itself tells whether a run is going on. ProduceLabelsCommand sets and resets
      // it, so the text must match here character for character, ampersand included.
      if (Command1(2)->text() == "&Cancel")
        RequestCancelOfRun();
      else
        AskToSaveAndExit();
      return;
    case 4: BrowsePrototypeFolder(); return;
    case 6: ChooseWarningColour(); return;
    case 7: SaveCurrentTheme(); return;
    case 8: OpenHelpForShownTab(); return;
    case 9: ChooseFirstLabel(true); return;
    case 10: ChooseFirstLabel(false); return;
    case 11:  // connections
      if (WindowHooks.OdbcConnections) WindowHooks.OdbcConnections(*this);
      ShowConnectionCaption();
      return;
    // Sets only the first box number; the last one stays where it is.
    case 12: updUpDown(11)->SetValue(1); return;
    case 13: {
      // Sets the last box ten above the first, held at the spinner's maximum: from 1 gives 11, and
      // from 95 with a maximum of 100 gives 100, not 105.
      const int to = updUpDown(11)->Value() + 10;
      updUpDown(12)->SetValue(to > updUpDown(12)->Max() ? updUpDown(12)->Max() : to);
      return;
    }
    default:  // 3 and 5: the sample-font buttons sit in frames never shown
      return;
  }
}

void MainWindow::TellUser(const QString& text, const QString& title) {
  if (WindowHooks.Tell)
    WindowHooks.Tell(*this, text, title);
  else
    QMessageBox::information(this, title, text);
}

// Returns true only for a newly chosen file. The path is overwritten with the start value first,
// and may be changed even when the result is false, so callers use it only on true.
bool MainWindow::AskForFile(const QString& title, const QString& filter, const QString& start, QString& path) {
  path = start;
  const bool ok = WindowHooks.OpenFileDialog
                      ? WindowHooks.OpenFileDialog(*this, title, filter, path)
                      : !(path = QFileDialog::getOpenFileName(this, title, start, filter)).isEmpty();
  // The same path as the start is no choice: the dialog was left as it opened.
  if (!ok || path.isEmpty() || path == start) return false;
  // Reached only for an accepted choice, so a cancelled dialog does not alter the remembered
  // folder.
  RememberFileDialogChoice(path);
  return true;
}

void MainWindow::BrowseSourceFile() {
  // The dialog opens where the source is, else in the last folder a dialog
  // chose, else in the documents folder.
  QString path;
  if (!AskForFile("Find source file", "Text files (*.txt);;Spreadsheets (*.xlsx);;All files (*)",
                  FileDialogFolder(txtGeneric(2)->text()), path))
    return;
  // AskForFile compared the choice with the dialog's start path, which need not be the text of the
  // box, so picking the present file again is caught here and keeps its inspection results.
  if (path != txtGeneric(2)->text()) {
    // The worksheet list and the inspection status describe the old file. They are reset before
    // the new path goes in, because the change handler of box 2 calls SourceFileChanged, which
    // must not find the old results.
    gTheme.General.SourceFileWorksheetsAll.clear();
    gTheme.General.SourceFileWorksheetStatus = InspectionNone;
    txtGeneric(2)->setText(path);
  }
}

void MainWindow::BrowsePrototypeFolder() {
  QString path;
  if (!AskForFile("Find prototype files", "RTF (*.rtf)", FileDialogFolder(txtGeneric(4)->text()), path)) return;
  // Only the folder of the picked file is wanted, and its closing slash is kept:
  // "D:/labels/a4.rtf" becomes "D:/labels/". A path without a slash is taken whole.
  const qsizetype slash = path.lastIndexOf('/');
  txtGeneric(4)->setText(slash >= 0 ? path.left(slash + 1) : path);
}

// With no storage hook there is nothing to write, and the theme is only checked again. Either way
// the theme then counts as unchanged and the save button goes grey.
void MainWindow::SaveCurrentTheme() {
  if (WindowHooks.SaveTheme)
    WindowHooks.SaveTheme(*this);
  else
    ValidateTheme();
  gThemeChanged = false;
  Command1(7)->setEnabled(false);
}

void MainWindow::ProduceLabelsCommand() {
  // Saving comes before the look at the error list, so the run starts from a stored theme. Without
  // a save hook this call also brings the list up to date.
  SaveCurrentTheme();
  if (lstErrors()->count() > 0) {
    TellUser(
        "You cannot produce labels with this theme, until you clear up the problems the "
        "program has identified",
        "Print labels");
    return;
  }
  setWindowTitle("Getting ready ...");
  Command1(1)->setEnabled(false);
  // From here Command1_Click treats button 2 as a cancel request. It is disabled straight away, so
  // this method itself never offers a cancel before the run has been set up.
  Command1(2)->setText("&Cancel");
  Command1(2)->setEnabled(false);
  // True means the run is over and the program ends. False means it was refused and the window
  // must be usable again; a window without the hook counts as refused.
  const bool over = WindowHooks.ProduceLabels ? WindowHooks.ProduceLabels(*this) : false;
  if (over) {
    EndProgram();
    return;
  }
  // A refused run gives the window back under its theme's name, not the
  // run's last progress caption.
  setWindowTitle(ThemeCaption());
  Command1(1)->setEnabled(true);
  Command1(2)->setText("E&xit");
  Command1(2)->setEnabled(true);
}

void MainWindow::RequestCancelOfRun() {
  gCancelRequested = true;
  if (WindowHooks.RequestCancel) WindowHooks.RequestCancel(*this);
}

// Returns false only when the user cancels, and then nothing has been saved, disconnected or
// closed. "No" goes on to the exit without saving.
bool MainWindow::AskToSaveAndExit() {
  // A workbook inspection counts as a change: asked about, never saved
  // behind the user's back.
  if (gThemeChanged || gWorkbookInspected) {
    const std::string name = WindowHooks.CurrentThemeName ? WindowHooks.CurrentThemeName() : std::string("Default");
    const QString text = Q("You have made changes to the " + name + " theme.\n\nDo you wish to save those changes?");
    int answer;
    // The hook and the message box share one code for the answer: 1 for yes, 0 for no, negative
    // for cancel. Closing the message box in another way also ends as -1.
    if (WindowHooks.AskYesNoCancel) {
      answer = WindowHooks.AskYesNoCancel(*this, text);
    } else {
      auto b = QMessageBox::question(this, "Vellory", text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      answer = b == QMessageBox::Yes ? 1 : b == QMessageBox::No ? 0 : -1;
    }
    if (answer < 0) return false;
    if (answer > 0 && WindowHooks.SaveTheme) WindowHooks.SaveTheme(*this);
  }
  // The connection is closed while the program is still whole, before EndProgram.
  if (WindowHooks.DisconnectFromArchivesSpace) WindowHooks.DisconnectFromArchivesSpace();
  EndProgram();
  return true;
}

void MainWindow::ChooseWarningColour() {
  // The text colour of the fifteenth line is the present warning colour, and the dialog starts
  // from it. The hook receives the value by reference and puts the new choice in the same
  // variable.
  uint32_t ole = ToOleColor(TextColor(txtBoxLabel(14)));
  bool ok;
  if (WindowHooks.ColorDialog) {
    ok = WindowHooks.ColorDialog(*this, ole);
  } else {
    const QColor c = QColorDialog::getColor(TextColor(txtBoxLabel(14)), this, "Set foreground color");
    // QColorDialog returns an invalid colour when the user cancels; the line then keeps its colour
    // and the theme is not marked.
    ok = c.isValid();
    if (ok) ole = ToOleColor(c);
  }
  if (!ok) return;
  SetTextColor(txtBoxLabel(14), FromOleColor(ole));
  MarkThemeChanged();
}

void MainWindow::OpenHelpForShownTab() {
  const int tab = SSTab1()->currentIndex();
  if (tab >= 0 && tab <= 4) OpenHelpPage(MainWindowHelpAnchor(tab));
}

void MainWindow::ChooseFirstLabel(bool box) {
  const LabelPrototype* p = box ? ChosenBoxPrototype() : ChosenFolderPrototype();
  // The dialog for the starting label lays out a page of labels, so a prototype with no columns or
  // no labels per page is turned away like a missing one.
  if (!p || p->ColumnsPerPage < 1 || p->LabelsPerPage < 1) {
    TellUser(box ? "Choose a label type for box labels first." : "Choose a label type for folder labels first.",
             "Vellory");
    return;
  }
  // A reference, so what the hook writes goes straight into the offset for box or folder labels.
  int16_t& offset = box ? gBoxFirstLabel : gFolderFirstLabel;
  if (WindowHooks.ChooseStartingLabel)
    WindowHooks.ChooseStartingLabel(*this, box ? "boxlabelstab" : "reviewfolder", *p, offset);
  // Offset 4 reads "label 5". An offset of -1 is shown as label 1, the same as 0.
  Command1(box ? 9 : 10)
      ->setText(offset == -1 ? QString("First page start at label 1")
                             : QString("First page start at label %1").arg(offset + 1));
}

void MainWindow::CopySampleFontToBoxLines() {
  const QFont sample = txtGeneric(6)->font();
  for (int i = 0; i < 15; ++i) {
    // Each line starts from its own font and takes over only family and size, so bold and italic
    // set per line survive a change of prototype.
    QFont f = txtBoxLabel(i)->font();
    f.setFamily(sample.family());
    // Qt reports -1 as the point size of a font that was set in pixels; such a sample leaves the
    // size of the line alone.
    if (sample.pointSizeF() > 0) f.setPointSizeF(sample.pointSizeF());
    txtBoxLabel(i)->setFont(f);
  }
}

QString MainWindow::ThemeCaption() const {
  const std::string name = WindowHooks.CurrentThemeName ? WindowHooks.CurrentThemeName() : std::string("Default");
  return Q("Print Vellory - " + name);
}

void MainWindow::ShowConnectionCaption() {
  const int slot = gTheme.General.UseThisOdbcConnection;
  // Slots 1 to 3 can hold a connection; any other number is shown as none defined.
  if (slot >= 1 && slot <= 3) {
    const std::string name = WindowHooks.ConnectionName ? WindowHooks.ConnectionName(slot) : std::string();
    Label1(95)->setText(Q("Connection: " + name));
  } else {
    Label1(95)->setText("No connection defined");
  }
}

// ------------------------------------------------------------------ theme check

void MainWindow::ValidateTheme() {
  if (gLoadingWindow) return;
  ValidationInput in;
  // Theme 0 of the theme list (a window without theme storage has no list,
  // and no other theme to make).
  in.DefaultTheme = gCurrentTheme == 0 && lstThemes()->count() > 0;
  // Area k comes from combo k + 1, because cmbGeneric(0) holds the line numbers for the collection
  // title.
  for (int k = 0; k < 3; ++k) in.Areas[static_cast<size_t>(k)] = cmbGeneric(k + 1)->currentIndex();
  in.RepositoryName = S(txtGeneric(23)->text());
  in.RepositoryShown = Shown(txtGeneric(23));
  // The result of a width check is kept nowhere but in the background colour of the box.
  // CheckBoxLineWidth must therefore run before ValidateTheme whenever text, font style or line
  // length changes, or this reads an old result.
  in.CollectionTooLong = !IsPureWhite(BackColor(txtGeneric(0)));
  in.RepositoryTooLong = !IsPureWhite(BackColor(txtGeneric(23)));
  for (int i = 0; i < 15; ++i)
    if (!IsPureWhite(BackColor(txtBoxLabel(i)))) in.BoxLineTooLong = true;
  in.BoxCaption = S(txtGeneric(11)->text());
  in.FromBox = updUpDown(11)->Value();
  in.ToBox = updUpDown(12)->Value();
  in.CollectionName = S(txtGeneric(0)->text());
  in.SeriesNumber = S(txtGeneric(1)->text());
  in.SourceFile = S(txtGeneric(2)->text());
  // -1 stays when none of the three behaviours is selected.
  in.Behavior = -1;
  for (int i = 0; i < 3; ++i)
    if (optBehavior(i)->isChecked()) in.Behavior = i;
  in.BlankBoxNumber = chkLeaveBlank(0)->isChecked();
  in.BlankChildNumber = chkLeaveBlank(1)->isChecked();
  for (int j = 0; j < 16; ++j) in.Columns[static_cast<size_t>(j)] = cmbColumn(j)->currentIndex();
  // Without a chosen prototype its fields keep the defaults of ValidationInput, and the same holds
  // for the box prototype below.
  if (const LabelPrototype* p = ChosenFolderPrototype()) {
    in.FolderPrototypeChosen = true;
    in.FolderLabelsPerPage = p->LabelsPerPage;
    in.FolderColumnsPerPage = p->ColumnsPerPage;
  }
  if (const LabelPrototype* p = ChosenBoxPrototype()) {
    in.BoxPrototypeChosen = true;
    in.BoxLabelsPerPage = p->LabelsPerPage;
    in.BoxColumnsPerPage = p->ColumnsPerPage;
  }
  // The list is rebuilt from nothing on each check, so it shows only present problems.
  // ProduceLabelsCommand refuses to run while it has an entry.
  lstErrors()->clear();
  for (const std::string& m : ValidateThemeMessages(in)) lstErrors()->addItem(Q(m));
}

// ------------------------------------------------------------------ catalog

void MainWindow::LoadPrototypeCatalog() {
  // When the tables are not loaded the lists keep their present entries and selection.
  if (!LoadCatalogTables(S(txtGeneric(4)->text()))) return;
  ApplyCatalogLists(false);
}

// Refills both prototype lists from the loaded tables and selects an entry
// of each (the first, or with keepSelection the entry of the same name).
void MainWindow::ApplyCatalogLists(bool keepSelection) {
  struct Kind {
    QComboBox* Combo;
    // A reference to the global table, so building the two entries copies no prototypes.
    const std::vector<LabelPrototype>& Table;
    int32_t Last;
  };
  for (const Kind& k : {Kind{cmbLabelType(0), gFolderPrototypes, gFolderPrototypeLast},
                        Kind{cmbLabelType(1), gBoxPrototypes, gBoxPrototypeLast}}) {
    const QString before = k.Combo->currentText();
    QStringList names;
    // Last is the index of the last entry in use, not a count: 4 gives five names, and -1 gives
    // none.
    for (int32_t i = 0; i <= k.Last; ++i) {
      YieldToUi();
      names << Q(k.Table[static_cast<size_t>(i)].DisplayName);
    }
    FillCombo(k.Combo, names);
    if (names.isEmpty()) continue;
    // The old name is looked up in the new list. Where it is missing, indexOf gives -1 and the
    // first entry is taken, as it is without keepSelection.
    const int keep = keepSelection ? static_cast<int>(names.indexOf(before)) : -1;
    k.Combo->setCurrentIndex(keep >= 0 ? keep : 0);
  }
}

void MainWindow::LoadSeriesCaptions(const std::string& folder) {
  auto captions = LoadSeriesCaptionList(folder);
  // No caption list means both combos stay as they are; an existing one fills the two alike and
  // selects the first caption.
  if (!captions) return;
  QStringList items;
  for (const std::string& c : *captions) items << Q(c);
  for (int i = 0; i < 2; ++i) {
    FillCombo(cmbSeriesLabel(i), items);
    cmbSeriesLabel(i)->setCurrentIndex(0);
  }
}

// ------------------------------------------------------------------ line widths

void MainWindow::CheckBoxLineWidth(QLineEdit* textBox, int bold, int italic, int lineWidth, QLabel* twipLabel,
                                   bool showTwips) {
  // A folder prototype is required for box lines too: without one no line is measured and colours
  // and readout stay as they were.
  const LabelPrototype* folder = ChosenFolderPrototype();
  if (!folder || !textBox) return;
  std::string fontName;
  double fontSize;
  int limit;
  // The object name of the widget decides which font and limit apply, so renaming the box lines
  // would have them measured as folder lines.
  if (textBox->objectName().startsWith("txtBoxLabel")) {
    fontName = gTheme.BoxLabels.FontName;
    fontSize = gTheme.BoxLabels.FontSize;
    // The warning line prints at the box prototype's warning size.
    if (textBox->objectName() == "txtBoxLabel_14") {
      const LabelPrototype* box = ChosenBoxPrototype();
      // A warning line without a size of its own is measured at 18 points.
      if (box && box->WarningLinePresent) fontSize = box->WarningLabelFontSize > 0 ? box->WarningLabelFontSize : 18;
    }
    limit = lineWidth;
    // No box font is known before a box prototype was chosen: nothing to measure.
    if (fontName.empty() || fontSize <= 0) return;
  } else {
    // Outside the box lines, font, size and limit all come from the folder prototype; the
    // lineWidth argument is not used for them.
    fontName = folder->FontName;
    fontSize = folder->FontSize;
    limit = folder->LineWidthActual;
  }
  const int32_t w = MeasuredLineWidth(Ghost(), S(textBox->text()), fontName, fontSize, bold == 1, italic == 1);
  if (showTwips && twipLabel) twipLabel->setText(QString("%1 twips").arg(w));
  // The new colours are worked out from the present ones and whether the line fits, and are set
  // only where they differ, so typing in a line that still fits does not restyle it at each key.
  const BoxColors now{TextColor(textBox), BackColor(textBox)};
  const BoxColors after = ColorsAfterCheck(now, !LineFits(w, limit));
  if (after.Text != now.Text) SetTextColor(textBox, after.Text);
  if (after.Back != now.Back) SetBackColor(textBox, after.Back);
}

void MainWindow::cmbLabelType_Click(int index) {
  MarkThemeChanged();
  if (index == 0) {
    // The old width is read before gFolderPrototypeIndex changes; afterwards the lookup would no
    // longer give the former prototype.
    const LabelPrototype* old = ChosenFolderPrototype();
    const int oldWidth = old ? old->LineWidthActual : 0;
    gFolderPrototypeIndex = cmbLabelType(0)->currentIndex();
    const LabelPrototype* p = ChosenFolderPrototype();
    if (!p) return;
    // A copy, because the setters below can run other handlers, and the values used here should
    // not depend on the table entry staying in place.
    const LabelPrototype P = *p;
    if (oldWidth != P.LineWidthActual)
      CheckBoxLineWidth(txtGeneric(0), CheckValue(chkBoldFolder()), CheckValue(chkItalicFolder()),
                        updUpDown(2)->Value(), lblTwipCount(0), true);
    updUpDown(2)->SetValue(P.LineWidthActual);  // refused when outside the present range
    SetFontNameSize(txtGeneric(3), P.FontName, P.FontSize);
    // The title box takes what the sample box really holds after the line above, so the two agree
    // even where the prototype left out name or size.
    SetFontNameSize(txtGeneric(0), S(txtGeneric(3)->font().family()), txtGeneric(3)->font().pointSizeF());
    gTheme.FolderLabels.FolderLabelsPerPage = P.LabelsPerPage;
    // The range is worked out from the value the spinner now holds, since the width set above may
    // have been refused. Once the range is in place, ResetValue tells whether the value must be
    // set again.
    const SpinnerRange r = LineLengthRange(updUpDown(2)->Value(), P);
    updUpDown(2)->SetRange(r.Min, r.Max);
    if (r.ResetValue) updUpDown(2)->SetValue(r.Value);
    return;
  }
  if (index != 1) return;
  gBoxPrototypeIndex = cmbLabelType(1)->currentIndex();
  const LabelPrototype* p = ChosenBoxPrototype();
  if (!p) return;
  const LabelPrototype P = *p;
  updUpDown(6)->SetValue(P.LineWidthActual);
  SetFontNameSize(txtGeneric(6), P.FontName, P.FontSize);
  // These two fields are what CheckBoxLineWidth measures box lines with; until they are filled it
  // returns without measuring.
  gTheme.BoxLabels.FontName = S(txtGeneric(6)->font().family());
  // The theme keeps whole points: a sample of 11.25 is stored as 11.
  gTheme.BoxLabels.FontSize = static_cast<int16_t>(RoundHalfEven(txtGeneric(6)->font().pointSizeF()));
  gTheme.BoxLabels.BoxLabelsPerPage = P.LabelsPerPage;
  CopySampleFontToBoxLines();
  QComboBox* echo = cmbGeneric(0);
  const int count = echo->count();
  if (echo->currentIndex() < 0 || echo->currentIndex() >= count) {
    if (count > 0) echo->setCurrentIndex(RoundHalfEven(count / 2.0));
  } else {
    SelectEntry(echo, echo->currentIndex());
  }
  const SpinnerRange r = LineLengthRange(updUpDown(6)->Value(), P);
  updUpDown(6)->SetRange(r.Min, r.Max);
  if (r.ResetValue) updUpDown(6)->SetValue(r.Value);
  BoxPrototypeRows(P);
}

// Fits the rows of the box tab to the prototype. Row 15 has three states: warning line, ordinary
// line or hidden; it is settled first, and the loops then show or hide the other rows.
void MainWindow::BoxPrototypeRows(const LabelPrototype& P) {
  const BoxRowsPlan plan = PlanBoxRows(P);
  QLabel* caption15 = Label1(68);
  QLineEdit* line15 = txtBoxLabel(14);
  // Caption, text and both style boxes of row 15 change together, so no part is left standing
  // alone.
  auto showRow15 = [&](bool show) {
    for (QWidget* w : {static_cast<QWidget*>(caption15), static_cast<QWidget*>(line15),
                       static_cast<QWidget*>(chkBold(14)), static_cast<QWidget*>(chkItalic(14))})
      w->setVisible(show);
  };
  if (plan.WarningRow) {
    // These tests use isHidden and not isVisible, because a row on a tab that is not in front
    // reports itself as not visible although it was never hidden.
    if (line15->isHidden()) showRow15(true);
    line15->setMinimumHeight(33);  // 495 twips
    caption15->setText("Warning:");
    QFont f = line15->font();
    if (P.WarningLabelFontSize > 0) f.setPointSizeF(P.WarningLabelFontSize);
    line15->setFont(f);
    SetTextColor(line15, FromOleColor(static_cast<uint32_t>(gTheme.BoxLabels.WarningColor)));
    Command1(6)->show();
    Frame1(6)->show();
  } else {
    Frame1(6)->hide();
    if (plan.PlainRow15) {
      if (line15->isHidden()) showRow15(true);
      caption15->setText("Line 15:");
      line15->setMinimumHeight(26);  // 385 twips
      // The row may have been the warning line before, so its colour goes back to black and the
      // colour button disappears.
      SetTextColor(line15, kBlack);
      Command1(6)->hide();
    } else if (!line15->isHidden()) {
      showRow15(false);
      Command1(6)->hide();
    }
  }
  if (WindowHooks.ShowWarningLineOption) WindowHooks.ShowWarningLineOption(*this);
  // Caption label for each of the first 14 lines. The label numbers are not in line order: index
  // 10 has label 45 and index 11 has label 31. Row 15 uses label 68 and has no place here.
  static const int captions[14] = {23, 24, 25, 26, 27, 28, 29, 30, 32, 33, 45, 31, 66, 67};
  const int n = plan.VisibleLines;
  for (int i = 0; i < n && i < 14; ++i) {
    if (txtBoxLabel(i)->isHidden()) {
      txtBoxLabel(i)->show();
      chkBold(i)->show();
      chkItalic(i)->show();
      Label1(captions[i])->show();
    }
  }
  // With a warning line, row 15 was set up above and must not be hidden again. For 8 visible
  // lines, indexes 8 to 13 are hidden with a warning and 8 to 14 without one.
  const int lastHidden = P.WarningLinePresent ? 13 : 14;
  for (int i = n; i <= lastHidden; ++i) {
    if (!txtBoxLabel(i)->isHidden()) {
      txtBoxLabel(i)->hide();
      YieldToUi();
      chkBold(i)->hide();
      chkItalic(i)->hide();
      if (i < 14)
        Label1(captions[i])->hide();
      else
        Label1(68)->hide();
    }
  }
}

// The font change only affects the look of the line on screen; the width check gets bold and
// italic as arguments, and recolours the line because bold text may no longer fit.
void MainWindow::chkBold_Click(int i) {
  MarkThemeChanged();
  QFont f = txtBoxLabel(i)->font();
  f.setBold(chkBold(i)->isChecked());
  txtBoxLabel(i)->setFont(f);
  CheckBoxLineWidth(txtBoxLabel(i), CheckValue(chkBold(i)), CheckValue(chkItalic(i)), updUpDown(6)->Value(),
                    lblTwipCount(1), true);
}

void MainWindow::chkItalic_Click(int i) {
  MarkThemeChanged();
  QFont f = txtBoxLabel(i)->font();
  f.setItalic(chkItalic(i)->isChecked());
  txtBoxLabel(i)->setFont(f);
  CheckBoxLineWidth(txtBoxLabel(i), CheckValue(chkBold(i)), CheckValue(chkItalic(i)), updUpDown(6)->Value(),
                    lblTwipCount(1), true);
}

void MainWindow::chkBoldFolder_Click() {
  MarkThemeChanged();
  QFont f = txtGeneric(0)->font();
  f.setBold(chkBoldFolder()->isChecked());
  txtGeneric(0)->setFont(f);
  CheckBoxLineWidth(txtGeneric(0), CheckValue(chkBoldFolder()), CheckValue(chkItalicFolder()), updUpDown(2)->Value(),
                    lblTwipCount(0), true);
}

void MainWindow::chkItalicFolder_Click() {
  MarkThemeChanged();
  QFont f = txtGeneric(0)->font();
  f.setItalic(chkItalicFolder()->isChecked());
  txtGeneric(0)->setFont(f);
  CheckBoxLineWidth(txtGeneric(0), CheckValue(chkBoldFolder()), CheckValue(chkItalicFolder()), updUpDown(2)->Value(),
                    lblTwipCount(0), true);
}

// All fifteen lines share one twip readout, so entering a line measures it again to show its own
// width.
void MainWindow::txtBoxLabel_GotFocus(int i) {
  CheckBoxLineWidth(txtBoxLabel(i), CheckValue(chkBold(i)), CheckValue(chkItalic(i)), updUpDown(6)->Value(),
                    lblTwipCount(1), true);
}

void MainWindow::txtGeneric_GotFocus(int i) {
  // Of the generic boxes, only the collection name refreshes the readout on focus.
  if (i != 0) return;
  CheckBoxLineWidth(txtGeneric(0), CheckValue(chkBoldFolder()), CheckValue(chkItalicFolder()), updUpDown(2)->Value(),
                    lblTwipCount(0), true);
}

void MainWindow::txtBoxLabel_Change(int i) {
  MarkThemeChanged();
  // The check comes before ValidateTheme, which reads the colour it leaves behind.
  CheckBoxLineWidth(txtBoxLabel(i), CheckValue(chkBold(i)), CheckValue(chkItalic(i)), updUpDown(6)->Value(),
                    lblTwipCount(1), true);
  ValidateTheme();
  // At most one line carries the collection-title marker "%T%".
  QComboBox* echo = cmbGeneric(0);
  const LabelPrototype* box = ChosenBoxPrototype();
  if (echo->count() == 0 || !box) return;
  // Only lines the prototype offers are searched for the marker, at most the 15 that exist.
  const int n = std::min<int>(box->LinesAvailable, 15);
  std::vector<std::string> texts;
  for (int k = 0; k < n; ++k) {
    YieldToUi();
    texts.push_back(S(txtBoxLabel(k)->text()));
  }
  const MarkerLines m = FindCollectionMarker(texts, n);
  if (m.First >= 0) {
    // Line index and list index are the same, so the list shows the line that holds the title.
    if (m.First < echo->count()) echo->setCurrentIndex(m.First);
    // Clearing a box is itself a text change and can bring control back to this handler, which
    // then finds fewer markers, so the repetition ends.
    for (int k : m.ToEmpty) txtBoxLabel(k)->clear();
  } else {
    // With no marker in the lines searched, the list goes to its last entry.
    echo->setCurrentIndex(echo->count() - 1);
  }
}

void MainWindow::updUpDown_Change(int index) {
  // The handler sets other spinners, whose changes would call it again. While the flag is up such
  // calls return at once, so spinners 11 and 16 cannot keep driving each other.
  if (upDownBusy_) return;
  upDownBusy_ = true;
  MarkThemeChanged();
  UpDown* spin = updUpDown(index);
  if (index == 0) {
    // Spinner 0 counts in steps of five: value 3 shows as 15.
    txtUpDown(0)->setText(QString::number(spin->Value() * 5));
    upDownBusy_ = false;
    return;
  }
  if (index == 11 || index == 12) {
    // Box number spinners 11 and 12 carry their tens spinners 16 and 17 along: box 47 sets the
    // tens to 5.
    updUpDown(index + 5)->SetValue(RoundHalfEven(spin->Value() / 10.0));
  } else if (index == 16 || index == 17) {
    UpDown* partner = updUpDown(index - 5);
    const TensStep step = StepByTens(spin->Value(), partner->Value(), S(txtUpDown(index - 5)->text()));
    // Corrects the tens spinner itself while the flag is still up, so the correction is not taken
    // for another step.
    if (step.Tens != spin->Value()) spin->SetValue(step.Tens);
    // The flag is lowered before the partner is set, so that the partner's change runs this
    // handler in full: it writes the box number to its text field and checks the theme.
    upDownBusy_ = false;
    partner->SetValue(step.Partner);
    upDownBusy_ = false;
    return;
  }
  if (QLineEdit* buddy = txtUpDown(index)) buddy->setText(QString::number(spin->Value()));
  if (!gLoadingWindow) {
    if (index == 2) {
      // The colour is updated but no width is written, and the readout is emptied: its number
      // belonged to a measurement made before the line length changed.
      CheckBoxLineWidth(txtGeneric(0), CheckValue(chkBoldFolder()), CheckValue(chkItalicFolder()), spin->Value(),
                        lblTwipCount(0), false);
      lblTwipCount(0)->clear();
      ValidateTheme();
    } else if (index == 6) {
      // All fifteen lines are recoloured for the new length before the theme is checked once,
      // since one of them is enough to raise the message.
      for (int i = 0; i < 15; ++i)
        CheckBoxLineWidth(txtBoxLabel(i), CheckValue(chkBold(i)), CheckValue(chkItalic(i)), spin->Value(),
                          lblTwipCount(1), false);
      lblTwipCount(1)->clear();
      ValidateTheme();
    } else if (index == 11 || index == 12) {
      ValidateTheme();
    }
  }
  upDownBusy_ = false;
}

void MainWindow::SSTab1_Click(int) {
  // Only the tab with index 4 needs the box font in the measurer; a size of zero or less leaves
  // the measurer's own.
  if (SSTab1()->currentIndex() != 4) return;
  TextMeasurer& ghost = Ghost();
  if (ghost.FontName() != gTheme.BoxLabels.FontName) {
    ghost.FontName(gTheme.BoxLabels.FontName);
    if (gTheme.BoxLabels.FontSize > 0) ghost.FontSize(gTheme.BoxLabels.FontSize);
  }
}

// ------------------------------------------------------------------ source and mapping

void MainWindow::OfferRestrictionsOption(bool offer) {
  if (offer) {
    optApplyWarningLine(1)->setEnabled(true);
    return;
  }
  // The choice moves to option 0 before option 1 is disabled, so the selected option is never one
  // the user cannot reach.
  if (optApplyWarningLine(1)->isChecked()) optApplyWarningLine(0)->setChecked(true);
  optApplyWarningLine(1)->setEnabled(false);
}

void MainWindow::optBehavior_Click(int index) {
  MarkThemeChanged();
  // A hook takes over the whole job; without it, boxes 9, 0 and 1 are switched together. Callers
  // test box 9 alone, as it stands for all three.
  auto editable = [this](bool on) {
    if (WindowHooks.SetResourceFieldsEditable) {
      WindowHooks.SetResourceFieldsEditable(*this, on);
      return;
    }
    for (int i : {9, 0, 1}) txtGeneric(i)->setEnabled(on);
  };
  auto showOnly = [this](int k) {
    // The other frames are hidden before the wanted one appears, so two are never up together.
    for (int i = 0; i < 3; ++i)
      if (i != k) frmBehavior(i)->hide();
    frmBehavior(k)->show();
  };
  auto asParts = [this](bool show) {
    for (QWidget* w :
         {static_cast<QWidget*>(Frame2(1)), static_cast<QWidget*>(cmbGeneric(4)), static_cast<QWidget*>(Label1(76))})
      w->setVisible(show);
  };
  if (index == 0) {
    showOnly(0);
    Frame1(3)->hide();
    // A source file gets the fixed column names only if the inspection found it laid out as an
    // export; otherwise the user picks columns by letter and the restrictions option is withdrawn.
    const bool asExport = gTheme.General.SourceFileWorksheetStatus == InspectionAsExport;
    asParts(asExport);
    OfferRestrictionsOption(asExport);
    ArrangeDataMappingTab(asExport, false, 0);
    if (!Enabled(txtGeneric(9))) editable(true);
    txtGeneric(23)->setEnabled(true);
  } else if (index == 1) {
    showOnly(1);
    if (!Enabled(txtGeneric(9))) editable(true);
    Frame1(3)->hide();
    asParts(false);
    OfferRestrictionsOption(false);
    txtGeneric(23)->setEnabled(false);
  } else if (index == 2) {
    // The tab is arranged first because that call shows shared controls; the lines below then hide
    // what this behaviour does not need.
    ArrangeDataMappingTab(false, true, 0);
    showOnly(2);
    OfferRestrictionsOption(true);
    if (Enabled(txtGeneric(9))) editable(false);
    ShowConnectionCaption();
    Frame1(3)->show();
    asParts(true);
    lblColumn(6)->hide();
    Label1(91)->hide();
    txtGeneric(23)->setText("Repository taken from ArchivesSpace");
    txtGeneric(23)->setEnabled(false);
    if (WindowHooks.LoadArchivesSpaceOptions) WindowHooks.LoadArchivesSpaceOptions(*this);
  }
  // The error list follows the behaviour at once (a source file is needed
  // only when reading from one).
  ValidateTheme();
}

void MainWindow::txtGeneric_Change(int index) {
  if (index == 2 && Inspecting) return;  // a change made by the inspection itself
  MarkThemeChanged();
  switch (index) {
    case 0:
      CheckBoxLineWidth(txtGeneric(0), CheckValue(chkBoldFolder()), CheckValue(chkItalicFolder()),
                        updUpDown(2)->Value(), lblTwipCount(0), true);
      break;
    case 2:
      if (WindowHooks.SourceFileChanged) WindowHooks.SourceFileChanged(*this);
      break;
    case 4: {
      // An empty prototype folder stands for the installation folder, whose
      // catalog is as good as any: only theme 0 "Default" keeps the button
      // disabled.
      const bool wanted = gCurrentTheme != 0;
      if (Enabled(Command1(1)) != wanted) Command1(1)->setEnabled(wanted);
      // A folder typed or chosen by the user brings its own catalog: the
      // prototypes of the old folder must not be used with files of the new.
      if (!gLoadingWindow) {
        // The prototype selected by name stays selected if the new folder has one of the same
        // name.
        if (LoadCatalogTables(S(txtGeneric(4)->text()))) ApplyCatalogLists(true);
        // Both choices are read before the lists are refilled, then looked up by text, because the
        // same caption may have another position in the new folder.
        const QString series0 = cmbSeriesLabel(0)->currentText();
        const QString series1 = cmbSeriesLabel(1)->currentText();
        if (auto captions = LoadSeriesCaptionList(S(txtGeneric(4)->text()))) {
          QStringList items;
          for (const std::string& c : *captions) items << Q(c);
          for (int i = 0; i < 2; ++i) {
            FillCombo(cmbSeriesLabel(i), items);
            const int keep = static_cast<int>(items.indexOf(i == 0 ? series0 : series1));
            cmbSeriesLabel(i)->setCurrentIndex(keep >= 0 ? keep : 0);
          }
        }
      }
      break;
    }
    case 9:
      // The copy reaches box 0 as a text change, which measures it as a folder line. It is skipped
      // during loading so that it cannot replace a collection name already filled in.
      if (!gLoadingWindow) txtGeneric(0)->setText(txtGeneric(9)->text());
      break;
    case 11: {
      // "Box" gives "From box #:" and "To box #:". An empty or blank caption keeps the last
      // wording, so the labels never read "From  #:".
      const QString c = txtGeneric(11)->text().trimmed().toLower();
      if (!c.isEmpty()) {
        Label1(62)->setText("From " + c + " #:");
        Label1(63)->setText("To " + c + " #:");
      }
      break;
    }
    case 23:
      if (Shown(txtGeneric(23)) && Enabled(txtGeneric(23)))
        CheckBoxLineWidth(txtGeneric(23), 0, 0, updUpDown(2)->Value(), lblTwipCount(0), true);
      break;
    default: break;
  }
  ValidateTheme();
  // Takes off one override cursor, if one is set, now that the change has been dealt with; the
  // inspection mark is cleared along with it.
  if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  Inspecting = false;
}

void MainWindow::cmbGeneric_Click(int index) {
  if (index >= 1 && index <= 3) {
    bool shown = false;
    for (int k = 1; k <= 3; ++k)
      if (cmbGeneric(k)->currentIndex() == 3) shown = true;
    // Visibility is settled before ValidateTheme below, which passes on whether the repository box
    // is shown.
    if (Shown(Label1(74)) != shown) {
      Label1(74)->setVisible(shown);
      txtGeneric(23)->setVisible(shown);
    }
  }
  MarkThemeChanged();
  ValidateTheme();
}

void MainWindow::cmbColumn_Click(int index) {
  MarkThemeChanged();
  ValidateTheme();
  // Index 0 is "-- NONE --", so this option can be used only while a column is chosen for entry 1.
  if (index == 1) chkGeneric(3)->setEnabled(cmbColumn(1)->currentIndex() != 0);
}

void MainWindow::chkLeaveBlank_Click(int index) {
  MarkThemeChanged();
  ValidateTheme();
  if (index != 0) return;
  // Caption, text field and spinner 10 are usable only while the box number is left blank, and are
  // switched as a group.
  if (chkLeaveBlank(0)->isChecked()) {
    Label1(44)->setEnabled(true);
    txtUpDown(10)->setEnabled(true);
    updUpDown(10)->setEnabled(true);
  } else if (Enabled(txtUpDown(10))) {
    Label1(44)->setEnabled(false);
    txtUpDown(10)->setEnabled(false);
    updUpDown(10)->setEnabled(false);
  }
}

// Boxes 0 and 2 mirror each other. Setting a box to the state it already has sends no signal in
// Qt, so the exchange stops after one round.
void MainWindow::chkGeneric_Click(int index) {
  MarkThemeChanged();
  if (index == 0)
    chkGeneric(2)->setChecked(chkGeneric(0)->isChecked());
  else if (index == 2)
    chkGeneric(0)->setChecked(chkGeneric(2)->isChecked());
}

void MainWindow::lstGeneric_Click(int) { MarkThemeChanged(); }

// Switches the tab between two layouts: fixed column names for an export or a database, or letter
// lists for an ordinary file. In the first, every worksheet except keepWorksheet is also
// deselected.
void MainWindow::ArrangeDataMappingTab(bool asExport, bool asDatabase, int keepWorksheet) {
  static const int hiddenCaptions[] = {13, 15, 17, 39, 52, 53, 54, 58};
  // Label 6 is not among the column names this method shows and hides; ShowAsColumnNames gives it
  // no text either.
  static const int asLabels[] = {0, 1, 2, 3, 4, 5, 7, 8};
  if (asExport || asDatabase) {
    QListWidget* sheets = lstGeneric(0);
    for (int i = 0; i < sheets->count(); ++i)
      if (i != keepWorksheet && sheets->item(i)->isSelected()) sheets->item(i)->setSelected(false);
    Frame2(1)->show();
    cmbGeneric(4)->show();
    Label1(76)->show();
    // Label 0 stands for the whole layout: if it is already showing, the change was made earlier
    // and is not repeated.
    if (lblColumn(0)->isHidden()) {
      for (int k : asLabels) lblColumn(k)->show();
      for (auto& [i, c] : cmbColumn_) c->hide();
      for (int k : hiddenCaptions) Label1(k)->hide();
    }
    return;
  }
  cmbGeneric(4)->hide();
  Label1(76)->hide();
  if (!lblColumn(0)->isHidden()) {
    for (int k : asLabels) lblColumn(k)->hide();
    for (auto& [i, c] : cmbColumn_) c->show();
  }
  for (int k : hiddenCaptions) Label1(k)->show();
}

void MainWindow::ShowAsColumnNames() {
  // The text of label 0 serves as the mark that the names are in place, so later calls return at
  // once.
  if (lblColumn(0)->text() == "type_1") return;
  const std::pair<int, const char*> names[] = {{0, "type_1"},      {1, "indicator_1"},      {2, "type_2"},
                                               {3, "indicator_2"}, {4, "type_3"},           {5, "indicator_3"},
                                               {7, "title"},       {8, "restrictions_flag"}};
  for (auto& [k, n] : names) lblColumn(k)->setText(n);
}

void MainWindow::ShowAsDataMapping() {
  // The names are filled in before the labels are shown, so they never appear with other text.
  ShowAsColumnNames();
  ArrangeDataMappingTab(true, true, 0);
}

}  // namespace vellory
