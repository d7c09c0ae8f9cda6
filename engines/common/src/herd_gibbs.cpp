#include "engines/herd_gibbs.h"

#include "engines/engine_error.h"

namespace engines {
namespace {

// A share of one chain step as the round uses it: rounded to single precision.
// 0/0 (only when draws reach exactly 0 or 1) is taken as an even share.
float Share(double numerator, double other) {
  const double total = numerator + other;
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

HerdGibbsChain::HerdGibbsChain(const HerdPriors& priors, int tested, int reactors)
    : priors_(priors),
      n_(tested),
      x_(reactors),
      p_(priors.prevalence.Mean()),
      se_(priors.sensitivity.Mean()),
      sp_(priors.specificity.Mean()) {
  if (tested < 0 || reactors < 0 || reactors > tested) {
    throw EngineError("a herd needs 0 <= reactors <= tested units");
  }
}

double HerdGibbsChain::Round(RandomSource& random) {
  const int tp = Split(x_, Share(se_ * p_, (1 - sp_) * (1 - p_)), random);
  const int tn = Split(n_ - x_, Share(sp_ * (1 - p_), (1 - se_) * p_), random);
  const int fp = x_ - tp;
  const int fn = n_ - x_ - tn;
  se_ = random.Beta(tp + priors_.sensitivity.a, fn + priors_.sensitivity.b);
  sp_ = random.Beta(tn + priors_.specificity.a, fp + priors_.specificity.b);
  p_ = random.Beta(tp + fn + priors_.prevalence.a, fp + tn + priors_.prevalence.b);
  return p_;
}

std::int64_t CountKeptAtMost(const HerdPriors& priors, int tested, int reactors, int kept, int burn_in,
                             double prev0, RandomSource& random) {
  HerdGibbsChain chain(priors, tested, reactors);
  for (int r = 0; r < burn_in; ++r) chain.Round(random);
  std::int64_t count = 0;
  for (int r = 0; r < kept; ++r) {
    if (chain.Round(random) <= prev0) ++count;
  }
  return count;
}

std::vector<double> KeptPrevalences(const HerdPriors& priors, int tested, int reactors, int kept, int burn_in,
                                    RandomSource& random) {
  HerdGibbsChain chain(priors, tested, reactors);
  for (int r = 0; r < burn_in; ++r) chain.Round(random);
  std::vector<double> sample;
  sample.reserve(kept > 0 ? static_cast<std::size_t>(kept) : 0);
  for (int r = 0; r < kept; ++r) sample.push_back(chain.Round(random));
  return sample;
}

}  // namespace engines
