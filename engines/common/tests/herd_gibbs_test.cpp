#include "engines/herd_gibbs.h"

#include <gtest/gtest.h>

#include <vector>

#include "engines/engine_error.h"

namespace engines {
namespace {

const HerdPriors kPriors{{1, 1}, {90, 10}, {95, 5}};

// The early-stopping decision is the decision of the whole chain.
TEST(HerdGibbs, ShareDecisionStopsEarlyWithTheSameAnswer) {
  for (int x : {0, 2, 10}) {
    RandomSource full_random(17);
    const std::vector<double> kept = KeptPrevalences(kPriors, 40, x, 400, 50, full_random);
    int at_most = 0;
    for (double p : kept) at_most += p <= 0.1 ? 1 : 0;
    for (bool below : {true, false}) {
      const int favourable = below ? at_most : 400 - at_most;
      const double share = favourable / 400.0;
      for (double threshold : {0.0, share - 0.0025, share, share + 0.0025, 0.5, 1.0}) {
        SCOPED_TRACE(::testing::Message() << "x " << x << " below " << below << " threshold " << threshold);
        RandomSource random(17);
        EXPECT_EQ(KeptShareReaches(kPriors, 40, x, 400, 50, 0.1, below, threshold, random), share >= threshold);
      }
    }
  }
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
