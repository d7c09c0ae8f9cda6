/*
 * Defines the field widgets' constructors, the spin edit's rule for limits and the tab page's
 * handling of Return.
 */
#include "field_widgets.h"

#include <QKeyEvent>
#include <QPushButton>

#include <limits>

namespace quintara {

FieldEdit::FieldEdit(const QString& text, QWidget* parent) : FocusReporting(text, parent) {}

SpinEdit::SpinEdit(int value, int minimum, int maximum, int step, QWidget* parent) : FocusReporting(parent) {
  // Limits are set before the value, so a starting value above QSpinBox's default maximum of 99 is
  // not clamped.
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

void TabPage::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && defaultButton_ &&
      defaultButton_->isEnabled()) {
    defaultButton_->click();
    // The key is consumed here; otherwise it goes on to QWidget.
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace quintara
