/*
 * Shows the box labels of a run one at a time for editing before they are printed. Review borrows
 * the caller's session, fits the controls, shows record 1 and runs the modal loop; its result says
 * whether to print. Edits go straight into the session's records as they are made, so answering
 * "do not print" does not take them back. loading_ marks text and deletion changes made by the
 * dialog itself, which must not be stored as edits. Text and style changes both end in
 * CheckLineWidth, which fits the line's font and marks a line too wide for the label.
 */
#include "ui/dialog_box_review.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QFont>
#include <QFontMetricsF>
#include <QPalette>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "labels/box_label_review.h"
#include "labels/caption_rtf.h"
#include "platform/text_measurer.h"
#include "ui/dialog_choose_label.h"
#include "ui/dialog_support.h"
#include "ui/widget_colors.h"

namespace vellory {

namespace {

constexpr int kLineLeft = 1080;
constexpr int kLineWidth = 4695;
constexpr int kLineHeight = 375;
constexpr int kWarningHeight = 495;
constexpr int kBoldLeft = 6000;
constexpr int kItalicLeft = 6600;
constexpr int kColorLeft = 7080;
constexpr int kCaptionLeft = 120;
constexpr int kWarningFontPoints = 18;

// The caption label of line i: "Line 1:" to "Line 8:" are Label1(23) to
// Label1(30), "Line 9:" to "Line 14:" Label1(0) to Label1(5), the warning
// row's Label1(6).
int CaptionIndex(int i) { return i < 8 ? 23 + i : i - 8; }

// The first 14 rows take their tops from the table; the warning row stands at 6480 twips until a
// layout moves it.
int RowTop(int i) { return i < 14 ? kReviewRowTops[static_cast<size_t>(i)] : 6480; }

// A row's caption, right-aligned against its line box, whose left edge is
// `lineLeft` pixels.
void PlaceCaption(QLabel* caption, int top, int lineLeft) {
  // The caption runs from its fixed left edge to 60 twips short of the line box, so lineLeft must
  // be worked out first. It grows taller than 375 twips when the font needs it.
  const int left = TwipsToPixels(kCaptionLeft);
  caption->setGeometry(left, TwipsToPixels(top), lineLeft - TwipsToPixels(60) - left,
                       std::max(TwipsToPixels(375), caption->sizeHint().height()));
}

// The text as it is measured: every "<...>" element removed, from the end
// of the text back to its start; a "<" without a ">" after it stays.
std::string WithoutMarkup(std::string text) {
  // Going backwards, an erasure moves only text already looked at. "<b>Box</b> 3" loses "</b>"
  // first, then "<b>", and gives "Box 3"; "a < b" stays whole.
  for (size_t i = text.size(); i-- > 0;) {
    if (text[i] != '<') continue;
    size_t close = text.find('>', i);
    if (close != std::string::npos) text.erase(i, close - i + 1);
  }
  return text;
}

// The width a line box gives its text: the box less its frame and the two
// pixels a line edit keeps free on each side of the text.
double FieldTextWidth(const QLineEdit* box) {
  const int frame = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) : 0;
  const QMargins m = box->textMargins();
  return box->width() - 2 * frame - m.left() - m.right() - 4;
}

// The pixels this screen gives a width the text measurer gave in twips: the
// measurer counts 15 twips to a pixel of a 96-dpi screen.
double ScreenPixels(const QWidget* w, double twips) { return twips / 15.0 * w->logicalDpiX() / 96.0; }

QColor OleToQColor(int32_t ole) { return FromOleColor(static_cast<uint32_t>(ole)); }
int32_t QColorToOle(const QColor& c) { return static_cast<int32_t>(ToOleColor(c)); }

}  // namespace

BoxReviewDialog::BoxReviewDialog(QWidget* parent) : QDialog(parent, kNoControlBoxFlags) {
  setObjectName("frmBoxReview");
  setWindowTitle("Review box labels before printing");
  setModal(true);
  SizeTwips(this, 8325, 8925);

  for (int i = 0; i < kBoxLineCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    auto* t = new QLineEdit(this);
    t->setObjectName(QString("txtBoxLabel_%1").arg(i));
    t->setAlignment(Qt::AlignCenter);
    // The colours are set outright and not left to the desktop's theme, because CheckLineWidth
    // compares against exact white to tell whether a line is already marked as too wide.
    QPalette pal = t->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    t->setPalette(pal);
    txtBoxLabel[k] = t;
    auto* b = new QCheckBox(this);
    b->setObjectName(QString("chkBold_%1").arg(i));
    chkBold[k] = b;
    auto* it = new QCheckBox(this);
    it->setObjectName(QString("chkItalic_%1").arg(i));
    chkItalic[k] = it;
    auto* c = new QLabel(i < 14 ? QString("Line %1:").arg(i + 1) : QString("Warning:"), this);
    c->setObjectName(QString("Label1_%1").arg(i < 14 ? CaptionIndex(i) : 6));
    c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LineCaption[k] = c;
    connect(t, &QLineEdit::textChanged, this, [this, i] { LineEdited(i); });
    connect(b, &QCheckBox::toggled, this, [this, i] { StyleClicked(i, true); });
    connect(it, &QCheckBox::toggled, this, [this, i] { StyleClicked(i, false); });
  }
  auto* boldHead = new QLabel(" Bold", this);
  boldHead->setObjectName("Label1_35");
  PlaceTwips(boldHead, 5880, 240, 615, 255);
  auto* italicHead = new QLabel(" Italic", this);
  italicHead->setObjectName("Label1_36");
  PlaceTwips(italicHead, 6480, 240, 615, 255);

  chkDeleted = new QCheckBox("Deleted", this);
  chkDeleted->setObjectName("chkDeleted");
  PlaceTwips(chkDeleted, 1320, 6960, 1695, 375);
  connect(chkDeleted, &QCheckBox::toggled, this, [this] { DeletedClicked(); });

  txtBoxNumber = new QLineEdit(this);
  txtBoxNumber->setObjectName("txtBoxNumber");
  txtBoxNumber->setReadOnly(true);
  txtBoxNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  {
    QPalette pal = txtBoxNumber->palette();
    pal.setColor(QPalette::Base, palette().color(QPalette::Button));
    txtBoxNumber->setPalette(pal);
  }
  PlaceTwips(txtBoxNumber, 3240, 7200, 2535, 375);

  UpDown1 = new QSpinBox(this);
  UpDown1->setObjectName("UpDown1");
  UpDown1->setRange(1, 1);
  PlaceTwips(UpDown1, 1320, 7560, 855, 360);
  // Connected after setRange, which moves the spinner from its initial 0 to 1 and would otherwise
  // call ShowRecord during construction.
  connect(UpDown1, &QSpinBox::valueChanged, this, [this](int v) { ShowRecord(v); });

  lblSequence = new QLabel(this);
  lblSequence->setObjectName("lblSequence");
  PlaceTwips(lblSequence, 2400, 7680, 2175, 255);
  lblTwipCount = new QLabel(this);
  lblTwipCount->setObjectName("lblTwipCount");
  PlaceTwips(lblTwipCount, 6600, 7320, 1605, 495);

  struct ButtonDesign {
    int Index;
    const char* Caption;
    int Left, Top, Width, Height;
  };
  // Index is the button's place in Command1 and its object name; the order here is the order of
  // creation, which Qt also takes as the tab order.
  const ButtonDesign designs[] = {{6, "Color", kColorLeft, 6480, 855, 375},
                                  {2, "?", 240, 8280, 495, 495},
                                  {3, "&First page start at ...", 960, 8280, 2295, 495},
                                  {1, "Do not print any bo&x labels", 3360, 8280, 2295, 495},
                                  {0, "&Print these box labels", 5760, 8280, 2415, 495}};
  for (const ButtonDesign& d : designs) {
    auto* b = new QPushButton(d.Caption, this);
    b->setObjectName(QString("Command1_%1").arg(d.Index));
    b->setAutoDefault(false);
    PlaceTwips(b, d.Left, d.Top, d.Width, d.Height);
    const int index = d.Index;
    connect(b, &QPushButton::clicked, this, [this, index] { ButtonClicked(index); });
    Command1[static_cast<size_t>(d.Index)] = b;
  }
  Command1[2]->setToolTip(kHelpToolTip);
  // Needs the buttons and captions to exist, and must come before the rows are placed, since it
  // works out lineLeft_, where the line boxes start.
  FitButtons();

  // Rows as designed, until a session lays them out.
  for (int i = 0; i < kBoxLineCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    const int top = RowTop(i);
    PlaceLine(i, top, i == 14 ? kWarningHeight : kLineHeight);
    PlaceTwips(chkBold[k], kBoldLeft, top, 375, 375);
    PlaceTwips(chkItalic[k], kItalicLeft, top, 375, 375);
    PlaceCaption(LineCaption[k], i == 14 ? 6600 : top, lineLeft_);
  }
}

// Defined in this file because TextMeasurer is a complete type here, which deleting the object
// behind measurer_ needs.
BoxReviewDialog::~BoxReviewDialog() = default;

// The window manager's close is refused, so that closing the window cannot stand in for an answer.
void BoxReviewDialog::closeEvent(QCloseEvent* event) { event->ignore(); }

// The record on show, or null when there is none. Records count from 1: with a Count of 3 the
// vector must hold 4 elements, and element 0 is not reached. The pointer goes straight into the
// session's vector, so it must not be kept across a change of the vector's size.
BoxLabelRecord* BoxReviewDialog::Record() {
  if (session_ == nullptr || session_->Records == nullptr) return nullptr;
  if (reviewed_ < 1 || reviewed_ > session_->Count) return nullptr;
  if (static_cast<size_t>(reviewed_) >= session_->Records->size()) return nullptr;
  return &(*session_->Records)[static_cast<size_t>(reviewed_)];
}

// The session is borrowed for the length of the call and must outlive it. print_ starts as true,
// and the "do not print" button is what turns it to false.
bool BoxReviewDialog::Review(BoxReviewSession& session) {
  session_ = &session;
  print_ = true;
  // With no record on show, Record() gives null, so nothing done before ShowRecord can write into
  // a record. This matters for StyleClicked, which stores without looking at loading_.
  reviewed_ = 0;
  const int16_t first = session.BoxFirstLabel != nullptr ? *session.BoxFirstLabel : 0;
  Command1[3]->setText(ToQ(FirstPageStartCaption(first)));
  {
    const bool was = loading_;
    loading_ = true;
    // Shrinking the range or setting the value could call ShowRecord before the layout is ready,
    // so the spinner's signals are held back. The maximum stays at least 1, which keeps the range
    // valid for an empty session.
    UpDown1->blockSignals(true);
    UpDown1->setRange(1, std::max(1, session.Count));
    UpDown1->setValue(1);
    UpDown1->blockSignals(false);
    loading_ = was;
  }
  QFont bold = txtBoxNumber->font();
  bold.setBold(true);
  txtBoxNumber->setFont(bold);
  // Fitted again because the caption of button 3 has just changed and the font may differ from the
  // one at construction. LayOut then uses the new lineLeft_.
  FitButtons();
  LayOut();
  // Record 1 is shown on every showing, also when the spinner already
  // stood at 1 from the showing before.
  ShowRecord(1);
  CenterForm(this);
  exec();
  // The handlers test session_ for null, so a signal that comes after the loop has ended no longer
  // reaches the caller's data.
  session_ = nullptr;
  return print_;
}

// Dereferences session_ unchecked, so it may run only while Review holds a session. The order
// counts: base fonts first, then the positions, then the scaling, which reads the finished widths
// of the boxes.
void BoxReviewDialog::LayOut() {
  // Nothing the layout does to the boxes is an edit of a record.
  const bool was = loading_;
  loading_ = true;
  for (int i = 0; i < kBoxLineCount; ++i) {
    QFont f = txtBoxLabel[static_cast<size_t>(i)]->font();
    if (!session_->FontName.empty()) f.setFamily(ToQ(session_->FontName));
    // Going back to the session's size starts the scaling below from the full size again, and not
    // from the font already scaled in an earlier showing.
    if (session_->FontSize > 0) f.setPointSize(session_->FontSize);
    txtBoxLabel[static_cast<size_t>(i)]->setFont(f);
  }
  for (int i = 0; i < kBoxLineCount; ++i) {
    PlaceLine(i, RowTop(i), i == kWarningLine ? kWarningHeight : kLineHeight);
    PlaceCaption(LineCaption[static_cast<size_t>(i)], i == kWarningLine ? 6600 : RowTop(i), lineLeft_);
  }
  if (session_->BoxPrototype != nullptr) {
    const BoxReviewLayout layout = ComputeBoxReviewLayout(*session_->BoxPrototype);
    for (int i = 0; i < kBoxLineCount; ++i) {
      const size_t k = static_cast<size_t>(i);
      const bool row = layout.RowVisible[k];
      // Clearing fires LineEdited, but loading_ keeps the empty text out of the records.
      // ShowRecord later fills the field from the record again, hidden or not.
      if (!row && i < 14) txtBoxLabel[k]->clear();
      txtBoxLabel[k]->setVisible(row);
      chkBold[k]->setVisible(row);
      chkItalic[k]->setVisible(row);
      LineCaption[k]->setVisible(layout.LabelVisible[k]);
    }
    QLineEdit* w = txtBoxLabel[kWarningLine];
    LineCaption[kWarningLine]->setText(ToQ(layout.WarningLabel));
    PlaceCaption(LineCaption[kWarningLine], layout.WarningLabelTop, lineLeft_);
    // A layout height of 0 or less means none was given, and the designed height is used.
    const int height = layout.WarningHeight > 0 ? layout.WarningHeight : kWarningHeight;
    PlaceLine(kWarningLine, layout.WarningTop, height);
    PlaceTwips(chkBold[kWarningLine], kBoldLeft, layout.WarningTop, 375, 375);
    PlaceTwips(chkItalic[kWarningLine], kItalicLeft, layout.WarningTop, 375, 375);
    PlaceTwips(Command1[6], kColorLeft, layout.WarningTop, 855, 375);
    // PlaceTwips has just set the designed width, so the button is widened again where its caption
    // needs more.
    Command1[6]->resize(std::max(Command1[6]->width(), Command1[6]->sizeHint().width()), Command1[6]->height());
    Command1[6]->setVisible(layout.ColorButtonVisible);
    if (layout.WarningFontSize > 0) {
      QFont f = w->font();
      f.setPointSize(layout.WarningFontSize);
      w->setFont(f);
    }
    if (layout.WarningBlack) {
      QPalette pal = w->palette();
      pal.setColor(QPalette::Text, Qt::black);
      w->setPalette(pal);
    }
  }
  // From here CheckLineWidth may build fonts from fieldFonts_, which the loop below fills before a
  // record is shown.
  fontsFitted_ = true;
  // A line as wide as the label fills its box: the fields are narrower than
  // most labels, so each line's font is scaled by the field's width over
  // the label's.
  for (int i = 0; i < kBoxLineCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    QFont f = txtBoxLabel[k]->font();
    const double label = ScreenPixels(this, static_cast<double>(session_->MaximumLineLength));
    const double field = FieldTextWidth(txtBoxLabel[k]);
    // With a label 400 pixels wide and a field of 300, a 16-point font becomes 16 * 300 / 400 = 12
    // points. A field at least as wide as the label keeps its font, and so does a font whose size
    // is set in pixels, for which pointSizeF gives -1.
    if (label > 0 && field > 0 && field < label && f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * field / label);
    fieldFonts_[k] = f;
    txtBoxLabel[k]->setFont(f);
  }
  loading_ = was;
}

void BoxReviewDialog::PlaceLine(int i, int top, int height) {
  // The boxes end where designed; they start right of the widest caption.
  const int right = TwipsToPixels(kLineLeft + kLineWidth);
  txtBoxLabel[static_cast<size_t>(i)]->setGeometry(lineLeft_, TwipsToPixels(top), right - lineLeft_,
                                                   TwipsToPixels(height));
}

void BoxReviewDialog::FitButtons() {
  // The line boxes start where designed, or further right when a caption
  // ("Warning:", "Line 14:") needs more room in the current font.
  int widest = 0;
  for (QLabel* c : LineCaption) widest = std::max(widest, c->sizeHint().width());
  for (const char* text : {"Line 14:", "Warning:"})
    widest = std::max(widest, LineCaption[0]->fontMetrics().horizontalAdvance(QString(text)) + 2);
  // The 120 twips before the caption and the 60 after it are the ones PlaceCaption takes off
  // again, so the widest caption gets just the width it needs.
  lineLeft_ = std::max(TwipsToPixels(kLineLeft), TwipsToPixels(kCaptionLeft + 60) + widest);
  // The buttons of the bottom row, left to right, each at least as wide as
  // its caption needs in the current font; the dialog widens when they
  // need more room than designed.
  struct Slot {
    int Index, Left, Width;
  };
  const Slot row[] = {{2, 240, 495}, {3, 960, 2295}, {1, 3360, 2295}, {0, 5760, 2415}};
  int x = 0, gap = TwipsToPixels(105);
  for (const Slot& s : row) {
    QPushButton* b = Command1[static_cast<size_t>(s.Index)];
    const int width = std::max(TwipsToPixels(s.Width), b->sizeHint().width());
    // When the captions fit, the designed places hold: button 3 ends at 960 + 2295 = 3255 twips,
    // and the gap of 105 leads to 3360, where button 1 starts. If button 3 needed 2600 twips,
    // button 1 would move to 3665 and could push the next one on in turn.
    x = std::max(x, TwipsToPixels(s.Left));
    b->setGeometry(x, TwipsToPixels(8280), width, std::max(TwipsToPixels(495), b->sizeHint().height()));
    x += width + gap;
  }
  const int colorWidth = std::max(TwipsToPixels(855), Command1[6]->sizeHint().width());
  Command1[6]->resize(colorWidth, Command1[6]->height());
  // x - gap is the right edge of the last button. As designed this gives 5760 + 2415 + 150 = 8325
  // twips, the dialog's own width, so the dialog grows only when a caption or the colour button
  // needs more.
  const int right = std::max({x - gap, Command1[6]->x() + colorWidth}) + TwipsToPixels(150);
  setFixedSize(std::max(TwipsToPixels(8325), right), TwipsToPixels(8925));
}

// Puts record n on show; a number outside the session's records changes nothing. Both the spinner
// and Review come here.
void BoxReviewDialog::ShowRecord(int n) {
  if (session_ == nullptr || session_->Records == nullptr) return;
  if (n < 1 || n > session_->Count || static_cast<size_t>(n) >= session_->Records->size()) return;
  loading_ = true;
  // Must be set before the style calls below, because StyleClicked stores into the record
  // reviewed_ names; with the old number it would overwrite the styles of the record shown before.
  reviewed_ = n;
  lblSequence->setText(QString("Box label %1 of %2").arg(n).arg(UpDown1->maximum()));
  const BoxLabelRecord& r = (*session_->Records)[static_cast<size_t>(n)];
  for (int i = 0; i < kBoxLineCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    txtBoxLabel[k]->setText(ToQ(r.Lines[k].Text));
    // The style check boxes store their state back into the record, also
    // while the record is shown; they store what the record holds.
    const bool b = r.Lines[k].Bold, it = r.Lines[k].Italic;
    // A check box signals only when its state changes, but the font and the width check are due
    // for each line. So the signal is blocked and StyleClicked called directly, once per style.
    // This also measures again a line whose text was set while the previous record's styles still
    // stood.
    chkBold[k]->blockSignals(true);
    chkBold[k]->setChecked(b);
    chkBold[k]->blockSignals(false);
    StyleClicked(i, true);
    chkItalic[k]->blockSignals(true);
    chkItalic[k]->setChecked(it);
    chkItalic[k]->blockSignals(false);
    StyleClicked(i, false);
    if (i == kWarningLine) {
      QPalette pal = txtBoxLabel[k]->palette();
      pal.setColor(QPalette::Text, OleToQColor(r.Lines[k].Color));
      pal.setColor(QPalette::Base, Qt::white);
      txtBoxLabel[k]->setPalette(pal);
    }
  }
  chkDeleted->setChecked(r.Deleted);
  // Called directly as well, since setChecked is silent when two records in a row have the same
  // mark. A second call does no harm: the lines are switched only when their state differs.
  DeletedClicked();
  txtBoxNumber->setText(ToQ(r.TopContainerType + " " + r.TopContainerIndicator));
  loading_ = false;
}

void BoxReviewDialog::LineEdited(int i) {
  const size_t k = static_cast<size_t>(i);
  // While a record is being loaded the text came from that record, so nothing is stored, but the
  // width is still checked below.
  if (!loading_) {
    if (BoxLabelRecord* r = Record()) {
      if (i == kWarningLine) {
        BoxLabelLine& w = r->Lines[kWarningLine];
        // The first edit of a warning moves a colour held in WarningColor into Color, provided
        // Color is still 0, which is black. With WarningColor 255 and Color 0, the line turns red,
        // Color becomes 255 and WarningColor 0, so later edits leave the colour alone.
        if (w.WarningColor != 0 && w.Color == 0) {
          w.Color = w.WarningColor;
          w.WarningColor = 0;
          QPalette pal = txtBoxLabel[k]->palette();
          pal.setColor(QPalette::Text, OleToQColor(w.Color));
          txtBoxLabel[k]->setPalette(pal);
        }
      }
      r->Lines[k].Text = FromQ(txtBoxLabel[k]->text());
    }
  }
  CheckLineWidth(i);
}

// Stores the style whether or not loading_ is set. ShowRecord relies on having set the check box
// from the same record first, so that what is written back is what was read.
void BoxReviewDialog::StyleClicked(int i, bool bold) {
  const size_t k = static_cast<size_t>(i);
  QFont f = txtBoxLabel[k]->font();
  const bool ticked = bold ? chkBold[k]->isChecked() : chkItalic[k]->isChecked();
  if (bold) {
    f.setBold(ticked);
  } else {
    f.setItalic(ticked);
  }
  txtBoxLabel[k]->setFont(f);
  if (BoxLabelRecord* r = Record()) {
    if (bold) {
      r->Lines[k].Bold = ticked;
    } else {
      r->Lines[k].Italic = ticked;
    }
  }
  CheckLineWidth(i);
}

void BoxReviewDialog::DeletedClicked() {
  const bool ticked = chkDeleted->isChecked();
  if (!loading_) {
    if (BoxLabelRecord* r = Record()) r->Deleted = ticked;
  }
  // The colour button's enabled state stands for that of all the lines, so SetLinesEnabled must
  // switch it together with them. It can be asked even while the button is hidden.
  if (ticked && Command1[6]->isEnabled()) {
    SetLinesEnabled(false);
  } else if (!ticked && !Command1[6]->isEnabled()) {
    SetLinesEnabled(true);
  }
}

void BoxReviewDialog::SetLinesEnabled(bool enabled) {
  Command1[6]->setEnabled(enabled);
  for (int i = 0; i < kBoxLineCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    txtBoxLabel[k]->setEnabled(enabled);
    chkBold[k]->setEnabled(enabled);
    chkItalic[k]->setEnabled(enabled);
  }
  // The mark shows in the check box itself too.
  QFont f = chkDeleted->font();
  f.setBold(!enabled);
  chkDeleted->setFont(f);
}

// Measures line i as it would print, shows the width in twips and then adjusts the field. It runs
// on loading as well as on edits, so the count on show belongs to the line measured last.
void BoxReviewDialog::CheckLineWidth(int i) {
  if (session_ == nullptr) return;
  const size_t k = static_cast<size_t>(i);
  if (!measurer_) measurer_ = std::make_unique<TextMeasurer>();
  TextMeasurer& m = *measurer_;
  m.FontName(session_->FontName);
  // The warning line is measured at a fixed 18 points, whatever size the session or the layout
  // gives its field.
  m.FontSize(i == kWarningLine ? kWarningFontPoints : session_->FontSize);
  m.FontBold(chkBold[k]->isChecked());
  m.FontItalic(chkItalic[k]->isChecked());
  const std::string text = TextForMeasuring(WithoutMarkup(FromQ(txtBoxLabel[k]->text())));
  const double w = std::nearbyint(m.TextWidth(text));
  lblTwipCount->setText(QString("%1 twips").arg(static_cast<qlonglong>(w)));
  QLineEdit* box = txtBoxLabel[k];
  // A line that fits the label shows whole: where the screen's font runs
  // wider than the measured one, the line's font shrinks until it fits.
  if (fontsFitted_ && fieldFonts_[k].pointSizeF() > 0) {
    // Starting from the fitted font and not from the current one lets a line that was shrunk grow
    // back when its text gets shorter.
    QFont f = fieldFonts_[k];
    f.setBold(chkBold[k]->isChecked());
    f.setItalic(chkItalic[k]->isChecked());
    const double field = FieldTextWidth(box);
    if (w <= session_->MaximumLineLength) {
      // Each step takes 5 per cent off: 12 points become 11.4, then 10.83. The limit of 40 steps
      // ends the loop at about 13 per cent of the starting size if the text still does not fit.
      // The text is taken with its markup here, because that is what the field displays.
      for (int step = 0; step < 40 && QFontMetricsF(f).horizontalAdvance(box->text()) + 2 > field; ++step)
        f.setPointSizeF(f.pointSizeF() * 0.95);
    }
    if (f != box->font()) box->setFont(f);
  }
  QPalette pal = box->palette();
  const QColor background = pal.color(QPalette::Base);
  const QColor foreground = pal.color(QPalette::Text);
  if (w > session_->MaximumLineLength) {
    // A line too wide is marked by swapping its colours, black on white becoming white on black.
    // The test for a white background stops a second swap, which would put white on white and lose
    // the line's colour. A width equal to the maximum still fits.
    if (background == QColor(Qt::white)) {
      pal.setColor(QPalette::Base, foreground);
      pal.setColor(QPalette::Text, Qt::white);
      box->setPalette(pal);
    }
  } else if (foreground == QColor(Qt::white)) {
    pal.setColor(QPalette::Text, background);
    pal.setColor(QPalette::Base, Qt::white);
    box->setPalette(pal);
  }
}

void BoxReviewDialog::ButtonClicked(int index) {
  switch (index) {
    // Both answers close with Accepted; print_ is what tells them apart when Review returns.
    case 0:
      print_ = true;
      done(QDialog::Accepted);
      break;
    case 1:
      print_ = false;
      done(QDialog::Accepted);
      break;
    case 2:
      if (OpenHelp) OpenHelp("divreviewingbox");
      break;
    case 3: {
      if (session_ == nullptr || session_->BoxFirstLabel == nullptr) break;
      ChooseStartingLabel(this, StartingLabelContext::ReviewLabels, session_->BoxPrototype, *session_->BoxFirstLabel,
                          OpenHelp);
      // Read again from the session after the choice, so the button shows the starting label that
      // now holds.
      Command1[3]->setText(ToQ(FirstPageStartCaption(*session_->BoxFirstLabel)));
      break;
    }
    case 6: {
      QLineEdit* w = txtBoxLabel[kWarningLine];
      const int32_t current = QColorToOle(w->palette().color(QPalette::Text));
      int32_t chosen = current;
      bool ok = false;
      // A ChooseColor that is set takes the place of Qt's colour dialog. It returns false for no
      // choice, as the dialog does with an invalid colour, and then neither the field nor the
      // record changes.
      if (ChooseColor) {
        ok = ChooseColor(current, chosen);
      } else {
        QColor c = QColorDialog::getColor(OleToQColor(current), this, "Set foreground color");
        ok = c.isValid();
        if (ok) chosen = QColorToOle(c);
      }
      if (!ok) break;
      QPalette pal = w->palette();
      pal.setColor(QPalette::Text, OleToQColor(chosen));
      w->setPalette(pal);
      if (!loading_) {
        if (BoxLabelRecord* r = Record()) r->Lines[kWarningLine].Color = chosen;
      }
      break;
    }
    default: break;
  }
}

}  // namespace vellory
