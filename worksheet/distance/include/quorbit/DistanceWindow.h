// The Mantel-test window in Qt Widgets over TFormDistance (window build).
#pragma once

#include <memory>

#include <QDialog>

#include "quorbit/DistanceForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quorbit {

class DistanceWindow : public QDialog {
  Q_OBJECT

 public:
  explicit DistanceWindow(TFormDistance& form, QWidget* parent = nullptr);

  QPushButton* Button1 = nullptr;  // 1. Correlation
  QPushButton* Button2 = nullptr;  // 2. Compute test
  QPushButton* Button3 = nullptr;  // 3a. Copy results
  QPushButton* Button4 = nullptr;  // ... matrix 1
  QPushButton* Button5 = nullptr;  // ... matrix 2
  QPushButton* Button6 = nullptr;  // 3b. Save to file
  QPushButton* BitBtn1 = nullptr;  // Close
  QPushButton* BitBtn2 = nullptr;  // Help
  QCheckBox* CheckBox1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* EdtIterations = nullptr;
  QLabel* LabelRho = nullptr;
  QTableWidget* Grid10 = nullptr;
  QTableWidget* Grid20 = nullptr;
  QTableWidget* Grid30 = nullptr;

  // The form's state into the widgets.
  void Refresh();

 private:
  template <class Handler>
  void Run(Handler handler);
  TFormDistance& form_;
};

// Shows the window modally over the form (needs the program's QApplication).
void ShowDistanceWindow(TFormDistance& form);

}  // namespace quorbit
