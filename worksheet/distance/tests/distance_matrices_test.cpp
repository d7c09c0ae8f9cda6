// Distance matrices between the rows of a table and their output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <QLocale>

#include "platform/parallel.h"
#include "quorbit/bad_input_table.h"
#include "quorbit/distance_matrices.h"
#include "quorbit/host_value_builders.h"
#include "quorbit/library_state.h"
#include "quorbit/mantel_statistics.h"
#include "quorbit/parser_setup.h"
#include "quorbit/services.h"

namespace quorbit {
namespace {

using testing_support::Rows;
using testing_support::Table;
using Export = void (*)(HostValue&, const HostValue&, std::int32_t);

const HostValue kUntouched = HostValue::Text("as passed");
const HostValue kNumError = HostValue::Integer(kDllNumError);

class DistanceMatrices : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Services().clipboard = &board_;
    Library.hostMajorVersion = 9;
  }
  void TearDown() override {
    QLocale::setDefault(QLocale::c());
    Services().clipboard = nullptr;
    Library.hostMajorVersion = 7;
  }
  // The lower triangle, row by row, and checks that the cells above are 0.
  static std::vector<double> LowerTriangle(const HostValue& v) {
    std::vector<double> cells;
    const HostArray& a = v.AsArray();
    EXPECT_EQ(a.ElementType(), kVarDouble);
    const std::int32_t n = a.Bound(1).upper;
    EXPECT_EQ(a.Bound(2), (ArrayBound{1, n}));
    for (std::int32_t i = 1; i <= n; ++i)
      for (std::int32_t j = 1; j <= n; ++j) {
        if (j <= i)
          cells.push_back(a.Get(i, j).AsDouble());
        else
          EXPECT_EQ(a.Get(i, j).AsDouble(), 0.0) << i << ", " << j;
      }
    return cells;
  }
  platform::ui::MemoryClipboard board_;
};

// Reference values: the formulas written out over the rows in mpmath at 30
// digits, `/usr/bin/python3 tests/distance_reference.py`.
//   Q = [[1,2,0.5,4,3],[2,1,1.5,3,3],[0.25,4,2,1,5],[3,3,3,3,3]]
//   B = [[1,0,3,0,0,2,1,0],[0,0,2,5,0,1,1,0],[4,1,0,0,-1,0,2,2],[1,1,1,0,0,0,0,0]]
const Rows kQ = {{1, 2, 0.5, 4, 3}, {2, 1, 1.5, 3, 3}, {0.25, 4, 2, 1, 5}, {3, 3, 3, 3, 3}};
const Rows kB = {
    {1, 0, 3, 0, 0, 2, 1, 0}, {0, 0, 2, 5, 0, 1, 1, 0}, {4, 1, 0, 0, -1, 0, 2, 2}, {1, 1, 1, 0, 0, 0, 0, 0}};

const std::vector<double> kCanberraQ = {0.0,
                                        0.2619047619047619,
                                        0.0,
                                        0.4766666666666667,
                                        0.4541269841269841,
                                        0.0,
                                        0.31142857142857144,
                                        0.20666666666666667,
                                        0.3878021978021978,
                                        0.0};
const std::vector<double> kCydQ = {0.0,
                                   0.06932943062358506,
                                   0.0,
                                   0.19001548277783784,
                                   0.21345878931570234,
                                   0.0,
                                   0.13090567763561786,
                                   0.056794223707507405,
                                   0.1986539356619385,
                                   0.0};

struct MeasureCase {
  const char* name;
  Export measure;
  const Rows* data;
  std::vector<double> lower;
};

TEST_F(DistanceMatrices, MeasuresMatchTheirFormulas) {
  const MeasureCase cases[] = {
      {"Euclidean",
       dEuclidean,
       &kQ,
       {0.0, 2.0, 0.0, 4.451123453691214, 4.5069390943299865, 0.0, 3.5, 2.692582403567252, 4.190763653560053, 0.0}},
      {"MeanCensoredEuclidean",
       dMeanCensoredEuclidean,
       &kQ,
       {0.0, 0.8944271909999159, 0.0, 1.9906029237394383, 2.0155644370746373, 0.0, 1.5652475842498528,
        1.2041594578792296, 1.8741664813991312, 0.0}},
      {"BrayCurtis",
       dBrayCurtis,
       &kQ,
       {0.0, 0.19047619047619047, 0.0, 0.4065934065934066, 0.4065934065934066, 0.0, 0.2549019607843137,
        0.17647058823529413, 0.3211009174311927, 0.0}},
      // Canberra and CYD: the mean term over the 5 attributes.
      {"Canberra", dCanberra, &kQ, kCanberraQ},
      {"CYD", dCYD, &kQ, kCydQ},
      {"Jaccard",
       dJaccard,
       &kB,
       {0.0, 0.4, 0.0, 0.6666666666666666, 0.8571428571428571, 0.0, 0.6, 0.8333333333333334, 0.6, 0.0}},
      {"Sorenson",
       dSorenson,
       &kB,
       {0.0, 0.25, 0.0, 0.5, 0.75, 0.0, 0.42857142857142855, 0.7142857142857143, 0.42857142857142855, 0.0}},
      {"SimpleMatching",
       dSimpleMatching,
       &kB,
       {0.0, 0.25, 0.0, 0.5714285714285714, 0.8571428571428571, 0.0, 0.375, 0.625, 0.42857142857142855, 0.0}},
      {"BUB",
       dBUB,
       &kB,
       {0.0, 0.25, 0.0, 0.5395042867796359, 0.8571428571428571, 0.0, 0.4027121458763403, 0.6743803584745448,
        0.42857142857142855, 0.0}},
  };
  for (const MeasureCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostValue result = kUntouched;
    c.measure(result, Table(*c.data), 0);
    ASSERT_TRUE(result.IsArray()) << result;
    const std::vector<double> got = LowerTriangle(result);
    ASSERT_EQ(got.size(), c.lower.size());
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.lower[k], 4e-16 * (1 + c.lower[k])) << k;
    EXPECT_TRUE(board_.Text().empty());  // small results stay off the clipboard
  }
}

// Rows added to the table add rows of distances and change none of the
// others (values of the script above: Q with the rows (5, 0.5, 1, 2, 8) and
// (0.5, 2, 2, 1, 0.25) added, 6 rows of 5 columns).
TEST_F(DistanceMatrices, CanberraAndCyDoNotDependOnOtherRows) {
  Rows q6 = kQ;
  q6.push_back({5, 0.5, 1, 2, 8});
  q6.push_back({0.5, 2, 2, 1, 0.25});
  const MeasureCase cases[] = {
      {"Canberra", dCanberra, &q6, kCanberraQ},
      {"CYD", dCYD, &q6, kCydQ},
  };
  const std::vector<double> addedRows[] = {
      {0.4775757575757576, 0.3232900432900433, 0.515995115995116, 0.4237662337662338, 0.0, 0.4758974358974359,
       0.48446886446886445, 0.3142857142857143, 0.4920879120879121, 0.6048484848484849, 0.0},
      {0.18734365257873623, 0.08102079868911005, 0.33980723852905464, 0.16598807420732786, 0.0, 0.27214067252395396,
       0.255665330199175, 0.22214626881759614, 0.27949993908091614, 0.4500701604274492, 0.0},
  };
  for (std::size_t m = 0; m < std::size(cases); ++m) {
    SCOPED_TRACE(cases[m].name);
    std::vector<double> expected = cases[m].lower;
    expected.insert(expected.end(), addedRows[m].begin(), addedRows[m].end());
    HostValue result;
    cases[m].measure(result, Table(q6), 0);
    ASSERT_TRUE(result.IsArray()) << result;
    const std::vector<double> got = LowerTriangle(result);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], expected[k], 4e-16 * (1 + expected[k])) << k;
  }
}

TEST_F(DistanceMatrices, EdgesOfTheMeasures) {
  HostValue result;
  dEuclidean(result, Table({{0, 0}, {3, 4}}), 0);
  EXPECT_EQ(LowerTriangle(result), (std::vector<double>{0, 5, 0}));

  dMeanCensoredEuclidean(result, Table({{1, 0, 0}, {3, 0, 0}}), 0);
  EXPECT_EQ(LowerTriangle(result), (std::vector<double>{0, 2, 0}));

  // Rows without a positive value: Jaccard's quotient is 0, the others
  // divide by zero and give the error number.
  const HostValue empty = Table({{0, 0, 0}, {0, 0, 0}});
  dJaccard(result, empty, 0);
  EXPECT_EQ(LowerTriangle(result), (std::vector<double>{1, 1, 1}));
  for (Export e : {dSorenson, dBUB, dMeanCensoredEuclidean, dBrayCurtis}) {
    result = kUntouched;
    e(result, empty, 0);
    EXPECT_EQ(result, kNumError);
  }
  // One all-zero row spoils the whole result through its diagonal cell.
  dMeanCensoredEuclidean(result, Table({{1, 2}, {0, 0}}), 0);
  EXPECT_EQ(result, kNumError);
  // CYD on a table with absences: a zero is taken as 0.1 in every term,
  // a double zero adds nothing and counts in the divisor (distance_reference.py,
  // checked against R's vegan); a negative abundance has no logarithm.
  dCYD(result, Table({{1, 0, 3, 0}, {2, 0, 1, 5}, {0, 0, 4, 2}}), 0);
  const std::vector<double> cao = LowerTriangle(result);
  const std::vector<double> caoReference = {0.0, 0.4076811630614466, 0.0, 0.4055226762840608, 0.3415261008776193, 0.0};
  ASSERT_EQ(cao.size(), caoReference.size());
  for (std::size_t k = 0; k < cao.size(); ++k) EXPECT_NEAR(cao[k], caoReference[k], 1e-15) << k;
  dCYD(result, Table({{1, 2}, {1, -2}}), 0);
  EXPECT_EQ(result, kNumError);
  // Canberra: a pair of zeros adds nothing.
  dCanberra(result, Table({{0, 1}, {0, 3}}), 0);
  EXPECT_EQ(LowerTriangle(result), (std::vector<double>{0, 0.25, 0}));

  // A table that does not convert leaves the result as passed.
  HostArray mixed = HostArray::HostValues(2, 2);
  mixed.Set(1, 1, HostValue::Text("x"));
  result = kUntouched;
  dEuclidean(result, HostValue::Array(mixed), 0);
  EXPECT_EQ(result, kUntouched);
}

// Abundances in whole halves, zeros among them, on enough sites for the
// logarithms of the pairs' means to come from tables: the values of the
// formula all the same (distance_reference.py, mpmath).
TEST_F(DistanceMatrices, CaoIndexOfAbundancesInWholeUnits) {
  Rows halves(60, std::vector<double>(10));
  for (int i = 1; i <= 60; ++i)
    for (int j = 1; j <= 10; ++j) halves[i - 1][j - 1] = ((7 * i + 3 * j) % 13) / 2.0;
  HostValue result;
  dCYD(result, Table(halves), 0);
  ASSERT_TRUE(result.IsArray()) << result;
  struct Cell {
    std::int32_t i, j;
    double value;
  };
  const Cell cells[] = {{2, 1, 0.3770860413244343},
                        {37, 12, 0.35758179839110554},
                        {60, 1, 0.2953053158763506},
                        {60, 59, 0.41943886917802664},
                        {45, 45, 0.0}};
  for (const Cell& c : cells)
    EXPECT_NEAR(result.AsArray().Get(c.i, c.j).AsDouble(), c.value, 4e-16 * (1 + c.value)) << c.i << ", " << c.j;
}

// The measures share the rows of their triangle among the processors: every
// cell is the same to the last bit when they run on one thread (for dCYD
// with tables of logarithms, eighths, and without, sevenths).
TEST_F(DistanceMatrices, SameMatricesOnOneThreadAndOnAll) {
  Library.hostMajorVersion = 16;
  for (const double units : {8.0, 7.0}) {
    Rows sites(300, std::vector<double>(8));
    for (int i = 1; i <= 300; ++i)
      for (int j = 1; j <= 8; ++j) sites[i - 1][j - 1] = ((131 * i + 71 * j + 17 * i * j) % 997) / units;
    const HostValue table = Table(sites);
    for (Export e : {dEuclidean, dMeanCensoredEuclidean, dBrayCurtis, dCanberra, dCYD, dJaccard, dSorenson,
                     dSimpleMatching, dBUB}) {
      HostValue shared, alone;
      e(shared, table, 0);
      platform::RunOnOneThread([&] { e(alone, table, 0); });
      ASSERT_TRUE(shared.IsArray()) << shared;
      EXPECT_EQ(alone, shared);
    }
  }
}

// Bad input of the family, each with its error value: NaN and infinite cells
// (not numbers: a result left as passed, a cell that does not count),
// matrices over different objects, counts past the work limit.
TEST_F(DistanceMatrices, BadInputGivesTheErrorValue) {
  using testing_support::BlockWith;
  using testing_support::kInf;
  using testing_support::kNaN;
  using testing_support::Scalar;
  HostValue r;
  const HostValue withNaN = BlockWith(3, 2, 1, 2, 2, kNaN);
  const HostValue lower2 = Table({{0, 1}, {3, 0}});
  const HostValue lower3 = Table({{0, 1, 2}, {4, 0, 3}, {5, 6, 0}});
  const HostValue tooMuch = HostValue::Integer(kDllMemError);
  const HostValue sites100 = HostValue::Array(HostArray::Doubles(100, 100));
  const std::vector<testing_support::BadInput> table = {
      {"dEuclidean NaN cell", testing_support::Into(r, kUntouched, [&] { dEuclidean(r, withNaN, 0); }), kUntouched},
      {"dBrayCurtis infinite cell",
       testing_support::Into(r, kUntouched, [&] { dBrayCurtis(r, BlockWith(2, 2, 1, 1, 1, kInf), 0); }), kUntouched},
      {"dBinaryDistance NaN cell", testing_support::Into(r, kUntouched, [&] { dBinaryDistance(r, withNaN, "a", 0); }),
       kUntouched},
      {"dPheloung infinite reference",
       testing_support::Into(r, kUntouched, [&] { dPheloung(r, BlockWith(2, 2, 1, 2, 2, -kInf), lower2); }),
       kUntouched},
      {"dEuclidean of 4097 rows: 4097 x 4097 cells",
       testing_support::Into(r, kUntouched, [&] { dEuclidean(r, BlockWith(4097, 1, 1, 1, 1, 0), 0); }), tooMuch},
      {"dMCorrel of matrices of different orders", [&] { return Scalar(dMCorrel(lower2, lower3, 0)); }, Scalar(kNaN)},
      {"dMSumProducts of matrices of different orders", [&] { return Scalar(dMSumProducts(lower3, lower2, 0)); },
       Scalar(kNaN)},
      {"dMantel of matrices of different orders",
       testing_support::Into(r, kUntouched, [&] { dMantel(r, lower3, lower2, 9, 0, 0); }), ErrorResult(kDllDimError)},
      {"dMantel iterations past the limit",
       testing_support::Into(r, kUntouched, [&] { dMantel(r, lower3, lower3, 2147483647, 0, 0); }), tooMuch},
      // Each permutation of 100 sites counts 4950 products, 100 draws and 64
      // steps: 2^24 of them pass the budget of 2^36 steps, "too much work".
      {"dMantel 2^24 permutations of 100 sites",
       testing_support::Into(r, kUntouched, [&] { dMantel(r, sites100, sites100, 1 << 24, 0, 0); }),
       HostValue::Integer(999998)},
      {"dLowerTriangle NaN cell",
       testing_support::Into(r, kUntouched, [&] { dLowerTriangle(r, BlockWith(3, 3, 1, 3, 1, kNaN)); }), kUntouched},
  };
  testing_support::ExpectErrorValues(table);
  // A NaN distance is not a number: it takes no part, as a text would.
  auto withCell = [&](const HostValue& cell) {
    HostValue m = HostValue::Array(HostArray::HostValues(3, 3));
    for (std::int32_t i = 1; i <= 3; ++i)
      for (std::int32_t j = 1; j <= 3; ++j) m.AsArray().Set(i, j, lower3.AsArray().Get(i, j));
    m.AsArray().Set(3, 1, cell);
    return m;
  };
  EXPECT_EQ(dMSumProducts(withCell(HostValue::Double(kNaN)), lower3, 0),
            dMSumProducts(withCell(HostValue::Text("x")), lower3, 0));
}

TEST_F(DistanceMatrices, BubKeepsItsValueWhenTheProductPassesTwoToThe31) {
  // a = d = 46341, b = 1: a d = 2147488281 > 2^31 - 1. Reference (mpmath):
  // 1 - (sqrt(a d) + a) / (sqrt(a d) + a + b + c) = 1.0789465166211711e-05.
  const std::int32_t half = 46341;
  HostArray a = HostArray::Doubles(2, 2 * half + 1);
  for (std::int32_t k = 1; k <= half; ++k) {
    a.SetDouble(1, k, 1);
    a.SetDouble(2, k, 1);
  }
  a.SetDouble(2, 2 * half + 1, 1);
  HostValue result;
  dBUB(result, HostValue::Array(std::move(a)), 0);
  EXPECT_NEAR(result.AsArray().Get(2, 1).AsDouble(), 1.0789465166211711e-05, 1e-19);
}

TEST_F(DistanceMatrices, BinaryCountsSkipNegativeValues) {
  const extended x[] = {0, 1, 0, 2, 0, -1, 3};
  const extended y[] = {0, 1, 5, 0, 0, 0, -2};
  std::int32_t a = 9, b = 9, c = 9, d = 9;
  CountBinaryMatches(x, y, a, b, c, d, 6);
  EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{1, 1, 1, 1}));
  CountBinaryMatches(x, y, a, b, c, d, 0);
  EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(DistanceMatrices, LargeResultsAreAlsoCopiedToTheClipboard) {
  // At host version 9 an array may hold 5461 cells: 73 x 73 = 5329 is only
  // returned, 74 x 74 = 5476 is returned and copied.
  for (std::int32_t n : {73, 74}) {
    SCOPED_TRACE(n);
    board_.SetText("");
    Rows rows(static_cast<std::size_t>(n), std::vector<double>{0});
    for (std::int32_t i = 0; i < n; ++i) rows[static_cast<std::size_t>(i)][0] = i;
    HostValue result;
    dEuclidean(result, Table(rows), 0);
    ASSERT_EQ(result.AsArray().Bound(1), (ArrayBound{1, n}));
    EXPECT_EQ(result.AsArray().Get(n, 1).AsDouble(), n - 1);
    const std::string text = board_.Text();
    if (n == 73) {
      EXPECT_TRUE(text.empty());
    } else {
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 74);
      EXPECT_EQ(text.substr(0, 5), "0\t0\t0");
      EXPECT_EQ(text.substr(text.size() - 7), "\t1\t0\t\r\n");  // the diagonal closes row 74
    }
  }
  // From version 10 there is no limit.
  Library.hostMajorVersion = 10;
  board_.SetText("");
  HostValue result;
  dEuclidean(result, Table(Rows(74, std::vector<double>{1})), 0);
  EXPECT_TRUE(board_.Text().empty());
}

TEST_F(DistanceMatrices, ToFileFilesTheMatrixAndReturnsItsPath) {
  HostValue result;
  dEuclidean(result, Table({{0, 0}, {3, 4}}), 1);
  const HostArray& a = result.AsArray();
  ASSERT_EQ(a.Bound(1), (ArrayBound{1, 2}));
  ASSERT_EQ(a.Bound(2), (ArrayBound{1, 1}));
  const std::string path = a.Get(2, 1).AsText();
  EXPECT_EQ(a.Get(1, 1).AsText(), "Distance matrix filed as " + path);
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "0\t0\t\r\n5\t0\t\r\n");
  std::filesystem::remove(path);
  EXPECT_TRUE(board_.Text().empty());
}

TEST_F(DistanceMatrices, ClipboardFailureReachesTheHandler) {
  class Closed : public platform::ui::Clipboard {
   public:
    void SetText(std::string_view) override { throw platform::ui::ClipboardError("Cannot open clipboard"); }
    std::string Text() override { return {}; }
  } closed;
  Services().clipboard = &closed;
  HostValue result;
  dJaccard(result, Table(Rows(74, std::vector<double>{1})), 0);
  EXPECT_EQ(result, kNumError);
}

TEST_F(DistanceMatrices, PheloungScoresAgainstTheNearestReferenceItem) {
  // Attributes in rows. Reference (mpmath): scores 10, 3.876... -> 3 and
  // -26.742... -> -26 (toward zero).
  const HostValue reference = Table({{10, 12, 14}, {100, 80, 90}});
  HostValue result;
  dPheloung(result, reference, Table({{12, 11, 20}, {80, 95, 60}}));
  const HostArray& a = result.AsArray();
  ASSERT_EQ(a.Bound(1), (ArrayBound{1, 1}));
  ASSERT_EQ(a.Bound(2), (ArrayBound{1, 3}));
  EXPECT_EQ(a.Get(1, 1), HostValue::Integer(10));
  EXPECT_EQ(a.Get(1, 2), HostValue::Integer(3));
  EXPECT_EQ(a.Get(1, 3), HostValue::Integer(-26));

  result = kUntouched;
  dPheloung(result, reference, Table({{1, 2}, {3, 4}, {5, 6}}));  // three attribute rows
  EXPECT_EQ(result, kUntouched);
  dPheloung(result, Table({{1, 1}, {2, 3}}), Table({{1}, {2}}));  // an attribute of zero variance
  EXPECT_EQ(result, kNumError);
  // Far off every reference item on an attribute of tiny variance: beyond a
  // 32-bit score.
  dPheloung(result, Table({{0, 1e-12}, {0, 1}}), Table({{1e9}, {0}}));
  EXPECT_EQ(result, kNumError);
}

TEST_F(DistanceMatrices, RaggedColumns) {
  // Column 1: numbers (one as a text) from the top, then a blank; column 2:
  // a blank above a number.
  HostArray column1 = HostArray::HostValues(3, 1);
  column1.Set(1, 1, HostValue::Double(1));
  column1.Set(2, 1, HostValue::Text("2.5"));
  EXPECT_TRUE(CheckRaggedColumns(HostValue::Array(column1), 1));
  HostArray both = HostArray::HostValues(3, 2);
  both.Set(1, 2, HostValue::Double(1));
  both.Set(3, 2, HostValue::Double(4));
  EXPECT_FALSE(CheckRaggedColumns(HostValue::Array(both), 1));
  EXPECT_FALSE(CheckRaggedColumns(HostValue::Array(both), 4));
  EXPECT_TRUE(CheckRaggedColumns(HostValue::Array(both), 2));  // other methods do not look
  EXPECT_FALSE(CheckRaggedColumns(HostValue::Double(1), 2));
  EXPECT_FALSE(CheckRaggedColumns(HostValue::Array(HostArray(kVarVariant, {{1, 3}})), 1));
}

TEST_F(DistanceMatrices, BinaryDistanceEvaluatesTheFormulaOnTheCounts) {
  HostValue jaccard;
  dJaccard(jaccard, Table(kB), 0);
  // Spaces and brackets of every kind are normalised.
  for (const char* formula : {"1 - a/(a + b + c)", "1-a/{a+b+c}", "[1 - a / (a+b+c)]"}) {
    SCOPED_TRACE(formula);
    HostValue result;
    dBinaryDistance(result, Table(kB), formula, 0);
    ASSERT_TRUE(result.IsArray()) << result;
    const std::vector<double> got = LowerTriangle(result);
    const std::vector<double> want = LowerTriangle(jaccard);
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-15) << k;
  }
  // The variables in order: row j's presence against row i's.
  HostValue result;
  dBinaryDistance(result, Table({{1, 0, 0, 2}, {3, 4, 0, 0}}), "1000*a + 100*b + 10*c + d", 0);
  EXPECT_EQ(LowerTriangle(result), (std::vector<double>{2002, 1111, 2002}));

  for (const char* bad : {"1 - e/(a + b)", "1 - (a", "", "a b"}) {
    SCOPED_TRACE(bad);
    result = kUntouched;
    dBinaryDistance(result, Table(kB), bad, 0);
    EXPECT_EQ(result, HostValue::Text("Error in expression"));
  }
  result = kUntouched;
  dBinaryDistance(result, Table({{0, 0}, {0, 0}}), "a/(a+b+c)", 0);  // 0/0 in every cell
  EXPECT_EQ(result, kNumError);
  dBinaryDistance(result, Table({{0, 0}, {3, 4}}), nullptr, 0);
  EXPECT_EQ(result, HostValue::Text("Error in expression"));

  dBinaryDistance(result, Table(kB), "a+d", 1);
  ASSERT_EQ(result.AsArray().Bound(1), (ArrayBound{1, 2}));
  std::filesystem::remove(result.AsArray().Get(2, 1).AsText());
}

TEST_F(DistanceMatrices, DistanceMetricCountsOnlyNumberCells) {
  HostArray data = HostArray::HostValues(2, 4);
  data.Set(1, 1, HostValue::Double(1));
  data.Set(1, 2, HostValue::Double(-1));  // counts in none of a, b, c, d
  data.Set(1, 3, HostValue::Integer(0));
  data.Set(1, 4, HostValue::Double(2));
  data.Set(2, 1, HostValue::Double(5));
  data.Set(2, 2, HostValue::Double(1));
  data.Set(2, 3, HostValue::Double(0));
  // (2, 4) empty: 0, an absence
  HostValue result;
  dDistanceMetric(result, HostValue::Array(data), "1000*a + 100*b + 10*c + d", 0);
  EXPECT_EQ(LowerTriangle(result), (std::vector<double>{2001, 1011, 2002}));

  result = kUntouched;
  dDistanceMetric(result, HostValue::Array(data), "a+", 0);
  EXPECT_EQ(result, HostValue::Text("Error in expression"));

  // Larger than the host accepts: filed, the two cells returned.
  HostValue large;
  dDistanceMetric(large, Table(Rows(74, std::vector<double>{1, 0})), "b + c", 0);
  ASSERT_EQ(large.AsArray().Bound(1), (ArrayBound{1, 2}));
  const std::string path = large.AsArray().Get(2, 1).AsText();
  EXPECT_EQ(large.AsArray().Get(1, 1).AsText(), "Distance matrix filed as " + path);
  EXPECT_TRUE(std::filesystem::remove(path));
}

TEST(ParserSetup, VariablesAndFormulaChecks) {
  std::unique_ptr<Parser> parser;
  EXPECT_EQ(CreateParserWithVariables(parser, {"", "x", "y", "2bad", "z"}), 2);
  ASSERT_NE(parser, nullptr);
  EXPECT_EQ(CreateParserWithVariables(parser, {"", "x", "y"}), 0);
  EXPECT_EQ(SetParserVariables(*parser, {"", "x", "y"}, {0, 3, 4}), 0);
  AssignExpression(*parser, "x*y");
  EXPECT_EQ(parser->Value(), 12);
  EXPECT_EQ(SetParserVariables(*parser, {"", "x", "y"}, {0, 5}), 0);  // lengths differ: nothing set
  EXPECT_EQ(parser->Value(), 12);
  EXPECT_EQ(SetParserVariables(*parser, {"", "x", "1y"}, {0, 5, 6}), 2);
  EXPECT_EQ(parser->Value(), 20);

  std::string formula = " [x + y] / {2} ";
  EXPECT_TRUE(ValidateFormula(formula, {"", "x", "y"}));
  EXPECT_EQ(formula, "(x+y)/(2)");
  formula = "x + w";
  EXPECT_FALSE(ValidateFormula(formula, {"", "x", "y"}));
  formula = "x";
  EXPECT_FALSE(ValidateFormula(formula, {"", "x", "9"}));
  // A trial evaluation at the start values leaves no fault behind.
  std::feclearexcept(FE_ALL_EXCEPT);
  formula = "1/x";
  EXPECT_TRUE(ValidateFormula(formula, {"", "x"}));
  EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID), 0);
}

// The formula distances read their table as a range of numbers, by the one
// rule: an empty cell is 0 (an absence), a text (one that reads as a number
// too), NaN or an infinity does not convert and the cell shows 999996, as
// does a table of empty cells only.
TEST_F(DistanceMatrices, DistanceMetricCellsByTheRuleOfNumbers) {
  const char* const counts = "1000*a + 100*b + 10*c + d";
  for (const testing_support::CellKind& k : testing_support::CellKinds()) {
    SCOPED_TRACE(k.what);
    HostArray data = HostArray::HostValues(2, 2);
    data.Set(1, 1, HostValue::Double(3));
    data.Set(1, 2, k.cell);
    data.Set(2, 1, HostValue::Double(2));
    data.Set(2, 2, HostValue::Double(1));
    HostValue result;
    dDistanceMetric(result, HostValue::Array(std::move(data)), counts, 0);
    if (k.converts) {
      // Row 1 is (3, 0): a, then b against row 2's (2, 1).
      EXPECT_EQ(LowerTriangle(result), (std::vector<double>{1001, 1100, 2000}));
    } else {
      EXPECT_EQ(result, HostValue::Integer(kDllMemError));
    }
  }
  HostValue result;
  dDistanceMetric(result, HostValue::Array(HostArray::HostValues(2, 3)), counts, 0);
  EXPECT_EQ(result, HostValue::Integer(kDllMemError));
}

// A column's numbers must stand in one block from its top: a text above a
// number is not one of them, also when it reads as a number, nor is NaN.
TEST_F(DistanceMatrices, RaggedColumnsCountOnlyCellsHoldingNumbers) {
  for (const HostValue& above : {HostValue::Text("2.5"), HostValue::Double(testing_support::kNaN), HostValue()}) {
    HostArray column = HostArray::HostValues(3, 1);
    column.Set(1, 1, HostValue::Double(1));
    column.Set(2, 1, above);
    column.Set(3, 1, HostValue::Double(4));
    EXPECT_FALSE(CheckRaggedColumns(HostValue::Array(std::move(column)), 1)) << above;
  }
  HostArray bottom = HostArray::HostValues(3, 1);
  bottom.Set(1, 1, HostValue::Integer(1));
  bottom.Set(2, 1, HostValue::Double(4));
  bottom.Set(3, 1, HostValue::Text("13"));
  EXPECT_TRUE(CheckRaggedColumns(HostValue::Array(std::move(bottom)), 4));
}

}  // namespace
}  // namespace quorbit
