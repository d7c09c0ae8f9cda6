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

  QPushButton* statisticButton = nullptr;  // 1. Correlation
  QPushButton* testButton = nullptr;       // 2. Compute test
  QPushButton* copyButton = nullptr;       // 3a. Copy results
  QPushButton* browse1Button = nullptr;    // ... matrix 1
  QPushButton* browse2Button = nullptr;    // ... matrix 2
  QPushButton* saveButton = nullptr;       // 3b. Save to file
  QPushButton* closeButton = nullptr;      // Close
  QPushButton* helpButton = nullptr;       // Help
  QCheckBox* sumProductsBox = nullptr;
  QLineEdit* matrix1Edit = nullptr;
  QLineEdit* matrix2Edit = nullptr;
  QLineEdit* iterationsEdit = nullptr;
  QLabel* statisticLabel = nullptr;
  QLabel* pValueLabel = nullptr;
  QTableWidget* matrix1Table = nullptr;
  QTableWidget* matrix2Table = nullptr;
  QTableWidget* statisticsTable = nullptr;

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
