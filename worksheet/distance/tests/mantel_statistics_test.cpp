// The Mantel test on distance matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "quorbit/generators.h"
#include "quorbit/library_state.h"
#include "quorbit/mantel_statistics.h"
#include "quorbit/workbook.h"

namespace quorbit {
namespace {

// A symmetric matrix of host values from its cells below the diagonal, row
// by row; the diagonal 0, the upper triangle mirrored.
HostValue DistanceCells(std::int32_t n, const std::vector<HostValue>& lower) {
  HostArray a = HostArray::HostValues(n, n);
  std::size_t k = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    a.Set(i, i, HostValue::Double(0));
    for (std::int32_t j = 1; j < i; ++j, ++k) {
      a.Set(i, j, lower[k]);
      a.Set(j, i, lower[k]);
    }
  }
  return HostValue::Array(std::move(a));
}
HostValue Distances(std::int32_t n, const std::vector<double>& lower) {
  std::vector<HostValue> cells;
  for (double x : lower) cells.push_back(HostValue::Double(x));
  return DistanceCells(n, cells);
}

class Mantel : public ::testing::Test {
 protected:
  void SetUp() override {
    QuorbitLoad();
    dSetSeed(2024);
  }
  void TearDown() override { QuorbitUnload(); }
};

// Lower triangles (2,1), (3,1), (3,2), (4,1), (4,2), (4,3). Reference:
// /usr/bin/python3 -c "import numpy as np; print(np.corrcoef([3,5,4,8,6,7],[1,4,2,6,5,9])[0,1])"
const std::vector<double> kA = {3, 5, 4, 8, 6, 7};
const std::vector<double> kB = {1, 4, 2, 6, 5, 9};

TEST_F(Mantel, CorrelationAndSumOfProducts) {
  const HostValue a = Distances(4, kA);
  const HostValue b = Distances(4, kB);
  EXPECT_NEAR(dMCorrel(a, b, 0), 0.8720166746656904, 1e-15);
  EXPECT_NEAR(dMCorrel(a, a, 0), 1.0, 1e-15);
  EXPECT_EQ(dMSumProducts(Distances(3, {1, 2, 3}), Distances(3, {4, 5, 6}), 0), 32);
  // A constant triangle has no standard deviation.
  EXPECT_EQ(dMCorrel(Distances(3, {2, 2, 2}), Distances(3, {1, 2, 3}), 0), 0);

  // From ranges.
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1, {{HostValue::Double(0)}, {HostValue::Double(1)}, {HostValue::Double(2)}});
  sheet->Fill(1, 2, {{HostValue::Double(0)}, {HostValue::Double(0)}, {HostValue::Double(3)}});
  EXPECT_EQ(dMSumProducts(sheet->Range(1, 1, 3, 3), Distances(3, {4, 5, 6}), 1), 4 + 10 + 18);
  EXPECT_EQ(dMSumProducts(HostValue::Double(1), Distances(3, {4, 5, 6}), 0), 0);

  // A text cell drops out of its matrix's standardisation and of the
  // products; the count is the second matrix's. Reference: numpy, the
  // population standard deviations, sum of 5 products / 6.
  std::vector<HostValue> withText;
  for (double x : kA) withText.push_back(HostValue::Double(x));
  withText[2] = HostValue::Text("n/a");
  EXPECT_NEAR(dMCorrel(DistanceCells(4, withText), b, 0), 0.6998550035125878, 1e-15);
}

TEST_F(Mantel, LowerTriangleAsAColumn) {
  HostArray m = HostArray::Doubles(3, 3);
  for (std::int32_t i = 1; i <= 3; ++i)
    for (std::int32_t j = 1; j <= 3; ++j) m.SetDouble(i, j, 10 * i + j);
  HostValue result;
  dLowerTriangle(result, HostValue::Array(m));
  ASSERT_EQ(result.AsArray().Bound(1), (ArrayBound{1, 3}));
  EXPECT_EQ(result.AsArray().Get(1, 1), HostValue::Double(21));
  EXPECT_EQ(result.AsArray().Get(2, 1), HostValue::Double(31));
  EXPECT_EQ(result.AsArray().Get(3, 1), HostValue::Double(32));
  result = HostValue::Text("as passed");
  dLowerTriangle(result, HostValue::Array(HostArray::Doubles(2, 3)));
  EXPECT_EQ(result, HostValue::Text("as passed"));
}

TEST_F(Mantel, ShuffleKeepsLabelsWithTheirDistances) {
  // Objects P, Q, R, S with distance(i, j) = 10 i + j for j < i.
  const char* names[] = {"P", "Q", "R", "S"};
  HostArray a = HostArray::HostValues(5, 5);
  for (std::int32_t i = 1; i <= 4; ++i) {
    a.Set(1, i + 1, HostValue::Text(names[i - 1]));
    a.Set(i + 1, 1, HostValue::Text(names[i - 1]));
    for (std::int32_t j = 1; j < i; ++j) a.Set(i + 1, j + 1, HostValue::Double(10 * i + j));
  }
  auto index = [&](const std::string& name) {
    return static_cast<std::int32_t>(
               std::find_if(std::begin(names), std::end(names), [&](const char* s) { return name == s; }) -
               std::begin(names)) +
           1;
  };
  bool moved = false;
  for (int run = 0; run < 5; ++run) {
    HostValue result;
    dShuffleDistance(result, HostValue::Array(a));
    const HostArray& r = result.AsArray();
    EXPECT_EQ(r.Get(1, 1), HostValue::Text(""));
    for (std::int32_t i = 1; i <= 4; ++i) {
      const std::string row = r.Get(i + 1, 1).AsText();
      EXPECT_EQ(r.Get(1, i + 1).AsText(), row);  // the same object heads row and column i
      moved = moved || row != names[i - 1];
      for (std::int32_t j = 1; j < i; ++j) {
        const std::int32_t p = index(row), q = index(r.Get(j + 1, 1).AsText());
        EXPECT_EQ(r.Get(i + 1, j + 1), HostValue::Double(10 * std::max(p, q) + std::min(p, q)));
      }
      for (std::int32_t j = i; j <= 4; ++j) EXPECT_EQ(r.Get(i + 1, j + 1), HostValue::Text(""));
    }
  }
  EXPECT_TRUE(moved);
  HostValue result;
  dShuffleDistance(result, HostValue::Text("x"));
  EXPECT_EQ(result, ErrorResult(kDllNumError));
}

TEST_F(Mantel, TestCountsPermutationsAboveTheObservedStatistic) {
  const HostValue a = Distances(5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const HostValue same = a;
  const HostValue opposite = Distances(5, {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10});
  auto run = [](const HostValue& x, const HostValue& y, std::int32_t iterations, std::int32_t useZ, std::int32_t all) {
    HostValue result;
    dMantel(result, x, y, iterations, useZ, all);
    return result;
  };
  // P = (permuted statistics at least the observed + 1) / (permutations + 1):
  // never 0, even when no permutation reaches a perfect correlation; against
  // its opposite every permutation reaches it.
  for (const std::int32_t iterations : {1, 50, 999}) {
    dSetSeed(31);
    const HostValue p = run(a, same, iterations, 0, 0);
    // The same seed draws the same permutations: the column of iterations + 1
    // holds the observed statistic and all `iterations` permuted ones.
    dSetSeed(31);
    const HostValue column = run(a, same, iterations + 1, 0, 1);
    const double observed = column.AsArray().Get(1, 1).AsDouble();
    int reached = 0;
    for (std::int32_t i = 2; i <= iterations + 1; ++i)
      if (column.AsArray().Get(i, 1).AsDouble() >= observed - 1e-12) ++reached;
    EXPECT_EQ(p, HostValue::Double(double(reached + 1) / (iterations + 1))) << iterations;
    EXPECT_GT(p.AsDouble(), 0);
  }
  EXPECT_EQ(run(a, opposite, 1, 0, 0), HostValue::Double(1));
  EXPECT_EQ(run(a, opposite, 20, 1, 0), HostValue::Double(1));

  // All statistics: the observed first, then iterations - 1 in ascending order.
  const HostValue column = run(a, opposite, 5, 2, 1);
  ASSERT_EQ(column.AsArray().Bound(1), (ArrayBound{1, 5}));
  EXPECT_NEAR(column.AsArray().Get(1, 1).AsDouble(), -1, 1e-15);  // UseZ 2 is the correlation
  for (std::int32_t i = 2; i < 5; ++i)
    EXPECT_LE(column.AsArray().Get(i, 1).AsDouble(), column.AsArray().Get(i + 1, 1).AsDouble());
  EXPECT_EQ(run(a, opposite, 1, 1, 1).AsArray().Get(1, 1).AsDouble(), dMSumProducts(a, opposite, 0));

  // The permuted statistic is that of SymmetricPermute's matrix.
  dSetSeed(77);
  const double permutedZ = run(a, opposite, 2, 1, 1).AsArray().Get(2, 1).AsDouble();
  dSetSeed(77);
  HostValue permuted;
  SymmetricPermute(permuted, opposite.AsArray(), 5, 5, false);
  EXPECT_EQ(permutedZ, dMSumProducts(a, permuted, 0));

  // Shapes and counts.
  EXPECT_FALSE(run(HostValue::Array(HostArray::HostValues(2, 3)), a, 5, 0, 0).IsEmpty());  // never a blank cell
  EXPECT_EQ(run(a, HostValue::Array(HostArray::Doubles(5, 4)), 5, 0, 0), ErrorResult(kDllDimError));
  EXPECT_EQ(run(a, same, 0, 0, 0), ErrorResult(kDllNumError));  // no permutation, no test
  EXPECT_EQ(run(a, same, -3, 0, 1), ErrorResult(kDllNumError));
}

// Real tables: a test of 1,000 sites at 999 permutations runs (about 5 x 10^8
// steps); past the step budget the answer is the "too much work" code, not
// the code of an argument that could not be converted.
TEST_F(Mantel, WorkBudgetLetsRealTablesThrough) {
  const std::int32_t n = 1000;
  HostArray x = HostArray::Doubles(n, n);
  HostArray y = HostArray::Doubles(n, n);
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= n; ++j) {
      x.SetDouble(i, j, std::abs(i - j));
      y.SetDouble(i, j, std::abs(i - j) + (i * j) % 7);
    }
  const HostValue a = HostValue::Array(std::move(x));
  const HostValue b = HostValue::Array(std::move(y));
  HostValue result;
  dMantel(result, a, b, 999, 0, 0);
  EXPECT_EQ(result, HostValue::Double(1.0 / 1000));  // a strong correlation no permutation reaches
  dMantel(result, a, b, 16777216, 0, 0);             // 2^24 permutations of 1,000 sites: about 2^43 steps
  EXPECT_EQ(result, HostValue::Integer(999998));
}

}  // namespace
}  // namespace quorbit
