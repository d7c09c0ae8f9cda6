/*
 * Checks the numeric helpers against fixed reference values: both tails of the regularised
 * incomplete beta, its quantile, Beta and binomial functions with their logarithms, the standard
 * normal distribution function and quantile, and empirical quantiles. Each test stands alone.
 * Out-of-domain arguments and results too large for a double must raise EngineError rather than
 * return NaN or infinity.
 */
#include "engines/numerics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engines/engine_error.h"

namespace engines {
namespace {

// Reference values: scipy 1.10 and mpmath (exact tail sums where scipy is
// weak), e.g.
//   /usr/bin/python3 -c "from scipy import special; print(repr(special.betainc(2, 5, 0.3)))"
// I_0.501(50000, 50000) = P(Binomial(99999, 0.501) >= 50000), summed in mpmath
// at 25 digits: 0.7364550617029583680570648.
struct BetaProbabilityCase {
  // The tolerance is absolute and set per case; a tolerance of zero requires the result to be
  // exactly 0 or 1.
  double x, a, b, expected, tolerance;
};

TEST(Numerics, BetaProbabilityAtMostMatchesReferenceValuesIncludingLargeShapes) {
  // Boundary rows fix the ends: x at or below 0 gives 0 and x = 1 gives 1. Beta(1, 1) is uniform,
  // so 0.0125 maps to itself. Symmetric shapes at x = 0.5 give exactly one half.
  const BetaProbabilityCase cases[] = {
      {0.3, 2, 5, 0.579825, 1e-14},
      {0.5, 0.5, 0.5, 0.5, 1e-14},
      {0.0125, 1, 1, 0.0125, 1e-15},
      {0.9, 90, 10, 0.4644767001244515, 1e-13},
      {0.02, 0.3, 4, 0.5015984140151996, 1e-13},
      {0.5, 50000, 50000, 0.5, 1e-12},
      {0.501, 50000, 50000, 0.7364550617029584, 1e-12},
      {0.0, 2, 3, 0.0, 0},
      {1.0, 2, 3, 1.0, 0},
      {-0.5, 2, 3, 0.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.a << " " << c.b);
    EXPECT_NEAR(BetaProbabilityAtMost(c.x, c.a, c.b), c.expected, c.tolerance);
  }
  // mpmath: betainc(90, 10, 0.95, 1, regularized=True)
  EXPECT_NEAR(BetaProbabilityAbove(0.95, 90, 10), 0.0265167057538229668, 1e-15);
}

TEST(Numerics, BetaQuantileInvertsTheDistributionFunctionAtLargeShapes) {
  // scipy: stats.beta.ppf(0.05, 2, 5)
  EXPECT_NEAR(BetaQuantile(0.05, 2, 5), 0.06284989170835438, 1e-13);
  // For these shapes the quantile is checked by a round trip rather than against stored values.
  // The distribution function at the returned x must come back within 1e-9 of the requested p.
  const double shapes[][2] = {{1e5, 2e5}, {30000, 10}, {0.2, 0.3}, {5e5, 5e5}};
  for (const auto& s : shapes) {
    for (double p : {0.001, 0.5, 0.975}) {
      const double x = BetaQuantile(p, s[0], s[1]);
      EXPECT_NEAR(BetaProbabilityAtMost(x, s[0], s[1]), p, 1e-9) << s[0] << " " << s[1] << " " << p;
    }
  }
  // The single-precision variant is held to the same scipy value, at float tolerance.
  EXPECT_NEAR(BetaQuantileSingle(0.05f, 2.0f, 5.0f), 0.0628499f, 1e-6f);
}

TEST(Numerics, BetaAndBinomialFunctions) {
  // scipy: special.beta(90, 10), special.betaln(3000, 4000); mpmath: binomial(30, 12)
  EXPECT_NEAR(BetaFunction(90, 10) / 6.418782482815414e-15, 1.0, 1e-13);
  EXPECT_NEAR(LogBetaFunction(3000, 4000), -4783.1611335536145, 1e-9);
  // 86493225 is exactly representable in a double, so the result must match exactly. A k above n
  // or below 0 gives 0.
  EXPECT_EQ(BinomialCoefficient(30, 12), 86493225.0);
  EXPECT_EQ(BinomialCoefficient(5, 6), 0.0);
  EXPECT_EQ(BinomialCoefficient(5, -1), 0.0);
  EXPECT_NEAR(LogBinomialCoefficient(30, 12), std::log(86493225.0), 1e-12);
  // scipy: stats.norm.ppf(0.95), stats.norm.cdf(-1.5)
  EXPECT_NEAR(NormalQuantile(0.95), 1.6448536269514722, 1e-14);
  EXPECT_NEAR(NormalCdf(-1.5), 0.06680720126885807, 1e-15);
}

TEST(Numerics, OutOfDomainAndUnrepresentableAreErrorsNotNaN) {
  EXPECT_THROW(BetaProbabilityAtMost(0.5, 0, 1), EngineError);
  EXPECT_THROW(BetaProbabilityAtMost(0.5, 1, -2), EngineError);
  EXPECT_THROW(BetaProbabilityAtMost(0.5, NAN, 1), EngineError);
  EXPECT_THROW(BetaQuantile(1.5, 2, 3), EngineError);
  EXPECT_THROW(BetaFunction(0, 1), EngineError);
  EXPECT_THROW(BetaFunction(1e-320, 1e-320), EngineError);     // overflows
  EXPECT_THROW(BinomialCoefficient(2000, 1000), EngineError);  // overflows a double
  // The normal quantile at 0 or 1 would be infinite, so both ends throw.
  EXPECT_THROW(NormalQuantile(0.0), EngineError);
  EXPECT_THROW(NormalQuantile(1.0), EngineError);
}

TEST(Numerics, EmpiricalQuantilesInterpolateBetweenOrderStatistics) {
  const double levels[] = {0.0, 0.25, 0.5, 1.0};
  // The expected values fit the position level × (size − 1) in the sorted sample 1..5. For
  // example, 0.25 × 4 = 1 gives the second value, 2, and 0.5 gives 3.
  const auto q = EmpiricalQuantiles({4, 1, 3, 2, 5}, levels);
  ASSERT_EQ(q.size(), 4u);
  EXPECT_DOUBLE_EQ(q[0], 1);
  EXPECT_DOUBLE_EQ(q[1], 2);
  EXPECT_DOUBLE_EQ(q[2], 3);
  EXPECT_DOUBLE_EQ(q[3], 5);
  EXPECT_THROW(EmpiricalQuantiles({}, levels), EngineError);
}

}  // namespace
}  // namespace engines
