/*
 * Supplies statistics helpers: hypergeometric probabilities in log space, the sample mean and
 * variance, and a parameter sample that is redrawn until its variance matches the prior's
 * variance.
 */
#include "engines/sampling.h"

#include <math.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engines/engine_error.h"
#include "engines/numerics.h"

namespace engines {
double HypergeometricProbability(int x, int populationSize, int n, int d) {
  // A sample of 0 returns 1 before any other check.
  if (n == 0) return 1.0;
  // Impossible counts give probability 0 rather than throwing.
  if (populationSize < 0 || d < 0 || d > populationSize || n < 0 || n > populationSize || x < 0 || x > d || n - x < 0 ||
      n - x > populationSize - d) {
    return 0.0;
  }
  // C(d, x) C(N - d, n - x) / C(N, n) in long double log factorials, which avoids overflow; N 10,
  // d 3, n 2, x 1 give 3 · 7 / 45 ≈ 0.467.
  const long double logP = LogFactorial(d) - LogFactorial(x) - LogFactorial(d - x) + LogFactorial(populationSize - d) -
                           LogFactorial(n - x) - LogFactorial(populationSize - d - n + x) -
                           (LogFactorial(populationSize) - LogFactorial(n) - LogFactorial(populationSize - n));
  return static_cast<double>(std::exp(logP));
}

double ArrayMean(std::span<const double> values) {
  if (values.empty()) throw EngineError("the mean of an empty sample is undefined");
  long double sum = 0;
  for (double v : values) sum += v;
  return static_cast<double>(sum / static_cast<long double>(values.size()));
}

double ArrayVariance(std::span<const double> values) {
  if (values.size() < 2) throw EngineError("the variance of a sample needs at least two values");
  const long double count = static_cast<long double>(values.size());
  const long double mean = ArrayMean(values);
  long double squares = 0;
  for (double v : values) squares += static_cast<long double>(v) * v;
  // Sample variance with divisor n - 1 from the sum of squares; {1, 2, 3} gives (14 - 3 · 4) / 2 =
  // 1.
  return static_cast<double>((squares - count * mean * mean) / (count - 1));
}

void DrawParameterSample(std::span<double> out, double p1, double p2, int kind, double tol, RandomSource& random) {
  if (kind != kBetaParameter && kind != kUniformParameter) {
    // Any other kind means a fixed value: every entry is p1 and p2 is ignored.
    std::fill(out.begin(), out.end(), p1);
    return;
  }
  if (out.size() < 2) throw EngineError("a parameter sample needs at least two draws");
  double target = 0;
  if (kind == kBetaParameter) {
    if (!(p1 > 0 && p2 > 0 && std::isfinite(p1) && std::isfinite(p2))) {
      throw EngineError("a Beta parameter sample needs positive shapes");
    }
    const double s = p1 + p2;
    // Beta variance ab / ((a + b)^2 (a + b + 1)); a 2 and b 8 give 16 / 1100 ≈ 0.0145.
    target = p1 * p2 / (s * s * (s + 1));
  } else {
    if (!(p1 < p2 && std::isfinite(p1) && std::isfinite(p2))) {
      throw EngineError("a uniform parameter sample needs p1 < p2");
    }
    target = (p2 - p1) * (p2 - p1) / 12;
  }
  if (!(target > 0 && std::isfinite(target))) {
    throw EngineError("a parameter sample needs a positive prior variance");
  }

  std::vector<double> best;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int draw = 0; draw < kMaxParameterSampleDraws; ++draw) {
    if (kind == kBetaParameter) {
      for (double& v : out) v = random.Beta(p1, p2);
    } else {
      for (double& v : out) v = p1 + (p2 - p1) * random.Uniform();
    }
    const double distance = std::fabs(ArrayVariance(out) - target) / target;
    // A draw within relative tolerance tol of the target variance stays in out; otherwise the
    // closest of the kMaxParameterSampleDraws draws is copied back.
    if (distance < tol) return;
    if (distance < bestDistance) {
      bestDistance = distance;
      best.assign(out.begin(), out.end());
    }
  }
  std::copy(best.begin(), best.end(), out.begin());
}

double ExpectedCountDistance(double meanCount, double expected) {
  const double distance = std::fabs(meanCount - expected);
  // The distance is relative unless expected is 0 or below, where the absolute difference is used.
  return expected > 0 ? distance / expected : distance;
}

}  // namespace engines
