// The density plot as a scene: background, plot area, ticks and labels, the
// bold title and the curve scaled to nine tenths of the plot height.

#include <gtest/gtest.h>

#include "glimmora/density_plot.h"

namespace glimmora {
namespace {

using frontends::PlotBox;
using frontends::PlotLine;
using frontends::PlotText;

// Density of Beta(2, 2), 6 x (1 - x): highest (1.5) at row 100.
DensityTable Beta22() {
  DensityTable t{};
  for (int i = 0; i < kTableRows; ++i) {
    const double x = i / 200.0;
    t[i] = {x, 6 * x * (1 - x), x};
  }
  return t;
}

TEST(GlimmoraDensityPlot, FrameTicksLabelsAndTitle) {
  // 7200 x 5400 twips: W = 6600, H = 4800.
  const auto scene = BuildDensityPlot(Beta22(), 1.5, 7200, 5400, QLocale::c());
  EXPECT_EQ(scene.background, (frontends::Rgb{192, 255, 255}));
  const auto boxes = scene.All<PlotBox>();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(boxes[0].filled);
  EXPECT_EQ(boxes[0].colour, frontends::kWindowBackground);
  EXPECT_FALSE(boxes[1].filled);
  EXPECT_EQ(boxes[1].colour, frontends::kBlack);
  for (const PlotBox& b : boxes) {
    EXPECT_DOUBLE_EQ(b.x1, 300);
    EXPECT_DOUBLE_EQ(b.y1, 300);
    EXPECT_DOUBLE_EQ(b.x2, 6900);
    EXPECT_DOUBLE_EQ(b.y2, 5100);
  }

  const auto texts = scene.All<PlotText>();
  ASSERT_EQ(texts.size(), 13u);  // "0.0" at the y axis, 11 x labels, the title
  EXPECT_EQ(texts[0].text, "0.0");
  EXPECT_DOUBLE_EQ(texts[0].x, 0);
  EXPECT_DOUBLE_EQ(texts[0].y, 5000);
  EXPECT_EQ(texts[1].text, "1.0");  // t = 0: x_t = 300 + 10 W / 10
  EXPECT_DOUBLE_EQ(texts[1].x, 6780);
  EXPECT_DOUBLE_EQ(texts[1].y, 5200);
  EXPECT_EQ(texts[6].text, "0.5");
  EXPECT_DOUBLE_EQ(texts[6].x, 300 + 3300 - 120);
  EXPECT_EQ(texts[11].text, "0.0");
  EXPECT_DOUBLE_EQ(texts[11].x, 180);
  EXPECT_EQ(texts[12].text, "Beta Density");
  EXPECT_TRUE(texts[12].bold);
  EXPECT_DOUBLE_EQ(texts[12].x, 6600 / 2.5 + 200);
  EXPECT_DOUBLE_EQ(texts[12].y, 32.5);
  for (int i = 0; i < 12; ++i) EXPECT_FALSE(texts[i].bold);

  // German labels use a comma.
  const auto de = BuildDensityPlot(Beta22(), 1.5, 7200, 5400, QLocale(QLocale::German));
  EXPECT_EQ(de.All<PlotText>()[6].text, "0,5");
}

TEST(GlimmoraDensityPlot, TicksAndCurve) {
  const auto lines = BuildDensityPlot(Beta22(), 1.5, 7200, 5400, QLocale::c()).All<PlotLine>();
  ASSERT_EQ(lines.size(), 22u + 200u);
  // t = 0: the y tick at the bottom of the plot, the x tick at its right end.
  EXPECT_DOUBLE_EQ(lines[0].x1, 250);
  EXPECT_DOUBLE_EQ(lines[0].x2, 350);
  EXPECT_DOUBLE_EQ(lines[0].y1, 5100);
  EXPECT_DOUBLE_EQ(lines[1].x1, 6900);
  EXPECT_DOUBLE_EQ(lines[1].y1, 5050);
  EXPECT_DOUBLE_EQ(lines[1].y2, 5150);
  EXPECT_DOUBLE_EQ(lines[20].y1, 300);  // t = 10

  const PlotLine& first = lines[22];
  EXPECT_EQ(first.colour, frontends::kCurveBlue);
  EXPECT_DOUBLE_EQ(first.x1, 300);
  EXPECT_DOUBLE_EQ(first.y1, 5100);       // density 0 at x = 0
  const PlotLine& peak = lines[22 + 99];  // from point 99 to point 100
  EXPECT_DOUBLE_EQ(peak.x2, 300 + 100 * 6600 / 200.0);
  EXPECT_DOUBLE_EQ(peak.y2, 5100 - 0.9 * 4800);
  EXPECT_DOUBLE_EQ(lines.back().x2, 6900);
}

TEST(GlimmoraDensityPlot, NoPositiveMaximumDrawsAFlatCurve) {
  const auto lines = BuildDensityPlot(DensityTable{}, 0, 7200, 5400, QLocale::c()).All<PlotLine>();
  for (std::size_t k = 22; k < lines.size(); ++k) {
    EXPECT_DOUBLE_EQ(lines[k].y1, 5100);
    EXPECT_DOUBLE_EQ(lines[k].y2, 5100);
  }
}

}  // namespace
}  // namespace glimmora
