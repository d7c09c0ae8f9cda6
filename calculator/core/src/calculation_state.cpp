#include "calc/calculation_state.h"

#include <cmath>

#include "calc/errors.h"
#include "calc/number_text.h"

namespace calc {
namespace {

enum class Branch { Certain, SimpleBinomial, PerfectTest, Exact, Approx };

Branch ChooseBranch(const ProbabilityModel& m) {
  const double p = m.prevalence, se = m.sensitivity, sp = m.specificity;
  if ((sp == 1.0 && p == 0.0) || (p == 1.0 && se == 1.0)) return Branch::Certain;
  if (m.populationSize >= m.infinitePopulationThreshold || m.formula == Formula::SimpleBinomial) {
    return Branch::SimpleBinomial;
  }
  if (se == 1.0 && sp == 1.0) return Branch::PerfectTest;
  return m.formula == Formula::HypergeometricExact ? Branch::Exact : Branch::Approx;
}

double AsProbability(extended v) {
  const double d = static_cast<double>(v);
  return d < 0.0 ? 0.0 : d;
}

// The text of a number that ParseNumber read, in ASCII: besides ASCII the
// rule takes only its minus sign U+2212 (here "-") and its no-break blanks
// (dropped, as blanks are).
std::string AsciiNumber(std::string_view text) {
  std::string ascii;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 3) == "\xE2\x88\x92") {
      ascii += '-';
      i += 2;
    } else if (static_cast<unsigned char>(text[i]) < 0x80) {
      ascii += text[i];
    }
  }
  return ascii;
}

// Round(N * percent / 100), halves to even, decided on the digits of the typed
// decimal percent: a share that is a half in decimal (0.3 % of 500 is 1.5) is a
// half here too, where the binary value of the text lies just beside it and
// would round it the other way. The text has already been read as a number in
// 0..100 and is ASCII. No value when N is negative or the text has more than 27
// significant digits.
std::optional<long long> RoundedShareOfDecimal(int n, std::string_view text) {
  using u128 = unsigned __int128;
  if (n < 0) return std::nullopt;
  u128 digits = 0;
  int significant = 0, scale = -2;  // value = digits * 10^scale, already divided by 100
  bool afterPoint = false, seenNonZero = false;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch >= '0' && ch <= '9') {
      if (ch != '0') seenNonZero = true;
      if (seenNonZero) {
        if (++significant > 27) return std::nullopt;
        digits = digits * 10 + static_cast<unsigned>(ch - '0');
      }
      if (afterPoint) --scale;
    } else if (ch == '.') {
      afterPoint = true;
    } else if (ch == 'e' || ch == 'E') {
      break;
    }  // blanks and the sign: the value is known to be in 0..100
  }
  if (i < text.size()) {  // the exponent
    long long exponent = 0;
    bool negative = false;
    for (++i; i < text.size(); ++i) {
      const char ch = text[i];
      if (ch == '-') negative = true;
      if (ch >= '0' && ch <= '9' && exponent < 100000) exponent = exponent * 10 + (ch - '0');
    }
    scale += static_cast<int>(negative ? -exponent : exponent);
  }
  if (digits == 0) return 0;
  // digits * 10^scale is at most 1 (a percent of at most 100), so the scale is
  // not positive and the numerator stays below 10^27 * 2^31 < 2^128 / 100.
  u128 numerator = digits * static_cast<u128>(n);
  for (; scale > 0; --scale) numerator *= 10;
  // Below 10^-38 the fraction is below 10^-11, and its share of at most 2^31
  // units rounds to 0.
  if (scale < -38) return 0;
  u128 denominator = 1;
  for (; scale < 0; ++scale) denominator *= 10;
  const u128 whole = numerator / denominator, twiceRest = 2 * (numerator % denominator);
  const bool up = twiceRest > denominator || (twiceRest == denominator && whole % 2 == 1);
  return static_cast<long long>(whole) + (up ? 1 : 0);
}

}  // namespace

Rates ReadRateFields(std::string_view sensitivityText, std::string_view specificityText,
                     std::string_view prevalenceText) {
  // A percent in (0, 100], as a fraction divided in extended precision and
  // stored as a double.
  auto fraction = [](std::string_view text, Field field) {
    const std::optional<double> percent = ParseNumber(text);
    if (!percent || !(*percent > 0.0 && *percent <= 100.0)) throw InvalidInput(field);
    return static_cast<double>(static_cast<extended>(*percent) / 100.0L);
  };
  const double se = fraction(sensitivityText, Field::Sensitivity);
  const double sp = fraction(specificityText, Field::Specificity);
  const double p = fraction(prevalenceText, Field::Prevalence);
  return Rates{se, sp, p};
}

Targets ReadTargets(const Options& options) {
  auto level = [](std::string_view text, Field field) {
    const std::optional<double> v = ParseNumber(text);
    if (!v || !(*v > 0.0 && *v < 1.0)) throw InvalidInput(field);
    return *v;
  };
  const double alpha = level(options.typeIText, Field::TypeI);
  const double beta = level(options.typeIIText, Field::TypeII);
  return Targets{alpha, beta};
}

extended GetProb(const ProbabilityModel& m, int k, int n) {
  const int populationSize = m.populationSize, d = m.diseasedCount;
  const double p = m.prevalence, se = m.sensitivity, sp = m.specificity;
  extended v = 0.0L;
  switch (ChooseBranch(m)) {
    case Branch::Certain:
      if (sp == 1.0 && p == 0.0) return k == 0 ? 1.0L : 0.0L;
      return k == n ? 1.0L : 0.0L;
    case Branch::SimpleBinomial: v = MisclassifiedBinomialTerm(k, n, p, se, sp); break;
    case Branch::PerfectTest:
      // With the binomial-approximation option the k = 0 value is the chance of
      // drawing no diseased unit; for k > 0 the exact hypergeometric term.
      v = (m.formula == Formula::BinomialApprox && k == 0) ? ProbNoDiseasedDrawn(populationSize, d, k, n)
                                                           : HypergeometricTerm(populationSize, d, k, n);
      break;
    case Branch::Exact: v = ModifiedHypergeometricExact(populationSize, d, k, n, se, sp); break;
    case Branch::Approx: v = ModifiedBinomialApprox(populationSize, d, k, n, se, sp); break;
  }
  return AsProbability(v);
}

std::vector<double> GetProbRange(const ProbabilityModel& m, int kMax, int n, const platform::Progress* progress) {
  std::vector<double> out(kMax < 0 ? 0 : static_cast<size_t>(kMax) + 1);
  if (kMax < 0) return out;
  const Branch branch = ChooseBranch(m);
  if (branch == Branch::Exact || branch == Branch::PerfectTest) {
    std::vector<extended> values(out.size());
    if (branch == Branch::Exact) {
      ModifiedHypergeometricExactRange(m.populationSize, m.diseasedCount, n, kMax, m.sensitivity, m.specificity,
                                       values.data(), progress);
    } else {
      HypergeometricTerms(m.populationSize, m.diseasedCount, n, kMax, values.data());
      // With the binomial-approximation option the k = 0 value is the chance of drawing no diseased unit.
      if (m.formula == Formula::BinomialApprox)
        values[0] = ProbNoDiseasedDrawn(m.populationSize, m.diseasedCount, 0, n);
    }
    for (size_t k = 0; k < out.size(); ++k) out[k] = AsProbability(values[k]);
  } else if (branch == Branch::SimpleBinomial) {
    const MisclassifiedBinomial terms(m.prevalence, m.sensitivity, m.specificity);
    for (int k = 0; k <= kMax; ++k) out[static_cast<size_t>(k)] = AsProbability(terms.Term(k, n));
  } else {
    for (int k = 0; k <= kMax; ++k) {
      if (k % 64 == 0) platform::ThrowIfCancelled(progress);
      out[static_cast<size_t>(k)] = static_cast<double>(GetProb(m, k, n));
    }
  }
  return out;
}

double DiseasedSumUpTo(const ProbabilityModel& m, int c, int n, const platform::Progress* progress) {
  double sum = 0.0;
  for (double v : GetProbRange(m, c, n, progress)) sum = AddToSum(sum, v);
  return sum;
}

double FreeSumBelow(int count, int n, double se, double sp) {
  const MisclassifiedBinomial free(0.0, se, sp);
  double sum = 0.0;
  for (int k = 0; k < count; ++k) sum = AddToSum(sum, free.Term(k, n));
  if (sum < 0.0) sum = 0.0;
  if (sum > 1.0) sum = 1.0;
  return sum;
}

std::string MethodName(Formula formula, int infinitePopulationThreshold, int populationSize) {
  if (infinitePopulationThreshold < populationSize) return "Infinite Population Probability";
  switch (formula) {
    case Formula::HypergeometricExact: return "Hypergeometric Exact Probability";
    case Formula::BinomialApprox: return "Binomial Approximation Probability";
    case Formula::SimpleBinomial: break;
  }
  return "Simple Binomial (Infinite Population) Probability";
}

std::optional<int> DiseasedCountFromPrevalence(int populationSize, std::string_view prevalenceText) {
  const std::optional<double> prev = ParseNumber(prevalenceText);
  if (!prev || *prev < 0.0 || *prev > 100.0) return std::nullopt;
  if (const std::optional<long long> exact = RoundedShareOfDecimal(populationSize, AsciiNumber(prevalenceText))) {
    return static_cast<int>(*exact);
  }
  // Beyond the exact range (more than 27 significant digits): extended precision.
  return static_cast<int>(std::nearbyint(static_cast<extended>(populationSize) * *prev / 100.0L));
}

std::optional<std::string> PrevalenceTextFromDiseased(int diseasedCount, int populationSize) {
  if (populationSize == 0) return std::nullopt;
  return FixedText(100.0 * diseasedCount / populationSize, 0, 3);
}

}  // namespace calc
