#include "quorbit/resampling_exports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "quorbit/host_value_builders.h"
#include "seeded_library.h"

namespace quorbit {
namespace {

using Resampling = SeededLibrary;

using testing_support::D;
using testing_support::Row;
using testing_support::T;

std::int32_t Rows(const HostValue& r) { return r.AsArray().Bound(1).upper; }
std::int32_t Cols(const HostValue& r) { return r.AsArray().Bound(2).upper; }
HostValue Cell(const HostValue& r, std::int32_t i, std::int32_t j) { return r.AsArray().Get(i, j); }
double Num(const HostValue& r, std::int32_t i, std::int32_t j) { return NumericValue(Cell(r, i, j)); }

// A block of numbers: (i, j) holds 10 i + j.
HostValue Block(std::int32_t rows, std::int32_t cols) {
  HostArray a = HostArray::HostValues(rows, cols);
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= cols; ++j) a.Set(i, j, D(10 * i + j));
  return HostValue::Array(std::move(a));
}

std::vector<double> Sorted(const HostValue& r) {
  std::vector<double> v;
  for (std::int32_t i = 1; i <= Rows(r); ++i)
    for (std::int32_t j = 1; j <= Cols(r); ++j) v.push_back(Num(r, i, j));
  std::sort(v.begin(), v.end());
  return v;
}

// MT19937 (1998 seeding, seed 123), Fisher-Yates from the end with
// j = Round(1 + Trunc(u i)), u = word / 2^32, in Python (/usr/bin/python3):
// 1..5 becomes 2, 5, 4, 1, 3.
TEST_F(Resampling, ShuffleFollowsTheUniformStream) {
  sheet_->Fill(1, 1, {{D(1)}, {D(2)}, {D(3)}, {D(4)}, {D(5)}});
  HostValue r;
  dShuffle(r, sheet_->Range(1, 1, 5, 1));
  ASSERT_EQ(Rows(r), 5);
  const double expected[] = {2, 5, 4, 1, 3};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Cell(r, i, 1), D(expected[i - 1])) << i;
}

TEST_F(Resampling, EveryShuffleReturnsEachValueOnce) {
  const HostValue data = Block(4, 3);
  const std::vector<double> all = Sorted(data);
  HostValue r;
  for (int round = 0; round < 20; ++round) {
    dShuffle(r, data);
    EXPECT_EQ(Sorted(r), all);
    dShuffleRows(r, data);  // rows move whole
    EXPECT_EQ(Sorted(r), all);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(static_cast<int>(Num(r, i, 2)) % 10, 2);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(Num(r, i, 1) + 1, Num(r, i, 2));
    dShuffleCols(r, data);  // columns move whole
    EXPECT_EQ(Sorted(r), all);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(Num(r, 1, j) + 10, Num(r, 2, j));
    dShuffleWithinRows(r, data);  // cells stay in their row
    EXPECT_EQ(Sorted(r), all);
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_EQ(static_cast<int>(Num(r, i, j)) / 10, i);
  }
}

TEST_F(Resampling, ShufflePoolsTheNumericCellsOfABlock) {
  sheet_->Fill(1, 1, {{D(1), D(4)}, {D(3), D(5)}, {T("x"), D(6)}});
  sheet_->Fill(5, 1, {{D(1), D(4)}, {T("x"), D(5)}, {D(3), D(6)}});
  HostValue r;
  dShuffle(r, sheet_->Range(1, 1, 3, 2));
  ASSERT_EQ(Rows(r), 3);
  // Column 1 keeps two numeric cells at its top; the text is gone and its
  // count's cell below is an empty text.
  EXPECT_EQ(Cell(r, 3, 1), T(""));
  std::vector<double> v{Num(r, 1, 1), Num(r, 2, 1), Num(r, 1, 2), Num(r, 2, 2), Num(r, 3, 2)};
  std::sort(v.begin(), v.end());
  EXPECT_EQ(v, (std::vector<double>{1, 3, 4, 5, 6}));
  // Numeric cells are read from the top of each column: a text among them fails.
  dShuffle(r, sheet_->Range(5, 1, 7, 2));
  EXPECT_EQ(r, Row({0}));
}

TEST_F(Resampling, SingleRowsAndColumns) {
  sheet_->Fill(1, 1, {{D(1), D(2), D(3), D(4), D(5)}});
  sheet_->Fill(3, 1, {{D(1)}, {D(2)}, {D(3)}});
  sheet_->Fill(7, 1, {{D(1)}, {T("a")}, {D(3)}});
  HostValue r;
  dShuffleRows(r, sheet_->Range(1, 1, 1, 5));  // a single row: its cells permuted
  ASSERT_EQ(Cols(r), 5);
  EXPECT_EQ(Sorted(r), (std::vector<double>{1, 2, 3, 4, 5}));
  dShuffleCols(r, sheet_->Range(3, 1, 5, 1));  // a single column keeps the preset
  EXPECT_EQ(r, ErrorResult(kDllDimError));
  dShuffle(r, sheet_->Range(7, 1, 9, 1));  // the text cell cannot be a number
  EXPECT_EQ(r, Row({0}));
  dShuffle(r, HostValue::Error(2042));  // not convertible
  EXPECT_EQ(r, ErrorResult(kDllMemError));
  dShuffle(r, D(7));  // a single cell comes back unchanged
  EXPECT_EQ(r, D(7));
}

TEST_F(Resampling, ResampleDrawsWithReplacement) {
  sheet_->Fill(1, 1, {{D(1), D(2), D(3), D(4), D(5)}});
  HostValue r;
  for (auto [n, cells] : {std::pair{8, 5}, {0, 0}, {3, 3}, {-2, 0}}) {
    dResample(r, sheet_->Range(1, 1, 1, 5), n);
    ASSERT_EQ(r.Type(), kVarArray + kVarDouble) << n;
    EXPECT_EQ(Rows(r), 1) << n;
    ASSERT_EQ(Cols(r), cells) << n;
    for (int j = 1; j <= cells; ++j) EXPECT_TRUE(Num(r, 1, j) >= 1 && Num(r, 1, j) <= 5);
  }
  dResample(r, Block(4, 1), 10);
  EXPECT_EQ(Rows(r), 4);
  dResample(r, D(2.5), 4);
  EXPECT_EQ(r, Row({2.5}));

  // A block: draws from all numeric cells together, each column keeping its count.
  sheet_->Fill(3, 1, {{D(1), D(100)}, {D(2), T("t")}});
  dResample(r, sheet_->Range(3, 1, 4, 2), 99);
  EXPECT_EQ(Cell(r, 2, 2), T(""));
  for (auto [i, j] : {std::pair{1, 1}, {2, 1}, {1, 2}}) {
    const double v = Num(r, i, j);
    EXPECT_TRUE(v == 1 || v == 2 || v == 100) << v;
  }
}

TEST_F(Resampling, ResampleRowsAndColumnsCopyWholeLines) {
  sheet_->Fill(1, 1, {{D(1), T("a"), D(11)}, {D(2), T("b"), D(22)}, {D(3), HostValue(), D(33)}});
  HostValue r;
  bool sawEmptyText = false;
  for (int k = 0; k < 30; ++k) {
    dResampleRows(r, sheet_->Range(1, 1, 3, 3));
    ASSERT_EQ(Rows(r), 3);
    for (int i = 1; i <= 3; ++i) {
      const double first = Num(r, i, 1);
      EXPECT_EQ(Num(r, i, 3), 11 * first);  // texts and numbers stay together in the row
      const HostValue middle = Cell(r, i, 2);
      EXPECT_EQ(middle.Type(), kVarText);
      if (first == 3) {
        EXPECT_EQ(middle, T(""));  // an empty cell written as the empty text
        sawEmptyText = true;
      }
    }
  }
  EXPECT_TRUE(sawEmptyText);
  dResampleCols(r, Block(2, 4));
  ASSERT_EQ(Cols(r), 4);
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(Num(r, 1, j) + 10, Num(r, 2, j));
  dResampleWithinRows(r, Block(3, 4));
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(static_cast<int>(Num(r, i, j)) / 10, i);
}

// Each cell draws from the row as given: for (1, 2) the four outcomes are
// equally likely, (2, 1) included; for (1, 2, 3) every cell takes each value a
// third of the time. Bounds of five binomial standard deviations, seed 123.
TEST_F(Resampling, ResampleWithinRowsDrawsFromTheRowAsGiven) {
  HostArray pair = HostArray::HostValues(1, 2);
  pair.Set(1, 1, D(1));
  pair.Set(1, 2, D(2));
  const HostValue twoCells = HostValue::Array(std::move(pair));
  constexpr int kPairDraws = 4000;  // each outcome 1000 +- 5 x 27.4
  int outcomes[2][2] = {};
  HostValue r;
  for (int k = 0; k < kPairDraws; ++k) {
    dResampleWithinRows(r, twoCells);
    ++outcomes[static_cast<int>(Num(r, 1, 1)) - 1][static_cast<int>(Num(r, 1, 2)) - 1];
  }
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      EXPECT_NEAR(outcomes[a][b], kPairDraws / 4, 137) << "(" << a + 1 << ", " << b + 1 << ")";

  sheet_->Fill(1, 1, {{D(1), D(2), D(3)}});
  constexpr int kRowDraws = 4500;  // each value in each cell 1500 +- 5 x 31.6
  int taken[3][3] = {};
  for (int k = 0; k < kRowDraws; ++k) {
    dResampleWithinRows(r, sheet_->Range(1, 1, 1, 3));
    for (int c = 1; c <= 3; ++c) ++taken[c - 1][static_cast<int>(Num(r, 1, c)) - 1];
  }
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 3; ++v) EXPECT_NEAR(taken[c][v], kRowDraws / 3, 158) << "cell " << c + 1 << ", value " << v + 1;
}

// Fixed mode makes every index Round((n - 1) / 2); for n = 2 that is 0, which
// fails and gives each export's handler value.
TEST_F(Resampling, FixedModeIndexZeroGivesHandlerValues) {
  dRandFix(1);
  const HostValue data = Block(2, 2);
  HostValue r;
  struct Case {
    const char* name;
    std::function<void()> call;
    HostValue expected;
  } cases[] = {
      {"dShuffle", [&] { dShuffle(r, data); }, Row({0})},
      {"dShuffleRows", [&] { dShuffleRows(r, data); }, Row({0})},
      {"dShuffleCols", [&] { dShuffleCols(r, data); }, Row({999997})},
      {"dShuffleWithinRows", [&] { dShuffleWithinRows(r, data); }, Row({0})},
      {"dResampleRows", [&] { dResampleRows(r, data); }, HostValue::Integer(999997)},
      {"dResampleWithinRows", [&] { dResampleWithinRows(r, data); }, Row({0})},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(r, c.expected) << c.name;
  }
  dResampleRows(r, Block(4, 2));  // n = 4: always row Round(1.5) = 2
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Num(r, i, 1), 21);
}

}  // namespace
}  // namespace quorbit
