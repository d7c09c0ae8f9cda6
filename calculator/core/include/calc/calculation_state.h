#pragma once
// The calculator's shared calculation state, the options of the "Options" tab,
// and the dispatch GetProb that picks one probability formula for k reactors.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/probabilities.h"

namespace calc {

// The formula radio buttons of the "Options" tab.
enum class Formula {
  HypergeometricExact,  // "Modified Hypergeometric Exact" (selected at start)
  BinomialApprox,       // "Modified Binomial Approximation"
  SimpleBinomial,       // "Simple Binomial (Infinite Population)"
};

// The "Options" tab as the calculations read it. Defaults are those at start.
struct Options {
  Formula formula = Formula::HypergeometricExact;
  int infinitePopulationThreshold = 10000;  // InfPopSizeSpinEdit
  int maxSampleSize = 3200;                 // MaxSSSpinEdit
  std::string typeIText = "0.05";           // TypeILevelEdit, as typed
  std::string typeIIText = "0.05";          // TypeIILevelEdit, as typed
};

// Shared calculation state; all zero at start. Rates are fractions.
struct CalcState {
  int sampleSize = 0;      // n of the analysis
  int reactorCount = 0;    // x of the analysis
  int populationSize = 0;  // N
  int diseasedCount = 0;   // D at the design prevalence
  double sensitivity = 0.0;
  double specificity = 0.0;
  double diseasedSum = 0.0;  // P(x or fewer reactors | diseased at the design prevalence)
  double freeSum = 0.0;      // P(fewer than x reactors | free)
  double prevalence = 0.0;
};

// Everything GetProb reads besides k and n.
struct ProbabilityModel {
  int populationSize = 0;  // N
  int diseasedCount = 0;   // D
  double prevalence = 0.0;
  double sensitivity = 0.0;
  double specificity = 0.0;
  Formula formula = Formula::HypergeometricExact;
  int infinitePopulationThreshold = 10000;
};

// The test and prevalence fields of a calculation tab, as fractions.
struct Rates {
  double sensitivity = 0.0;
  double specificity = 0.0;
  double prevalence = 0.0;
};

// Reads three percent texts; throws InvalidInput unless each is a number in (0, 100].
Rates ReadRateFields(std::string_view sensitivityText, std::string_view specificityText,
                     std::string_view prevalenceText);

// The type I and II targets of the options as numbers in (0, 1); throws InvalidInput otherwise.
struct Targets {
  double alphaStar = 0.0;
  double betaStar = 0.0;
};
Targets ReadTargets(const Options& options);

// Adds a probability to a running sum kept as a double (the addition itself in
// extended precision), as every sum over reactor counts does.
inline double AddToSum(double sum, extended term) { return static_cast<double>(static_cast<extended>(sum) + term); }

// Probability of exactly k reactors in a sample of n under `model` (a double
// value, negative results raised to 0). Formula choice: Sp = 1 and p = 0, or
// p = 1 and Se = 1, are certain outcomes; N at or above the threshold, or the
// simple-binomial option, use the simple binomial; a perfect test uses the
// hypergeometric term (the binomial-approximation option: no-diseased-drawn for
// k = 0, the hypergeometric term for k > 0); otherwise the exact or the
// approximate formula of the option.
extended GetProb(const ProbabilityModel& model, int k, int n);

// GetProb for k = 0..kMax at once (shared work across reactor counts). Throws
// platform::Cancelled soon after `progress` (may be null) is cancelled.
std::vector<double> GetProbRange(const ProbabilityModel& model, int kMax, int n,
                                 const platform::Progress* progress = nullptr);

// Sum of GetProb over k = 0..c, accumulated in a double (the type I side).
double DiseasedSumUpTo(const ProbabilityModel& model, int c, int n, const platform::Progress* progress = nullptr);

// Sum of the disease-free distribution (simple binomial at prevalence 0) over
// k = 0..count-1, accumulated in a double and clamped to [0, 1].
double FreeSumBelow(int count, int n, double se, double sp);

// The method name both result windows show: the option's name, or "Infinite
// Population Probability" when the threshold is smaller than N (strictly).
std::string MethodName(Formula formula, int infinitePopulationThreshold, int populationSize);

// The prevalence-left rule: the number of diseased units Round(N * prevalence / 100),
// halves to even; no value when the text is not a number in 0..100.
std::optional<int> DiseasedCountFromPrevalence(int populationSize, std::string_view prevalenceText);

// The diseased-count-changed rule: 100 * D / N with 3 decimals ("2.500"); no
// value when N is 0.
std::optional<std::string> PrevalenceTextFromDiseased(int diseasedCount, int populationSize);

}  // namespace calc
