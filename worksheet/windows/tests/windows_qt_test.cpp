// The progress window and the matrix plot window on the offscreen platform.
#include <gtest/gtest.h>

#include <QProgressBar>

#include "windows_qt.h"

namespace quorbit {
namespace {

TEST(ProgressWindowForm, StartsAtZeroAndWrapsPastTheMaximum) {
  ProgressWindowForm form;
  // Start sets the caption as the title, the range to 0..40 and the value to 0, and shows the
  // form.
  form.Start("Ravellon: Mantel test", 40);
  EXPECT_EQ(form.windowTitle().toStdString(), "Ravellon: Mantel test");
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.progressBar1->minimum(), 0);
  EXPECT_EQ(form.progressBar1->maximum(), 40);
  EXPECT_EQ(form.progressBar1->value(), 0);
  // Positions past the maximum wrap, so 45 on a maximum of 40 gives 45 % 40 = 5.
  form.SetPosition(45);
  EXPECT_EQ(form.progressBar1->value(), 5);
  form.Close();
  EXPECT_FALSE(form.isVisible());
}

TEST(ProgressWindowForm, IsWhatTheLibraryMakesInsideAnApplication) {
  // Inside an application, the library's factory returns this Qt form.
  EXPECT_NE(dynamic_cast<ProgressWindowForm*>(MakeProgressWindow().get()), nullptr);
}

TEST(MatrixPlotForm, PaintsOnePixelPerCellAndTheLegend) {
  MatrixPlot plot;
  plot.drawn = true;
  plot.width = 2;
  plot.height = 1;
  // Two cells: the colour at the start of the scale, then white.
  plot.pixels = {RainbowPixel(0, 0, 1), kWhitePixel};
  plot.legend = LegendEntries(1, 0, 1, 0);
  MatrixPlotForm form;
  form.PlotMatrix(plot);
  // The picture has one pixel per cell, two wide and one high.
  ASSERT_EQ(form.picture.size(), QSize(2, 1));
  EXPECT_EQ(form.picture.pixelColor(0, 0), QColor(97, 0, 97));
  EXPECT_EQ(form.picture.pixelColor(1, 0), QColor(255, 255, 255));
  // The legend's size does not depend on the number of cells.
  ASSERT_EQ(form.legend.size(), QSize(86, 268));
  // The first legend box: (10, 16) to (23, 29), in the colour of the minimum.
  EXPECT_EQ(form.legend.pixelColor(15, 20), QColor(97, 0, 97));
  EXPECT_EQ(form.windowTitle().toStdString(), "Ravellon: \"Rainbow\" plot of numeric values");
}

}  // namespace
}  // namespace quorbit
