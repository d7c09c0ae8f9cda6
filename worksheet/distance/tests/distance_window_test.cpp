// The Mantel-test window's widgets drive the form (offscreen).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "quorbit/DistanceWindow.h"
#include "quorbit/services.h"

namespace quorbit {
namespace {

TEST(DistanceWindow, ButtonsRunTheFormsHandlersAndShowItsState) {
  // The form's Close handler copies the results to the clipboard service, so a memory clipboard is
  // installed before the form is built.
  platform::ui::MemoryClipboard board;
  Services().clipboard = &board;
  TFormDistance form;
  // The second matrix's lower triangle (2, 4, 6) is twice the first's (1, 2, 3), so the
  // correlation shown after the first button is exactly 1.000.
  form.StringAlignGrid10.LoadTabLines("\tA\tB\tC\nA\t0\nB\t1\t0\nC\t2\t3\t0\n");
  form.StringAlignGrid20.LoadTabLines("\tA\tB\tC\nA\t0\nB\t2\t0\nC\t4\t6\t0\n");
  DistanceWindow window(form);
  EXPECT_EQ(window.windowTitle().toStdString(), "Mantel test on distance matrices - QUORBIT.DLL");
  // Row 3, column 2 is the C/B cell; row and column 0 hold the labels.
  EXPECT_EQ(window.Grid10->item(3, 2)->text().toStdString(), "3");
  EXPECT_FALSE(window.LabelRho->isVisibleTo(&window));

  window.Button1->click();
  EXPECT_EQ(window.LabelRho->text().toStdString(), "Correlation is    1.000");
  EXPECT_TRUE(window.LabelRho->isVisibleTo(&window));
  window.CheckBox1->setChecked(true);
  // Toggling the box only relabels the statistic button; "&" marks the letter Qt uses as its
  // keyboard shortcut.
  EXPECT_EQ(window.Button1->text().toStdString(), "1. S&um products");
  window.CheckBox1->setChecked(false);
  EXPECT_EQ(window.Button1->text().toStdString(), "1. C&orrelation");

  window.BitBtn1->click();  // Close copies the results and ends the window
  EXPECT_TRUE(form.ResultsCopied);
  EXPECT_EQ(window.result(), QDialog::Accepted);
  // The clipboard pointer is cleared because it points at a local that dies with this test.
  Services().clipboard = nullptr;
}

}  // namespace
}  // namespace quorbit
