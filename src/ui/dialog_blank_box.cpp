/*
 * Lets the user set how many labels to print for box captions without numbers, and hands the
 * choice back as text. The row text itself is the data: Ask fills the list, selecting a row loads
 * its count into the spinner, and a spinner change writes the row anew. The buttons put the
 * outcome in answer_ before they end the modal loop, and Ask returns it. loadingBlankCount_ keeps
 * the two directions apart, so that loading the spinner is not taken for an edit.
 */
#include "ui/dialog_blank_box.h"

#include <QCloseEvent>
#include <QStyledItemDelegate>
#include <cmath>
#include <cstdlib>

#include "text/module_utils.h"
#include "ui/dialog_message_boxes.h"
#include "ui/dialog_support.h"

namespace vellory {

namespace {

constexpr int kSpinnerMaximum = 500;

// The leading number of a text, as a number typed at the start of it reads:
// blanks skipped, an optional sign, digits and one decimal point; 0 when
// there is none.
double LeadingNumber(const std::string& text) { return LeadingNumberValue(text, true); }

// The list draws a TAB as nothing ("Oversize box6 labels"): a row is shown
// as its caption, a colon and its count ("Oversize box: 6 labels"), and
// keeps its TAB.
class BlankBoxRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Changes the drawn text and not the item, so item->text() still holds the TAB that CaptionOf
  // and BlankBoxRowCount split on.
  QString displayText(const QVariant& value, const QLocale& locale) const override {
    QString text = QStyledItemDelegate::displayText(value, locale);
    text.replace(QChar('\t'), QStringLiteral(": "));
    return text;
  }
};

std::string CaptionOf(const std::string& row) {
  size_t tab = row.find('\t');
  return tab == std::string::npos ? row : row.substr(0, tab);
}

}  // namespace

// A row without a TAB leaves the rest empty and so counts 1. Text from a second TAB on is dropped
// before the blank is looked for.
int32_t BlankBoxRowCount(const std::string& row) {
  size_t tab = row.find('\t');
  std::string rest = tab == std::string::npos ? std::string() : row.substr(tab + 1);
  size_t next = rest.find('\t');
  if (next != std::string::npos) rest.resize(next);
  size_t blank = rest.find(' ');
  if (blank == std::string::npos) return 1;
  // Halves round to even in the default rounding mode: "2.5 labels" gives 2 and "3.5 labels" gives
  // 4. The range checks stand before the cast because converting a double that int32_t cannot hold
  // is undefined.
  double v = std::nearbyint(LeadingNumber(rest.substr(0, blank)));
  if (v > 2147483647.0) return 2147483647;
  if (v < -2147483647.0) return -2147483647;
  return static_cast<int32_t>(v);
}

FakeBoxLabelsDialog::FakeBoxLabelsDialog(QWidget* parent) : QDialog(parent, kNoControlBoxFlags) {
  setObjectName("frmFakeBoxLabels");
  setWindowTitle("Box labels with blank box numbers");
  setModal(true);
  SizeTwips(this, 6015, 3615);

  lstBoxCaptions = new QListWidget(this);
  lstBoxCaptions->setObjectName("lstBoxCaptions");
  lstBoxCaptions->setSelectionMode(QAbstractItemView::SingleSelection);
  lstBoxCaptions->setSortingEnabled(false);
  // The view does not take ownership of a delegate; having the list as its parent is what deletes
  // it.
  lstBoxCaptions->setItemDelegate(new BlankBoxRowDelegate(lstBoxCaptions));
  PlaceTwips(lstBoxCaptions, 240, 240, 4815, 2595);

  UpDown1 = new QSpinBox(this);
  UpDown1->setObjectName("UpDown1");
  UpDown1->setRange(0, kSpinnerMaximum);
  UpDown1->setSingleStep(1);
  UpDown1->setValue(1);
  UpDown1->setEnabled(false);
  PlaceTwips(UpDown1, 5160, 480, 735, 375);

  struct ButtonDesign {
    const char* Caption;
    int Left, Top, Width, Height;
  };
  const ButtonDesign designs[4] = {{"&OK", 3840, 3000, 1215, 495},
                                   {"&Cancel label printing", 1560, 3000, 2175, 495},
                                   {"&Add", 5160, 1560, 735, 495},
                                   {"?", 240, 3000, 495, 495}};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QPushButton(designs[i].Caption, this);
    b->setObjectName(QString("Command1_%1").arg(i));
    b->setAutoDefault(false);
    PlaceTwips(b, designs[i].Left, designs[i].Top, designs[i].Width, designs[i].Height);
    connect(b, &QPushButton::clicked, this, [this, i] { ButtonClicked(i); });
    Command1[static_cast<size_t>(i)] = b;
  }
  Command1[3]->setToolTip(kHelpToolTip);

  // Connected after the controls have their first values, so construction runs neither handler.
  connect(lstBoxCaptions, &QListWidget::currentRowChanged, this, [this](int) { RowSelected(); });
  connect(UpDown1, &QSpinBox::valueChanged, this, &FakeBoxLabelsDialog::CountChanged);
}

void FakeBoxLabelsDialog::closeEvent(QCloseEvent* event) { event->ignore(); }

std::string FakeBoxLabelsDialog::Ask(const std::vector<std::string>& rows, int32_t labelsPerPage) {
  labelsPerPage_ = labelsPerPage;
  answer_.clear();
  // Emptied before the maximum goes back: a spinner left at 700 by a widened row drops to 500
  // there, and with a row still selected CountChanged would write the 500 into it.
  lstBoxCaptions->clear();
  UpDown1->setMaximum(kSpinnerMaximum);
  for (const std::string& r : rows) lstBoxCaptions->addItem(ToQ(r));
  if (lstBoxCaptions->count() == 0) return {};
  // Reaches RowSelected through currentRowChanged, which enables the spinner and loads the first
  // row's count.
  lstBoxCaptions->setCurrentRow(0);
  CenterForm(this);
  exec();
  return answer_;
}

std::vector<std::string> FakeBoxLabelsDialog::Rows() const {
  std::vector<std::string> rows;
  for (int i = 0; i < lstBoxCaptions->count(); ++i) rows.push_back(FromQ(lstBoxCaptions->item(i)->text()));
  return rows;
}

void FakeBoxLabelsDialog::RowSelected() {
  const int row = lstBoxCaptions->currentRow();
  if (row < 0) return;
  UpDown1->setEnabled(true);
  // Without the flag, selecting a row with a negative count could rewrite it as "0 labels",
  // although the user changed nothing.
  loadingBlankCount_ = true;
  const int32_t count = BlankBoxRowCount(FromQ(lstBoxCaptions->item(row)->text()));
  // A count beyond the spinner's range widens the range so the row can be
  // shown and edited; a negative count is shown as 0.
  if (count > UpDown1->maximum()) UpDown1->setMaximum(count);
  UpDown1->setValue(count < 0 ? 0 : count);
  loadingBlankCount_ = false;
}

void FakeBoxLabelsDialog::CountChanged(int value) {
  if (loadingBlankCount_) return;
  const int row = lstBoxCaptions->currentRow();
  if (row < 0) return;
  QListWidgetItem* item = lstBoxCaptions->item(row);
  // The row is rebuilt from its caption alone, so the old count goes: "Box\t6 labels" with value 1
  // becomes "Box\t1 label".
  std::string caption = CaptionOf(FromQ(item->text()));
  std::string text = value == 1 ? caption + "\t1 label" : caption + "\t" + std::to_string(value) + " labels";
  item->setText(ToQ(text));
}

void FakeBoxLabelsDialog::ButtonClicked(int index) {
  switch (index) {
    case 0: {
      answer_.clear();
      for (const std::string& r : Rows()) {
        if (answer_.empty()) {
          answer_ = r;
        } else {
          answer_ += '\n';
          answer_ += r;
        }
      }
      done(QDialog::Accepted);
      break;
    }
    // This closes with Accepted just as OK does; the outcome is told by answer_, not by the
    // dialog's result code.
    case 1:
      answer_ = "CANCEL";
      done(QDialog::Accepted);
      break;
    case 2: {
      std::string caption =
          ShowInputBox(this, "Give the caption for a type of primary container", "Define primary container", "");
      // An empty caption adds nothing and leaves the dialog open. A new row goes to the end of the
      // list and the selection stays where it was.
      if (caption.empty()) return;
      lstBoxCaptions->addItem(ToQ(caption + "\t" + std::to_string(labelsPerPage_) + " labels"));
      break;
    }
    case 3:
      if (OpenHelp) OpenHelp("divblanknumbers");
      answer_.clear();
      done(QDialog::Accepted);
      break;
    default: break;
  }
}

}  // namespace vellory
