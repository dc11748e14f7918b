/*
 * Holds the window's process-wide variables with their start-up values, and looks up the chosen
 * prototypes from the tables, last indexes and chosen indexes kept here. ResetWindowState repeats
 * the start-up values by hand, so a new variable or a changed initial value must be entered in
 * both places.
 */
#include "ui/window_state.h"

namespace vellory {

bool gThemeChanged = false;
bool gLoadingWindow = false;
bool gWorkbookInspected = false;
bool gCancelRequested = false;
int16_t gBoxFirstLabel = 0;
int16_t gFolderFirstLabel = 0;
std::string gMyDocumentsFolder;
ThemeSettings gTheme;
int32_t gCurrentTheme = -1;
std::vector<LabelPrototype> gFolderPrototypes;
int32_t gFolderPrototypeLast = -1;
int32_t gFolderPrototypeCapacity = 0;
int32_t gFolderPrototypeIndex = -1;
std::vector<LabelPrototype> gBoxPrototypes;
int32_t gBoxPrototypeLast = -1;
int32_t gBoxPrototypeCapacity = 0;
int32_t gBoxPrototypeIndex = -1;
std::string gLoadedCatalogFolder = "*******";
std::string gLoadedSeriesCaptionFolder;

namespace {
const LabelPrototype* Chosen(const std::vector<LabelPrototype>& table, int32_t last, int32_t index) {
  // The last index bounds the entries in use apart from the vector's size: with last 2, index 3
  // gives nullptr even if the table holds ten. The start-up value -1 is refused first.
  if (index < 0 || index > last || index >= static_cast<int32_t>(table.size())) return nullptr;
  return &table[static_cast<size_t>(index)];
}
}  // namespace

const LabelPrototype* ChosenFolderPrototype() {
  return Chosen(gFolderPrototypes, gFolderPrototypeLast, gFolderPrototypeIndex);
}
const LabelPrototype* ChosenBoxPrototype() { return Chosen(gBoxPrototypes, gBoxPrototypeLast, gBoxPrototypeIndex); }

void ResetWindowState() {
  gThemeChanged = false;
  gLoadingWindow = false;
  gWorkbookInspected = false;
  gCancelRequested = false;
  gBoxFirstLabel = 0;
  gFolderFirstLabel = 0;
  gMyDocumentsFolder.clear();
  gTheme = ThemeSettings{};
  gCurrentTheme = -1;
  // Clearing destroys the elements, so pointers got earlier from ChosenFolderPrototype must not be
  // used afterwards.
  gFolderPrototypes.clear();
  gFolderPrototypeLast = -1;
  gFolderPrototypeCapacity = 0;
  gFolderPrototypeIndex = -1;
  gBoxPrototypes.clear();
  gBoxPrototypeLast = -1;
  gBoxPrototypeCapacity = 0;
  gBoxPrototypeIndex = -1;
  gLoadedCatalogFolder = "*******";
  gLoadedSeriesCaptionFolder.clear();
}

}  // namespace vellory
