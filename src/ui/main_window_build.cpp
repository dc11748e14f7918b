// Creates the controls of the main window, with their captions, tool tips,
// design values and layouts.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <string_view>

#include "ui/main_window.h"
#include "ui/theme_keys.h"
#include "ui/up_down.h"
#include "ui/widget_colors.h"

namespace vellory {

namespace {

// Builds the object name of an array element from the array's name and the element's index:
// Name("Label1", 4) gives "Label1_4". Two controls of one array given the same index would end up
// with the same object name.
QString Name(const char* array, int index) { return QString("%1_%2").arg(array).arg(index); }

// Returns the pointer it was given with its exact type, so a control can be created, named and
// stored in one expression. An empty tip leaves the tool tip unset, which is what callers rely on
// when they pass a plain QString().
template <typename T>
T* Named(T* w, const QString& name, const QString& tip = QString()) {
  w->setObjectName(name);
  if (!tip.isEmpty()) w->setToolTip(tip);
  return w;
}

// Rows of "label, control" added to a grid one after the other.
struct Rows {
  // Left accessible so that a tab can adjust margins or row stretches directly; rows added around
  // this helper do not move Row.
  QGridLayout* Grid;
  // The next free grid row. The adding methods use this row and then step past it, so after a call
  // the row just filled is Row - 1.
  int Row = 0;
  // Constructing the grid with a parent installs it as that widget's layout, so the parent must
  // not have a layout already. Controls added later become children of that widget.
  explicit Rows(QWidget* parent) : Grid(new QGridLayout(parent)) {}
  explicit Rows(QGridLayout* g) : Grid(g) {}
  // Puts the label in column 0 and the field in column 1. A null label leaves column 0 empty,
  // which lines a hint or a second line up under the field above it. The row counter advances even
  // when one of the two is null.
  void Add(QWidget* label, QWidget* field, int span = 1) {
    if (label) Grid->addWidget(label, Row, 0);
    if (field) Grid->addWidget(field, Row, 1, 1, span);
    ++Row;
  }
  // Same placement for a field made of several controls. Unlike the label, the layout is not
  // tested for null, so it has to exist.
  void Add(QWidget* label, QLayout* field, int span = 1) {
    if (label) Grid->addWidget(label, Row, 0);
    Grid->addLayout(field, Row, 1, 1, span);
    ++Row;
  }
  // The default span of 2 covers both the label and the field column, for items that have no
  // separate caption or whose caption is too long for column 0.
  void Wide(QWidget* w, int span = 2) { Grid->addWidget(w, Row++, 0, 1, span); }
  void Wide(QLayout* l, int span = 2) { Grid->addLayout(l, Row++, 0, 1, span); }
  // Gives an empty row the spare height, so the rows above stay packed at the top. It uses up a
  // row number of its own and belongs after the last real row.
  void Stretch() { Grid->setRowStretch(Row++, 1); }
};

// Lays widgets out left to right and skips null entries. With stretch the spare width goes to
// blank space at the right end; callers pass false when a text box in the row should take that
// width instead. The layout has no parent yet, so the caller must add it to another layout, which
// also gives the widgets their parent.
QHBoxLayout* HBox(std::initializer_list<QWidget*> widgets, bool stretch = true) {
  auto* h = new QHBoxLayout;
  for (QWidget* w : widgets)
    if (w) h->addWidget(w);
  if (stretch) h->addStretch(1);
  return h;
}

}  // namespace

// The control factories of the window's build: each creates a control, names
// it and records it in the window's array of its kind.
class MainWindow::Factories {
 public:
  // Keeps a reference to the window and owns nothing. The controls start without a parent and get
  // one when they are placed in a layout of the window, so each factory result has to be placed by
  // the caller.
  explicit Factories(MainWindow& w) : w_(w) {}

  // Storing by index is what lets later build steps reach a label again, for instance
  // label1_[60]->hide(). Label indexes are shared by all tabs, so reusing one would replace the
  // stored pointer while the earlier label stayed on the form.
  QLabel* Label(int i, const QString& caption) {
    auto* l = Named(new QLabel(caption), Name("Label1", i));
    w_.label1_[i] = l;
    return l;
  }
  // For text boxes that do not come from the key table. They share txtGeneric_ with the boxes made
  // by TextSetting, so an index passed here must not also be used by a row of that table, or the
  // later box replaces the earlier one in the array.
  QLineEdit* Text(int i, const QString& tip) {
    auto* t = Named(new QLineEdit("Text1"), Name("txtGeneric", i), tip);
    w_.txtGeneric_[i] = t;
    return t;
  }
  QPushButton* Command(int i, const QString& caption, const QString& tip = QString()) {
    auto* b = Named(new QPushButton(caption), Name("Command1", i), tip);
    // Qt switches auto-default on for push buttons inside a QDialog, where Enter could then press
    // one of them. Switching it off leaves Enter without that side effect.
    b->setAutoDefault(false);
    w_.command1_[i] = b;
    return b;
  }
  // The array is passed in because several combo box arrays share this factory; name must be the
  // matching array name, since it is what the object name is built from. The box is created
  // without items.
  QComboBox* Combo(std::map<int, QComboBox*>& array, const char* name, int i, const QString& tip) {
    auto* c = Named(new QComboBox, Name(name, i), tip);
    array[i] = c;
    return c;
  }
  QCheckBox* Check(std::map<int, QCheckBox*>& array, const char* name, int i, const QString& caption = QString(),
                   const QString& tip = QString()) {
    auto* c = Named(new QCheckBox(caption), Name(name, i), tip);
    array[i] = c;
    return c;
  }
  QRadioButton* Option(std::map<int, QRadioButton*>& array, QButtonGroup* group, const char* name, int i,
                       const QString& caption, const QString& tip = QString()) {
    auto* o = Named(new QRadioButton(caption), Name(name, i), tip);
    // The index doubles as the button's id in the group, so the group's checkedId() equals the
    // array index. Indexes must not be negative, because QButtonGroup treats an id of -1 as a
    // request to assign one itself.
    group->addButton(o, i);
    array[i] = o;
    return o;
  }
  QGroupBox* Group(std::map<int, QGroupBox*>& array, const char* name, int i, const QString& caption) {
    auto* g = Named(new QGroupBox(caption), Name(name, i));
    array[i] = g;
    return g;
  }
  // A spinner with its locked buddy text box (withText false: none).
  struct Spin {
    // Null when the spinner was made with withText false, so code that touches it must know which
    // form it asked for.
    QLineEdit* Text;
    // A member may share the struct's name only as long as the struct declares no constructor.
    // That is why a Spin is filled by aggregate initialization, in the order of these members.
    UpDown* Spin;
    // Holds the text box, if there is one, and the spinner. It has no parent until the caller adds
    // it to a layout, and the controls in it get their parent at that moment.
    QHBoxLayout* Row;
  };
  // Creates the pair from one value, so text and spinner agree from the start: the text box gets
  // the number as a string and the spinner gets the number itself. Indexes are shared with the
  // spinners of the key table; 0, 16 and 17 are passed directly by the tabs, so a table row must
  // not use them.
  Spin Spinner(int i, int min, int max, int value, const QString& textTip, const QString& spinTip,
               bool withText = true) {
    Spin s{nullptr, nullptr, new QHBoxLayout};
    s.Row->setSpacing(1);
    if (withText) {
      s.Text = Named(new QLineEdit, Name("txtUpDown", i), textTip);
      // The user cannot type here, so a number outside the range cannot be entered by keyboard.
      s.Text->setReadOnly(true);
      s.Text->setMaximumWidth(64);
      s.Text->setText(QString::number(value));
      w_.txtUpDown_[i] = s.Text;
      s.Row->addWidget(s.Text);
    }
    s.Spin = Named(new UpDown, Name("updUpDown", i), spinTip);
    // The range goes in before the value, so the value is set on a spinner that already has its
    // final limits.
    s.Spin->SetRange(min, max);
    s.Spin->SetValue(value);
    w_.updUpDown_[i] = s.Spin;
    s.Row->addWidget(s.Spin);
    s.Row->addStretch(1);
    return s;
  }
  // A QButtonGroup is exclusive by default and is not a widget, so no layout will adopt it. Making
  // the window its parent ties its lifetime to the window. Each set of options needs a group of
  // its own.
  QButtonGroup* Exclusive() { return new QButtonGroup(&w_); }

  // The control that shows a theme setting, made from the setting's row of
  // the key table (theme_keys.def), where its array, index, caption and tip
  // are written; the compiler refuses a key that no text box or check box
  // of the window shows.
  template <ThemeKey K>
  QLineEdit* TextSetting() {
    // Checks the kind of the key and the array it names at compile time. The overload that takes
    // the key as an argument has no such check, so fixed keys should go through this template.
    static_assert(ThemeKeyOf(K).Kind == ThemeKeyKind::Text && IsTextArray(ThemeKeyOf(K).Control),
                  "the key is no text setting of the window");
    return TextSetting(K);
  }
  template <ThemeKey K>
  QCheckBox* FlagSetting() {
    // IsCheckControl has to list the same control names that the overload below tells apart. A
    // name added here but not there would fall through to chkUCaseLabel_.
    static_assert(ThemeKeyOf(K).Kind == ThemeKeyKind::Flag && IsCheckControl(ThemeKeyOf(K).Control),
                  "the key is no check-box setting of the window");
    return FlagSetting(K);
  }
  // The spinner that holds a number setting, with its locked text box, made
  // from the setting's THEME_SPINNER row.
  template <ThemeKey K>
  Spin SpinnerSetting() {
    // A constexpr reference needs the table row to be a compile-time constant with static storage,
    // which lets the check on the next line run during compilation.
    constexpr const ThemeSpinner& s = ThemeKeyOf(K).Spinner;
    // A negative index marks a row without a spinner. Without this check such a key would register
    // a control under that negative index.
    static_assert(s.Index >= 0, "the key is no spinner setting of the window");
    return Spinner(s.Index, s.Min, s.Max, s.Value, s.TextTip ? QString::fromUtf8(s.TextTip) : QString(),
                   s.SpinTip ? QString::fromUtf8(s.SpinTip) : QString());
  }
  // Also called directly where the key is known only at run time, as for the fifteen box label
  // lines. The array is chosen by the characters of the control name, and a name other than
  // txtBoxLabel goes to txtGeneric_. The caller must therefore pass a key that belongs to a text
  // box.
  QLineEdit* TextSetting(ThemeKey key) {
    const ThemeKeyRow& k = ThemeKeyOf(key);
    auto* t = Named(new QLineEdit("Text1"), SettingName(k), Tip(k));
    (std::string_view(k.Control) == "txtBoxLabel" ? w_.txtBoxLabel_ : w_.txtGeneric_)[k.Index] = t;
    return t;
  }
  // Caption and tip may be null in the table and then become empty strings. chkBoldFolder and
  // chkItalicFolder are single controls stored in their own members and ignore the index; the
  // other names select an array, with chkUCaseLabel_ as the last resort.
  QCheckBox* FlagSetting(ThemeKey key) {
    const ThemeKeyRow& k = ThemeKeyOf(key);
    auto* c = Named(new QCheckBox(k.Caption ? QString::fromUtf8(k.Caption) : QString()), SettingName(k), Tip(k));
    const std::string_view control = k.Control;
    if (control == "chkBoldFolder")
      w_.chkBoldFolder_ = c;
    else if (control == "chkItalicFolder")
      w_.chkItalicFolder_ = c;
    else
      (control == "chkGeneric"      ? w_.chkGeneric_
       : control == "chkLeaveBlank" ? w_.chkLeaveBlank_
                                    : w_.chkUCaseLabel_)[k.Index] = c;
    return c;
  }

 private:
  static constexpr bool IsTextArray(std::string_view control) {
    return control == "txtGeneric" || control == "txtBoxLabel";
  }
  static constexpr bool IsCheckControl(std::string_view control) {
    return control == "chkGeneric" || control == "chkLeaveBlank" || control == "chkUCaseLabel" ||
           control == "chkBoldFolder" || control == "chkItalicFolder";
  }
  // A negative index means that the control is not part of an array, so its object name is the
  // bare control name with no number appended.
  static QString SettingName(const ThemeKeyRow& k) {
    return k.Index < 0 ? QString(k.Control) : Name(k.Control, k.Index);
  }
  static QString Tip(const ThemeKeyRow& k) { return k.Tip ? QString::fromUtf8(k.Tip) : QString(); }

  MainWindow& w_;
};

// BuildBesideTabs has to run first because it creates SSTab1_, to which the other steps add their
// pages. addTab appends, so the order of calls fixes the page indexes, from 0 for Themes to 4 for
// Box labels. BuildBoxLabelsTab must stay last: it ends by walking the text box arrays and
// coloring the arrow buttons of the Themes tab, so those controls must exist by then.
void MainWindow::Build() {
  setObjectName("frmVelloryMain");
  setWindowTitle("Print Vellory");

  Factories f(*this);
  BuildBesideTabs(f);
  BuildThemesTab(f);
  BuildGetStartedTab(f);
  BuildDataMappingTab(f);
  BuildFolderLabelsTab(f);
  BuildBoxLabelsTab(f);
}

// The tab widget, the command buttons beside it and the error list below.
void MainWindow::BuildBesideTabs(Factories& f) {
  SSTab1_ = Named(new QTabWidget, "SSTab1");
  lstErrors_ = Named(new QListWidget, "lstErrors");
  // The cap keeps the error list to a strip at the bottom; the stretch given to the upper row
  // hands additional window height to the tabs.
  lstErrors_->setMaximumHeight(96);
  f.Command(1, "&Produce labels", " Use the current configuration to produce a set of labels ");
  f.Command(7, "&Save theme", " Save the current configuration ");
  f.Command(8, "?", " Go to online help ");
  f.Command(2, "E&xit", " Leave this program ");
  label2_ = Named(new QLabel("Label2"), "Label2");
  // An explicit hide is remembered when the label later gets its parent, so it does not appear
  // when the window is shown. The same holds for the other controls hidden during the build.
  label2_->hide();

  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(SSTab1_, 1);
  auto* buttons = new QVBoxLayout;
  // The numbers are Command1 indexes in top-to-bottom screen order: produce, save, help, exit. The
  // buttons must have been created above, since they are fetched from the array here.
  for (int i : {1, 7, 8, 2}) buttons->addWidget(command1_[i]);
  buttons->addStretch(1);
  buttons->addWidget(label2_);
  top->addLayout(buttons);
  outer->addLayout(top, 1);
  outer->addWidget(lstErrors_);
}

// Tab 0, "Themes": the theme list, its moves and commands.
void MainWindow::BuildThemesTab(Factories&) {
  auto* tab = new QWidget;
  tab->setObjectName("SSTab1_tab_0");
  auto* h = new QHBoxLayout(tab);
  lstThemes_ = Named(new QListWidget, "lstThemes");
  h->addWidget(lstThemes_, 1);
  auto* moves = new QVBoxLayout;
  // Index 0 is the up arrow and index 1 the down arrow. BuildBoxLabelsTab relies on both entries
  // when it sets their background.
  for (int i = 0; i < 2; ++i) {
    auto* b = Named(new QPushButton, Name("cmdUpDown", i));
    b->setAutoDefault(false);
    b->setIcon(style()->standardIcon(i == 0 ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
    cmdUpDown_[i] = b;
    moves->addWidget(b);
  }
  moves->addStretch(1);
  h->addLayout(moves);
  auto* cmds = new QVBoxLayout;
  const char* captions[] = {"New from ...", "Rename", "Delete", "Save theme to file", "Add theme from file"};
  // Paired with captions by position, and the loop below runs over exactly five entries. A new
  // command needs a line in both arrays and a higher loop limit, and its position becomes its
  // cmdTheme_ index.
  const char* tips[] = {" Create a new theme, based on the highlighted theme ",
                        " Give the highlighted theme a new name ", " Delete the highlighted theme ",
                        " Save the highlighted theme to a file, so you can share it with someone else ",
                        " Add a theme, using a file shared with you by someone else "};
  for (int i = 0; i < 5; ++i) {
    auto* b = Named(new QPushButton(captions[i]), Name("cmdTheme", i), tips[i]);
    b->setAutoDefault(false);
    cmdTheme_[i] = b;
    cmds->addWidget(b);
  }
  cmds->addStretch(1);
  h->addLayout(cmds);
  SSTab1_->addTab(tab, "Themes");
}

// Tab 1, "Get started": folders, collection, behaviour and its three frames.
void MainWindow::BuildGetStartedTab(Factories& f) {
  auto* tab = new QWidget;
  tab->setObjectName("SSTab1_tab_1");
  Rows r(tab);
  // HBox gets false here so that the folder path takes the free width and the browse button stays
  // at the right edge.
  r.Add(f.Label(4, "Folder containing template files"),
        HBox({f.TextSetting<ThemeKey::PrototypeFolder>(), f.Command(4, "&Browse ...")}, false));
  r.Add(nullptr, f.Label(3, "If this box is empty, program will look in its own folder: "));
  r.Add(f.Label(5, "Folder for output files:"), f.TextSetting<ThemeKey::OutputFolder>());
  r.Add(nullptr, f.Label(38, "If this box is empty, program will write files into your 'MyDocuments' folder"));
  r.Add(f.Label(57, "Collection name:"), f.TextSetting<ThemeKey::GeneralCollectionName>());
  r.Add(f.Label(1, "Series number:"), f.TextSetting<ThemeKey::SeriesNumber>());
  r.Add(nullptr, HBox({f.Label(60, "Bold"), f.Label(61, "Italic")}));
  label1_[60]->hide();  // captions only, with nothing under them
  label1_[61]->hide();

  // Frame1 indexes are spread over the tabs: 2 here, 3 on Data mapping, 0 and 4 on Folder labels,
  // and 1, 5 and 6 on Box labels. A new frame needs an index outside these.
  auto* behavior = f.Group(frame1_, "Frame1", 2, "Behavior");
  auto* bv = new QVBoxLayout(behavior);
  // The ids 0, 1 and 2 of these options equal the indexes of the frmBehavior frames that hold the
  // matching settings. None of the options is checked by the build.
  auto* behaviorGroup = f.Exclusive();
  auto* opts = new QHBoxLayout;
  opts->addWidget(f.Option(optBehavior_, behaviorGroup, "optBehavior", 0, "Read from source file",
                           " Program will read data from a file (spreadsheet, or tab-delimited text) "));
  opts->addWidget(f.Option(optBehavior_, behaviorGroup, "optBehavior", 1, "Produce only sequential box labels",
                           " Program will produce a sequentially-numbered series of box labels "));
  opts->addWidget(f.Option(optBehavior_, behaviorGroup, "optBehavior", 2, "Read directly from ArchivesSpace",
                           " Program will read data from ArchivesSpace "));
  opts->addStretch(1);
  bv->addLayout(opts);

  // frmBehavior(0): source file
  auto* f0 = Named(new QFrame, Name("frmBehavior", 0));
  frmBehavior_[0] = f0;
  {
    Rows fr(f0);
    // The frame sits inside a group box whose layout already has margins; without this the
    // contents would be indented twice.
    fr.Grid->setContentsMargins(0, 0, 0, 0);
    auto* source = f.TextSetting<ThemeKey::SourceFile>();
    // The path cannot be typed, in contrast to the template folder above, which stays editable.
    source->setReadOnly(true);
    fr.Add(f.Label(2, "Source file:"), HBox({source, f.Command(0, "&Browse ...")}, false));
    auto* sheets = Named(new QListWidget, Name("lstGeneric", 0), " Worksheets contained in a spreadsheet ");
    // Lets the user mark several worksheets with Ctrl or Shift, so code that reads this list must
    // expect more than one selected entry.
    sheets->setSelectionMode(QAbstractItemView::ExtendedSelection);
    sheets->setMaximumHeight(90);
    lstGeneric_[0] = sheets;
    fr.Add(f.Label(72, "Worksheets:"), sheets);
    auto* l90 =
        f.Label(90, "Only these top containers (list separately, or as hyphenated ranges; use 'space' between each):");
    // Without word wrap the label would demand the width of its whole sentence and force the tab
    // to be at least that wide.
    l90->setWordWrap(true);
    fr.Wide(l90);
    fr.Wide(f.TextSetting<ThemeKey::AsOnlyTheseTopContainers>());
  }
  // frmBehavior(1): sequential box labels
  auto* f1 = Named(new QFrame, Name("frmBehavior", 1));
  frmBehavior_[1] = f1;
  {
    Rows fr(f1);
    fr.Grid->setContentsMargins(0, 0, 0, 0);
    fr.Add(f.Label(75, "Caption:"), f.TextSetting<ThemeKey::BoxLabelsOnlyCaption>());
    // The "from" row has one locked text box followed by two spinners. The first comes from the
    // key table along with that box; the second, for steps of ten, is made with withText false, so
    // its Text is null and just its Row is used.
    Factories::Spin from = f.SpinnerSetting<ThemeKey::BoxLabelsFrom>();
    Factories::Spin fromTens =
        f.Spinner(16, 0, 500, 1, QString(), " Change the \"from\" box number by 10 units ", false);
    auto* fromRow = new QHBoxLayout;
    fromRow->addLayout(from.Row);
    fromRow->addWidget(f.Label(98, "x1"));
    fromRow->addLayout(fromTens.Row);
    fromRow->addWidget(f.Label(97, "x10"));
    fromRow->addWidget(f.Command(12, "Reset", " Change the \"From\" box to \"1\" "));
    fromRow->addStretch(1);
    fr.Add(f.Label(62, "From box #:"), fromRow);
    Factories::Spin to = f.SpinnerSetting<ThemeKey::BoxLabelsTo>();
    // Built like the "from" pair, with range 0 to 500 and a starting value of 2 instead of 1.
    Factories::Spin toTens = f.Spinner(17, 0, 500, 2, QString(), " Change the \"to\" box number by 10 units ", false);
    auto* toRow = new QHBoxLayout;
    toRow->addLayout(to.Row);
    toRow->addWidget(f.Label(77, "x1"));
    toRow->addLayout(toTens.Row);
    toRow->addWidget(f.Label(99, "x10"));
    toRow->addWidget(f.Command(13, "Reset", " Change the \"To\" box to \"1\" "));
    toRow->addStretch(1);
    fr.Add(f.Label(63, "To box #:"), toRow);
    fr.Stretch();
  }
  // frmBehavior(2): ArchivesSpace
  auto* f2 = Named(new QFrame, Name("frmBehavior", 2));
  frmBehavior_[2] = f2;
  {
    Rows fr(f2);
    fr.Grid->setContentsMargins(0, 0, 0, 0);
    fr.Wide(f.Label(87, "EITHER the full URL for the resource, or its AS numeric identifier:"));
    fr.Wide(f.TextSetting<ThemeKey::AsSourceIdentifier>());
    fr.Wide(f.Label(88, "OR the EAD identifier for the resource:"));
    fr.Wide(f.TextSetting<ThemeKey::AsSourceEadIdentifier>());
    auto* l89 =
        f.Label(89, "Only these top containers (list separately, or as hyphenated ranges; use 'space' between each):");
    l89->setWordWrap(true);
    fr.Wide(l89);
    // Made with Text instead of TextSetting, so index and tip are given here. Index 20 is thereby
    // taken in txtGeneric_.
    fr.Wide(f.Text(20, " List of top containers of interest "));
    fr.Wide(HBox(
        {f.Command(11, "Connection to AS", " Identify the ODBC connection to ArchivesSpace "), f.Label(95, "Label3")}));
    fr.Stretch();
  }
  // The loop variable hides the Factories parameter f inside this statement, so no factory can be
  // called in its body. The three frames are stacked in one column, and hiding the last two leaves
  // the source file frame as the one on view.
  for (QWidget* f : {f0, f1, f2}) bv->addWidget(f);
  f1->hide();
  f2->hide();
  bv->addStretch(1);
  r.Wide(behavior);
  // Wide has already advanced the counter, so the behavior frame is in the row before it. Seven
  // rows precede the frame, which puts it in row 7 with Row at 8, and that row receives the spare
  // height.
  r.Grid->setRowStretch(r.Row - 1, 1);
  SSTab1_->addTab(tab, "Get started");
}

// Tab 2, "Data mapping": the column map, the blank-number options and the component frame.
void MainWindow::BuildDataMappingTab(Factories& f) {
  auto* tab = new QWidget;
  tab->setObjectName("SSTab1_tab_2");
  auto* tabLayout = new QVBoxLayout(tab);
  auto* base = Named(new QFrame, Name("frmBaseData", 0));
  frmBaseData_[0] = base;
  tabLayout->addWidget(base);
  auto* v = new QVBoxLayout(base);
  v->setContentsMargins(0, 0, 0, 0);
  auto* columns = new QHBoxLayout;
  // Attached to the frame's layout before it is filled, so controls placed in the column map
  // become children of the frame as they are added.
  v->addLayout(columns);

  BuildColumnMap(f, columns);

  // Below the columns: blank space, the two options, the component frame.
  auto* below = new QGridLayout;
  Factories::Spin blanks = f.SpinnerSetting<ThemeKey::BoxLabelBlankSpace>();
  below->addWidget(f.Label(44, "Blank space for box numbers:"), 0, 0);
  below->addLayout(blanks.Row, 0, 1);
  // Label, text box and spinner are disabled one by one because they share no container that could
  // be disabled as a unit.
  label1_[44]->setEnabled(false);
  blanks.Text->setEnabled(false);
  blanks.Spin->setEnabled(false);
  // Caption and index are written here because this check box is made with Check; the one below
  // takes both from its key row. Both land in chkGeneric_, so their indexes must differ.
  auto* g3 = f.Check(chkGeneric_, "chkGeneric", 3,
                     "If the top container type is 'Box' and the child container identifier is blank or zero, produce "
                     "only a box label");
  below->addWidget(g3, 1, 0, 1, 2);
  auto* g4 = f.FlagSetting<ThemeKey::TopContainerIsAFolderOption>();
  below->addWidget(g4, 2, 0, 1, 2);
  below->addWidget(f.TextSetting<ThemeKey::TopContainerIsAFolderList>(), 3, 0, 1, 2);
  v->addLayout(below);

  auto* component = f.Group(frame1_, "Frame1", 3, "Component identifier in folder labels");
  {
    auto* cg = new QGridLayout(component);
    auto* ids = f.Exclusive();
    cg->addWidget(f.Option(optComponentID_, ids, "optComponentID", 0, "Ignore",
                           " Do not include the component identifier in folder labels "),
                  0, 0);
    cg->addWidget(f.Option(optComponentID_, ids, "optComponentID", 1, "Include before item caption",
                           " Add the component identifier to the front of the caption "),
                  0, 1);
    cg->addWidget(f.Option(optComponentID_, ids, "optComponentID", 2, "Include following item caption",
                           " Add the component identifier to the end of the caption "),
                  1, 0);
    cg->addWidget(
        f.Option(optComponentID_, ids, "optComponentID", 3, "Include in series/box/folder line",
                 " Include the component identifier in the line that includes the series and container information "),
        1, 1);
    cg->addWidget(f.Label(94, "Caption"), 2, 0);
    cg->addWidget(f.TextSetting<ThemeKey::ComponentIdentifierCaption>(), 2, 1);
    auto* col = Named(new QLabel("FRAMMISCOLUMN"), Name("lblColumn", 6));
    QFont font = col->font();
    font.setBold(true);
    col->setFont(font);
    // Index 6 is the one that the column map leaves out: its rows create entries 0 to 5, 7 and 8
    // of this array.
    lblColumn_[6] = col;
    cg->addLayout(HBox({f.Label(91, "Column:"), col}), 3, 0);
    // The base style check boxes use one index range across three tabs: 0 to 4, 7, 8, 12 and 13 in
    // the column map, 9 here, 5 and 6 on Folder labels, 10 and 11 on Box labels. Bold and italic
    // boxes of one item share the index.
    cg->addLayout(HBox({f.Label(92, "Bold"), f.Check(chkBaseBold_, "chkBaseBold", 9), f.Label(93, "Italic"),
                        f.Check(chkBaseItalic_, "chkBaseItalic", 9)}),
                  3, 1);
  }
  // Hides the frame with its contents, but the options and check boxes in it remain registered in
  // the window's arrays and can still be read and set.
  component->hide();
  v->addWidget(component);
  v->addStretch(1);
  SSTab1_->addTab(tab, "Data mapping");
}

// The column map of tab 2: per data element its caption, its column choice
// and its folder and box styles, in two grids side by side.
void MainWindow::BuildColumnMap(Factories& f, QHBoxLayout* columns) {
  // Marks the container type rows of the three levels: top, child and grandchild.
  const QColor lightYellow(255, 255, 192);
  // One row of the mapping grid: caption, column choice (with the bold
  // ArchivesSpace column name in the same cell), folder and box styles.
  auto mapRow = [&](QGridLayout* g, int row, int labelIndex, const char* caption, int column, const QString& tip,
                    bool yellow, int folderStyle, int boxStyle, int asLabel) {
    // The grid row and the control indexes are independent numbers. The call for the top level
    // type passes row 2, label 12, column 3, folder style 0, box style 12 and name label 0. It
    // puts Label1_12 in column 0, cmbColumn_3 in column 1, the style boxes numbered 0 in columns 2
    // and 3, and those numbered 12 in columns 4 and 5.
    g->addWidget(f.Label(labelIndex, caption), row, 0);
    auto* c = f.Combo(cmbColumn_, "cmbColumn", column, tip);
    if (yellow) SetBackColor(c, lightYellow);
    g->addWidget(c, row, 1);
    // A negative number means that the row has no such control. Rows that pass -1 three times
    // consist of the caption and the combo box alone, and the arrays get no entries for the rest.
    if (asLabel >= 0) {
      auto* l = Named(new QLabel(asLabel == 7   ? "lblColumn7"
                                 : asLabel == 8 ? "lblColumn8"
                                                : "lblColumn"),
                      Name("lblColumn", asLabel));
      // A widget's font cannot be changed in place, so a copy is made bold and set again.
      QFont font = l->font();
      font.setBold(true);
      l->setFont(font);
      // The label shares its grid cell with the combo box, so the two would be drawn over each
      // other if both were visible. Code that shows one has to hide the other.
      l->hide();
      lblColumn_[asLabel] = l;
      g->addWidget(l, row, 1);
    }
    if (folderStyle >= 0) {
      g->addWidget(f.Check(chkBaseBold_, "chkBaseBold", folderStyle), row, 2, Qt::AlignHCenter);
      g->addWidget(f.Check(chkBaseItalic_, "chkBaseItalic", folderStyle), row, 3, Qt::AlignHCenter);
    }
    // Box styles occur in two rows, the top level type and its indicator. The other rows leave
    // columns 4 and 5 empty.
    if (boxStyle >= 0) {
      g->addWidget(f.Check(chkBaseBold_, "chkBaseBold", boxStyle), row, 4, Qt::AlignHCenter);
      g->addWidget(f.Check(chkBaseItalic_, "chkBaseItalic", boxStyle), row, 5, Qt::AlignHCenter);
    }
  };

  // Rows 0 and 1 hold the headings, with FOLDER above columns 2 and 3 and BOX above columns 4 and
  // 5. Data rows start at 2, and column 6 takes the defaults and options that go with a type or
  // indicator row.
  auto* left = new QGridLayout;
  left->addWidget(f.Label(40, "Column"), 1, 1);
  left->addWidget(f.Label(106, "FOLDER"), 0, 2, 1, 2, Qt::AlignHCenter);
  left->addWidget(f.Label(46, "Bold"), 1, 2);
  left->addWidget(f.Label(47, "Italic"), 1, 3);
  left->addWidget(f.Label(107, "BOX"), 0, 4, 1, 2, Qt::AlignHCenter);
  left->addWidget(f.Label(108, "Bold"), 1, 4);
  left->addWidget(f.Label(109, "Italic"), 1, 5);
  mapRow(left, 2, 12, "TOP LEVEL container type", 3,
         "The column containing the name of the type of top container (box, etc.) ", true, 0, 12, 0);
  left->addLayout(HBox({f.Label(51, "Default type"), f.TextSetting<ThemeKey::DefaultBoxCaption>()}), 2, 6);
  mapRow(left, 3, 10, "Indicator", 4, " Column containing the top container identifier (box number, for example) ",
         false, 1, 13, 1);
  left->addLayout(HBox({f.FlagSetting<ThemeKey::BoxNumberBlank>(), f.FlagSetting<ThemeKey::BoxLabelUCase>()}), 3, 6);
  mapRow(left, 4, 15, "Container caption plus number", 5,
         "The column containing the name of the type of top container combined with the top container identifier ",
         false, -1, -1, -1);
  mapRow(left, 5, 11, "CHILD container type", 0,
         "The column containing the name of the type of child container (folder, etc.) ", true, 2, -1, 2);
  left->addLayout(HBox({f.Label(50, "Default type"), f.TextSetting<ThemeKey::DefaultFolderCaption>()}), 5, 6);
  mapRow(left, 6, 9, "Indicator", 1,
         "The column containing the child container identifier (such as the folder number) ", false, 3, -1, 3);
  left->addLayout(HBox({f.FlagSetting<ThemeKey::FolderNumberBlank>(), f.FlagSetting<ThemeKey::FolderLabelUCase>()}), 6,
                  6);
  mapRow(left, 7, 13, "Child caption plus number", 2,
         "The column containing the name of the type of child container combined with the child container identifier ",
         false, -1, -1, -1);
  mapRow(left, 8, 84, "GRANDCHILD container type", 14,
         "The column containing the name of the type of grandchild container ", true, 7, -1, 4);
  left->addLayout(HBox({f.Label(86, "Default type"), f.TextSetting<ThemeKey::DefaultGrandchildCaption>()}), 8, 6);
  mapRow(left, 9, 85, "Indicator", 13, " Column containing the grandchild container identifier ", false, 8, -1, 5);
  left->addLayout(
      HBox({f.FlagSetting<ThemeKey::GrandchildNumberBlank>(), f.FlagSetting<ThemeKey::GrandchildLabelUCase>()}), 9, 6);
  const QString grandchildPlus =
      "The column containing the name of the type of grandchild container combined with the grandchild container "
      "identifier ";
  mapRow(left, 10, 58, "Grandchild caption plus number", 12, grandchildPlus, false, -1, -1, -1);
  mapRow(left, 11, 100, "Restrictions flag", 15, grandchildPlus, false, -1, -1, 8);
  // Row 12 is the first one after the data rows, so it must move down if a row is added to this
  // grid.
  left->setRowStretch(12, 1);
  columns->addLayout(left, 3);

  // This grid has a single bold and italic pair and no box columns, so its rows must pass -1 for
  // the box style; columns 4 and 5 have no headings here.
  auto* right = new QGridLayout;
  right->addWidget(f.Label(41, "Column"), 1, 1);
  right->addWidget(f.Label(48, "Bold"), 1, 2);
  right->addWidget(f.Label(49, "Italic"), 1, 3);
  mapRow(right, 2, 16, "Folder title, part 1:", 6, " Column containing the first part of the title for an item ", false,
         4, -1, 7);
  mapRow(right, 3, 17, "Folder title, part 2:", 7, " Column containing the second part of the title for an item ",
         false, -1, -1, -1);
  mapRow(right, 4, 39, "Folder title extension:", 8, " Column containing text to append to the title ", false, -1, -1,
         -1);
  for (int k = 0; k < 3; ++k) {
    // arg replaces the inner %1 and leaves the outer percent signs, so k = 0 yields the marker
    // "%1%" and k = 2 yields "%3%".
    QString tip = QString(" Column containing text to place on box labels at the \"%%1%\" marker ").arg(k + 1);
    const char* captions[] = {"Box title 1:", "Box title 2:", "Box title 3:"};
    // One counter drives four numbers. For k = 1 the row is 6, the label 53, the caption "Box
    // title 2:" and the column 10. The combo boxes 9 to 11 therefore belong to the box titles and
    // are not free for other rows.
    mapRow(right, 5 + k, 52 + k, captions[k], 9 + k, tip, false, -1, -1, -1);
  }
  right->setRowStretch(8, 1);
  columns->addLayout(right, 2);
}

// Tab 3, "Folder labels".
void MainWindow::BuildFolderLabelsTab(Factories& f) {
  auto* tab = new QWidget;
  tab->setObjectName("SSTab1_tab_3");
  auto* h = new QHBoxLayout(tab);
  auto* leftW = new QWidget;
  auto* rightW = new QWidget;
  h->addWidget(leftW, 3);
  h->addWidget(rightW, 2);
  Rows r(leftW);
  // The layout of the tab already supplies a margin around both halves, so the inner grid drops
  // its own.
  r.Grid->setContentsMargins(0, 0, 0, 0);
  r.Add(f.Label(0, "Collection name:"), f.TextSetting<ThemeKey::CollectionTitle>());
  r.Add(nullptr, HBox({f.FlagSetting<ThemeKey::LabelFontBold>(), f.FlagSetting<ThemeKey::LabelFontItalic>()}));
  // Index 0 of cmbLabelType_ and of cmbSeriesLabel_ belongs to folder labels and index 1 to box
  // labels. In cmbGeneric_ the folder tab uses 1 to 4, and 0 is on the box tab.
  r.Add(f.Label(65, "Label type:"),
        f.Combo(cmbLabelType_, "cmbLabelType", 0, " The prototype to use for folder labels "));
  r.Add(f.Label(69, "At the top:"),
        f.Combo(cmbGeneric_, "cmbGeneric", 1, " Information on the top area of a folder label "));
  r.Add(f.Label(70, "In the middle:"),
        f.Combo(cmbGeneric_, "cmbGeneric", 2, " Information on the middle area of a folder label "));
  r.Add(f.Label(71, "At the bottom:"),
        f.Combo(cmbGeneric_, "cmbGeneric", 3, " Information on the bottom area of a folder label "));
  r.Add(f.Label(74, "Repository name:"), f.TextSetting<ThemeKey::RepositoryName>());
  label1_[74]->hide();
  // Fetches the repository name box by its array index, so 23 has to agree with the index in that
  // key's table row. Subscripting the map with an index it lacks would add a null entry instead of
  // finding a box.
  txtGeneric_[23]->hide();
  r.Add(f.Label(73, "Box/folder separator (use '#' for space):"), f.TextSetting<ThemeKey::BoxFolderSeparator>());
  r.Add(nullptr,
        HBox({f.Command(10, "First page start at ...",
                        " Start the first page of folder labels at some point other than the top left corner ")}));
  Factories::Spin pages = f.SpinnerSetting<ThemeKey::FolderPagesPerFile>();
  r.Add(f.Label(7, "Maximum pages per file of labels:"), pages.Row);
  Factories::Spin window = f.SpinnerSetting<ThemeKey::FolderWindowSize>();
  r.Add(f.Label(14, "Window size:"), window.Row);
  r.Wide(f.Label(83, "Punctuation for folder title part 2 (use \"#\" for space):"));
  r.Add(nullptr, HBox({f.Label(82, "Before:"), f.TextSetting<ThemeKey::TitlePart2Lead>(), f.Label(81, "After:"),
                       f.TextSetting<ThemeKey::TitlePart2Follow>()}));
  r.Wide(f.Label(78, "Punctuation for folder title extension (use \"#\" for space):"));
  r.Add(nullptr, HBox({f.Label(79, "Before:"), f.TextSetting<ThemeKey::TitleExtensionLead>(), f.Label(80, "After:"),
                       f.TextSetting<ThemeKey::TitleExtensionFollow>()}));
  r.Add(f.Label(76, "Date begin/end separator:"),
        f.Combo(cmbGeneric_, "cmbGeneric", 4, " Scheme to use to indicate a range of dates "));
  label1_[76]->hide();
  // The caption and the combo box are hidden separately, since hiding a label does not affect the
  // control beside it.
  cmbGeneric_[4]->hide();
  r.Add(f.Label(34, "Series caption:"),
        f.Combo(cmbSeriesLabel_, "cmbSeriesLabel", 0, " The caption (if any) to pair with the resource identifier "));
  r.Add(nullptr, HBox({f.Label(56, "Bold"), f.Check(chkBaseBold_, "chkBaseBold", 5), f.Label(55, "Italic"),
                       f.Check(chkBaseItalic_, "chkBaseItalic", 5)}));
  r.Add(f.Label(104, "Series number:"),
        HBox({f.Check(chkBaseBold_, "chkBaseBold", 6, "Bold"), f.Check(chkBaseItalic_, "chkBaseItalic", 6, "Italic")}));
  r.Wide(f.FlagSetting<ThemeKey::IncludeFolderLength>());
  r.Stretch();

  auto* rv = new QVBoxLayout(rightW);
  rv->setContentsMargins(0, 0, 0, 0);
  auto* sep = f.Group(frame1_, "Frame1", 4, "Separate the series from box/folder");
  {
    auto* g = new QVBoxLayout(sep);
    auto* ex = f.Exclusive();
    // The ids do not follow the screen order: the tab option comes first but has id 1, and the
    // blank spaces option below it has id 0. The box label tab numbers its pair the same way, so
    // code can treat both groups alike.
    g->addWidget(f.Option(optSeparateFolder_, ex, "optSeparateFolder", 1,
                          "Tab (requires proper formatting in label files)",
                          " Insert a tab character between series and box/folder "));
    Factories::Spin spaces = f.SpinnerSetting<ThemeKey::FolderSpacesBetween>();
    auto* row = new QHBoxLayout;
    row->addWidget(f.Option(optSeparateFolder_, ex, "optSeparateFolder", 0,
                            "Blank spaces:", " Insert this many blank spaces between series and box/folder "));
    // Puts the number of spaces on the same line as the option it belongs to. The spinner is not
    // disabled when the tab option is chosen, as nothing is connected here.
    row->addLayout(spaces.Row);
    g->addLayout(row);
  }
  rv->addWidget(sep);
  auto* hierarchy = f.Group(frame2_, "Frame2", 1, "Caption hierarchy");
  {
    auto* g = new QGridLayout(hierarchy);
    auto* l96 = f.Label(96, "Include no more than this many levels of hierarchy in the caption:");
    l96->setWordWrap(true);
    g->addWidget(l96, 0, 0, 1, 2);
    Factories::Spin levels = f.SpinnerSetting<ThemeKey::NoMoreThanThisManyLevels>();
    g->addLayout(levels.Row, 1, 0, 1, 2);
    g->addWidget(f.FlagSetting<ThemeKey::CaptionOmitSeries>(), 2, 0);
    g->addWidget(f.FlagSetting<ThemeKey::CaptionOmitSubseries>(), 2, 1);
  }
  // Index 1 of Frame2 is hidden while index 0, added below it, stays visible and moves up into its
  // place.
  hierarchy->hide();
  rv->addWidget(hierarchy);
  auto* longCaptions = f.Group(frame2_, "Frame2", 0, "Long captions");
  {
    auto* g = new QVBoxLayout(longCaptions);
    auto* ex = f.Exclusive();
    g->addWidget(f.Option(optTruncateCaption_, ex, "optTruncateCaption", 0, "Truncate at the left"));
    g->addWidget(f.Option(optTruncateCaption_, ex, "optTruncateCaption", 1, "Truncate at the right"));
    g->addWidget(f.Option(optTruncateCaption_, ex, "optTruncateCaption", 2, "Use 'best fit' algorithm"));
    // The user cannot pick this option, but setChecked still works on a disabled button, so code
    // that sets the choice from a stored value can select it.
    optTruncateCaption_[2]->setEnabled(false);
  }
  rv->addWidget(longCaptions);

  // Out of view: the font frame and the spinners the theme keeps values in.
  auto* font = f.Group(frame1_, "Frame1", 0, "Font");
  {
    auto* g = new QVBoxLayout(font);
    // Uses index 3 of txtGeneric_. The empty tip leaves the box without a tool tip, and the notice
    // set below replaces the initial "Text1".
    auto* sample = f.Text(3, QString());
    sample->setReadOnly(true);
    sample->setText(
        "Only your choice of size has any effect. The actual font used on labels is the font "
        "specified in the prototype files\r\n");
    g->addWidget(sample);
    g->addWidget(f.Command(3, "&Change ..."));
    auto* twips = Named(new QLabel("Label2"), Name("lblTwipCount", 0));
    lblTwipCount_[0] = twips;
    g->addWidget(twips);
    g->addWidget(f.Label(37,
                         "Use this to tell the program the font name and size that you have applied to text "
                         "lines in the folder template files. The program needs to know this before it opens "
                         "the template file. The program does not change the font name or size when it "
                         "creates its output files."));
    // This spinner has no key row, so its index 0, range 1 to 100 and starting value are given
    // here.
    Factories::Spin s0 = f.Spinner(0, 1, 100, 1, QString(), QString());
    g->addWidget(f.Label(6, "Vertical space:"));
    g->addLayout(s0.Row);
    // Disabling the child itself outlasts the state of the frame: if the frame is enabled later,
    // this text box and its label stay disabled until they are enabled in their own right.
    s0.Text->setEnabled(false);
    label1_[6]->setEnabled(false);
    Factories::Spin s2 = f.SpinnerSetting<ThemeKey::FolderMaximumLineLength>();
    g->addWidget(f.Label(8, "Max line length:"));
    g->addLayout(s2.Row);
    s2.Text->setEnabled(false);
    label1_[8]->setEnabled(false);
    Factories::Spin s4 = f.SpinnerSetting<ThemeKey::VerticalSpace>();
    g->addWidget(f.Label(21, "Vertical space:"));
    g->addLayout(s4.Row);
    Factories::Spin s7 = f.SpinnerSetting<ThemeKey::BoxWindowSize>();
    g->addWidget(f.Label(18, "'Window' size:"));
    g->addLayout(s7.Row);
    Factories::Spin s8 = f.SpinnerSetting<ThemeKey::FolderLabelsPerPage>();
    g->addWidget(f.Label(42, "Labels per page:"));
    g->addLayout(s8.Row);
  }
  // Disables the contents along with the frame. The spinners keep their values and can still be
  // read and set from code, which is why they are created although they are not shown.
  font->setEnabled(false);
  font->hide();
  rv->addWidget(font);
  rv->addStretch(1);
  SSTab1_->addTab(tab, "Folder labels");
}

// Tab 4, "Box labels".
void MainWindow::BuildBoxLabelsTab(Factories& f) {
  {
    auto* tab = new QWidget;
    tab->setObjectName("SSTab1_tab_4");
    auto* h = new QHBoxLayout(tab);
    auto* lines = new QGridLayout;
    h->addLayout(lines, 3);
    lines->addWidget(f.Label(35, " Bold"), 0, 2);
    lines->addWidget(f.Label(36, " Italic"), 0, 3);
    const int captionLabels[15] = {23, 24, 25, 26, 27, 28, 29, 30, 32, 33, 45, 31, 66, 67, 68};
    for (int i = 0; i < 15; ++i) {
      QString caption = i == 14 ? QString("Warning:") : QString("Line %1:").arg(i + 1);
      lines->addWidget(f.Label(captionLabels[i], caption), i + 1, 0);
      // The key depends on the loop counter, so the run-time overload is used and the compile-time
      // check does not apply. BoxLabelLineKey must return a text box key for each i from 0 to 14.
      QLineEdit* box = f.TextSetting(BoxLabelLineKey(i));
      box->setAlignment(Qt::AlignHCenter);
      lines->addWidget(box, i + 1, 1);
      // Line i sits in grid row i + 1 because row 0 holds the headings, while the style boxes keep
      // the zero-based index i.
      lines->addWidget(f.Check(chkBold_, "chkBold", i), i + 1, 2, Qt::AlignHCenter);
      lines->addWidget(f.Check(chkItalic_, "chkItalic", i), i + 1, 3, Qt::AlignHCenter);
    }
    // Row 15 is the row of the warning line (i = 14), so the color button stands beside that text.
    // Adding a line to the loop means moving this button, the frame in row 16 and the stretch in
    // row 17.
    lines->addWidget(f.Command(6, "Color", " Select a color in which to print any warning text "), 15, 4);
    auto* apply = f.Group(frame1_, "Frame1", 6, "Apply warning line text");
    {
      auto* g = new QHBoxLayout(apply);
      auto* ex = f.Exclusive();
      g->addWidget(f.Option(optApplyWarningLine_, ex, "optApplyWarningLine", 0, "Always",
                            " Warning text appears on all box labels "));
      g->addWidget(f.Option(optApplyWarningLine_, ex, "optApplyWarningLine", 1, "If any restrictions",
                            " Warning text appears on boxes that contain restricted material "));
      g->addWidget(f.Option(optApplyWarningLine_, ex, "optApplyWarningLine", 2, "Never",
                            " Warning text never appears on box labels "));
      g->addStretch(1);
    }
    lines->addWidget(apply, 16, 1, 1, 4);
    lines->setRowStretch(17, 1);
    lines->setColumnStretch(1, 1);

    auto* rightW = new QWidget;
    h->addWidget(rightW, 2);
    Rows r(rightW);
    r.Grid->setContentsMargins(0, 0, 0, 0);
    r.Add(f.Label(64, "Label type:"),
          f.Combo(cmbLabelType_, "cmbLabelType", 1, " The prototype to use for box labels "));
    Factories::Spin pages = f.SpinnerSetting<ThemeKey::BoxPagesPerFile>();
    r.Add(f.Label(22, "Maximum pages per file of labels:"), pages.Row);
    r.Add(nullptr,
          HBox({f.Command(9, "First page start at ...",
                          " Start the first page of box labels at some point other than the top left corner ")}));
    auto* sep = f.Group(frame1_, "Frame1", 5, "Separate the series from box number");
    {
      auto* g = new QVBoxLayout(sep);
      auto* ex = f.Exclusive();
      g->addWidget(f.Option(optSeparateBox_, ex, "optSeparateBox", 1, "Tab (requires proper formatting in label files)",
                            " Insert a tab character between series and box/folder "));
      Factories::Spin spaces = f.SpinnerSetting<ThemeKey::BoxSpacesBetween>();
      auto* row = new QHBoxLayout;
      row->addWidget(f.Option(optSeparateBox_, ex, "optSeparateBox", 0,
                              "Blank spaces:", " Insert this many blank spaces between series and box/folder "));
      row->addLayout(spaces.Row);
      g->addLayout(row);
    }
    r.Wide(sep);
    r.Wide(f.FlagSetting<ThemeKey::ReviewBoxLabels>());
    r.Add(f.Label(103, "Series caption:"),
          f.Combo(cmbSeriesLabel_, "cmbSeriesLabel", 1, " The caption (if any) to pair with the resource identifier "));
    r.Add(nullptr, HBox({f.Label(101, "Bold"), f.Check(chkBaseBold_, "chkBaseBold", 10), f.Label(102, "Italic"),
                         f.Check(chkBaseItalic_, "chkBaseItalic", 10)}));
    r.Add(f.Label(105, "Series number:"), HBox({f.Check(chkBaseBold_, "chkBaseBold", 11, "Bold"),
                                                f.Check(chkBaseItalic_, "chkBaseItalic", 11, "Italic")}));
    r.Wide(f.Check(chkGeneric_, "chkGeneric", 2, "Generate test files to determine maximum line length"));

    auto* font = f.Group(frame1_, "Frame1", 1, "Font");
    {
      auto* g = new QVBoxLayout(font);
      auto* sample = f.Text(6, QString());
      sample->setReadOnly(true);
      sample->setText(
          "Only your choice of size has any effect. The actual font used on labels is the font "
          "specified in the prototype files\r\n");
      g->addWidget(sample);
      g->addWidget(f.Command(5, "C&hange ..."));
      auto* twips = Named(new QLabel("Label2"), Name("lblTwipCount", 1));
      lblTwipCount_[1] = twips;
      g->addWidget(twips);
      g->addWidget(f.Label(20,
                           "Use this to tell the program the font name and size that you have applied to the "
                           "text lines in the box template files. The program needs to know this before it opens "
                           "the template file. The program does not change the font name or size when it "
                           "creates its output files."));
      Factories::Spin s6 = f.SpinnerSetting<ThemeKey::BoxMaximumLineLength>();
      g->addWidget(f.Label(19, "Max line length:"));
      g->addLayout(s6.Row);
      Factories::Spin s9 = f.SpinnerSetting<ThemeKey::BoxLabelsPerPage>();
      g->addWidget(f.Label(43, "Labels per page:"));
      g->addLayout(s9.Row);
      g->addWidget(f.Label(59, "Echo the collection name on this line:"));
      g->addWidget(f.Combo(cmbGeneric_, "cmbGeneric", 0, " Repeat the collection name on this line of the box label "));
    }
    // This frame is hidden but, unlike the font frame on the folder tab, not disabled. Its
    // spinners and combo box can still be reached through the window's arrays.
    font->hide();
    r.Wide(font);
    r.Stretch();
    SSTab1_->addTab(tab, "Box labels");
  }

  // Makes the window's eventFilter see the events of these boxes before the boxes do. The loops
  // cover what is in the two arrays at this moment, so a text box created later needs its own
  // call, and a null entry would be dereferenced here. The locked spinner boxes are in another
  // array and are not included.
  for (auto& [i, b] : txtGeneric_) b->installEventFilter(this);
  for (auto& [i, b] : txtBoxLabel_) b->installEventFilter(this);
  // Needs the arrow buttons of the Themes tab to exist; both get the same light gray.
  SetBackColor(cmdUpDown_[0], QColor(208, 208, 212));
  SetBackColor(cmdUpDown_[1], QColor(208, 208, 212));
}

}  // namespace vellory
