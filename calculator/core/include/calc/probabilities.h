#pragma once
// Probability of a number of test-positive units ("reactors") when a sample of n
// units is drawn without replacement from a population of N units of which D are
// diseased, and each sampled unit is tested with sensitivity Se and specificity
// Sp (fractions). Everything is computed in 80-bit extended precision.
//
// Failures throw calc::InvalidInput: the underflow of SafeExp (kUnderflowMessage),
// a logarithm of zero or of a negative number, a division by zero, and arguments
// outside the table or the population (negative counts).
#include <platform/extended.h>
#include <platform/progress.h>

namespace calc {

using platform::extended;

// Number of entries of the log-factorial table (index 1..kLogFactorialSize).
inline constexpr int kLogFactorialSize = 10000;

// Fills the log-factorial table (ln k!, accumulated in extended precision). The
// table is also built on first use; calling this at start-up keeps the cost out
// of the first calculation. Safe to call more than once.
void BuildLogFactorialTable();

// ln(k!) for 0 <= k <= kLogFactorialSize.
extended LogFactorial(int k);

// e^x in extended precision; throws the underflow error when the result is 0.
extended SafeExp(extended x);

// ln x; throws for x <= 0 (and NaN) instead of giving -inf or NaN.
extended CheckedLog(extended x);

// ln C(a, b). 0 when b >= a or b == 0.
extended LnChoose(int a, int b);

// Probability of exactly k reactors in n independent tests at the apparent
// prevalence (1 - Sp)(1 - p) + p Se.
extended MisclassifiedBinomialTerm(int k, int n, double p, double se, double sp);

// The terms of MisclassifiedBinomialTerm for one (p, Se, Sp), with the
// logarithms of the apparent prevalence taken once: Term(k, n) is the same
// value, computed the same way, and fails the same way (the failure of a
// logarithm is raised by the first term that needs it).
class MisclassifiedBinomial {
 public:
  MisclassifiedBinomial(double p, double se, double sp);
  extended Term(int k, int n) const;

 private:
  enum class Certain { No, NoReactor, AllReact };
  Certain certain_ = Certain::No;
  extended ap_ = 0.0L;
  bool logsValid_ = false;
  extended lnAp_ = 0.0L, lnNotAp_ = 0.0L;
};

// Probability that a sample of n holds no diseased unit (k is not used):
// C(N - D, n) / C(N, n), which is 1 / C(N, D) at n = N - D and 0 above it.
extended ProbNoDiseasedDrawn(int populationSize, int d, int k, int n);

// Probability that a sample of n holds exactly k diseased units (perfect test).
extended HypergeometricTerm(int populationSize, int d, int k, int n);
// HypergeometricTerm for every k = 0..kMax at once, written to out[0..kMax]:
// one logarithm a count instead of three log-binomials.
void HypergeometricTerms(int populationSize, int d, int n, int kMax, extended* out);

// Exact probability of exactly k reactors (hypergeometric sampling, imperfect
// test): the sum over the number i of diseased units in the sample and the
// number j of true positives among the k reactors of terms that each raise the
// underflow error when they are 0 in extended precision. The terms are not
// summed one by one: the value comes from the convolution below (the same sum,
// to its rounding), and the underflow rule from the logarithms of the terms,
// found by recurrences (no log-binomial of the population a term), so a large
// population costs no more than a small one.
extended ModifiedHypergeometricExact(int populationSize, int d, int k, int n, double se, double sp);

// The same probabilities for every k = 0..kMax at once, written to out[0..kMax]
// (0 for k > n), with the underflow rule of every count 0..kMax. Throws
// platform::Cancelled soon after `progress` (may be null) is cancelled.
void ModifiedHypergeometricExactRange(int populationSize, int d, int n, int kMax, double se, double sp, extended* out,
                                      const platform::Progress* progress = nullptr);

// Approximate probability of exactly k reactors by sequential draws with
// expected-value bookkeeping. Throws a division error for n = 0.
extended ModifiedBinomialApprox(int populationSize, int d, int k, int n, double se, double sp);

}  // namespace calc
