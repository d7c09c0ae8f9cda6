/*
 * Implements the option readers, the dispatch from a ProbabilityModel to one probability formula,
 * and the sums and text conversions built on it. ChooseBranch picks the formula for a model;
 * GetProb evaluates one reactor count with it, GetProbRange evaluates 0..kMax with shared work
 * where the branch allows, and DiseasedSumUpTo adds those values. FreeSumBelow uses the
 * misclassified binomial at prevalence 0 and ignores the formula option.
 */
#include "calc/CalculationState.h"

#include <cmath>

#include "calc/Errors.h"
#include "calc/NumberText.h"

namespace calc {
namespace {

enum class Branch { Certain, SimpleBinomial, PerfectTest, Exact, Approx };

// The checks run in order, so a certain outcome wins over the threshold and the threshold wins
// over a perfect test. Example: N = 10000 with threshold 10000 gives SimpleBinomial, because the
// comparison is >=.
Branch ChooseBranch(const ProbabilityModel& m) {
  const double p = m.prevalence, Se = m.sensitivity, Sp = m.specificity;
  if ((Sp == 1.0 && p == 0.0) || (p == 1.0 && Se == 1.0)) return Branch::Certain;
  if (m.populationSize >= m.infinitePopulationThreshold || m.formula == Formula::SimpleBinomial) {
    return Branch::SimpleBinomial;
  }
  if (Se == 1.0 && Sp == 1.0) return Branch::PerfectTest;
  return m.formula == Formula::HypergeometricExact ? Branch::Exact : Branch::Approx;
}

// Narrows to double and raises negative results to 0; values above 1 pass through unchanged.
double AsProbability(extended v) {
  const double d = static_cast<double>(v);
  return d < 0.0 ? 0.0 : d;
}

}  // namespace

Rates ReadRateFields(std::string_view sensitivityText, std::string_view specificityText,
                     std::string_view prevalenceText) {
  // FieldNumber throws for a text that is not a number before any range check runs. Example: "5"
  // becomes 0.05.
  const double sp = FieldNumber(specificityText);
  const double se = FieldNumber(sensitivityText);
  const double p = FieldNumber(prevalenceText);
  auto inRange = [](double percent) { return percent > 0.0 && percent <= 100.0; };
  if (!inRange(p) || !inRange(se) || !inRange(sp)) throw InvalidInput();
  // Divided in extended precision and stored as doubles.
  auto fraction = [](double percent) { return static_cast<double>(static_cast<extended>(percent) / 100.0L); };
  return Rates{fraction(se), fraction(sp), fraction(p)};
}

Targets ReadTargets(const Options& options) {
  const double alpha = FieldNumber(options.typeIText);
  const double beta = FieldNumber(options.typeIIText);
  if (!(alpha > 0.0 && alpha < 1.0) || !(beta > 0.0 && beta < 1.0)) throw InvalidInput();
  return Targets{alpha, beta};
}

extended GetProb(const ProbabilityModel& m, int k, int n) {
  const int N = m.populationSize, D = m.diseasedCount;
  const double p = m.prevalence, Se = m.sensitivity, Sp = m.specificity;
  extended v = 0.0L;
  switch (ChooseBranch(m)) {
    case Branch::Certain:
      // With Sp = 1 and p = 0 no unit can react, so all probability sits at k = 0. Otherwise p = 1
      // with Se = 1, every sampled unit reacts, and it sits at k = n.
      if (Sp == 1.0 && p == 0.0) return k == 0 ? 1.0L : 0.0L;
      return k == n ? 1.0L : 0.0L;
    case Branch::SimpleBinomial:
      v = MisclassifiedBinomialTerm(k, n, p, Se, Sp);
      break;
    case Branch::PerfectTest:
      // With the binomial-approximation option the k = 0 value is the chance of
      // drawing no diseased unit; for k > 0 the exact hypergeometric term.
      v = (m.formula == Formula::BinomialApprox && k == 0) ? ProbNoDiseasedDrawn(N, D, k, n)
                                                           : HypergeometricTerm(N, D, k, n);
      break;
    case Branch::Exact:
      v = ModifiedHypergeometricExact(N, D, k, n, Se, Sp);
      break;
    case Branch::Approx:
      v = ModifiedBinomialApprox(N, D, k, n, Se, Sp);
      break;
  }
  return AsProbability(v);
}

std::vector<double> GetProbRange(const ProbabilityModel& m, int kMax, int n) {
  // A negative kMax gives an empty vector, so a sum over it is 0.
  std::vector<double> out(kMax < 0 ? 0 : static_cast<size_t>(kMax) + 1);
  if (kMax < 0) return out;
  // Only the exact and simple-binomial branches share work across counts; the others call GetProb
  // once per count.
  if (ChooseBranch(m) == Branch::Exact) {
    std::vector<extended> exact(out.size());
    ModifiedHypergeometricExactRange(m.populationSize, m.diseasedCount, n, kMax, m.sensitivity,
                                     m.specificity, exact.data());
    for (size_t k = 0; k < out.size(); ++k) out[k] = AsProbability(exact[k]);
  } else if (ChooseBranch(m) == Branch::SimpleBinomial) {
    const MisclassifiedBinomial terms(m.prevalence, m.sensitivity, m.specificity);
    for (int k = 0; k <= kMax; ++k) out[static_cast<size_t>(k)] = AsProbability(terms.Term(k, n));
  } else {
    for (int k = 0; k <= kMax; ++k) out[static_cast<size_t>(k)] = static_cast<double>(GetProb(m, k, n));
  }
  return out;
}

double DiseasedSumUpTo(const ProbabilityModel& m, int c, int n) {
  double sum = 0.0;
  // Sums k = 0..c inclusive, each addition made in extended precision by AddToSum.
  for (double v : GetProbRange(m, c, n)) sum = AddToSum(sum, v);
  return sum;
}

double FreeSumBelow(int count, int n, double Se, double Sp) {
  // At prevalence 0 the apparent prevalence is 1 - Sp; count = 0 leaves the sum at 0.
  const MisclassifiedBinomial free(0.0, Se, Sp);
  double sum = 0.0;
  for (int k = 0; k < count; ++k) sum = AddToSum(sum, free.Term(k, n));
  if (sum < 0.0) sum = 0.0;
  if (sum > 1.0) sum = 1.0;
  return sum;
}

std::string MethodName(Formula formula, int infinitePopulationThreshold, int populationSize) {
  // The comparison is strict: with threshold 10000, N = 10001 gives the infinite-population name
  // and N = 10000 the option's name.
  if (infinitePopulationThreshold < populationSize) return "Infinite Population Probability";
  switch (formula) {
    case Formula::HypergeometricExact:
      return "Hypergeometric Exact Probability";
    case Formula::BinomialApprox:
      return "Binomial Approximation Probability";
    case Formula::SimpleBinomial:
      break;
  }
  return "Simple Binomial (Infinite Population) Probability";
}

std::optional<int> DiseasedCountFromPrevalence(int populationSize, std::string_view prevalenceText) {
  const std::optional<double> prev = ParseNumber(prevalenceText);
  // Unlike the rate fields, 0 and 100 are accepted here. nearbyint in the default rounding mode
  // rounds halves to even: N = 50 at "5" gives 2.5, so the count is 2.
  if (!prev || *prev < 0.0 || *prev > 100.0) return std::nullopt;
  // Evaluated in extended precision like the rest of the calculator's arithmetic.
  return static_cast<int>(std::nearbyint(static_cast<extended>(populationSize) * *prev / 100.0L));
}

std::optional<std::string> PrevalenceTextFromDiseased(int diseasedCount, int populationSize) {
  if (populationSize == 0) return std::nullopt;
  // Example: D = 1 and N = 40 give "2.500"; width 0 adds no padding.
  return FixedText(100.0 * diseasedCount / populationSize, 0, 3);
}

}  // namespace calc
