#include "glimmora/density_plot.h"

#include "frontends/number_text.h"

namespace glimmora {

using frontends::kBlack;
using frontends::PlotBox;
using frontends::PlotLine;
using frontends::PlotText;

frontends::PlotScene BuildDensityPlot(const DensityTable& table, double maxDensity, double width, double height,
                                      const QLocale& locale) {
  constexpr double kMargin = 300;
  frontends::PlotScene scene;
  scene.width = width;
  scene.height = height;
  scene.background = kDensityBackground;
  const double w = width - 2 * kMargin;
  const double h = height - 2 * kMargin;
  auto& steps = scene.steps;

  steps.push_back(PlotBox{kMargin, kMargin, w + kMargin, h + kMargin, frontends::kWindowBackground, true});
  steps.push_back(PlotText{0, h + 200, "0.0"});
  for (int t = 0; t <= 10; ++t) {
    const double yt = kMargin + (10 - t) * h / 10;
    const double xt = kMargin + (10 - t) * w / 10;
    steps.push_back(PlotLine{250, yt, 350, yt, kBlack});
    steps.push_back(PlotLine{xt, h + 250, xt, h + 350, kBlack});
    steps.push_back(PlotText{xt - 120, h + 400, frontends::PatternText((10 - t) / 10.0, 1, 1, locale)});
  }
  steps.push_back(PlotBox{kMargin, kMargin, w + kMargin, h + kMargin, kBlack, false});
  steps.push_back(PlotText{w / 2.5 + 200, 32.5, "Beta Density", true});

  const double scale = maxDensity > 0 ? 0.9 * h / maxDensity : 0;
  const auto pointY = [&](int j) { return h + kMargin - scale * table[j].density; };
  for (int k = 1; k < kTableRows; ++k) {
    steps.push_back(
        PlotLine{kMargin + (k - 1) * w / 200, pointY(k - 1), kMargin + k * w / 200, pointY(k), frontends::kCurveBlue});
  }
  return scene;
}

}  // namespace glimmora
