// The chi-square and G tests of count tables.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "quorbit/bad_input_table.h"
#include "quorbit/contingency_exports.h"
#include "quorbit/host_value_builders.h"
#include "quorbit/workbook.h"

namespace quorbit {
namespace {

using testing_support::Rows;
using testing_support::Table;

using OneTable = void (*)(HostValue&, const HostValue&);
using TwoTables = void (*)(HostValue&, const HostValue&, const HostValue&);

// Checks the 4 x 2 layout and its values.
void ExpectTestTable(const HostValue& result, const std::string& name, double statistic, std::int32_t df, double p,
                     const std::string& report) {
  ASSERT_TRUE(result.IsArray()) << result;
  const HostArray& a = result.AsArray();
  ASSERT_EQ(a.Dimensions(), 2);
  EXPECT_EQ(a.Bound(1), (ArrayBound{1, 4}));
  EXPECT_EQ(a.Bound(2), (ArrayBound{1, 2}));
  EXPECT_EQ(a.Get(1, 1), HostValue::Text(name));
  EXPECT_EQ(a.Get(2, 1), HostValue::Text("df"));
  EXPECT_EQ(a.Get(3, 1), HostValue::Text("P value"));
  EXPECT_EQ(a.Get(4, 1), HostValue::Text("Error report"));
  ASSERT_EQ(a.Get(1, 2).Type(), kVarDouble);
  EXPECT_NEAR(a.Get(1, 2).AsDouble(), statistic, 1e-14 * std::fabs(statistic));
  EXPECT_EQ(a.Get(2, 2), HostValue::Integer(df));
  ASSERT_EQ(a.Get(3, 2).Type(), kVarDouble);
  EXPECT_NEAR(a.Get(3, 2).AsDouble(), p, 1e-13 * p);
  EXPECT_EQ(a.Get(4, 2), HostValue::Text(report));
}

// Reference values: /usr/bin/python3 with mpmath at 40 digits, straight from
// the defining sums (Yates' |d| - 0.5 unclipped; Williams' q for the G
// tests: 1 + (N sum 1/R - 1)(N sum 1/C - 1) / (6 (r-1)(c-1) N), and
// 1 + (k+1) / (6 N) for goodness of fit); P = gammainc(df/2, X/2, inf,
// regularized=True). The plain Pearson and the uncorrected G statistics agree
// with scipy.stats.chi2_contingency and power_divergence.
struct IndependenceCase {
  const char* what;
  OneTable test;
  Rows table;
  const char* name;
  double statistic;
  std::int32_t df;
  double p;
  const char* report;
};

const IndependenceCase kIndependence[] = {
    {"2 x 2 takes Yates",
     dChiTest,
     {{10, 20}, {30, 40}},
     "Chi2 (with Yates continuity correction)",
     0.44642857142857142857,
     1,
     0.50403586645250473914,
     "No errors encountered"},
    {"Yates unclipped below half a count",
     dChiTest,
     {{5, 5}, {5, 6}},
     "Chi2 (with Yates continuity correction)",
     0.0525,
     1,
     0.81876882152062394832,
     "No errors encountered"},
    {"2 x 3 is Pearson's",
     dChiTest,
     {{12, 5, 9}, {7, 14, 3}},
     "Chi2 (Pearson's)",
     8.512567476383265857,
     2,
     0.014174882222918852004,
     "No errors encountered"},
    // The empty row's cells are skipped; df still counts it.
    {"all-zero row",
     dChiTest,
     {{1, 2, 3}, {0, 0, 0}, {4, 5, 6}},
     "Chi2 (Pearson's)",
     0.28,
     4,
     0.99106838835463863279,
     "!!Some cells have zero value"},
    // A far tail keeps its digits (1 - P would be 0).
    {"tiny P value",
     dChiTest,
     {{500, 0}, {0, 500}},
     "Chi2 (with Yates continuity correction)",
     996.004,
     1,
     1.3269482792741334646e-218,
     "No errors encountered"},
    // A single row or column: goodness of fit against equal counts, df =
    // cells - 1, and no continuity correction for two classes
    // (scipy.stats.chisquare, tests/contingency_reference.py).
    {"one row against equal counts",
     dChiTest,
     {{8, 12, 10}},
     "Chi2 (Pearson's)",
     0.8,
     2,
     0.67032004603563928586,
     "No errors encountered"},
    {"two classes", dChiTest, {{18, 7}}, "Chi2 (Pearson's)", 4.84, 1, 0.027806895026997223521, "No errors encountered"},
    {"one column against equal counts",
     dChiTest,
     {{3}, {9}, {14}, {2}, {7}},
     "Chi2 (Pearson's)",
     13.428571428571429,
     4,
     0.0093609189323665109667,
     "No errors encountered"},
    {"G 2 x 2",
     dGTest,
     {{10, 20}, {30, 40}},
     "G (adj)",
     0.78868961031496828088,
     1,
     0.37449665287109406662,
     "No errors encountered"},
    {"G 2 x 3",
     dGTest,
     {{12, 5, 9}, {7, 14, 3}},
     "G (adj)",
     8.4719294606557918169,
     2,
     0.014465847821766423242,
     "No errors encountered"},
    {"G with a zero cell",
     dGTest,
     {{12, 0, 9}, {7, 14, 3}},
     "G (adj)",
     22.62525370371081458,
     2,
     0.000012217675395037710311,
     "!!Some cells have zero value - results not meaningful"},
};

TEST(ContingencyTests, TablesOfIndependence) {
  for (const auto& c : kIndependence) {
    SCOPED_TRACE(c.what);
    HostValue result;
    c.test(result, Table(c.table));
    ExpectTestTable(result, c.name, c.statistic, c.df, c.p, c.report);
  }
}

struct AgainstExpectedCase {
  const char* what;
  TwoTables test;
  Rows observed, expected;
  const char* name;
  double statistic;
  std::int32_t df;
  double p;
  const char* report;
};

const AgainstExpectedCase kAgainstExpected[] = {
    {"chi2 with expected counts as given",
     dChiTestP,
     {{12, 5, 9}, {7, 14, 3}},
     {{10, 10, 6}, {9, 9, 6}},
     "Chi2",
     9.1222222222222222222,
     2,
     0.010450440889159526669,
     "No errors encountered"},
    {"chi2 expected below 5",
     dChiTestP,
     {{3, 9}, {6, 12}},
     {{4, 8}, {6, 12}},
     "Chi2",
     0.375,
     1,
     0.54029137460741989857,
     "Some expected < 5"},
    // A single row or column is a goodness-of-fit layout: df = cells - 1
    // (scipy.stats.chisquare, tests/contingency_reference.py).
    {"chi2 of one row",
     dChiTestP,
     {{8, 12, 10}},
     {{10, 10, 10}},
     "Chi2",
     0.8,
     2,
     0.67032004603563928586,
     "No errors encountered"},
    {"chi2 of one column",
     dChiTestP,
     {{30}, {14}, {6}},
     {{25}, {15}, {10}},
     "Chi2",
     2.666666666666667,
     2,
     0.26359713811572673106,
     "No errors encountered"},
    {"chi2 zero expected",
     dChiTestP,
     {{3, 9}, {6, 12}},
     {{0, 8}, {6, 12}},
     "Chi2",
     0.125,
     1,
     0.72367360983176306701,
     "!!Some cells have zero value"},
    {"G goodness of fit, 6 classes",
     dGTestP,
     {{18, 22, 30, 15, 10, 5}},
     {{20, 20, 20, 15, 15, 10}},
     "G (adj)",
     9.5760809223416828824,
     5,
     0.088177483710965919201,
     "No errors encountered"},
    {"G 2 x 2 cells, df r c - 1",
     dGTestP,
     {{3, 9}, {6, 12}},
     {{4, 8}, {6, 12}},
     "G (adj)",
     0.38335349880410265444,
     3,
     0.94365939337198139546,
     "Classes < 5 and some expected < 5"},
};

TEST(ContingencyTests, TablesAgainstExpectedCounts) {
  for (const auto& c : kAgainstExpected) {
    SCOPED_TRACE(c.what);
    HostValue result;
    c.test(result, Table(c.observed), Table(c.expected));
    ExpectTestTable(result, c.name, c.statistic, c.df, c.p, c.report);
  }
}

TEST(ContingencyTests, GoodnessOfFitReportsOnSmallExpectedCounts) {
  // Only the report is checked here; the last matching cell decides.
  const struct {
    Rows observed, expected;
    const char* report;
  } cases[] = {
      {{{3, 4, 5, 6, 7, 8}}, {{2.5, 4, 5, 6, 7, 8}}, "Classes >= 5 but some expected < 3"},
      {{{3, 4, 5, 6, 7, 8}}, {{3, 4, 5, 6, 7, 8}}, "No errors encountered"},
      {{{3, 4, 5}}, {{5, 4, 6}}, "Classes < 5 and some expected < 5"},
      // Classes are Expected's columns: 4 of them, so 3 counts against 5.
      {{{6, 6}, {6, 6}, {6, 6}}, {{6, 6}, {6, 6}, {6, 4}}, "Classes < 5 and some expected < 5"},
  };
  for (const auto& c : cases) {
    HostValue result;
    dGTestP(result, Table(c.observed), Table(c.expected));
    ASSERT_TRUE(result.IsArray()) << result;
    EXPECT_EQ(result.AsArray().Get(4, 2), HostValue::Text(c.report));
  }
}

TEST(ContingencyTests, ErrorTextsReplaceTheTable) {
  const struct {
    TwoTables test;
    Rows observed, expected;
    const char* text;
  } cases[] = {
      {dGTestP, {{3, 0, 5}}, {{3, 4, 5}}, "Error: Can't take log of non-positive number"},
      {dGTestP, {{3, 4, 5}}, {{3, -4, 5}}, "Error: Can't take log of non-positive number"},
      {dGTestP, {{3}, {4}, {5}}, {{3, 4, 5}}, "Error: Dimensions incorrect"},
      {dGTestP, {{-0.5, 4}}, {{1, 1}}, "Error: Can't take log of non-positive number"},
      {dChiTestP, {{3}, {4}, {5}}, {{3, 4, 5}}, "Error: Dimensions incorrect"},
      {dChiTestP, {{3, 4}}, {{3, 4}, {5, 6}}, "Error: Dimensions incorrect"},
  };
  for (const auto& c : cases) {
    HostValue result;
    c.test(result, Table(c.observed), Table(c.expected));
    EXPECT_EQ(result, HostValue::Text(c.text));
  }
}

// A negative count is no count: the export's failure value, rather than a
// statistic from margins that may still look plausible or a report of cells
// of zero value. An expected count of 0 is still reported as such.
TEST(ContingencyTests, NegativeCountsGiveTheFailureValue) {
  HostValue r;
  const auto one = [&r](OneTable test, const Rows& t) {
    return testing_support::Into(r, HostValue(), [&r, test, t] { test(r, Table(t)); });
  };
  const auto two = [&r](TwoTables test, const Rows& o, const Rows& e) {
    return testing_support::Into(r, HostValue(), [&r, test, o, e] { test(r, Table(o), Table(e)); });
  };
  const HostValue numError = HostValue::Integer(999997), memError = HostValue::Integer(999996);
  const std::vector<testing_support::BadInput> table = {
      {"dChiTest a count -5", one(dChiTest, {{10, -5}, {30, 40}}), numError},
      {"dChiTest a row -10, 30", one(dChiTest, {{-10, 30}, {30, 40}, {5, 6}}), numError},
      {"dGTest a count -5", one(dGTest, {{10, -5}, {30, 40}}), numError},
      {"dChiTestP an observed count -3", two(dChiTestP, {{3, -3, 5}}, {{3, 4, 5}}), memError},
      {"dChiTestP an expected count -4", two(dChiTestP, {{3, 4, 5}}, {{3, -4, 5}}), memError},
  };
  testing_support::ExpectErrorValues(table);
  dChiTestP(r, Table({{3, 4, 5}}), Table({{3, 0, 5}}));
  ASSERT_TRUE(r.IsArray()) << r;
  EXPECT_EQ(r.AsArray().Get(4, 2), HostValue::Text("!!Some cells have zero value"));
}

TEST(ContingencyTests, RangesOfTheWorkbook) {
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1,
              {{HostValue::Integer(10), HostValue::Double(20)}, {HostValue::Smallint(30), HostValue::Double(40)}});
  sheet->Fill(1, 3, {{HostValue::Double(12), HostValue::Double(18)}, {HostValue::Double(28), HostValue::Double(42)}});
  HostValue result;
  dChiTest(result, sheet->Range(1, 1, 2, 2));
  ExpectTestTable(result, "Chi2 (with Yates continuity correction)", 0.44642857142857142857, 1, 0.50403586645250473914,
                  "No errors encountered");
  // /usr/bin/python3: sum((o-e)**2/e) = 4/12 + 4/18 + 4/28 + 4/42; mpmath gammainc(1/2, X/2, inf, regularized=True)
  dChiTestP(result, sheet->Range(1, 1, 2, 2), sheet->Range(1, 3, 2, 4));
  ExpectTestTable(result, "Chi2", 0.79365079365079365079, 1, 0.37299848361348713031, "No errors encountered");
}

TEST(ContingencyTests, UnconvertibleTablesLeaveTheResultUntouched) {
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1, {{HostValue::Double(1), HostValue::Text("x")}, {HostValue::Double(3), HostValue::Double(4)}});
  const HostValue bad = sheet->Range(1, 1, 2, 2);
  const HostValue good = Table({{1, 2}, {3, 4}});
  const HostValue untouched = HostValue::Text("before");
  for (const auto& call : std::vector<std::function<void(HostValue&)>>{
           [&](HostValue& r) { dChiTest(r, bad); },
           [&](HostValue& r) { dGTest(r, HostValue::Text("1")); },
           [&](HostValue& r) { dChiTestP(r, good, bad); },
           [&](HostValue& r) { dChiTestP(r, bad, good); },
           [&](HostValue& r) { dGTestP(r, good, bad); },
       }) {
    HostValue result = untouched;
    call(result);
    EXPECT_EQ(result, untouched);
  }
}

// The counts are read by the rule of every range of numbers: an empty cell
// is a count of 0; a text (one that reads as a number too) or NaN does not
// convert, and the host's empty result becomes 999996; the heading of whole
// columns is skipped.
TEST(ContingencyTests, CellsOfEveryKind) {
  HostValue withZero;
  dChiTest(withZero, Table({{10, 0}, {30, 40}}));
  for (const testing_support::CellKind& k : testing_support::CellKinds()) {
    auto sheet = Worksheet::Create();
    sheet->Fill(1, 1, {{HostValue::Double(10), k.cell}, {HostValue::Double(30), HostValue::Double(40)}});
    HostValue result;
    dChiTest(result, sheet->Range(1, 1, 2, 2));
    EXPECT_EQ(result, k.converts ? withZero : HostValue::Integer(999996)) << k.what;
  }
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1,
              {{HostValue::Text("Exposed"), HostValue::Text("Unexposed")},
               {HostValue::Double(10), HostValue::Double(20)},
               {HostValue::Double(30), HostValue::Double(40)}});
  HostValue whole, block;
  dChiTest(whole, sheet->WholeColumns(1, 2));
  dChiTest(block, Table({{10, 20}, {30, 40}}));
  EXPECT_EQ(whole, block);
}

TEST(ContingencyTests, FaultsGive999997WithoutHandlerAnd999996WithOne) {
  // The G test of a table with an empty row or column, or of one row, has a
  // logarithm of 0 or a division by 0: the failure value.
  for (const Rows& t : {Rows{{1, 2}, {0, 0}}, Rows{{1, 0}, {3, 0}}, Rows{{1, 2, 3}}, Rows{{0, 0}, {0, 0}}}) {
    HostValue result = HostValue::Text("before");
    dGTest(result, Table(t));
    EXPECT_EQ(result, HostValue::Integer(999997));
  }
  // A statistic beyond the double range.
  HostValue result = HostValue::Text("before");
  dChiTest(result, Table({{1.5e308, 0}, {0, 1.5e308}}));
  EXPECT_EQ(result, HostValue::Integer(999997));

  dChiTestP(result, Table({{1e300}}), Table({{1e-300}}));
  EXPECT_EQ(result, HostValue::Integer(999996));
  // No observed count at all: the correction divides by a total of 0.
  dGTestP(result, Table({{0, 0}}), Table({{1, 1}}));
  EXPECT_EQ(result, HostValue::Integer(999996));

  // The library goes on working after a fault.
  dGTest(result, Table({{10, 20}, {30, 40}}));
  ASSERT_TRUE(result.IsArray());
  EXPECT_NEAR(result.AsArray().Get(1, 2).AsDouble(), 0.78868961031496828088, 1e-14);
}

TEST(ContingencyTests, ExpectedFrequenciesAndUpperTail) {
  Matrix o(2, 3), expected;
  const double cells[2][3] = {{12, 5, 9}, {7, 14, 3}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) o[i + 1][j + 1] = cells[i][j];
  ExpectedFrequencies(o, 2, 3, expected);
  // Row totals 26, 24; column totals 19, 19, 12; N 50.
  EXPECT_NEAR(static_cast<double>(expected[1][1]), 26.0 * 19 / 50, 1e-15);
  EXPECT_NEAR(static_cast<double>(expected[2][3]), 24.0 * 12 / 50, 1e-15);

  Matrix z(1, 2), ez;
  ExpectedFrequencies(z, 1, 2, ez);
  EXPECT_EQ(ez[1][1], 0.0L);
  EXPECT_EQ(ez[1][2], 0.0L);

  // df below 1 or a statistic of 0 or below: 1.
  EXPECT_EQ(ChiSquareUpperTail(0, 3.0), 1.0);
  EXPECT_EQ(ChiSquareUpperTail(2, 0.0), 1.0);
  // scipy.stats.chi2.sf(3.0, 2) = exp(-1.5)
  EXPECT_NEAR(ChiSquareUpperTail(2, 3.0), 0.22313016014842982, 1e-16);
}

}  // namespace
}  // namespace quorbit
