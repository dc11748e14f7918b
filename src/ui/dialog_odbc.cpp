/*
 * Lays out three connection slots, lets the user edit and test them, and keeps a single slot
 * marked. The caller fills the dialog, runs it, then reads the answer and, on OK, the slots and
 * the mark; nothing is stored here. Slots are numbered 1 to 3 for callers but 0 to 2 in the
 * control arrays. Each change of a mark, by click or by code, passes through one handler that
 * keeps the marks exclusive. A test uses the texts as they stand in the fields, saved or not.
 */
#include "ui/dialog_odbc.h"

#include <QCloseEvent>

#include "labels/ui_port.h"
#include "ui/dialog_message_boxes.h"
#include "ui/dialog_support.h"

namespace vellory {

OdbcConnectionsDialog::OdbcConnectionsDialog(QWidget* parent) : QDialog(parent, kNoControlBoxFlags) {
  setObjectName("frmODBC");
  setWindowTitle("ODBC connections to ArchivesSpace");
  setModal(true);
  SizeTwips(this, 12180, 5805);

  for (int k = 0; k < 3; ++k) {
    const size_t i = static_cast<size_t>(k);
    auto* frame = new QGroupBox(QString("Connection %1").arg(k + 1), this);
    frame->setObjectName(QString("Frame1_%1").arg(k));
    // The frames start at 240, 4200 and 8160 twips; at 3735 wide, that leaves 225 between them.
    PlaceTwips(frame, 240 + k * 3960, 240, 3735, 4320);
    Frame1[i] = frame;

    Check1[i] = new QCheckBox("Use this one", frame);
    Check1[i]->setObjectName(QString("Check1_%1").arg(k));
    PlaceTwips(Check1[i], 240, 360, 3255, 375);

    // Puts a caption at the given height and its edit field 255 twips below, and returns the
    // field. The captures are references to this pass's frame and k, so it must not outlive the
    // pass.
    auto field = [&](const char* caption, int top, const char* name) {
      auto* l = new QLabel(caption, frame);
      PlaceTwips(l, 240, top, 3255, 255);
      auto* t = new QLineEdit(frame);
      t->setObjectName(QString("%1_%2").arg(name).arg(k));
      PlaceTwips(t, 240, top + 255, 3255, 375);
      return t;
    };
    txtConnection[i] = field("32-bit ODBC connection to ArchivesSpace", 840, "txtConnection");
    txtSignon[i] = field("ArchivesSpace read-only signon", 1560, "txtSignon");
    txtPassword[i] = field("ArchivesSpace read-only password", 2280, "txtPassword");
    txtPassword[i]->setEchoMode(QLineEdit::Password);

    Command1[i] = new QPushButton("Test", frame);
    Command1[i]->setObjectName(QString("Command1_%1").arg(k));
    // Keeps Enter in a text field from pressing this button, as QDialog would do with an
    // auto-default one.
    Command1[i]->setAutoDefault(false);
    PlaceTwips(Command1[i], 240, 3360, 1215, 495);

    // The toggled signal also fires on setChecked, so marks set by code reach MarkClicked too.
    connect(Check1[i], &QCheckBox::toggled, this, [this, k] { MarkClicked(k); });
    connect(Command1[i], &QPushButton::clicked, this, [this, k] { TestSlot(k); });
  }

  const char* captions[3] = {"&OK", "&Cancel", "?"};
  const int lefts[3] = {10680, 9240, 240};
  for (int k = 0; k < 3; ++k) {
    auto* b = new QPushButton(captions[k], this);
    b->setObjectName(QString("Command2_%1").arg(k));
    b->setAutoDefault(false);
    PlaceTwips(b, lefts[k], 4800, k == 2 ? 495 : 1215, 495);
    Command2[static_cast<size_t>(k)] = b;
  }
  Command2[2]->setToolTip(kHelpToolTip);
  // The answer is written before the dialog ends, so it is there when exec() returns. Both
  // handlers call done() directly, because reject() is overridden to do nothing.
  connect(Command2[0], &QPushButton::clicked, this, [this] {
    lblSecret->setText("OK");
    done(QDialog::Accepted);
  });
  connect(Command2[1], &QPushButton::clicked, this, [this] {
    lblSecret->setText("CANCEL");
    done(QDialog::Rejected);
  });
  connect(Command2[2], &QPushButton::clicked, this, [this] {
    if (OpenHelp) OpenHelp("installingodbc");
  });

  // Until OK or Cancel is pressed the caption stays "Label2", which is neither answer.
  lblSecret = new QLabel("Label2", this);
  lblSecret->setObjectName("lblSecret");
  lblSecret->setVisible(false);
  // Must come after all frames and buttons exist, since it measures and moves them.
  FitToCaptions();
}

void OdbcConnectionsDialog::FitToCaptions() {
  // Each frame as wide as its widest caption needs in the current font (at
  // least as designed); the frames side by side, the buttons under the
  // last one's right edge.
  const int margin = TwipsToPixels(240);
  int inner = TwipsToPixels(3255);
  for (QGroupBox* frame : Frame1) {
    for (QWidget* c : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (qobject_cast<QLabel*>(c) || qobject_cast<QCheckBox*>(c)) inner = std::max(inner, c->sizeHint().width());
    }
  }
  // With no caption wider than designed, 3255 plus two margins of 240 gives exactly the designed
  // 3735.
  const int frameWidth = std::max(TwipsToPixels(3735), inner + 2 * margin);
  const int gap = TwipsToPixels(225);
  for (size_t k = 0; k < Frame1.size(); ++k) {
    QGroupBox* frame = Frame1[k];
    frame->setGeometry(margin + static_cast<int>(k) * (frameWidth + gap), frame->y(), frameWidth, frame->height());
    for (QWidget* c : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      // The Test button keeps its own width; the captions, check box and fields take the common
      // one.
      if (c == Command1[k]) continue;
      c->resize(inner, c->height());
    }
  }
  // QRect::right() is left + width - 1, so one is added to get the true edge.
  const int right = Frame1.back()->geometry().right() + 1;
  Command2[0]->move(right - Command2[0]->width(), Command2[0]->y());
  // Placed from the OK button's new position, so OK has to move first.
  Command2[1]->move(Command2[0]->x() - TwipsToPixels(225) - Command2[1]->width(), Command2[1]->y());
  // As designed, the last frame ends at 11895 twips; with the margin that is 12135, so 12180 wins
  // until captions widen the frames.
  setFixedSize(std::max(TwipsToPixels(12180), right + margin), TwipsToPixels(5805));
}

void OdbcConnectionsDialog::closeEvent(QCloseEvent* event) { event->ignore(); }

// Marks may shift while the loop runs. Changing from slot 1 to slot 2, clearing slot 1 makes
// MarkClicked set it again, and marking slot 2 then clears it for good.
void OdbcConnectionsDialog::Fill(const std::array<OdbcSlotTexts, 3>& entries, int16_t useThis) {
  bool any = false;
  for (int k = 0; k < 3; ++k) {
    const size_t i = static_cast<size_t>(k);
    txtConnection[i]->setText(ToQ(entries[i].ConnectionName));
    txtSignon[i]->setText(ToQ(entries[i].Signon));
    txtPassword[i]->setText(ToQ(entries[i].Password));
    const bool mark = useThis == k + 1;
    Check1[i]->setChecked(mark);
    any = any || mark;
  }
  // A number outside 1 to 3, such as 0, marked nothing above.
  if (!any) Check1[0]->setChecked(true);
}

// The password comes back as typed; the masking affects only its display.
std::array<OdbcSlotTexts, 3> OdbcConnectionsDialog::Slots() const {
  std::array<OdbcSlotTexts, 3> entries;
  for (size_t i = 0; i < 3; ++i) {
    entries[i].ConnectionName = FromQ(txtConnection[i]->text());
    entries[i].Signon = FromQ(txtSignon[i]->text());
    entries[i].Password = FromQ(txtPassword[i]->text());
  }
  return entries;
}

int16_t OdbcConnectionsDialog::CheckedSlot() const {
  for (int k = 0; k < 3; ++k)
    if (Check1[static_cast<size_t>(k)]->isChecked()) return static_cast<int16_t>(k + 1);
  return 0;
}

std::string OdbcConnectionsDialog::Answer() const { return FromQ(lblSecret->text()); }

void OdbcConnectionsDialog::MarkClicked(int k) {
  // Each setChecked below emits toggled at once and calls this method again; the guard makes those
  // inner calls return without effect.
  if (markGuard_) return;
  markGuard_ = true;
  if (Check1[static_cast<size_t>(k)]->isChecked()) {
    for (int j = 0; j < 3; ++j) {
      if (j != k && Check1[static_cast<size_t>(j)]->isChecked()) Check1[static_cast<size_t>(j)]->setChecked(false);
    }
  } else if (!(k != 0 && Check1[0]->isChecked())) {
    // Reached when slot 1 itself was unticked, or when no mark is left on it: unticking slot 3
    // moves the mark to slot 1, and unticking slot 1 puts it straight back. A click therefore
    // cannot leave all three unmarked.
    Check1[0]->setChecked(true);
  }
  markGuard_ = false;
}

void OdbcConnectionsDialog::TestSlot(int k) {
  const size_t i = static_cast<size_t>(k);
  const std::string dsn = FromQ(txtConnection[i]->text());
  const std::string uid = FromQ(txtSignon[i]->text());
  const std::string pwd = FromQ(txtPassword[i]->text());
  SetBusyCursor(true);
  const ConnectionCheck result = Check ? Check(dsn, uid, pwd) : CheckOdbcConnection(dsn, uid, pwd, Timeouts);
  // Restored before the message box opens, which would otherwise be answered under the busy
  // cursor.
  SetBusyCursor(false);
  // Stored first, because the box blocks until the user answers it.
  LastTestMessage = ConnectionCheckMessage(result);
  ShowMessageBox(this, LastTestMessage, kConnectionTestTitle, MessageButtons::Ok, MessageIcon::None);
}

}  // namespace vellory
