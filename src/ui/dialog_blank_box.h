// "Box labels with blank box numbers": one row per box caption of the
// source ("Box" TAB "6 labels"), a spinner that sets the count of the
// selected row, Add for a caption the source did not hold, OK, "Cancel label
// printing" and help. It has no close box: Esc and the window manager's close
// are not answers. The dialog lives for the whole process and is hidden,
// not destroyed, after each showing.
#pragma once

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vellory {

class FakeBoxLabelsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FakeBoxLabelsDialog(QWidget* parent = nullptr);

  // Empties the list, adds the rows, selects row 0 and shows the dialog
  // modally. Returns the answer: the rows joined by LF after OK, "CANCEL"
  // after "Cancel label printing", "" after help. `labelsPerPage` is the
  // count Add gives a new caption. Shows nothing and returns "" for no rows.
  std::string Ask(const std::vector<std::string>& rows, int32_t labelsPerPage);

  // The rows as they stand.
  std::vector<std::string> Rows() const;

  // Opens a help topic (set by the window; nothing when unset).
  std::function<void(const std::string& anchor)> OpenHelp;

  // The controls keep the window's control names (their objectName).
  QListWidget* lstBoxCaptions = nullptr;  // NOLINT(readability-identifier-naming)
  QSpinBox* UpDown1 = nullptr;
  std::array<QPushButton*, 4> Command1{};  // 0 OK, 1 Cancel label printing, 2 Add, 3 help

 protected:
  void reject() override {}
  void closeEvent(QCloseEvent* event) override;

 private:
  void RowSelected();
  void CountChanged(int value);
  void ButtonClicked(int index);

  std::string answer_;
  bool loadingBlankCount_ = false;  // gLoadingBlankCount
  int32_t labelsPerPage_ = 0;
};

// The count a row stands for: the number before the first blank of the text
// after its TAB ("Box\t6 labels" -> 6, "Box\t1 label" -> 1), 1 when that text
// holds no blank.
int32_t BlankBoxRowCount(const std::string& row);

}  // namespace vellory
