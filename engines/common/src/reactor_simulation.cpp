/*
 * Computes the expected share of test reactors over herds from true prevalence, sensitivity and
 * specificity, and draws parameter samples whose reactor rate lies close to the rate implied by
 * the prior means.
 */
#include "engines/reactor_simulation.h"

#include <cmath>

#include "engines/engine_error.h"

namespace engines {

// count must already be longer than the largest draw, since each draw is used unchecked as an
// index; draws {0, 2, 2} give counts 1, 0, 2 and return 4.
long long CountDraws(std::span<const int> draws, std::vector<int>& count) {
  std::fill(count.begin(), count.end(), 0);
  long long total = 0;
  for (const int k : draws) {
    ++count[static_cast<std::size_t>(k)];
    total += k;
  }
  return total;
}

double ReactorRate(std::span<const double> share, std::span<const double> sensitivity,
                   std::span<const double> specificity) {
  if (share.empty() || sensitivity.size() != share.size() || specificity.size() != share.size()) {
    throw EngineError("a reactor rate needs one share, sensitivity and specificity per herd");
  }
  long double sum = 0;
  for (std::size_t i = 0; i < share.size(); ++i) {
    // Apparent prevalence of herd i: false positives (1 - sp) plus share times (se + sp - 1);
    // share 0.1, se 0.9 and sp 0.95 give 0.05 + 0.085 = 0.135.
    sum += (1 - specificity[i]) + share[i] * (sensitivity[i] + specificity[i] - 1);
  }
  return static_cast<double>(sum / static_cast<long double>(share.size()));
}

double PriorReactorRate(double meanShare, const BetaShapes& sensitivity, const BetaShapes& specificity) {
  const double seBar = sensitivity.Mean(), spBar = specificity.Mean();
  return (1 - spBar) + meanShare * (seBar + spBar - 1);
}

ParameterSamples DrawMatchedParameterSamples(const SampleSizeLines& lines, int count, int herdSize,
                                             RandomSource& random) {
  ParameterSamples best;
  double bestDistance = std::numeric_limits<double>::infinity();
  std::vector<double> share(static_cast<std::size_t>(count));
  for (int draw = 0; draw < kMostMatchedSampleDraws; ++draw) {
    ParameterSamples samples = DrawParameterSamples(lines, count, random);
    for (std::size_t i = 0; i < share.size(); ++i) {
      const double p = samples.prevalence[i];
      // Prevalence is rounded to whole animals: p 0.137 in a herd of 10 becomes 0.1.
      share[i] = herdSize > 0 ? std::floor(p * herdSize + 0.5) / herdSize : p;
    }
    const double rate = ReactorRate(share, samples.sensitivity, samples.specificity);
    const double prior = PriorReactorRate(ArrayMean(share), lines.sensitivity, lines.specificity);
    const double distance = ExpectedCountDistance(rate, prior);
    // Returns at once within half the pass tolerance; otherwise the closest of the
    // kMostMatchedSampleDraws draws is kept.
    if (distance < kPassTolerance / 2) return samples;
    if (distance < bestDistance || best.prevalence.empty()) {
      bestDistance = distance;
      best = std::move(samples);
    }
  }
  return best;
}

double MatchedParameterSampleWork(int count) {
  // Each draw runs DrawParameterSample for three parameters, each up to kMaxParameterSampleDraws
  // times over count values.
  return static_cast<double>(kMostMatchedSampleDraws) * 3.0 * kMaxParameterSampleDraws * count;
}

}  // namespace engines
