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

struct ValidationInput {
  // Selected entry of the folder-label areas cmbGeneric(1) to (3); -1 none.
  std::array<int, 3> areas{-1, -1, -1};
  std::string repositoryName;      // txtGeneric(23)
  bool repositoryShown = false;    // txtGeneric(23) visible
  bool collectionTooLong = false;  // txtGeneric(0) marked too long
  bool repositoryTooLong = false;  // txtGeneric(23) marked too long
  bool boxLineTooLong = false;     // any txtBoxLabel marked too long
  std::string boxCaption;          // txtGeneric(11)
  int fromBox = 1;                 // updUpDown(11)
  int toBox = 2;                   // updUpDown(12)
  std::string collectionName;      // txtGeneric(0)
  std::string seriesNumber;        // txtGeneric(1)
  std::string sourceFile;          // txtGeneric(2)
  int behavior = 0;                // the selected optBehavior; -1 none
  bool blankBoxNumber = false;     // chkLeaveBlank(0)
  bool blankChildNumber = false;   // chkLeaveBlank(1)
  // Selected entry of cmbColumn(0) to (15); -1 none, 0 "-- NONE --".
  std::array<int, 16> columns{};
  // The chosen prototypes: present, and their labels per page and columns.
  bool folderPrototypeChosen = false;
  int folderLabelsPerPage = 0;
  int folderColumnsPerPage = 0;
  bool boxPrototypeChosen = false;
  int boxLabelsPerPage = 0;
  int boxColumnsPerPage = 0;
};

// The messages, in order. The check that ends early (line 3 of the folder
// label invalid or repeating line 1) ends the list there.
std::vector<std::string> ValidateThemeMessages(const ValidationInput& in);

}  // namespace vellory
