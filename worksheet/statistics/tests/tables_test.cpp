// Two-by-two tables, the inverse incomplete beta, Fourier transforms, the
// gamma law and the Shapiro-Wilk test.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "quorbit/bad_input_table.h"
#include "quorbit/host_value_builders.h"
#include "quorbit/statistics_exports.h"
#include "quorbit/workbook.h"
#include "test_values.h"

namespace quorbit {
namespace {

using namespace quorbit::testing_support;

const HostValue kPassed = HostValue::Text("as passed");

TEST(TwoByTwo, FisherExactTest) {
  // /usr/bin/python3: scipy.stats.fisher_exact([[8,2],[1,5]]) (two-sided and
  // 'greater'), scipy.stats.hypergeom.pmf(8, 16, 9, 10)
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1, {{D(8), D(2)}, {D(1), D(5)}});
  HostValue result;
  dExact(result, sheet->Range(1, 1, 2, 2));
  const double point = 0.023601398601398604;
  const double oneTail = 0.024475524475524483;
  const double values[4] = {0.034965034965034975, oneTail, point, oneTail - point / 2};
  const char* names[4] = {"p2", "p1", "p0", "p4"};
  const char* captions[4] = {"Fisher 2- tailed probability", "Fisher 1- tailed probability", "Fisher point probability",
                             "Fisher mid-point 1-tail ( 2-tail = 2*p4 )"};
  EXPECT_EQ(Bound(result, 1), (ArrayBound{1, 4}));
  EXPECT_EQ(Bound(result, 2), (ArrayBound{1, 3}));
  for (int i = 1; i <= 4; ++i) {
    EXPECT_NEAR(Num(result, i, 1), values[i - 1], 1e-8 * values[i - 1]) << i;  // sums of exp(log factorials)
    EXPECT_EQ(Cell(result, i, 2), T(names[i - 1]));
    EXPECT_EQ(Cell(result, i, 3), T(captions[i - 1]));
  }
}

TEST(TwoByTwo, TablesOfAnotherShapeOrUnreadable) {
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1, {{D(1), D(2), D(3)}, {D(4), D(5), D(6)}});
  const HostValue wide = sheet->Range(1, 1, 2, 3);
  HostValue result;
  dExact(result, wide);
  HostValue expected = HostValue::Array(HostArray::HostValues(4, 3));
  expected.AsArray().Set(1, 1, T("Dimension error"));
  EXPECT_EQ(result, expected);
  dRR(result, wide, 0.05);
  expected = HostValue::Array(HostArray::HostValues(4, 2));
  expected.AsArray().Set(1, 1, T("Dimension error"));
  EXPECT_EQ(result, expected);
  dOR(result, wide, 0.05);
  EXPECT_EQ(result, expected);

  // A table that does not convert leaves the result as passed.
  const HostValue unreadable = Grid(2, 2, {D(1), T("x"), D(2), D(3)});
  result = kPassed;
  dExact(result, unreadable);
  dRR(result, unreadable, 0.05);
  dOR(result, unreadable, 0.05);
  EXPECT_EQ(result, kPassed);

  // A negative count and a zero cell fail: the number 999997, and the host goes on.
  dExact(result, Grid(2, 2, {D(1), D(-2), D(3), D(4)}));
  EXPECT_EQ(result, HostValue::Integer(999997));
  dRR(result, Grid(2, 2, {D(0), D(5), D(3), D(4)}), 0.05);
  EXPECT_EQ(result, HostValue::Integer(999997));
  dOR(result, Grid(2, 2, {D(2), D(5), D(3), D(0)}), 0.05);
  EXPECT_EQ(result, HostValue::Integer(999997));
}

TEST(TwoByTwo, RelativeRiskAndOddsRatio) {
  // /usr/bin/python3: z = abs(scipy.stats.norm.ppf(alpha/2)); RR = (a/(a+b))/(c/(c+d)),
  // SE = sqrt(b/a/(a+b) + d/c/(c+d)); OR = (a/b)/(c/d), SE = sqrt(1/a+1/b+1/c+1/d);
  // limits exp(log(ratio) -+ z SE)
  struct Case {
    double a, b, c, d, alpha;
    double rr[4];
    double odds[4];
  };
  const Case cases[] = {
      {10,
       90,
       5,
       95,
       0.05,
       {2.0, 0.5291502622129182, 0.708951418618359, 5.6421355468833205},
       {2.111111111111111, 0.5671308728156005, 0.6946538025093254, 6.415843557405648}},
      {12,
       30,
       7,
       41,
       0.1,
       {1.9591836734693875, 0.4260840516231733, 0.9720791922411617, 3.9486501686549227},
       {2.342857142857143, 0.5328358597412983, 0.975245728321638, 5.628304162155181}},
  };
  const char* rrLabels[4] = {"RR", "SE log RR", "LCL(rr)", "UCL(rr)"};
  const char* orLabels[4] = {"OR", "SE log OR", "LCL(or)", "UCL(or)"};
  for (const Case& c : cases) {
    const HostValue table = Grid(2, 2, {D(c.a), D(c.b), D(c.c), D(c.d)});
    HostValue rr, odds;
    dRR(rr, table, c.alpha);
    dOR(odds, table, c.alpha);
    EXPECT_EQ(Bound(rr, 2), (ArrayBound{1, 2}));
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(Cell(rr, i, 1), T(rrLabels[i - 1]));
      EXPECT_EQ(Cell(odds, i, 1), T(orLabels[i - 1]));
      EXPECT_NEAR(Num(rr, i, 2), c.rr[i - 1], 1e-14 * c.rr[i - 1]) << c.a << " " << i;
      EXPECT_NEAR(Num(odds, i, 2), c.odds[i - 1], 1e-14 * c.odds[i - 1]) << c.a << " " << i;
    }
  }
}

TEST(BetaInv, PercentagePointsOfHalfIntegerShapes) {
  // /usr/bin/python3 -c "import scipy.stats as st; print(st.beta.ppf(p, a/2, b/2))"
  struct Case {
    std::int32_t a, b;
    double p, expected;
  };
  const Case cases[] = {
      // The closed forms.
      {2, 2, 0.3, 0.3},
      {1, 2, 0.5, 0.25},
      {2, 1, 0.3, 1 - 0.7 * 0.7},
      {1, 1, 0.5, 0.5},
      // The iteration.
      {3, 5, 0.3, 0.22983168396269124},
      {1, 3, 0.7, 0.34238580365557825},
      {1, 7, 0.01, 2.4096681599743885e-05},
      {5, 5, 0.5, 0.5},
      {4, 9, 0.95, 0.6175478244747213},
      {1, 40, 1e-6, 3.9763811069741464e-14},
      {60, 80, 0.999, 0.6115599096814723},
      // b < a: 1 - the point of the swapped shapes at 1 - p.
      {10, 2, 0.2, 0.7247796636776955},
      {3, 1, 0.4, 0.7580719374703243},
      {7, 3, 0.5, 0.7281932573972143},
      // Far tails keep their relative precision (the first checked with mpmath's
      // betainc and findroot at 40 digits).
      {1, 50, 0.99999999999900002, 0.64164279222267729},
      {3, 1, 1e-20, 8.2187812988380442e-14},
      {2, 1, 1e-20, 2e-20},
      // A shape at the 32-bit limit: the start a / (a + b) in extended
      // precision (inverse_beta_references.py, mpmath at 40 digits).
      {10, 2147483647, 0.3, 3.3840621558386184e-09},
      // The ends of [0, 1].
      {3, 5, 0.0, 0.0},
      {3, 5, 1.0, 1.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(dBetaInv(c.a, c.b, c.p), c.expected, 1e-12 * c.expected) << c.a << " " << c.b << " " << c.p;

  // Increasing with p, for shapes on both sides of the swap.
  for (const auto& [a, b] : {std::pair{1, 9}, std::pair{3, 3}, std::pair{25, 4}, std::pair{1, 1000}}) {
    double last = 0;
    for (int i = 1; i < 200; ++i) {
      const double x = dBetaInv(a, b, i / 200.0);
      EXPECT_GT(x, last) << a << " " << b << " " << i;
      last = x;
    }
    EXPECT_LT(last, 1.0);
  }
}

// Bad input of the family, each with its error value: quantiles of
// probabilities that are none, laws without their parameters, and NaN or
// infinite cells, which are not numbers (999996, the code of a conversion
// that failed, for a result the host passes empty).
TEST(StatisticsFamily, BadInputGivesTheErrorValue) {
  HostValue r;
  const HostValue withNaN = Column({1, 2, kNaN, 4});
  const HostValue withInf = Column({1, -kInf, 3, 4});
  const HostValue table = Grid(2, 2, {D(10), D(90), D(5), D(95)});
  const HostValue unconverted = HostValue::Integer(999996);
  const HostValue numError = HostValue::Integer(999997);
  using testing_support::Into;
  const std::vector<BadInput> rows = {
      {"dBetaInv p below 0", [] { return Scalar(dBetaInv(2, 3, -0.1)); }, Scalar(kNaN)},
      {"dBetaInv p above 1", [] { return Scalar(dBetaInv(2, 3, 1.5)); }, Scalar(kNaN)},
      {"dBetaInv p NaN", [] { return Scalar(dBetaInv(2, 3, kNaN)); }, Scalar(kNaN)},
      {"dBetaInv a 0", [] { return Scalar(dBetaInv(0, 3, 0.5)); }, Scalar(kNaN)},
      {"DGammaTP shape below 0", [] { return Scalar(DGammaTP(-1, 1, 1)); }, Scalar(kNaN)},
      {"DGammaTP rate 0", [] { return Scalar(DGammaTP(2, 0, 1)); }, Scalar(kNaN)},
      {"FGammaTP shape 0", [] { return Scalar(FGammaTP(0, 1, 1)); }, Scalar(kNaN)},
      {"FGammaTP x NaN", [] { return Scalar(FGammaTP(2, 1, kNaN)); }, Scalar(kNaN)},
      {"dMean NaN cell", [&] { return Scalar(dMean(withNaN)); }, Scalar(999996)},
      {"dVariance infinite cell", [&] { return Scalar(dVariance(withInf)); }, Scalar(999996)},
      {"dMean NaN scalar", [] { return Scalar(dMean(HostValue::Double(kNaN))); }, Scalar(999996)},
      {"dACF NaN cell", Into(r, HostValue(), [&] { dACF(r, withNaN, 0); }), unconverted},
      {"Interpolate infinite knot",
       Into(r, HostValue(),
            [&] {
              Interpolate(r, Column({1}), withInf, Column({1, 2, 3, 4}));
            }),
       unconverted},
      {"Difference NaN cell", Into(r, kPassed, [&] { Difference(r, withNaN); }), ErrorResult(999996)},
      {"dVC infinite cell",
       Into(r, kPassed,
            [&] {
              dVC(r, Grid(2, 2, {D(1), D(2), D(kInf), D(4)}));
            }),
       ErrorResult(999996)},
      {"dRR NaN cell",
       Into(r, HostValue(),
            [&] {
              dRR(r, Grid(2, 2, {D(1), D(2), D(kNaN), D(4)}), 0.05);
            }),
       unconverted},
      {"dRR alpha above 1", Into(r, HostValue(), [&] { dRR(r, table, 1.5); }), numError},
      {"dOR alpha 0", Into(r, HostValue(), [&] { dOR(r, table, 0); }), numError},
      {"dOR alpha NaN", Into(r, HostValue(), [&] { dOR(r, table, kNaN); }), numError},
      // Negative counts are no counts, even where their ratio comes out
      // plausible (these odds ratio 1 with the limits 1 and 1).
      {"dOR counts -1, -1, 1, 1",
       Into(r, HostValue(),
            [&] {
              dOR(r, Grid(2, 2, {D(-1), D(-1), D(1), D(1)}), 0.05);
            }),
       numError},
      {"dRR counts -2, -3, -1, -4",
       Into(r, HostValue(),
            [&] {
              dRR(r, Grid(2, 2, {D(-2), D(-3), D(-1), D(-4)}), 0.05);
            }),
       numError},
      {"dExact a count that is not whole",
       Into(r, HostValue(),
            [&] {
              dExact(r, Grid(2, 2, {D(8), D(2.5), D(1), D(5)}));
            }),
       numError},
      {"dFFT infinite cell",
       Into(r, HostValue(),
            [&] {
              dFFT(r, Column({1, kInf, 3, 4}), 0);
            }),
       unconverted},
      {"shapiro infinite value",
       Into(r, HostValue(),
            [&] {
              shapiro(r, Column({1, 2, kInf, 4, 5}));
            }),
       unconverted},
      {"shapiro text",
       Into(r, HostValue(),
            [&] {
              shapiro(r, Grid(3, 1, {D(1), T("13"), D(2)}));
            }),
       unconverted},
  };
  ExpectErrorValues(rows);
}

// /usr/bin/python3: numpy.fft.ifft(x) * N is the forward transform (sign +),
// numpy.fft.fft(x) / N the inverse.
TEST(Fourier, FastTransformPadsToAPowerOfTwo) {
  HostValue result;
  dFFT(result, Column({1.0, 2.0, -1.0, 0.5, 3.0}), 0);
  const double re[] = {5.5, -0.9393398282201786, 5.0, -3.0606601717798214,
                       0.5, -3.0606601717798214, 5.0, -0.9393398282201786};
  const double im[] = {0.0, 0.7677669529663689, 1.5,  2.767766952966369,
                       0.0, -2.767766952966369, -1.5, -0.7677669529663689};
  EXPECT_EQ(Bound(result, 1), (ArrayBound{0, 7}));
  EXPECT_EQ(Bound(result, 2), (ArrayBound{0, 1}));
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(Num(result, i, 0), re[i], 1e-15) << i;
    EXPECT_NEAR(Num(result, i, 1), im[i], 1e-15) << i;
  }

  // A row of two rows: real and imaginary parts; the inverse divides by N.
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1, {{D(1.0), D(2.0), D(-1.0), D(0.5)}, {D(0.5), D(0), D(1), D(-2)}});
  dFFT(result, sheet->Range(1, 1, 2, 4), 1);
  const double invRe[] = {0.625, 1.0, -0.625, 0.0};
  const double invIm[] = {-0.125, -0.5, 0.875, 0.25};
  EXPECT_EQ(Bound(result, 1), (ArrayBound{0, 3}));
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(Num(result, i, 0), invRe[i], 1e-15) << i;
    EXPECT_NEAR(Num(result, i, 1), invIm[i], 1e-15) << i;
  }
}

// The fast transform takes at most 2^19 points after padding: 524,288
// points are transformed, one more (padded to 2^20) gives 999997.
TEST(Fourier, FastTransformTakesAtMostTwoToTheNineteenPoints) {
  HostValue result;
  dFFT(result, Column(std::vector<double>(524288, 1.0)), 0);
  EXPECT_EQ(Bound(result, 1), (ArrayBound{0, 524287}));
  EXPECT_EQ(Num(result, 0, 0), 524288);
  result = kPassed;
  dFFT(result, Column(std::vector<double>(524289, 1.0)), 0);
  EXPECT_EQ(result, HostValue::Integer(999997));
}

TEST(Fourier, DirectTransformKeepsTheLength) {
  const HostValue series = Column({1.0, 2.0, -1.0, 0.5, 3.0});
  const double re[] = {5.5, 2.949593469062211, -3.1995934690622114, -3.1995934690622114, 2.949593469062211};
  const double im[] = {0.0, -1.8327343947338635, 0.8387995221502571, -0.8387995221502571, 1.8327343947338635};
  HostValue result;
  DFT(result, series, 0);
  EXPECT_EQ(Bound(result, 1), (ArrayBound{0, 4}));
  EXPECT_EQ(Bound(result, 2), (ArrayBound{0, 1}));
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(Num(result, i, 0), re[i], 1e-14) << i;
    EXPECT_NEAR(Num(result, i, 1), im[i], 1e-14) << i;
  }
  DFT(result, series, 2);
  EXPECT_EQ(Bound(result, 1), (ArrayBound{0, 0}));
  EXPECT_NEAR(Num(result, 0, 0), re[2], 1e-14);
  EXPECT_NEAR(Num(result, 0, 1), im[2], 1e-14);
  DFT(result, series, 5);  // beyond the last frequency: zeros
  EXPECT_EQ(result, HostValue::Array(HostArray(kVarDouble, {{0, 0}, {0, 1}})));
}

TEST(Fourier, SeriesOfTheWrongShape) {
  HostValue result;
  for (const HostValue& bad : {Grid(2, 2, {D(1), D(2), D(3), D(4)}), Column({1, 2}), HostValue::Double(3),
                               Grid(3, 3, {D(1), D(2), D(3), D(4), D(5), D(6), D(7), D(8), D(9)})}) {
    result = kPassed;
    dFFT(result, bad, 0);
    EXPECT_EQ(result, HostValue::Integer(999997)) << bad;
    result = kPassed;
    DFT(result, bad, 0);
    EXPECT_EQ(result, HostValue::Integer(999997)) << bad;
  }
  result = kPassed;
  dFFT(result, Grid(3, 1, {D(1), T("x"), D(2)}), 0);
  DFT(result, Grid(3, 1, {D(1), T("x"), D(2)}), 0);
  EXPECT_EQ(result, kPassed);
}

TEST(GammaLaw, DensityAndDistribution) {
  // /usr/bin/python3: scipy.stats.gamma.pdf(x, a, scale=1/b), .cdf(x, a, scale=1/b)
  struct Case {
    double a, b, x, density, cdf;
  };
  constexpr Case kCases[] = {
      {2.5, 1.5, 1.2, 0.45043668078371296, 0.3916867079185313},
      {0.7, 2.0, 0.3, 0.9856318426493332, 0.6107688624801707},
      {1.0, 3.0, 0.0, 3.0, 0.0},
      {9.0, 0.5, 20.0, 0.056299516074510045, 0.6671803212492808},
  };
  for (const Case& c : kCases) {
    EXPECT_NEAR(DGammaTP(c.a, c.b, c.x), c.density, 1e-14 * c.density) << c.a;
    EXPECT_NEAR(FGammaTP(c.a, c.b, c.x), c.cdf, 1e-14 * c.cdf) << c.a;
  }
  EXPECT_EQ(DGammaTP(2, 1, -1), 0.0);  // below the law's support
  EXPECT_EQ(FGammaTP(2, 1, -1), 0.0);
}

TEST(ShapiroWilk, StatisticPValueAndMessage) {
  // /usr/bin/python3 -c "import scipy.stats as st; print(st.shapiro([148,154,158,160,161,162,166,170,182,195,236]))"
  HostValue result;
  shapiro(result, Column({148, 154, 158, 160, 161, 162, 166, 170, 182, 195, 236}));
  EXPECT_NEAR(Num(result, 1, 1), 0.7888147830963135, 1e-6);
  EXPECT_NEAR(Num(result, 2, 1), 0.006703833118081093, 1e-5);
  EXPECT_EQ(Cell(result, 1, 2), T("W"));
  EXPECT_EQ(Cell(result, 2, 2), T("PW"));
  EXPECT_EQ(Cell(result, 3, 1), T("No error"));
  EXPECT_EQ(Cell(result, 3, 2), T("Error flag"));

  // Two values: too few for the test, reported in the array.
  shapiro(result, Column({1, 2}));
  EXPECT_EQ(Cell(result, 3, 1), T("The number of uncensored cases (n1) is less than 3"));

  // A single row: the 3 x 2 array stays without values.
  shapiro(result, Row({1, 5, 2, 8, 3}));
  EXPECT_EQ(result, HostValue::Array(HostArray::HostValues(3, 2)));
  // An empty cell is 0.
  shapiro(result, Column({148, 154, 158, 160, 161, 162, 166, 170, 182, 195, 0}));
  HostValue withEmpty;
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1,
              {{D(148)},
               {D(154)},
               {D(158)},
               {D(160)},
               {D(161)},
               {D(162)},
               {D(166)},
               {D(170)},
               {D(182)},
               {D(195)},
               {HostValue()}});
  shapiro(withEmpty, sheet->Range(1, 1, 11, 1));
  EXPECT_EQ(withEmpty, result);
}

}  // namespace
}  // namespace quorbit
