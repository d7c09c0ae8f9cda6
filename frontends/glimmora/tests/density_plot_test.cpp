// The density plot as a scene, checked by what a reader of the picture sees:
// the plot area and its frame, the x labels, a density scale whose round
// labels stand where the curve reaches those densities, the curve's highest
// point at nine tenths of the height, and the legend above the curve.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "glimmora/density_plot.h"

namespace glimmora {
namespace {

using frontends::PlotBox;
using frontends::PlotLine;
using frontends::PlotScene;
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

PlotBox Frame(const PlotScene& s) {
  for (const PlotBox& b : s.All<PlotBox>())
    if (!b.filled && b.colour == frontends::kBlack) return b;
  ADD_FAILURE() << "no frame";
  return {};
}

std::vector<PlotLine> Curve(const PlotScene& s) {
  std::vector<PlotLine> out;
  for (const PlotLine& l : s.All<PlotLine>())
    if (l.colour == frontends::kCurveBlue) out.push_back(l);
  return out;
}

// The labels left of the frame and the height of the tick each stands by.
std::vector<std::pair<std::string, double>> DensityScale(const PlotScene& s) {
  const PlotBox frame = Frame(s);
  std::vector<std::pair<std::string, double>> scale;
  for (const PlotText& t : s.All<PlotText>()) {
    if (t.x >= frame.x1 || t.y >= frame.y2 - 150) continue;  // not left of the frame, or the origin's "0.0"
    for (const PlotLine& l : s.All<PlotLine>()) {
      if (l.y1 == l.y2 && l.x1 < frame.x1 && l.x2 > frame.x1 && std::abs(l.y1 - (t.y + 100)) < 150)
        scale.emplace_back(t.text, l.y1);
    }
  }
  return scale;
}

TEST(GlimmoraDensityPlot, AreaFrameLabelsTitleAndLegend) {
  const PlotScene scene =
      BuildDensityPlot(Beta22(), 1.5, {"95 % sure that x is greater than 0.7, mode 0.9", "a = 15.0342, b = 2.5594"},
                       7200, 5400, QLocale::c());
  EXPECT_EQ(scene.background, (frontends::Rgb{192, 255, 255}));
  const PlotBox frame = Frame(scene);
  const auto boxes = scene.All<PlotBox>();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(boxes[0].filled);
  EXPECT_EQ(boxes[0].colour, frontends::kWindowBackground);
  EXPECT_DOUBLE_EQ(boxes[0].x1, frame.x1);
  EXPECT_DOUBLE_EQ(boxes[0].y2, frame.y2);
  EXPECT_GT(frame.x1, 0);
  EXPECT_LT(frame.x2, 7200);
  EXPECT_LT(frame.y2, 5400);

  std::vector<std::string> texts;
  for (const PlotText& t : scene.All<PlotText>()) texts.push_back(t.text);
  for (const char* label : {"0.0", "0.1", "0.5", "1.0", "Beta Density", "a = 15.0342, b = 2.5594"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
  for (const PlotText& t : scene.All<PlotText>()) EXPECT_EQ(t.bold, t.text == "Beta Density") << t.text;

  // The legend lies in the plot area above the curve's highest point.
  const auto curve = Curve(scene);
  double peak = frame.y2;
  for (const PlotLine& l : curve) peak = std::min({peak, l.y1, l.y2});
  for (const PlotText& t : scene.All<PlotText>()) {
    if (t.text.find("sure") == std::string::npos && t.text.rfind("a = ", 0) != 0) continue;
    EXPECT_GT(t.x, frame.x1);
    EXPECT_GT(t.y, frame.y1);
    EXPECT_LT(t.y + 180, peak) << t.text;  // a line of text is about 12 pixels (180 twips)
  }

  // German tick labels use a comma.
  const auto de = BuildDensityPlot(Beta22(), 1.5, {}, 7200, 5400, QLocale(QLocale::German)).All<PlotText>();
  EXPECT_TRUE(std::any_of(de.begin(), de.end(), [](const PlotText& t) { return t.text == "0,5"; }));
}

TEST(GlimmoraDensityPlot, TheDensityScaleReadsTheCurve) {
  const PlotScene scene = BuildDensityPlot(Beta22(), 1.5, {}, 7200, 5400, QLocale::c());
  const PlotBox frame = Frame(scene);
  const auto curve = Curve(scene);
  ASSERT_EQ(curve.size(), 200u);
  EXPECT_DOUBLE_EQ(curve.front().x1, frame.x1);
  EXPECT_DOUBLE_EQ(curve.front().y1, frame.y2);  // density 0 on the x axis
  EXPECT_DOUBLE_EQ(curve.back().x2, frame.x2);
  // The highest density reaches nine tenths of the plot height.
  EXPECT_DOUBLE_EQ(curve[99].y2, frame.y2 - 0.9 * (frame.y2 - frame.y1));

  // Round labels, each where the curve would reach that density: 1.5 at the peak.
  const auto scale = DensityScale(scene);
  std::vector<std::string> labels;
  for (const auto& [label, y] : scale) labels.push_back(label);
  EXPECT_EQ(labels, (std::vector<std::string>{"0.5", "1.0", "1.5"}));
  for (const auto& [label, y] : scale) {
    EXPECT_NEAR(y, frame.y2 - std::stod(label) / 1.5 * (frame.y2 - curve[99].y2), 1e-9) << label;
  }
}

TEST(GlimmoraDensityPlot, NoPositiveMaximumDrawsAFlatCurveAndNoScale) {
  const PlotScene scene = BuildDensityPlot(DensityTable{}, 0, {}, 7200, 5400, QLocale::c());
  const PlotBox frame = Frame(scene);
  for (const PlotLine& l : Curve(scene)) {
    EXPECT_DOUBLE_EQ(l.y1, frame.y2);
    EXPECT_DOUBLE_EQ(l.y2, frame.y2);
  }
  EXPECT_TRUE(DensityScale(scene).empty());
}

}  // namespace
}  // namespace glimmora
