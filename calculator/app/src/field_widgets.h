#pragma once
// The calculator's field widgets: an edit and a spin edit that report when the
// user enters or leaves them (focus moving to another control of the window,
// not the window losing activation), and a tab page that runs its default
// button on Return.

#include <QFocusEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

class QPushButton;

namespace quintara {

// Focus that moves between the controls of one window, as opposed to the
// window losing or regaining activation (a message box, another program).
inline bool MovesWithinWindow(const QFocusEvent* event) {
  return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

// A `Widget` that emits `Control`'s signals Entered and Left when the user
// enters or leaves it, after the widget itself has taken the focus change
// (a spin edit takes over the typed text first).
template <class Widget, class Control>
class FocusReporting : public Widget {
 public:
  using Widget::Widget;

 protected:
  void focusInEvent(QFocusEvent* event) override {
    Widget::focusInEvent(event);
    if (MovesWithinWindow(event)) emit static_cast<Control*>(this)->Entered();
  }
  void focusOutEvent(QFocusEvent* event) override {
    Widget::focusOutEvent(event);
    if (MovesWithinWindow(event)) emit static_cast<Control*>(this)->Left();
  }
};

class FieldEdit : public FocusReporting<QLineEdit, FieldEdit> {
  Q_OBJECT
 public:
  explicit FieldEdit(const QString& text = {}, QWidget* parent = nullptr);
 signals:
  void Entered();
  void Left();
};

// A spin edit whose lower and upper limits, when both 0, mean no limits.
class SpinEdit : public FocusReporting<QSpinBox, SpinEdit> {
  Q_OBJECT
 public:
  explicit SpinEdit(int value, int minimum, int maximum, int step = 1, QWidget* parent = nullptr);
  void SetLimits(int minimum, int maximum);
 signals:
  void Entered();
  void Left();
};

// A tab page whose Return key (when the focused control does not take it)
// clicks its default button.
class TabPage : public QWidget {
  Q_OBJECT
 public:
  explicit TabPage(QWidget* parent = nullptr) : QWidget(parent) {}
  void SetDefaultButton(QPushButton* button) { defaultButton_ = button; }
  QPushButton* DefaultButton() const { return defaultButton_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPushButton* defaultButton_ = nullptr;
};

}  // namespace quintara
