// frmVelloryMain, the program's main window: five tabs of settings, the theme
// list, the error list and the command buttons. Every control is created
// with its objectName set to its name and, for control arrays, "_" and its
// index ("txtGeneric_2"), so code and tests find it by name. The window's
// rules (catalog, line widths, validation, help, spinner arithmetic) live in
// plain classes and functions beside this file; the handlers here read the
// controls, call those rules and apply the results.
//
// Handlers run on programmatic changes too: they are connected to the
// signals that fire when code sets a text, a value, a check mark or a
// selection (textChanged, valueChanged, toggled, currentIndexChanged). Combo
// boxes are filled with FillCombo, which leaves them with no selection and
// raises no event.
//
// What other parts of the program plug in (theme storage and the theme list,
// the production run and its dialogs, the connections dialog, workbook
// inspection) is reached through `WindowHooks`; an unset hook does nothing.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace vellory {

class TextMeasurer;
class UpDown;
struct LabelPrototype;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // --- controls, by array and index (nullptr for an index not in use) ------
  QPushButton* Command1(int i) const { return Get(command1_, i); }
  QLineEdit* txtGeneric(int i) const { return Get(txtGeneric_, i); }
  QLabel* Label1(int i) const { return Get(label1_, i); }
  QComboBox* cmbGeneric(int i) const { return Get(cmbGeneric_, i); }
  QComboBox* cmbColumn(int i) const { return Get(cmbColumn_, i); }
  QComboBox* cmbLabelType(int i) const { return Get(cmbLabelType_, i); }
  QComboBox* cmbSeriesLabel(int i) const { return Get(cmbSeriesLabel_, i); }
  QCheckBox* chkBaseBold(int i) const { return Get(chkBaseBold_, i); }
  QCheckBox* chkBaseItalic(int i) const { return Get(chkBaseItalic_, i); }
  QCheckBox* chkLeaveBlank(int i) const { return Get(chkLeaveBlank_, i); }
  QCheckBox* chkUCaseLabel(int i) const { return Get(chkUCaseLabel_, i); }
  QCheckBox* chkGeneric(int i) const { return Get(chkGeneric_, i); }
  QCheckBox* chkBold(int i) const { return Get(chkBold_, i); }
  QCheckBox* chkItalic(int i) const { return Get(chkItalic_, i); }
  QCheckBox* chkBoldFolder() const { return chkBoldFolder_; }
  QCheckBox* chkItalicFolder() const { return chkItalicFolder_; }
  QRadioButton* optBehavior(int i) const { return Get(optBehavior_, i); }
  QRadioButton* optComponentID(int i) const { return Get(optComponentID_, i); }
  QRadioButton* optSeparateFolder(int i) const { return Get(optSeparateFolder_, i); }
  QRadioButton* optSeparateBox(int i) const { return Get(optSeparateBox_, i); }
  QRadioButton* optTruncateCaption(int i) const { return Get(optTruncateCaption_, i); }
  QRadioButton* optApplyWarningLine(int i) const { return Get(optApplyWarningLine_, i); }
  QWidget* frmBehavior(int i) const { return Get(frmBehavior_, i); }
  QGroupBox* Frame1(int i) const { return Get(frame1_, i); }
  QGroupBox* Frame2(int i) const { return Get(frame2_, i); }
  QWidget* frmBaseData(int i) const { return Get(frmBaseData_, i); }
  QLineEdit* txtUpDown(int i) const { return Get(txtUpDown_, i); }
  UpDown* updUpDown(int i) const { return Get(updUpDown_, i); }
  QLineEdit* txtBoxLabel(int i) const { return Get(txtBoxLabel_, i); }
  QLabel* lblColumn(int i) const { return Get(lblColumn_, i); }
  QLabel* lblTwipCount(int i) const { return Get(lblTwipCount_, i); }
  QPushButton* cmdTheme(int i) const { return Get(cmdTheme_, i); }
  QPushButton* cmdUpDown(int i) const { return Get(cmdUpDown_, i); }
  QListWidget* lstThemes() const { return lstThemes_; }
  QListWidget* lstErrors() const { return lstErrors_; }
  QListWidget* lstGeneric(int i) const { return Get(lstGeneric_, i); }
  QTabWidget* SSTab1() const { return SSTab1_; }
  QLabel* Label2() const { return label2_; }

  // frmVelloryGhost: the measuring window, created on first use.
  TextMeasurer& Ghost();

  // --- what other parts of the program plug in -----------------------------
  struct Hooks {
    // At start-up, after the controls are built: reads the master INI and
    // shows the current theme.
    // Unset: the window shows the catalog of the installation folder.
    std::function<void(MainWindow&)> LoadThemeCatalog;
    // Captures the window into gTheme and writes the current theme's file;
    // ends with ValidateTheme. Unset: only ValidateTheme.
    std::function<void(MainWindow&)> SaveTheme;
    // The name of the current theme (for the save question).
    std::function<std::string()> CurrentThemeName;
    // The handlers of lstThemes, cmdTheme and cmdUpDown keep their event names.
    std::function<void(MainWindow&)> lstThemes_Click;       // NOLINT(readability-identifier-naming)
    std::function<void(MainWindow&, int)> cmdTheme_Click;   // NOLINT(readability-identifier-naming)
    std::function<void(MainWindow&, int)> cmdUpDown_Click;  // NOLINT(readability-identifier-naming)
    // Part of the theme loading that the box prototype choice re-applies.
    std::function<void(MainWindow&)> ShowWarningLineOption;
    // Locks (false) or frees (true) the resource fields for ArchivesSpace.
    std::function<void(MainWindow&, bool)> SetResourceFieldsEditable;
    // Produce labels after the save found no problem, with Produce labels
    // disabled and Exit reading "&Cancel": the run. True when the run is over
    // (the program then ends; the hook has deleted its temporary source),
    // false when it was refused (the buttons come back). Unset: refused.
    std::function<bool(MainWindow&)> ProduceLabels;
    // Cancel pressed during a run (gCancelRequested is set already).
    std::function<void(MainWindow&)> RequestCancel;
    // The source-file box changed (workbook inspection). Not called while
    // `Inspecting` is set.
    std::function<void(MainWindow&)> SourceFileChanged;
    // The connections dialog (Command1(11)).
    std::function<void(MainWindow&)> OdbcConnections;
    // The starting-label dialog for a prototype and an offset ("boxlabelstab"
    // or "reviewfolder"); the offset is updated in place.
    std::function<void(MainWindow&, const std::string& context, const LabelPrototype& prototype, int16_t& offset)>
        ChooseStartingLabel;
    // The ArchivesSpace connection caption for a connection slot (1 to 3);
    // "" when the slot has no name.
    std::function<std::string(int slot)> ConnectionName;
    std::function<void(MainWindow&)> LoadArchivesSpaceOptions;
    std::function<void()> DisconnectFromArchivesSpace;
    // Ends the program. Unset: the window closes and the event loop ends with 0.
    std::function<void(MainWindow&)> EndProgram;
    // Open, font and colour dialogs; tests replace them. Each returns false
    // on Cancel.
    std::function<bool(MainWindow&, const QString& title, const QString& filter, QString& path)> OpenFileDialog;
    std::function<bool(MainWindow&, uint32_t& oleColor)> ColorDialog;
    // A Yes/No/Cancel question with the program's title: 1 Yes, 0 No, -1 Cancel.
    std::function<int(MainWindow&, const QString& text)> AskYesNoCancel;
    // A message with an OK button and a title.
    std::function<void(MainWindow&, const QString& text, const QString& title)> Tell;
  } WindowHooks;

  // --- handlers and routines (the same names as the events they serve) ------
  void Form_Load();
  void Command1_Click(int index);
  void MarkThemeChanged();
  // The caption of the window at rest: "Print Vellory - " and the current
  // theme's name.
  QString ThemeCaption() const;
  void ValidateTheme();
  void CopySampleFontToBoxLines();
  void ShowConnectionCaption();
  void LoadPrototypeCatalog();
  void LoadSeriesCaptions(const std::string& folder);
  void CheckBoxLineWidth(QLineEdit* textBox, int bold, int italic, int lineWidth, QLabel* twipLabel, bool showTwips);
  void cmbLabelType_Click(int index);
  void chkBold_Click(int index);
  void chkItalic_Click(int index);
  void chkBoldFolder_Click();
  void chkItalicFolder_Click();
  void txtBoxLabel_Change(int index);
  void txtBoxLabel_GotFocus(int index);
  void txtGeneric_GotFocus(int index);
  void updUpDown_Change(int index);
  void SSTab1_Click(int previousTab);
  void optBehavior_Click(int index);
  void txtGeneric_Change(int index);
  void cmbGeneric_Click(int index);
  void cmbColumn_Click(int index);
  void chkLeaveBlank_Click(int index);
  void chkGeneric_Click(int index);
  void lstGeneric_Click(int index);
  void ArrangeDataMappingTab(bool asExport, bool asDatabase, int keepWorksheet);
  void ShowAsColumnNames();
  void ShowAsDataMapping();
  void OfferRestrictionsOption(bool offer);  // the warning-option rule

  // Fills a combo box with signals blocked and leaves it with no selection.
  static void FillCombo(QComboBox* combo, const QStringList& items);
  // Selects an entry and runs the combo's handler also when the entry was
  // already selected (as a list box's click does).
  void SelectEntry(QComboBox* combo, int index);

  // The check-box value as the window's handlers read it: 1 checked, else 0.
  static int CheckValue(const QCheckBox* box);

  // Set while a source workbook is being inspected; the common exit of the
  // text-box change handler clears it.
  bool Inspecting = false;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  template <typename T>
  static T* Get(const std::map<int, T*>& array, int i) {
    auto it = array.find(i);
    return it == array.end() ? nullptr : it->second;
  }
  // The window's controls (main_window_build.cpp), made by the control
  // factories one tab at a time.
  class Factories;
  void Build();
  void BuildBesideTabs(Factories& f);
  void BuildThemesTab(Factories& f);
  void BuildGetStartedTab(Factories& f);
  void BuildDataMappingTab(Factories& f);
  void BuildColumnMap(Factories& f, QHBoxLayout* columns);
  void BuildFolderLabelsTab(Factories& f);
  void BuildBoxLabelsTab(Factories& f);
  void Connect();
  void EndProgram();
  // The steps of the command buttons (Command1_Click).
  void BrowseSourceFile();
  void BrowsePrototypeFolder();
  void SaveCurrentTheme();
  void ProduceLabelsCommand();
  void RequestCancelOfRun();
  // Asks whether to save a changed theme, then ends the program; false when
  // the user cancels.
  bool AskToSaveAndExit();
  void ChooseWarningColour();
  void OpenHelpForShownTab();
  // The starting label of the first page of box (true) or folder labels.
  void ChooseFirstLabel(bool box);
  // A message with an OK button and a title (the Tell hook, else a box).
  void TellUser(const QString& text, const QString& title);
  // The open-file dialog from `start`; false when nothing new was chosen.
  bool AskForFile(const QString& title, const QString& filter, const QString& start, QString& path);
  void BoxPrototypeRows(const LabelPrototype& p);
  void ApplyCatalogLists(bool keepSelection);

  std::map<int, QPushButton*> command1_;
  std::map<int, QLineEdit*> txtGeneric_;
  std::map<int, QLabel*> label1_;
  std::map<int, QComboBox*> cmbGeneric_, cmbColumn_, cmbLabelType_, cmbSeriesLabel_;
  std::map<int, QCheckBox*> chkBaseBold_, chkBaseItalic_, chkLeaveBlank_, chkUCaseLabel_, chkGeneric_, chkBold_,
      chkItalic_;
  QCheckBox* chkBoldFolder_ = nullptr;
  QCheckBox* chkItalicFolder_ = nullptr;
  std::map<int, QRadioButton*> optBehavior_, optComponentID_, optSeparateFolder_, optSeparateBox_, optTruncateCaption_,
      optApplyWarningLine_;
  std::map<int, QWidget*> frmBehavior_, frmBaseData_;
  std::map<int, QGroupBox*> frame1_, frame2_;
  std::map<int, QLineEdit*> txtUpDown_, txtBoxLabel_;
  std::map<int, UpDown*> updUpDown_;
  std::map<int, QLabel*> lblColumn_, lblTwipCount_;
  std::map<int, QPushButton*> cmdTheme_, cmdUpDown_;
  std::map<int, QListWidget*> lstGeneric_;
  QListWidget* lstThemes_ = nullptr;
  QListWidget* lstErrors_ = nullptr;
  // SSTab1 is the tab control's name (its objectName).
  QTabWidget* SSTab1_ = nullptr;  // NOLINT(readability-identifier-naming)
  QLabel* label2_ = nullptr;

  std::unique_ptr<TextMeasurer> ghost_;
  bool upDownBusy_ = false;
  int shownTab_ = 0;
  bool ended_ = false;
};

}  // namespace vellory
