/*
 * Builds the Qt dialog over a TFormDistance. The constructor lays out the memo, the two file edits
 * with their browse buttons, the two matrix grids, the test group and the Help/Close row, and
 * connects every button and the check box to a form handler. Each handler goes through Run, which
 * calls it, copies the form's state back into all widgets with Refresh, and accepts the dialog
 * once the form reports it closed. The form holds all the state and the widgets only mirror it;
 * the one exception is the iterations text, which is copied into the form just before the test
 * handler runs.
 */
#include "quorbit/DistanceWindow.h"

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

// fromStdString reads the bytes as UTF-8, so the form's texts must be UTF-8 to show correctly.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Each \n becomes a line break in the label, so these lines appear exactly as they are broken
// here.
constexpr const char* kMemo =
    "This routine computes the Mantel test on distance matrices. It is quite fast and\n"
    "can handle large matrices. If you have invoked this routine from Excel you \n"
    "should see the distance matrices from your worksheet in the boxes below. If you \n"
    "called the routine from another language, you should load the files containing\n"
    "the distance matrices using the edit boxes provided. To run the test, press the\n"
    "buttons in the sequence shown.";

// Every grid in the window is made here: no headers, columnWidth pixels per column, 16-pixel rows,
// and no editing, so the table only ever shows what the form's grid holds.
QTableWidget* MakeGrid(QWidget* parent, int columnWidth) {
  auto* grid = new QTableWidget(parent);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setDefaultSectionSize(columnWidth);
  grid->verticalHeader()->setDefaultSectionSize(16);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return grid;
}

// Rebuilds the table from scratch on each call: clear() drops all items before resizing. Cell
// takes the column first and the row second, the reverse of setItem. For a grid with 3 columns and
// 2 rows, Cell(2, 1) goes to setItem(1, 2). Empty cells get no item at all.
void ShowGrid(QTableWidget* table, const platform::TextGrid& grid) {
  table->clear();
  table->setRowCount(grid.RowCount());
  table->setColumnCount(grid.ColCount());
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c)
      if (!grid.Cell(c, r).empty()) table->setItem(r, c, new QTableWidgetItem(Q(grid.Cell(c, r))));
}

// An & in the caption marks the button's keyboard mnemonic, as in "2. Compute &test".
QPushButton* MakeButton(QWidget* parent, const char* caption, const char* hint) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setToolTip(QString::fromUtf8(hint));
  return button;
}

}  // namespace

// The widgets are created with this dialog or the group as their Qt parent, which deletes them;
// the raw pointer members are never deleted here.
DistanceWindow::DistanceWindow(TFormDistance& form, QWidget* parent) : QDialog(parent), form_(form) {
  setWindowTitle(TFormDistance::kCaption);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  resize(650, 557);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(kMemo, this));

  auto* files = new QGridLayout;
  Edit1 = new QLineEdit(this);
  Edit2 = new QLineEdit(this);
  Button4 = MakeButton(this, "...", "Browse for file (must be tab or comma delimited ASCII text)");
  Button5 = MakeButton(this, "...", "Browse for file (must be tab or comma delimited ASCII text)");
  files->addWidget(new QLabel("Matrix 1", this), 0, 0);
  files->addWidget(Edit1, 0, 1);
  files->addWidget(Button4, 0, 2);
  files->addWidget(new QLabel("Matrix 2", this), 0, 3);
  files->addWidget(Edit2, 0, 4);
  files->addWidget(Button5, 0, 5);
  layout->addLayout(files);

  auto* grids = new QHBoxLayout;
  Grid10 = MakeGrid(this, 48);
  Grid20 = MakeGrid(this, 48);
  grids->addWidget(Grid10);
  grids->addWidget(Grid20);
  layout->addLayout(grids);

  auto* group = new QGroupBox("Mantel test", this);
  auto* test = new QGridLayout(group);
  Button1 = MakeButton(group, TFormDistance::kCorrelationCaption,
                       "Compute the correlation coefficient of the original matrices");
  Button2 = MakeButton(group, "2. Compute &test", "Run the test for the given number of iterations");
  Button3 = MakeButton(group, "3a. Copy &results", "Copy results at right to the clipboard");
  Button6 = MakeButton(group, "3b. &Save to file", "Save results at right to a file");
  CheckBox1 = new QCheckBox("Use sum of products (Z) as the test statistic", group);
  CheckBox1->setToolTip("Sum of products is faster than matrix correlation (but negligibly so)");
  EdtIterations = new QLineEdit(group);
  LabelRho = new QLabel(group);
  auto* resultsLabel = new QLabel(
      "Test statistics of original matrices (first cell) and randomised matrices sorted in ascending order "
      "(remaining cells) ",
      group);
  resultsLabel->setWordWrap(true);
  Grid30 = MakeGrid(group, 84);
  test->addWidget(Button1, 0, 0);
  test->addWidget(LabelRho, 0, 1);
  test->addWidget(new QLabel("Iterations to perform", group), 1, 0);
  test->addWidget(EdtIterations, 1, 1);
  test->addWidget(Button2, 2, 0);
  test->addWidget(CheckBox1, 3, 0, 1, 2);
  test->addWidget(Button3, 4, 0);
  test->addWidget(Button6, 4, 1);
  test->addWidget(resultsLabel, 0, 2);
  test->addWidget(Grid30, 1, 2, 4, 1);
  layout->addWidget(group);

  auto* bottom = new QHBoxLayout;
  BitBtn2 = MakeButton(this, "&Help", "");
  BitBtn1 = MakeButton(this, "Close", "Close and return to Excel (or other calling program)");
  bottom->addStretch();
  bottom->addWidget(BitBtn2);
  bottom->addWidget(BitBtn1);
  layout->addLayout(bottom);

  // Every connection goes through Run, so the widgets always show the form's state after any
  // handler.
  connect(Button1, &QPushButton::clicked, this, [this] { Run([this] { form_.Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] {
    // Refresh only writes the form's text into the edit. Without this copy the handler would read
    // stale iterations, and Refresh would then overwrite what the user typed.
    form_.EdtIterations = EdtIterations->text().toStdString();
    Run([this] { form_.Button2Click(); });
  });
  connect(Button3, &QPushButton::clicked, this, [this] { Run([this] { form_.Button3Click(); }); });
  connect(Button4, &QPushButton::clicked, this, [this] { Run([this] { form_.Button4Click(); }); });
  connect(Button5, &QPushButton::clicked, this, [this] { Run([this] { form_.Button5Click(); }); });
  connect(Button6, &QPushButton::clicked, this, [this] { Run([this] { form_.Button6Click(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { Run([this] { form_.BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { Run([this] { form_.BitBtn2Click(); }); });
  connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { Run([this, on] { form_.CheckBox1Click(on); }); });
  Refresh();
}

// Call, redraw, then close check; the order matters because a closing handler must still leave the
// form's final state shown.
template <class Handler>
void DistanceWindow::Run(Handler handler) {
  handler();
  Refresh();
  // accept() ends the exec() loop in ShowDistanceWindow, which then returns.
  if (form_.Closed) accept();
}

// Pushes every shown field of the form into its widget; grids are fully rebuilt each time.
void DistanceWindow::Refresh() {
  Edit1->setText(Q(form_.Edit1));
  Edit2->setText(Q(form_.Edit2));
  EdtIterations->setText(Q(form_.EdtIterations));
  LabelRho->setText(Q(form_.LabelRho));
  LabelRho->setVisible(form_.LabelRhoVisible);
  Button1->setText(Q(form_.Button1Caption));
  // Blocks toggled while the box is set from the form. Otherwise setChecked would fire the
  // handler, whose Run would call Refresh again.
  const QSignalBlocker quiet(CheckBox1);
  CheckBox1->setChecked(form_.CheckBox1);
  ShowGrid(Grid10, form_.StringAlignGrid10);
  ShowGrid(Grid20, form_.StringAlignGrid20);
  ShowGrid(Grid30, form_.StringAlignGrid30);
}

// qobject_cast gives null both when there is no application instance and when it is only a
// QCoreApplication, so either case throws before any widget is made. activeWindow, possibly null,
// becomes the parent so the dialog sits over the host's window.
void ShowDistanceWindow(TFormDistance& form) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw std::runtime_error("The window cannot be shown without the program's application object");
  DistanceWindow window(form, QApplication::activeWindow());
  window.exec();
}

namespace {
[[maybe_unused]] const bool installed = (SetMantelWindowView(ShowDistanceWindow), true);
}  // namespace

}  // namespace quorbit
