/*
 * Estimates a herd's prevalence by Gibbs sampling with an imperfect test. Each round splits
 * reactors into true and false positives, and non-reactors into true and false negatives, by
 * binomial draws. It then redraws sensitivity, specificity and prevalence from Beta families of
 * those counts. HerdGibbsChain holds the current values, which start at the prior means, and
 * BetaFamily keeps gamma shapes per count for reuse. The free functions run burn-in rounds, then
 * kept rounds, and either test a share of favourable rounds against a threshold, tally those
 * rounds per batch, or return every kept prevalence.
 */
#include "engines/herd_gibbs.h"

#include <algorithm>
#include <cmath>

#include "engines/engine_error.h"

namespace engines {
namespace {

// A share of one chain step as the round uses it: rounded to single precision.
// 0/0 (only when draws reach exactly 0 or 1) is taken as an even share.
float Share(double numerator, double other) {
  const double total = numerator + other;
  // The negated test also sends a NaN total to the even share.
  if (!(total > 0)) return 0.5f;
  return static_cast<float>(numerator / total);
}

// successes among `trials` with the single-precision share q: all of them
// without a draw when q is exactly 1.
int Split(int trials, float q, RandomSource& random) {
  if (trials == 0) return 0;
  if (q == 1.0f) return trials;
  return random.Binomial(trials, static_cast<double>(q));
}

}  // namespace

// One prepared shape per count from 0 to largest, capped at kPreparedCounts; a negative largest
// still leaves the slot for count 0.
BetaFamily::BetaFamily(const BetaShapes& prior, int largest)
    : prior_(prior), a_(static_cast<std::size_t>(std::clamp(largest, 0, kPreparedCounts)) + 1), b_(a_.size()) {}

double BetaFamily::Gamma(std::vector<GammaShape>& table, double shape, int count, RandomSource& random) {
  const auto at = static_cast<std::size_t>(count);
  // Counts past the table build a fresh shape on every draw.
  if (at >= table.size()) return random.Gamma(GammaShape(shape));
  GammaShape& prepared = table[at];
  if (!prepared.Prepared()) prepared = GammaShape(shape);
  return random.Gamma(prepared);
}

double BetaFamily::Draw(int i, int j, RandomSource& random) {
  const double a = prior_.a + i, b = prior_.b + j;
  // With a shape below 1 the cached gamma route is not used, and the draw is left to random.Beta.
  if (a < 1 || b < 1) return random.Beta(a, b);
  const double x = Gamma(a_, a, i, random);
  const double y = Gamma(b_, b, j, random);
  // Beta(a, b) drawn as X / (X + Y) with X ~ Gamma(a) and Y ~ Gamma(b).
  return x / (x + y);
}

namespace {

int CheckedHerd(int tested, int reactors) {
  if (tested < 0 || reactors < 0 || reactors > tested) {
    throw EngineError("a herd needs 0 <= reactors <= tested units");
  }
  // Returns tested, so the check runs in the initialiser list before any family is built.
  return tested;
}

}  // namespace

HerdGibbsChain::HerdGibbsChain(const HerdPriors& priors, int tested, int reactors)
    : n_(CheckedHerd(tested, reactors)),
      x_(reactors),
      sensitivity_(priors.sensitivity, tested),
      specificity_(priors.specificity, tested),
      prevalence_(priors.prevalence, tested),
      p_(priors.prevalence.Mean()),
      se_(priors.sensitivity.Mean()),
      sp_(priors.specificity.Mean()) {}

double HerdGibbsChain::Round(RandomSource& random) {
  // Example: se 0.9, p 0.1 and sp 0.95 give shares 0.09 and 0.045, so each reactor is a true
  // positive with probability 2/3.
  const int tp = Split(x_, Share(se_ * p_, (1 - sp_) * (1 - p_)), random);
  const int tn = Split(n_ - x_, Share(sp_ * (1 - p_), (1 - se_) * p_), random);
  const int fp = x_ - tp;
  const int fn = n_ - x_ - tn;
  // se and sp use this round's counts before p is redrawn; p weighs all diseased units (tp + fn)
  // against all healthy ones.
  se_ = sensitivity_.Draw(tp, fn, random);
  sp_ = specificity_.Draw(tn, fp, random);
  p_ = prevalence_.Draw(tp + fn, fp + tn, random);
  return p_;
}

std::int64_t FavourableRoundsNeeded(int kept, double threshold) {
  if (kept < 1) throw EngineError("a share of kept rounds needs at least one kept round");
  // The smallest count whose share count / kept reaches the threshold, found
  // with the same division that the plain count would use.
  auto reaches = [&](std::int64_t count) { return static_cast<double>(count) / kept >= threshold; };
  // Example: kept 10 and threshold 0.25 give ceil(2.5) = 3; 2/10 fails and 3/10 reaches, so the
  // result is 3. A threshold above 1 ends at kept + 1, which callers read as unreachable.
  std::int64_t needed = static_cast<std::int64_t>(std::ceil(std::clamp(threshold, 0.0, 1.0) * kept));
  while (needed > 0 && reaches(needed - 1)) --needed;
  while (needed <= kept && !reaches(needed)) ++needed;
  return needed;
}

bool KeptShareReaches(const HerdPriors& priors, int tested, int reactors, int kept, int burnIn, double prev0,
                      bool atMost, double threshold, RandomSource& random) {
  const std::int64_t needed = FavourableRoundsNeeded(kept, threshold);
  // needed 0 comes from a non-positive threshold, and then no round is run.
  if (needed == 0) return true;
  if (needed > kept) return false;

  HerdGibbsChain chain(priors, tested, reactors);
  for (int r = 0; r < burnIn; ++r) chain.Round(random);
  std::int64_t favourable = 0;
  for (int r = 0; r < kept; ++r) {
    // A round is favourable when (p <= prev0) equals atMost, so atMost false counts rounds with p
    // > prev0.
    if ((chain.Round(random) <= prev0) == atMost && ++favourable == needed) return true;
    // Stops once even all kept - 1 - r remaining rounds could not reach needed.
    if (favourable + (kept - 1 - r) < needed) return false;
  }
  return false;
}

KeptShareTally TallyKeptShare(const HerdPriors& priors, int tested, int reactors, int kept, int burnIn, double prev0,
                              bool atMost, int batches, RandomSource& random) {
  if (kept < 1 || batches < 1) throw EngineError("a tally of kept rounds needs a kept round and a batch");
  KeptShareTally tally;
  // Example: kept 10 and batches 3 give batchRounds 3 and batched 9, so round 9 counts only in
  // favourable. If batches exceeds kept, batchRounds is 0 and byBatch stays empty.
  tally.batchRounds = kept / batches;
  tally.byBatch.assign(tally.batchRounds > 0 ? static_cast<std::size_t>(batches) : 0, 0);
  HerdGibbsChain chain(priors, tested, reactors);
  for (int r = 0; r < burnIn; ++r) chain.Round(random);
  const int batched = tally.batchRounds * static_cast<int>(tally.byBatch.size());
  for (int r = 0; r < kept; ++r) {
    if ((chain.Round(random) <= prev0) != atMost) continue;
    ++tally.favourable;
    if (r < batched) ++tally.byBatch[r / tally.batchRounds];
  }
  return tally;
}

std::vector<double> KeptPrevalences(const HerdPriors& priors, int tested, int reactors, int kept, int burnIn,
                                    RandomSource& random) {
  HerdGibbsChain chain(priors, tested, reactors);
  for (int r = 0; r < burnIn; ++r) chain.Round(random);
  std::vector<double> sample;
  // A non-positive kept yields an empty sample after the burn-in rounds.
  sample.reserve(kept > 0 ? static_cast<std::size_t>(kept) : 0);
  for (int r = 0; r < kept; ++r) sample.push_back(chain.Round(random));
  return sample;
}

}  // namespace engines
