// Reciprocal averaging and correspondence analysis.
//
// Reference values from numpy (/usr/bin/python3), D the table, r and c its
// row and column sums, T its total:
//   reciprocal averaging: the SVD of (D/T - r c'/T^2) / sqrt(r c') T; column
//     scores Vt[k] / sqrt(c/T) (sign: positive weighted product with 1..C),
//     row scores D x / r;
//   correspondence analysis: eigh of Q Q', Q = D / sqrt(r c'), eigenvalues
//     decreasing, each eigenvector with a non-negative first element; scores
//     sqrt(T) E / sqrt(r); in the full table E standardised by rows
//     (ddof 1), G = sqrt(lambda) E, H = sqrt(lambda) standardised((E D) / c).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "population_fixtures.h"
#include "quorbit/host_value_builders.h"
#include "quorbit/library_state.h"
#include "quorbit/ordination_exports.h"
#include "quorbit/workbook.h"

namespace quorbit {
namespace {

using testing_support::Rows;
using testing_support::T;
using testing_support::Table;

const Rows kTable3x5 = {{5, 3, 0, 1, 0}, {1, 4, 6, 2, 0}, {0, 1, 3, 5, 7}};
const Rows kTable4x6 = {{10, 4, 0, 1, 2, 0}, {3, 8, 5, 0, 1, 1}, {0, 2, 9, 6, 1, 0}, {1, 0, 2, 7, 8, 5}};

// Cells [line, first..first+n-1] of a result are within tol of `expected`.
::testing::AssertionResult Line(const HostValue& result, std::int32_t line, std::int32_t first,
                                const std::vector<double>& expected, double tol) {
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const std::int32_t j = first + static_cast<std::int32_t>(k);
    const HostValue cell = result.AsArray().Get(line, j);
    if (cell.Type() != kVarDouble) return ::testing::AssertionFailure() << "[" << line << ", " << j << "] is " << cell;
    if (!(std::fabs(cell.AsDouble() - expected[k]) <= tol))
      return ::testing::AssertionFailure()
             << "[" << line << ", " << j << "] = " << cell.AsDouble() << ", expected " << expected[k];
  }
  return ::testing::AssertionSuccess();
}

// A table of positive counts with no structure worth naming.
Rows Counts(std::int32_t r, std::int32_t c) {
  Rows d(r, std::vector<double>(c));
  for (std::int32_t i = 0; i < r; ++i)
    for (std::int32_t j = 0; j < c; ++j) d[i][j] = (131 * i + 71 * j + 17 * i * j) % 97 + 1;
  return d;
}

TEST(ReciprocalAveraging, TwoAxesOfAThreeByFiveTable) {
  auto sheet = Worksheet::Create();
  for (std::int32_t i = 1; i <= 3; ++i)
    for (std::int32_t j = 1; j <= 5; ++j)
      sheet->SetValue(i, j, HostValue::Integer(static_cast<int>(kTable3x5[i - 1][j - 1])));
  HostValue result;
  dRA(result, sheet->Range(1, 1, 3, 5), 0);
  ASSERT_EQ(result.AsArray().ElementType(), kVarDouble);
  ASSERT_EQ(result.AsArray().Bound(1), (ArrayBound{1, 4}));
  ASSERT_EQ(result.AsArray().Bound(2), (ArrayBound{1, 5}));
  const double tol = 1e-9;
  EXPECT_TRUE(Line(result, 1, 1, {-1.1467635959905764, -0.14619100441966898, 0.76383471383568, 0, 0}, tol));
  EXPECT_TRUE(Line(result, 2, 1, {0.47548450898556915, -0.6911164857915657, 0.29407210840126363, 0, 0}, tol));
  EXPECT_TRUE(
      Line(result, 3, 1,
           {-1.7362521966984705, -0.7222311092609737, 0.278421613594416, 0.5270819473600862, 1.3532731361497392}, tol));
  EXPECT_TRUE(Line(
      result, 4, 1,
      {1.1092847315075218, -0.5150430897980653, -1.4316265121765053, 0.27806619272670874, 1.160677913873465}, tol));

  // A tolerance larger than any change stops after one round.
  dRA(result, Table(kTable3x5), 1e6);
  EXPECT_TRUE(Line(result, 1, 1, {1.6666666666666667, 2.6923076923076925, 4.125}, 1e-15));
  EXPECT_TRUE(Line(
      result, 3, 1,
      {-1.637660764398051, -0.7626797935826146, 0.1580212279604742, 0.5484416611426758, 1.4453826563233627}, 1e-15));
}

TEST(ReciprocalAveraging, EmptyRowsAndColumnsScoreZeroAndChangeNothingElse) {
  // The 3 x 5 table with an empty row 2 and an empty column 4 put in.
  const Rows padded = {{5, 3, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0}, {1, 4, 6, 0, 2, 0}, {0, 1, 3, 0, 5, 7}};
  HostValue plain, result;
  dRA(plain, Table(kTable3x5), 0);
  dRA(result, Table(padded), 0);
  ASSERT_TRUE(result.IsArray()) << result;
  const HostArray& p = plain.AsArray();
  const HostArray& a = result.AsArray();
  for (std::int32_t line = 1; line <= 2; ++line) {
    EXPECT_EQ(a.Get(line, 2).AsDouble(), 0.0);
    EXPECT_NEAR(a.Get(line, 1).AsDouble(), p.Get(line, 1).AsDouble(), 1e-9);
    EXPECT_NEAR(a.Get(line, 3).AsDouble(), p.Get(line, 2).AsDouble(), 1e-9);
    EXPECT_NEAR(a.Get(line, 4).AsDouble(), p.Get(line, 3).AsDouble(), 1e-9);
  }
  for (std::int32_t line = 3; line <= 4; ++line) {
    EXPECT_EQ(a.Get(line, 4).AsDouble(), 0.0);
    for (std::int32_t j : {1, 2, 3}) EXPECT_NEAR(a.Get(line, j).AsDouble(), p.Get(line, j).AsDouble(), 1e-9);
    for (std::int32_t j : {5, 6}) EXPECT_NEAR(a.Get(line, j).AsDouble(), p.Get(line, j - 1).AsDouble(), 1e-9);
  }

  // A single column has no second axis, and no spread on the first.
  dRA(result, Table({{1}, {2}, {3}}), 0);
  for (std::int32_t line = 1; line <= 4; ++line) EXPECT_EQ(result.AsArray().Get(line, 1).AsDouble(), 0.0);
}

TEST(CorrespondenceAnalysis, ScoresTable) {
  HostValue result;
  dCA(result, Table(kTable4x6), 0);
  const HostArray& a = result.AsArray();
  ASSERT_EQ(a.Bound(1), (ArrayBound{1, 9}));
  ASSERT_EQ(a.Bound(2), (ArrayBound{1, 5}));
  EXPECT_EQ(a.Get(1, 1), T("EigVal"));
  EXPECT_EQ(a.Get(1, 2), T("EigVect"));
  EXPECT_EQ(a.Get(1, 3), T(""));
  EXPECT_EQ(a.Get(6, 1), T("Scores"));
  EXPECT_EQ(a.Get(7, 1), T(""));
  // Four taxa take several rotations; the scores table's Jacobi method stops
  // when the squares off the diagonal are below 1E-8 of the whole, which
  // leaves the vectors good to about 1E-5.
  const double tol = 1e-4;
  const std::vector<double> lambda = {1, 0.49751437484680766, 0.3278609154806878, 0.10000851053584509};
  const Rows vectors = {{0.4729526514634585, 0.4866642633922874, 0.48666426339228797, 0.550119604220181},
                        {0.668458711122966, 0.33237692124857243, -0.3270033191617089, -0.579445737754942},
                        {0.37628514497033244, -0.3822827047918486, -0.624770987401148, 0.5673893166014662},
                        {0.4334607602449881, -0.711718631606052, 0.5156432267526281, -0.1991994514469944}};
  const Rows scores = {{1, 1, 1, 1},
                       {1.4133734297810838, 0.6829696492028057, -0.6719279465525907, -1.0533086501731426},
                       {0.7956084902071959, -0.7855162861705758, -1.2837823411281304, 1.0313926503414943},
                       {0.9164992709179858, -1.4624427662820887, 1.0595461091766694, -0.36210207729166205}};
  for (std::int32_t k = 1; k <= 4; ++k) {
    EXPECT_TRUE(Line(result, 1 + k, 1, {lambda[k - 1]}, tol));
    EXPECT_TRUE(Line(result, 1 + k, 2, vectors[k - 1], tol));
    EXPECT_TRUE(Line(result, 5 + k, 2, scores[k - 1], tol));
  }
}

TEST(CorrespondenceAnalysis, FullTable) {
  // Two taxa: one Jacobi rotation is exact, so every value is checked closely.
  HostValue result;
  dCA(result, Table({{6, 3, 1, 0, 2}, {1, 2, 5, 4, 3}}), 1);
  const HostArray& a = result.AsArray();
  ASSERT_EQ(a.Bound(1), (ArrayBound{1, 7}));
  ASSERT_EQ(a.Bound(2), (ArrayBound{1, 6}));
  const HostValue _ = T("");
  auto expectTexts = [&](std::int32_t line, std::vector<std::pair<std::int32_t, HostValue>> cells) {
    for (const auto& [j, v] : cells) EXPECT_EQ(a.Get(line, j), v) << "[" << line << ", " << j << "]";
  };
  const double tol = 1e-13;
  expectTexts(1, {{1, T("EigVal")}, {2, T("EigVect")}, {3, _}, {4, _}, {5, _}, {6, _}});
  EXPECT_TRUE(Line(result, 2, 1, {1, 0.6666666666666669, 0.7453559924999299}, tol));
  EXPECT_TRUE(Line(result, 3, 1, {0.38642857142857145, 0.7453559924999299, -0.6666666666666669}, tol));
  expectTexts(2, {{4, _}, {5, _}, {6, _}});
  expectTexts(4, {{1, T("SiteScores")}, {2, T("Site 1")}, {3, T("Site 2")}, {6, T("Site 5")}});
  expectTexts(5, {{1, _}});
  EXPECT_TRUE(Line(
      result, 5, 2,
      {0.8262905305908917, 0.3566095974129112, -0.4348897529425746, -0.7393125800023769, -0.0086977950588515}, tol));
  expectTexts(6, {{1, T("TaxonScores")}, {2, T("Taxon 1")}, {3, T("Taxon 2")}, {4, _}, {5, _}, {6, _}});
  expectTexts(7, {{1, _}, {4, _}, {5, _}, {6, _}});
  EXPECT_TRUE(Line(result, 7, 2, {0.4395614697790125, -0.4395614697790125}, tol));
}

TEST(CorrespondenceAnalysis, MoreRowsThanColumnsLeavesZeroAxes) {
  // Six taxa at three sites: axes 4 to 6 have eigenvalue 0 (or rounding
  // just below it) and show scores of 0.
  const Rows tall = {{4, 1, 0}, {3, 2, 1}, {0, 5, 2}, {1, 1, 6}, {2, 0, 3}, {0, 3, 1}};
  HostValue result;
  dCA(result, Table(tall), 1);
  ASSERT_TRUE(result.IsArray()) << result;
  // The full table's Jacobi method stops at 1E-4 of the squares off the
  // diagonal: its values are good to about 1E-2.
  const double tol = 2e-2;
  EXPECT_TRUE(Line(result, 9, 2, {0.7017672820536593, -0.5110134303652335, -0.1907538516884257}, tol));
  EXPECT_TRUE(Line(result, 10, 2, {0.17253672061363307, 0.4367559403774542, -0.6092926609910873}, tol));
  EXPECT_TRUE(Line(result, 15, 2,
                   {0.8706101025857513, 0.32100836024963014, -0.6849872596923731, -0.15338602600601028,
                    0.35199044366628135, -0.7052356208032792},
                   tol));
  for (std::int32_t k = 4; k <= 6; ++k) {
    EXPECT_TRUE(Line(result, 7 + k, 2, {0, 0, 0}, tol));
    EXPECT_TRUE(Line(result, 13 + k, 2, {0, 0, 0, 0, 0, 0}, tol));
  }
}

TEST(CorrespondenceAnalysis, ShapesOfATenByTwentyTable) {
  HostValue result;
  dCA(result, Table(Counts(10, 20)), 0);
  ASSERT_EQ(result.AsArray().Bound(1), (ArrayBound{1, 21}));
  ASSERT_EQ(result.AsArray().Bound(2), (ArrayBound{1, 11}));
  EXPECT_TRUE(Line(result, 2, 1, {1}, 1e-4));
  EXPECT_TRUE(Line(result, 12, 2, std::vector<double>(10, 1.0), 1e-4));  // axis 1 is constant

  dCA(result, Table(Counts(10, 20)), 1);
  const HostArray& a = result.AsArray();
  ASSERT_EQ(a.Bound(1), (ArrayBound{1, 31}));
  ASSERT_EQ(a.Bound(2), (ArrayBound{1, 21}));
  EXPECT_EQ(a.Get(12, 21), T("Site 20"));
  EXPECT_EQ(a.Get(22, 11), T("Taxon 10"));
  EXPECT_EQ(a.Get(22, 12), T(""));
}

TEST(Ordination, DataThatCannotBeAnalysed) {
  HostValue withText = HostValue::Array(HostArray::HostValues(2, 2));
  for (std::int32_t i = 1; i <= 2; ++i)
    for (std::int32_t j = 1; j <= 2; ++j) withText.AsArray().Set(i, j, HostValue::Double(i + j));
  withText.AsArray().Set(1, 2, T("none"));
  const HostValue noCells = HostValue::Array(HostArray(kVarDouble, {{1, 0}, {1, 0}}));
  const HostValue code = HostValue::Integer(999996);
  HostValue result;
  for (const HostValue& data : {withText, noCells}) {
    dRA(result, data, 0);
    EXPECT_EQ(result, code);
    dCA(result, data, 0);
    EXPECT_EQ(result, code);
    dCA(result, data, 1);
    EXPECT_EQ(result, code);
  }
  // Forty taxa need more than the scores table's 1000 Jacobi rotations.
  dCA(result, Table(Counts(40, 40)), 0);
  EXPECT_EQ(result, code);
}

TEST(Ordination, LargeTablesGoToTheClipboard) {
  const testing_support::HostVersion version(9);
  testing_support::ClipboardProbe clipboard;
  HostValue result;
  dCA(result, Table(Counts(40, 40)), 1);  // 121 x 41 = 4961 cells
  EXPECT_EQ(result.AsArray().CellCount(), 4961);
  EXPECT_EQ(clipboard.Text(), "");

  dCA(result, Table(Counts(43, 43)), 1);  // 130 x 44 = 5720 cells
  EXPECT_EQ(result, testing_support::SavedToClipboard());
  EXPECT_TRUE(testing_support::TabText(clipboard.Text(), 130, 44, "EigVal\tEigVect\t\t"));
}

}  // namespace
}  // namespace quorbit
