#include "numlib/vector_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>

#include "numlib_testing.h"

namespace numlib {
namespace {

using testing::RelNear;
using testing::Vec1;

TEST(StatSort, SmallCases) {
  Vector v = Vec1({1, 3, 2, 3});
  QuickSortDescending(v, 1, 4);
  EXPECT_EQ(v, Vec1({3, 3, 2, 1}));
  QuickSortAscending(v, 1, 4);
  EXPECT_EQ(v, Vec1({1, 2, 3, 3}));
  // Only the slice moves; index 0 and the rest stay.
  Vector w = Vec1({9, 5, 4, 3, 0});
  w[0] = 42;
  QuickSortAscending(w, 2, 4);
  EXPECT_EQ(w[0], 42);
  EXPECT_EQ(w, ([] {
              Vector t = Vec1({9, 3, 4, 5, 0});
              t[0] = 42;
              return t;
            }()));
  QuickSortAscending(w, 3, 2);  // empty
  QuickSortAscending(w, 2, 2);  // one element
  EXPECT_THROW(QuickSortAscending(w, 1, 6), std::out_of_range);
}

// Random, sorted, reversed, constant and sawtooth data against std::sort; the
// sawtooth and organ-pipe shapes drive a middle-pivot quicksort deep.
TEST(StatSort, AgreesWithStdSortOnAwkwardData) {
  const int n = 50000;
  std::mt19937 gen(3);
  for (int shape = 0; shape < 6; ++shape) {
    Vector v(n);
    for (int i = 1; i <= n; ++i) {
      switch (shape) {
        case 0: v[i] = gen() % 1000; break;
        case 1: v[i] = i; break;
        case 2: v[i] = n - i; break;
        case 3: v[i] = 7; break;
        case 4: v[i] = i % 17; break;
        default: v[i] = i <= n / 2 ? i : n - i; break;
      }
    }
    std::vector<extended> ref(v.begin() + 1, v.end());
    std::sort(ref.begin(), ref.end());
    Vector up = v;
    QuickSortAscending(up, 1, n);
    EXPECT_TRUE(std::equal(ref.begin(), ref.end(), up.begin() + 1)) << "shape " << shape;
    Vector down = v;
    QuickSortDescending(down, 1, n);
    EXPECT_TRUE(std::equal(ref.rbegin(), ref.rend(), down.begin() + 1)) << "shape " << shape;
  }
}

TEST(StatMedian, OddEvenAndSorting) {
  Vector v = Vec1({3, 1, 2});
  EXPECT_EQ(VectorMedian(v, 1, 3), 2);
  EXPECT_EQ(v, Vec1({1, 2, 3}));
  Vector w = Vec1({4, 1, 3, 2});
  EXPECT_EQ(VectorMedian(w, 1, 4), 2.5L);
  Vector one = Vec1({7});
  EXPECT_EQ(VectorMedian(one, 1, 1), 7);
  Vector slice = Vec1({100, 5, 1, 3, -100});
  EXPECT_EQ(VectorMedian(slice, 2, 4), 3);
  EXPECT_THROW((void)VectorMedian(slice, 3, 2), std::out_of_range);
}

TEST(StatSums, SumsMeanAndVariances) {
  const Vector v = Vec1({1, 2, 3});
  EXPECT_EQ(VectorSum(v, 1, 3), 6);
  EXPECT_EQ(VectorSum(v, 1, 0), 0);
  EXPECT_EQ(VectorSumSquares(v, 1, 3), 14);
  EXPECT_EQ(VectorMean(v, 1, 3), 2);
  EXPECT_EQ(SumSquaredDeviations(v, 1, 3, 2), 2);
  EXPECT_EQ(SampleVariance(v, 1, 3, 2), 1);
  EXPECT_TRUE(RelNear(PopulationVariance(v, 1, 3, 2), 2.0L / 3, 1e-19L));
  // The variances use the mean they are given.
  EXPECT_EQ(SampleVariance(v, 1, 3, 0), 7);
  const Vector y = Vec1({2, 0, 3});
  const Vector w = Vec1({1, 0.5L, 2});
  EXPECT_EQ(SumSquaredDifferences(v, y, 1, 3), 5);
  EXPECT_EQ(WeightedSumSquaredDeviations(v, w, 1, 3, 2), 3);
  EXPECT_EQ(WeightedSumSquaredDifferences(v, y, w, 1, 3), 3);
  // Extended accumulation keeps what double would lose:
  // 1e19 + 1 - 1e19 summed in order is 1 with a 64-bit significand.
  EXPECT_EQ(VectorSum(Vec1({1e19L, 1, -1e19L}), 1, 3), 1);
}

}  // namespace
}  // namespace numlib
