#pragma once
// The exact posterior of the number of diseased units d in a herd of N, given
// k test-positive units (reactors) among n sampled without replacement, with
// Beta priors for the prevalence, the test sensitivity and the specificity.
//
//   prior(d)      from Beta(a_prev, b_prev) (DiseasedCountPrior)
//   H(i | d)      hypergeometric: i diseased units in the sample
//   S(i)          P(k reactors | i diseased in the sample): the sum over the
//                 true positives j of two beta-binomials, j of i with
//                 Se ~ Beta(a_se, b_se), k - j of n - i with 1 - Sp ~ Beta(b_sp, a_sp)
//   post(d)  ∝    prior(d) * sum_i H(i | d) S(i)
//
// Every term is formed from logarithms and ratio recurrences in extended
// precision, so the results stay finite and accurate for any herd the
// front-ends allow (the plain products overflow from N of about 1030).
// The sample-size engines ask for P(d <= N prev0 | k) for many k at one n
// (DesignProbability); the herd engine asks for the whole post(d) (Posterior).
#include <span>
#include <vector>

namespace engines {

struct BetaShapes {
  double a = 1.0;
  double b = 1.0;
  double Mean() const { return a / (a + b); }
};

// Prior probabilities of d = 0..N diseased units from a Beta prior of the
// prevalence, normalised to sum 1: Beta(1, 1) (both shapes within 1e-8 of 1)
// gives the uniform prior; every other prior gives the Beta probability of
// ((d - 0.5)/N, (d + 0.5)/N], with [0, 0.5/N] for d = 0 and ((N - 0.5)/N, 1]
// for d = N. Needs N >= 1 and positive shapes.
std::vector<double> DiseasedCountPrior(int herdSize, BetaShapes prevalence);

// The largest d that counts as "at most N * prev0": d is compared with the
// real product with a relative tolerance of 1e-9, so N = 100, prev0 = 0.29
// includes d = 29. -1 when no d qualifies; at most N.
int DesignCountLimit(int herdSize, double designPrevalence);

class HerdPosterior {
 public:
  HerdPosterior(int herdSize, BetaShapes prevalence, BetaShapes sensitivity, BetaShapes specificity);

  int HerdSize() const { return herdSize_; }
  const std::vector<double>& Prior() const { return prior_; }

  // S(i) for i = 0..n: the probability of k reactors among n tested units of
  // which i are diseased. Needs 0 <= k <= n <= N.
  std::vector<long double> ReactorLikelihood(int n, int k) const;

  // Probabilities of f = 0..n false positives among n healthy units
  // (beta-binomial with 1 - Sp ~ Beta(b_sp, a_sp)). Needs 0 <= n <= N.
  std::vector<long double> FalsePositiveDistribution(int n) const;

  // post(d) for d = 0..N given k reactors among n, normalised to sum 1.
  std::vector<double> Posterior(int n, int k) const;

 private:
  friend class DesignProbability;
  friend class BetaBinomialRows;
  // Beta-binomial probabilities of x = 0..last successes in m trials, for the
  // true positives among diseased units or the false positives among healthy ones.
  enum class Units { Diseased, Healthy };
  void BetaBinomialRow(Units units, int m, int last, long double* row) const;

  long double LogChoose(int n, int m) const { return logFactorial_[n] - logFactorial_[m] - logFactorial_[n - m]; }
  void CheckCounts(int n, int k) const;
  // Calls f(i, H(i | d)) for the i <= last of the support of the number of
  // diseased units in a sample of n from the herd holding d, from the mode
  // outwards while H(i | d) is at least `floor` times its value at the mode
  // (and normal); returns a bound of the probability left out.
  template <typename F>
  double ForEachSampleCount(int n, int d, double floor, int last, F&& f) const;

  int herdSize_;
  BetaShapes sensitivity_, specificity_;
  std::vector<double> prior_;
  std::vector<long double> logFactorial_;  // ln x!, x = 0..N
  std::vector<double> reciprocal_;         // 1/x, x = 1..N (index x)
  // ln Γ(x + shape) for x = 0..N: true positives (a_se, b_se, a_se + b_se) and
  // false positives (b_sp, a_sp, a_sp + b_sp).
  std::vector<long double> lgSeA_, lgSeB_, lgSeAb_;
  std::vector<long double> lgFpA_, lgFpB_, lgFpAb_;
};

// The beta-binomial rows of the true positives among m diseased units and of
// the false positives among m healthy ones, x = 0..min(m, Last()), for
// m = 0..Units(), formed once for a run and extended when a sample size needs
// more: the sample-size search asks for the same rows at every size. Each row
// holds the values a row formed on its own gives.
class BetaBinomialRows {
 public:
  explicit BetaBinomialRows(const HerdPosterior& posterior)
      : posterior_(posterior), diseasedUnimodal_(posterior.sensitivity_.a >= 1 && posterior.sensitivity_.b >= 1) {}
  // Covers m = 0..units and x = 0..last, unless that would take more than
  // kMaxValues values (then false, and nothing changes). Not to be called
  // while rows are read.
  bool Cover(int units, int last);
  const double* Diseased(int m) const { return diseased_.data() + static_cast<std::size_t>(m) * stride_; }
  const double* Healthy(int m) const { return healthy_.data() + static_cast<std::size_t>(m) * stride_; }
  // The largest value of Healthy(m).
  double HealthyLargest(int m) const { return healthyLargest_[m]; }
  // Whether every Diseased(m) rises to its peak and falls after it (the
  // beta-binomial is log-concave when both sensitivity shapes are at least
  // 1), and the index of that peak in the row.
  bool DiseasedUnimodal() const { return diseasedUnimodal_; }
  int DiseasedPeak(int m) const { return diseasedPeak_[m]; }
  static constexpr std::size_t kMaxValues = std::size_t{1} << 24;  // per kind of unit: 128 MB

 private:
  void Form(int fromM, int toM);
  const HerdPosterior& posterior_;
  int units_ = -1;
  std::size_t stride_ = 0;  // values per row: Last() + 1
  std::vector<double> diseased_, healthy_, healthyLargest_;
  bool diseasedUnimodal_;
  std::vector<int> diseasedPeak_;
};

// For one sample size n, the posterior probability that the herd holds at
// most `limit` diseased units (or more), for reactor counts k. The sums over d
// that do not depend on k are formed once, in the constructor; the
// probabilities of many counts are formed together, walking once over the
// number i of diseased units in the sample. Both spread their work over the
// machine's cores in fixed blocks, so the results do not depend on the number
// of threads.
class DesignProbability {
 public:
  // With `rows` and the largest reactor count to be asked for, the sums leave
  // out the numbers of diseased units in the sample that cannot give that many
  // reactors or fewer (with a bound of what they left out).
  DesignProbability(const HerdPosterior& posterior, int n, int limit, BetaBinomialRows* rows = nullptr,
                    int largestCount = -1);

  // The same for n units tested from a population so large that they are
  // drawn independently (binomial sampling): the prevalence p has the prior
  // Beta(`prevalence`), and "at most" means p <= `designPrevalence`. This is
  // the posterior that the herd Gibbs sampler draws from, so P(p <= x | k) is
  // the limit of its share of rounds with p <= x. `posterior` gives the
  // beta-binomial rows of the tests (its herd size must be at least n; its
  // prior of diseased units is not used).
  static DesignProbability LargePopulation(const HerdPosterior& posterior, BetaShapes prevalence, int n,
                                           double designPrevalence);

  // P(d <= limit | k) (or P(d > limit | k) when `above`) for each count in
  // `counts` (in increasing order, each in 0..n). `rows`, when given, keeps
  // the beta-binomial rows from one call to the next (same results).
  std::vector<double> Probabilities(std::span<const int> counts, bool above, BetaBinomialRows* rows = nullptr) const;
  double AtMost(int k) const;  // P(d <= limit | k reactors)
  double Above(int k) const;   // P(d > limit | k reactors)

 private:
  DesignProbability(const HerdPosterior& posterior, int n) : posterior_(posterior), n_(n) {}
  // low_ and high_ of a herd for i = 0..last, the hypergeometric terms below
  // `floor` times their mode left out (their bound added to left_out_).
  void SumHerds(int limit, double floor, int last);
  const HerdPosterior& posterior_;
  int n_;
  int limit_ = -1;
  double leftOut_ = 0;
  // The probability of i = 0..n diseased units in the sample jointly with a
  // herd (population) at most at the limit, and above it: the sum over
  // d <= limit (d > limit) of prior(d) H(i | d) in a herd.
  std::vector<double> low_, high_;
};

}  // namespace engines
