#include "ui/dialog_hooks.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <ctime>
#include <vector>

#include "archivesspace/as_label_source.h"
#include "labels/produce_labels.h"
#include "labels/run_context.h"
#include "ui/dialog_choose_label.h"
#include "ui/dialog_message_boxes.h"
#include "ui/dialog_odbc.h"
#include "ui/dialog_support.h"
#include "ui/dialog_workbook_inspection.h"
#include "ui/main_window.h"
#include "ui/online_help.h"
#include "ui/qt_ui_port.h"
#include "ui/theme_capture.h"
#include "ui/theme_state.h"
#include "ui/window_state.h"

namespace vellory {

DialogWiring::~DialogWiring() = default;

namespace {

std::tm LocalNow() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

// Disables every control of the window but the Exit button (which reads
// "&Cancel" during the run) and gives them back as they were: a save or a
// theme switch during a run would change what the run reads.
class SettingsLock {
 public:
  explicit SettingsLock(MainWindow& w) {
    QPushButton* cancel = w.Command1(2);
    for (QWidget* child : w.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (child == cancel || !child->isEnabled() || child->isWindow()) continue;
      child->setEnabled(false);
      locked_.push_back(child);
    }
  }
  void Release() {
    for (QWidget* w : locked_) w->setEnabled(true);
    locked_.clear();
  }
  ~SettingsLock() { Release(); }

 private:
  std::vector<QWidget*> locked_;
};

StartingLabelContext ContextOf(const std::string& key) {
  if (key == "reviewfolder") return StartingLabelContext::ReviewFolder;
  if (key == "reviewlabels") return StartingLabelContext::ReviewLabels;
  return StartingLabelContext::BoxLabelsTab;
}

void OpenHelp(const std::string& anchor) { OpenHelpPage(anchor); }

}  // namespace

// The ArchivesSpace side of the program: its reader and access class stay
// for the life of the program (the access class keeps its connection).
AsLabelSource& ArchivesSpaceSide() {
  static AsLabelSource side;
  return side;
}

bool RunProduction(MainWindow& window, ThemeState& state, DialogWiring& wiring) {
  QtUiPort& port = *wiring.Port;
  port.ResetCancel();
  gCancelRequested = false;
  SettingsLock lock(window);
  // The hourglass over the main window while the run works; Cancel and the
  // dialogs keep the arrow.
  window.setCursor(Qt::WaitCursor);
  if (QPushButton* cancel = window.Command1(2)) cancel->setCursor(Qt::ArrowCursor);

  RunContext run;
  run.Ui = &port;
  run.Measurer = &window.Ghost();
  run.Now = LocalNow;
  run.Theme = state.Theme;
  run.Values = state.Values;
  run.Values.BoxFirstLabel = gBoxFirstLabel;
  run.Values.FolderFirstLabel = gFolderFirstLabel;
  if (const LabelPrototype* p = ChosenFolderPrototype()) run.FolderPrototype = *p;
  if (const LabelPrototype* p = ChosenBoxPrototype()) run.BoxPrototype = *p;
  AsLabelSource& as = ArchivesSpaceSide();
  for (size_t k = 0; k < as.Connections.size(); ++k)
    as.Connections[k] = {state.Odbc[k].ConnectionName, state.Odbc[k].Signon, state.Odbc[k].Password};
  as.SaveOptions = [&state](const ArchivesSpaceOptions& o) {
    if (state.CurrentTheme >= 0 && static_cast<size_t>(state.CurrentTheme) < state.Themes.size())
      SaveArchivesSpaceOptions(state.Themes[static_cast<size_t>(state.CurrentTheme)].FileName, o);
  };
  as.Install(run);
  if (wiring.PrepareRun) wiring.PrepareRun(run);

  const bool over = ProduceLabels(run);
  gBoxFirstLabel = run.Values.BoxFirstLabel;
  if (!over) {
    // Refused before any row was read: the window is usable again. A run
    // that hid the main window shows it again.
    lock.Release();
    window.unsetCursor();
    if (QPushButton* cancel = window.Command1(2)) cancel->unsetCursor();
    if (!window.isVisible()) window.show();
    port.ProgressWindowVisible(false);
    return false;
  }
  // The run is over, whether every label was written or it was cancelled:
  // only the temporary source this program wrote is deleted.
  DeleteTemporarySource(state);
  return true;
}

void OpenOdbcConnections(MainWindow& window, ThemeState& state, DialogWiring& wiring) {
  OdbcConnectionsDialog dialog(&window);
  dialog.OpenHelp = OpenHelp;
  dialog.Timeouts = ReadOdbcTimeouts();
  std::array<OdbcSlotTexts, 3> entries;
  for (size_t s = 1; s <= 3; ++s) {
    entries[s - 1] = OdbcSlotTexts{state.Odbc[s].ConnectionName, state.Odbc[s].Signon, state.Odbc[s].Password};
  }
  dialog.Fill(entries, state.Theme.General.UseThisOdbcConnection);
  CenterForm(&dialog);
  window.setEnabled(false);
  dialog.setEnabled(true);
  dialog.exec();
  if (dialog.Answer() == "OK") {
    const auto edited = dialog.Slots();
    for (size_t s = 1; s <= 3; ++s) {
      state.Odbc[s].ConnectionName = edited[s - 1].ConnectionName;
      state.Odbc[s].Signon = edited[s - 1].Signon;
      state.Odbc[s].Password = edited[s - 1].Password;
    }
    const int16_t checked = dialog.CheckedSlot();
    if (checked != state.Theme.General.UseThisOdbcConnection) window.MarkThemeChanged();
    state.Theme.General.UseThisOdbcConnection = checked;
    if (window.WindowHooks.SaveTheme) window.WindowHooks.SaveTheme(window);
  }
  window.setEnabled(true);
  window.activateWindow();
  (void)wiring;
}

std::unique_ptr<DialogWiring> InstallDialogHooks(MainWindow& window, ThemeState& state) {
  auto wiring = std::make_unique<DialogWiring>();
  wiring->Port = std::make_unique<QtUiPort>(&window);
  wiring->Port->OpenHelp = OpenHelp;
  wiring->Port->RestingCaption = [&window] { return FromQ(window.ThemeCaption()); };
  // The progress window's Cancel is the window's cancel request too, and
  // stops the ArchivesSpace access class's own loops.
  wiring->Port->OnCancel = [] {
    gCancelRequested = true;
    ArchivesSpaceSide().Assistant.CANCEL();
  };
  DialogWiring* w = wiring.get();
  MainWindow::Hooks& h = window.WindowHooks;
  h.ProduceLabels = [&state, w](MainWindow& mw) { return RunProduction(mw, state, *w); };
  h.RequestCancel = [w](MainWindow&) { w->Port->RequestCancel(); };
  h.ChooseStartingLabel = [](MainWindow& mw, const std::string& context, const LabelPrototype& prototype,
                             int16_t& offset) {
    ChooseStartingLabel(&mw, ContextOf(context), &prototype, offset, OpenHelp);
  };
  h.OdbcConnections = [&state, w](MainWindow& mw) { OpenOdbcConnections(mw, state, *w); };
  h.DisconnectFromArchivesSpace = [] { DisconnectFromArchivesSpace(ArchivesSpaceSide()); };
  // Choosing "Read directly from ArchivesSpace" reads the current theme's
  // stored ArchivesSpace options, so that the next connection writes them
  // back unchanged.
  h.LoadArchivesSpaceOptions = [&state](MainWindow&) {
    if (state.CurrentTheme >= 0 && static_cast<size_t>(state.CurrentTheme) < state.Themes.size())
      LoadArchivesSpaceOptions(state.Themes[static_cast<size_t>(state.CurrentTheme)].FileName, state.Theme.AsOptions);
  };
  h.SourceFileChanged = [](MainWindow& mw) { SourceFileChanged(mw); };
  h.Tell = [](MainWindow& mw, const QString& text, const QString& title) {
    ShowMessageBox(&mw, FromQ(text), FromQ(title), MessageButtons::Ok, MessageIcon::None);
  };
  h.AskYesNoCancel = [](MainWindow& mw, const QString& text) {
    switch (ShowMessageBox(&mw, FromQ(text), "", MessageButtons::YesNoCancel, MessageIcon::None)) {
      case MessageAnswer::Yes: return 1;
      case MessageAnswer::No: return 0;
      default: return -1;
    }
  };
  return wiring;
}

}  // namespace vellory
