// The theme check: every problem of the settings shown in the window, one
// message each, in the order the tests run. It reads a snapshot of the
// controls (ValidationInput), so it describes edits not yet saved; the
// window fills the snapshot and lists the messages in lstErrors.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vellory {

// The line that stands first in the list while theme 0 "Default" is
// current: that theme only starts new themes, so Produce labels stays
// disabled, and the list says so and what to do instead.
inline constexpr const char* kDefaultThemeProblem =
    "Themes: the theme \"Default\" does not produce labels; make your own theme from it with New from \"Default\"";

struct ValidationInput {
  bool DefaultTheme = false;  // theme 0 "Default" is current
  // Selected entry of the folder-label areas cmbGeneric(1) to (3); -1 none.
  std::array<int, 3> Areas{-1, -1, -1};
  std::string RepositoryName;      // txtGeneric(23)
  bool RepositoryShown = false;    // txtGeneric(23) visible
  bool CollectionTooLong = false;  // txtGeneric(0) marked too long
  bool RepositoryTooLong = false;  // txtGeneric(23) marked too long
  bool BoxLineTooLong = false;     // any txtBoxLabel marked too long
  std::string BoxCaption;          // txtGeneric(11)
  int FromBox = 1;                 // updUpDown(11)
  int ToBox = 2;                   // updUpDown(12)
  std::string CollectionName;      // txtGeneric(0)
  std::string SeriesNumber;        // txtGeneric(1)
  std::string SourceFile;          // txtGeneric(2)
  int Behavior = 0;                // the selected optBehavior; -1 none
  bool BlankBoxNumber = false;     // chkLeaveBlank(0)
  bool BlankChildNumber = false;   // chkLeaveBlank(1)
  // Selected entry of cmbColumn(0) to (15); -1 none, 0 "-- NONE --".
  std::array<int, 16> Columns{};
  // The chosen prototypes: present, and their labels per page and columns.
  bool FolderPrototypeChosen = false;
  int FolderLabelsPerPage = 0;
  int FolderColumnsPerPage = 0;
  bool BoxPrototypeChosen = false;
  int BoxLabelsPerPage = 0;
  int BoxColumnsPerPage = 0;
};

// The messages, in order (the Default theme's line first). The check that ends early (line 3 of the folder
// label invalid or repeating line 1) ends the list there.
std::vector<std::string> ValidateThemeMessages(const ValidationInput& in);

}  // namespace vellory
