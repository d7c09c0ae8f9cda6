#include "frontends/sample_size_plot.h"

#include <cmath>

#include "frontends/number_text.h"

namespace frontends {

namespace {

constexpr double kMargin = 300;

std::string BetaText(const char* name, const BetaParameters& p) {
  return std::string(name) + "~Be(" + PictureText(RoundDecimals(p.a, 3)) + "," + PictureText(RoundDecimals(p.b, 3)) +
         ")";
}

const char* Title(SampleSizeMethod m) {
  switch (m) {
    case SampleSizeMethod::Hypergeometric: return "Hypergeometric Case";
    case SampleSizeMethod::Binomial: return "Binomial Case";
    case SampleSizeMethod::NormalApproximation: break;
  }
  return "Normal Approximation";
}

}  // namespace

std::string NotSatisfiedNote(int count) {
  return "No sample size up to " + std::to_string(count) + " satisfies the criterion.";
}

int SampleSizeAxisEnd(int count) {
  const long long r = std::llround(std::nearbyint(5.0 * count / 4.0));
  return static_cast<int>(r + 10 - r % 10);
}

PlotScene BuildSampleSizePlot(const SampleSizePlotData& data, double scaleWidth, double scaleHeight,
                              const QLocale& locale) {
  PlotScene scene;
  scene.width = scaleWidth;
  scene.height = scaleHeight;
  scene.background = kWindowBackground;
  auto& s = scene.steps;

  const double w = scaleWidth - 2 * kMargin;
  const double h = scaleHeight - 2 * kMargin;
  const int count = static_cast<int>(data.probabilities.size());
  const double xm = SampleSizeAxisEnd(count);
  const auto yOf = [&](double p) { return kMargin + (1 - p) * h; };
  const auto xOf = [&](double n) { return kMargin + n * w / xm; };

  s.push_back(PlotBox{kMargin, kMargin, w + kMargin, h + kMargin, kWindowBackground, true});
  s.push_back(PlotText{0, h + 200, "0.0"});
  for (int i = 1; i <= 10; ++i) {
    const double yi = kMargin + (10 - i) * h / 10;
    s.push_back(PlotLine{250, yi, 350, yi, kBlack});
    s.push_back(PlotText{0, yi - 100, PatternText(i / 10.0, 1, 1, locale)});
  }
  // Ticks at round sample sizes; no label under the axis title.
  const double step = TickStep(xm, 10);
  for (int k = 0; k * step <= xm * (1 + 1e-12); ++k) {
    const double xk = xOf(k * step);
    s.push_back(PlotLine{xk, h + 250, xk, h + 350, kBlack});
    if (k > 0 && xk + 250 < 0.9 * w) s.push_back(PlotText{xk - 100, h + 400, PatternText(k * step, 1, 0, locale)});
  }
  s.push_back(PlotBox{kMargin, kMargin, w + kMargin, h + kMargin, kBlack, false});
  s.push_back(PlotLine{kMargin, yOf(data.p2), w + kMargin, yOf(data.p2), kBlack});
  s.push_back(PlotText{w / 2.5, 7.5, Title(data.method)});
  s.push_back(PlotText{0.9 * w, h + 400, "Sample Size n"});

  // The legend a little wider than a quarter of the plot, so that priors of
  // a few hundred fit in it.
  const double lx = 0.7 * w;
  s.push_back(PlotBox{lx - 100, h - 1600, w + 200, h + 200, kBlack, false});
  s.push_back(PlotText{lx, h - 750, BetaText("sp", data.sp)});
  s.push_back(PlotText{lx, h - 1000, BetaText("se", data.se)});
  s.push_back(PlotText{lx, h - 1250, BetaText("prev", data.prev)});
  s.push_back(PlotText{lx, h - 1500,
                       data.trueSingleton
                           ? "True prev=" + PictureText(data.trueA)
                           : "True prev~Be(" + PictureText(data.trueA) + "," + PictureText(data.trueB) + ")"});
  s.push_back(PlotText{lx, h - 500, "p1=" + PictureText(data.p1) + ", p2=" + PictureText(data.p2)});
  s.push_back(PlotText{lx, h - 250, "prev0=" + PictureText(data.prev0)});
  // Notes go to the top left of the plot area, where the curve of small
  // samples is low; below the target line when it runs there.
  const double noteX = kMargin + 100;
  double noteY = kMargin + 60;
  if (yOf(data.p2) > noteY - 60 && yOf(data.p2) < noteY + 240) noteY = yOf(data.p2) + 60;
  if (data.sampleSize) {
    s.push_back(PlotText{lx, h, "n_c=" + PictureText(*data.sampleSize) + ",  x_c=" + data.cutPointText});
    if (data.method == SampleSizeMethod::NormalApproximation)
      s.push_back(PlotText{noteX, noteY, std::string(kTransformedCutPointNote)});
  } else {
    // A count in the legend's place of n_c would read as the answer: say that
    // the search found none.
    s.push_back(PlotText{lx, h, std::string(kNotSatisfiedLegend)});
    s.push_back(PlotText{noteX, noteY, NotSatisfiedNote(count)});
  }

  // Record k at its own sample size k.
  for (int k = 1; k < count; ++k) {
    s.push_back(PlotLine{xOf(k), yOf(data.probabilities[k - 1]), xOf(k + 1), yOf(data.probabilities[k]), kCurveBlue});
  }
  return scene;
}

}  // namespace frontends
