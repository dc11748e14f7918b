// "ODBC connections to ArchivesSpace": the three stored connections side by
// side (data source name, read-only sign-on, masked password), one "Use this
// one" mark, a Test button per slot, OK, Cancel and help. The answer is the
// caption of the hidden label lblSecret: "OK" or "CANCEL". No close box:
// Esc and the window manager's close are not answers.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "odbc/odbc_connection.h"
#include "ui/dialog_connection_check.h"

namespace vellory {

using OdbcSlotTexts = OdbcConnection;

class OdbcConnectionsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit OdbcConnectionsDialog(QWidget* parent = nullptr);

  // Fills slot s (1 to 3) from entries[s - 1] and marks slot `useThis`, or
  // slot 1 when `useThis` names none.
  void Fill(const std::array<OdbcSlotTexts, 3>& entries, int16_t useThis);
  std::array<OdbcSlotTexts, 3> Slots() const;
  // The marked slot (1 to 3), 0 when none is marked.
  int16_t CheckedSlot() const;
  // "OK" or "CANCEL" once the dialog hid itself.
  std::string Answer() const;

  // The test of a slot; unset: CheckOdbcConnection with `Timeouts`.
  std::function<ConnectionCheck(const std::string& dsn, const std::string& uid, const std::string& pwd)> Check;
  OdbcTimeouts Timeouts;
  std::function<void(const std::string& anchor)> OpenHelp;
  // What the test showed last (tests read it).
  std::string LastTestMessage;

  std::array<QGroupBox*, 3> Frame1{};
  std::array<QCheckBox*, 3> Check1{};
  // The controls keep the window's control names (their objectName).
  std::array<QLineEdit*, 3> txtConnection{};  // NOLINT(readability-identifier-naming)
  std::array<QLineEdit*, 3> txtSignon{};      // NOLINT(readability-identifier-naming)
  std::array<QLineEdit*, 3> txtPassword{};    // NOLINT(readability-identifier-naming)
  std::array<QPushButton*, 3> Command1{};     // Test
  std::array<QPushButton*, 3> Command2{};     // 0 OK, 1 Cancel, 2 help
  QLabel* lblSecret = nullptr;                // NOLINT(readability-identifier-naming)

 protected:
  void reject() override {}
  void closeEvent(QCloseEvent* event) override;

 private:
  void MarkClicked(int k);
  void TestSlot(int k);
  void FitToCaptions();

  bool markGuard_ = false;
};

}  // namespace vellory
