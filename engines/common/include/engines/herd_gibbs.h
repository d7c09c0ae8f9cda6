#pragma once
// The Gibbs sampler of one tested herd: x reactors among n units tested
// independently, with Beta priors for prevalence, sensitivity and
// specificity. Each round draws the true positives among the reactors and the
// true negatives among the non-reactors given the current (p, Se, Sp), then
// Se, Sp and p from their Beta full conditionals. The chain starts from the
// prior means. Shared by the herd-posterior engine (binomial method) and the
// binomial sample-size engines (their decision for one reactor count).
#include <cstdint>
#include <vector>

#include "engines/random_source.h"
#include "engines/sample_size_input.h"

namespace engines {

struct HerdPriors {
  BetaShapes prevalence, sensitivity, specificity;
};

// Beta(prior.a + i, prior.b + j) draws for whole counts i, j in 0..largest,
// with the gamma constants of each shape prepared at its first draw: a chain
// meets the same few shapes round after round. Only counts up to
// kPreparedCounts keep their constants, so that a herd of many millions of
// units takes no more memory than one the sample-size engines allow.
class BetaFamily {
 public:
  static constexpr int kPreparedCounts = 1 << 17;
  BetaFamily(const BetaShapes& prior, int largest);
  double Draw(int i, int j, RandomSource& random);

 private:
  static double Gamma(std::vector<GammaShape>& table, double shape, int count, RandomSource& random);
  BetaShapes prior_;
  std::vector<GammaShape> a_, b_;
};

class HerdGibbsChain {
 public:
  // 0 <= reactors <= tested; positive shapes.
  HerdGibbsChain(const HerdPriors& priors, int tested, int reactors);
  // One round; returns the new prevalence.
  double Round(RandomSource& random);

  double Prevalence() const { return p_; }
  double Sensitivity() const { return se_; }
  double Specificity() const { return sp_; }

 private:
  int n_, x_;
  BetaFamily sensitivity_, specificity_, prevalence_;
  double p_, se_, sp_;
};

// The smallest number of favourable rounds among `kept` whose share
// count / kept is at least `threshold`: 0 when every count's share is, kept + 1
// when none is. kept >= 1.
std::int64_t FavourableRoundsNeeded(int kept, double threshold);

// Whether the share of kept rounds with p <= prev0 (`atMost`), or with
// p > prev0, is at least `threshold` (the share as count / kept). The same
// answer as counting every kept round, but the chain stops as soon as the
// rounds left cannot change it.
bool KeptShareReaches(const HerdPriors& priors, int tested, int reactors, int kept, int burnIn, double prev0,
                      bool atMost, double threshold, RandomSource& random);

// The favourable rounds of a whole chain (p <= prev0 when `atMost`, else
// p > prev0): in all, and in each of `batches` batches of
// batch_rounds = kept / batches consecutive kept rounds (the rounds after the
// last whole batch count in the total only). The same rounds as
// KeptShareReaches draws from the same generator, without its early stop.
struct KeptShareTally {
  std::int64_t favourable = 0;
  int batchRounds = 0;
  std::vector<int> byBatch;
};
KeptShareTally TallyKeptShare(const HerdPriors& priors, int tested, int reactors, int kept, int burnIn, double prev0,
                              bool atMost, int batches, RandomSource& random);

// Runs burn_in discarded rounds, then kept rounds, and returns the prevalence
// of every kept round.
std::vector<double> KeptPrevalences(const HerdPriors& priors, int tested, int reactors, int kept, int burnIn,
                                    RandomSource& random);

}  // namespace engines
