#pragma once
// Sorting and summary statistics of vector slices v[lb..ub] (bounds
// inclusive). Sums start from 0 and run in index order; an empty slice sums
// to 0. The mean and population variance divide by the count as it is (an
// empty slice gives 0/0), the sample variance by count - 1; the variances take
// the mean as an argument. A slice outside its vector throws std::out_of_range.
#include <algorithm>

#include "numlib/matrices.h"
#include "platform/progress.h"

namespace numlib {

// How far a sort of `total` elements is: the elements in their final places
// (Add), reported to the calling thread's progress (platform::ProgressLoop)
// about a thousand times in the sort.
class SortProgress {
 public:
  explicit SortProgress(int total) : total_(total), step_(std::max(1, total / 1024)) {}
  void Add(int count) {
    settled_ += count;
    if (settled_ < next_) return;
    next_ = settled_ + step_;
    loop_.Report(settled_, total_);
  }

 private:
  platform::ProgressLoop loop_;
  int total_;
  int step_;
  int settled_ = 0;
  int next_ = 0;
};

// Quicksort in place (middle element as pivot, equal elements stop both scans).
void QuickSortAscending(Vector& v, int lb, int ub);
void QuickSortDescending(Vector& v, int lb, int ub);
// The median; sorts the slice ascending first (the caller's vector stays
// sorted). An empty slice throws std::out_of_range.
[[nodiscard]] extended VectorMedian(Vector& v, int lb, int ub);

[[nodiscard]] extended VectorSum(const Vector& v, int lb, int ub);
[[nodiscard]] extended VectorSumSquares(const Vector& v, int lb, int ub);
// Sum of (v[i] - mean)^2.
[[nodiscard]] extended SumSquaredDeviations(const Vector& v, int lb, int ub, extended mean);
// Sum of (x[i] - y[i])^2.
[[nodiscard]] extended SumSquaredDifferences(const Vector& x, const Vector& y, int lb, int ub);
// Sum of w[i] (v[i] - mean)^2.
[[nodiscard]] extended WeightedSumSquaredDeviations(const Vector& v, const Vector& w, int lb, int ub, extended mean);
// Sum of w[i] (x[i] - y[i])^2.
[[nodiscard]] extended WeightedSumSquaredDifferences(const Vector& x, const Vector& y, const Vector& w, int lb, int ub);
// VectorSum / (ub - lb + 1).
[[nodiscard]] extended VectorMean(const Vector& v, int lb, int ub);
// SumSquaredDeviations / (ub - lb + 1).
[[nodiscard]] extended PopulationVariance(const Vector& v, int lb, int ub, extended mean);
// SumSquaredDeviations / (ub - lb).
[[nodiscard]] extended SampleVariance(const Vector& v, int lb, int ub, extended mean);

}  // namespace numlib
