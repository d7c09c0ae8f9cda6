/*
 * Computes wendo1's sample-size records. The input is read and checked, then Monte Carlo parameter
 * samples are drawn. They are reduced twice to the normal moments of theta = asin(sqrt(AP)): once
 * with the true-prevalence draws and once with draws from the prevalence prior. For each n, a
 * closed-form normal calculation turns these moments into a cut-point and a probability. Main runs
 * these steps inside RunEngine and writes the output only after every row is computed.
 */
#include "wendo1/wendo1.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engines/engine_error.h"
#include "engines/engine_main.h"
#include "engines/numerics.h"
#include "engines/progress.h"
#include "engines/sampling.h"

namespace engines::wendo1 {
namespace {

struct Moments {
  double mean;
  double precision;
};

// asin(sqrt(AP)) of every draw, with its mean and precision (1 / variance).
Moments TransformedMoments(const std::vector<double>& p, const ParameterSamples& s, std::vector<double>& theta) {
  // The caller sizes theta, and p and s must hold at least that many draws.
  for (std::size_t i = 0; i < theta.size(); ++i) {
    theta[i] = std::asin(std::sqrt(ApparentPrevalence(p[i], s.sensitivity[i], s.specificity[i])));
  }
  const double variance = ArrayVariance(theta);
  // This rejects a zero or NaN variance, and also one so small that its reciprocal overflows to
  // infinity.
  if (!(variance > 0) || !std::isfinite(1 / variance)) {
    throw FileError(kInputFile,
                    "the transformed apparent prevalence has no spread, so the normal approximation is undefined");
  }
  return {ArrayMean(theta), 1 / variance};
}

}  // namespace

// Every value is read before any check, so a short file fails while reading, before any value is
// judged.
Input ReadInput(FreeFormatReader& reader) {
  Input in;
  reader.Read(in.crit, in.mc);
  in.lines = ReadSampleSizeLines(reader);
  const std::string_view file = reader.FileName();
  CheckCriterion(file, in.crit);
  CheckMonteCarloSize(file, 1, "Monte Carlo size", in.mc, 2);
  CheckSampleSizeLines(file, in.lines, Target::Probability);
  // NormalQuantile of 0 or 1 would be infinite, so p1 is kept strictly inside.
  if (!(in.lines.p1 > 0 && in.lines.p1 < 1)) throw FileError(file, "line 6: p1 must lie strictly between 0 and 1");
  if (in.lines.to < 1 || in.lines.to > kLargestSampleSize) {
    throw FileError(file, "line 7: the largest sample size must lie in [1, " + std::to_string(kLargestSampleSize) +
                              "], not " + std::to_string(in.lines.to));
  }
  return in;
}

int CutPoint(double y, int n, int crit) {
  auto inside = [&](int x) { return std::asin(std::sqrt(static_cast<double>(x) / n)) <= y; };
  int largest;  // the largest x with asin(sqrt(x/n)) <= y, -1 when none
  // asin is never negative, so no count lies inside.
  if (y < 0) {
    largest = -1;
  } else if (y >= std::numbers::pi / 2) {
    largest = n;
  } else {
    const double s = std::sin(y);
    // x/n <= sin^2(y) gives the first guess, for example y = 0.15749 and n = 100 gives
    // floor(2.457) = 2.
    largest = static_cast<int>(std::floor(n * s * s));
    if (largest > n) largest = n;
    // The product may land one off the boundary that asin itself draws.
    while (largest >= 0 && !inside(largest)) --largest;
    while (largest < n && inside(largest + 1)) ++largest;
  }
  // The result is capped at n, so when y >= pi/2 both criteria give n, and when y < 0 the other
  // criterion gives 0.
  const int cut = crit == 0 ? largest : largest + 1;
  return cut > n ? n : cut;
}

std::vector<SampleSizeRow> Rows(const Input& input, RandomSource& random) {
  const SampleSizeLines& l = input.lines;
  ParameterSamples s = DrawParameterSamples(l, input.mc, random);
  std::vector<double> theta(input.mc);
  // theta is a shared scratch buffer, and these moments must be taken before the next line
  // overwrites s.prevalence.
  const Moments truePrevalence = TransformedMoments(s.prevalence, s, theta);
  // The prior of the prevalence takes the place of the true prevalence.
  DrawParameterSample(s.prevalence, l.prevalence.a, l.prevalence.b, kBetaParameter, kParameterSampleTolerance, random);
  const Moments prior = TransformedMoments(s.prevalence, s, theta);

  const double seBar = ArrayMean(s.sensitivity);
  const double spBar = ArrayMean(s.specificity);
  const double theta0 = std::asin(std::sqrt(ApparentPrevalence(l.prev0, seBar, spBar)));
  // z is the p1 quantile for crit 0, otherwise the 1 - p1 quantile.
  const double z = NormalQuantile(input.crit == 0 ? l.p1 : 1 - l.p1);

  std::vector<SampleSizeRow> rows;
  for (int n = 1; n <= l.to; ++n) {
    const SizeProgress progress(1, l.to, 1, n);
    const double fourN = 4.0 * n;
    // w is the weight that the observation's precision 4n has in the posterior mean.
    const double w = fourN / (fourN + prior.precision);
    const double c = theta0 - (1 - w) * prior.mean;
    // This is the predictive spread of the observed theta, from the true-prevalence variance plus
    // the sampling variance 1/(4n).
    const double spread = std::sqrt(1 / truePrevalence.precision + 1 / fourN);
    // y is the observed theta at which the posterior mean plus z posterior standard deviations
    // equals theta0.
    const double y = (c - z / std::sqrt(fourN + prior.precision)) / w;
    const double below = NormalCdf((y - truePrevalence.mean) / spread);
    const double probability = input.crit == 0 ? below : 1 - below;
    rows.push_back({n, CutPoint(y, n, input.crit), probability});
    // The row is kept before the strict test, so the last row is the first one above p2, and a
    // probability equal to p2 does not stop the loop.
    if (probability > l.p2) break;
  }
  return rows;
}

int Main() {
  return RunEngine(kProgram, [] {
    FreeFormatReader reader = FreeFormatReader::Open(kInputFile);
    const Input input = ReadInput(reader);
    RandomSource random(SeedFromEnvironmentOrClock());
    WriteOutputFile(kOutputFile, FormatSampleSizeRecords(Rows(input, random)));
  });
}

}  // namespace engines::wendo1
