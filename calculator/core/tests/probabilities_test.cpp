// Reference values: /usr/bin/python3 calculator/core/tests/reference/probabilities.py
// (exact rational arithmetic for the exact, binomial and hypergeometric formulas,
// 40-digit mpmath for the sequential-draw approximation and the logarithms).
#include "calc/probabilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "calc/errors.h"

namespace calc {
namespace {

// The formulas exponentiate differences of accumulated log-factorials (entries up
// to 8e4): their rounding leaves about 1e-14 relative in a probability.
constexpr long double kRel = 1e-12L;

void ExpectRel(long double expected, long double actual, long double rel = kRel) {
  EXPECT_NEAR(static_cast<double>(actual), static_cast<double>(expected),
              static_cast<double>(std::fabs(expected) * rel + 1e-300L));
}

template <typename F>
InvalidInput::Kind ThrownKind(F&& f) {
  try {
    f();
  } catch (const InvalidInput& e) {
    return e.ErrorKind();
  }
  ADD_FAILURE() << "no InvalidInput thrown";
  return InvalidInput::Kind::BadField;
}

TEST(LogFactorial, MatchesLogGamma) {
  struct Case {
    int k;
    long double expected;
  } cases[] = {{2, 0.6931471805599453094172321L},
               {10, 15.10441257307551529522571L},
               {170, 706.5730622457873471107223L},
               {10000, 82108.92783681435345538503L}};
  for (auto c : cases) ExpectRel(c.expected, LogFactorial(c.k));
  EXPECT_EQ(0.0L, LogFactorial(0));
  EXPECT_THROW(LogFactorial(10001), InvalidInput);
}

TEST(LnChoose, TableDirectSumsAndDegenerateCases) {
  struct Case {
    int a, b;
    long double expected;
  } cases[] = {{52, 5, 14.77062192297037073017866L},
               {10000, 5000, 6926.640819060820317038588L},
               {20000, 3, 27.91855318212995410909055L},  // beyond the table: direct sums
               {12345, 6789, 8490.292764091491956854996L},
               {7, 7, 0.0L},
               {7, 0, 0.0L},
               {20000, 20000, 0.0L},
               {3, 5, 0.0L}};
  for (auto c : cases) ExpectRel(c.expected, LnChoose(c.a, c.b));
  EXPECT_THROW(LnChoose(5, -1), InvalidInput);
}

TEST(SafeExp, UnderflowCarriesTheMessage) {
  EXPECT_GT(SafeExp(-11000.0L), 0.0L);
  try {
    SafeExp(-12000.0L);
    FAIL() << "no underflow";
  } catch (const InvalidInput& e) {
    EXPECT_EQ(InvalidInput::Kind::Underflow, e.ErrorKind());
    EXPECT_EQ(std::string("Gosh. You have managed to exceed the computational capabilities\r"
                          "of this computer.  Better use a different formula"),
              e.what());
  }
  EXPECT_EQ(InvalidInput::Kind::Logarithm, ThrownKind([] { CheckedLog(0.0L); }));
  EXPECT_EQ(InvalidInput::Kind::Logarithm, ThrownKind([] { CheckedLog(-1.0L); }));
}

TEST(MisclassifiedBinomialTerm, Values) {
  struct Case {
    int k, n;
    double p, se, sp;
    long double expected;
  } cases[] = {{0, 60, 0.05, 0.90, 0.99, 0.034649102588011979636L},
               {1, 60, 0.05, 0.90, 0.99, 0.11983349070629209245L},
               {17, 100, 0.2, 0.7, 0.85, 0.010558691635871621766L},
               // Sp = 1 and p = 0: no logarithm taken, certain zero reactors.
               {0, 30, 0.0, 0.0, 1.0, 1.0L},
               {1, 30, 0.0, 0.0, 1.0, 0.0L},
               // p = 1 and Se = 1: every unit reacts.
               {30, 30, 1.0, 1.0, 0.0, 1.0L},
               {29, 30, 1.0, 1.0, 0.0, 0.0L}};
  for (auto c : cases) ExpectRel(c.expected, MisclassifiedBinomialTerm(c.k, c.n, c.p, c.se, c.sp));
  // Apparent prevalence 1: ln(1 - AP) is taken even for k = n, and fails.
  EXPECT_EQ(InvalidInput::Kind::Logarithm, ThrownKind([] { MisclassifiedBinomialTerm(5, 5, 0.0, 0.9, 0.0); }));
  EXPECT_EQ(InvalidInput::Kind::Underflow, ThrownKind([] { MisclassifiedBinomialTerm(0, 20000, 0.5, 0.5, 0.5); }));
}

TEST(ProbNoDiseasedDrawn, ReachesOneOverChooseAtTheLastHealthyUnit) {
  struct Case {
    int populationSize, d, k, n;
    long double expected;
  } cases[] = {{10, 1, 0, 8, 0.2L},  {10, 1, 4, 8, 0.2L},          {10, 1, 0, 9, 0.1L},  // n = N - D: 1 / C(10, 1)
               {10, 1, 0, 10, 0.0L}, {10, 3, 0, 7, 1.0L / 120.0L}, {100, 5, 0, 30, 0.16075724104074619539L},
               {100, 5, 0, 0, 1.0L}};
  for (auto c : cases) ExpectRel(c.expected, ProbNoDiseasedDrawn(c.populationSize, c.d, c.k, c.n));
}

TEST(HypergeometricTerm, Values) {
  struct Case {
    int populationSize, d, k, n;
    long double expected;
  } cases[] = {{100, 5, 1, 30, 0.3653573660016958986L},
               {1000, 50, 3, 40, 0.18871158404269515857L},
               {100, 5, 0, 30, 0.16075724104074619539L},
               {100, 5, 6, 30, 0.0L},  // k > D
               {10, 8, 0, 3, 0.0L},    // n - k > N - D
               {10, 8, 4, 3, 0.0L}};   // k > n
  for (auto c : cases) ExpectRel(c.expected, HypergeometricTerm(c.populationSize, c.d, c.k, c.n));
}

struct ExactCase {
  int populationSize, d, k, n;
  double se, sp;
  long double expected;
};

TEST(ModifiedHypergeometricExact, MatchesExactRationals) {
  const ExactCase cases[] = {{100, 5, 0, 30, 0.90, 0.95, 0.043544934340365333062L},
                             {100, 5, 1, 30, 0.90, 0.95, 0.15697297232846722442L},
                             {100, 5, 2, 30, 0.90, 0.95, 0.25549363731394261235L},
                             {100, 5, 3, 30, 0.90, 0.95, 0.25106642005440692665L},
                             {50, 10, 0, 20, 1.0, 0.9, 0.00035559516110957041157L},  // Se = 1
                             {50, 10, 2, 20, 1.0, 0.9, 0.025026974064111067248L},
                             {50, 10, 5, 20, 1.0, 0.9, 0.22031008957773823838L},
                             {50, 10, 0, 20, 0.8, 1.0, 0.015157733052824504498L},  // Sp = 1: j = k only, k <= i
                             {50, 10, 2, 20, 0.8, 1.0, 0.21179777359281266115L},
                             {50, 10, 5, 20, 0.8, 1.0, 0.12038941976486704616L},
                             {9999, 100, 0, 600, 0.95, 0.99, 6.6228564320626124001e-6L},
                             {9999, 100, 3, 600, 0.95, 0.99, 0.0019910588089385274585L},
                             {9999, 100, 10, 600, 0.95, 0.99, 0.11246890251377431435L},
                             {10, 2, 0, 0, 0.9, 0.9, 1.0L},
                             {10, 2, 4, 3, 0.9, 0.9, 0.0L}};  // k > n
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.populationSize << "," << c.d << "," << c.k << "," << c.n);
    ExpectRel(c.expected, ModifiedHypergeometricExact(c.populationSize, c.d, c.k, c.n, c.se, c.sp));
  }
}

TEST(ModifiedHypergeometricExact, RangeEqualsSingleCountsAndSumsToOne) {
  struct Setup {
    int populationSize, d, n;
    double se, sp;
  } setups[] = {{100, 5, 30, 0.9, 0.95}, {50, 10, 20, 1.0, 0.9}, {50, 10, 20, 0.8, 1.0}, {40, 39, 40, 0.7, 0.6}};
  for (const auto& s : setups) {
    std::vector<long double> range(static_cast<size_t>(s.n) + 1);
    ModifiedHypergeometricExactRange(s.populationSize, s.d, s.n, s.n, s.se, s.sp, range.data());
    long double total = 0.0L;
    for (int k = 0; k <= s.n; ++k) {
      ExpectRel(ModifiedHypergeometricExact(s.populationSize, s.d, k, s.n, s.se, s.sp), range[static_cast<size_t>(k)]);
      total += range[static_cast<size_t>(k)];
    }
    ExpectRel(1.0L, total);
  }
}

// The single-count formula as written: the sum over the diseased units i of the
// sample and the true positives j of the exponential of each term's logarithm
// (six log-binomials, each term raising the underflow error when it is 0), times
// C(n, k). Slow, but the definition the shared evaluation must reproduce.
long double TermByTerm(int populationSize, int d, int k, int n, double se, double sp) {
  if (k < 0 || k > n) return 0.0L;
  const bool perfectSe = se == 1.0, perfectSp = !perfectSe && sp == 1.0;
  long double lnSe = 0.0L, lnNotSe = 0.0L, lnSp = 0.0L, lnNotSp = 0.0L;
  if (!perfectSe) {
    lnSe = CheckedLog(se);
    lnNotSe = CheckedLog(1.0L - se);
  }
  if (!perfectSp) {
    lnNotSp = CheckedLog(1.0L - sp);
    lnSp = CheckedLog(static_cast<long double>(sp));
  }
  long double s = 0.0L;
  for (int i = std::max(0, n - populationSize + d); i <= std::min(n, d); ++i) {
    const int jFirst = perfectSe ? i : perfectSp ? k : 0, jLast = perfectSe ? i : perfectSp ? k : i;
    for (int j = jFirst; j <= jLast; ++j) {
      if (j > k || j < i - n + k || j > i) continue;
      long double t = LnChoose(d, i) + LnChoose(populationSize - d, n - i) + LnChoose(k, j) + LnChoose(n - k, i - j);
      if (!perfectSe) t += j * lnSe + (i - j) * lnNotSe;
      if (!perfectSp) t += (k - j) * lnNotSp + (n - k - i + j) * lnSp;
      s += SafeExp(t - LnChoose(n, i) - LnChoose(populationSize, n));
    }
  }
  return s > 0.0L ? SafeExp(LnChoose(n, k) + std::log(s)) : 0.0L;
}

// The value, or the underflow, of one count by both roads.
void ExpectTermByTerm(int populationSize, int d, int k, int n, double se, double sp) {
  bool underflows = false;
  long double expected = 0.0L;
  try {
    expected = TermByTerm(populationSize, d, k, n, se, sp);
  } catch (const InvalidInput& e) {
    ASSERT_EQ(InvalidInput::Kind::Underflow, e.ErrorKind());
    underflows = true;
  }
  if (underflows) {
    EXPECT_EQ(InvalidInput::Kind::Underflow,
              ThrownKind([&] { ModifiedHypergeometricExact(populationSize, d, k, n, se, sp); }));
  } else {
    ExpectRel(expected, ModifiedHypergeometricExact(populationSize, d, k, n, se, sp));
  }
}

TEST(ModifiedHypergeometricExact, MatchesTheTermByTermSumOverAGrid) {
  // Rates from poor to perfect and samples with few or many diseased units;
  // the range of counts raises the underflow of any of its counts.
  const double kSe[] = {0.6, 0.9, 0.99, 1.0};
  const double kSp[] = {0.4, 0.55, 0.8, 0.95, 0.999, 1.0};
  struct Size {
    int populationSize, d, n, kMax;
  } sizes[] = {{50, 5, 20, 20},     {200, 30, 120, 12},  {1000, 10, 600, 40},  {5000, 50, 900, 30},
               {3000, 300, 80, 80}, {2000, 500, 100, 8}, {9999, 2000, 300, 20}};
  for (const Size& z : sizes) {
    for (double se : kSe) {
      for (double sp : kSp) {
        if (se == 1.0 && sp == 1.0) continue;  // the exact formula takes ln(1 - Sp) there
        SCOPED_TRACE(testing::Message() << z.populationSize << "," << z.d << "," << z.n << " Se " << se << " Sp "
                                        << sp);
        std::vector<long double> range(static_cast<size_t>(z.kMax) + 1);
        ModifiedHypergeometricExactRange(z.populationSize, z.d, z.n, z.kMax, se, sp, range.data());
        for (int k = 0; k <= z.kMax; ++k) {
          ExpectRel(TermByTerm(z.populationSize, z.d, k, z.n, se, sp), range[static_cast<size_t>(k)]);
          ExpectTermByTerm(z.populationSize, z.d, k, z.n, se, sp);
        }
      }
    }
  }
}

TEST(ModifiedHypergeometricExact, UnderflowDecidedAsTermByTermNearTheEndOfTheRange) {
  // The smallest term's logarithm (from the term-by-term sum) beside each case:
  // the exponential of a term is 0 in extended precision below about -11399.5.
  struct Case {
    int populationSize, d, n, k;
    double se, sp;
    bool underflows;
  } cases[] = {{9507, 5292, 5928, 2, 0.69, 0.40, false},  // -11291.9
               {6938, 2257, 2811, 2, 0.66, 0.03, false},  // -11384.3
               {7549, 1857, 5944, 1, 0.73, 0.25, false},  // -11390.5
               {9024, 4588, 6975, 2, 0.81, 0.43, true},   // -11407.6
               {9626, 5414, 6950, 1, 0.74, 0.46, true},   // -11413.0
               {8336, 3015, 4590, 1, 0.11, 0.18, true}};  // -11475.3
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.populationSize << "," << c.d << "," << c.n << "," << c.k);
    ExpectTermByTerm(c.populationSize, c.d, c.k, c.n, c.se, c.sp);
    std::vector<long double> range(static_cast<size_t>(c.k) + 1);
    auto evaluate = [&] {
      ModifiedHypergeometricExactRange(c.populationSize, c.d, c.n, c.k, c.se, c.sp, range.data());
    };
    if (c.underflows) {
      EXPECT_EQ(InvalidInput::Kind::Underflow, ThrownKind(evaluate));
    } else {
      EXPECT_NO_THROW(evaluate());
    }
  }
}

// Reference values: /usr/bin/python3 calculator/core/tests/reference/large_populations.py
// (the mixture over the diseased units of the sample in 50-digit mpmath).
TEST(ModifiedHypergeometricExact, LargePopulations) {
  const ExactCase cases[] = {
      {20000, 200, 0, 300, 0.9, 0.98, 0.000152972836516235985075L},
      {20000, 200, 8, 300, 0.9, 0.98, 0.138240279947804421334L},
      {100000, 2000, 0, 200, 0.9, 0.98, 0.000467417413454883307934L},
      {100000, 2000, 6, 200, 0.9, 0.98, 0.137460407454069697292L},
      {100000, 2000, 10, 200, 0.9, 0.98, 0.087250100379724841819L},
      {30000, 15000, 0, 150, 0.8, 0.99, 1.27670282053593712088e-34L},
      {30000, 15000, 6, 150, 0.8, 0.99, 1.8727797793697352388e-25L},
      {60000, 600, 7, 400, 1.0, 0.98, 0.0440904851940501701131L},  // Se = 1
      {60000, 600, 3, 400, 0.85, 1.0, 0.219917537296405105766L},   // Sp = 1
      {1000000, 10000, 0, 800, 0.9, 0.98, 7.01148927344760136045e-11L},
      {1000000, 10000, 4, 800, 0.9, 0.98, 9.19175990858901870059e-7L},
      {1000000, 10000, 12, 800, 0.9, 0.98, 0.0042899424117343466358L},
  };
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.populationSize << "," << c.d << "," << c.k << "," << c.n);
    ExpectRel(c.expected, ModifiedHypergeometricExact(c.populationSize, c.d, c.k, c.n, c.se, c.sp));
    if (c.populationSize <= 100000) ExpectTermByTerm(c.populationSize, c.d, c.k, c.n, c.se, c.sp);
  }
  // A million units at 1 %: with 3200 sampled, the term of all 3200 diseased
  // and none reacting (ln about -22677) is far below the extended range.
  std::vector<long double> out(1);
  EXPECT_EQ(InvalidInput::Kind::Underflow,
            ThrownKind([&] { ModifiedHypergeometricExactRange(1000000, 10000, 3200, 0, 0.9, 0.98, out.data()); }));
}

TEST(ModifiedHypergeometricExact, CancelledBetweenRows) {
  struct CancelledProgress : platform::Progress {
    void Report(long long, long long, std::string_view) override {}
    bool CancelRequested() const override { return true; }
  } cancelled;
  std::vector<long double> out(11);
  EXPECT_THROW(ModifiedHypergeometricExactRange(100000, 2000, 900, 10, 0.9, 0.98, out.data(), &cancelled),
               platform::Cancelled);
}

TEST(ModifiedHypergeometricExact, LogarithmOfAPerfectRateFails) {
  // Sp = 0: ln Sp is needed by the general branch.
  EXPECT_EQ(InvalidInput::Kind::Logarithm, ThrownKind([] { ModifiedHypergeometricExact(100, 5, 1, 10, 0.9, 0.0); }));
}

TEST(ModifiedBinomialApprox, MatchesSequentialDraws) {
  struct Case {
    int populationSize, d, k, n;
    double se, sp;
    long double expected;
  } cases[] = {{100, 5, 2, 30, 0.9, 0.95, 0.25394958093534531511L},
               {500, 25, 0, 60, 0.9, 0.98, 0.016090600252428627097L},
               {500, 25, 3, 60, 0.9, 0.98, 0.21155712694823000313L},
               {1000, 50, 7, 9, 0.8, 0.9, 0.000021488906991356905105L},  // order +++-+++-+
               {5, 5, 3, 3, 1.0, 0.9, 1.0L},   // every draw certain: L = 0 gives C(n, k), not 0
               {5, 3, 0, 3, 1.0, 1.0, 0.0L},   // a third healthy unit cannot be drawn: impossible order
               {5, 3, 4, 3, 0.9, 0.9, 0.0L}};  // k > n
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << c.populationSize << "," << c.d << "," << c.k << "," << c.n);
    ExpectRel(c.expected, ModifiedBinomialApprox(c.populationSize, c.d, c.k, c.n, c.se, c.sp));
  }
  EXPECT_EQ(InvalidInput::Kind::DivisionByZero, ThrownKind([] { ModifiedBinomialApprox(10, 1, 0, 0, 0.9, 0.9); }));
}

}  // namespace
}  // namespace calc
