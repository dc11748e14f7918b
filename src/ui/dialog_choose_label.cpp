/*
 * Shows a grid of buttons laid out like a page of labels, on which the user picks where printing
 * starts on the first page. The choice is a zero-based offset, both the number of labels skipped
 * and the index of the first one printed. Building, marking and clicking work on a plain grid that
 * holds no widgets; Paint copies its captions and colours to the buttons, so a grid change shows
 * only after Paint. Cells and buttons share one index, counted row by row. ChooseStartingLabel
 * runs the dialog and writes the offset back.
 */
#include "ui/dialog_choose_label.h"

#include <QCloseEvent>
#include <algorithm>
#include <cmath>

#include "ui/dialog_message_boxes.h"
#include "ui/dialog_support.h"

namespace vellory {

namespace {

// Lengths here and in the grid cells are twips; PlaceTwips and TwipsToPixels take them to the
// screen. The top of the grid is its place before any shift for tall paragraphs.
constexpr int kCellLeft = 480;
constexpr int kCellTop = 2640;
constexpr int kCellSize = 495;
constexpr int kFolderCellHeight = 255;
constexpr int kCellGap = 100;
constexpr int kDesignWidth = 5340;
constexpr int kDesignHeight = 6855;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 495;

bool IsFolder(StartingLabelContext c) { return c == StartingLabelContext::ReviewFolder; }

}  // namespace

const char* StartingLabelContextKey(StartingLabelContext context) {
  switch (context) {
    case StartingLabelContext::BoxLabelsTab: return "boxlabelstab";
    case StartingLabelContext::ReviewFolder: return "reviewfolder";
    case StartingLabelContext::ReviewLabels: return "reviewlabels";
  }
  return "";
}

const char* StartingLabelHelpTopic(StartingLabelContext context) {
  switch (context) {
    case StartingLabelContext::BoxLabelsTab: return "firstpagestartatlabel";
    case StartingLabelContext::ReviewFolder: return "folderstartinglabel";
    case StartingLabelContext::ReviewLabels: return "boxreviewstartinglabel";
  }
  return "";
}

// Rounds rather than truncates, so the grid may not match the page exactly: 5 labels in 2 columns
// give 2.5, hence 2 rows and 4 cells, while 7 labels give 3.5, hence 4 rows and 8 cells.
int32_t StartingLabelRows(const LabelPrototype& p) {
  if (p.ColumnsPerPage <= 0) return 0;
  // nearbyint rounds a half to the even number in the default rounding mode.
  double rows = std::nearbyint(static_cast<double>(p.LabelsPerPage) / p.ColumnsPerPage);
  return rows < 0 ? 0 : static_cast<int32_t>(rows);
}

// Without a positive column count the grid comes back with its context but no cells, which
// marking, clicking and painting all accept as nothing to do.
StartingLabelGrid BuildStartingLabelGrid(StartingLabelContext context, const LabelPrototype& p) {
  StartingLabelGrid g;
  g.Context = context;
  if (p.ColumnsPerPage <= 0) return g;
  g.Columns = p.ColumnsPerPage;
  g.Rows = StartingLabelRows(p);
  g.LabelsPerPage = p.LabelsPerPage;
  const bool folder = IsFolder(context);
  const int height = folder ? kFolderCellHeight : kCellSize;
  const int rowStep = height + kCellGap;
  const int columnStep = folder ? kCellSize + kCellGap : height + kCellGap;
  const bool numbered = context != StartingLabelContext::ReviewLabels;
  g.Cells.resize(static_cast<size_t>(g.Rows) * static_cast<size_t>(g.Columns));
  for (int32_t r = 0; r < g.Rows; ++r) {
    for (int32_t c = 0; c < g.Columns; ++c) {
      StartingLabelCell& cell = g.Cells[static_cast<size_t>(r * g.Columns + c)];
      cell.Left = kCellLeft + c * columnStep;
      cell.Top = kCellTop + r * rowStep;
      cell.Width = kCellSize;
      cell.Height = height;
      if (!numbered) continue;
      // The first column counts rows from the top, the last from the bottom: with 3 rows the left
      // edge reads 1, 2, 3 and the right edge 3, 2, 1. A single column takes this first branch.
      if (c == 0) {
        cell.Caption = std::to_string(r + 1);
      } else if (c == g.Columns - 1) {
        cell.Caption = std::to_string(g.Rows - r);
      }
    }
  }
  return g;
}

// Shows an offset that was set earlier: 3 puts X on cells 0 to 2, so the fourth label is the
// start. Zero or a negative offset marks nothing, and one past the grid stops at its last cell.
// Colours stay as they are until a click.
void MarkStartingLabel(StartingLabelGrid& g, int32_t offset) {
  const int32_t n = std::min<int32_t>(offset, static_cast<int32_t>(g.Cells.size()));
  for (int32_t i = 0; i < n; ++i) g.Cells[static_cast<size_t>(i)].Caption = "X";
}

// Makes cell k the first label printed. Cells before it turn black with an X, and those from k on
// turn white again, so a later click on a lower cell undoes the marks of an earlier one. An index
// outside the grid changes nothing.
void ClickStartingLabel(StartingLabelGrid& g, int32_t k) {
  const int32_t count = static_cast<int32_t>(g.Cells.size());
  if (k < 0 || k >= count) return;
  for (int32_t i = 0; i < k; ++i) {
    StartingLabelCell& cell = g.Cells[static_cast<size_t>(i)];
    cell.Black = true;
    cell.White = false;
    cell.Caption = "X";
  }
  // Both bounds are needed because the row count is rounded: 7 labels in 2 columns have 8 cells
  // but only 7 labels, 5 labels only 4 cells.
  const int32_t last = std::min(g.LabelsPerPage, count);
  if (!IsFolder(g.Context)) {
    for (int32_t i = k; i < last; ++i) {
      StartingLabelCell& cell = g.Cells[static_cast<size_t>(i)];
      cell.Black = false;
      cell.White = true;
      cell.Caption = " ";
    }
    return;
  }
  // Adding cols - 1 makes the division round up. With 2 columns and 3 rows, k = 2 gives (3 + 1) /
  // 2 = 2, so both counters start at 2 and cells 2 to 5 read 2, 2, 3, 1. cols is not zero here,
  // since a grid with cells has columns.
  const int32_t cols = g.Columns;
  const int32_t d = (k + 1 + cols - 1) / cols;  // row of cell k, from 1
  int32_t up = d;
  int32_t down = g.Rows - d + 1;
  for (int32_t i = k; i < last; ++i) {
    StartingLabelCell& cell = g.Cells[static_cast<size_t>(i)];
    cell.Black = false;
    cell.White = true;
    if ((i + 1) % cols == 0) {
      cell.Caption = std::to_string(down--);
    } else if ((i + 1) % cols == 1) {
      cell.Caption = std::to_string(up++);
    } else {
      cell.Caption = " ";
    }
  }
}

ChooseLabelDialog::ChooseLabelDialog(QWidget* parent, StartingLabelContext context, const LabelPrototype& prototype,
                                     int16_t offset)
    : QDialog(parent, kNoControlBoxFlags), context_(context), offset_(offset) {
  setObjectName("frmChooseLabel");
  setWindowTitle("Choose the starting label");
  setModal(true);

  grid_ = BuildStartingLabelGrid(context, prototype);
  MarkStartingLabel(grid_, offset);

  // The design size is a minimum. Square cells push the bottom out from the seventh row on (2640 +
  // 6 * 595 + 495 + 360 = 7065, over 6855).
  int right = kDesignWidth;
  int bottom = kDesignHeight;
  int gridRight = kCellLeft;
  for (const StartingLabelCell& c : grid_.Cells) {
    gridRight = std::max(gridRight, c.Left + c.Width);
    bottom = std::max(bottom, c.Top + c.Height + 360);
  }
  // The buttons stand to the right of the grid; a wide stock widens the dialog.
  const int buttonLeft = std::max(3600, gridRight + 360);
  // Up to 5 columns fit the design width; 6 end at 3950, which puts the buttons at 4310 and the
  // right edge at 5885. The paragraphs take their width from this value, so it must be final
  // before they are measured.
  right = std::max(right, buttonLeft + kButtonWidth + 360);

  // The three paragraphs one below the other, each as tall as its text
  // wraps at the dialog's font (at least its design height); what they need
  // beyond their design area moves the grid and the buttons down.
  const char* texts[3] = {
      "Use this to tell the program to print the first label of the first page at some position "
      "other than the upper left-hand corner.",
      "This only applies to the first page of labels to be printed. The program assumes that all "
      "of the other pages are complete pages.",
      "Click the button that represents the first printable label on the first page of labels. "
      "When you click on a button, the program will mark the labels to be skipped with \"X\"."};
  const int textWidth = right - 480;
  int textTop = 120;
  // The third text stands second on the dialog, but each label's object name keeps its index in
  // the array.
  for (int i : {0, 2, 1}) {
    auto* l = new QLabel(texts[i], this);
    l->setObjectName(QString("Label1_%1").arg(i));
    l->setWordWrap(true);
    // heightForWidth works in pixels, so the width goes in as pixels and the result is multiplied
    // by 15 to return to twips.
    const int height = std::max(780, l->heightForWidth(TwipsToPixels(textWidth)) * 15);
    PlaceTwips(l, 240, textTop, textWidth, height);
    textTop += height + 60;
  }
  // Three paragraphs at the minimum height end at 120 + 3 * 840 = 2640, exactly the top of the
  // grid, so the shift is 0. If one needs 1200 instead of 780, everything below moves down by 420.
  const int shift = std::max(0, textTop - kCellTop);
  // Many rows would run past the screen; the dialog grows only as far as its
  // screen allows.
  setFixedSize(TwipsToPixels(right), TwipsToPixels(bottom + shift));

  lblSecret = new QLabel(StartingLabelContextKey(context), this);
  lblSecret->setObjectName("lblSecret");
  lblSecret->setVisible(false);

  // Buttons are appended in cell order because Paint and CellClicked pair them with cells by index
  // alone. The dialog is their parent and deletes them.
  for (size_t k = 0; k < grid_.Cells.size(); ++k) {
    const StartingLabelCell& c = grid_.Cells[k];
    auto* b = new QPushButton(this);
    b->setObjectName(QString("cmdCell_%1").arg(static_cast<qulonglong>(k)));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then click
    // one and change the choice.
    b->setAutoDefault(false);
    PlaceTwips(b, c.Left, c.Top + shift, c.Width, c.Height);
    const int index = static_cast<int>(k);
    connect(b, &QPushButton::clicked, this, [this, index] { CellClicked(index); });
    cmdCell.push_back(b);
  }

  const char* captions[3] = {"&OK", "&Cancel", "?"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(captions[i], this);
    b->setObjectName(QString("Command1_%1").arg(i));
    b->setAutoDefault(false);
    PlaceTwips(b, buttonLeft, kCellTop + shift + i * 600, i == 2 ? kButtonHeight : kButtonWidth, kButtonHeight);
    Command1[static_cast<size_t>(i)] = b;
  }
  Command1[2]->setToolTip(kHelpToolTip);
  connect(Command1[0], &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  // Cancel is reported through offset_ as -1, since ChooseStartingLabel does not look at the
  // result of exec. OK leaves offset_ alone, so without a click the offset passed in stands.
  connect(Command1[1], &QPushButton::clicked, this, [this] {
    offset_ = -1;
    done(QDialog::Rejected);
  });
  // OpenHelp is looked up at the click, which lets the caller set it after construction.
  connect(Command1[2], &QPushButton::clicked, this, [this] {
    if (OpenHelp) OpenHelp(StartingLabelHelpTopic(context_));
  });
  // The cell buttons were created without text; this first call gives them their numbers and X
  // marks.
  Paint();
}

// Ignoring the event keeps the dialog open when the window manager asks it to close.
void ChooseLabelDialog::closeEvent(QCloseEvent* event) { event->ignore(); }

void ChooseLabelDialog::CellClicked(int k) {
  offset_ = static_cast<int16_t>(k);
  ClickStartingLabel(grid_, k);
  Paint();
}

// A cell with neither colour flag gets an empty style sheet and so keeps the normal button look,
// as opposed to the white of a printable cell after a click.
void ChooseLabelDialog::Paint() {
  for (size_t k = 0; k < cmdCell.size() && k < grid_.Cells.size(); ++k) {
    const StartingLabelCell& c = grid_.Cells[k];
    QPushButton* b = cmdCell[k];
    b->setText(ToQ(c.Caption));
    if (c.Black) {
      b->setStyleSheet("background-color: black; color: white;");
    } else if (c.White) {
      b->setStyleSheet("background-color: white; color: black;");
    } else {
      b->setStyleSheet(QString());
    }
  }
}

// Runs the dialog modally and returns once it is closed. With no prototype, or one without
// columns, there is no grid to offer: the user gets a message and offset stays untouched.
void ChooseStartingLabel(QWidget* parent, StartingLabelContext context, const LabelPrototype* prototype,
                         int16_t& offset, const std::function<void(const std::string&)>& openHelp) {
  if (prototype == nullptr || prototype->ColumnsPerPage <= 0) {
    ShowMessageBox(parent,
                   IsFolder(context) ? "Choose a folder label prototype first." : "Choose a box label prototype first.",
                   "Choose the starting label", MessageButtons::Ok, MessageIcon::Exclamation);
    return;
  }
  ChooseLabelDialog dialog(parent, context, *prototype, offset);
  dialog.OpenHelp = openHelp;
  CenterForm(&dialog);
  dialog.exec();
  offset = dialog.Offset();
}

}  // namespace vellory
