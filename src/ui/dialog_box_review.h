// "Review box labels before printing": pages through the box-label records of
// a run, one at a time, with the fifteen lines of the label, their bold and
// italic state, the warning line's colour, the box's container type and
// number and a Deleted mark. Every edit goes straight into the record. The
// user may choose the starting label of the first sheet, then print the box
// labels or refuse to print any. No close box: Esc and the window manager's
// close are not answers. One instance lives for the whole process.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "labels/run_values.h"
#include "labels/ui_port.h"

namespace vellory {

class TextMeasurer;

class BoxReviewDialog : public QDialog {
  Q_OBJECT

 public:
  explicit BoxReviewDialog(QWidget* parent = nullptr);
  ~BoxReviewDialog() override;

  // Prepares the dialog for the session (caption of the starting-label
  // button, spinner range, fonts, rows laid out for the box prototype),
  // shows record 1 and runs modally. True: print; false: "Do not print any
  // box labels".
  bool Review(BoxReviewSession& session);

  // Shows record n (1 .. Count) of the current session.
  void ShowRecord(int n);
  int ShownRecord() const { return reviewed_; }

  // Opens a help topic (set by the window; nothing when unset).
  std::function<void(const std::string& anchor)> OpenHelp;
  // Chooses a colour for the warning line from the given one; false when
  // cancelled. Unset: the colour dialog. Tests replace it.
  std::function<bool(int32_t current, int32_t& chosen)> ChooseColor;

  // The controls keep the window's control names (their objectName).
  std::array<QLineEdit*, kBoxLineCount> txtBoxLabel{};  // NOLINT(readability-identifier-naming)
  std::array<QCheckBox*, kBoxLineCount> chkBold{};      // NOLINT(readability-identifier-naming)
  std::array<QCheckBox*, kBoxLineCount> chkItalic{};    // NOLINT(readability-identifier-naming)
  std::array<QLabel*, kBoxLineCount> LineCaption{};     // Label1_23 .. Label1_30, Label1_0 .. Label1_6
  QCheckBox* chkDeleted = nullptr;                      // NOLINT(readability-identifier-naming)
  QLineEdit* txtBoxNumber = nullptr;                    // NOLINT(readability-identifier-naming)
  QSpinBox* UpDown1 = nullptr;
  QLabel* lblSequence = nullptr;   // NOLINT(readability-identifier-naming)
  QLabel* lblTwipCount = nullptr;  // NOLINT(readability-identifier-naming)
  // Indexes 0 print, 1 do not print, 2 help, 3 first page start, 6 colour.
  std::array<QPushButton*, 7> Command1{};

 protected:
  void reject() override {}
  void closeEvent(QCloseEvent* event) override;

 private:
  BoxLabelRecord* Record();
  void LayOut();
  void LineEdited(int i);
  void StyleClicked(int i, bool bold);
  void DeletedClicked();
  void ButtonClicked(int index);
  void CheckLineWidth(int i);
  void SetLinesEnabled(bool enabled);
  void FitButtons();
  void PlaceLine(int i, int top, int height);

  BoxReviewSession* session_ = nullptr;
  int reviewed_ = 0;      // gReviewedBoxLabel
  bool loading_ = false;  // gLoadingBoxReview
  bool print_ = true;
  std::unique_ptr<TextMeasurer> measurer_;
  std::array<QFont, kBoxLineCount> fieldFonts_{};  // each line's font scaled to its field
  bool fontsFitted_ = false;                       // fieldFonts_ set by LayOut
  int lineLeft_ = 72;                              // left edge of the line boxes, in pixels
};

}  // namespace vellory
