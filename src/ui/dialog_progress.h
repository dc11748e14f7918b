// "Progress": the window long work shows while it runs. A status text, a
// progress bar with its percentage and a Cancel button that asks the work to
// stop. The work writes the percentage as a whole number into the hidden
// label 2; the window shows it beside the bar with "%" and moves the bar.
// No close box: the window stays until the program ends.
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace vellory {

class ProgressWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressWindow(QWidget* parent = nullptr);

  // Writes label `index` (0 status, 1 shown percentage, 2 percentage as the
  // work writes it, 3 a further line). Writing label 2 updates label 1 and
  // the bar; writing a label its own text again changes nothing.
  void SetLabel(int index, std::string_view text);
  std::string Label(int index) const;
  void SetLabelVisible(int index, bool visible);
  // The bar and the shown percentage together.
  void SetBarVisible(bool visible);

  // Runs when Cancel is pressed.
  std::function<void()> OnCancel;

  QProgressBar* ProgressBar1 = nullptr;
  std::array<QLabel*, 4> Label1{};
  // The controls keep the window's control names (their objectName).
  QPushButton* Command1_0 = nullptr;  // NOLINT(readability-identifier-naming)

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void PercentageWritten();
};

}  // namespace vellory
