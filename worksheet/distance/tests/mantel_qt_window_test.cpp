// The Mantel-test window's widgets drive the form (offscreen).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "quorbit/mantel_window.h"
#include "quorbit/services.h"

namespace quorbit {
namespace {

TEST(MantelWindow, ButtonsRunTheFormsHandlersAndShowItsState) {
  // The close button's handler copies results through the clipboard service, so a memory clipboard
  // stands in for the system one.
  platform::ui::MemoryClipboard board;
  Services().clipboard = &board;
  MantelTestForm form;
  form.matrix1Grid.LoadTabLines("\tA\tB\tC\nA\t0\nB\t1\t0\nC\t2\t3\t0\n");
  // The second lower triangle (2, 4, 6) is the first (1, 2, 3) doubled, which is why the label
  // later reads a correlation of exactly 1.000.
  form.matrix2Grid.LoadTabLines("\tA\tB\tC\nA\t0\nB\t2\t0\nC\t4\t6\t0\n");
  MantelWindow window(form);
  EXPECT_EQ(window.windowTitle().toStdString(), "Mantel test on distance matrices - QUORBIT.DLL");
  // Row 0 and column 0 of the table carry labels, so item(3, 2) is the C/B distance.
  EXPECT_EQ(window.matrix1Table->item(3, 2)->text().toStdString(), "3");
  // The label stays hidden until the statistic button has run.
  EXPECT_FALSE(window.statisticLabel->isVisibleTo(&window));

  window.statisticButton->click();
  EXPECT_EQ(window.statisticLabel->text().toStdString(), "Correlation is    1.000");
  EXPECT_TRUE(window.statisticLabel->isVisibleTo(&window));
  window.sumProductsBox->setChecked(true);
  EXPECT_EQ(window.statisticButton->text().toStdString(), "1. S&um products");
  window.sumProductsBox->setChecked(false);
  EXPECT_EQ(window.statisticButton->text().toStdString(), "1. C&orrelation");

  window.closeButton->click();  // Close copies the results and ends the window
  EXPECT_TRUE(form.resultsCopied);
  EXPECT_EQ(window.result(), QDialog::Accepted);
  // The pointer to the local clipboard is dropped before it goes out of scope.
  Services().clipboard = nullptr;
}

}  // namespace
}  // namespace quorbit
