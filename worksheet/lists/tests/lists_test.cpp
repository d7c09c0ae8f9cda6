// List tools and random allocation: distinct texts, the closest text,
// combinations, presence layouts, occurrences by capacity and random
// locations, with the routines that place and draw.
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <string>
#include <vector>

#include "quorbit/bad_input_table.h"
#include "quorbit/generators.h"
#include "quorbit/host_value_builders.h"
#include "quorbit/lists_exports.h"
#include "quorbit/workbook.h"
#include "test_values.h"

namespace quorbit {
namespace {

using namespace quorbit::testing_support;

// The column of a result as texts ("" for an empty cell).
std::vector<std::string> Texts(const HostValue& result) {
  std::vector<std::string> out;
  const HostArray& a = result.AsArray();
  for (std::int32_t i = 1; i <= a.Bound(1).upper; ++i) out.push_back(HostValueToText(a.Get(i, 1)));
  return out;
}

class ListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_EQ(dRandSeed(4357, 1234), -1);
  }
  void TearDown() override { dRandFix(0); }
};

// ---- dUnique -------------------------------------------------------------------------

TEST_F(ListsTest, UniqueSortsAndMergesTheFirstColumn) {
  const HostValue bAa = Grid(3, 1, {T("b"), T("A"), T("a")});
  HostValue result;
  dUnique(result, bAa, 0);
  const std::vector<std::string> insensitive = Texts(result);
  ASSERT_EQ(insensitive.size(), 2u);
  EXPECT_TRUE(insensitive[0] == "A" || insensitive[0] == "a");
  EXPECT_EQ(insensitive[1], "b");
  // Case counts: the locale's order puts the small letter first.
  dUnique(result, bAa, 1);
  EXPECT_EQ(Texts(result), (std::vector<std::string>{"a", "A", "b"}));

  // Numbers as their texts, empty cells as "", other columns ignored.
  auto sheet = Worksheet::Create();
  sheet->Fill(
      1, 1,
      {{D(10), T("z")}, {D(9), T("y")}, {HostValue(), T("x")}, {D(10), T("w")}, {T("Pear"), D(1)}, {T("pear"), D(2)}});
  dUnique(result, sheet->Range(1, 1, 6, 2), 0);
  EXPECT_EQ(Bound(result, 2), (ArrayBound{1, 1}));
  EXPECT_EQ(Texts(result), (std::vector<std::string>{"", "10", "9", "Pear"}));
}

TEST_F(ListsTest, UniqueOfWhatDoesNotConvert) {
  HostValue result;
  dUnique(result, HostValue::Null(), 0);
  EXPECT_EQ(result, ErrorResult(999996));
  // A single cell is a list of one.
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1, {{T("only")}});
  dUnique(result, sheet->Range(1, 1, 1, 1), 1);
  EXPECT_EQ(Texts(result), (std::vector<std::string>{"only"}));
}

// ---- dFuzzy ---------------------------------------------------------------------------

TEST_F(ListsTest, FuzzyFindsTheNearestCandidate) {
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1, {{T("Holstein"), T("Jersey")}, {T("Angus"), T("Hereford")}, {T("jersei"), D(42)}});
  sheet->Fill(1, 4, {{T("JERSY")}, {T("ignored")}});
  struct Case {
    HostValue text;
    HostValue expected;
  };
  const Case cases[] = {
      {sheet->Range(1, 4, 2, 4), T("Jersey")},  // the key is the first cell; case ignored
      {T("angus"), T("Angus")},
      {T("4"), D(42)},             // numbers compare as their texts; the value comes back as it is
      {T("Jersei"), T("jersei")},  // distance 0 beats the earlier distance 1
  };
  for (const Case& c : cases) {
    HostValue result;
    dFuzzy(result, sheet->Range(1, 1, 3, 2), c.text);
    EXPECT_EQ(result, Grid(1, 1, {c.expected})) << c.text;
  }
  HostValue result;
  // cat and cot are both one edit from cut: the first row by row wins.
  dFuzzy(result, Grid(2, 2, {T("dog"), T("cot"), T("cat"), T("bat")}), T("cut"));
  EXPECT_EQ(result, Grid(1, 1, {T("cot")}));
  dFuzzy(result, D(3), T("3"));  // a plain number has no cells
  EXPECT_EQ(result, ErrorResult(999996));
  dFuzzy(result, Grid(1, 2, {T("a"), HostValue::Error(2042)}), T("a"));  // an error value has no text
  EXPECT_EQ(result, HostValue::Integer(999997));
}

// ---- dCombinations ----------------------------------------------------------------

TEST_F(ListsTest, CombinationsRunLikeAnOdometer) {
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1, {{T("a"), D(1), T("x")}, {T("b"), D(2), HostValue()}, {HostValue(), D(3), HostValue()}});
  HostValue result;
  dCombinations(result, sheet->Range(1, 1, 3, 3));
  EXPECT_EQ(Bound(result, 1), (ArrayBound{1, 6}));
  EXPECT_EQ(Bound(result, 2), (ArrayBound{1, 3}));
  const HostValue expected = Grid(6, 3,
                                  {T("a"), D(1), T("x"), T("a"), D(2), T("x"), T("a"), D(3), T("x"),  //
                                   T("b"), D(1), T("x"), T("b"), D(2), T("x"), T("b"), D(3), T("x")});
  EXPECT_EQ(result, expected);

  dCombinations(result, Grid(2, 2, {T("a"), HostValue(), T("b"), HostValue()}));
  EXPECT_EQ(result, Grid(1, 1, {T("There must be at least one element in each column")}));
  // Unconvertible input or a cell without text: the result stays as it was.
  result = T("before");
  dCombinations(result, HostValue::Null());
  EXPECT_EQ(result, T("before"));
  dCombinations(result, Grid(1, 2, {T("a"), HostValue::Error(2042)}));
  EXPECT_EQ(result, T("before"));
}

// Bad input of the family, each with its error value: NaN and infinite cells
// (not numbers), and combinations past the work limit (999996 at once).
TEST_F(ListsTest, BadInputGivesTheErrorValue) {
  HostValue r;
  // 25 columns of 2 items: 2^25 combinations.
  HostArray wide = HostArray::HostValues(2, 25);
  for (std::int32_t j = 1; j <= 25; ++j) {
    wide.Set(1, j, T("a"));
    wide.Set(2, j, T("b"));
  }
  const HostValue manyColumns = HostValue::Array(std::move(wide));
  const std::vector<BadInput> table = {
      {"dCombinations of 2^25 rows", testing_support::Into(r, T("before"), [&] { dCombinations(r, manyColumns); }),
       HostValue::Integer(999996)},
      {"dOccurrences NaN capacity",
       testing_support::Into(r, T("before"),
                             [&] {
                               dOccurrences(r, Column({1, kNaN}), Column({1, 2}));
                             }),
       Grid(1, 1, {T("Dimension error")})},
      {"dLocations infinite count",
       testing_support::Into(r, T("before"),
                             [&] {
                               dLocations(r, Column({kInf}), Row({1, 1, 1}));
                             }),
       Grid(1, 1, {T("Dimension error")})},
      {"dPresent NaN value",
       testing_support::Into(r, T("before"),
                             [&] {
                               dPresent(r, Grid(1, 1, {D(kNaN)}), Grid(1, 2, {D(1), D(2)}), 1, 0);
                             }),
       HostValue::Integer(999996)},
  };
  ExpectErrorValues(table);
}

// ---- dPresent -------------------------------------------------------------------------

TEST_F(ListsTest, PresentSplitsSitesIntoPresenceAndAbsenceRows) {
  const HostValue data = Grid(4, 2, {D(0), D(5), D(2), D(0), HostValue(), D(1), D(7), D(3)});
  const HostValue xy = Grid(4, 2, {D(10), D(20), D(11), D(21), D(12), D(22), D(13), D(23)});
  const HostValue e = T("");
  HostValue result;
  dPresent(result, data, xy, 1, 0);
  // Present sites 2 and 4 from the top; absent sites 1 and 3 from the bottom.
  EXPECT_EQ(result, Grid(4, 4,
                         {D(11), D(21), e, D(2), D(13), D(23), e, D(7),  //
                          D(12), e, D(22), HostValue(), D(10), e, D(20), D(0)}));
  dPresent(result, data, xy, 2, 0);
  EXPECT_EQ(result, Grid(4, 4,
                         {D(10), D(20), e, D(5), D(12), D(22), e, D(1),  //
                          D(13), D(23), e, D(3), D(11), e, D(21), D(0)}));

  dPresent(result, data, Grid(4, 1, {D(1), D(2), D(3), D(4)}), 1, 0);
  EXPECT_EQ(result, T("Rows of data matrix not equal to #sites, or cols not equal to #species"));
  dPresent(result, Grid(3, 2, {D(1), D(1), D(1), D(1), D(1), D(1)}), xy, 1, 0);
  EXPECT_EQ(result, T("Rows of data matrix not equal to #sites, or cols not equal to #species"));
  for (std::int32_t column : {0, 3}) {
    dPresent(result, data, xy, column, 0);
    EXPECT_EQ(result, T("Index out of bounds"));
  }
  // The species' column is numbers: a text, one that reads as a number too, does not convert.
  for (const char* text : {"many", "5"}) {
    dPresent(result, Grid(4, 1, {D(1), T(text), D(0), D(1)}), xy, 1, 0);
    EXPECT_EQ(result, HostValue::Integer(999996)) << text;
  }
}

// ---- placing ---------------------------------------------------------------------------

TEST(DrawFromNeighbourhood, TakesNearestFirstAndStopsAtTheTop) {
  struct Case {
    std::vector<extended> v;  // from index 1
    std::int32_t k;
    extended x, got;
    std::vector<extended> after;
  };
  const Case cases[] = {
      {{5, 2, 7}, 2, 1, 1, {5, 1, 7}},
      {{5, 2, 7}, 2, 2, 2, {5, 0, 7}},
      // Above first, then below, spreading out.
      {{1, 0, 3, 4}, 2, 5, 5, {0, 0, 0, 3}},
      {{1, 1, 1, 1, 1}, 3, 4, 4, {1, 0, 0, 0, 0}},
      {{5, 1, 1}, 2, 3, 3, {4, 0, 0}},
      // The search ends with the top of the vector, whatever lies below.
      {{5, 0}, 2, 3, 0, {5, 0}},
      {{5, 1}, 2, 3, 1, {5, 0}},
      {{0.5, 0.25}, 1, 1, 0.75, {0, 0}},
  };
  for (const Case& c : cases) {
    Vector v(static_cast<int>(c.v.size()));
    for (std::size_t i = 0; i < c.v.size(); ++i) v[static_cast<int>(i) + 1] = c.v[i];
    EXPECT_EQ(DrawFromNeighbourhood(v, c.k, c.x), c.got) << c.k << " " << static_cast<double>(c.x);
    for (std::size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(v[static_cast<int>(i) + 1], c.after[i]) << i;
  }
  Vector v(2);
  EXPECT_THROW(DrawFromNeighbourhood(v, 3, 1), std::out_of_range);
}

TEST_F(ListsTest, OccurrencesFollowTheRemainingCapacity) {
  // Capacities 1 and 3 for four items that reach both positions: the first
  // item lands at position 1 with probability 1/4, and every run fills each
  // position to its capacity. 4000 runs: 4 standard deviations are 0.027.
  constexpr int kRuns = 4000;
  int firstAtOne = 0;
  for (int r = 0; r < kRuns; ++r) {
    HostValue result;
    dOccurrences(result, Column({1, 3}), Column({2, 2, 2, 2}));
    int atOne = 0;
    for (std::int32_t k = 1; k <= 4; ++k) {
      const std::int32_t p = Cell(result, k, 1).AsInteger();
      ASSERT_TRUE(p == 1 || p == 2);
      atOne += p == 1;
    }
    ASSERT_EQ(atOne, 1);
    firstAtOne += Cell(result, 1, 1).AsInteger() == 1;
  }
  EXPECT_NEAR(firstAtOne / double(kRuns), 0.25, 0.027);
}

TEST_F(ListsTest, OccurrencesStopWhenEverythingIsPlaced) {
  HostValue result;
  // An item that reaches no capacity goes where the item before went.
  dOccurrences(result, Column({3, 0}), Column({2, 0, 1}));
  EXPECT_EQ(result, Grid(3, 1, {HostValue::Integer(1), HostValue::Integer(1), HostValue::Integer(1)}));
  // Two places for four items: once both are taken the other items stay
  // empty; before that an item that draws beyond the capacity stays empty.
  bool bothPlaced = false;
  for (int r = 0; r < 200; ++r) {
    dOccurrences(result, Column({0, 2}), Column({2, 2, 2, 2}));
    int placed = 0;
    for (std::int32_t k = 1; k <= 4; ++k) {
      const HostValue cell = Cell(result, k, 1);
      if (placed == 2) {
        ASSERT_EQ(cell, HostValue()) << k;
      } else if (!cell.IsEmpty()) {
        ASSERT_EQ(cell, HostValue::Integer(2));
        ++placed;
      }
    }
    bothPlaced = bothPlaced || placed == 2;
  }
  EXPECT_TRUE(bothPlaced);

  dOccurrences(result, Column({1, 2}), Grid(2, 1, {D(1), T("far")}));
  EXPECT_EQ(result, Grid(1, 1, {T("Dimension error")}));
  dOccurrences(result, Grid(2, 1, {D(1), HostValue::Null()}), Column({1, 1}));
  EXPECT_EQ(result, Grid(1, 1, {T("Dimension error")}));
}

// ---- dLocations ------------------------------------------------------------------------

TEST_F(ListsTest, LocationsMarkARandomSubsetOfTheAllowedCells) {
  const HostValue allowed = Grid(4, 5, {D(1), D(0), D(1), D(1), D(1),  //
                                        D(1), D(1), D(0), D(0), D(0),  //
                                        D(0), D(2), D(1), D(0), D(1),  //
                                        D(1), D(1), D(1), D(1), D(1)});
  const HostValue counts = Column({2, 0, 3, 7});
  const int expectedMarks[4] = {2, 0, 3, 5};  // a count beyond the allowed cells marks them all
  constexpr int kRuns = 3000;
  int row1[6] = {};
  for (int r = 0; r < kRuns; ++r) {
    HostValue result;
    dLocations(result, counts, allowed);
    ASSERT_EQ(Bound(result, 1), (ArrayBound{1, 4}));
    ASSERT_EQ(Bound(result, 2), (ArrayBound{1, 5}));
    for (std::int32_t i = 1; i <= 4; ++i) {
      int marks = 0;
      for (std::int32_t j = 1; j <= 5; ++j) {
        const std::int32_t cell = Cell(result, i, j).AsInteger();
        ASSERT_TRUE(cell == 0 || (cell == 1 && Num(allowed, i, j) > 0)) << i << "," << j;
        marks += cell;
        if (i == 1) row1[j] += cell;
      }
      ASSERT_EQ(marks, expectedMarks[i - 1]) << i;
    }
  }
  // Two of four allowed cells: each is marked half the time (4 standard
  // deviations of 3000 draws: 0.037).
  for (int j : {1, 3, 4, 5}) EXPECT_NEAR(row1[j] / double(kRuns), 0.5, 0.037) << j;
}

TEST_F(ListsTest, LocationsInFixedModeAndWithShortOrBadInput) {
  // Fixed mode: dRandInt gives the half span, so the draws are constants
  // (and the central value of a span of one, rounded to 0, stays in range).
  dRandFix(1);
  HostValue result;
  dLocations(result, Column({2}), Row({1, 1, 1}));
  EXPECT_EQ(result, Grid(1, 3, {HostValue::Integer(1), HostValue::Integer(0), HostValue::Integer(1)}));
  dRandFix(0);
  // Rows beyond the counts mark nothing.
  dLocations(result, Column({1}), Grid(2, 2, {D(0), D(1), D(1), D(1)}));
  EXPECT_EQ(result,
            Grid(2, 2, {HostValue::Integer(0), HostValue::Integer(1), HostValue::Integer(0), HostValue::Integer(0)}));
  dLocations(result, Column({1, 1}), Grid(2, 2, {D(0), T("x"), D(1), D(1)}));
  EXPECT_EQ(result, Grid(1, 1, {T("Dimension error")}));
  dLocations(result, Column({1}), D(1));
  EXPECT_EQ(result, Grid(1, 1, {HostValue::Integer(1)}));
}

TEST_F(ListsTest, PartialShuffleDrawsToTheEnd) {
  dRandFix(1);  // constant draws: swaps with positions 1, then 0 kept at 1
  Vector v(3);
  v[1] = 1, v[2] = 2, v[3] = 3;
  PartialShuffle(v, 1, 3, 2);
  EXPECT_EQ(v[1], 2);
  EXPECT_EQ(v[2], 3);
  EXPECT_EQ(v[3], 1);
  PartialShuffle(v, 1, 4, 2);  // beyond the vector: nothing
  PartialShuffle(v, -1, 3, 2);
  EXPECT_EQ(v[1], 2);
  EXPECT_EQ(v[3], 1);
}

}  // namespace
}  // namespace quorbit
