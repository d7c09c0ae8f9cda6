#pragma once
// The sampling and summary routines shared by the sample-size and herd
// engines.
#include <span>

#include "engines/random_source.h"

namespace engines {

// Probability of x diseased units in a sample of n drawn without replacement
// from N units of which D are diseased: C(D, x) C(N - D, n - x) / C(N, n),
// computed in logarithms so that it stays finite for any herd size; 1 when
// n = 0 and 0 for a count that cannot occur.
double HypergeometricProbability(int x, int populationSize, int n, int d);

// Mean of the values (sum in extended precision); at least one value.
double ArrayMean(std::span<const double> values);
// Sample variance (sum of squares - count * mean^2) / (count - 1), sums in
// extended precision; at least two values.
double ArrayVariance(std::span<const double> values);

// Distance of a simulated mean reactor count from the expected count, used to
// accept a simulation pass: relative to the expected count, and absolute when
// no reactor is expected (free herds tested with a specificity whose mean is 1).
double ExpectedCountDistance(double meanCount, double expected);

// Kinds of uncertain parameter that DrawParameterSample draws; any other kind
// is a fixed value (the input files write 1 for it).
inline constexpr int kBetaParameter = 0;     // Beta(p1, p2)
inline constexpr int kFixedParameter = 1;    // the one value p1
inline constexpr int kUniformParameter = 2;  // uniform on [p1, p2)

// Largest number of whole samples DrawParameterSample draws before it keeps
// the one whose variance came closest to the target.
inline constexpr int kMaxParameterSampleDraws = 1000;

// Fills `out` with a sample of an uncertain parameter whose sample variance is
// within `tol` (relative) of its theoretical variance: Beta(p1, p2) for kind 0,
// uniform on [p1, p2) for kind 2, redrawing the whole sample until it passes
// (at most kMaxParameterSampleDraws times, then the closest sample is kept);
// every other kind fills `out` with p1 and draws nothing. The drawing kinds
// need at least 2 values and a positive variance (positive shapes; p1 < p2).
void DrawParameterSample(std::span<double> out, double p1, double p2, int kind, double tol, RandomSource& random);

}  // namespace engines
