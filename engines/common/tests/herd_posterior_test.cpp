#include "engines/herd_posterior.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "engines/engine_error.h"

namespace engines {
namespace {

// Reference values: an independent sum with scipy 1.10 (stats.hypergeom,
// stats.betabinom, stats.beta), for example
//   lik(d) = sum_i hypergeom(N, d, n).pmf(i) *
//            sum_j betabinom(i, a_se, b_se).pmf(j) * betabinom(n - i, b_sp, a_sp).pmf(k - j)
//   post(d) ∝ prior(d) lik(d); P0 = sum of post(d) over d <= N prev0 (or d > N prev0)
// with prior(d) = 1/(N + 1) for Beta(1, 1), else beta.cdf differences over
// ((d - 0.5)/N, (d + 0.5)/N].
struct DesignCase {
  int herdSize, n, k;
  BetaShapes prevalence, se, sp;
  double prev0;
  bool above;
  double expected, tolerance;
};

TEST(HerdPosterior, DesignProbabilityMatchesAnIndependentSum) {
  const DesignCase cases[] = {
      {20, 10, 0, {1, 1}, {90, 10}, {95, 5}, 0.1, false, 0.8651041101, 1e-10},
      {20, 10, 1, {1, 1}, {90, 10}, {95, 5}, 0.1, false, 0.5810468650, 1e-10},
      {20, 10, 2, {1, 1}, {90, 10}, {95, 5}, 0.1, false, 0.2454108396, 1e-10},
      {200, 50, 3, {2, 8}, {90, 10}, {98, 2}, 0.05, false, 0.2882341813461375, 1e-12},
      {60, 25, 9, {0.5, 0.8}, {20, 5}, {30, 3}, 0.2, true, 0.8693708154854378, 1e-12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "N " << c.herdSize << " n " << c.n << " k " << c.k);
    const HerdPosterior posterior(c.herdSize, c.prevalence, c.se, c.sp);
    const DesignProbability design(posterior, c.n, DesignCountLimit(c.herdSize, c.prev0));
    const double p = c.above ? design.Above(c.k) : design.AtMost(c.k);
    EXPECT_NEAR(p, c.expected, c.tolerance);
    EXPECT_NEAR(design.AtMost(c.k) + design.Above(c.k), 1.0, 1e-15);
  }
}

TEST(HerdPosterior, WholePosteriorMatchesAnIndependentSum) {
  const HerdPosterior posterior(30, {3, 7}, {80, 20}, {90, 10});
  const std::vector<double> post = posterior.Posterior(12, 4);
  ASSERT_EQ(post.size(), 31u);
  EXPECT_NEAR(std::accumulate(post.begin(), post.end(), 0.0), 1.0, 1e-14);
  const struct {
    int d;
    double expected;
  } cases[] = {
      {0, 4.787196545857124e-05}, {3, 0.02008769073172994}, {10, 0.10874503147666689}, {30, 6.543905971542017e-14}};
  for (const auto& c : cases) EXPECT_NEAR(post[c.d] / c.expected, 1.0, 1e-10) << c.d;
}

TEST(HerdPosterior, StaysFiniteAndConsistentAtTheLargestHerd) {
  // The plain products of binomial coefficients and Beta functions overflow
  // from N of about 1030; here every count of a large sample must still give
  // a probability, and the two routes (whole posterior, design sums) agree.
  const int herdSize = 2000, n = 1000;
  const HerdPosterior posterior(herdSize, {2, 5}, {90, 10}, {95, 5});
  const int limit = DesignCountLimit(herdSize, 0.25);
  const DesignProbability design(posterior, n, limit);
  for (int k : {0, 40, 300, 700, 1000}) {
    SCOPED_TRACE(k);
    const double p = design.AtMost(k);
    ASSERT_TRUE(std::isfinite(p));
    EXPECT_GE(p, 0.0);
    EXPECT_LE(p, 1.0);
    const std::vector<double> post = posterior.Posterior(n, k);
    const double direct = std::accumulate(post.begin(), post.begin() + limit + 1, 0.0);
    EXPECT_NEAR(p, direct, 1e-12);
  }
  // More reactors can only make a small number of diseased units less likely.
  EXPECT_GT(design.AtMost(100), design.AtMost(300));
}

// The sums for many counts at once leave out terms below their floors (and
// bisect the ends of unimodal rows): every count must still get the
// probability of the whole posterior summed in extended precision, also where
// the probability is not monotone in the count. Vague tests and shapes below 1
// make it rise again (a U-shaped curve), so a decision cannot be taken from a
// neighbouring count's.
TEST(HerdPosterior, ManyCountsGiveTheWholePosteriorsProbabilities) {
  const struct {
    int herdSize, n;
    BetaShapes prevalence, se, sp;
    double prev0;
    int countStep;
    bool monotone;
  } cases[] = {
      {60, 30, {1, 1}, {1, 1}, {1, 1}, 0.2, 1, false},         {100, 40, {0.5, 0.8}, {0.7, 3}, {2, 0.6}, 0.1, 1, false},
      {100, 40, {1, 1}, {4, 1}, {1, 4}, 0.2, 1, false},        {200, 100, {1, 1}, {3, 2}, {3, 2}, 0.3, 1, true},
      {2000, 1000, {1, 1}, {90, 10}, {98, 2}, 0.05, 37, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "N " << c.herdSize << " n " << c.n);
    const HerdPosterior posterior(c.herdSize, c.prevalence, c.se, c.sp);
    const int limit = DesignCountLimit(c.herdSize, c.prev0);
    const DesignProbability design(posterior, c.n, limit);
    std::vector<int> counts;
    for (int k = 0; k <= c.n; k += c.countStep) counts.push_back(k);
    BetaBinomialRows rows(posterior);
    const std::vector<double> kept = design.Probabilities(counts, false, &rows);
    const std::vector<double> formed = design.Probabilities(counts, false);
    bool rises = false;
    for (std::size_t t = 0; t < counts.size(); ++t) {
      SCOPED_TRACE(counts[t]);
      const std::vector<double> post = posterior.Posterior(c.n, counts[t]);
      const double whole = std::accumulate(post.begin(), post.begin() + limit + 1, 0.0L);
      EXPECT_NEAR(kept[t], whole, 1e-12);
      EXPECT_EQ(kept[t], formed[t]);
      if (t > 0 && kept[t] > kept[t - 1] + 1e-9) rises = true;
    }
    EXPECT_EQ(rises, !c.monotone);
  }
}

// Reference values: large_population_posterior_reference.py (mpmath, by true
// positives and false negatives, each monomial integrated exactly).
TEST(HerdPosterior, LargePopulationMatchesAnIndependentSum) {
  const struct {
    int n, k;
    BetaShapes prevalence, se, sp;
    double prev0, expected;
  } cases[] = {
      {10, 0, {1, 1}, {90, 10}, {95, 5}, 0.1, 0.64284331793154915},
      {10, 3, {1, 1}, {90, 10}, {95, 5}, 0.1, 0.050496346391800501},
      {40, 2, {1, 1}, {90, 10}, {98, 2}, 0.05, 0.44160981256318652},
      {30, 9, {0.5, 0.7}, {2, 2}, {1, 1}, 0.3, 0.41095143250710239},
      {25, 20, {2, 30}, {20, 5}, {30, 3}, 0.1, 0.34460784769842797},
      {200, 7, {1, 1}, {90, 10}, {98, 2}, 0.05, 0.89376952668835078},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " k " << c.k);
    const HerdPosterior rows(c.n + 5, c.prevalence, c.se, c.sp);  // any herd of at least n units
    const DesignProbability design = DesignProbability::LargePopulation(rows, c.prevalence, c.n, c.prev0);
    EXPECT_NEAR(design.AtMost(c.k), c.expected, 1e-13);
    EXPECT_NEAR(design.Above(c.k), 1 - c.expected, 1e-13);
  }
  // Design prevalences outside (0, 1) leave nothing on one side.
  const HerdPosterior rows(10, {1, 1}, {90, 10}, {95, 5});
  EXPECT_EQ(DesignProbability::LargePopulation(rows, {1, 1}, 10, 0.0).AtMost(2), 0.0);
  EXPECT_EQ(DesignProbability::LargePopulation(rows, {1, 1}, 10, 1.0).AtMost(2), 1.0);
}

TEST(HerdPosterior, RefusesImpossibleCounts) {
  const HerdPosterior posterior(20, {1, 1}, {90, 10}, {95, 5});
  EXPECT_THROW(posterior.Posterior(21, 0), EngineError);
  EXPECT_THROW(posterior.Posterior(10, 11), EngineError);
  EXPECT_THROW(posterior.Posterior(10, -1), EngineError);
  EXPECT_THROW(HerdPosterior(0, {1, 1}, {1, 1}, {1, 1}), EngineError);
  EXPECT_THROW(HerdPosterior(10, {1, 1}, {0, 1}, {1, 1}), EngineError);
}

TEST(DiseasedCountPrior, UniformOrBetaMassPerUnitOfPrevalence) {
  // scipy: beta.cdf differences, normalised (see above)
  const struct {
    int n;
    BetaShapes shapes;
    std::vector<double> expected;
  } cases[] = {
      {4, {2, 3}, {0.078857421875, 0.40234375, 0.3671875, 0.14453125, 0.007080078125}},
      // Shapes below 1: the density is infinite at both ends, the masses are not.
      {5,
       {0.5, 0.5},
       {0.20483276469913345, 0.1641773548664119, 0.13098988043445475, 0.13098988043445448, 0.16417735486641194,
        0.20483276469913342}},
      {3, {1, 5}, {0.5981224279835391, 0.3706275720164609, 0.031121399176954778, 0.00012860082304526734}},
      {3, {1, 1}, {0.25, 0.25, 0.25, 0.25}},
      {2, {1 + 1e-9, 1 - 1e-9}, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
  };
  for (const auto& c : cases) {
    const std::vector<double> prior = DiseasedCountPrior(c.n, c.shapes);
    ASSERT_EQ(prior.size(), c.expected.size());
    for (std::size_t d = 0; d < prior.size(); ++d) {
      EXPECT_NEAR(prior[d] / c.expected[d], 1.0, 1e-12) << "N " << c.n << " d " << d;
    }
  }
  // A prior concentrated near zero keeps the mass of the far units finite.
  const std::vector<double> steep = DiseasedCountPrior(2000, {0.2, 40});
  for (double p : steep) ASSERT_TRUE(std::isfinite(p) && p >= 0);
}

TEST(DesignCountLimit, ComparesWithARelativeTolerance) {
  const struct {
    int n;
    double prev0;
    int expected;
  } cases[] = {{100, 0.29, 29}, {20, 0.1, 2},   {2000, 0.05, 100}, {20, 0.0, 0},    {20, 1.0, 20},
               {20, 0.04, 0},   {20, -0.1, -1}, {10, 0.33, 3},     {1000, 0.001, 1}};
  for (const auto& c : cases) EXPECT_EQ(DesignCountLimit(c.n, c.prev0), c.expected) << c.n << " " << c.prev0;
}

}  // namespace
}  // namespace engines
