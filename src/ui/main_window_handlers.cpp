// The handlers of the main window's settings: start-up, commands, layout
// settings and the line-width check, source and data-mapping settings.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "ui/main_window.h"
#include "ui/up_down.h"
#include "ui/widget_colors.h"
#include "ui/window_state.h"

namespace vellory {

void MainWindow::Form_Load() {}
void MainWindow::Command1_Click(int) {}
void MainWindow::ValidateTheme() {}
void MainWindow::CopySampleFontToBoxLines() {}
void MainWindow::ShowConnectionCaption() {}
void MainWindow::LoadPrototypeCatalog() {}
void MainWindow::LoadSeriesCaptions(const std::string&) {}
void MainWindow::CheckBoxLineWidth(QLineEdit*, int, int, int, QLabel*, bool) {}
void MainWindow::cmbLabelType_Click(int) {}
void MainWindow::chkBold_Click(int) {}
void MainWindow::chkItalic_Click(int) {}
void MainWindow::chkBoldFolder_Click() {}
void MainWindow::chkItalicFolder_Click() {}
void MainWindow::txtBoxLabel_Change(int) {}
void MainWindow::txtBoxLabel_GotFocus(int) {}
void MainWindow::txtGeneric_GotFocus(int) {}
void MainWindow::updUpDown_Change(int) {}
void MainWindow::SSTab1_Click(int) {}
void MainWindow::optBehavior_Click(int) {}
void MainWindow::txtGeneric_Change(int) {}
void MainWindow::cmbGeneric_Click(int) {}
void MainWindow::cmbColumn_Click(int) {}
void MainWindow::chkLeaveBlank_Click(int) {}
void MainWindow::chkGeneric_Click(int) {}
void MainWindow::lstGeneric_Click(int) {}
void MainWindow::ArrangeDataMappingTab(bool, bool, int) {}
void MainWindow::ShowAsColumnNames() {}
void MainWindow::ShowAsDataMapping() {}
void MainWindow::OfferRestrictionsOption(bool) {}

}  // namespace vellory
