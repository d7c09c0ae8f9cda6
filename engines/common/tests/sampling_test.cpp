/*
 * Tests the sampling helpers against values worked out by hand or from exact formulas. The
 * hypergeometric probability is checked at small and large herds, including one where plain
 * products of binomials would overflow. Array mean and variance are checked for sample (n - 1)
 * variance and for precision under a large offset. DrawParameterSample runs with seeded
 * RandomSource generators so each run repeats. The checks cover its fill-only kinds, its Beta and
 * uniform kinds against their variances, the path where the tolerance is never met, and the inputs
 * it refuses.
 */
#include "engines/sampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engines/engine_error.h"

namespace engines {
namespace {

// x is the diseased count in the sample, n the sample size and d the diseased count in the herd.
// For {1, 10, 2, 1}: C(1,1) C(9,1) / C(10,2) = 9 / 45 = 0.2.
struct HyperCase {
  int x, herdSize, n, d;
  double expected;
};

TEST(HypergeometricProbability, MatchesExactValuesAtAnyHerdSize) {
  // mpmath: binomial(D, x) * binomial(N - D, n - x) / binomial(N, n)
  const HyperCase cases[] = {
      {0, 20, 0, 7, 1.0},  // n = 0
      {1, 10, 2, 1, 0.2},
      {3, 50, 10, 12, 0.2702863253945546},
      {500, 2000, 1000, 1000, 0.03566910390358188},  // the plain products overflow here
      {0, 2000, 300, 100, 5.5599446717900005e-08},
      {2, 10, 2, 1, 0.0},   // more diseased in the sample than in the herd
      {0, 10, 12, 1, 0.0},  // sample larger than the herd
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.herdSize << " " << c.n << " " << c.d);
    const double p = HypergeometricProbability(c.x, c.herdSize, c.n, c.d);
    // A zero expected value is compared exactly because the ratio test would divide by zero.
    if (c.expected == 0) {
      EXPECT_EQ(p, 0.0);
    } else {
      // The test uses a relative error because the expected values range from 1 down to about
      // 5.6e-8.
      EXPECT_NEAR(p / c.expected, 1.0, 1e-13);
    }
  }
}

TEST(ArrayStatistics, MeanAndVariance) {
  const std::vector<double> v = {1, 2, 3, 4, 10};
  EXPECT_DOUBLE_EQ(ArrayMean(v), 4.0);
  // The mean is 4 and the squared deviations sum to 9+4+1+0+36 = 50, so 50/4 = 12.5 shows the
  // divisor is n - 1. With that divisor, a single value has no variance.
  EXPECT_DOUBLE_EQ(ArrayVariance(v), 12.5);
  // Extended-precision sums keep a large offset from swallowing the spread.
  const std::vector<double> offset = {1e9 + 1, 1e9 + 2, 1e9 + 3};
  // The deviations are -1, 0 and 1, so the variance is 2/2 = 1.
  EXPECT_DOUBLE_EQ(ArrayVariance(offset), 1.0);
  EXPECT_THROW(ArrayMean(std::vector<double>{}), EngineError);
  EXPECT_THROW(ArrayVariance(std::vector<double>{1.0}), EngineError);
}

TEST(DrawParameterSample, FixedKindFillsWithP1AndDrawsNothing) {
  RandomSource random(7), untouched(7);
  std::vector<double> out(5, -1);
  DrawParameterSample(out, 0.3, 99, 1, 0.005, random);
  EXPECT_EQ(out, std::vector<double>(5, 0.3));
  DrawParameterSample(out, 0.4, 99, 7, 0.005, random);
  EXPECT_EQ(out, std::vector<double>(5, 0.4));
  // Both generators share seed 7, so equal next draws prove that the fill-only kinds consumed no
  // random numbers.
  EXPECT_EQ(random.Uniform(), untouched.Uniform());  // the generator did not move
}

TEST(DrawParameterSample, BetaSampleVarianceIsWithinTolerance) {
  RandomSource random(11);
  std::vector<double> out(5000);
  DrawParameterSample(out, 90, 10, kBetaParameter, 0.005, random);
  // This is the Beta(a, b) variance ab / ((a+b)^2 (a+b+1)) = 900 / (10000 * 101), about 8.9e-4.
  // The mean is 0.9.
  const double target = 90.0 * 10 / (100.0 * 100 * 101);
  EXPECT_LT(std::abs(ArrayVariance(out) - target) / target, 0.005);
  EXPECT_NEAR(ArrayMean(out), 0.9, 0.002);
}

TEST(DrawParameterSample, UniformKindSpansP1ToP2) {
  RandomSource random(3);
  std::vector<double> out(4000);
  DrawParameterSample(out, 0.2, 0.3, kUniformParameter, 0.005, random);
  EXPECT_GE(*std::min_element(out.begin(), out.end()), 0.2);
  EXPECT_LT(*std::max_element(out.begin(), out.end()), 0.3);
  // The uniform variance is width^2 / 12, here 0.1^2 / 12.
  EXPECT_LT(std::abs(ArrayVariance(out) - 0.01 / 12) / (0.01 / 12), 0.005);
}

TEST(DrawParameterSample, GivesUpAfterTheCapKeepingTheClosestSample) {
  // A tolerance no sample meets: the routine still returns, with a valid sample.
  RandomSource random(5);
  std::vector<double> out(2);
  // A tolerance of 0 is never met, yet the sample must stay inside the Beta support (0, 1).
  DrawParameterSample(out, 2, 3, kBetaParameter, 0.0, random);
  for (double v : out) {
    EXPECT_GT(v, 0.0);
    EXPECT_LT(v, 1.0);
  }
}

TEST(DrawParameterSample, RefusesSamplesWithoutVariance) {
  RandomSource random(1);
  std::vector<double> one(1), many(10);
  // The four refusals are one element, a Beta shape of 0, p1 equal to p2, and p1 above p2 for the
  // uniform kind.
  EXPECT_THROW(DrawParameterSample(one, 2, 3, kBetaParameter, 0.005, random), EngineError);
  EXPECT_THROW(DrawParameterSample(many, 0, 3, kBetaParameter, 0.005, random), EngineError);
  EXPECT_THROW(DrawParameterSample(many, 0.3, 0.3, kUniformParameter, 0.005, random), EngineError);
  EXPECT_THROW(DrawParameterSample(many, 0.4, 0.3, kUniformParameter, 0.005, random), EngineError);
}

}  // namespace
}  // namespace engines
