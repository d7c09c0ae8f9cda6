// Reference values: /usr/bin/python3 calculator/core/tests/reference/probabilities.py
// (exact rational arithmetic for the exact, binomial and hypergeometric formulas,
// 40-digit mpmath for the sequential-draw approximation and the logarithms).
#include "calc/probabilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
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

TEST(ModifiedHypergeometricExact, RangeMatchesSingleCountsOverAGrid) {
  // The shared evaluation against the single-count formula, over rates from
  // poor to perfect and samples with few or many diseased units.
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
          const long double single = ModifiedHypergeometricExact(z.populationSize, z.d, k, z.n, se, sp);
          ExpectRel(single, range[static_cast<size_t>(k)]);
        }
      }
    }
  }
}

TEST(ModifiedHypergeometricExact, RangeRaisesTheUnderflowOfAnySingleTerm) {
  // Sp^(n - i) = 0.1^4999 for the sample with the fewest diseased units.
  EXPECT_EQ(InvalidInput::Kind::Underflow,
            ThrownKind([] { ModifiedHypergeometricExact(9999, 5000, 0, 9000, 0.2, 0.1); }));
  std::vector<long double> out(3);
  EXPECT_EQ(InvalidInput::Kind::Underflow,
            ThrownKind([&] { ModifiedHypergeometricExactRange(9999, 5000, 9000, 2, 0.2, 0.1, out.data()); }));
  // k above n has probability 0.
  std::vector<long double> wide(6, -1.0L);
  ModifiedHypergeometricExactRange(20, 5, 3, 5, 0.9, 0.9, wide.data());
  EXPECT_EQ(0.0L, wide[4]);
  EXPECT_EQ(0.0L, wide[5]);
  ExpectRel(1.0L, wide[0] + wide[1] + wide[2] + wide[3]);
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
