// The Mantel test on distance matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "quorbit/generators.h"
#include "quorbit/library_state.h"
#include "quorbit/mantel_statistics.h"
#include "quorbit/workbook.h"
#include "single_thread_run.h"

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
  // A constant triangle has no standard deviation, so no correlation.
  EXPECT_EQ(dMCorrel(Distances(3, {2, 2, 2}), Distances(3, {1, 2, 3}), 0), kDllMemError);

  // From ranges.
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1, {{HostValue::Double(0)}, {HostValue::Double(1)}, {HostValue::Double(2)}});
  sheet->Fill(1, 2, {{HostValue::Double(0)}, {HostValue::Double(0)}, {HostValue::Double(3)}});
  EXPECT_EQ(dMSumProducts(sheet->Range(1, 1, 3, 3), Distances(3, {4, 5, 6}), 1), 4 + 10 + 18);
  EXPECT_EQ(dMSumProducts(HostValue::Double(1), Distances(3, {4, 5, 6}), 0), 0);
}

// Which cells are the distances, and a cell that is not one. The matrices of
// four objects hold kA and kB in the triangle named; the other cells are
// what the case says. r = 0.8720166746656904 (numpy above), Z = 172.
struct ReadCase {
  const char* name;
  const char* first;   // "lower", "upper", "both" (kA below, 100 + kA above), "zeros" (kA above, 0 below)
  const char* second;  // the same for kB
  int missingAt;       // -1, or the distance of the first matrix (0..5) that is a text or empty cell
  bool emptyCell;      // the missing cell is empty, not "NA"
  double correlation;  // expected dMCorrel
  double sumOfProducts;
};

HostValue MatrixOf(const char* layout, const std::vector<double>& lower, int missingAt, bool emptyCell) {
  HostArray a = HostArray::HostValues(4, 4);
  const std::string how = layout;
  std::size_t k = 0;
  for (std::int32_t i = 1; i <= 4; ++i) {
    a.Set(i, i, HostValue::Double(0));
    for (std::int32_t j = 1; j < i; ++j, ++k) {
      HostValue value = HostValue::Double(lower[k]);
      if (static_cast<int>(k) == missingAt) value = emptyCell ? HostValue() : HostValue::Text("NA");
      const bool upper = how == "upper" || how == "zeros";
      a.Set(upper ? j : i, upper ? i : j, value);
      if (how == "zeros") a.Set(i, j, HostValue::Double(0));
      if (how == "both") a.Set(j, i, HostValue::Double(100 + lower[k]));
    }
  }
  return HostValue::Array(std::move(a));
}

TEST_F(Mantel, ReadsTheTriangleThatHoldsTheDistancesAndRefusesMissingOnes) {
  const ReadCase cases[] = {
      {"lower triangles", "lower", "lower", -1, false, 0.8720166746656904, 172},
      {"upper triangles, the cells below empty", "upper", "upper", -1, false, 0.8720166746656904, 172},
      {"upper triangle, zeros below", "zeros", "lower", -1, false, 0.8720166746656904, 172},
      {"both triangles: the lower is read", "both", "lower", -1, false, 0.8720166746656904, 172},
      {"NA in the first matrix", "lower", "lower", 2, false, kDllMemError, kDllMemError},
      {"an empty cell in the first matrix", "lower", "lower", 0, true, kDllMemError, kDllMemError},
      {"NA in an upper triangle read", "upper", "lower", 5, false, kDllMemError, kDllMemError},
  };
  for (const ReadCase& c : cases) {
    const HostValue a = MatrixOf(c.first, kA, c.missingAt, c.emptyCell);
    const HostValue b = MatrixOf(c.second, kB, -1, false);
    EXPECT_NEAR(dMCorrel(a, b, 0), c.correlation, 1e-15) << c.name;
    EXPECT_NEAR(dMCorrel(b, a, 0), c.correlation, 1e-15) << c.name << " (second matrix)";
    EXPECT_EQ(dMSumProducts(a, b, 0), c.sumOfProducts) << c.name;
    EXPECT_EQ(dMSumProducts(b, a, 0), c.sumOfProducts) << c.name << " (second matrix)";
    for (const std::int32_t useZ : {0, 1}) {
      HostValue p, q;
      dMantel(p, a, b, 99, useZ, 0);
      dMantel(q, b, a, 99, useZ, 0);
      if (c.missingAt >= 0) {
        EXPECT_EQ(p, ErrorResult(kDllMemError)) << c.name;
        EXPECT_EQ(q, ErrorResult(kDllMemError)) << c.name << " (second matrix)";
      } else {
        EXPECT_EQ(p.Type(), kVarDouble) << c.name;
        EXPECT_LT(p.AsDouble(), 1) << c.name;  // r = 0.87 is reached by few of the 24 orders
      }
    }
  }
  // A whole column of NA below the diagonal: refused, not read as 0.
  HostValue naColumn = MatrixOf("lower", kA, -1, false);
  for (std::int32_t i = 2; i <= 4; ++i) naColumn.AsArray().Set(i, 1, HostValue::Text("NA"));
  HostValue p;
  dMantel(p, naColumn, MatrixOf("lower", kB, -1, false), 99, 0, 0);
  EXPECT_EQ(p, ErrorResult(kDllMemError));
  // A constant matrix has no correlation: the test refuses it; its sum of
  // products is the same for every order, so P = 1.
  const HostValue constant = Distances(4, {2, 2, 2, 2, 2, 2});
  dMantel(p, constant, MatrixOf("lower", kB, -1, false), 99, 0, 0);
  EXPECT_EQ(p, ErrorResult(kDllMemError));
  dMantel(p, constant, MatrixOf("lower", kB, -1, false), 99, 1, 0);
  EXPECT_EQ(p, HostValue::Double(1));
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

TEST_F(Mantel, TestUsesThePermutationsAskedFor) {
  const HostValue a = Distances(5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const HostValue same = a;
  const HostValue opposite = Distances(5, {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10});
  auto run = [](const HostValue& x, const HostValue& y, std::int32_t iterations, std::int32_t useZ, std::int32_t all,
                std::int32_t seed = 0) {
    HostValue result;
    dMantel(result, x, y, iterations, useZ, all, seed);
    return result;
  };
  // P = (permuted statistics at least the observed + 1) / (permutations + 1):
  // never 0, even when no permutation reaches a perfect correlation; the
  // column holds the observed statistic and every one of the permutations.
  for (const std::int32_t iterations : {1, 2, 50, 999}) {
    const HostValue p = run(a, same, iterations, 0, 0);
    const HostValue column = run(a, same, iterations, 0, 1);
    ASSERT_EQ(column.AsArray().Bound(1), (ArrayBound{1, iterations + 1})) << iterations;
    const double observed = column.AsArray().Get(1, 1).AsDouble();
    int reached = 0;
    for (std::int32_t i = 2; i <= iterations + 1; ++i) {
      if (column.AsArray().Get(i, 1).AsDouble() >= observed - 1e-12) ++reached;
      if (i > 2) {
        EXPECT_LE(column.AsArray().Get(i - 1, 1).AsDouble(), column.AsArray().Get(i, 1).AsDouble());
      }
    }
    EXPECT_EQ(p, HostValue::Double(double(reached + 1) / (iterations + 1))) << iterations;
    EXPECT_GT(p.AsDouble(), 0);
  }
  EXPECT_EQ(run(a, opposite, 1, 0, 0), HostValue::Double(1));
  EXPECT_EQ(run(a, opposite, 20, 1, 0), HostValue::Double(1));
  EXPECT_NEAR(run(a, opposite, 5, 2, 1).AsArray().Get(1, 1).AsDouble(), -1, 1e-15);  // UseZ 2 is the correlation
  EXPECT_EQ(run(a, opposite, 1, 1, 1).AsArray().Get(1, 1).AsDouble(), dMSumProducts(a, opposite, 0));

  // Every permuted statistic is that of a relabelling of the second matrix's
  // objects: one of the 5! sums of products of SymmetricPermute's matrices.
  const HostValue b = Distances(5, {4, 1, 7, 3, 9, 2, 8, 5, 6, 10});
  std::vector<double> possible;
  for (int k = 0; k < 2000; ++k) {
    HostValue permuted;
    SymmetricPermute(permuted, b.AsArray(), 5, 5, false);
    possible.push_back(dMSumProducts(a, permuted, 0));
  }
  const HostValue zs = run(a, b, 200, 1, 1);
  for (std::int32_t i = 2; i <= 201; ++i)
    EXPECT_NE(std::find(possible.begin(), possible.end(), zs.AsArray().Get(i, 1).AsDouble()), possible.end()) << i;

  // Shapes and counts.
  EXPECT_FALSE(run(HostValue::Array(HostArray::HostValues(2, 3)), a, 5, 0, 0).IsEmpty());  // never a blank cell
  EXPECT_EQ(run(a, HostValue::Array(HostArray::Doubles(5, 4)), 5, 0, 0), ErrorResult(kDllDimError));
  EXPECT_EQ(run(a, same, 0, 0, 0), ErrorResult(kDllNumError));  // no permutation, no test
  EXPECT_EQ(run(a, same, -3, 0, 1), ErrorResult(kDllNumError));
}

// A test result is not a random number: the same matrices and seed give the
// same statistics whatever the library's generators did before, after the
// library is unloaded and loaded again, and on one thread as on all.
TEST_F(Mantel, SameMatricesAndSeedGiveTheSameAnswer) {
  const bool oneThread = testing_support::SingleThreadRun();
  const std::int32_t n = 40;  // 780 distances: 999 permutations share the threads
  HostArray x = HostArray::Doubles(n, n), y = HostArray::Doubles(n, n);
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= n; ++j) {
      x.SetDouble(i, j, std::abs(i - j) + (i * j) % 5);
      y.SetDouble(i, j, (i * 7 + j * 7 + i * j) % 13);
    }
  const HostValue a = HostValue::Array(std::move(x)), b = HostValue::Array(std::move(y));
  auto results = [&] {
    std::string text;
    for (const std::int32_t seed : {0, 12345}) {
      HostValue p, column;
      dMantel(p, a, b, 999, 0, 0, seed);
      dMantel(column, a, b, 999, 0, 1, seed);
      text += testing_support::Exact(p.AsDouble()) + "\n";
      for (std::int32_t i = 1; i <= 1000; ++i)
        text += testing_support::Exact(column.AsArray().Get(i, 1).AsDouble()) + " ";
      text += "\n";
    }
    return text;
  };
  const std::string first = results();
  if (oneThread) return testing_support::HandOver(first);

  dSetSeed(99);
  RandUniform();
  EXPECT_TRUE(results() == first) << "the library's stream moved on";
  QuorbitUnload();
  QuorbitLoad();
  SetRan(*std::make_unique<HostValue>(), 1);
  EXPECT_TRUE(results() == first) << "loaded again, another generator selected";
  EXPECT_TRUE(testing_support::ResultsOnOneThread() == first) << "one thread";
  // Another seed, other permutations.
  HostValue p0, p1;
  dMantel(p0, a, b, 999, 0, 1, 0);
  dMantel(p1, a, b, 999, 0, 1, 1);
  EXPECT_NE(p0, p1);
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
