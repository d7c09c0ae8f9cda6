/*
 * Tests RandomSource and its seeding. It covers how the seed environment variable is read,
 * reproducibility from a seed, deviate means, the fit of continuous and binomial deviates to their
 * exact laws, normal tail shares, and argument checks. The statistical tests use fixed seeds, so
 * their outcomes repeat from run to run. Their bounds are five standard errors or the 0.999
 * Kolmogorov-Smirnov quantile.
 */
#include "engines/random_source.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <boost/math/distributions/beta.hpp>
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <functional>
#include <vector>

#include "engines/engine_error.h"

namespace engines {
namespace {

class SeedVariable : public ::testing::Test {
 protected:
  // Unsetting the variable after each test stops a value set here from reaching later tests that
  // read the environment.
  void TearDown() override { unsetenv(kSeedVariable); }
};

TEST_F(SeedVariable, FixesTheSeedWhenSetAndRefusesMalformedValues) {
  setenv(kSeedVariable, "12345", 1);
  EXPECT_EQ(SeedFromEnvironmentOrClock(), 12345u);
  // The rejected inputs are: empty, signed, trailing characters, a fraction, leading space, and a
  // number beyond the seed's range.
  for (const char* bad : {"", "-1", "12x", "1.5", " 7", "99999999999999999999999"}) {
    setenv(kSeedVariable, bad, 1);
    EXPECT_THROW(SeedFromEnvironmentOrClock(), EngineError) << bad;
  }
  unsetenv(kSeedVariable);
  EXPECT_NE(SeedFromEnvironmentOrClock(), SeedFromEnvironmentOrClock());  // nanosecond clock
}

TEST(RandomSource, SameSeedSameStream) {
  // c has a different seed and must differ from a at least once in 20 uniforms. a and b make
  // identical calls in identical order.
  RandomSource a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 20; ++i) {
    const double u = a.Uniform();
    EXPECT_EQ(u, b.Uniform());
    differs |= (u != c.Uniform());
    EXPECT_EQ(a.Binomial(50, 0.3), b.Binomial(50, 0.3));
    EXPECT_EQ(a.Beta(2, 3), b.Beta(2, 3));
    EXPECT_EQ(a.Hypergeometric(10, 30, 100), b.Hypergeometric(10, 30, 100));
  }
  EXPECT_TRUE(differs);
}

TEST(RandomSource, DeviatesHaveTheirMeans) {
  RandomSource r(2026);
  const int draws = 20000;
  double beta = 0, binomial = 0, hyper = 0;
  for (int i = 0; i < draws; ++i) {
    beta += r.Beta(90, 10);
    binomial += r.Binomial(40, 0.25);
    hyper += r.Hypergeometric(20, 300, 1000);
  }
  // Means 0.9, 10 and 6, each within about five standard errors.
  EXPECT_NEAR(beta / draws, 0.9, 5 * 0.0298 / std::sqrt(draws));
  // Binomial standard deviation is sqrt(40 · 0.25 · 0.75) = sqrt(7.5) ≈ 2.74. Beta(90, 10) gives
  // sqrt(900 / (10000 · 101)) ≈ 0.0298.
  EXPECT_NEAR(binomial / draws, 10.0, 5 * 2.74 / std::sqrt(draws));
  // The hypergeometric takes 20 draws from 1000 units with 300 successes. Its mean is 20 · 0.3 =
  // 6, and its variance is 20 · 0.3 · 0.7 · 980/999 ≈ 4.12, so the standard deviation is ≈ 2.03.
  EXPECT_NEAR(hyper / draws, 6.0, 5 * 2.03 / std::sqrt(draws));
}

// Kolmogorov-Smirnov distance of a sample from a continuous CDF, scaled by
// sqrt(size): below 1.95 with probability 0.999 under the law.
double ScaledKsDistance(std::vector<double> sample, const std::function<double(double)>& cdf) {
  // After sorting, the empirical distribution function steps from i/n to (i+1)/n at the i-th
  // value. Both sides of each step are compared with the exact CDF.
  std::sort(sample.begin(), sample.end());
  const double n = static_cast<double>(sample.size());
  double d = 0;
  for (std::size_t i = 0; i < sample.size(); ++i) {
    const double f = cdf(sample[i]);
    d = std::max({d, f - i / n, (i + 1) / n - f});
  }
  // Scaling by sqrt(n) lets one bound serve any sample size.
  return d * std::sqrt(n);
}

TEST(RandomSource, ContinuousDeviatesFollowTheirLaws) {
  struct Case {
    const char* law;
    std::function<double(RandomSource&)> draw;
    std::function<double(double)> cdf;
  };
  namespace bm = boost::math;
  // Clamping (and max for the gamma) asks Boost's CDF only for points within each law's support.
  auto beta = [](double a, double b) {
    return Case{"beta", [=](RandomSource& r) { return r.Beta(a, b); },
                [=](double x) { return bm::cdf(bm::beta_distribution<>(a, b), std::clamp(x, 0.0, 1.0)); }};
  };
  auto gamma = [](double shape) {
    return Case{"gamma", [=](RandomSource& r) { return r.Gamma(shape); },
                [=](double x) { return bm::cdf(bm::gamma_distribution<>(shape), std::max(x, 0.0)); }};
  };
  // Shapes range from below 1, through 1, to several hundred.
  const std::vector<Case> cases = {
      {"normal", [](RandomSource& r) { return r.Normal(); }, [](double x) { return bm::cdf(bm::normal(), x); }},
      gamma(0.3),
      gamma(1),
      gamma(2.5),
      gamma(588),
      beta(2, 3),
      beta(90, 10),
      beta(488, 3),
      beta(1, 1),
      beta(0.5, 0.5),
      beta(0.3, 5)};  // the last two by GSL's method
  // One generator serves every case in turn. Adding or reordering cases therefore changes the
  // samples of all later cases.
  RandomSource r(20261214);
  for (std::size_t c = 0; c < cases.size(); ++c) {
    std::vector<double> sample(50000);
    for (double& v : sample) v = cases[c].draw(r);
    EXPECT_LT(ScaledKsDistance(sample, cases[c].cdf), 1.95) << cases[c].law << " case " << c;
  }
}

// The normal's tails come from other branches than its body.
TEST(RandomSource, NormalTailsHaveTheirShare) {
  RandomSource r(99);
  const int draws = 4000000;
  int beyond3 = 0, beyond35 = 0, beyond4 = 0;
  for (int i = 0; i < draws; ++i) {
    // Taking the absolute value counts both tails, so the expected shares are two-sided.
    const double z = std::fabs(r.Normal());
    beyond3 += z > 3;
    beyond35 += z > 3.5;
    beyond4 += z > 4;
  }
  for (const auto& [count, share] :
       {std::pair{beyond3, 2.699796e-3}, std::pair{beyond35, 4.652582e-4}, std::pair{beyond4, 6.334248e-5}}) {
    const double expected = share * draws;
    // The tolerance is five times the square root of the expected count, the Poisson standard
    // deviation of a rare count. For example, beyond 4 the expected count is 4,000,000 · 6.334e-5
    // ≈ 253, giving a tolerance of ≈ 80.
    EXPECT_NEAR(count, expected, 5 * std::sqrt(expected)) << share;
  }
}

// Each method of drawing a binomial: trial by trial, inversion from either
// end, and GSL's for large means. The largest gap between the empirical and
// the exact CDF stays within the continuous 0.999 bound.
// Both binomial methods, plain and prepared (inversion from 0, the search
// from the mode, GSL's beyond a variance of 400), by the largest gap between
// the empirical and the exact distribution functions.
TEST(RandomSource, BinomialDeviatesFollowTheirLaw) {
  struct Case {
    int trials;
    double p;
  };
  const CountTables tables(6000);
  RandomSource r(4242);
  // Means and variances vary widely. For example, 5000 trials at 0.3 have variance 1050, beyond
  // 400, while 500 at 0.4 have 120.
  for (const Case c : {Case{10, 0.3}, Case{24, 0.999}, Case{490, 0.999}, Case{200, 0.03}, Case{27, 0.5},
                       Case{2000, 0.9999}, Case{500, 0.4}, Case{60, 0.7}, Case{300, 0.1}, Case{400, 0.93},
                       Case{80, 0.5}, Case{141, 0.1}, Case{5000, 0.3}}) {
    for (bool prepared : {false, true}) {
      const PreparedBinomial probability(c.p);
      const int draws = 50000;
      std::vector<int> count(static_cast<std::size_t>(c.trials) + 1, 0);
      for (int i = 0; i < draws; ++i) {
        const int k = prepared ? r.Binomial(c.trials, probability, tables) : r.Binomial(c.trials, c.p);
        ++count[static_cast<std::size_t>(k)];
      }
      const boost::math::binomial_distribution<> law(c.trials, c.p);
      double cumulative = 0, gap = 0;
      for (int k = 0; k <= c.trials; ++k) {
        cumulative += count[static_cast<std::size_t>(k)];
        // The gap is the Kolmogorov-Smirnov statistic over the counts 0..trials. For a discrete
        // law the continuous bound is conservative.
        gap = std::max(gap, std::fabs(cumulative / draws - boost::math::cdf(law, k)));
      }
      EXPECT_LT(gap * std::sqrt(draws), 1.95) << c.trials << " " << c.p << " prepared " << prepared;
    }
  }
}

TEST(RandomSource, EdgeArgumentsAndBadArguments) {
  RandomSource r(1);
  EXPECT_EQ(r.Binomial(0, 0.5), 0);
  EXPECT_EQ(r.Binomial(10, 1.0), 10);
  // Drawing all 10 units of a population whose 10 units are all successes must give 10.
  EXPECT_EQ(r.Hypergeometric(10, 10, 10), 10);
  EXPECT_THROW(r.Binomial(10, 1.5), EngineError);
  EXPECT_THROW(r.Binomial(-1, 0.5), EngineError);
  EXPECT_EQ(r.Binomial(10, 0.0), 0);
  EXPECT_EQ(r.Binomial(100, 1.0), 100);
  EXPECT_THROW(r.Beta(0, 1), EngineError);
  EXPECT_THROW(r.Gamma(0), EngineError);
  EXPECT_THROW(GammaShape(0.5), EngineError);
  // 11 draws exceed the population of 10.
  EXPECT_THROW(r.Hypergeometric(11, 5, 10), EngineError);
  const CountTables tables(10);
  EXPECT_EQ(r.Binomial(10, PreparedBinomial(1.0), tables), 10);
  EXPECT_EQ(r.Binomial(0, PreparedBinomial(0.5), tables), 0);
  EXPECT_THROW(r.Binomial(11, PreparedBinomial(0.5), tables), EngineError);
  EXPECT_THROW(PreparedBinomial(-0.1), EngineError);
}

}  // namespace
}  // namespace engines
