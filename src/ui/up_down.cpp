/*
 * Keeps a whole number within a range and lets arrow buttons, keys, the wheel and code change it.
 * Changes of value end in Set, which stores the new value before it emits valueChanged, so
 * handlers already read it. Set does not check the range; its callers do.
 */
#include "ui/up_down.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace vellory {

UpDown::UpDown(QWidget* parent) : QWidget(parent) {
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  up_ = new QToolButton(this);
  down_ = new QToolButton(this);
  for (QToolButton* b : {up_, down_}) {
    b->setAutoRepeat(true);
    b->setFixedSize(18, 12);
    // Keeps the keyboard focus on the spinner, whose keyPressEvent handles the arrow keys.
    b->setFocusPolicy(Qt::NoFocus);
    box->addWidget(b);
  }
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  connect(up_, &QToolButton::clicked, this, &UpDown::StepUp);
  connect(down_, &QToolButton::clicked, this, &UpDown::StepDown);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFocusPolicy(Qt::StrongFocus);
}

void UpDown::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up)
    StepUp();
  else if (event->key() == Qt::Key_Down)
    StepDown();
  else
    QWidget::keyPressEvent(event);
}

void UpDown::wheelEvent(QWheelEvent* event) {
  const int dy = event->angleDelta().y();
  // One event is one step, however large its delta.
  if (dy > 0)
    StepUp();
  else if (dy < 0)
    StepDown();
  event->accept();
}

bool UpDown::SetValue(int v) {
  if (v < min_ || v > max_) return false;
  Set(v);
  return true;
}

bool UpDown::SetRange(int min, int max) {
  if (min > max) return false;
  min_ = min;
  max_ = max;
  // The new limits are already stored, so a handler of valueChanged sees range and value agree.
  if (value_ < min_)
    Set(min_);
  else if (value_ > max_)
    Set(max_);
  return true;
}

void UpDown::StepUp() {
  if (value_ < max_) Set(value_ + 1);
}

void UpDown::StepDown() {
  if (value_ > min_) Set(value_ - 1);
}

void UpDown::Set(int v) {
  if (v == value_) return;
  value_ = v;
  emit valueChanged(v);
}

}  // namespace vellory
