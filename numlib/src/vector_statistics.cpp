#include "numlib/vector_statistics.h"

#include <algorithm>
#include <utility>

namespace numlib {

namespace {

// Hoare partitioning around the middle element. Before returns whether a
// belongs before b in the sorting order. The smaller part is sorted by
// recursion and the larger one by the loop, which keeps the depth
// logarithmic. Inputs that defeat the middle pivot (an organ-pipe profile
// makes every partition lopsided and the sort quadratic) use up the budget
// of partition rounds, and the rest of that slice is heap-sorted: the sorted
// result is the same, in n log n time. Every element settles once: between
// the two parts of a partition, as the last of its slice, or in a heap-sorted
// slice.
template <class Before>
void QuickSort(extended* v, int l, int r, Before before, int budget, SortProgress& settled) {
  while (l < r) {
    if (budget-- == 0) {
      std::make_heap(v + l, v + r + 1, before);
      std::sort_heap(v + l, v + r + 1, before);
      settled.Add(r - l + 1);
      return;
    }
    const extended x = v[l + (r - l) / 2];  // (l + r) div 2 without overflow
    int i = l, j = r;
    do {
      while (before(v[i], x)) ++i;
      while (before(x, v[j])) --j;
      if (i <= j) {
        std::swap(v[i], v[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    settled.Add(i - j - 1);
    if (j - l < r - i) {
      if (l < j) QuickSort(v, l, j, before, budget, settled);
      if (l == j) settled.Add(1);
      l = i;
    } else {
      if (i < r) QuickSort(v, i, r, before, budget, settled);
      if (i == r) settled.Add(1);
      r = j;
    }
  }
  if (l == r) settled.Add(1);
}

template <class Before>
void QuickSort(Vector& v, int lb, int ub, Before before) {
  if (ub <= lb) return;
  int budget = 8;
  for (int n = ub - lb + 1; n > 1; n >>= 1) budget += 2;  // 2 log2 n + 8
  SortProgress settled(ub - lb + 1);
  QuickSort(v.data(), lb, ub, before, budget, settled);
}

}  // namespace

void QuickSortAscending(Vector& v, int lb, int ub) {
  RequireSlice("QuickSortAscending", v, lb, ub);
  QuickSort(v, lb, ub, [](extended a, extended b) { return a < b; });
}

void QuickSortDescending(Vector& v, int lb, int ub) {
  RequireSlice("QuickSortDescending", v, lb, ub);
  QuickSort(v, lb, ub, [](extended a, extended b) { return a > b; });
}

extended VectorMedian(Vector& v, int lb, int ub) {
  if (ub < lb) detail::ThrowOutOfRange("VectorMedian");
  RequireSlice("VectorMedian", v, lb, ub);
  const int n = ub - lb + 1;
  const int m = n / 2 + lb - 1;
  QuickSortAscending(v, lb, ub);
  return n % 2 != 0 ? v[m + 1] : (v[m] + v[m + 1]) / 2.0L;
}

extended VectorSum(const Vector& v, int lb, int ub) {
  RequireSlice("VectorSum", v, lb, ub);
  extended sum = 0.0L;
  for (int i = lb; i <= ub; ++i) sum += v[i];
  return sum;
}

extended VectorSumSquares(const Vector& v, int lb, int ub) {
  RequireSlice("VectorSumSquares", v, lb, ub);
  extended sum = 0.0L;
  for (int i = lb; i <= ub; ++i) sum += v[i] * v[i];
  return sum;
}

extended SumSquaredDeviations(const Vector& v, int lb, int ub, extended mean) {
  RequireSlice("SumSquaredDeviations", v, lb, ub);
  extended sum = 0.0L;
  for (int i = lb; i <= ub; ++i) {
    const extended d = v[i] - mean;
    sum += d * d;
  }
  return sum;
}

extended SumSquaredDifferences(const Vector& x, const Vector& y, int lb, int ub) {
  RequireSlice("SumSquaredDifferences", x, lb, ub);
  RequireSlice("SumSquaredDifferences", y, lb, ub);
  extended sum = 0.0L;
  for (int i = lb; i <= ub; ++i) {
    const extended d = x[i] - y[i];
    sum += d * d;
  }
  return sum;
}

extended WeightedSumSquaredDeviations(const Vector& v, const Vector& w, int lb, int ub, extended mean) {
  RequireSlice("WeightedSumSquaredDeviations", v, lb, ub);
  RequireSlice("WeightedSumSquaredDeviations", w, lb, ub);
  extended sum = 0.0L;
  for (int i = lb; i <= ub; ++i) {
    const extended d = v[i] - mean;
    sum += w[i] * d * d;
  }
  return sum;
}

extended WeightedSumSquaredDifferences(const Vector& x, const Vector& y, const Vector& w, int lb, int ub) {
  RequireSlice("WeightedSumSquaredDifferences", x, lb, ub);
  RequireSlice("WeightedSumSquaredDifferences", y, lb, ub);
  RequireSlice("WeightedSumSquaredDifferences", w, lb, ub);
  extended sum = 0.0L;
  for (int i = lb; i <= ub; ++i) {
    const extended d = x[i] - y[i];
    sum += w[i] * d * d;
  }
  return sum;
}

extended VectorMean(const Vector& v, int lb, int ub) { return VectorSum(v, lb, ub) / (ub - lb + 1); }

extended PopulationVariance(const Vector& v, int lb, int ub, extended mean) {
  return SumSquaredDeviations(v, lb, ub, mean) / (ub - lb + 1);
}

extended SampleVariance(const Vector& v, int lb, int ub, extended mean) {
  return SumSquaredDeviations(v, lb, ub, mean) / (ub - lb);
}

}  // namespace numlib
