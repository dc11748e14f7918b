/*
 * Serves the theme code's reads and writes of controls, addressed by name and index, from live Qt
 * widgets, and connects the theme list to the main window's hooks. Accessors resolve the control
 * through Find and mostly cast it to the kinds they support; a missing or unsuitable control reads
 * as empty, false, zero or -1 and ignores writes. Writes use ordinary Qt setters, so the signals
 * they raise can run the window's handlers before the setter returns. InstallThemeHooks builds the
 * view, then a message port if none was given, then the catalog, and the hooks reach them through
 * raw pointers.
 */
#include "ui/theme_window_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/yield_hook.h"
#include "ui/dialog_support.h"
#include "ui/main_window.h"
#include "ui/theme_capture.h"
#include "ui/theme_load.h"
#include "ui/up_down.h"
#include "ui/widget_colors.h"
#include "ui/window_state.h"

namespace vellory {

namespace {
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toStdString(); }
}  // namespace

// The window is tested by name first because findChild looks only at descendants. An unmatched
// name gives null, which qobject_cast passes on as null, so the casting callers need no check of
// their own.
QWidget* QtThemeWindow::Find(std::string_view name, int index) const {
  if (name == "frmVelloryMain") return &window_;
  return window_.findChild<QWidget*>(Q(MemoryThemeWindow::WidgetName(name, index)));
}

std::string QtThemeWindow::Text(std::string_view name, int index) const {
  QWidget* w = Find(name, index);
  if (w == &window_) return S(window_.windowTitle());
  if (auto* e = qobject_cast<QLineEdit*>(w)) return S(e->text());
  if (auto* l = qobject_cast<QLabel*>(w)) return S(l->text());
  // QAbstractButton takes in push buttons, check boxes and radio buttons alike.
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return S(b->text());
  if (auto* g = qobject_cast<QGroupBox*>(w)) return S(g->title());
  return {};
}

void QtThemeWindow::SetText(std::string_view name, int index, std::string_view text) {
  QWidget* w = Find(name, index);
  if (w == &window_)
    window_.setWindowTitle(Q(text));
  else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // Setting even an equal text would move the cursor to the end and drop the selection and the
    // undo history, so an unchanged text is left alone.
    if (e->text() != Q(text)) e->setText(Q(text));
  } else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(Q(text));
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(Q(text));
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    g->setTitle(Q(text));
}

bool QtThemeWindow::Checked(std::string_view name, int index) const {
  auto* b = qobject_cast<QAbstractButton*>(Find(name, index));
  return b && b->isChecked();
}

void QtThemeWindow::SetChecked(std::string_view name, int index, bool checked) {
  // Qt ignores false for the checked button of an exclusive radio group; such a button is cleared
  // by checking another one in its group.
  if (auto* b = qobject_cast<QAbstractButton*>(Find(name, index))) b->setChecked(checked);
}

int32_t QtThemeWindow::ListCount(std::string_view name, int index) const {
  QWidget* w = Find(name, index);
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->count();
  if (auto* l = qobject_cast<QListWidget*>(w)) return l->count();
  return 0;
}

std::string QtThemeWindow::ListText(std::string_view name, int index, int32_t entry) const {
  QWidget* w = Find(name, index);
  if (auto* c = qobject_cast<QComboBox*>(w)) return entry >= 0 && entry < c->count() ? S(c->itemText(entry)) : "";
  // item() gives null for an entry outside the list, so the null test doubles as the range check
  // here and in the other list box methods.
  if (auto* l = qobject_cast<QListWidget*>(w)) return l->item(entry) ? S(l->item(entry)->text()) : "";
  return {};
}

void QtThemeWindow::SetListText(std::string_view name, int index, int32_t entry, std::string_view text) {
  QWidget* w = Find(name, index);
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    if (entry >= 0 && entry < c->count()) c->setItemText(entry, Q(text));
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    if (l->item(entry)) l->item(entry)->setText(Q(text));
  }
}

void QtThemeWindow::ClearList(std::string_view name, int index) {
  QWidget* w = Find(name, index);
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    MainWindow::FillCombo(c, {});
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    l->clear();
  }
}

void QtThemeWindow::AddListItem(std::string_view name, int index, std::string_view text) {
  QWidget* w = Find(name, index);
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    // Adding to an empty combo box would select the new entry: keep the
    // selection as it was, and raise nothing.
    const bool blocked = c->blockSignals(true);
    // For an empty combo box this is -1; addItem makes it 0, and setCurrentIndex puts -1 back
    // before signals are let through again.
    const int current = c->currentIndex();
    c->addItem(Q(text));
    c->setCurrentIndex(current);
    // Restoring the earlier state, not plain false, keeps a block that was already in force.
    c->blockSignals(blocked);
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    l->addItem(Q(text));
  }
}

void QtThemeWindow::RemoveListItem(std::string_view name, int index, int32_t entry) {
  QWidget* w = Find(name, index);
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    if (entry >= 0 && entry < c->count()) c->removeItem(entry);
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    // takeItem hands ownership to the caller, so the item must be deleted here. An entry out of
    // range gives null, which delete accepts.
    delete l->takeItem(entry);
  }
}

int32_t QtThemeWindow::ListIndex(std::string_view name, int index) const {
  QWidget* w = Find(name, index);
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex();
  if (auto* l = qobject_cast<QListWidget*>(w)) return l->currentRow();
  return -1;
}

void QtThemeWindow::SetListIndex(std::string_view name, int index, int32_t entry) {
  QWidget* w = Find(name, index);
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    // -1 is let through because it means no selection. Other entries out of range leave the
    // selection as it is; with 3 entries, 3 is ignored.
    if (entry >= -1 && entry < c->count()) c->setCurrentIndex(entry);
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    if (entry >= -1 && entry < l->count()) l->setCurrentRow(entry);
  }
}

// Tells whether the entry is highlighted, which in a multiple-selection list can differ from being
// the current row that ListIndex reports. A combo box gives false.
bool QtThemeWindow::ListSelected(std::string_view name, int index, int32_t entry) const {
  auto* l = qobject_cast<QListWidget*>(Find(name, index));
  return l && l->item(entry) && l->item(entry)->isSelected();
}

void QtThemeWindow::SetListSelected(std::string_view name, int index, int32_t entry, bool selected) {
  auto* l = qobject_cast<QListWidget*>(Find(name, index));
  if (l && l->item(entry) && l->item(entry)->isSelected() != selected) l->item(entry)->setSelected(selected);
}

int32_t QtThemeWindow::Value(std::string_view name, int index) const {
  auto* u = qobject_cast<UpDown*>(Find(name, index));
  return u ? u->Value() : 0;
}

bool QtThemeWindow::SetValue(std::string_view name, int index, int32_t value) {
  auto* u = qobject_cast<UpDown*>(Find(name, index));
  // False means either that the control is no UpDown or that the value lies outside its range; the
  // value is unchanged in both cases.
  return u && u->SetValue(value);
}

int32_t QtThemeWindow::Min(std::string_view name, int index) const {
  auto* u = qobject_cast<UpDown*>(Find(name, index));
  return u ? u->Min() : 0;
}

int32_t QtThemeWindow::Max(std::string_view name, int index) const {
  auto* u = qobject_cast<UpDown*>(Find(name, index));
  return u ? u->Max() : 0;
}

void QtThemeWindow::SetMax(std::string_view name, int index, int32_t max) {
  // Lowering the maximum can change the value too: with range 0 to 10 and value 7, a maximum of 4
  // brings the value to 4 and fires valueChanged. A maximum below the minimum takes the minimum
  // down with it.
  if (auto* u = qobject_cast<UpDown*>(Find(name, index))) u->SetMax(max);
}

bool QtThemeWindow::Visible(std::string_view name, int index) const {
  // The control's own visibility, whatever its tab or parent shows.
  QWidget* w = Find(name, index);
  // isVisible() would be false for a control on an unselected tab. Qt also marks a widget hidden
  // before its first show, so only the two attributes together mean that the control itself was
  // hidden; one never shown or hidden explicitly counts as visible.
  return w && !(w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden));
}

void QtThemeWindow::SetVisible(std::string_view name, int index, bool visible) {
  if (QWidget* w = Find(name, index)) w->setVisible(visible);
}

bool QtThemeWindow::Enabled(std::string_view name, int index) const {
  QWidget* w = Find(name, index);
  // isEnabled() would also be false when only a parent is disabled. WA_ForceDisabled is the
  // control's own setting, so the answer holds while the whole window is disabled.
  return w && !w->testAttribute(Qt::WA_ForceDisabled);
}

void QtThemeWindow::SetEnabled(std::string_view name, int index, bool enabled) {
  if (QWidget* w = Find(name, index)) w->setEnabled(enabled);
}

std::string QtThemeWindow::FontName(std::string_view name, int index) const {
  QWidget* w = Find(name, index);
  return w ? S(w->font().family()) : std::string();
}

double QtThemeWindow::FontSize(std::string_view name, int index) const {
  QWidget* w = Find(name, index);
  // pointSizeF gives -1 for a font whose size was set in pixels, so a caller can meet -1 as well
  // as the 0 of a missing control.
  return w ? w->font().pointSizeF() : 0;
}

int32_t QtThemeWindow::ForeColor(std::string_view name, int index) const {
  QWidget* w = Find(name, index);
  // The colour fills only the low 24 bits, so the cast never gives a negative number. The 0 for a
  // missing control is the same number as black.
  return w ? static_cast<int32_t>(ToOleColor(TextColor(w))) : 0;
}

void QtThemeWindow::SetForeColor(std::string_view name, int index, int32_t color) {
  if (QWidget* w = Find(name, index)) SetTextColor(w, FromOleColor(static_cast<uint32_t>(color)));
}

void QtThemeWindow::LoadPrototypeCatalog() { window_.LoadPrototypeCatalog(); }
void QtThemeWindow::LoadSeriesCaptions(std::string_view folder) { window_.LoadSeriesCaptions(std::string(folder)); }

void QtThemeWindow::CheckRepositoryWidth() {
  const LabelPrototype* p = ChosenFolderPrototype();
  // Without a chosen folder prototype there is no line width to measure against, so the check is
  // skipped.
  if (!p) return;
  window_.CheckBoxLineWidth(window_.txtGeneric(23), 0, 0, p->LineWidthActual, window_.lblTwipCount(0), true);
}

void QtThemeWindow::ValidateTheme() { window_.ValidateTheme(); }
const LabelPrototype* QtThemeWindow::FolderPrototype() const { return ChosenFolderPrototype(); }
const LabelPrototype* QtThemeWindow::BoxPrototype() const { return ChosenBoxPrototype(); }
TextMeasurer* QtThemeWindow::Measurer() { return &window_.Ghost(); }
void QtThemeWindow::Yield() { YieldToUi(); }

void QtThemeMessages::Tell(std::string_view text, std::string_view title, MessageIcon icon) {
  // Each icon other than None is shown as a warning.
  QMessageBox box(icon == MessageIcon::None ? QMessageBox::NoIcon : QMessageBox::Warning, Q(title), Q(text),
                  QMessageBox::Ok, parent_);
  box.exec();
}

// The icon argument is ignored: questions appear without one. Button sets not named below fall
// back to a single OK.
MessageAnswer QtThemeMessages::Ask(std::string_view text, std::string_view title, MessageButtons buttons, MessageIcon) {
  QMessageBox::StandardButtons offered = buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                         : buttons == MessageButtons::YesNoCancel
                                             ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                                         : buttons == MessageButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                                                               : QMessageBox::Ok;
  QMessageBox box(QMessageBox::NoIcon, Q(title), Q(text), offered, parent_);
  // Closing the box without a click counts as its escape button: Cancel where offered, No in a
  // Yes/No box, OK when it stands alone. So a dismissed question still maps to one of these
  // answers.
  switch (box.exec()) {
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    default: return MessageAnswer::Ok;
  }
}

std::string QtThemeMessages::Input(std::string_view prompt, std::string_view title, std::string_view defaultText) {
  bool ok = false;
  QString answer = QInputDialog::getText(parent_, Q(title), Q(prompt), QLineEdit::Normal, Q(defaultText), &ok);
  // A cancelled box and an empty answer look the same to the caller.
  return ok ? S(answer) : std::string();
}

// The body runs before the members are destroyed, so the hooks that captured the catalog or the
// view are emptied while both still exist. The window must still be alive here, so the wiring has
// to be destroyed before it.
ThemeWiring::~ThemeWiring() {
  if (!Window) return;
  MainWindow::Hooks& h = Window->WindowHooks;
  h.LoadThemeCatalog = nullptr;
  h.SaveTheme = nullptr;
  h.CurrentThemeName = nullptr;
  h.lstThemes_Click = nullptr;
  h.cmdTheme_Click = nullptr;
  h.cmdUpDown_Click = nullptr;
  h.ShowWarningLineOption = nullptr;
  h.SetResourceFieldsEditable = nullptr;
}

// The caller must keep the returned object: destroying it takes the theme hooks out again. The
// window, the state and a port passed in are only referred to, so they must outlive it.
std::unique_ptr<ThemeWiring> InstallThemeHooks(MainWindow& window, ThemeState& state, MessagePort* ui) {
  auto wiring = std::make_unique<ThemeWiring>();
  wiring->Window = &window;
  wiring->View = std::make_unique<QtThemeWindow>(window);
  if (!ui) {
    wiring->OwnPort = std::make_unique<QtThemeMessages>(&window);
    ui = wiring->OwnPort.get();
  }
  // The catalog takes the view and the port, so both must exist by now. As the last member of
  // ThemeWiring it is also destroyed first.
  wiring->Catalog = std::make_unique<ThemeCatalog>(state, *wiring->View, *ui);
  // These pointers stay valid when the wiring's unique_ptr is moved, since the objects themselves
  // stay in place on the heap.
  ThemeCatalog* catalog = wiring->Catalog.get();
  QtThemeWindow* view = wiring->View.get();
  catalog->FileDialog = [&window](bool save, std::string& path) {
    // A shared theme file is saved to, and read from, the documents folder
    // or the last folder a dialog chose.
    const QString start = FileDialogFolder();
    // Qt's own overwrite question is switched off, so picking an existing file returns its path
    // without asking.
    QString chosen = save ? QFileDialog::getSaveFileName(&window, QString(), start, "All files (*)", nullptr,
                                                         QFileDialog::DontConfirmOverwrite)
                          : QFileDialog::getOpenFileName(&window, QString(), start, "All files (*)");
    // An empty name means the dialog was cancelled: path keeps its old content and no folder is
    // remembered.
    if (chosen.isEmpty()) return false;
    RememberFileDialogChoice(chosen);
    path = chosen.toStdString();
    return true;
  };
  MainWindow::Hooks& h = window.WindowHooks;
  h.LoadThemeCatalog = [catalog](MainWindow&) { catalog->LoadThemeCatalog(); };
  h.SaveTheme = [catalog](MainWindow&) { catalog->SaveCurrentTheme(); };
  h.CurrentThemeName = [&state]() {
    // CurrentTheme may lie outside the list, for instance at -1 or when no themes are loaded; the
    // name is then empty.
    return state.CurrentTheme >= 0 && state.CurrentTheme < static_cast<int32_t>(state.Themes.size())
               ? state.Themes[static_cast<size_t>(state.CurrentTheme)].Name
               : std::string();
  };
  h.lstThemes_Click = [catalog](MainWindow&) { catalog->lstThemes_Click(); };
  h.cmdTheme_Click = [catalog](MainWindow&, int index) { catalog->cmdTheme_Click(index); };
  h.cmdUpDown_Click = [catalog](MainWindow&, int index) { catalog->cmdUpDown_Click(index); };
  h.ShowWarningLineOption = [&state, view](MainWindow&) { ShowWarningLineOption(state, *view); };
  h.SetResourceFieldsEditable = [&state, view](MainWindow&, bool editable) {
    SetResourceFieldsEditable(state, *view, editable);
  };
  h.ConnectionName = [&state](int slot) {
    // The slot indexes Odbc directly, without subtracting one, so entry 0 is not reachable through
    // this hook and slot 3 needs an array of at least four.
    return slot >= 1 && slot <= 3 ? state.Odbc[static_cast<size_t>(slot)].ConnectionName : std::string();
  };
  return wiring;
}

}  // namespace vellory
