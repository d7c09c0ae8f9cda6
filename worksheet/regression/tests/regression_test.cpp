// dMultReg: the table of a fit by each model code, the notes and codes that
// stand in it, the failures of its arguments, and the catalogue state it
// leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "numlib/model_catalogue.h"
#include "platform/parallel.h"
#include "quorbit/bad_input_table.h"
#include "quorbit/host_value_builders.h"
#include "quorbit/regression_exports.h"
#include "quorbit/workbook.h"
#include "test_values.h"

namespace quorbit {
namespace {

using namespace quorbit::testing_support;

constexpr double kMaxDouble = std::numeric_limits<double>::max();

HostValue Fit(const HostValue& x, const HostValue& y, std::int32_t intercept, std::int32_t returnAll,
              std::int32_t model, std::int32_t order = 0, std::int32_t order2 = 0) {
  HostValue result = HostValue::Text("as passed");
  dMultReg(result, x, y, intercept, returnAll, model, order, order2);
  return result;
}

std::string Text(const HostValue& table, std::int32_t i, std::int32_t j) { return Cell(table, i, j).AsText(); }

void ExpectNear(double actual, double expected, double relative, const std::string& what) {
  EXPECT_NEAR(actual, expected, relative * std::max(1.0, std::fabs(expected))) << what;
}

const std::vector<double> kX1 = {1, 2, 3, 4, 5, 6, 7, 8};
const std::vector<double> kX2 = {2.5, 1.0, 4.0, 3.5, 6.0, 5.0, 8.5, 7.0};
const std::vector<double> kY = {3.1, 3.9, 7.2, 7.8, 11.5, 11.1, 15.9, 15.2};

TEST(MultReg, MultipleLinearTableWithEverything) {
  // /usr/bin/python3: A = [1, x1, x2]; b = lstsq(A, y); V = s2 inv(A'A);
  //   t = b/se; p = 2 t.sf(|t|, 5); R2 = SSreg/SStot; F = (SSreg/2)/s2; f.sf(F, 2, 5)
  const double b[3] = {0.2650783072309217, 1.115569810063312, 0.8911696101299571};
  const double se[3] = {0.33215368694215974, 0.1366050745501614, 0.13665592326755624};
  const double t[3] = {0.7980592046749782, 8.166386305463892, 6.521265883112521};
  const double p[3] = {4.6104155024049664e-01, 4.4750246178171894e-04, 1.2676882621079609e-03};
  const double yc[8] = {3.6085721426191264, 3.387387537487503,  7.176466177940686, 7.8464511829390196,
                        11.189945018327226, 11.414345218260578, 15.64900866377874, 15.427824058647118};
  const double v[3][3] = {{0.11032607174927027, -0.00633610689139378, -0.01300569309286114},
                          {-0.0063361068913939, 0.01866094639285516, -0.01656280573364359},
                          {-0.01300569309286104, -0.01656280573364361, 0.01867484136410822}};
  const HostValue x = TableOfColumns({kX1, kX2});
  const HostValue table = Fit(x, Column(kY), 1, 1, 0);
  // Lines 0..2 NVar + N + 9, columns 1..5.
  EXPECT_EQ(Bound(table, 1), (ArrayBound{0, 21}));
  EXPECT_EQ(Bound(table, 2), (ArrayBound{1, 5}));
  const char* header[5] = {"Parameter", "Est value", "St dev", "t student", "Prob(>|t|)"};
  for (int j = 0; j < 5; ++j) EXPECT_EQ(Text(table, 0, j + 1), header[j]);
  for (int k = 0; k <= 2; ++k) {
    EXPECT_EQ(Text(table, 1 + k, 1), "b" + std::to_string(k));
    ExpectNear(Num(table, 1 + k, 2), b[k], 1e-13, "b");
    ExpectNear(Num(table, 1 + k, 3), se[k], 1e-13, "se");
    ExpectNear(Num(table, 1 + k, 4), t[k], 1e-13, "t");
    EXPECT_NEAR(Num(table, 1 + k, 5), p[k], 1e-13 * p[k]) << "p" << k;
  }
  struct Line {
    std::int32_t line;
    const char* label;
    double value;
  };
  const Line tests[] = {{4, "Residual St dev", 0.4084057234193624},
                        {5, "R2", 0.9948038462940778},
                        {6, "R2(adj)", 0.9927253848117089},
                        {7, "F", 478.62510550841347},
                        {8, "Prob(>F)", 1.946278447056862e-06}};
  for (const Line& l : tests) {
    EXPECT_EQ(Text(table, l.line, 1), l.label);
    EXPECT_NEAR(Num(table, l.line, 2), l.value, 1e-12 * l.value) << l.label;
  }
  EXPECT_EQ(Text(table, 4, 5), "y = b0 + b1.x1 + b2.x2");
  EXPECT_EQ(Text(table, 4, 3), "");
  const char* titles[4] = {"i", "Yobs", "Ycalc", "Resid"};
  for (int j = 0; j < 4; ++j) EXPECT_EQ(Text(table, 9, j + 1), titles[j]);
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(Cell(table, 9 + i, 1), HostValue::Integer(i));
    EXPECT_DOUBLE_EQ(Num(table, 9 + i, 2), kY[i - 1]);
    ExpectNear(Num(table, 9 + i, 3), yc[i - 1], 1e-13, "Ycalc");
    ExpectNear(Num(table, 9 + i, 4), kY[i - 1] - yc[i - 1], 1e-12, "Resid");
  }
  EXPECT_EQ(Text(table, 18, 1), "VC matrix");
  for (int k = 0; k <= 2; ++k)
    for (int j = 0; j <= 2; ++j) ExpectNear(Num(table, 19 + k, j + 1), v[k][j], 1e-13, "V");

  // Model codes 0 and 1 are the same fit.
  EXPECT_EQ(Fit(x, Column(kY), 1, 1, 1), table);
}

// A fit of 70,000 observations shares its work among the processors; the
// table (estimates, tests, fitted values, covariance) is the same to the
// last bit when it runs on one thread.
TEST(MultReg, SameTableOnOneThreadAndOnAll) {
  constexpr int kN = 70000;
  std::vector<double> x1(kN), x2(kN), y(kN);
  for (int i = 0; i < kN; ++i) {
    x1[i] = (i * 37 % 101) / 10.0;
    x2[i] = (i * 7919 % 97) / 7.0;
    y[i] = 1.5 + 2 * x1[i] - 0.5 * x2[i] + ((i * 13) % 11 - 5) / 100.0;
  }
  const HostValue x = TableOfColumns({x1, x2});
  const HostValue shared = Fit(x, Column(y), 1, 1, 0);
  HostValue alone;
  platform::RunOnOneThread([&] { alone = Fit(x, Column(y), 1, 1, 0); });
  EXPECT_EQ(alone, shared);
  ExpectNear(Num(shared, 2, 2), 2.0, 1e-4, "b1");
}

TEST(MultReg, ShapeFollowsTheColumnsOfX) {
  // Without ReturnAll: NVar + 10 lines, the last three empty.
  const HostValue table = Fit(TableOfColumns({kX1, kX2}), Column(kY), 1, 0, 0);
  EXPECT_EQ(Bound(table, 1), (ArrayBound{0, 11}));
  for (int i = 9; i <= 11; ++i)
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(Text(table, i, j), "") << i << "," << j;

  // Six variables: seven columns; the header still fills columns 1 to 5.
  const std::vector<double> a = {1, 4, 2, 8, 5, 7, 3, 6, 9, 2}, b = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3},
                            c = {2, 7, 1, 8, 2, 8, 1, 8, 2, 8}, d = {1, 1, 2, 3, 5, 8, 13, 21, 34, 55},
                            e = {9, 8, 7, 6, 5, 5, 6, 7, 8, 9}, f = {0, 1, 0, 2, 0, 3, 0, 4, 0, 5},
                            y = {5, 9, 4, 12, 11, 20, 9, 25, 30, 41};
  const HostValue wide = Fit(TableOfColumns({a, b, c, d, e, f}), Column(y), 1, 0, 1);
  EXPECT_EQ(Bound(wide, 1), (ArrayBound{0, 15}));
  EXPECT_EQ(Bound(wide, 2), (ArrayBound{1, 7}));
  EXPECT_EQ(Text(wide, 0, 5), "Prob(>|t|)");
  EXPECT_EQ(Text(wide, 0, 6), "");
  EXPECT_EQ(Text(wide, 7, 1), "b6");
  EXPECT_EQ(Text(wide, 8, 5), "y = b0 + b1.x1 + b2.x2 + b3.x3 + b4.x4 + b5.x5 + b6.x6");
}

TEST(MultReg, OtherCodesFitTheStraightLine) {
  // /usr/bin/python3: scipy.stats.linregress(x1, y): intercept, slope, their
  // standard errors, rvalue**2
  for (std::int32_t model : {8, -1}) {
    const HostValue table = Fit(Column(kX1), Column(kY), 1, 0, model);
    ExpectNear(Num(table, 1, 2), 0.8857142857142879, 1e-13, "b0");
    ExpectNear(Num(table, 2, 2), 1.9059523809523806, 1e-13, "b1");
    ExpectNear(Num(table, 1, 3), 0.8956357557788085, 1e-13, "se0");
    ExpectNear(Num(table, 2, 3), 0.1773623085972888, 1e-13, "se1");
    ExpectNear(Num(table, 4, 2), 0.9506085754265258, 1e-13, "R2");
    EXPECT_EQ(Text(table, 3, 5), "y = b0 + b1.x1");
  }
}

TEST(MultReg, ThroughTheOriginUsesUncentredSums) {
  // /usr/bin/python3: b = x.y/x.x; yc = b x; SSy = sum y^2; SSc = sum yc^2;
  //   F = SSc/((SSy-SSc)/7); R2 = SSc/SSy; f.sf(F, 1, 7);
  //   se = sqrt(s2/x.x) with s2 = SSres/7; p = 2 t.sf(b/se, 7) (one parameter)
  const HostValue table = Fit(Column(kX1), Column(kY), 0, 0, 0);
  // b0 is no parameter: no variance, t beyond any double, probability 0.
  EXPECT_EQ(Num(table, 1, 2), 0.0);
  EXPECT_EQ(Num(table, 1, 3), 0.0);
  EXPECT_EQ(Num(table, 1, 4), kMaxDouble);
  EXPECT_EQ(Num(table, 1, 5), 0.0);
  ExpectNear(Num(table, 2, 2), 2.0622549019607845, 1e-14, "b1");
  ExpectNear(Num(table, 2, 3), 0.08035008634792547, 1e-13, "se1");
  ExpectNear(Num(table, 2, 4), 25.665870389124095, 1e-13, "t1");
  EXPECT_NEAR(Num(table, 2, 5), 3.48337085220745e-08, 1e-19);  // t^2 = F: the P of F
  ExpectNear(Num(table, 3, 2), 1.1476287817618953, 1e-13, "sd");
  ExpectNear(Num(table, 4, 2), 0.9894853357681849, 1e-14, "R2");
  ExpectNear(Num(table, 5, 2), 0.9894853357681849, 1e-14, "R2(adj)");
  ExpectNear(Num(table, 6, 2), 658.7369028313358, 1e-12, "F");
  EXPECT_NEAR(Num(table, 7, 2), 3.4833708522071125e-08, 1e-19);
  EXPECT_EQ(Text(table, 3, 5), "y = b1.x1");

  // An exact fit through the origin: F as large as a double goes, probability 0.
  const HostValue exact = Fit(Column({1, 2, 3, 4}), Column({2, 4, 6, 8}), 0, 0, 0);
  ExpectNear(Num(exact, 2, 2), 2.0, 1e-15, "b1");
  EXPECT_EQ(Num(exact, 4, 2), 1.0);
  EXPECT_EQ(Num(exact, 6, 2), kMaxDouble);
  EXPECT_EQ(Num(exact, 7, 2), 0.0);
}

TEST(MultReg, CoefficientsOfDeterminationOutsideTheUnitGiveNotes) {
  // /usr/bin/python3: numpy lstsq without the constant column: SSreg/SStot =
  // 73.87; a line through unrelated points: R2 0.0013, R2(adj) -0.248.
  const HostValue above =
      Fit(TableOfColumns({{1, 2, 3, 4, 5}, {5, 3, 4, 1, 2}}), Column({10.1, 9.8, 10.3, 9.9, 10.0}), 0, 0, 1);
  EXPECT_EQ(Text(above, 5, 1), "R2");
  EXPECT_EQ(Text(above, 5, 2), "NA(>1)");
  const HostValue below = Fit(Column({1, 2, 3, 4, 5, 6}), Column({2, 5, 1, 4, 2, 3}), 1, 0, 0);
  ExpectNear(Num(below, 4, 2), 0.00131868131868134, 1e-12, "R2");
  EXPECT_EQ(Text(below, 5, 2), "NA(<0)");
}

TEST(MultReg, NonlinearModels) {
  // /usr/bin/python3: scipy.optimize.curve_fit(f, x, y, xtol=ftol=gtol=1e-15)
  // with f = a + b (1 - exp(-c x)), then b (1 - exp(-c x)); fitted values f(x).
  const std::vector<double> x = {0.5, 1, 1.5, 2, 3, 4, 5, 6, 8, 10};
  const std::vector<double> y = {2.93, 4.41, 5.62, 6.55, 7.97, 8.93, 9.48, 9.80, 10.22, 10.37};
  struct Case {
    std::int32_t intercept;
    double b0, b1, b2;
    const char* equation;
    std::vector<double> fitted;
  };
  const Case cases[] = {
      {1,
       1.0434476743858083,
       9.453079983649983,
       0.4412651062019388,
       "y = b0 + b1.(1 - exp(-b2.x))",
       {2.9150504763081537, 4.416097115136335, 5.619953515449026, 6.585459979462183, 7.980842250816416,
        8.878383051956098, 9.455701186382901, 9.827045004864278, 10.219539420264233, 10.381927998880562}},
      {0,
       0.0,
       10.25922990189197,
       0.5314941272460825,
       "y = b1.(1 - exp(-b2.x))",
       {2.39416557505625, 4.229611942569707, 5.636725720796672, 6.715465595696153, 8.176466857435486, 9.035135542182614,
        9.539797604751667, 9.836400708976266, 10.113175371892996, 10.208779445559657}},
  };
  for (const Case& c : cases) {
    const HostValue table = Fit(Column(x), Column(y), c.intercept, 1, 5);
    // Every parameter of the model has its line, the rate b2 too, and the
    // covariance block is 3 x 3: lines 0..2 P + N + 9 with P = 2.
    EXPECT_EQ(Bound(table, 1), (ArrayBound{0, 23}));
    ExpectNear(Num(table, 1, 2), c.b0, 1e-7, "b0");
    ExpectNear(Num(table, 2, 2), c.b1, 1e-7, "b1");
    EXPECT_EQ(Text(table, 3, 1), "b2");
    ExpectNear(Num(table, 3, 2), c.b2, 1e-7, "b2");
    EXPECT_EQ(Text(table, 4, 5), c.equation);
    for (int i = 1; i <= 10; ++i) ExpectNear(Num(table, 9 + i, 3), c.fitted[i - 1], 1e-7, "Ycalc");
    EXPECT_EQ(Text(table, 20, 1), "VC matrix");
    EXPECT_TRUE(IsNumericValue(Cell(table, 23, 3)));
    EXPECT_EQ(Text(table, 23, 4), "");
  }

  // The logistic start sorts the observations by x: Yobs follows increasing x.
  // /usr/bin/python3: curve_fit of a + (b - a)/(1 + exp(-c x + d)) from
  // (1, 10, 1, 4); y and f(x) in the order of argsort(x).
  const std::vector<double> ySorted = {1.2, 1.6, 2.3, 3.4, 5.5, 7.6, 8.9, 9.6, 9.9, 10.1};
  const double fitted[10] = {1.2736286069333014, 1.5507355071254372, 2.1987898727787423, 3.505567923070255,
                             5.498541499007747,  7.536611638145143,  8.923778963527976,  9.627314577716469,
                             9.931387266573186,  10.053644144461654};
  const HostValue logistic =
      Fit(Column({3, 1, 6, 2, 5, 4, 8, 7, 0, 9}), Column({3.4, 1.6, 8.9, 2.3, 7.6, 5.5, 9.9, 9.6, 1.2, 10.1}), 1, 1, 7);
  ExpectNear(Num(logistic, 1, 2), 1.0924778771070485, 1e-6, "b0");
  ExpectNear(Num(logistic, 2, 2), 10.13122948267095, 1e-6, "b1");
  ExpectNear(Num(logistic, 3, 2), 0.9598865524175793, 1e-6, "b2");
  ExpectNear(Num(logistic, 4, 2), 3.8897017792283517, 1e-6, "b3");
  ExpectNear(Num(logistic, 4, 3), 0.13874637326610204, 1e-5, "se3");
  EXPECT_EQ(Text(logistic, 5, 5), "y = b0 + (b1 - b0) / (1 + exp(-b2.x + b3))");
  for (int i = 1; i <= 10; ++i) {
    EXPECT_DOUBLE_EQ(Num(logistic, 10 + i, 2), ySorted[i - 1]);
    ExpectNear(Num(logistic, 10 + i, 3), fitted[i - 1], 1e-6, "Ycalc");
  }
}

// Every parameter of the model has a line with its standard error, t and P
// (degrees of freedom: observations less parameters), and the equation is
// the model's own. Reference: multreg_reference.py.
TEST(MultReg, ModelsWithMoreParametersThanColumns) {
  const HostValue quadratic =
      Fit(Column({1, 2, 3, 4, 5, 6, 7, 8}), Column({3.2, 5.1, 9.3, 14.8, 22.9, 32.1, 43.8, 56.7}), 1, 0, 2, 2);
  EXPECT_EQ(Bound(quadratic, 1), (ArrayBound{0, 11}));
  const double b[3] = {2.844642857142877, -0.6577380952381039, 0.9255952380952389};
  const double se[3] = {0.27707051399939664, 0.14126217765016508, 0.015322034435055325};
  const double t[3] = {10.266855235086732, -4.656151463748409, 60.409421609023866};
  const double p[3] = {0.000150645358147533, 0.005551286245022892, 2.352373274083991e-08};
  for (int k = 0; k <= 2; ++k) {
    EXPECT_EQ(Text(quadratic, 1 + k, 1), "b" + std::to_string(k));
    ExpectNear(Num(quadratic, 1 + k, 2), b[k], 1e-12, "b");
    ExpectNear(Num(quadratic, 1 + k, 3), se[k], 1e-10, "se");
    ExpectNear(Num(quadratic, 1 + k, 4), t[k], 1e-10, "t");
    EXPECT_NEAR(Num(quadratic, 1 + k, 5), p[k], 1e-9 * p[k]) << k;
  }
  EXPECT_EQ(Text(quadratic, 4, 1), "Residual St dev");
  EXPECT_EQ(Text(quadratic, 4, 5), "y = b0 + b1.x + b2.x^2");
  ExpectNear(Num(quadratic, 5, 2), 0.9999246349406837, 1e-12, "R2");

  // An exact quadratic: R2 reads 1, not a note from rounding.
  const HostValue exact = Fit(Column({1, 2, 3, 4, 5, 6}), Column({3.5, 8.5, 15.5, 24.5, 35.5, 48.5}), 1, 0, 2, 2);
  ExpectNear(Num(exact, 3, 2), 1.0, 1e-12, "b2");
  EXPECT_EQ(Cell(exact, 5, 2), HostValue::Double(1.0));

  // One exponential with a constant: the rate b2 has its line.
  const HostValue exponential = Fit(Column({0, 0.5, 1, 1.5, 2, 3, 4, 5, 6, 8}),
                                    Column({7.02, 5.49, 4.46, 3.71, 3.23, 2.62, 2.31, 2.15, 2.08, 2.01}), 1, 0, 4, 1);
  const double be[3] = {2.011146168919762, 4.995354236684686, 0.7123458751155806};
  const double see[3] = {0.0102365400777594, 0.01651568675452755, 0.00565249077204931};
  for (int k = 0; k <= 2; ++k) {
    ExpectNear(Num(exponential, 1 + k, 2), be[k], 1e-6, "b");
    ExpectNear(Num(exponential, 1 + k, 3), see[k], 1e-4, "se");
  }
  EXPECT_EQ(Text(exponential, 4, 5), "y = b0 + b1.exp(-b2.x)");
}

TEST(MultReg, UnivariateModelsOnSeveralColumnsFitTheFirst) {
  // The power law b0 x^b1 on the first column; the other columns give lines
  // b2, b3 with their labels only, and the covariance block stays 2 x 2.
  // /usr/bin/python3: scipy.optimize.curve_fit(lambda x, a, b: a * x**b, x, y)
  const HostValue table = Fit(TableOfColumns({{1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}, {1, 0, 1, 0, 1, 0}}),
                              Column({2.1, 5.9, 10.8, 16.2, 22.0, 29.5}), 1, 1, 6);
  ExpectNear(Num(table, 1, 2), 2.1261458818398906, 1e-7, "b0");
  ExpectNear(Num(table, 2, 2), 1.4635239316594761, 1e-7, "b1");
  for (int k = 2; k <= 3; ++k) {
    EXPECT_EQ(Text(table, 1 + k, 1), "b" + std::to_string(k));
    for (int j = 2; j <= 5; ++j) EXPECT_EQ(Text(table, 1 + k, j), "");
  }
  EXPECT_EQ(Text(table, 17, 1), "VC matrix");
  EXPECT_TRUE(IsNumericValue(Cell(table, 19, 2)));
  for (int j = 3; j <= 4; ++j) EXPECT_EQ(Text(table, 19, j), "");
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(Text(table, 21, j), "");
}

TEST(MultReg, FailedFitsFillTheTable) {
  // The straight line through points of one abscissa: a singular system, -1 everywhere.
  const HostValue singular = Fit(Column({2, 2, 2, 2}), Column({1, 2, 3, 4}), 1, 0, 9);
  EXPECT_EQ(Bound(singular, 1), (ArrayBound{0, 10}));
  for (int i = 0; i <= 10; ++i)
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(Cell(singular, i, j), HostValue::Integer(-1));
}

// X and Y are read by the rule of every range of numbers: an empty cell is
// 0, a text (one that reads as a number too), NaN or an infinity does not
// convert (999996) in X as in Y, and the headings of whole columns are
// skipped.
TEST(MultReg, CellsOfXAndYByOneRule) {
  const HostValue mem = ErrorResult(999996);
  // The same fit with the odd cell as 0 typed.
  std::vector<double> x1 = kX1, y = kY;
  x1[2] = 0;
  y[2] = 0;
  const HostValue withZeroX = Fit(Column(x1), Column(kY), 1, 0, 0);
  const HostValue withZeroY = Fit(Column(kX1), Column(y), 1, 0, 0);
  for (const CellKind& k : CellKinds()) {
    auto sheet = Worksheet::Create();
    for (std::int32_t i = 1; i <= 8; ++i) {
      sheet->SetValue(i, 1, i == 3 ? k.cell : D(kX1[i - 1]));
      sheet->SetValue(i, 2, D(kY[i - 1]));
      sheet->SetValue(i, 3, D(kX1[i - 1]));
      sheet->SetValue(i, 4, i == 3 ? k.cell : D(kY[i - 1]));
    }
    EXPECT_EQ(Fit(sheet->Range(1, 1, 8, 1), sheet->Range(1, 2, 8, 2), 1, 0, 0), k.converts ? withZeroX : mem)
        << "X " << k.what;
    EXPECT_EQ(Fit(sheet->Range(1, 3, 8, 3), sheet->Range(1, 4, 8, 4), 1, 0, 0), k.converts ? withZeroY : mem)
        << "Y " << k.what;
  }
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1, {{T("x1"), T("x2"), T("y")}});
  for (std::int32_t i = 1; i <= 8; ++i) sheet->Fill(i + 1, 1, {{D(kX1[i - 1]), D(kX2[i - 1]), D(kY[i - 1])}});
  EXPECT_EQ(Fit(sheet->WholeColumns(1, 2), sheet->WholeColumns(3, 3), 1, 1, 0),
            Fit(TableOfColumns({kX1, kX2}), Column(kY), 1, 1, 0));
}

TEST(MultReg, ArgumentsThatDoNotFit) {
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1, {{D(1)}, {T("x")}, {D(3)}});
  const HostValue mem = ErrorResult(999996), dim = ErrorResult(999995);
  EXPECT_EQ(Fit(sheet->Range(1, 1, 3, 1), Column({1, 2, 3}), 1, 0, 0), mem);  // X not numeric
  EXPECT_EQ(Fit(Column({1, 2, 3}), sheet->Range(1, 1, 3, 1), 1, 0, 0), mem);  // Y not numeric
  EXPECT_EQ(Fit(Column({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), Column({1, 2, 3, 4, 5, 6, 7, 8, 9}), 1, 0, 0), dim);
  EXPECT_EQ(Fit(Column({1, 2, 3}), Row({1, 2, 3}), 1, 0, 0), dim);  // a row counts one row
  // A block without variables has nothing to fit.
  EXPECT_EQ(Fit(HostValue::Array(HostArray::Doubles(3, 0)), Column({1, 2, 3}), 1, 0, 0), dim);
  // Orders whose parameters pass the work limit (2^31 - 1 overflowed the count of parameters).
  EXPECT_EQ(Fit(Column({1, 2, 3}), Column({1, 2, 3}), 1, 0, 3, -3, 2147483647), mem);
  EXPECT_EQ(Fit(Column({1, 2, 3}), Column({1, 2, 3}), 1, 0, 2, 300), mem);
  EXPECT_EQ(Fit(Column({1, 2, 3}), Column({1, 2, 3}), 1, 0, 4, 2147483647), mem);
  // Y as a range: one value per row.
  sheet->Fill(1, 2, {{D(2)}, {D(4.5)}, {D(5.5)}});
  const HostValue ok = Fit(Column({1, 2, 3}), sheet->Range(1, 2, 3, 2), 1, 0, 0);
  ExpectNear(Num(ok, 2, 2), 1.75, 1e-15, "b1");
}

TEST(MultReg, SettingsThatTheCatalogueRefusesKeepThePreviousOnes) {
  // The number of exponentials and the polynomial degree stay from the
  // call before when Order is not one the model takes.
  const HostValue x = Column({0, 1, 2, 3, 4, 5, 6});
  const HostValue y = Column({1, 0, 2, 9, 30, 70, 140});
  const HostValue cubic = Fit(x, y, 1, 1, 2, 3);
  EXPECT_EQ(numlib::ModelParamHigh(), 3);
  EXPECT_EQ(Fit(x, y, 1, 1, 2, 1), cubic);
  EXPECT_EQ(numlib::ModelParamHigh(), 3);

  const HostValue decay = Column({5, 3, 2, 1.5, 1.2, 1.1, 1.05, 1.02});
  (void)Fit(Column({0, 1, 2, 3, 4, 5, 6, 7}), decay, 1, 0, 4, 2);
  EXPECT_EQ(numlib::ModelParamHigh(), 4);
  (void)Fit(Column({0, 1, 2, 3, 4, 5, 6, 7}), decay, 1, 0, 4, 0);
  EXPECT_EQ(numlib::ModelParamHigh(), 4);
}

TEST(MultReg, EquationText) {
  struct Case {
    std::int32_t nVar;
    bool intercept;
    const char* text;
  };
  const Case cases[] = {{1, true, "y = b0 + b1.x1"},
                        {1, false, "y = b1.x1"},
                        {3, true, "y = b0 + b1.x1 + b2.x2 + b3.x3"},
                        {12, false,
                         "y = b1.x1 + b2.x2 + b3.x3 + b4.x4 + b5.x5 + b6.x6 + b7.x7 + b8.x8 + b9.x9 + "
                         "b10.x10 + b11.x11 + b12.x12"}};
  for (const Case& c : cases) EXPECT_EQ(RegressionEquationText(c.nVar, c.intercept), c.text);
}

}  // namespace
}  // namespace quorbit
