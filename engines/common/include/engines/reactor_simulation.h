#pragma once
// The simulated reactor counts of the sample-size engines. Each Monte Carlo
// herd keeps its true prevalence, sensitivity and specificity for the whole
// run; at every sample size each herd gives one reactor count.
//
// The herds of one pass are drawn in blocks shared out over the run's
// threads (DrawHerdsInBlocks): each block draws from its own generator, seeded
// from the run's generator in block order, so a seed gives the same counts
// on any number of threads.
//
// tovrel4, tovrel4a and mastik1a repeat a pass until its mean count lies
// within kPassTolerance (relative) of the count expected from the priors'
// means (SimulateUntilExpectedMean). The mean of a pass settles, as the
// sample size grows, on the mean that the herds' own parameter samples give,
// so those samples are drawn to match the priors' means as closely
// (DrawMatchedParameterSamples): otherwise a run whose samples missed by more
// than the tolerance would repeat every large sample size up to kMostPasses
// times, and its time would depend on the seed.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engines/parallel.h"
#include "engines/random_source.h"
#include "engines/sample_size_input.h"
#include "engines/sampling.h"

namespace engines {

// Herds per block of a pass, and the inner steps of one herd (by which
// ParallelFor judges whether a pass is worth sharing out).
inline constexpr int kHerdsPerBlock = 2048;
inline constexpr double kStepsPerHerd = 8;

// draws[i] := draw(i, generator) for every herd i, the herds taken in blocks
// of kHerdsPerBlock, each block with its own generator seeded from `random`
// in block order.
template <typename Draw>
void DrawHerdsInBlocks(std::span<int> draws, RandomSource& random, const Draw& draw) {
  const int herds = static_cast<int>(draws.size());
  const int blocks = (herds + kHerdsPerBlock - 1) / kHerdsPerBlock;
  std::vector<std::uint64_t> seeds(static_cast<std::size_t>(blocks));
  for (std::uint64_t& seed : seeds) seed = random.NextSeed();
  ParallelFor(blocks, kStepsPerHerd * herds, [&](int block) {
    RandomSource blockRandom(seeds[static_cast<std::size_t>(block)]);
    const int last = std::min(herds, (block + 1) * kHerdsPerBlock);
    for (int i = block * kHerdsPerBlock; i < last; ++i) draws[static_cast<std::size_t>(i)] = draw(i, blockRandom);
  });
}

// count[k] := the number of draws equal to k, for k = 0..count.size() - 1
// (every draw must lie there); returns the sum of the draws.
long long CountDraws(std::span<const int> draws, std::vector<int>& count);

// Relative distance of a pass's mean count from the expected count that
// accepts the pass, and the most passes before the closest is kept.
inline constexpr double kPassTolerance = 0.005;
inline constexpr int kMostPasses = 200;

// The reactor counts k = 0..n of one sample size over the herds, from the
// first pass whose mean count lies within kPassTolerance of `expected`
// (ExpectedCountDistance), or the closest of kMostPasses passes; `passes`
// says how many were drawn.
struct ReactorHistogram {
  std::vector<int> count;
  int passes = 0;
};

// Passes of DrawHerdsInBlocks(herds draws, random, draw), where
// draw(i, generator) is herd i's reactor count in 0..n.
template <typename Draw>
ReactorHistogram SimulateUntilExpectedMean(int herds, int n, double expected, RandomSource& random, const Draw& draw) {
  ReactorHistogram result;
  std::vector<int> draws(static_cast<std::size_t>(herds));
  std::vector<int> count(static_cast<std::size_t>(n) + 1);
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int pass = 1; pass <= kMostPasses; ++pass) {
    DrawHerdsInBlocks(draws, random, draw);
    const long long total = CountDraws(draws, count);
    const double distance = ExpectedCountDistance(static_cast<double>(total) / herds, expected);
    if (distance < bestDistance || result.count.empty()) {
      bestDistance = distance;
      result.count = count;
      result.passes = pass;
    }
    if (distance < kPassTolerance) break;
  }
  return result;
}

// The reactor rate of a set of herds: the mean over the herds of
// (1 - Sp) + q (Se + Sp - 1), with q the herd's share of diseased units, so
// that n times it is the mean count a pass of sample size n settles on. The
// rate of the priors' means is (1 - mean Sp) + (mean q)(mean Se + mean Sp - 1)
// with the priors' mean Se and Sp and the herds' mean q, so that n times it is
// the expected count of SimulateUntilExpectedMean.
double ReactorRate(std::span<const double> share, std::span<const double> sensitivity,
                   std::span<const double> specificity);
double PriorReactorRate(double meanShare, const BetaShapes& sensitivity, const BetaShapes& specificity);

// Whole sets of parameter samples drawn at most before the closest is kept.
inline constexpr int kMostMatchedSampleDraws = 20;

// The parameter samples of DrawParameterSamples, drawn again as a whole (in
// the same order) until their reactor rate lies within half kPassTolerance
// (relative; absolute when the rate of the priors' means is 0) of the rate of
// the priors' means, at most kMostMatchedSampleDraws times, the closest kept.
// A herd's share of diseased units is its true prevalence p, or, for a herd of
// `herdSize` units (0: a population too large to count), floor(p N + 0.5) / N
// as the hypergeometric engines count them.
ParameterSamples DrawMatchedParameterSamples(const SampleSizeLines& lines, int count, int herdSize,
                                             RandomSource& random);

// The steps of DrawMatchedParameterSamples at most (see work_budget.h).
double MatchedParameterSampleWork(int count);

}  // namespace engines
