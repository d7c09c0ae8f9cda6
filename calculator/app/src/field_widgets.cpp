#include "field_widgets.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>

#include <limits>

namespace quintara {

namespace {

// Focus that moves between the controls of one window, as opposed to the
// window losing or regaining activation (a message box, another program).
bool MovesWithinWindow(const QFocusEvent* event) {
  return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

}  // namespace

FieldEdit::FieldEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {}

void FieldEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (MovesWithinWindow(event)) emit Entered();
}

void FieldEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (MovesWithinWindow(event)) emit Left();
}

SpinEdit::SpinEdit(int value, int minimum, int maximum, int step, QWidget* parent) : QSpinBox(parent) {
  SetLimits(minimum, maximum);
  setSingleStep(step);
  setValue(value);
}

void SpinEdit::SetLimits(int minimum, int maximum) {
  if (minimum == 0 && maximum == 0)
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  else
    setRange(minimum, maximum);
}

void SpinEdit::focusInEvent(QFocusEvent* event) {
  QSpinBox::focusInEvent(event);
  if (MovesWithinWindow(event)) emit Entered();
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
  QSpinBox::focusOutEvent(event);  // takes over the typed text first
  if (MovesWithinWindow(event)) emit Left();
}

void TabPage::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && defaultButton_ &&
      defaultButton_->isEnabled()) {
    defaultButton_->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace quintara
