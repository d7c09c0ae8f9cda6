#include "engines/herd_gibbs.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engines/engine_error.h"
#include "engines/herd_posterior.h"

namespace engines {
namespace {

const HerdPriors kPriors{{1, 1}, {90, 10}, {95, 5}};

// The early-stopping decision is the decision of the whole chain.
TEST(HerdGibbs, ShareDecisionStopsEarlyWithTheSameAnswer) {
  for (int x : {0, 2, 10}) {
    RandomSource fullRandom(17);
    const std::vector<double> kept = KeptPrevalences(kPriors, 40, x, 400, 50, fullRandom);
    int atMost = 0;
    for (double p : kept) atMost += p <= 0.1 ? 1 : 0;
    for (bool below : {true, false}) {
      const int favourable = below ? atMost : 400 - atMost;
      const double share = favourable / 400.0;
      for (double threshold : {0.0, share - 0.0025, share, share + 0.0025, 0.5, 1.0}) {
        SCOPED_TRACE(::testing::Message() << "x " << x << " below " << below << " threshold " << threshold);
        RandomSource random(17);
        EXPECT_EQ(KeptShareReaches(kPriors, 40, x, 400, 50, 0.1, below, threshold, random), share >= threshold);
      }
    }
  }
}

// The whole chain's tally: the rounds of KeptPrevalences from the same
// generator, counted in all and by batch; its share tends to the exact
// posterior probability of the large-population model.
TEST(HerdGibbs, TallyCountsTheRoundsOfTheChainAndTendsToTheExactShare) {
  for (bool below : {true, false}) {
    RandomSource fullRandom(23), tallyRandom(23);
    const std::vector<double> kept = KeptPrevalences(kPriors, 40, 2, 1010, 50, fullRandom);
    const KeptShareTally tally = TallyKeptShare(kPriors, 40, 2, 1010, 50, 0.1, below, 20, tallyRandom);
    ASSERT_EQ(tally.batchRounds, 50);
    ASSERT_EQ(tally.byBatch.size(), 20u);
    std::int64_t favourable = 0;
    for (int r = 0; r < 1010; ++r) {
      const bool counted = (kept[r] <= 0.1) == below;
      favourable += counted;
      if (r == 999) {
        EXPECT_EQ(std::accumulate(tally.byBatch.begin(), tally.byBatch.end(), 0), favourable);
      }
    }
    EXPECT_EQ(tally.favourable, favourable);
  }
  // 40 units, 2 reactors: P(p <= 0.1) = 0.8466... exactly (large-population
  // posterior); 200,000 kept rounds put the share within a few thousandths.
  const HerdPosterior rows(40, {1, 1}, {90, 10}, {95, 5});
  const double exact = DesignProbability::LargePopulation(rows, {1, 1}, 40, 0.1).AtMost(2);
  RandomSource random(29);
  const KeptShareTally tally = TallyKeptShare(kPriors, 40, 2, 200000, 1000, 0.1, true, 20, random);
  EXPECT_NEAR(static_cast<double>(tally.favourable) / 200000, exact, 0.006);
  EXPECT_EQ(FavourableRoundsNeeded(200, 0.9), 180);
  EXPECT_EQ(FavourableRoundsNeeded(200, 0.0), 0);
  EXPECT_EQ(FavourableRoundsNeeded(200, 1.5), 201);
}

TEST(HerdGibbs, ChainStartsAtThePriorMeansAndRefusesImpossibleHerds) {
  const HerdGibbsChain chain(kPriors, 10, 3);
  EXPECT_EQ(chain.Prevalence(), 0.5);
  EXPECT_EQ(chain.Sensitivity(), 0.9);
  EXPECT_EQ(chain.Specificity(), 0.95);
  EXPECT_THROW(HerdGibbsChain(kPriors, 10, 11), EngineError);
  EXPECT_THROW(HerdGibbsChain(kPriors, 10, -1), EngineError);
}

}  // namespace
}  // namespace engines
