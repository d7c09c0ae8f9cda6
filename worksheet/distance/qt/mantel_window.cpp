/*
 * Builds the Qt dialog that shows a MantelTestForm and installs it as the form's modal view when
 * the library loads. The constructor lays out the memo, file edits, matrix grids, test group with
 * statistic and P-value labels, and the Help/Close buttons. It routes each click through Run,
 * which calls the form's handler, refreshes all widgets from the form, and accepts the dialog once
 * the form sets closed. Widgets only mirror the form, apart from the iterations text, which the
 * test button copies into the form first.
 */
#include "quorbit/mantel_window.h"

#include <stdexcept>

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorbit {

namespace {

// Assumes the form's strings are UTF-8, as fromStdString decodes them that way.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// One read-only, headerless table style for all three grids: columnWidth-pixel columns and
// 16-pixel rows.
QTableWidget* MakeGrid(QWidget* parent, int columnWidth) {
  auto* grid = new QTableWidget(parent);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setDefaultSectionSize(columnWidth);
  grid->verticalHeader()->setDefaultSectionSize(16);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return grid;
}

// Clears and resizes the table, then places one item per non-empty cell. Cell is (column, row)
// while setItem is (row, column): the cell at column 4, row 0 lands in setItem(0, 4).
void ShowGrid(QTableWidget* table, const platform::TextGrid& grid) {
  table->clear();
  table->setRowCount(grid.RowCount());
  table->setColumnCount(grid.ColCount());
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c)
      if (!grid.Cell(c, r).empty()) table->setItem(r, c, new QTableWidgetItem(Q(grid.Cell(c, r))));
}

QPushButton* MakeButton(QWidget* parent, const char* caption, const char* hint) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setToolTip(QString::fromUtf8(hint));
  return button;
}

}  // namespace

// Child widgets are owned through their Qt parents (this or the group), so the pointer members
// need no deletion.
MantelWindow::MantelWindow(MantelTestForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setWindowTitle(MantelTestForm::kCaption);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  resize(650, 557);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(MantelTestForm::kMemo, this));

  auto* files = new QGridLayout;
  matrix1Edit = new QLineEdit(this);
  matrix2Edit = new QLineEdit(this);
  browse1Button = MakeButton(this, "...", "Browse for file (must be tab or comma delimited ASCII text)");
  browse2Button = MakeButton(this, "...", "Browse for file (must be tab or comma delimited ASCII text)");
  files->addWidget(new QLabel("Matrix 1", this), 0, 0);
  files->addWidget(matrix1Edit, 0, 1);
  files->addWidget(browse1Button, 0, 2);
  files->addWidget(new QLabel("Matrix 2", this), 0, 3);
  files->addWidget(matrix2Edit, 0, 4);
  files->addWidget(browse2Button, 0, 5);
  layout->addLayout(files);

  auto* grids = new QHBoxLayout;
  matrix1Table = MakeGrid(this, 48);
  matrix2Table = MakeGrid(this, 48);
  grids->addWidget(matrix1Table);
  grids->addWidget(matrix2Table);
  layout->addLayout(grids);

  auto* group = new QGroupBox("Mantel test", this);
  auto* test = new QGridLayout(group);
  // Starts with the correlation caption; Refresh later replaces it with the form's
  // statisticButtonCaption, which the sum-of-products box switches.
  statisticButton = MakeButton(group, MantelTestForm::kCorrelationCaption,
                               "Compute the correlation coefficient of the original matrices");
  testButton = MakeButton(group, "2. Compute &test", "Run the test for the given number of iterations");
  copyButton = MakeButton(group, "3a. Copy &results", "Copy results at right to the clipboard");
  saveButton = MakeButton(group, "3b. &Save to file", "Save results at right to a file");
  sumProductsBox = new QCheckBox("Use sum of products (Z) as the test statistic", group);
  sumProductsBox->setToolTip("Sum of products is faster than matrix correlation (but negligibly so)");
  iterationsEdit = new QLineEdit(group);
  statisticLabel = new QLabel(group);
  pValueLabel = new QLabel(group);
  auto* resultsLabel = new QLabel(
      "Test statistics of original matrices (first cell) and randomised matrices sorted in ascending order "
      "(remaining cells) ",
      group);
  resultsLabel->setWordWrap(true);
  statisticsTable = MakeGrid(group, 84);
  test->addWidget(statisticButton, 0, 0);
  test->addWidget(statisticLabel, 0, 1);
  test->addWidget(new QLabel("Iterations to perform", group), 1, 0);
  test->addWidget(iterationsEdit, 1, 1);
  test->addWidget(testButton, 2, 0);
  // The P value sits beside the test button and is filled from pValueText on every Refresh.
  test->addWidget(pValueLabel, 2, 1);
  test->addWidget(sumProductsBox, 3, 0, 1, 2);
  test->addWidget(copyButton, 4, 0);
  test->addWidget(saveButton, 4, 1);
  test->addWidget(resultsLabel, 0, 2);
  test->addWidget(statisticsTable, 1, 2, 4, 1);
  layout->addWidget(group);

  auto* bottom = new QHBoxLayout;
  helpButton = MakeButton(this, "&Help", "");
  closeButton = MakeButton(this, "Close", "Close and return to Excel (or other calling program)");
  bottom->addStretch();
  bottom->addWidget(helpButton);
  bottom->addWidget(closeButton);
  layout->addLayout(bottom);

  connect(statisticButton, &QPushButton::clicked, this, [this] { Run([this] { form_.ComputeStatistic(); }); });
  connect(testButton, &QPushButton::clicked, this, [this] {
    // Must precede the handler: RunTest reads iterationsText, and Refresh afterwards writes the
    // form's value back over the edit.
    form_.iterationsText = iterationsEdit->text().toStdString();
    Run([this] { form_.RunTest(); });
  });
  connect(copyButton, &QPushButton::clicked, this, [this] { Run([this] { form_.CopyResults(); }); });
  connect(browse1Button, &QPushButton::clicked, this, [this] { Run([this] { form_.BrowseMatrix1(); }); });
  connect(browse2Button, &QPushButton::clicked, this, [this] { Run([this] { form_.BrowseMatrix2(); }); });
  connect(saveButton, &QPushButton::clicked, this, [this] { Run([this] { form_.SaveResults(); }); });
  connect(closeButton, &QPushButton::clicked, this, [this] { Run([this] { form_.CloseWindow(); }); });
  connect(helpButton, &QPushButton::clicked, this, [this] { Run([this] { form_.ShowHelp(); }); });
  connect(sumProductsBox, &QCheckBox::toggled, this,
          [this](bool on) { Run([this, on] { form_.SumProductsToggled(on); }); });
  Refresh();
}

// Runs one form handler, then redraws everything, then closes the dialog if the handler set
// closed.
template <class Handler>
void MantelWindow::Run(Handler handler) {
  handler();
  Refresh();
  if (form_.closed) accept();
}

// Copies the form into the widgets; the three grids are rebuilt on every call.
void MantelWindow::Refresh() {
  matrix1Edit->setText(Q(form_.matrix1File));
  matrix2Edit->setText(Q(form_.matrix2File));
  iterationsEdit->setText(Q(form_.iterationsText));
  statisticLabel->setText(Q(form_.statisticText));
  statisticLabel->setVisible(form_.statisticVisible);
  pValueLabel->setText(Q(form_.pValueText));
  statisticButton->setText(Q(form_.statisticButtonCaption));
  // Keeps setChecked from emitting toggled, which would rerun SumProductsToggled and recurse
  // through Run into Refresh.
  const QSignalBlocker quiet(sumProductsBox);
  sumProductsBox->setChecked(form_.sumProductsChecked);
  ShowGrid(matrix1Table, form_.matrix1Grid);
  ShowGrid(matrix2Table, form_.matrix2Grid);
  ShowGrid(statisticsTable, form_.statisticsGrid);
}

// Refuses to build widgets unless a full QApplication exists; a console QCoreApplication or no
// instance throws LibraryError. The active window, if any, parents the dialog.
void ShowMantelQtWindow(MantelTestForm& form) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw LibraryError("The window cannot be shown without the program's application object");
  MantelWindow window(form, QApplication::activeWindow());
  window.exec();
}

namespace {
// Runs at static initialisation, so the view is set before any export can call ShowMantelWindow.
[[maybe_unused]] const bool kInstalled = (SetMantelWindowView(ShowMantelQtWindow), true);
}  // namespace

}  // namespace quorbit
