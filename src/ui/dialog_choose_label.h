// "Choose the starting label": one button per label of a sheet of the chosen
// stock; the user clicks the first label to print on the first page and the
// labels before it are marked "X". The choice is a first-label offset, for
// box labels or for folder labels, by the context the dialog was opened in:
//   "boxlabelstab"  the box labels tab of the main window (box offset),
//   "reviewfolder"  the folder labels tab (folder offset, flat cells),
//   "reviewlabels"  the box review dialog (box offset, no numbers).
// The grid itself is plain data (StartingLabelGrid) so that its numbering
// and repainting can be checked without a window.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "labels/label_prototype.h"

namespace vellory {

enum class StartingLabelContext { BoxLabelsTab, ReviewFolder, ReviewLabels };

// "boxlabelstab", "reviewfolder", "reviewlabels".
const char* StartingLabelContextKey(StartingLabelContext context);
// The help topic of each context.
const char* StartingLabelHelpTopic(StartingLabelContext context);

struct StartingLabelCell {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;  // twips
  std::string Caption;
  bool Black = false;  // marked as skipped by a click
  bool White = false;  // repainted by a click
};

struct StartingLabelGrid {
  StartingLabelContext Context = StartingLabelContext::BoxLabelsTab;
  int32_t Columns = 0;
  int32_t Rows = 0;
  int32_t LabelsPerPage = 0;
  std::vector<StartingLabelCell> Cells;  // index r * columns + c
};

// Rows of a stock: labels per page / columns, to the nearest whole number,
// a half to the even one.
int32_t StartingLabelRows(const LabelPrototype& prototype);

// The grid for a prototype with at least one column, numbered for the
// context; empty (no cells) otherwise.
StartingLabelGrid BuildStartingLabelGrid(StartingLabelContext context, const LabelPrototype& prototype);
// Cells 0 .. offset - 1 show "X" (none for an offset of 0 or below).
void MarkStartingLabel(StartingLabelGrid& grid, int32_t offset);
// A click on cell k: the cells before it black with "X", the rest repainted.
void ClickStartingLabel(StartingLabelGrid& grid, int32_t k);

class ChooseLabelDialog : public QDialog {
  Q_OBJECT

 public:
  // Builds the grid for the context and marks the current offset.
  ChooseLabelDialog(QWidget* parent, StartingLabelContext context, const LabelPrototype& prototype, int16_t offset);

  // The offset as the dialog leaves it: the latest click, -1 after Cancel,
  // the offset it was given after OK without a click.
  int16_t Offset() const { return offset_; }
  const StartingLabelGrid& Grid() const { return grid_; }

  std::function<void(const std::string& anchor)> OpenHelp;

  // The controls keep the window's control names (their objectName).
  QLabel* lblSecret = nullptr;             // NOLINT(readability-identifier-naming)
  std::vector<QPushButton*> cmdCell;       // NOLINT(readability-identifier-naming)
  std::array<QPushButton*, 3> Command1{};  // 0 OK, 1 Cancel, 2 help

 protected:
  void reject() override {}
  void closeEvent(QCloseEvent* event) override;

 private:
  void CellClicked(int k);
  void Paint();

  StartingLabelContext context_;
  StartingLabelGrid grid_;
  int16_t offset_;
};

// Shows the dialog modally for the context (centred) and updates `offset`.
// With no prototype of the kind chosen, or one without columns, tells the
// user so and changes nothing.
void ChooseStartingLabel(QWidget* parent, StartingLabelContext context, const LabelPrototype* prototype,
                         int16_t& offset, const std::function<void(const std::string&)>& openHelp);

}  // namespace vellory
