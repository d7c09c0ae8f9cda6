// Reference values: /usr/bin/python3 calculator/core/tests/reference/probabilities.py
#include "calc/calculation_state.h"

#include <gtest/gtest.h>

#include <optional>

#include "calc/number_text.h"

namespace calc {
namespace {

ProbabilityModel Model(int n, int d, double p, double se, double sp, Formula f = Formula::HypergeometricExact) {
  ProbabilityModel m;
  m.populationSize = n;
  m.diseasedCount = d;
  m.prevalence = p;
  m.sensitivity = se;
  m.specificity = sp;
  m.formula = f;
  return m;
}

TEST(GetProb, ChoosesTheFormula) {
  const Formula kAll[] = {Formula::HypergeometricExact, Formula::BinomialApprox, Formula::SimpleBinomial};
  for (Formula f : kAll) {
    // Sp = 1 and p = 0: certain zero reactors whatever the option and N.
    EXPECT_EQ(1.0L, GetProb(Model(100, 0, 0.0, 0.9, 1.0, f), 0, 30));
    EXPECT_EQ(0.0L, GetProb(Model(100, 0, 0.0, 0.9, 1.0, f), 1, 30));
    EXPECT_EQ(1.0L, GetProb(Model(100, 100, 1.0, 1.0, 0.9, f), 30, 30));
  }
  // Exact formula below the threshold, value rounded to double.
  EXPECT_EQ(static_cast<double>(ModifiedHypergeometricExact(100, 5, 1, 30, 0.9, 0.95)),
            GetProb(Model(100, 5, 0.05, 0.9, 0.95), 1, 30));
  EXPECT_EQ(static_cast<double>(ModifiedBinomialApprox(100, 5, 2, 30, 0.9, 0.95)),
            GetProb(Model(100, 5, 0.05, 0.9, 0.95, Formula::BinomialApprox), 2, 30));
  // At N equal to the threshold the simple binomial is used.
  ProbabilityModel atThreshold = Model(10000, 500, 0.05, 0.9, 0.99);
  EXPECT_EQ(static_cast<double>(MisclassifiedBinomialTerm(0, 60, 0.05, 0.9, 0.99)), GetProb(atThreshold, 0, 60));
  EXPECT_NEAR(0.034649102588011979636, static_cast<double>(GetProb(atThreshold, 0, 60)), 1e-15);
  // A perfect test: the hypergeometric term; with the approximation option the
  // no-diseased-drawn value for k = 0 and the hypergeometric term for k > 0.
  EXPECT_EQ(static_cast<double>(HypergeometricTerm(100, 5, 1, 30)), GetProb(Model(100, 5, 0.05, 1.0, 1.0), 1, 30));
  const ProbabilityModel perfectApprox = Model(100, 5, 0.05, 1.0, 1.0, Formula::BinomialApprox);
  EXPECT_EQ(static_cast<double>(ProbNoDiseasedDrawn(100, 5, 0, 30)), GetProb(perfectApprox, 0, 30));
  EXPECT_EQ(static_cast<double>(HypergeometricTerm(100, 5, 2, 30)), GetProb(perfectApprox, 2, 30));
}

TEST(GetProb, RangeAndSumsAgreeWithSingleCounts) {
  // An imperfect and a perfect test (whose hypergeometric terms go by their
  // ratios over the range), in a herd and, below a raised threshold, in a
  // population of 100000 where the sample misses the first counts.
  struct Setup {
    int populationSize, d, n;
    double se, sp;
  } setups[] = {{500, 25, 60, 0.9, 0.98}, {500, 25, 60, 1.0, 1.0}, {100000, 99990, 30, 1.0, 1.0}};
  for (const Setup& s : setups) {
    for (Formula f : {Formula::HypergeometricExact, Formula::BinomialApprox, Formula::SimpleBinomial}) {
      SCOPED_TRACE(testing::Message() << s.populationSize << " Se " << s.se << " formula " << static_cast<int>(f));
      ProbabilityModel m = Model(s.populationSize, s.d, static_cast<double>(s.d) / s.populationSize, s.se, s.sp, f);
      m.infinitePopulationThreshold = 1000000;
      const std::vector<double> range = GetProbRange(m, 28, s.n);
      double sum = 0.0;
      for (int k = 0; k <= 28; ++k) {
        // Shared work across counts: equal to its rounding.
        const double single = static_cast<double>(GetProb(m, k, s.n));
        EXPECT_NEAR(single, range[static_cast<size_t>(k)], single * 1e-13) << k;
        sum = static_cast<double>(static_cast<extended>(sum) + range[static_cast<size_t>(k)]);
      }
      EXPECT_EQ(sum, DiseasedSumUpTo(m, 28, s.n));
    }
  }
}

TEST(FreeSumBelow, SumsTheFreeDistributionBelowTheCount) {
  EXPECT_EQ(0.0, FreeSumBelow(0, 60, 0.9, 0.98));
  // 1 - FreeSum for x = 1, 2, 4 of n = 60 at Sp 0.98 (exact rationals).
  EXPECT_NEAR(0.29755314269212073201, FreeSumBelow(1, 60, 0.9, 0.98), 1e-15);
  EXPECT_NEAR(0.66190392966206448549, FreeSumBelow(2, 60, 0.9, 0.98), 1e-15);
  EXPECT_NEAR(0.96780582945391994143, FreeSumBelow(4, 60, 0.9, 0.98), 1e-15);
  EXPECT_LE(FreeSumBelow(61, 60, 0.9, 0.98), 1.0);
}

TEST(MethodName, OptionNameUpToTheThreshold) {
  EXPECT_EQ("Hypergeometric Exact Probability", MethodName(Formula::HypergeometricExact, 10000, 10000));
  EXPECT_EQ("Binomial Approximation Probability", MethodName(Formula::BinomialApprox, 10000, 500));
  EXPECT_EQ("Simple Binomial (Infinite Population) Probability", MethodName(Formula::SimpleBinomial, 10000, 5));
  EXPECT_EQ("Infinite Population Probability", MethodName(Formula::HypergeometricExact, 10000, 10001));
}

// The fields take a period as decimal separator whatever the user's formats.
TEST(ParseNumber, PeriodRuleOfTheFields) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {{"90", 90.0},
               {" 99.5\t", 99.5},
               {"+5", 5.0},
               {"-5", -5.0},
               {"\u22125", -5.0},
               {"5.", 5.0},
               {".5", 0.5},
               {"1e1", 10.0},
               {"2.5E-1", 0.25},
               {"\u00a05\u00a0", 5.0},
               {"1,5", std::nullopt},
               {"", std::nullopt},
               {" ", std::nullopt},
               {".", std::nullopt},
               {"abc", std::nullopt},
               {"5%", std::nullopt},
               {"+-5", std::nullopt},
               {"1e", std::nullopt},
               {"inf", std::nullopt},
               {"nan", std::nullopt},
               {"1e400", std::nullopt},
               {"0x10", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(c.value, ParseNumber(c.text)) << c.text;
}

TEST(PrevalenceFields, DiseasedCountAndPrevalenceText) {
  EXPECT_EQ(12, DiseasedCountFromPrevalence(250, "5"));  // 12.5 rounds half to even
  EXPECT_EQ(14, DiseasedCountFromPrevalence(270, "5"));  // 13.5
  EXPECT_EQ(25, DiseasedCountFromPrevalence(500, " 5.0 "));
  // A share that is a half in decimal rounds as a half, although the binary
  // value of the text lies beside it. Reference: Python's round (halves to even)
  // on exact fractions, round(Fraction(N) * Fraction(text) / 100).
  struct Share {
    int n;
    const char* text;
    int expected;
  } shares[] = {{500, "0.3", 2},
                {1500, "0.3", 4},
                {500, "0.1", 0},
                {1250, "0.2", 2},
                {750, "0.6", 4},
                {500, "3e-1", 2},
                {500, ".3", 2},
                {2000, "0.075", 2},
                {999999999, "0.00000005", 0},
                {999999999, "100", 999999999},
                {7, "0.0000000000000000000000000000001", 0},
                {500, "0.30000000000000000000001", 2},
                {500, "3e\u22121", 2},         // the minus sign U+2212 in the exponent
                {500, "\u00a00.3\u00a0", 2}};  // no-break blanks around it
  for (const Share& s : shares) EXPECT_EQ(s.expected, DiseasedCountFromPrevalence(s.n, s.text)) << s.n << " " << s.text;
  EXPECT_EQ(std::nullopt, DiseasedCountFromPrevalence(250, "abc"));
  EXPECT_EQ(std::nullopt, DiseasedCountFromPrevalence(250, "-1"));
  EXPECT_EQ(std::nullopt, DiseasedCountFromPrevalence(250, "100.5"));
  EXPECT_EQ("2.500", PrevalenceTextFromDiseased(10, 400));
  EXPECT_EQ(std::nullopt, PrevalenceTextFromDiseased(10, 0));
}

}  // namespace
}  // namespace calc
