// The Mantel-test window in Qt Widgets over MantelTestForm (window build).
#pragma once

#include <memory>

#include <QDialog>

#include "quorbit/mantel_form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quorbit {

class MantelWindow : public QDialog {
  Q_OBJECT

 public:
  explicit MantelWindow(MantelTestForm& form, QWidget* parent = nullptr);

  QPushButton* StatisticButton = nullptr;  // 1. Correlation
  QPushButton* TestButton = nullptr;       // 2. Compute test
  QPushButton* CopyButton = nullptr;       // 3a. Copy results
  QPushButton* Browse1Button = nullptr;    // ... matrix 1
  QPushButton* Browse2Button = nullptr;    // ... matrix 2
  QPushButton* SaveButton = nullptr;       // 3b. Save to file
  QPushButton* CloseButton = nullptr;      // Close
  QPushButton* HelpButton = nullptr;       // Help
  QCheckBox* SumProductsBox = nullptr;
  QLineEdit* Matrix1Edit = nullptr;
  QLineEdit* Matrix2Edit = nullptr;
  QLineEdit* IterationsEdit = nullptr;
  QLabel* StatisticLabel = nullptr;
  QLabel* PValueLabel = nullptr;
  QTableWidget* Matrix1Table = nullptr;
  QTableWidget* Matrix2Table = nullptr;
  QTableWidget* StatisticsTable = nullptr;

  // The form's state into the widgets.
  void Refresh();

 private:
  template <class Handler>
  void Run(Handler handler);
  MantelTestForm& form_;
};

// Shows the window modally over the form (needs the program's QApplication).
void ShowMantelQtWindow(MantelTestForm& form);

}  // namespace quorbit
