// Descriptive statistics, sums of powers, autocorrelations, differences,
// interpolation and spline, and the block writers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host_blocks.h"
#include "quorbit/bad_input_table.h"
#include "quorbit/host_value_builders.h"
#include "quorbit/statistics_exports.h"
#include "quorbit/workbook.h"
#include "test_values.h"

namespace quorbit {
namespace {

using namespace quorbit::testing_support;

const HostValue kPassed = HostValue::Text("as passed");

TEST(DescriptiveStatistics, MeanAndVariances) {
  // /usr/bin/python3 -c "import numpy as np; x=[2.5,-1,7.25,3,0.125];
  //   print(np.mean(x), np.var(x,ddof=1), np.var(x))"
  struct Case {
    HostValue data;
    double mean, variance, varianceP;
  };
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1, {{D(2.5), D(-1), D(7.25), D(3), D(0.125)}});
  const Case cases[] = {
      {Column({1, 2, 3, 4}), 2.5, 5.0 / 3.0, 1.25},
      {sheet->Range(1, 1, 1, 5), 2.375, 10.15625, 8.125},
      // A block reads its first row when it is wide, an empty cell as 0.
      {Grid(2, 3, {D(1), HostValue(), D(5), D(9), D(9), D(9)}), 2.0, 7.0, 14.0 / 3.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(dMean(c.data), c.mean) << c.data;
    EXPECT_DOUBLE_EQ(dVariance(c.data), c.variance) << c.data;
    EXPECT_DOUBLE_EQ(dVarianceP(c.data), c.varianceP) << c.data;
  }
}

TEST(DescriptiveStatistics, FailuresGiveTheirCodes) {
  // Data that do not convert, and a failure while computing (no values; one
  // value has no sample variance): 999996.
  EXPECT_EQ(dMean(Grid(2, 1, {D(1), T("x")})), 999996.0);
  EXPECT_EQ(dVarianceP(HostValue::Null()), 999996.0);
  const HostValue none = HostValue::Array(HostArray::Doubles(0, 0));
  EXPECT_EQ(dMean(none), 999996.0);
  EXPECT_EQ(dVariance(HostValue::Double(4)), 999996.0);
  EXPECT_EQ(dVarianceP(HostValue::Double(4)), 0.0);
}

// Each kind of cell in the data, between 1 and 3 in a column of the sheet:
// an empty cell is 0; a text (one that reads as a number too), NaN or an
// infinity is no number: 999996, as in every range the family reads.
TEST(DescriptiveStatistics, CellsOfEveryKind) {
  for (const CellKind& k : CellKinds()) {
    auto sheet = Worksheet::Create();
    sheet->Fill(1, 1, {{D(1)}, {k.cell}, {D(3)}});
    const HostValue data = sheet->Range(1, 1, 3, 1);
    EXPECT_EQ(dMean(data), k.converts ? 4.0 / 3 : 999996) << k.what;
    HostValue result;
    dVC(result, data);
    if (k.converts) {
      EXPECT_NEAR(Num(result, 1, 1), 14.0 / 9, 1e-15) << k.what;
    } else {
      EXPECT_EQ(result, ErrorResult(999996)) << k.what;
    }
    result = HostValue();  // as the host passes it
    Interpolate(result, Column({2}), Column({1, 2, 3}), data);
    EXPECT_EQ(result, k.converts ? VectorToHostValueColumn(Vector(1), 1) : HostValue::Integer(999996)) << k.what;
  }
}

// A whole-column reference over a table with a heading (a column opened from
// a CSV file): the heading is skipped, as the host's own AVERAGE skips it; the
// same cells given as a block are read as they are, the heading a text.
TEST(DescriptiveStatistics, AHeadingOfAWholeColumnIsSkipped) {
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 3, {{T("Weight")}, {D(2.5)}, {D(-1)}, {D(7.25)}, {D(3)}, {D(0.125)}});
  EXPECT_EQ(dMean(sheet->WholeColumns(3, 3)), 2.375);
  EXPECT_EQ(dVariance(sheet->WholeColumns(3, 3)), 10.15625);
  EXPECT_EQ(dMean(sheet->Range(1, 3, 6, 3)), 999996.0);
  // A whole row with its label in the first column.
  sheet->Fill(9, 1, {{T("Weight"), D(2.5), D(-1), D(7.25), D(3), D(0.125)}});
  EXPECT_EQ(dMean(sheet->WholeRows(9, 9)), 2.375);
}

TEST(Covariance, CovarianceAndCorrelationOfColumns) {
  // /usr/bin/python3: numpy.cov(X, rowvar=False, bias=True), numpy.corrcoef(X, rowvar=False)
  const HostValue table =
      Grid(4, 3, {D(1.0), D(2.0), D(0.5), D(2.5), D(1.0), D(1.5), D(3.0), D(4.5), D(-1.0), D(4.0), D(3.0), D(2.0)});
  const double cov[3][3] = {{1.171875, 0.609375, 0.34375}, {0.609375, 1.671875, -0.96875}, {0.34375, -0.96875, 1.3125}};
  const double cor[3][3] = {{1.0, 0.43535354630503914, 0.2771739468734333},
                            {0.43535354630503914, 1.0, -0.6539735108664553},
                            {0.2771739468734333, -0.6539735108664553, 1.0}};
  HostValue vc, cm;
  dVC(vc, table);
  dCM(cm, table);
  EXPECT_EQ(Bound(vc, 1), (ArrayBound{1, 3}));
  EXPECT_EQ(Bound(cm, 2), (ArrayBound{1, 3}));
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      EXPECT_NEAR(Num(vc, i, j), cov[i - 1][j - 1], 1e-15) << i << "," << j;
      EXPECT_NEAR(Num(cm, i, j), cor[i - 1][j - 1], 1e-15) << i << "," << j;
    }
}

TEST(Covariance, DataThatDoNotFit) {
  // Not converted: empty, for both.
  HostValue result = HostValue::Text("as passed");
  dVC(result, Grid(2, 1, {D(1), T("x")}));
  EXPECT_FALSE(result.IsEmpty());  // the failure value, never a blank cell
  result = HostValue::Text("as passed");
  dCM(result, Grid(2, 1, {D(1), T("x")}));
  EXPECT_FALSE(result.IsEmpty());  // the failure value, never a blank cell
  // A table without rows has no means: the handler's 4 x 4 array of 999996.
  dVC(result, HostValue::Array(HostArray::Doubles(0, 2)));
  HostValue failure = HostValue::Array(HostArray::Doubles(4, 4));
  FillHostValueArray(failure, 999996);
  EXPECT_EQ(result, failure);
}

TEST(SumSeq, SumsOfPowers) {
  // Python: sum(i**p for i in range(1, n+1)), compared with 2**31 - 1.
  struct Case {
    std::int32_t n, p, expected;
  };
  constexpr Case kCases[] = {
      {10, 2, 385},
      {3, 4, 98},
      {10, 1, 55},
      {10, 3, 3025},
      {5, 10, 10874275},
      {8, 10, 1427557524},
      {65535, 1, 2147450880},
      {1860, 2, 2146682110},
      {303, 3, 2121155136},
      {7, 0, 7},
      // Empty sums.
      {0, 2, 0},
      {-3, 1, 0},
      {-5, 4, 0},
      // Beyond 32 bits, and a negative power: 999997.
      {65536, 1, 999997},
      {1861, 2, 999997},
      {304, 3, 999997},
      {9, 10, 999997},
      {2147483647, 4, 999997},
      {2147483647, 2, 999997},
      {1500000, 2, 999997},
      {4, -1, 999997},
      // 1 to any power is 1; 2 to a large one leaves the range at once.
      {1, 2000000000, 1},
      {2, 2000000000, 999997},
  };
  for (const Case& c : kCases) EXPECT_EQ(dSumSeq(c.n, c.p), c.expected) << c.n << " " << c.p;
}

// /usr/bin/python3: d = s - s.mean(); ac[k] = (d[:n-k]*d[k:]).sum()/(d*d).sum();
// partial of order k: the last element of numpy.linalg.solve(R_k, ac[1..k]).
const std::vector<double> kSeries = {3.1, 4.7, 2.2, 5.9, 6.1, 4.4, 3.8, 7.2, 5.5, 4.9,
                                     6.6, 3.3, 2.8, 5.1, 6.9, 4.2, 3.6, 5.7, 4.8, 6.3};
constexpr double kAc[] = {
    1.0, -0.07620745689266048, -0.29257663885270635, 0.048760623686144956, 0.08852061543223413, -0.16101897109841493};
constexpr double kPac[] = {
    1.0, -0.07620745689266048, -0.30012722716606505, -0.003426364729009807, 0.005782789456518838, -0.15253766404939018};

TEST(Autocorrelation, LagsAndPartialAutocorrelations) {
  HostValue result;
  dACF(result, Column(kSeries), 0);
  ASSERT_TRUE(result.IsArray()) << result;
  EXPECT_EQ(Bound(result, 1), (ArrayBound{0, 5}));
  EXPECT_EQ(Bound(result, 2), (ArrayBound{1, 1}));
  EXPECT_EQ(Cell(result, 0, 1), HostValue::Integer(1));
  for (int k = 1; k <= 5; ++k) EXPECT_NEAR(Num(result, k, 1), kAc[k], 1e-15) << k;

  dACF(result, Column(kSeries), 1);
  EXPECT_EQ(Bound(result, 2), (ArrayBound{1, 2}));
  EXPECT_EQ(Cell(result, 0, 2), HostValue::Integer(1));
  for (int k = 1; k <= 5; ++k) {
    EXPECT_NEAR(Num(result, k, 1), kAc[k], 1e-15) << k;
    EXPECT_NEAR(Num(result, k, 2), kPac[k], 1e-14) << k;
  }
}

TEST(Autocorrelation, ShortSeriesAndFailures) {
  // Nine values: lags 0 to 2; the partial autocorrelation of order 1 is ac(1).
  HostValue result;
  dACF(result, Row({1, 3, 2, 5, 4, 6, 8, 7, 9}), 1);
  EXPECT_EQ(Bound(result, 1), (ArrayBound{0, 2}));
  EXPECT_EQ(Num(result, 1, 2), Num(result, 1, 1));

  // More than 80 values: partial autocorrelations up to order 20 only.
  std::vector<double> longSeries;
  for (int i = 0; i < 90; ++i) longSeries.push_back(std::sin(0.7 * i) + 0.01 * i);
  dACF(result, Column(longSeries), 1);
  EXPECT_EQ(Bound(result, 1), (ArrayBound{0, 22}));
  EXPECT_EQ(Cell(result, 20, 2).Type(), kVarDouble);
  EXPECT_TRUE(Cell(result, 21, 2).IsEmpty());
  EXPECT_EQ(Cell(result, 22, 1).Type(), kVarDouble);

  // A series that does not convert leaves the result as passed.
  result = kPassed;
  dACF(result, Grid(3, 1, {D(1), T("x"), D(2)}), 0);
  EXPECT_EQ(result, kPassed);
  // No values: the mean fails, and the array built so far is filled with 999996.
  dACF(result, HostValue::Array(HostArray::Doubles(0, 0)), 1);
  EXPECT_EQ(Bound(result, 1), (ArrayBound{0, 0}));
  EXPECT_EQ(Cell(result, 0, 1), HostValue::Integer(999996));
  EXPECT_EQ(Cell(result, 0, 2), HostValue::Integer(999996));
}

TEST(Difference, AbsoluteDifferencesBelowTheDiagonal) {
  HostValue result;
  Difference(result, Column({1, 4, 2}));
  const double expected[3][3] = {{0, 0, 0}, {3, 0, 0}, {1, 2, 0}};
  EXPECT_EQ(Bound(result, 1), (ArrayBound{1, 3}));
  EXPECT_EQ(Bound(result, 2), (ArrayBound{1, 3}));
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(Num(result, i, j), expected[i - 1][j - 1]) << i << "," << j;

  // Not converted, or more cells than an array holds: one cell of 999996.
  Difference(result, Column(std::vector<double>{}));
  Difference(result, Grid(2, 1, {D(1), T("x")}));
  EXPECT_EQ(result, ErrorResult(999996));
  result = HostValue();
  Difference(result, Column(std::vector<double>(50000, 1.0)));
  EXPECT_EQ(result, ErrorResult(999996));
}

// Knots of the interpolation tests.
const HostValue kX = Column({0.0, 1.0, 2.5, 4.0, 5.0});
const HostValue kY = Column({1.0, 3.0, 2.0, -1.0, 0.5});

TEST(Interpolate, LinearBetweenKnots) {
  // /usr/bin/python3 -c "import numpy as np; print(np.interp([0.5,1,3,4.5],[0,1,2.5,4,5],[1,3,2,-1,.5]))"
  HostValue result;
  Interpolate(result, Row({-1, 0.5, 1.0, 3.0, 4.5, 5.0, 6}), kX, kY);
  const double expected[] = {0, 2.0, 3.0, 1.0, -0.25, 0.5, 0};
  EXPECT_EQ(Bound(result, 1), (ArrayBound{1, 7}));
  EXPECT_EQ(Bound(result, 2), (ArrayBound{1, 1}));
  for (int i = 1; i <= 7; ++i) EXPECT_DOUBLE_EQ(Num(result, i, 1), expected[i - 1]) << i;

  // After a larger abscissa, a smaller one is taken on the segment the search
  // stopped at: 0.5 on the segment (2.5, 4), w = 7/3.
  Interpolate(result, Column({3.0, 0.5}), kX, kY);
  EXPECT_DOUBLE_EQ(Num(result, 2, 1), 6.0);
}

TEST(Interpolate, KnotsThatDoNotFit) {
  HostValue result = kPassed;
  Interpolate(result, Column({1}), kX, Column({1, 2, 3}));                       // lengths differ
  Interpolate(result, Column({1}), Grid(2, 1, {D(1), T("x")}), Column({1, 2}));  // X does not convert
  const HostValue none = HostValue::Array(HostArray::Doubles(0, 0));
  Interpolate(result, Column({1}), none, none);  // no knots
  EXPECT_EQ(result, kPassed);
}

TEST(Spline, CubicWithSecantEndSlopes) {
  // /usr/bin/python3: scipy.interpolate.CubicSpline(X, Y, bc_type=((1, yp1), (1, ypn)))
  // with yp1, ypn the first and last secants of the knots above.
  HostValue result;
  Spline(result, Column({-0.5, 0.0, 0.3, 1.0, 2.0, 3.7, 4.99, 5.0, 5.1}), kX, kY);
  const double expected[] = {0, 1.0, 1.64585, 3.0, 2.9253086419753083, -0.8344000000000003, 0.4848685500000005, 0.5, 0};
  EXPECT_EQ(Bound(result, 1), (ArrayBound{1, 9}));
  for (int i = 1; i <= 9; ++i) EXPECT_NEAR(Num(result, i, 1), expected[i - 1], 1e-14) << i;

  // Collinear knots reproduce their line.
  Spline(result, Column({1.25, 2.0, 2.75}), Column({1, 2, 3}), Column({3, 5, 7}));
  EXPECT_NEAR(Num(result, 1, 1), 3.5, 1e-15);
  EXPECT_NEAR(Num(result, 2, 1), 5.0, 1e-15);
  EXPECT_NEAR(Num(result, 3, 1), 6.5, 1e-15);
}

TEST(Spline, KnotsThatDoNotFit) {
  HostValue result = kPassed;
  Spline(result, Column({1}), Column({1}), Column({2}));  // one knot
  Spline(result, Column({1}), kX, Column({1, 2}));        // lengths differ
  Spline(result, HostValue::Null(), kX, kY);              // new abscissae do not convert
  EXPECT_EQ(result, kPassed);
  Spline(result, Column({1.5}), Column({1, 2, 2, 3}), Column({1, 2, 3, 4}));
  EXPECT_EQ(result, HostValue::Integer(999997));
}

TEST(BlockWriters, WriteIntoHostArraysAtAPlace) {
  Matrix m(2, 2);
  m[1][1] = 1;
  m[1][2] = 2;
  m[2][1] = 3;
  m[2][2] = 4;
  HostValue a = HostValue::Array(HostArray::Doubles(3, 3));
  WriteMatrixBlock(m, a, 2, 2, 2, 2);
  EXPECT_EQ(Num(a, 2, 2), 1);
  EXPECT_EQ(Num(a, 3, 3), 4);
  EXPECT_EQ(Num(a, 1, 1), 0);
  HostValue small = HostValue::Array(HostArray::Doubles(2, 3));
  WriteMatrixBlock(m, small, 2, 2, 2, 2);  // row 3 is missing: nothing written
  EXPECT_EQ(small, HostValue::Array(HostArray::Doubles(2, 3)));

  Vector v(3);
  v[0] = 9;
  v[1] = 1;
  v[2] = 2;
  v[3] = 3;
  HostValue grid = HostValue::Array(HostArray::HostValues(3, 3));
  WriteVectorBlock(v, grid, 1, 3, 2, 1);  // along row 2
  EXPECT_EQ(Num(grid, 2, 3), 3);
  WriteVectorBlock(v, grid, 2, 1, 1, 3);  // down column 3
  EXPECT_EQ(Num(grid, 1, 3), 1);
  EXPECT_EQ(Num(grid, 2, 3), 2);

  HostValue zero = HostValue::Array(HostArray(kVarDouble, {{0, 2}, {0, 1}}));
  WriteVectorBlock0(v, zero, 3, 1, 0, 1);  // down column 1 from index 0
  EXPECT_EQ(Num(zero, 0, 1), 9);
  EXPECT_EQ(Num(zero, 2, 1), 2);
  WriteVectorBlock0(v, zero, 1, 2, 2, 0);  // along row 2
  EXPECT_EQ(Num(zero, 2, 0), 9);
  EXPECT_EQ(Num(zero, 2, 1), 1);
}

}  // namespace
}  // namespace quorbit
