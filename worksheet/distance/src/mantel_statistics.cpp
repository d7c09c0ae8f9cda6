// The Mantel test on distance matrices.
#include "quorbit/mantel_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <utility>

#include "numlib/mersenne_twister.h"
#include "numlib/vector_statistics.h"
#include "quorbit/block_work.h"
#include "quorbit/library_state.h"
#include "quorbit/resampling_exports.h"
#include "quorbit/services.h"

namespace quorbit {

namespace {

std::size_t TriangleIndex(std::int32_t i, std::int32_t j) {  // 1 <= j < i
  return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(i - 2) / 2 + static_cast<std::size_t>(j - 1);
}

std::size_t TriangleSize(std::int32_t order) { return order < 2 ? 0 : TriangleIndex(order + 1, 1); }

// The order of the statistics: the smallest upper bound of both arrays.
std::int32_t CommonOrder(const HostValue& a, const HostValue& b) {
  return std::min({UpperBoundOf(a, 1), UpperBoundOf(a, 2), UpperBoundOf(b, 1), UpperBoundOf(b, 2)});
}

// Two matrices over the same objects have the same shape.
bool SameOrder(const HostValue& a, const HostValue& b) {
  return UpperBoundOf(a, 1) == UpperBoundOf(b, 1) && UpperBoundOf(a, 2) == UpperBoundOf(b, 2);
}

// The 1..m objects in shuffled order.
std::vector<std::int32_t> ShuffledObjects(std::int32_t m) {
  Vector p(m);
  for (std::int32_t i = 1; i <= m; ++i) p[i] = i;
  ShuffleVector(p, m);
  std::vector<std::int32_t> order(static_cast<std::size_t>(m) + 1);
  for (std::int32_t i = 1; i <= m; ++i) order[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(p[i]);
  return order;
}

}  // namespace

bool ReachesObserved(double permuted, double observed) {
  return permuted >= observed - std::sqrt(std::numeric_limits<double>::epsilon()) * std::max(1.0, std::fabs(observed));
}

DistanceTriangle ReadDistances(const HostValue& array, std::int32_t order) {
  DistanceTriangle t;
  t.order = std::max(order, 0);
  t.values.resize(TriangleSize(t.order));
  if (t.values.empty()) return t;
  const HostArray& a = array.AsArray();
  if (a.ElementType() == kVarDouble) {
    // Every cell holds a double: the triangle below the diagonal unless it is
    // all 0 and the one above is not.
    bool lowerZero = true;
    bool upperHolds = false;
    for (std::int32_t r = 1; r <= t.order; ++r) {
      const std::span<const double> row = a.DoubleRow(r);
      for (std::int32_t c = 1; c < r; ++c) lowerZero = lowerZero && row[static_cast<std::size_t>(c - 1)] == 0;
      for (std::int32_t c = r + 1; c <= t.order; ++c)
        upperHolds = upperHolds || row[static_cast<std::size_t>(c - 1)] != 0;
    }
    const bool upper = lowerZero && upperHolds;
    std::size_t k = 0;
    for (std::int32_t i = 2; i <= t.order; ++i)
      for (std::int32_t j = 1; j < i; ++j, ++k) {
        const double x =
            upper ? a.DoubleRow(j)[static_cast<std::size_t>(i - 1)] : a.DoubleRow(i)[static_cast<std::size_t>(j - 1)];
        t.values[k] = x;
        t.complete = t.complete && std::isfinite(x);
      }
    return t;
  }
  const auto blankOrZero = [](const HostValue& cell) {
    if (IsNumericValue(cell)) return NumericValue(cell) == 0;
    return cell.IsEmpty() || ((cell.Type() == kVarText || cell.Type() == kVarLibText) && cell.AsText().empty());
  };
  bool lowerBlank = true;
  bool upperHolds = false;
  for (std::int32_t i = 2; i <= t.order && (lowerBlank || !upperHolds); ++i)
    for (std::int32_t j = 1; j < i; ++j) {
      lowerBlank = lowerBlank && blankOrZero(a.Get(i, j));
      const HostValue above = a.Get(j, i);
      upperHolds = upperHolds || (IsNumericValue(above) && NumericValue(above) != 0);
    }
  const bool upper = lowerBlank && upperHolds;
  std::size_t k = 0;
  for (std::int32_t i = 2; i <= t.order; ++i)
    for (std::int32_t j = 1; j < i; ++j, ++k) {
      const HostValue cell = upper ? a.Get(j, i) : a.Get(i, j);
      if (IsNumericValue(cell))
        t.values[k] = NumericValue(cell);
      else
        t.complete = false;
    }
  return t;
}

std::int32_t StandardiseLowerTriangle(DistanceTriangle& t, std::int32_t& count) {
  count = static_cast<std::int32_t>(t.values.size());
  try {
    const FloatingPointScope scope;
    extended sum = 0;
    extended squares = 0;
    for (const double x : t.values) {
      sum += x;
      squares += extended(x) * x;
    }
    const extended mean = sum / count;
    const extended sd = std::sqrt(squares / count - mean * mean);
    for (double& x : t.values) x = static_cast<double>((x - mean) / sd);
    CheckFloatingPoint();
    return 0;
  } catch (...) {
    return kDllMemError;
  }
}

double MatrixSumProducts(const DistanceTriangle& a, const DistanceTriangle& b) {
  if (!a.complete || !b.complete) return kDllMemError;
  double sum = 0;
  const std::size_t size = std::min(a.values.size(), b.values.size());
  for (std::size_t k = 0; k < size; ++k) sum += a.values[k] * b.values[k];
  return sum;
}

double MatrixCorrelation(DistanceTriangle a, DistanceTriangle b) {
  std::int32_t count = 0;
  if (!a.complete || !b.complete || StandardiseLowerTriangle(a, count) != 0 || StandardiseLowerTriangle(b, count) != 0)
    return kDllMemError;
  return count == 0 ? 0 : MatrixSumProducts(a, b) / count;
}

void SymmetricPermute(HostValue& result, const HostArray& a, std::int32_t rows, std::int32_t cols, bool hasLabels) {
  try {
    HostArray out = HostArray::HostValues(rows, cols);
    const std::int32_t m = hasLabels ? cols - 1 : cols;
    const std::int32_t shift = hasLabels ? 1 : 0;
    const std::vector<std::int32_t> p = ShuffledObjects(m);
    const HostValue blank = HostValue::Text("");
    for (std::int32_t i = 1; i <= m; ++i) {
      const std::int32_t pi = p[static_cast<std::size_t>(i)];
      if (hasLabels) {
        out.Set(1, i + 1, a.Get(1, pi + 1));
        out.Set(i + 1, 1, a.Get(pi + 1, 1));
      }
      for (std::int32_t j = 1; j < i; ++j) {
        const std::int32_t pj = p[static_cast<std::size_t>(j)];
        out.Set(i + shift, j + shift, a.Get(std::max(pi, pj) + shift, std::min(pi, pj) + shift));
      }
      for (std::int32_t j = i; j <= m; ++j) out.Set(i + shift, j + shift, blank);
    }
    out.Set(1, 1, blank);
    result = HostValue::Array(std::move(out));
  } catch (...) {
    result = HostValue::Integer(0);
  }
}

namespace {

// Both matrices as arrays of host values: converted from ranges, or copies
// of the arrays as given.
bool TwoMatrices(const HostValue& matrix1, const HostValue& matrix2, bool fromRanges, HostValue& a, HostValue& b) {
  if (!fromRanges) {
    a = matrix1;
    b = matrix2;
    return a.IsArray() && b.IsArray();
  }
  std::int32_t rows = 0, cols = 0;
  return RangeToHostValueArray(matrix1, a, rows, cols) && RangeToHostValueArray(matrix2, b, rows, cols) &&
         a.IsArray() && b.IsArray();
}

}  // namespace

namespace {

// A statistic of the two matrices' distances over their common order; 0
// when they are not two arrays, NaN when their shapes differ (they are not
// distances between the same objects), 999996 when a distance is missing.
template <class Statistic>
double TwoMatrixStatistic(const HostValue& matrix1, const HostValue& matrix2, std::int16_t fromRanges,
                          Statistic statistic) {
  return ScalarHandler(0.0, [&] {
    HostValue a, b;
    if (!TwoMatrices(matrix1, matrix2, fromRanges != 0, a, b)) return 0.0;
    if (!SameOrder(a, b)) return std::numeric_limits<double>::quiet_NaN();
    const std::int32_t n = CommonOrder(a, b);
    return statistic(ReadDistances(a, n), ReadDistances(b, n));
  });
}

}  // namespace

QUORBIT_EXPORT double dMCorrel(const HostValue& matrix1, const HostValue& matrix2, std::int16_t fromRanges) {
  return TwoMatrixStatistic(matrix1, matrix2, fromRanges, MatrixCorrelation);
}

QUORBIT_EXPORT double dMSumProducts(const HostValue& matrix1, const HostValue& matrix2, std::int16_t fromRanges) {
  return TwoMatrixStatistic(matrix1, matrix2, fromRanges, MatrixSumProducts);
}

QUORBIT_EXPORT void dLowerTriangle(HostValue& result, const HostValue& matrix) {
  ExportHandler(result, HandlerValue(), [&] {
    Matrix m;
    std::int32_t rows = 0, cols = 0;
    if (!RangeToMatrix(matrix, m, rows, cols) || rows != cols) return;
    HostArray column = HostArray::Doubles(static_cast<std::int32_t>(TriangleSize(rows)), 1);
    std::int32_t k = 0;
    for (std::int32_t i = 2; i <= rows; ++i)
      for (std::int32_t j = 1; j < i; ++j) column.SetDouble(++k, 1, static_cast<double>(m[i][j]));
    result = HostValue::Array(std::move(column));
  });
}

QUORBIT_EXPORT void dShuffleDistance(HostValue& result, const HostValue& matrix) {
  ExportHandler(result, HandlerValue(), [&] {
    HostValue a;
    std::int32_t rows = 0, cols = 0;
    if (!RangeToHostValueArray(matrix, a, rows, cols) || !a.IsArray()) {
      result = ErrorResult(kDllNumError);
      return;
    }
    SymmetricPermute(result, a.AsArray(), rows, cols, true);
  });
}

namespace {

// A matrix argument's cells: a two-dimensional array from 1 as it is (a
// worksheet's array of doubles stays one), anything else through
// RangeToHostValueArray; false when that gives no array.
bool MatrixCells(const HostValue& matrix, HostValue& cells, std::int32_t& rows, std::int32_t& cols) {
  if (matrix.IsArray() && matrix.AsArray().Dimensions() == 2 && matrix.AsArray().Bound(1).lower == 1 &&
      matrix.AsArray().Bound(2).lower == 1) {
    cells = matrix;
    rows = cells.AsArray().Bound(1).upper;
    cols = cells.AsArray().Bound(2).upper;
    return true;
  }
  return RangeToHostValueArray(matrix, cells, rows, cols) && cells.IsArray();
}

// Permutations in blocks of this many, each block from its own generator.
constexpr std::int32_t kPermutationsPerBlock = 8;

// The Mantel statistics of one pair of matrices of order n under
// permutations of the second's objects. A permutation moves the distances
// among themselves, so the second matrix's mean, deviation and count are
// those of the unpermuted one: it is standardised once and held whole (both
// triangles), and a permutation's statistic reads row P[i] of it at columns
// P[j].
class MantelPermutations {
 public:
  // The distances of both matrices, complete and (for the correlation) not
  // constant; else Failure() says why not.
  MantelPermutations(const HostValue& a, const HostValue& b, std::int32_t n, bool sumOfProducts)
      : n_(n), first_(ReadDistances(a, n)) {
    DistanceTriangle second = ReadDistances(b, n);
    if (!first_.complete || !second.complete) {
      failure_ = kDllMemError;
      return;
    }
    if (!sumOfProducts) {
      std::int32_t count1 = 0;
      if (StandardiseLowerTriangle(first_, count1) != 0 || StandardiseLowerTriangle(second, count_) != 0) {
        failure_ = kDllMemError;
        return;
      }
    }
    const std::size_t side = static_cast<std::size_t>(n) + 1;
    whole_.assign(side * side, 0.0);
    std::size_t k = 0;
    for (std::int32_t i = 2; i <= n; ++i)
      for (std::int32_t j = 1; j < i; ++j, ++k) {
        whole_[static_cast<std::size_t>(i) * side + static_cast<std::size_t>(j)] = second.values[k];
        whole_[static_cast<std::size_t>(j) * side + static_cast<std::size_t>(i)] = second.values[k];
      }
  }

  // 0, or the code of a matrix that cannot be tested.
  std::int32_t Failure() const { return failure_; }

  // The statistic with the second matrix's objects in the order p[1..n]:
  // the sum of products (row by row from 0), divided by the number of
  // distances for the correlation.
  double Statistic(const std::vector<std::int32_t>& p) const {
    const std::size_t side = static_cast<std::size_t>(n_) + 1;
    double sum = 0;
    const double* f = first_.values.data();
    for (std::int32_t i = 2; i <= n_; ++i) {
      const double* row = whole_.data() + static_cast<std::size_t>(p[static_cast<std::size_t>(i)]) * side;
      for (std::int32_t j = 1; j < i; ++j) sum += *f++ * row[p[static_cast<std::size_t>(j)]];
    }
    return count_ == 0 ? sum : sum / count_;
  }

 private:
  std::int32_t n_;
  DistanceTriangle first_;
  std::vector<double> whole_;
  std::int32_t count_ = 0;
  std::int32_t failure_ = 0;
};

// The stream of the test's generators for a seed: its own, apart from the
// library's generators.
std::uint64_t MantelStream(std::int32_t seed) {
  return numlib::SplitMix64(0x4D616E74656C0000u ^ static_cast<std::uint32_t>(seed));
}

}  // namespace

QUORBIT_EXPORT void dMantel(HostValue& result, const HostValue& matrix1, const HostValue& matrix2,
                            const std::int32_t& iterations, const std::int32_t& useZ, const std::int32_t& returnAll,
                            std::int32_t seed) {
  if (!WithinWorkLimit(std::int64_t{iterations} + (returnAll != 0 ? 1 : 0))) {
    result = TooLargeResult();
    return;
  }
  ExportHandler(result, ErrorResult(kDllNumError), [&] {
    HostValue a, b;
    std::int32_t rows = 0, cols = 0;
    if (!MatrixCells(matrix1, a, rows, cols) || rows != cols) return;
    if (!MatrixCells(matrix2, b, rows, cols)) return;
    if (rows != cols || !SameOrder(a, b)) {
      result = ErrorResult(kDllDimError);
      return;
    }
    const std::int32_t iter = iterations;
    if (iter < 1) throw HostError("The number of permutations must be at least 1");
    // Each permutation: a shuffle of the objects and a product for each cell
    // below the diagonal.
    const std::int32_t n = CommonOrder(a, b);
    const std::int64_t stepsEach = static_cast<std::int64_t>(TriangleSize(n)) + n + 64;
    if (!WithinWorkBudget(iter, stepsEach)) {
      result = TooMuchWorkResult();
      return;
    }
    const MantelPermutations statistics(a, b, n, useZ == 1);
    if (statistics.Failure() != 0) {
      result = ErrorResult(statistics.Failure());
      return;
    }
    std::vector<std::int32_t> identity(static_cast<std::size_t>(n) + 1);
    for (std::int32_t i = 0; i <= n; ++i) identity[static_cast<std::size_t>(i)] = i;

    // s[1] the observed statistic, s[t + 1] that of permutation t.
    Vector s(iter + 1);
    const double observed = statistics.Statistic(identity);
    s[1] = observed;
    const std::uint64_t stream = MantelStream(seed);
    const std::int32_t blocks = (iter + kPermutationsPerBlock - 1) / kPermutationsPerBlock;
    ProgressReport progress("Ravellon: Computing Mantel test", blocks);
    ForEachBlock(blocks, static_cast<double>(stepsEach) * kPermutationsPerBlock, &progress, [&](int block) {
      numlib::BlockGenerator generator(stream, static_cast<std::uint64_t>(block));
      std::vector<std::int32_t> p(identity.size());
      const std::int32_t first = block * kPermutationsPerBlock + 1;
      const std::int32_t last = std::min(iter, first + kPermutationsPerBlock - 1);
      for (std::int32_t t = first; t <= last; ++t) {
        // Fisher-Yates from the end over the objects in their own order.
        p = identity;
        for (std::int32_t i = n; i >= 2; --i)
          std::swap(p[static_cast<std::size_t>(i)], p[1 + generator.Below(static_cast<std::uint64_t>(i))]);
        s[t + 1] = statistics.Statistic(p);
      }
    });
    progress.Close();

    if (returnAll == 0) {
      // The observed arrangement is one of the arrangements the permutations
      // draw from: P = (permuted statistics at least the observed + 1) /
      // (permutations + 1), never 0.
      std::int32_t atLeast = 0;
      for (std::int32_t t = 1; t <= iter; ++t)
        if (ReachesObserved(static_cast<double>(s[t + 1]), observed)) ++atLeast;
      result = HostValue::Double(static_cast<double>(extended(atLeast + 1) / extended(iter + 1)));
    } else {
      const CallProgress sorting("Ravellon: Computing Mantel test");
      if (iter >= 2) numlib::QuickSortAscending(s, 2, iter + 1);
      result = VectorToHostValueColumn(s, iter + 1);
    }
  });
}

}  // namespace quorbit
