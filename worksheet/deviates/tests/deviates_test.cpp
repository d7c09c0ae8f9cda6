/*
 * GoogleTest suite for the deviate, distribution and Latin hypercube exports. Each test starts
 * from a freshly loaded library with the generator seeded at 123, so seeded expectations hold from
 * the first call. The generator stream and the fixed-mode switch are shared by every export, so a
 * test reseeds before each draw it compares and sets fixed mode explicitly. The checks cover:
 * draws traced from known uniforms, central values in fixed mode, column forms against their
 * scalar forms bit for bit, tables of bad input against their error values, sample moments against
 * the law's moments, distribution functions against reference values, Latin hypercube strata,
 * binomial quantiles and range-driven forms. Small helpers read cells out of the 1-based result
 * arrays.
 */
#include "quorbit/deviates_exports.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "quorbit/bad_input_table.h"
#include "quorbit/generators.h"
#include "quorbit/result_builders.h"
#include "quorbit/workbook.h"

namespace quorbit {
namespace {

class Deviates : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library is loaded before any export is called, and the fixed seed makes every test start
    // on the same uniform stream.
    QuorbitLoad();
    dSetSeed(123);  // the Mersenne Twister from seed 123
  }
  // Pairs with the QuorbitLoad in SetUp, so each test has a load of its own.
  void TearDown() override { QuorbitUnload(); }
  // dRandFix takes 1 to switch fixed mode on and 0 to switch it off.
  static void Fixed(bool on) { dRandFix(on ? 1 : 0); }
};

// Reads element (i, j) of an array result. Indices are 1-based.
HostValue Cell(const HostValue& r, std::int32_t i, std::int32_t j) { return r.AsArray().Get(i, j); }
double Num(const HostValue& r, std::int32_t i, std::int32_t j) { return NumericValue(Cell(r, i, j)); }
// Takes the upper bound of dimension 1, which equals the row count for the 1-based columns these
// exports build.
std::int32_t Rows(const HostValue& r) { return r.AsArray().Bound(1).upper; }
// Reads the top-left cell as text. This is how the Latin hypercube forms return their messages.
std::string Text(const HostValue& r) { return Cell(r, 1, 1).AsText(); }

// Mean and variance of n draws.
struct Moments {
  double mean, variance;
};
// One pass over the draws, summing values and squares. For example, draws 1, 2, 3 give s = 6, ss =
// 14, mean 2 and variance (14 - 12) / 2 = 1. The divisor n - 1 needs n of at least 2.
Moments Sample(int n, const std::function<double()>& draw) {
  double s = 0, ss = 0;
  for (int i = 0; i < n; ++i) {
    const double x = draw();
    s += x;
    ss += x * x;
  }
  const double mean = s / n;
  return {mean, (ss - n * mean * mean) / (n - 1)};
}

// Reference draws from MT19937 with the 1998 seeding (seed 123), uniform =
// word / 2^32, written out in Python (/usr/bin/python3) with the formulas of
// each deviate; the first uniform is 0.5817000772804022.
TEST_F(Deviates, SeededDrawsFollowTheUniformStream) {
  std::vector<double> ints;
  // Eight faces in a row from one seed, which fixes how dRandInt maps each uniform to an integer.
  for (int k = 0; k < 8; ++k) ints.push_back(dRandInt(1, 6));
  EXPECT_EQ(ints, (std::vector<double>{4, 1, 1, 3, 2, 3, 3, 2}));

  // Reseeding puts the next export back on the first uniform, 0.5817000772804022.
  dSetSeed(123);
  // -ln(0.5817) x 2 is about 0.5418 x 2 = 1.0836, one uniform turned into one exponential draw.
  EXPECT_NEAR(dExpDev(2), 1.0836005904255062, 1e-15);
  dSetSeed(123);
  // The cut is 0.25 and u = 0.5817 lies above it, so the draw is 4 - sqrt((1 - u) x 4 x 3) = 4 -
  // sqrt(5.0196), about 1.7596.
  EXPECT_NEAR(dTRand(0, 1, 4), 1.7595538228658172, 1e-15);  // u above (Mode - Lo) / (Hi - Lo): upper branch
  dSetSeed(123);
  EXPECT_EQ(dHyperDev(5, 3, 10), 2);
  // Fewer than 25 trials: draws below q counted; p above 0.5 counts on 1 - p.
  for (auto [p, expected] : {std::pair{0.2, 5.0}, {0.8, 7.0}, {0.45, 10.0}}) {
    dSetSeed(123);
    // Each p starts from the same stream, so only the branch taken differs between the three
    // cases.
    EXPECT_EQ(dBinomialDev(12, p), expected) << p;
  }
  dSetSeed(123);
  HostValue r;
  // The first row is 0 + 0.25 x 0.5817 = 0.14543, the first uniform placed inside stratum [0,
  // 0.25).
  dLHS(r, 0, 1, 4);  // one draw inside each quarter, ascending
  ASSERT_EQ(Rows(r), 4);
  const double lhs[] = {0.14542501932010055, 0.25890541507396847, 0.519545155169908, 0.8469613728229888};
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(Num(r, k, 1), lhs[k - 1], 1e-15) << k;
  dSetSeed(123);
  dBetaLHS(r, 2, 2, 4);  // dBetaInv(2, 2, .) inverts I_x(1, 1), the identity: the same strata
  ASSERT_EQ(Rows(r), 4);
  // The tolerance is looser than for dLHS because each value passes through an iterative inverse,
  // not a straight scaling.
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(Num(r, k, 1), lhs[k - 1], 1e-13) << k;
}

TEST_F(Deviates, FixedModeGivesCentralValues) {
  // Fixed mode must be on before the table below, because its initialisers call the exports while
  // the array is built.
  Fixed(true);
  struct Case {
    const char* name;
    double got, expected;
  } cases[] = {
      {"dRandInt(2, 7) is (Hi - Lo) / 2", dRandInt(2, 7), 2.5},
      {"dRandReal(2, 7)", dRandReal(2, 7), 4.5},
      {"dNormalDev", dNormalDev(3.5, 2), 3.5},
      {"dNormalInt rounds halves to even", static_cast<double>(dNormalInt(2.5, 1)), 2},
      {"dGeomDev not rounded", dGeomDev(2.5), 2.5},
      {"dTRand", dTRand(0, 1, 4), 1},
      {"dPertDev", dPertDev(0, 1, 4, 4), 1},
      {"dBetaDev", dBetaDev(2, 6), 0.25},
      {"dBinomialDev", dBinomialDev(30, 0.8), 24},
      {"dHyperDev", dHyperDev(5, 3, 10), 1.5},
      {"dCauchyDev", dCauchyDev(), 0},
      {"dNegBinomialDev", dNegBinomialDev(4, 2), 4},
      {"dCorrelatedDev", dCorrelatedDev(7, 0.5, 1, 2), 7},
  };
  // Exact comparison holds because central values are computed, not drawn.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;

  HostValue r;
  // The column form uses integer division, (7 - 2) div 2 = 2, where the scalar gives 2.5.
  dRandIntArray(r, 2, 7, 3);  // (Hi - Lo) div 2
  ASSERT_EQ(Rows(r), 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Num(r, i, 1), 2);
  // Unlike dGeomDev, the column form rounds the central value: 2.5 goes to 2, half to even.
  dGeomDevArray(r, 2.5, 1);  // rounded in the column form
  EXPECT_EQ(Num(r, 1, 1), 2);
  dPertDevArray(r, 0, 1, 4, 4, 5);  // the single number Mode
  EXPECT_EQ(r, HostValue::Double(1));
  // dBinomialLHS rounds n x p = 10 x 0.25 = 2.5 to the integer 2 and ignores the length 20.
  dBinomialLHS(r, 10, 0.25, 20);  // Round(2.5) as an integer, halves to even
  EXPECT_EQ(Cell(r, 1, 1), HostValue::Integer(2));
  dBetaLHS(r, 2, 6, 10);
  EXPECT_EQ(Num(r, 1, 1), 0.25);
  // Fixed mode returns one row with the midpoint of [2, 7] and does not use the requested length.
  dLHS(r, 2, 7, 10);
  EXPECT_EQ(Rows(r), 1);
  EXPECT_EQ(Num(r, 1, 1), 4.5);
}

// A column form draws each cell as its scalar export would, from the same
// stream: with the same seed the column holds the scalar draws bit for bit,
// 999997 in the cells whose draw fails (the Weibull power past double's
// range, an infinite step of the correlated series) and the draws after them.
TEST_F(Deviates, ColumnsHoldTheScalarDraws) {
  constexpr std::int32_t kRows = 200;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  // Captured by reference, so each scalar call continues from the previous scalar draw, just as
  // each column cell continues from the cell above.
  double previous = 0;  // the correlated series' cell above
  struct Case {
    const char* name;
    std::function<void(HostValue&)> column;
    std::function<double()> scalar;
  };
  const std::vector<Case> cases = {
      {"dWeibullDevArray", [](HostValue& r) { dWeibullDevArray(r, 1.5, kRows); }, [] { return dWeibullDev(1.5); }},
      {"dWeibullDevArray with failing cells", [](HostValue& r) { dWeibullDevArray(r, 0.0015, kRows); },
       [] { return dWeibullDev(0.0015); }},
      {"dGammaDevArray below 1", [](HostValue& r) { dGammaDevArray(r, 0.4, kRows); }, [] { return dGammaDev(0.4); }},
      {"dGammaDevArray above 1", [](HostValue& r) { dGammaDevArray(r, 3.5, kRows); }, [] { return dGammaDev(3.5); }},
      {"dGammaDevArray NaN", [](HostValue& r) { dGammaDevArray(r, kNan, kRows); }, [] { return dGammaDev(kNan); }},
      {"dPoissonDevArray", [](HostValue& r) { dPoissonDevArray(r, 42, kRows); }, [] { return dPoissonDev(42); }},
      {"dPoissonDevArray 2^63", [](HostValue& r) { dPoissonDevArray(r, 0x1p63, kRows); },
       [] { return dPoissonDev(0x1p63); }},
      {"dBinomialDevArray", [](HostValue& r) { dBinomialDevArray(r, 60, 0.3, kRows); },
       [] { return dBinomialDev(60, 0.3); }},
      {"dBinomialDevArray infinite n", [](HostValue& r) { dBinomialDevArray(r, kInf, 0.3, kRows); },
       [] { return dBinomialDev(kInf, 0.3); }},
      {"dNegBinomialDevArray", [](HostValue& r) { dNegBinomialDevArray(r, 4, 2, kRows); },
       [] { return dNegBinomialDev(4, 2); }},
      {"dHyperDevArray", [](HostValue& r) { dHyperDevArray(r, 5, 3, 10, kRows); }, [] { return dHyperDev(5, 3, 10); }},
      {"dTRandArray", [](HostValue& r) { dTRandArray(r, 0, 1, 4, kRows); }, [] { return dTRand(0, 1, 4); }},
      {"dCorrelatedDevArray", [&](HostValue& r) { dCorrelatedDevArray(r, 0, 0.5, 1, 2, kRows); },
       [&] { return previous = dCorrelatedDev(previous, 0.5, 1, 2); }},
      {"dCorrelatedDevArray infinite SD", [&](HostValue& r) { dCorrelatedDevArray(r, 0, 0.5, 0, kInf, kRows); },
       [&] { return previous = dCorrelatedDev(previous, 0.5, 0, kInf); }},
  };
  for (const Case& c : cases) {
    // Reseeding before the column and again before the scalar loop lets both read the same
    // uniforms in the same order.
    dSetSeed(123);
    HostValue r;
    c.column(r);
    // The column stays a double array even when some of its cells fail.
    ASSERT_EQ(r.Type(), kVarArray + kVarDouble) << c.name;
    ASSERT_EQ(Rows(r), kRows) << c.name;
    dSetSeed(123);
    // Resets the series to the X of 0 that the column form starts from.
    previous = 0;
    int failed = 0;
    for (std::int32_t i = 1; i <= kRows; ++i) {
      const double expected = c.scalar();
      // Counts the scalar failures. For the cases that can fail, the count shows that both paths
      // were taken.
      failed += expected == 999997;
      // Comparing bit patterns lets a NaN cell match a NaN draw and tells -0 apart from 0, which
      // EXPECT_EQ on doubles would not.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(Num(r, i, 1)), std::bit_cast<std::uint64_t>(expected))
          << c.name << ", row " << i << ": " << Num(r, i, 1) << " against " << expected;
    }
    // Only the cases whose name contains "fail" must mix failing and drawn cells, so that both
    // paths are exercised.
    if (std::string(c.name).find("fail") != std::string::npos) {
      EXPECT_GT(failed, 0) << c.name;
      EXPECT_LT(failed, kRows) << c.name;
    }
  }
}

TEST_F(Deviates, ColumnFormsHaveAtLeastOneRow) {
  HostValue r;
  for (std::int32_t count : {0, -3}) {
    dNormalDevArray(r, 0, 1, count);
    EXPECT_EQ(r.Type(), kVarArray + kVarDouble);
    EXPECT_EQ(Rows(r), 1) << count;
    // A count of 0 or below still gives one drawn row.
    EXPECT_NE(Num(r, 1, 1), 0);          // drawn
    dLogNormalDevArray(r, 5, 1, count);  // loops over the count itself
    EXPECT_EQ(Rows(r), 1);
    // The lognormal column gives one row holding 0, with no draw.
    EXPECT_EQ(Num(r, 1, 1), 0);
  }
  dExpDevArray(r, 2, 4);
  ASSERT_EQ(Rows(r), 4);
  for (int i = 1; i <= 4; ++i) EXPECT_GT(Num(r, i, 1), 0);
  dRandIntArray(r, 3, 5, 50);
  for (int i = 1; i <= 50; ++i) EXPECT_TRUE(Num(r, i, 1) >= 3 && Num(r, i, 1) <= 5);
  // A sample of 11 from a population of 10 is refused in each row.
  dHyperDevArray(r, 11, 3, 10, 2);  // a refused law in every cell
  EXPECT_EQ(Num(r, 2, 1), 999997);
  dCorrelatedDevArray(r, 100, 0.9, 0, 1, 3);  // each cell pulled from the one above
  // The first cell is pulled from X = 100 toward the mean 0. The test expects it within 6 of 0.9 x
  // 100 = 90.
  EXPECT_TRUE(std::fabs(Num(r, 1, 1) - 90) < 6);
}

// Bad input of the family, each with its error value: the Part's invalid
// arguments, laws that do not exist, NaN and infinite cells, and counts past
// the work limit (2^24 cells or draws), which give 999996 at once.
TEST_F(Deviates, BadInputGivesTheErrorValue) {
  using testing_support::BadInput;
  using testing_support::kInf;
  using testing_support::kNaN;
  using testing_support::Scalar;
  HostValue r;
  // 999997 marks a law or argument that is refused, and 999996 a count past the work limit.
  const HostValue code = HostValue::Integer(999997);
  const HostValue tooMuch = HostValue::Integer(999996);
  const HostValue probabilities = testing_support::BlockWith(1, 3, 0.25, 1, 2, 0.5);
  const std::vector<BadInput> table = {
      {"dPertDev Max = 0", [&] { return Scalar(dPertDev(-2, -1, 0, 4)); }, Scalar(999997)},
      {"dPertDev Mode = Min", [&] { return Scalar(dPertDev(1, 1, 4, 4)); }, Scalar(999997)},
      {"dPertDev Shape = 0", [&] { return Scalar(dPertDev(0, 1, 4, 0)); }, Scalar(999997)},
      {"dHyperDev n > N", [&] { return Scalar(dHyperDev(11, 3, 10)); }, Scalar(999997)},
      {"dHyperDev K > N", [&] { return Scalar(dHyperDev(2, 11, 10)); }, Scalar(999997)},
      {"dHyperDev K < 0", [&] { return Scalar(dHyperDev(2, -1, 10)); }, Scalar(999997)},
      {"dHyperDev n < 1", [&] { return Scalar(dHyperDev(0, 3, 10)); }, Scalar(999997)},
      {"dGammaDev Shape 0", [&] { return Scalar(dGammaDev(0)); }, Scalar(0)},
      {"dBinomialDev p 0", [&] { return Scalar(dBinomialDev(10, 0)); }, Scalar(0)},
      {"dBinomialDev n 0", [&] { return Scalar(dBinomialDev(0, 0.5)); }, Scalar(0)},
      {"dNegBinomialDev k 0", [&] { return Scalar(dNegBinomialDev(3, 0)); }, Scalar(999997)},
      {"dNegBinomialDev mean 0", [&] { return Scalar(dNegBinomialDev(0, 2)); }, Scalar(999997)},
      {"dBetaDev a < 0", [&] { return Scalar(dBetaDev(-1, 2)); }, Scalar(999997)},
      {"dVonMisesDev Kappa 12 (Invalid Value)", [&] { return Scalar(dVonMisesDev(12)); }, Scalar(999997)},
      {"dWeibullDev Shape 0 (division by zero)", [&] { return Scalar(dWeibullDev(0)); }, Scalar(999997)},
      {"dBinomialDev infinite n", [&] { return Scalar(dBinomialDev(kInf, 0.5)); }, Scalar(999997)},
      {"dBinomialDev undefined p", [&] { return Scalar(dBinomialDev(40, kNaN)); }, Scalar(999997)},
      // Past 2^53 trials the rejection loop had no acceptance ratio to go by and never returned.
      {"dBinomialDev n = largest double", [&] { return Scalar(dBinomialDev(1.7976931348623157e308, 0.5)); },
       Scalar(999997)},
      {"dBinomialDevArray n 1e300, p near 1",
       testing_support::Into(r, HostValue(), [&] { dBinomialDevArray(r, 1e300, 0.999999, 0); }),
       testing_support::BlockWith(1, 1, 999997, 1, 1, 999997)},
      // Reversed bounds, and a mode outside them, describe no law.
      {"dRandInt Hi < Lo", [&] { return Scalar(dRandInt(7, 2)); }, Scalar(999997)},
      {"dTRand Hi < Lo", [&] { return Scalar(dTRand(4, 3, 2)); }, Scalar(999997)},
      {"dTRand Mode outside", [&] { return Scalar(dTRand(4, 2, 4)); }, Scalar(999997)},
      {"dTRand NaN Mode", [&] { return Scalar(dTRand(0, kNaN, 4)); }, Scalar(999997)},
      {"dFBinom NaN p", [&] { return Scalar(dFBinom(10, kNaN, 3)); }, Scalar(kNaN)},
      {"dRandIntArray Hi < Lo", testing_support::Into(r, HostValue(), [&] { dRandIntArray(r, 7, 2, 3); }), code},
      {"dTRandArray Hi < Lo", testing_support::Into(r, HostValue(), [&] { dTRandArray(r, 4, 3, 2, 3); }), code},
      {"dFBinom p above 1", [&] { return Scalar(dFBinom(10, 1.5, 3)); }, Scalar(kNaN)},
      {"dFBinom n < 0", [&] { return Scalar(dFBinom(-1, 0.5, 3)); }, Scalar(kNaN)},
      {"dGammaDist negative shape", [&] { return Scalar(dGammaDist(1, -2, 1)); }, Scalar(999997)},
      {"dMultinomialDev negative probability",
       testing_support::Into(r, HostValue(),
                             [&] { dMultinomialDev(r, 10, testing_support::BlockWith(1, 3, 0.5, 1, 2, -0.5)); }),
       code},
      {"dMultinomialDev n < 0", testing_support::Into(r, HostValue(), [&] { dMultinomialDev(r, -4, probabilities); }),
       code},
      // A NaN or an infinity is not a number: the conversion fails.
      {"dMultinomialDev NaN probability",
       testing_support::Into(r, HostValue::Text("as passed"),
                             [&] { dMultinomialDev(r, 10, testing_support::BlockWith(1, 3, 0.5, 1, 2, kNaN)); }),
       HostValue::Text("as passed")},
      {"dGammaDevArrayMeans infinite shape",
       testing_support::Into(r, HostValue::Text("as passed"),
                             [&] { dGammaDevArrayMeans(r, testing_support::BlockWith(2, 2, 1, 2, 1, kInf)); }),
       HostValue::Text("as passed")},
      // Counts past the work limit.
      {"dExpDevArray 2e9", testing_support::Into(r, HostValue(), [&] { dExpDevArray(r, 1, 2000000000); }), tooMuch},
      {"dNormalDevArray 2^24 + 1",
       testing_support::Into(r, HostValue(), [&] { dNormalDevArray(r, 0, 1, (1 << 24) + 1); }), tooMuch},
      {"dLogNormalDevArray 2^31 - 1",
       testing_support::Into(r, HostValue(), [&] { dLogNormalDevArray(r, 1, 1, 2147483647); }), tooMuch},
      {"dPertDevArray 2^31 - 1",
       testing_support::Into(r, HostValue(), [&] { dPertDevArray(r, 0, 1, 4, 4, 2147483647); }), tooMuch},
      // A mean far above k: the search through the counts would not end.
      {"dNegBinomialDev mean 1e15, k 47.8", [&] { return Scalar(dNegBinomialDev(1e15, 47.8)); }, Scalar(999996)},
      {"dNegBinomialDevArray steps past the limit",
       testing_support::Into(r, HostValue(), [&] { dNegBinomialDevArray(r, 1e4, 0.5, 10000); }), tooMuch},
      {"dHyperDev n past the limit", [&] { return Scalar(dHyperDev(1 << 25, 3, 1 << 26)); }, Scalar(999996)},
      {"dHyperDevArray draws past the limit",
       testing_support::Into(r, HostValue(), [&] { dHyperDevArray(r, 1 << 12, 5, 1 << 13, 1 << 13); }), tooMuch},
      {"dCorrelatedNormalArray rows x k past the limit",
       testing_support::Into(r, HostValue(),
                             [&] { dCorrelatedNormalArray(r, testing_support::BlockWith(2, 2, 0, 1, 1, 1), 1 << 24); }),
       tooMuch},
      {"dLHS 2^31 - 1", testing_support::Into(r, HostValue(), [&] { dLHS(r, 0, 1, 2147483647); }), tooMuch},
      {"dNormalLHS 2^31 - 1", testing_support::Into(r, HostValue(), [&] { dNormalLHS(r, 0, 1, 2147483647); }), tooMuch},
      {"dBinomialLHS 2^31 - 1", testing_support::Into(r, HostValue(), [&] { dBinomialLHS(r, 10, 0.5, 2147483647); }),
       tooMuch},
      // Each beta inverse counts 64 steps: 2^18 rows are the most.
      {"dBetaLHS 2^18 + 1", testing_support::Into(r, HostValue(), [&] { dBetaLHS(r, 10, 100, (1 << 18) + 1); }),
       tooMuch},
  };
  // Checks every row of the table against its expected error value.
  testing_support::ExpectErrorValues(table);

  // A count below 1 still gives a one-row double column, holding 999997.
  dPertDevArray(r, 0, 1, 4, 4, 0);  // a count below 1
  EXPECT_EQ(r.Type(), kVarArray + kVarDouble);
  EXPECT_EQ(Num(r, 1, 1), 999997);
  // dTRand's point law: Lo = Mode = Hi.
  EXPECT_EQ(dTRand(4, 4, 4), 4);
}

// Means within five standard errors over 20000 draws.
// A law that does not exist has no draw and no central value: the scalar
// gives 999997 and its column form 999997 in every row, with fixed mode off
// and on.
TEST_F(Deviates, LawsThatDoNotExistGiveTheFailureValue) {
  using testing_support::kNaN;
  struct Case {
    const char* name;
    std::function<double()> scalar;
    std::function<void(HostValue&)> column;  // three rows
  };
  const Case cases[] = {
      {"normal, negative SD", [] { return dNormalDev(5, -1); }, [](HostValue& r) { dNormalDevArray(r, 5, -1, 3); }},
      {"rounded normal, negative SD", [] { return static_cast<double>(dNormalInt(5, -1)); },
       [](HostValue& r) { dNormalIntArray(r, 5, -1, 3); }},
      {"normal, undefined mean", [] { return dNormalDev(kNaN, 1); },
       [](HostValue& r) { dNormalDevArray(r, kNaN, 1, 3); }},
      {"exponential, negative mean", [] { return dExpDev(-2); }, [](HostValue& r) { dExpDevArray(r, -2, 3); }},
      {"geometric, negative mean", [] { return dGeomDev(-2); }, [](HostValue& r) { dGeomDevArray(r, -2, 3); }},
      {"Poisson, negative mean", [] { return dPoissonDev(-2); }, [](HostValue& r) { dPoissonDevArray(r, -2, 3); }},
      {"binomial, p above 1", [] { return dBinomialDev(10, 1.5); },
       [](HostValue& r) { dBinomialDevArray(r, 10, 1.5, 3); }},
      {"binomial, negative p", [] { return dBinomialDev(10, -0.5); },
       [](HostValue& r) { dBinomialDevArray(r, 10, -0.5, 3); }},
      {"binomial, negative n", [] { return dBinomialDev(-10, 0.5); },
       [](HostValue& r) { dBinomialDevArray(r, -10, 0.5, 3); }},
      {"lognormal, negative mean", [] { return dLogNormalDev(-1, 1); },
       [](HostValue& r) { dLogNormalDevArray(r, -1, 1, 3); }},
      {"lognormal, negative SD", [] { return dLogNormalDev(1, -1); },
       [](HostValue& r) { dLogNormalDevArray(r, 1, -1, 3); }},
      {"Weibull, negative shape", [] { return dWeibullDev(-2); }, [](HostValue& r) { dWeibullDevArray(r, -2, 3); }},
      {"correlated, r above 1", [] { return dCorrelatedDev(0, 1.5, 0, 1); },
       [](HostValue& r) { dCorrelatedDevArray(r, 0, 1.5, 0, 1, 3); }},
      {"correlated, negative SD", [] { return dCorrelatedDev(0, 0.5, 0, -1); },
       [](HostValue& r) { dCorrelatedDevArray(r, 0, 0.5, 0, -1, 3); }},
  };
  // Every case runs with fixed mode off and then on, because the law check must come before the
  // central value.
  for (const bool fixed : {false, true}) {
    Fixed(fixed);
    for (const Case& c : cases) {
      // Labels each failure with the case name and the mode.
      SCOPED_TRACE(std::string(c.name) + (fixed ? ", fixed" : ""));
      EXPECT_EQ(c.scalar(), 999997);
      HostValue r;
      c.column(r);
      ASSERT_TRUE(r.IsArray());
      ASSERT_EQ(Rows(r), 3);
      for (std::int32_t i = 1; i <= 3; ++i) EXPECT_EQ(Num(r, i, 1), 999997);
    }
  }
  // Fixed mode is switched off so that the edge cases below really draw.
  Fixed(false);
  // The edges of each law still draw: SD 0, mean 0, p 0 and 1.
  EXPECT_EQ(dNormalDev(5, 0), 5);
  EXPECT_EQ(dExpDev(0), 0);
  EXPECT_EQ(dPoissonDev(0), 0);
  EXPECT_EQ(dBinomialDev(10, 1), 10);
  EXPECT_EQ(dBinomialDev(10, 0), 0);
  // A multinomial with a negative probability has no law; a NaN cell is no
  // number, so the probabilities do not convert.
  for (const auto& [odd, code] : {std::pair{-0.25, 999997}, std::pair{kNaN, 999996}}) {
    HostValue r;
    dMultinomialDev(r, 10, testing_support::BlockWith(1, 3, 0.5, 1, 2, odd));
    // The failure is a single integer, not an array: 999997 for the negative probability, and
    // 999996 for the NaN that does not convert.
    EXPECT_EQ(r, HostValue::Integer(code)) << odd;
  }
}

// Parameters outside the range they have a meaning in: each export's
// failure (999997, a column of it, the Latin hypercube forms' message or the
// library's numeric error text), with fixed mode off and on, never a value
// that could pass for a draw, a probability or a count. The last rows refuse
// lengths and counts that only a drawing form uses.
TEST_F(Deviates, ParametersOutsideTheirMeaning) {
  using testing_support::BadInput;
  using testing_support::BlockWith;
  using testing_support::Into;
  using testing_support::kInf;
  using testing_support::kNaN;
  using testing_support::Scalar;
  HostValue r;
  const HostValue code = HostValue::Integer(999997);
  // The three-row column of 999997 that a refused law gives in each cell.
  const HostValue failedColumn = BlockWith(3, 1, 999997, 1, 1, 999997);
  const HostValue passed = HostValue::Text("as passed");
  // Wraps a message in the one-cell form that the Latin hypercube and quantile forms return.
  const auto message = [](const char* text) { return SingleCell(HostValue::Text(text)); };
  const HostValue numError = message("DLL_NUM_ERROR: Unspecified numeric error");
  const HostValue values = BlockWith(1, 3, 11, 1, 2, 22);
  // Runs a column export into r, starting from an empty HostValue. The rows that start from "as
  // passed" instead expect r to be left as it was.
  const auto column = [&](auto call) { return Into(r, HostValue(), call); };
  std::vector<BadInput> table = {
      {"dRandReal Lo NaN", [] { return Scalar(dRandReal(kNaN, 1)); }, Scalar(999997)},
      {"dRandReal Hi infinite", [] { return Scalar(dRandReal(0, kInf)); }, Scalar(999997)},
      {"dWeibullDev Shape infinite", [] { return Scalar(dWeibullDev(kInf)); }, Scalar(999997)},
      {"dExpDev Mean infinite", [] { return Scalar(dExpDev(kInf)); }, Scalar(999997)},
      {"dGeomDev x NaN", [] { return Scalar(dGeomDev(kNaN)); }, Scalar(999997)},
      {"dTRand Lo -infinite", [] { return Scalar(dTRand(-kInf, 0, 1)); }, Scalar(999997)},
      {"dPertDev Max infinite", [] { return Scalar(dPertDev(0, 1, kInf, 4)); }, Scalar(999997)},
      {"dCorrelatedDev X NaN", [] { return Scalar(dCorrelatedDev(kNaN, 0.5, 0, 1)); }, Scalar(999997)},
      {"dBetaDev b 0", [] { return Scalar(dBetaDev(2, 0)); }, Scalar(999997)},
      {"dBetaDev a infinite", [] { return Scalar(dBetaDev(kInf, 2)); }, Scalar(999997)},
      {"dBetaMSDev Mean 1.5", [] { return Scalar(dBetaMSDev(1.5, 0.1)); }, Scalar(999997)},
      {"dBetaMSDev SD 0.6 at Mean 0.5 (SD^2 > Mean (1 - Mean))", [] { return Scalar(dBetaMSDev(0.5, 0.6)); },
       Scalar(999997)},
      {"dBetaMSDev SD 0", [] { return Scalar(dBetaMSDev(0.3, 0)); }, Scalar(999997)},
      {"dGammaDev Shape -1", [] { return Scalar(dGammaDev(-1)); }, Scalar(999997)},
      {"dChiSqDev Df -2", [] { return Scalar(dChiSqDev(-2)); }, Scalar(999997)},
      {"dVonMisesDev Kappa -1", [] { return Scalar(dVonMisesDev(-1)); }, Scalar(999997)},
      {"dNegBinomialDev Mean NaN", [] { return Scalar(dNegBinomialDev(kNaN, 2)); }, Scalar(999997)},
      {"dNegBinomialDev k infinite", [] { return Scalar(dNegBinomialDev(2, kInf)); }, Scalar(999997)},
      {"dNormDist SD -1", [] { return Scalar(dNormDist(1, 0, -1, 1)); }, Scalar(999997)},
      {"dNormDist x NaN", [] { return Scalar(dNormDist(kNaN, 0, 1, 1)); }, Scalar(999997)},
      {"dNormDist Mean infinite", [] { return Scalar(dNormDist(1, kInf, 1, 0)); }, Scalar(999997)},
      {"dPoisson Mean -1", [] { return Scalar(dPoisson(2, -1, 0)); }, Scalar(999997)},
      {"dPoisson Mean NaN", [] { return Scalar(dPoisson(2, kNaN, 1)); }, Scalar(999997)},
      {"dGammaDist Scale -1", [] { return Scalar(dGammaDist(1, 2, -1)); }, Scalar(999997)},
      {"dNegBinomial Mean -1", [] { return Scalar(dNegBinomial(3, -1, 2)); }, Scalar(999997)},
      {"dNegBinomial k 0", [] { return Scalar(dNegBinomial(3, 4, 0)); }, Scalar(999997)},
      {"dNegBinomial x NaN", [] { return Scalar(dNegBinomial(kNaN, 4, 2)); }, Scalar(999997)},
      {"dRandRealArray Lo NaN", column([&] { dRandRealArray(r, kNaN, 1, 3); }), failedColumn},
      {"dWeibullDevArray Shape infinite", column([&] { dWeibullDevArray(r, kInf, 3); }), failedColumn},
      {"dBetaDevArray a 0", column([&] { dBetaDevArray(r, 0, 2, 3); }), failedColumn},
      {"dBetaMSDevArray Mean 0", column([&] { dBetaMSDevArray(r, 0, 0.1, 3); }), failedColumn},
      {"dGammaDevArray Shape -1", column([&] { dGammaDevArray(r, -1, 3); }), failedColumn},
      {"dCorrelatedDevArray X NaN", column([&] { dCorrelatedDevArray(r, kNaN, 0.5, 0, 1, 3); }), failedColumn},
      {"dPertDevArray Shape infinite", column([&] { dPertDevArray(r, 0, 1, 4, kInf, 3); }),
       BlockWith(1, 1, 999997, 1, 1, 999997)},
      {"dTRandArray Hi infinite", column([&] { dTRandArray(r, 0, 1, kInf, 3); }), code},
      {"dGammaDevArrayMeans a shape -1", column([&] { dGammaDevArrayMeans(r, BlockWith(1, 1, -1, 1, 1, -1)); }),
       BlockWith(1, 1, 999997, 1, 1, 999997)},
      {"dBetaAB Mean 1.5", column([&] { dBetaAB(r, 1.5, 0.1); }), code},
      {"dBetaAB SD 0.6 at Mean 0.5", column([&] { dBetaAB(r, 0.5, 0.6); }), code},
      {"dMultinomialDev a probability 1.5", column([&] { dMultinomialDev(r, 10, BlockWith(1, 3, 0, 1, 2, 1.5)); }),
       code},
      {"dMultinomialDev probabilities all 0", column([&] { dMultinomialDev(r, 10, BlockWith(1, 3, 0, 1, 2, 0)); }),
       code},
      {"dDiscreteDev a probability -0.5", column([&] { dDiscreteDev(r, values, BlockWith(1, 3, 0.5, 1, 2, -0.5)); }),
       ErrorResult(999997)},
      {"dDiscreteDev a probability 1.5", column([&] { dDiscreteDev(r, values, BlockWith(1, 3, 0, 1, 2, 1.5)); }),
       ErrorResult(999997)},
      {"dDiscreteDev probabilities all 0", column([&] { dDiscreteDev(r, values, BlockWith(1, 3, 0, 1, 2, 0)); }),
       ErrorResult(999997)},
      {"dDiscreteDev a single probability", column([&] { dDiscreteDev(r, values, HostValue::Double(1)); }),
       ErrorResult(999997)},
      // A NaN cell is no number: the probabilities do not convert.
      {"dDiscreteDev a probability NaN",
       Into(r, passed, [&] { dDiscreteDev(r, values, BlockWith(1, 3, 0.5, 1, 2, kNaN)); }), passed},
      // The lower triangle is the Cholesky factor's: the upper one must agree.
      {"dCorrelatedNormalArray covariance not symmetric",
       Into(r, passed, [&] { dCorrelatedNormalArray(r, BlockWith(2, 2, 2, 1, 2, 1.5), 3); }), passed},
      {"dQBinom p NaN", column([&] { dQBinom(r, 10, kNaN, 0.5); }), message("Second parameter (p) must be on [0, 1]")},
      {"dQBinom probability NaN", column([&] { dQBinom(r, 10, 0.5, kNaN); }), numError},
      {"dLHS Lo NaN", column([&] { dLHS(r, kNaN, 1, 4); }), numError},
      {"dNormalLHS SD -1", column([&] { dNormalLHS(r, 0, -1, 4); }), numError},
      {"dNormalLHS Mean NaN", column([&] { dNormalLHS(r, kNaN, 1, 4); }), numError},
      {"dBetaLHS a 0", column([&] { dBetaLHS(r, 0, 2, 4); }), message("Fbeta not defined for a<=0 or b<=0")},
      // A NaN p was let through to the check of the length.
      {"dBinomialLHS p NaN", column([&] { dBinomialLHS(r, 10, kNaN, 5); }),
       message("Second parameter (p) must be on [0, 1]")},
      {"dBinomialLHS p 1.5", column([&] { dBinomialLHS(r, 10, 1.5, 20); }),
       message("Second parameter (p) must be on [0, 1]")},
      {"dBinomialLHS n 0", column([&] { dBinomialLHS(r, 0, 0.5, 20); }),
       message("First parameter (n) must be greater than 0")},
  };
  // These lengths are checked only on the drawing path, since fixed mode returns the central value
  // before it reads the length.
  const std::vector<BadInput> drawingOnly = {
      {"dNormalLHS n 0", column([&] { dNormalLHS(r, 0, 1, 0); }), numError},
      {"dBetaLHS n -1", column([&] { dBetaLHS(r, 2, 2, -1); }), numError},
  };
  for (const bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "fixed mode" : "drawing");
    Fixed(fixed);
    testing_support::ExpectErrorValues(table);
    // The drawing-only rows would give central values in fixed mode, so they run only with fixed
    // mode off.
    if (!fixed) testing_support::ExpectErrorValues(drawingOnly);
  }
}

TEST_F(Deviates, DrawsHaveTheirLawsMoments) {
  const int n = 20000;
  struct Case {
    const char* name;
    std::function<double()> draw;
    double mean, variance;
  } cases[] = {
      {"binomial by counting", [] { return dBinomialDev(10, 0.3); }, 3, 2.1},
      {"binomial by rejection on q = 0.2", [] { return dBinomialDev(30, 0.8); }, 24, 4.8},
      {"binomial large", [] { return dBinomialDev(1000, 0.4); }, 400, 240},
      {"binomial by products, m < 1", [] { return dBinomialDev(100, 0.005); }, 0.5, 0.4975},
      {"hypergeometric", [] { return dHyperDev(5, 3, 10); }, 1.5, 5 * 0.3 * 0.7 * 5.0 / 9},
      // Weibull with shape 2: Gamma(1.5) and Gamma(2) - Gamma(1.5)^2 (scipy.special.gamma)
      {"Weibull", [] { return dWeibullDev(2); }, 0.8862269254527579, 0.21460183660255183},
      {"symmetric PERT is Beta(3, 3) on [Min, Max]", [] { return dPertDev(0, 1, 2, 10); }, 1, 4.0 / 28},
      {"lognormal", [] { return dLogNormalDev(5, 2); }, 5, 4},
      {"beta by mean and SD", [] { return dBetaMSDev(0.3, 0.1); }, 0.3, 0.01},
      {"negative binomial", [] { return dNegBinomialDev(4, 2.5); }, 4, 4 + 16 / 2.5},
      {"geometric of mean 3 rounded", [] { return dGeomDev(3); }, 3.0, 9.08},
  };
  for (const Case& c : cases) {
    const Moments m = Sample(n, c.draw);
    // Five standard errors of the mean. For example, binomial(10, 0.3) has variance 2.1 and
    // sqrt(2.1 / 20000) = 0.0102, so the tolerance is about 0.051.
    EXPECT_NEAR(m.mean, c.mean, 5 * std::sqrt(c.variance / n)) << c.name;
    // The sample variance must lie within 6 % of the law's variance.
    EXPECT_NEAR(m.variance, c.variance, 0.06 * c.variance) << c.name;
  }
  // With 3 successes in the population, a draw of 5 can never count more than 3.
  for (int i = 0; i < 200; ++i) EXPECT_LE(dHyperDev(5, 3, 10), 3);
}

// scipy.stats 1.x: norm.pdf(1.3, 0.5, 2), norm.cdf(1.3, 0.5, 2), poisson.pmf(3, 2.5),
// poisson.cdf(3, 2.5), binom.cdf(4, 10, 0.3), special.gamma(4.5), special.gamma(-0.5),
// gamma.pdf(2, 3, scale=1.5), nbinom.pmf(3, 2.5, 2.5/6.5), nbinom.pmf(1800, 2.5, 2.5/1702.5),
// nbinom.pmf(0, 2.5, 1), nbinom.pmf(-1, 2.5, 2.5/6.5), poisson.cdf(-1, 2.5).
TEST_F(Deviates, DistributionValuesMatchReferences) {
  struct Case {
    const char* name;
    double got, expected;
  } cases[] = {
      {"normal density", dNormDist(1.3, 0.5, 2, 0), 0.18413507015166167},
      {"normal cdf", dNormDist(1.3, 0.5, 2, 1), 0.6554217416103242},
      {"SD 0 at the mean", dNormDist(2, 2, 0, 0), 1},
      {"SD 0 above the mean, cumulative", dNormDist(2.5, 2, 0, 1), 1},
      {"Poisson probability", dPoisson(3, 2.5, 0), 0.21376301724973648},
      {"Poisson cumulative", dPoisson(3, 2.5, 1), 0.7575761331330662},
      {"Poisson mean 0 at 0", dPoisson(0, 0, 0), 1},
      {"Poisson mean 0 at 3", dPoisson(3, 0, 1), 0},
      {"cumulative binomial", dFBinom(10, 0.3, 4), 0.8497316674000001},
      {"gamma function", dGammaFn(4.5), 11.63172839656745},
      {"gamma function, negative", dGammaFn(-0.5), -3.5449077018110318},
      {"gamma function at a pole", dGammaFn(-2), 999997},
      {"gamma density", dGammaDist(2, 3, 1.5), 0.15620571147598622},
      {"gamma density, scale 0", dGammaDist(2, 3, 0), 0},
      {"negative binomial", dNegBinomial(3, 4, 2.5), 0.14030587306377323},
      {"negative binomial, k + x above 1755.455", dNegBinomial(1800, 1700, 2.5), 0.0003373637604793277},
      {"negative binomial, mean 0 at 0", dNegBinomial(0, 0, 2.5), 1},
      {"negative binomial, a negative count", dNegBinomial(-1, 4, 2.5), 0},
      {"Poisson, a negative count", dPoisson(-1, 2.5, 1), 0},
  };
  // The tolerance is relative, 1e-13 x |expected|, and becomes absolute for values at or below 1,
  // such as densities and probabilities near 0.
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, 1e-13 * std::max(1.0, std::fabs(c.expected))) << c.name;
}

TEST_F(Deviates, LatinHypercubeMessagesAndStrata) {
  HostValue r;
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {"dLHS n 0", [&] { dLHS(r, 0, 1, 0); }, "Length of series must be greater than 0"},
      {"dBinomialLHS N < n", [&] { dBinomialLHS(r, 10, 0.3, 5); }, "Length of series must be greater than n"},
      {"dBinomialLHS p 1.5", [&] { dBinomialLHS(r, 10, 1.5, 20); }, "Second parameter (p) must be on [0, 1]"},
      {"dBinomialLHS n 0", [&] { dBinomialLHS(r, 0, 0.5, 20); }, "First parameter (n) must be greater than 0"},
      {"dQBinom p -0.1", [&] { dQBinom(r, 10, -0.1, 0.5); }, "Second parameter (p) must be on [0, 1]"},
      {"dQBinom n 0", [&] { dQBinom(r, 0, 0.5, 0.5); }, "Number of trials must be greater than 0"},
      {"dBetaLHS a 0", [&] { dBetaLHS(r, 0, 2, 5); }, "Fbeta not defined for a<=0 or b<=0"},
  };
  for (const Case& c : cases) {
    c.call();
    // Messages come as an array of variants, unlike the double or integer columns that draws give.
    ASSERT_EQ(r.Type(), kVarArray + kVarVariant) << c.name;
    EXPECT_EQ(Rows(r), 1) << c.name;
    EXPECT_EQ(Text(r), c.message) << c.name;
  }

  const int n = 40;
  dNormalLHS(r, 10, 2, n);
  ASSERT_EQ(Rows(r), n);
  // Strictly increasing, since each draw lies in a stratum above the previous one and the normal
  // inverse is increasing.
  for (int k = 2; k <= n; ++k) EXPECT_LT(Num(r, k - 1, 1), Num(r, k, 1));
  // Stratum 1 of 40 is [0, 0.025), so its value lies below the 2.5 % point, about 10 - 2 x 1.96.
  EXPECT_LT(Num(r, 1, 1), 10 - 2 * 1.95);  // the lowest stratum lies below the 2.5 % point
  dBinomialLHS(r, 20, 0.3, n);
  ASSERT_EQ(Rows(r), n);
  // Binomial hypercube cells are integers, not doubles.
  EXPECT_EQ(Cell(r, 1, 1).Type(), kVarInteger);
  // Only non-decreasing, because neighbouring strata can fall on the same count.
  for (int k = 2; k <= n; ++k) EXPECT_LE(Num(r, k - 1, 1), Num(r, k, 1));
  // Stratum 20 of 40 lies in [0.475, 0.5): binom.cdf(5, 20, 0.3) = 0.4164, cdf(6) = 0.6080.
  EXPECT_EQ(Num(r, 20, 1), 6);
  dBetaLHS(r, 2, 5, n);
  ASSERT_EQ(Rows(r), n);
  // Strictly increasing like the normal form, since the beta inverse is increasing as well.
  for (int k = 2; k <= n; ++k) EXPECT_LT(Num(r, k - 1, 1), Num(r, k, 1));
}

// scipy.stats.binom: cdf(4, 10, .5) = 0.377, cdf(5) = 0.623; cdf(8, 20, .3) = 0.887, cdf(9) = 0.952.
TEST_F(Deviates, BinomialQuantile) {
  HostValue r;
  struct Case {
    std::int32_t n;
    double p, probability;
    std::int32_t expected;
  } cases[] = {{10, 0.5, 1, 10},
               {10, 0.5, 0.5, 5},
               {20, 0.3, 0.9, 9},
               {10, 0.5, -0.2, -1},
               {10, 0.5, 1.2, 10},
               {10, 0, 0.5, 0},
               {2000000000, 0.5, 0.5, 1000000000}};  // scanned up to the quantile only
  // The expected value is the smallest count whose cdf reaches the probability. For (10, 0.5,
  // 0.5), cdf(4) = 0.377 and cdf(5) = 0.623 give 5; for (20, 0.3, 0.9), cdf(8) = 0.887 and cdf(9)
  // = 0.952 give 9.
  for (const Case& c : cases) {
    dQBinom(r, c.n, c.p, c.probability);
    // dQBinom returns a single integer cell.
    EXPECT_EQ(Cell(r, 1, 1), HostValue::Integer(c.expected)) << c.n << " " << c.p << " " << c.probability;
  }
}

TEST_F(Deviates, MultinomialAndDiscreteDraws) {
  auto sheet = Worksheet::Create();
  // Row 1, columns 1 to 3, hold the probabilities 0.2, 0.5 and 0.3.
  sheet->Fill(1, 1, {{HostValue::Double(0.2), HostValue::Double(0.5), HostValue::Double(0.3)}});
  // Column 1, rows 3 to 5, holds 0, 0 and 1: all of the probability is in the last cell.
  sheet->Fill(3, 1, {{HostValue::Double(0)}, {HostValue::Double(0)}, {HostValue::Double(1)}});
  // Row 1, columns 5 to 7, holds the values 11, 22 and 33 for dDiscreteDev.
  sheet->Fill(1, 5, {{HostValue::Double(11), HostValue::Double(22), HostValue::Double(33)}});
  HostValue r;
  for (int k = 0; k < 50; ++k) {
    dMultinomialDev(r, 20, sheet->Range(1, 1, 1, 3));
    // There is one count per probability, and the counts add up to n = 20 on every draw.
    ASSERT_EQ(r.AsArray().Bound(2).upper, 3);
    EXPECT_EQ(Num(r, 1, 1) + Num(r, 1, 2) + Num(r, 1, 3), 20);
  }
  // With the probability column, the output is a column too, and every trial falls in its third
  // row.
  dMultinomialDev(r, 7, sheet->Range(3, 1, 5, 1));  // a column: all go to the last
  ASSERT_EQ(Rows(r), 3);
  EXPECT_EQ(Num(r, 3, 1), 7);

  dDiscreteDev(r, sheet->Range(1, 5, 1, 7), sheet->Range(3, 1, 5, 1));
  // The probability column gives 33 every time.
  EXPECT_EQ(Num(r, 1, 1), 33);
  int counts[3] = {0, 0, 0};
  for (int k = 0; k < 3000; ++k) {
    dDiscreteDev(r, sheet->Range(1, 5, 1, 7), sheet->Range(1, 1, 1, 3));
    // Dividing by 11 and subtracting 1 maps the values 11, 22 and 33 to the indices 0, 1 and 2.
    ++counts[static_cast<int>(Num(r, 1, 1)) / 11 - 1];
  }
  // The tolerance is about five standard errors: sqrt(0.25 / 3000) is about 0.009.
  EXPECT_NEAR(counts[1] / 3000.0, 0.5, 0.05);
  EXPECT_NEAR(counts[0] / 3000.0, 0.2, 0.04);

  dBetaAB(r, 0.3, 0.1);  // a = (0.063 - 0.003) / 0.01 = 6, b = 0.7 x 6 / 0.3 = 14
  EXPECT_NEAR(Num(r, 1, 1), 6, 1e-12);
  EXPECT_NEAR(Num(r, 1, 2), 14, 1e-12);
}

TEST_F(Deviates, CorrelatedNormalRows) {
  auto sheet = Worksheet::Create();
  // The covariance [[4, 1.2], [1.2, 1]] is symmetric and positive definite.
  sheet->Fill(1, 1, {{HostValue::Double(4), HostValue::Double(1.2)}, {HostValue::Double(1.2), HostValue::Double(1)}});
  // [[1, 2], [2, 1]] has determinant 1 - 4 = -3, so no Cholesky factor exists.
  sheet->Fill(4, 1, {{HostValue::Double(1), HostValue::Double(2)}, {HostValue::Double(2), HostValue::Double(1)}});
  HostValue r;
  const int n = 20000;
  dCorrelatedNormalArray(r, sheet->Range(1, 1, 2, 2), n);
  ASSERT_EQ(Rows(r), n);
  ASSERT_EQ(r.AsArray().Bound(2).upper, 2);
  // These are second moments about 0. Each moment should approach its covariance entry.
  double s11 = 0, s12 = 0, s22 = 0;
  for (int i = 1; i <= n; ++i) {
    s11 += Num(r, i, 1) * Num(r, i, 1);
    s12 += Num(r, i, 1) * Num(r, i, 2);
    s22 += Num(r, i, 2) * Num(r, i, 2);
  }
  EXPECT_NEAR(s11 / n, 4, 0.15);
  EXPECT_NEAR(s12 / n, 1.2, 0.06);
  EXPECT_NEAR(s22 / n, 1, 0.04);

  HostValue untouched = HostValue::Integer(5);
  dCorrelatedNormalArray(untouched, sheet->Range(4, 1, 5, 2), 3);  // no Cholesky factor
  // With no factor, the result argument keeps the value it had before the call.
  EXPECT_EQ(untouched, HostValue::Integer(5));
}

// A standard deviation of 0 is the point law at the mean: P(X <= x) is 0
// below the mean and 1 from it on (the mean itself included); the density
// form keeps 1 at the mean and 0 elsewhere. A tiny positive SD is still the
// normal law, with the distribution function's steep step.
TEST_F(Deviates, NormalDistributionOfStandardDeviationZero) {
  struct Case {
    double x, mean, sd;
    std::int32_t cumulative;
    double expected;
  } cases[] = {
      {1.5, 2, 0, 1, 0},           {2, 2, 0, 1, 1},        {2.5, 2, 0, 1, 1},
      {-1e300, 0, 0, 1, 0},        {1e300, 0, 0, 1, 1},    {-3, -2, 0, 7, 0},
      {-2, -2, 0, -1, 1},          {1.5, 2, 0, 0, 0},      {2, 2, 0, 0, 1},
      {2.5, 2, 0, 0, 0},           {2, 2, 1e-300, 1, 0.5}, {2 + 1e-9, 2, 1e-300, 1, 1},
      {2 - 1e-9, 2, 1e-300, 1, 0},
  };
  // Exact equality holds because SD 0 gives exact 0 or 1, and an SD of 1e-300 puts even 1e-9
  // either side of the mean a long way out on the step.
  for (const Case& c : cases)
    EXPECT_EQ(dNormDist(c.x, c.mean, c.sd, c.cumulative), c.expected)
        << "x " << c.x << ", mean " << c.mean << ", SD " << c.sd << ", cumulative " << c.cumulative;
}

}  // namespace
}  // namespace quorbit
