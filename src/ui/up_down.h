// The spinner of the window: a pair of arrow buttons holding a whole number
// within a range, beside a locked text box that shows the value (the text box
// is a separate control, updated by the window's spinner handler). Setting a
// value outside the range is refused, not clamped: SetValue returns false and
// nothing changes. valueChanged fires for every change, made by the arrows or
// by code, and only when the value really changes.
#pragma once

#include <QWidget>

class QKeyEvent;
class QToolButton;
class QWheelEvent;

namespace vellory {

class UpDown : public QWidget {
  Q_OBJECT

 public:
  explicit UpDown(QWidget* parent = nullptr);

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Value() const { return value_; }

  // False, with the value unchanged, when v lies outside Min..Max.
  // Invokable by name, so that the end-to-end script can set it.
  Q_INVOKABLE bool SetValue(int v);
  // Sets the range; a value outside the new range is brought to its nearer
  // end (and valueChanged fires). A minimum above the maximum is refused.
  bool SetRange(int min, int max);
  bool SetMin(int min) { return SetRange(min, max_ < min ? min : max_); }
  bool SetMax(int max) { return SetRange(min_ > max ? max : min_, max); }

  // One step up or down, as the arrow buttons do; nothing at the ends.
  void StepUp();
  void StepDown();

  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

 signals:
  void valueChanged(int value);

 protected:
  // Up and Down keys and the mouse wheel step as the arrows do.
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void Set(int v);
  int min_ = 0;
  int max_ = 10;
  int value_ = 0;
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace vellory
