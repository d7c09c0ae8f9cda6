// Population projection matrices: dominant eigenvalue, stable distribution,
// reproductive values and the life-history report.
//
// Reference values from numpy (/usr/bin/python3):
//   A = [[0,1,5],[0.5,0,0],[0,0.25,0]]; w, V = numpy.linalg.eig(A) (and of A.T);
//   the real eigenvalue of largest real part, its eigenvector divided by its sum;
//   life history: N = inv(I - T), R = F N, R0 = dominant eigenvalue of R,
//   r = log(lambda of F + T), T = log(R0) / r, mu1 = (F (N N))[0, 0] / R0.
#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "population_fixtures.h"
#include "quorbit/host_value_builders.h"
#include "quorbit/library_state.h"
#include "quorbit/population_exports.h"
#include "quorbit/workbook.h"

namespace quorbit {
namespace {

using testing_support::ColumnNear;
using testing_support::D;
using testing_support::T;
using testing_support::Table;

const std::vector<std::vector<double>> kLeslie = {{0, 1, 5}, {0.5, 0, 0}, {0, 0.25, 0}};

TEST(DominantRealEigen, TakesTheFirstLargestRealValue) {
  struct Case {
    std::vector<long double> re, im;
    std::int32_t index;
  };
  const Case cases[] = {
      {{0, 1, 3, 3, 2}, {0, 0, 0, 0, 0}, 2},  // first of equal maxima
      {{0, 5, 5, 2}, {0, 1, -1, 0}, 3},       // a larger complex pair is passed over
      {{0, -4, -2}, {0, 0, 0}, 2},            // negative eigenvalues count
      {{0, 1, 1}, {0, 2, -2}, -1},            // none real
  };
  for (const Case& c : cases) {
    Vector re(static_cast<int>(c.re.size()) - 1), im(static_cast<int>(c.im.size()) - 1);
    for (std::size_t i = 0; i < c.re.size(); ++i) {
      re[static_cast<int>(i)] = c.re[i];
      im[static_cast<int>(i)] = c.im[i];
    }
    const std::int32_t n = re.Ub();
    EXPECT_EQ(DominantRealEigenIndex(re, im, n), c.index);
    EXPECT_EQ(DominantRealEigenvalue(re, im, n), c.index >= 1 ? c.re[c.index] : -1e100L);
  }
}

TEST(Population, LeslieMatrixThroughEveryExport) {
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1,
              {{HostValue::Double(0), HostValue::Double(1), HostValue::Double(5)},
               {HostValue::Double(0.5), HostValue::Double(0), HostValue::Double(0)},
               {HostValue::Double(0), HostValue::Double(0.25), HostValue::Double(0)}});
  const HostValue range = sheet->Range(1, 1, 3, 3);
  const double lambda = 1.0472757407711641;
  const std::vector<double> w = {0.6283781240476346, 0.3000060536038615, 0.0716158223485038};
  const std::vector<double> v = {0.12708348126605568, 0.26618289396537315, 0.6067336247685711};
  const std::vector<double> vNormalised = {0.6255195398171065, 1.3101828788575935, 2.9864128207367053};

  EXPECT_NEAR(dDomEig(range), lambda, 1e-14);

  HostValue result;
  dAgeDist(result, range);
  EXPECT_TRUE(ColumnNear(result, w, 1e-14));

  dReprodValue(result, range, 0);
  EXPECT_TRUE(ColumnNear(result, v, 1e-14));
  dReprodValue(result, Table(kLeslie), -1);  // any nonzero is true
  EXPECT_TRUE(ColumnNear(result, vNormalised, 1e-13));

  dLife(result, range);
  std::vector<double> life = {lambda};
  life.insert(life.end(), w.begin(), w.end());
  life.insert(life.end(), v.begin(), v.end());
  EXPECT_TRUE(ColumnNear(result, life, 1e-14));
}

TEST(Population, ChoosesTheLargestRealEigenvalueOverAComplexPair) {
  // Eigenvalues +-2i and 1.
  const HostValue rotation = Table({{0, -2, 0}, {2, 0, 0}, {0, 0, 1}});
  EXPECT_NEAR(dDomEig(rotation), 1.0, 1e-15);
  HostValue result;
  dAgeDist(result, rotation);
  EXPECT_TRUE(ColumnNear(result, {0, 0, 1}, 1e-15));

  // No real eigenvalue: -1E100, and columns of zeros.
  const HostValue quarterTurn = Table({{0, -1}, {1, 0}});
  EXPECT_EQ(dDomEig(quarterTurn), -1e100);
  dAgeDist(result, quarterTurn);
  EXPECT_TRUE(ColumnNear(result, {0, 0}, 0));
  dReprodValue(result, quarterTurn, 0);
  EXPECT_TRUE(ColumnNear(result, {0, 0}, 0));
  dLife(result, quarterTurn);
  EXPECT_TRUE(ColumnNear(result, {0, 0, 0, 0, 0}, 0));
}

TEST(Population, ArgumentsThatDoNotFit) {
  HostValue withText = HostValue::Array(HostArray::HostValues(2, 2));
  for (std::int32_t i = 1; i <= 2; ++i)
    for (std::int32_t j = 1; j <= 2; ++j) withText.AsArray().Set(i, j, HostValue::Double(i + j));
  withText.AsArray().Set(2, 1, HostValue::Text("x"));
  HostValue wide = Table({{1, 2, 3}, {4, 5, 6}});

  HostValue noCells = HostValue::Array(HostArray(kVarDouble, {{1, 0}, {1, 0}}));

  EXPECT_EQ(dDomEig(withText), 999996.0);
  EXPECT_EQ(dDomEig(noCells), 999997.0);
  EXPECT_EQ(dDomEig(wide), 999995.0);
  // An infinite or NaN entry is not a number: the code of a matrix that did
  // not convert, not an eigenvalue of a matrix the host never held.
  EXPECT_EQ(dDomEig(Table({{0, std::numeric_limits<double>::infinity()}, {0.5, 0}})), 999996.0);
  EXPECT_EQ(dDomEig(Table({{0, 2}, {std::numeric_limits<double>::quiet_NaN(), 0}})), 999996.0);

  // The others leave the result as the host passed it.
  const HostValue untouched = HostValue::Text("before");
  for (const HostValue* arg : {&withText, &wide, &noCells}) {
    HostValue result = untouched;
    dAgeDist(result, *arg);
    EXPECT_EQ(result, untouched);
    dReprodValue(result, *arg, 1);
    EXPECT_EQ(result, untouched);
    dGeneration(result, *arg, 0);
    EXPECT_EQ(result, untouched);
  }
  HostValue result = untouched;
  for (const HostValue* arg : {&withText, &noCells}) {
    dLife(result, *arg);
    EXPECT_EQ(result, untouched);
    dGenerationFT(result, *arg, *arg);
    EXPECT_EQ(result, untouched);
  }
  dGeneration(result, D(0.5), 0);  // one class
  EXPECT_EQ(result, untouched);
  dGenerationFT(result, Table({{0, 2}, {0, 0}}), Table({{0, 0, 0}, {0.5, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(result, untouched);

  // dLife reads a square of the argument's column count.
  dLife(result, wide);
  EXPECT_EQ(result, untouched);
  auto sheet = Worksheet::Create();
  for (std::int32_t i = 1; i <= 3; ++i)
    for (std::int32_t j = 1; j <= 3; ++j) sheet->SetValue(i, j, HostValue::Double(kLeslie[i - 1][j - 1]));
  sheet->SetValue(4, 1, HostValue::Text("total"));  // below the square: not read
  dLife(result, sheet->Range(1, 1, 4, 3));
  EXPECT_NEAR(result.AsArray().Get(1, 1).AsDouble(), 1.0472757407711641, 1e-14);
}

TEST(Population, DLifeFaultGivesItsErrorResult) {
  // The dominant eigenvalue 1 has the eigenvector (1, -1), whose sum is 0.
  HostValue result;
  dLife(result, Table({{0, -1}, {-1, 0}}));
  EXPECT_EQ(result, ErrorResult(999996));
}

// The cells of a life-history report, line by line, from column 1.
void ExpectLine(const HostValue& report, std::int32_t line, std::initializer_list<HostValue> cells) {
  std::int32_t j = 1;
  for (const HostValue& c : cells) {
    const HostValue got = report.AsArray().Get(line, j);
    if (c.Type() == kVarDouble && got.Type() == kVarDouble)
      EXPECT_NEAR(got.AsDouble(), c.AsDouble(), 1e-13 * std::max(1.0, std::fabs(c.AsDouble())))
          << "line " << line << " column " << j;
    else
      EXPECT_EQ(got, c) << "line " << line << " column " << j;
    ++j;
  }
}

TEST(LifeHistory, ReportOfALeslieMatrix) {
  HostValue report;
  dGeneration(report, Table(kLeslie), 0);
  const HostArray& a = report.AsArray();
  ASSERT_EQ(a.Bound(1), (ArrayBound{1, 3 * 3 + 25}));
  ASSERT_EQ(a.Bound(2), (ArrayBound{1, 3 + 7}));
  ExpectLine(report, 1, {T("r"), D(0.04619225993770048), T("(rate of increase)"), T("")});
  ExpectLine(report, 2, {T("Ro"), D(1.125), T("(expected number of replacements)")});
  ExpectLine(report, 3, {T("T"), D(2.5498435412174567), T("(generation time - time for increase of Ro)")});
  ExpectLine(report, 4, {T("mu1"), D(2.5555555555555554), T("(mean age of parents of offspring of a cohort)")});
  ExpectLine(report, 5, {T("N (fundamental matrix)"), T("")});
  ExpectLine(report, 6, {D(1), D(0), D(0), T("")});
  ExpectLine(report, 7, {D(0.5), D(1), D(0)});
  ExpectLine(report, 8, {D(0.125), D(0.25), D(1)});
  ExpectLine(report, 9, {T("R (expected lifetime production)"), T("")});
  ExpectLine(report, 10, {D(1.125), D(2.25), D(5), T("")});
  // The rest of the array is the empty text.
  for (std::int32_t i = 11; i <= 34; ++i)
    for (std::int32_t j = 1; j <= 10; ++j) ASSERT_EQ(a.Get(i, j), T("")) << i << ", " << j;
}

TEST(LifeHistory, FirstClassSurvivalAndSeparateParts) {
  // With FirstClassSurvival the 0.2 of A[1][1] is survival, not fecundity.
  const HostValue stage = Table({{0.2, 1.5, 3.0}, {0.3, 0.4, 0}, {0, 0.35, 0.8}});
  HostValue report;
  dGeneration(report, stage, 1);
  ExpectLine(report, 1, {T("r"), D(0.283628412577063)});
  ExpectLine(report, 2, {T("Ro"), D(4.218750000000001)});
  ExpectLine(report, 3, {T("T"), D(5.075439595627869)});
  ExpectLine(report, 4, {T("mu1"), D(6.805555555555556)});
  ExpectLine(report, 6, {D(1.25), D(0), D(0)});
  ExpectLine(report, 10, {D(4.218750000000001), D(11.250000000000002), D(15.000000000000004)});

  // Fecundity and transition given apart, both on the first class: the
  // projection matrix is their sum (lambda 1.6 of [[0.8, 2], [0.4, 0.6]]).
  dGenerationFT(report, Table({{0.5, 2}, {0, 0}}), Table({{0.3, 0}, {0.4, 0.6}}));
  ExpectLine(report, 1, {T("r"), D(0.4700036292457356)});
  ExpectLine(report, 2, {T("Ro"), D(3.5714285714285716)});
  ExpectLine(report, 3, {T("T"), D(2.708416694262021)});
  ExpectLine(report, 4, {T("mu1"), D(3.428571428571429)});
  ExpectLine(report, 6, {D(1.4285714285714286), D(0)});
  ExpectLine(report, 7, {D(1.4285714285714286), D(2.5)});
  ExpectLine(report, 8, {T("R (expected lifetime production)")});
  ExpectLine(report, 9, {D(3.5714285714285716), D(5)});
}

TEST(LifeHistory, ValuesWithoutALogarithmShowTheNumericCode) {
  HostValue report;
  // No fecundity: lambda 0 (nilpotent transitions) and Ro 0.
  dGeneration(report, Table({{0, 0}, {0.5, 0}}), 0);
  ExpectLine(report, 1, {T("r"), D(999997)});
  ExpectLine(report, 2, {T("Ro"), D(0)});
  ExpectLine(report, 3, {T("T"), D(999997)});
  ExpectLine(report, 4, {T("mu1"), D(999997)});
  ExpectLine(report, 6, {D(1), D(0)});
  ExpectLine(report, 7, {D(0.5), D(1)});

  // A stationary population (lambda 1, Ro 1) has no generation time here.
  dGenerationFT(report, D(0.5), D(0.5));
  ExpectLine(report, 1, {T("r"), D(0)});
  ExpectLine(report, 2, {T("Ro"), D(1)});
  ExpectLine(report, 3, {T("T"), D(999997)});
  ExpectLine(report, 4, {T("mu1"), D(2)});
}

TEST(LifeHistory, SingularTransitionsLeaveTheResult) {
  // Class 2 stays in class 2 for ever: I - T is singular.
  HostValue result = HostValue::Integer(5);
  dGenerationFT(result, Table({{0, 3}, {0, 0}}), Table({{0, 0}, {0.5, 1}}));
  EXPECT_EQ(result, HostValue::Integer(5));
}

TEST(LifeHistory, LargeReportsGoToTheClipboard) {
  const testing_support::HostVersion version(9);
  auto leslie = [](std::int32_t n) {
    std::vector<std::vector<double>> m(n, std::vector<double>(n, 0.0));
    for (std::int32_t j = 0; j < n; ++j) m[0][j] = 1;
    for (std::int32_t i = 1; i < n; ++i) m[i][i - 1] = 0.5;
    return Table(m);
  };
  testing_support::ClipboardProbe clipboard;
  HostValue report;
  dGeneration(report, leslie(35), 0);  // 130 x 42 = 5460 cells
  EXPECT_EQ(report.AsArray().CellCount(), 5460);
  EXPECT_EQ(clipboard.Text(), "");

  dGeneration(report, leslie(36), 0);  // 133 x 43 = 5719 cells
  EXPECT_EQ(report, testing_support::SavedToClipboard());
  EXPECT_TRUE(testing_support::TabText(clipboard.Text(), 133, 43, "r\t"));
}

}  // namespace
}  // namespace quorbit
