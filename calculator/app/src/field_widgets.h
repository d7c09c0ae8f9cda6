#pragma once
// The calculator's field widgets: an edit and a spin edit that report when the
// user enters or leaves them (focus moving to another control of the window,
// not the window losing activation), and a tab page that runs its default
// button on Return.

#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

class QPushButton;

namespace quintara {

class FieldEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit FieldEdit(const QString& text = {}, QWidget* parent = nullptr);
 signals:
  void Entered();
  void Left();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

// A spin edit whose lower and upper limits, when both 0, mean no limits.
class SpinEdit : public QSpinBox {
  Q_OBJECT
 public:
  explicit SpinEdit(int value, int minimum, int maximum, int step = 1, QWidget* parent = nullptr);
  void SetLimits(int minimum, int maximum);
 signals:
  void Entered();
  void Left();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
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
