// The dialogs' side of the main window: the production run started by
// "&Produce labels" (with the run dialogs, the progress window and Cancel),
// the starting-label dialog, the ODBC connections dialog, workbook
// inspection of the source-file box, and the program's message boxes. All
// of it reaches the window through its hooks; InstallDialogHooks sets them.
#pragma once

#include <functional>
#include <memory>

namespace vellory {

struct AsLabelSource;
class MainWindow;
class QtUiPort;
struct RunContext;
struct ThemeState;

struct DialogWiring {
  std::unique_ptr<QtUiPort> Port;
  // Runs on every production run's context before the engine starts (the
  // ArchivesSpace side sets its hooks here). Unset: nothing.
  std::function<void(RunContext&)> PrepareRun;
  ~DialogWiring();
};

// Sets the window's hooks ProduceLabels, RequestCancel, ChooseStartingLabel,
// OdbcConnections, LoadArchivesSpaceOptions, DisconnectFromArchivesSpace,
// SourceFileChanged, Tell and AskYesNoCancel over `state`.
// The progress window's Cancel sets the cancel flag and cancels the
// ArchivesSpace access class's loops.
std::unique_ptr<DialogWiring> InstallDialogHooks(MainWindow& window, ThemeState& state);

// The production run of the captured theme in `state`, as "&Produce labels"
// starts it once the save found no problem: the window's settings are
// disabled (all but Cancel) for the run, the engine runs with the window's
// dialogs, and the temporary source the capture wrote is deleted when the
// run is over. True when the run is over (the program ends), false when the
// run was refused (the settings are usable again).
bool RunProduction(MainWindow& window, ThemeState& state, DialogWiring& wiring);

// The program's ArchivesSpace side (reader, access class, connection
// slots), kept for the life of the program.
AsLabelSource& ArchivesSpaceSide();

// The connections dialog as Command1(11) opens it: filled from the stored
// connections and the theme, and on OK the slots and the mark copied back
// and the theme saved.
void OpenOdbcConnections(MainWindow& window, ThemeState& state, DialogWiring& wiring);

}  // namespace vellory
