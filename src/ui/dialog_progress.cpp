/*
 * Builds the progress window at fixed positions and turns the texts the work writes into what it
 * shows. SetLabel stores a text; for label 2 it goes on to PercentageWritten, which copies the
 * text with "%" to label 1 and sets the bar from its leading number. Cancel only calls OnCancel,
 * so stopping is left to whoever set that function.
 */
#include "ui/dialog_progress.h"

#include <QCloseEvent>
#include <algorithm>
#include <cstdlib>

#include "ui/dialog_support.h"

namespace vellory {

namespace {

// The whole number a percentage text starts with; 0 for none.
int LeadingWholeNumber(const std::string& text) {
  // " 37.5" gives 37, "-4" gives -4 and "abc" gives 0.
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    // Stops long before the number could overflow; the caller limits it to 100 anyway.
    if (v > 1000000) break;
  }
  return static_cast<int>(negative ? -v : v);
}

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent) : QWidget(parent, kNoControlBoxFlags) {
  setObjectName("frmAsSplash");
  setWindowTitle("Progress");
  SizeTwips(this, 6330, 3420);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  PlaceTwips(ProgressBar1, 360, 240, 5175, 375);

  const int places[4][4] = {{360, 840, 5655, 855}, {5640, 360, 615, 375}, {0, 0, 0, 0}, {360, 1800, 5655, 855}};
  for (int i = 0; i < 4; ++i) {
    auto* l = new QLabel(this);
    l->setObjectName(QString("Label1_%1").arg(i));
    l->setTextFormat(Qt::PlainText);
    if (i == 0 || i == 3) l->setWordWrap(true);
    PlaceTwips(l, places[i][0], places[i][1], places[i][2], places[i][3]);
    Label1[static_cast<size_t>(i)] = l;
  }
  Label1[2]->setVisible(false);
  Label1[3]->setVisible(false);

  Command1_0 = new QPushButton("&Cancel", this);
  Command1_0->setObjectName("Command1_0");
  PlaceTwips(Command1_0, 2640, 2760, 1215, 495);
  connect(Command1_0, &QPushButton::clicked, this, [this] {
    // Calling an empty std::function throws, so an unset one is skipped.
    if (OnCancel) OnCancel();
  });
}

// Ignoring the event keeps the window open.
void ProgressWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

void ProgressWindow::SetLabel(int index, std::string_view text) {
  if (index < 0 || index > 3) return;
  QLabel* l = Label1[static_cast<size_t>(index)];
  const QString q = ToQ(text);
  // For label 2 this also skips the update of label 1 and the bar.
  if (l->text() == q) return;
  l->setText(q);
  if (index == 2) PercentageWritten();
}

std::string ProgressWindow::Label(int index) const {
  if (index < 0 || index > 3) return {};
  return FromQ(Label1[static_cast<size_t>(index)]->text());
}

void ProgressWindow::SetLabelVisible(int index, bool visible) {
  if (index < 0 || index > 3) return;
  Label1[static_cast<size_t>(index)]->setVisible(visible);
}

void ProgressWindow::SetBarVisible(bool visible) {
  ProgressBar1->setVisible(visible);
  Label1[1]->setVisible(visible);
}

void ProgressWindow::PercentageWritten() {
  const std::string written = FromQ(Label1[2]->text());
  Label1[1]->setText(ToQ(written + "%"));
  // Only the bar is limited: "120" shows as "120%" beside a full bar.
  ProgressBar1->setValue(std::clamp(LeadingWholeNumber(written), 0, 100));
}

}  // namespace vellory
