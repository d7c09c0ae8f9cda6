// Bootstrap confidence limits for the standard deviation and the mean of a
// sample (percentile, bias-corrected, and bias-corrected and accelerated),
// with the small 0-based vector routines they use.
//
// The result is one row [1..1, 1..6] of doubles: lower and upper percentile
// limits, lower and upper bias-corrected limits, lower and upper BCa limits;
// widened to [1..1, 1..B + 6] with the sorted replicates when all are asked for.
// A limit whose replicate index passes the last replicate is 999997, and so
// are the four bias-corrected limits when the estimate lies below or above
// every replicate (an infinite bias correction).
#pragma once

#include <cstdint>

#include "quorbit/host_conversions.h"

namespace quorbit {

// Vectors here are 0-based: x[0..n-1].
struct MeanAndSD {
  extended mean;
  extended sd;
};
// n >= 2: the mean and sqrt(SS / n) (0 when SS <= 0); one element: both that element.
MeanAndSD MeanAndPopulationSD(const Vector& x, std::int32_t n);
// The same with sqrt(SS / (n - 1)).
MeanAndSD MeanAndSampleSD(const Vector& x, std::int32_t n);
// The sample SD of x without element i, given the mean of all n; 0 when n < 2.
extended LeaveOneOutSD(const Vector& x, std::int32_t n, std::int32_t i, extended mean);
// Sum of (c - v[i])^3.
extended SumCubedDeviations(const Vector& v, std::int32_t n, extended c);
// The share of the elements below c, an element equal to c counting one
// half: the replicates' estimate of P(T* < T) from which the bias
// correction z0 = InverseNormal(share) is formed.
extended ShareBelow(const Vector& v, std::int32_t n, extended c);
// The sorted replicate at Round(NormalCdf(z) B), or 999997 outside 0..B-1.
extended PercentileAt(const Vector& r, std::int32_t b, extended z);
// B replicates: the sample SD (the mean) of a resample of x, each element
// drawn at Round(dRandInt(0, n - 1)). The replicates are drawn in blocks of
// 64, each block from its own generator seeded from one StreamSeed of the
// call, on every processor the process may use: the same seed gives the same
// replicates on any number of threads. A call of more than a second shows
// its progress.
void BootstrapSDReplicates(const Vector& x, std::int32_t n, std::int32_t b, Vector& r);
void BootstrapMeanReplicates(const Vector& x, std::int32_t n, std::int32_t b, Vector& r);
// c[0] := 0, c[i] := c[i-1] + w[i] for i = 1..min(n, highest index of w);
// divided by the total of those weights when normalise is true and it is above 0.
void CumulativeWeights(const Vector& w, std::int32_t n, bool normalise, Vector& c);

QUORBIT_EXPORT void dBootstrapSD(HostValue& result, const HostValue& data, std::int32_t b, double alpha,
                                 std::int32_t returnAll);
QUORBIT_EXPORT void dBootstrapMean(HostValue& result, const HostValue& data, std::int32_t b, double alpha,
                                   std::int32_t returnAll);

}  // namespace quorbit
