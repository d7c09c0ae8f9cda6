/*
 * Lays out the density picture as drawing steps in twips, each step drawn over the ones before it.
 * At 7200 x 5400 the plot area is 6300 by 4800, with its bottom at 5100.
 */
#include "glimmora/density_plot.h"

#include <algorithm>
#include <cmath>

#include "frontends/number_text.h"

namespace glimmora {

using frontends::kBlack;
using frontends::PlotBox;
using frontends::PlotLine;
using frontends::PlotText;

frontends::PlotScene BuildDensityPlot(const DensityTable& table, double maxDensity,
                                      const std::vector<std::string>& legend, double width, double height,
                                      const QLocale& locale) {
  constexpr double kLeft = kDensityLeftMargin, kTop = kDensityMargin;
  frontends::PlotScene scene;
  scene.width = width;
  scene.height = height;
  scene.background = kDensityBackground;
  const double w = width - kLeft - kDensityMargin;
  const double h = height - kTop - kDensityMargin;
  const double bottom = kTop + h;
  auto& steps = scene.steps;

  steps.push_back(PlotBox{kLeft, kTop, w + kLeft, bottom, frontends::kWindowBackground, true});
  // This is the origin label of the density scale, beside the x axis; the scale loop below labels
  // only k > 0.
  steps.push_back(PlotText{0, h + 200, "0.0"});
  for (int t = 0; t <= 10; ++t) {
    // t = 0 is the right edge (1.0). The tick from h + 250 to h + 350 crosses the axis at bottom =
    // h + 300.
    const double xt = kLeft + (10 - t) * w / 10;
    steps.push_back(PlotLine{xt, h + 250, xt, h + 350, kBlack});
    steps.push_back(PlotText{xt - 120, h + 400, frontends::PatternText((10 - t) / 10.0, 1, 1, locale)});
  }
  // The density scale: the top of the plot area stands for the highest
  // density over nine tenths.
  const double scale = maxDensity > 0 && std::isfinite(maxDensity) ? 0.9 * h / maxDensity : 0;
  if (scale > 0) {
    // The density at the top edge is maxDensity / 0.9: 1.5 gives 1.667, with scale 2880 at h =
    // 4800.
    const double top = h / scale;
    const double step = frontends::TickStep(top, 6);
    // A step of 0.5 gives 1 decimal and a step of 2 gives 0; the 1e-9 guards against a log10 that
    // falls just below a whole number.
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    // The tolerance keeps a tick at the top when top is a multiple of step. With step 0.5 the
    // ticks stand at 5100, 3660, 2220 and 780.
    for (int k = 0; k * step <= top * (1 + 1e-12); ++k) {
      const double yk = bottom - k * step * scale;
      steps.push_back(PlotLine{kLeft - 50, yk, kLeft + 50, yk, kBlack});
      if (k > 0) steps.push_back(PlotText{0, yk - 100, frontends::PatternText(k * step, 1, decimals, locale)});
    }
  }
  // The frame is drawn after the fill and the ticks so its outline stays on top.
  steps.push_back(PlotBox{kLeft, kTop, w + kLeft, bottom, kBlack, false});
  steps.push_back(PlotText{w / 2.5 + 200, 32.5, "Beta Density", true});
  // The curve stays below nine tenths of the height: the legend's strip.
  for (std::size_t i = 0; i < legend.size(); ++i)
    steps.push_back(PlotText{kLeft + 100, kTop + 20 + 195 * static_cast<double>(i), legend[i]});

  const auto pointY = [&](int j) { return bottom - scale * table[j].density; };
  // 200 segments join the 201 rows; with scale 0 they all lie on the x axis.
  for (int k = 1; k < kTableRows; ++k) {
    steps.push_back(
        PlotLine{kLeft + (k - 1) * w / 200, pointY(k - 1), kLeft + k * w / 200, pointY(k), frontends::kCurveBlue});
  }
  return scene;
}

}  // namespace glimmora
