#include "engines/reactor_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engines {
namespace {

TEST(ReactorRate, IsTheMeanCountPerUnitOfTheHerdsAndOfThePriorsMeans) {
  // Herds (share, Se, Sp): (0, .9, .95) gives .05, (1, .8, .9) gives .8.
  const std::vector<double> share = {0, 1}, se = {0.9, 0.8}, sp = {0.95, 0.9};
  EXPECT_NEAR(ReactorRate(share, se, sp), 0.425, 1e-15);
  // Se Beta(9, 1) and Sp Beta(19, 1): 0.05 + 0.5 (0.9 + 0.95 - 1).
  EXPECT_NEAR(PriorReactorRate(0.5, {9, 1}, {19, 1}), 0.475, 1e-15);
}

SampleSizeLines Lines(double tp1, double tp2, int tdens) {
  SampleSizeLines lines;
  lines.tp1 = tp1;
  lines.tp2 = tp2;
  lines.tdens = tdens;
  lines.prevalence = {1, 1};
  lines.sensitivity = {90, 10};
  lines.specificity = {98, 2};
  return lines;
}

double Distance(const ParameterSamples& s, const SampleSizeLines& lines, int herdSize) {
  std::vector<double> share = s.prevalence;
  if (herdSize > 0) {
    for (double& q : share) q = std::floor(q * herdSize + 0.5) / herdSize;
  }
  double mean = 0;
  for (double q : share) mean += q / static_cast<double>(share.size());
  const double prior = PriorReactorRate(mean, lines.sensitivity, lines.specificity);
  return std::fabs(ReactorRate(share, s.sensitivity, s.specificity) - prior) / prior;
}

// The samples of a free herd tested with Sp Beta(98, 2): the mean of the
// 30,000 false-positive rates scatters by 0.4 % (relative) around 0.02, so
// plain samples often miss the pass tolerance of 0.5 % outright, and a run's
// passes then go on to their cap at every large sample size. The matched
// samples lie within half the tolerance, and where the plain draw already
// does they are that draw (the same stream).
TEST(DrawMatchedParameterSamples, MeetThePriorsMeansAndKeepAFirstDrawThatDoes) {
  int missed = 0, kept = 0;
  for (const auto& [lines, herdSize] :
       {std::pair{Lines(0, 0, 1), 2000}, std::pair{Lines(2, 30, 0), 0}, std::pair{Lines(2, 30, 0), 50}}) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(::testing::Message() << "herd " << herdSize << " seed " << seed);
      RandomSource plainRandom(seed), matchedRandom(seed);
      const ParameterSamples plain = DrawParameterSamples(lines, 30000, plainRandom);
      const ParameterSamples matched = DrawMatchedParameterSamples(lines, 30000, herdSize, matchedRandom);
      EXPECT_LT(Distance(matched, lines, herdSize), kPassTolerance / 2);
      missed += Distance(plain, lines, herdSize) >= kPassTolerance;
      if (Distance(plain, lines, herdSize) < kPassTolerance / 2) {
        ++kept;
        EXPECT_EQ(matched.specificity, plain.specificity);
        EXPECT_EQ(plainRandom.NextSeed(), matchedRandom.NextSeed());
      }
    }
  }
  EXPECT_GT(missed, 0);
  EXPECT_GT(kept, 0);
}

}  // namespace
}  // namespace engines
