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

QString Q(const std::string& text) { return QString::fromStdString(text); }

QTableWidget* MakeGrid(QWidget* parent, int columnWidth) {
  auto* grid = new QTableWidget(parent);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setDefaultSectionSize(columnWidth);
  grid->verticalHeader()->setDefaultSectionSize(16);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return grid;
}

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

MantelWindow::MantelWindow(MantelTestForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setWindowTitle(MantelTestForm::kCaption);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  resize(650, 557);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(MantelTestForm::kMemo, this));

  auto* files = new QGridLayout;
  Matrix1Edit = new QLineEdit(this);
  Matrix2Edit = new QLineEdit(this);
  Browse1Button = MakeButton(this, "...", "Browse for file (must be tab or comma delimited ASCII text)");
  Browse2Button = MakeButton(this, "...", "Browse for file (must be tab or comma delimited ASCII text)");
  files->addWidget(new QLabel("Matrix 1", this), 0, 0);
  files->addWidget(Matrix1Edit, 0, 1);
  files->addWidget(Browse1Button, 0, 2);
  files->addWidget(new QLabel("Matrix 2", this), 0, 3);
  files->addWidget(Matrix2Edit, 0, 4);
  files->addWidget(Browse2Button, 0, 5);
  layout->addLayout(files);

  auto* grids = new QHBoxLayout;
  Matrix1Table = MakeGrid(this, 48);
  Matrix2Table = MakeGrid(this, 48);
  grids->addWidget(Matrix1Table);
  grids->addWidget(Matrix2Table);
  layout->addLayout(grids);

  auto* group = new QGroupBox("Mantel test", this);
  auto* test = new QGridLayout(group);
  StatisticButton = MakeButton(group, MantelTestForm::kCorrelationCaption,
                               "Compute the correlation coefficient of the original matrices");
  TestButton = MakeButton(group, "2. Compute &test", "Run the test for the given number of iterations");
  CopyButton = MakeButton(group, "3a. Copy &results", "Copy results at right to the clipboard");
  SaveButton = MakeButton(group, "3b. &Save to file", "Save results at right to a file");
  SumProductsBox = new QCheckBox("Use sum of products (Z) as the test statistic", group);
  SumProductsBox->setToolTip("Sum of products is faster than matrix correlation (but negligibly so)");
  IterationsEdit = new QLineEdit(group);
  StatisticLabel = new QLabel(group);
  PValueLabel = new QLabel(group);
  auto* resultsLabel = new QLabel(
      "Test statistics of original matrices (first cell) and randomised matrices sorted in ascending order "
      "(remaining cells) ",
      group);
  resultsLabel->setWordWrap(true);
  StatisticsTable = MakeGrid(group, 84);
  test->addWidget(StatisticButton, 0, 0);
  test->addWidget(StatisticLabel, 0, 1);
  test->addWidget(new QLabel("Iterations to perform", group), 1, 0);
  test->addWidget(IterationsEdit, 1, 1);
  test->addWidget(TestButton, 2, 0);
  test->addWidget(PValueLabel, 2, 1);
  test->addWidget(SumProductsBox, 3, 0, 1, 2);
  test->addWidget(CopyButton, 4, 0);
  test->addWidget(SaveButton, 4, 1);
  test->addWidget(resultsLabel, 0, 2);
  test->addWidget(StatisticsTable, 1, 2, 4, 1);
  layout->addWidget(group);

  auto* bottom = new QHBoxLayout;
  HelpButton = MakeButton(this, "&Help", "");
  CloseButton = MakeButton(this, "Close", "Close and return to Excel (or other calling program)");
  bottom->addStretch();
  bottom->addWidget(HelpButton);
  bottom->addWidget(CloseButton);
  layout->addLayout(bottom);

  connect(StatisticButton, &QPushButton::clicked, this, [this] { Run([this] { form_.ComputeStatistic(); }); });
  connect(TestButton, &QPushButton::clicked, this, [this] {
    form_.IterationsText = IterationsEdit->text().toStdString();
    Run([this] { form_.RunTest(); });
  });
  connect(CopyButton, &QPushButton::clicked, this, [this] { Run([this] { form_.CopyResults(); }); });
  connect(Browse1Button, &QPushButton::clicked, this, [this] { Run([this] { form_.BrowseMatrix1(); }); });
  connect(Browse2Button, &QPushButton::clicked, this, [this] { Run([this] { form_.BrowseMatrix2(); }); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { Run([this] { form_.SaveResults(); }); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { Run([this] { form_.CloseWindow(); }); });
  connect(HelpButton, &QPushButton::clicked, this, [this] { Run([this] { form_.ShowHelp(); }); });
  connect(SumProductsBox, &QCheckBox::toggled, this,
          [this](bool on) { Run([this, on] { form_.SumProductsToggled(on); }); });
  Refresh();
}

template <class Handler>
void MantelWindow::Run(Handler handler) {
  handler();
  Refresh();
  if (form_.Closed) accept();
}

void MantelWindow::Refresh() {
  Matrix1Edit->setText(Q(form_.Matrix1File));
  Matrix2Edit->setText(Q(form_.Matrix2File));
  IterationsEdit->setText(Q(form_.IterationsText));
  StatisticLabel->setText(Q(form_.StatisticText));
  StatisticLabel->setVisible(form_.StatisticVisible);
  PValueLabel->setText(Q(form_.PValueText));
  StatisticButton->setText(Q(form_.StatisticButtonCaption));
  const QSignalBlocker quiet(SumProductsBox);
  SumProductsBox->setChecked(form_.SumProductsChecked);
  ShowGrid(Matrix1Table, form_.Matrix1Grid);
  ShowGrid(Matrix2Table, form_.Matrix2Grid);
  ShowGrid(StatisticsTable, form_.StatisticsGrid);
}

void ShowMantelQtWindow(MantelTestForm& form) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw LibraryError("The window cannot be shown without the program's application object");
  MantelWindow window(form, QApplication::activeWindow());
  window.exec();
}

namespace {
[[maybe_unused]] const bool installed = (SetMantelWindowView(ShowMantelQtWindow), true);
}  // namespace

}  // namespace quorbit
