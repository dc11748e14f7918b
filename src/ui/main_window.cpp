// The main window's wiring: signals to handlers, start-up, the command
// buttons and the end of the program.
#include "ui/main_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "platform/text_measurer.h"
#include "ui/up_down.h"
#include "ui/widget_colors.h"
#include "ui/window_state.h"

namespace vellory {

// The controls are built first because Connect walks the maps that Build fills. Signals raised
// while building reach none of the handlers wired in Connect.
MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
  Build();
  Connect();
  setEnabled(false);  // enabled at the end of start-up
}

// Defined here, where TextMeasurer is a complete type: the header only declares it, and the
// unique_ptr holding it needs the full type to delete it.
MainWindow::~MainWindow() = default;

// Every call returns the same measurer, so font settings made by one caller are still there for
// the next; set the font before measuring.
TextMeasurer& MainWindow::Ghost() {
  if (!ghost_) ghost_ = std::make_unique<TextMeasurer>();
  return *ghost_;
}

// A null box, as the accessors give for an unused index, counts as unchecked.
int MainWindow::CheckValue(const QCheckBox* box) { return box && box->isChecked() ? 1 : 0; }

void MainWindow::FillCombo(QComboBox* combo, const QStringList& items) {
  // The earlier blocking state is kept and put back, so a caller that had already blocked the
  // combo's signals still has them blocked afterwards.
  const bool blocked = combo->blockSignals(true);
  combo->clear();
  combo->addItems(items);
  // Adding items to an empty combo box makes Qt select the first one, so the selection has to be
  // cleared after filling.
  combo->setCurrentIndex(-1);
  combo->blockSignals(blocked);
}

void MainWindow::Connect() {
  for (auto& [i, b] : command1_) {
    // A copy for the lambda to hold, since a structured binding cannot be captured before C++20.
    // Each button thus keeps its own number.
    const int index = i;
    connect(b, &QPushButton::clicked, this, [this, index] { Command1_Click(index); });
  }
  auto markOnToggle = [this](std::map<int, QCheckBox*>& array) {
    for (auto& [i, c] : array) connect(c, &QCheckBox::toggled, this, [this] { MarkThemeChanged(); });
  };
  markOnToggle(chkBaseBold_);
  markOnToggle(chkBaseItalic_);
  for (auto* array :
       {&optApplyWarningLine_, &optComponentID_, &optSeparateBox_, &optSeparateFolder_, &optTruncateCaption_}) {
    for (auto& [i, o] : *array)
      connect(o, &QRadioButton::toggled, this, [this](bool on) {
        // One choice toggles two buttons of a group, the old one off and the new one on; only the
        // latter counts.
        if (on) MarkThemeChanged();
      });
  }
  for (auto& [i, c] : cmbSeriesLabel_)
    connect(c, &QComboBox::currentIndexChanged, this, [this] { MarkThemeChanged(); });

  // Hooks are looked up when the signal arrives, not here, so they can be installed after the
  // window is constructed, as main does.
  connect(lstThemes_, &QListWidget::currentRowChanged, this, [this] {
    if (WindowHooks.lstThemes_Click) WindowHooks.lstThemes_Click(*this);
  });
  for (auto& [i, b] : cmdUpDown_) {
    const int index = i;
    connect(b, &QPushButton::clicked, this, [this, index] {
      if (WindowHooks.cmdUpDown_Click) WindowHooks.cmdUpDown_Click(*this, index);
    });
  }
  for (auto& [i, b] : cmdTheme_) {
    const int index = i;
    connect(b, &QPushButton::clicked, this, [this, index] {
      if (WindowHooks.cmdTheme_Click) WindowHooks.cmdTheme_Click(*this, index);
    });
  }

  for (auto& [i, c] : chkBold_) {
    const int index = i;
    connect(c, &QCheckBox::toggled, this, [this, index] { chkBold_Click(index); });
  }
  for (auto& [i, c] : chkItalic_) {
    const int index = i;
    connect(c, &QCheckBox::toggled, this, [this, index] { chkItalic_Click(index); });
  }
  connect(chkBoldFolder_, &QCheckBox::toggled, this, [this] { chkBoldFolder_Click(); });
  connect(chkItalicFolder_, &QCheckBox::toggled, this, [this] { chkItalicFolder_Click(); });
  for (auto& [i, c] : cmbLabelType_) {
    const int index = i;
    connect(c, &QComboBox::currentIndexChanged, this, [this, index](int row) {
      // Clearing the selection reports row -1, which is no choice of a label type and is skipped.
      if (row >= 0) cmbLabelType_Click(index);
    });
  }
  connect(SSTab1_, &QTabWidget::currentChanged, this, [this](int) {
    // Qt signals after the tab has moved, so the tab just left is known only from shownTab_. Going
    // from tab 0 to tab 2 stores 2 and calls SSTab1_Click(0).
    const int previous = shownTab_;
    shownTab_ = SSTab1_->currentIndex();
    SSTab1_Click(previous);
  });
  for (auto& [i, t] : txtBoxLabel_) {
    const int index = i;
    connect(t, &QLineEdit::textChanged, this, [this, index] { txtBoxLabel_Change(index); });
  }
  for (auto& [i, t] : txtGeneric_) {
    const int index = i;
    connect(t, &QLineEdit::textChanged, this, [this, index] { txtGeneric_Change(index); });
  }
  for (auto& [i, s] : updUpDown_) {
    const int index = i;
    connect(s, &UpDown::valueChanged, this, [this, index] { updUpDown_Change(index); });
  }
  for (auto& [i, o] : optBehavior_) {
    const int index = i;
    connect(o, &QRadioButton::toggled, this, [this, index](bool on) {
      if (on) optBehavior_Click(index);
    });
  }
  for (auto& [i, c] : cmbGeneric_) {
    const int index = i;
    connect(c, &QComboBox::currentIndexChanged, this, [this, index] { cmbGeneric_Click(index); });
  }
  for (auto& [i, c] : cmbColumn_) {
    const int index = i;
    connect(c, &QComboBox::currentIndexChanged, this, [this, index] { cmbColumn_Click(index); });
  }
  for (auto& [i, c] : chkGeneric_) {
    const int index = i;
    connect(c, &QCheckBox::toggled, this, [this, index] { chkGeneric_Click(index); });
  }
  for (auto& [i, c] : chkLeaveBlank_) {
    const int index = i;
    connect(c, &QCheckBox::toggled, this, [this, index] { chkLeaveBlank_Click(index); });
  }
  for (auto& [i, l] : lstGeneric_) {
    const int index = i;
    connect(l, &QListWidget::itemSelectionChanged, this, [this, index] { lstGeneric_Click(index); });
  }
}

// Only observes: the focus event goes on to the base class, so the text box still handles it.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    for (auto& [i, t] : txtBoxLabel_)
      if (t == watched) txtBoxLabel_GotFocus(i);
    for (auto& [i, t] : txtGeneric_)
      if (t == watched) txtGeneric_GotFocus(i);
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::SelectEntry(QComboBox* combo, int index) {
  // setCurrentIndex emits nothing when the index stays the same, so the two cases are split and
  // the handler runs once in either.
  if (combo->currentIndex() != index) {
    combo->setCurrentIndex(index);
    return;
  }
  // The same entry again: a list box's click would still run its handler.
  emit combo->currentIndexChanged(index);
}

void MainWindow::MarkThemeChanged() {
  // Values set while the window loads are not user changes. After the first change this returns
  // early, so code that disables the save button must also clear gThemeChanged, or later edits
  // will not enable it again.
  if (gThemeChanged || gLoadingWindow) return;
  gThemeChanged = true;
  Command1(7)->setEnabled(true);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (ended_) {
    event->accept();
    return;
  }
  // The window's close box does what Exit (or Cancel during a run) does.
  event->ignore();
  Command1_Click(2);
}

void MainWindow::EndProgram() {
  // Must be set before close(), or closeEvent would refuse and treat the request as another press
  // of button 2.
  ended_ = true;
  // A hook replaces both the closing and the exit from the event loop.
  if (WindowHooks.EndProgram) {
    WindowHooks.EndProgram(*this);
    return;
  }
  close();
  QApplication::exit(0);
}

}  // namespace vellory
