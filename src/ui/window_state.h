// The state the main window keeps for the whole process: the flags of the
// window, the captured theme, the first-label offsets, the chosen prototypes
// and the folders whose catalog and series captions are loaded. One thread
// reads and writes them. ResetWindowState puts everything back as at
// start-up (for tests).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "labels/label_prototype.h"
#include "labels/theme_settings.h"

namespace vellory {

extern bool gThemeChanged;       // the window holds settings not yet saved
extern bool gLoadingWindow;      // a theme is being loaded into the window
extern bool gWorkbookInspected;  // a workbook was inspected since the theme was loaded
extern bool gCancelRequested;    // the user asked the run to stop; never cleared

extern int16_t gBoxFirstLabel;  // 0-based first label on the first page; -1 cancelled
extern int16_t gFolderFirstLabel;

extern std::string gMyDocumentsFolder;  // the default output folder, ends in "/"

extern ThemeSettings gTheme;   // the captured theme
extern int32_t gCurrentTheme;  // index of the shown theme in the theme list; -1 none

// The prototype tables of the loaded catalog (see prototype_catalog.h).
extern std::vector<LabelPrototype> gFolderPrototypes;
extern int32_t gFolderPrototypeLast;
extern int32_t gFolderPrototypeCapacity;
extern int32_t gFolderPrototypeIndex;  // -1: none chosen
extern std::vector<LabelPrototype> gBoxPrototypes;
extern int32_t gBoxPrototypeLast;
extern int32_t gBoxPrototypeCapacity;
extern int32_t gBoxPrototypeIndex;
extern std::string gLoadedCatalogFolder;        // "*******" at start-up: matches no folder
extern std::string gLoadedSeriesCaptionFolder;  // "" at start-up

// The chosen prototype of a kind, or nullptr when none is chosen.
const LabelPrototype* ChosenFolderPrototype();
const LabelPrototype* ChosenBoxPrototype();

void ResetWindowState();

}  // namespace vellory
