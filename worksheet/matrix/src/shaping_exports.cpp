// Array shaping exports and the row sorts and row standardisation.
#include "quorbit/shaping_exports.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "matrix_frame.h"
#include "numlib/matrices.h"
#include "numlib/vector_statistics.h"
#include "quorbit/services.h"

namespace quorbit {

using matrix_frame::Cell;
using matrix_frame::CodeArray;
using matrix_frame::ColumnOnFailureExport;
using matrix_frame::EarlyErrorResult;
using matrix_frame::FillOnFailure;
using matrix_frame::PresetMatrixExport;
using matrix_frame::ReadArgument;
using matrix_frame::Shape;

// ---- shared routines ------------------------------------------------------------

namespace {

// Heap sort of rows first..last of m by the key column: the sorted keys of
// the quicksort below (the order of rows with equal keys aside), in n log n
// time on any input.
template <class Before>
void HeapSortRows(Matrix& m, std::int32_t key, std::int32_t cols, std::int32_t first, std::int32_t last,
                  Before before) {
  // The heap orders these row indices rather than the rows themselves, so each comparison reads
  // the key column through m, and row data moves only once, after the order is known.
  std::vector<std::int32_t> rows(static_cast<std::size_t>(last - first + 1));
  for (std::int32_t i = first; i <= last; ++i) rows[static_cast<std::size_t>(i - first)] = i;
  const auto rowBefore = [&](std::int32_t a, std::int32_t b) { return before(m[a][key], m[b][key]); };
  // make_heap followed by sort_heap leaves the indices ordered by `before`. For keys 3, 1, 2 in
  // rows 1..3 with a < b, this gives rows 2, 3, 1.
  std::make_heap(rows.begin(), rows.end(), rowBefore);
  std::sort_heap(rows.begin(), rows.end(), rowBefore);
  // The rows are gathered into a separate matrix first, because writing straight back into m would
  // overwrite rows that later entries of `rows` still point to. `sorted` is indexed from 1, so
  // entry k of `rows` goes to row k + 1.
  Matrix sorted(static_cast<int>(rows.size()), cols);
  for (std::size_t k = 0; k < rows.size(); ++k)
    for (std::int32_t j = 1; j <= cols; ++j) sorted[static_cast<int>(k) + 1][j] = m[rows[k]][j];
  // Only rows first..last are written back, so rows outside the slice keep their places.
  for (std::size_t k = 0; k < rows.size(); ++k)
    for (std::int32_t j = 1; j <= cols; ++j)
      m[first + static_cast<std::int32_t>(k)][j] = sorted[static_cast<int>(k) + 1][j];
}

// Quicksort of rows first..last of m by the key column: the pivot is the
// middle row's key, scans stop on equal keys, rows swap whole (columns
// 1..cols). `before(a, b)` is the order. The smaller part is sorted by
// recursion and the larger by the loop, which sorts the same parts as
// recursing into both but keeps the stack shallow on any input. Keys that
// defeat the middle pivot (an organ-pipe profile makes every partition
// lopsided) use up the budget of partition rounds, and the rest of that
// slice is heap-sorted, as numlib's quicksort does: n log n time on any
// input. Every row settles once in `settled` (the progress).
template <class Before>
void QuickSortRows(Matrix& m, std::int32_t key, std::int32_t cols, std::int32_t first, std::int32_t last,
                   Vector& swapRow, Before before, int budget, numlib::SortProgress& settled) {
  while (first < last) {
    // The budget is checked and then decremented. Recursive calls receive it by value, so each
    // part carries its own remaining count of partition rounds. When a slice's count reaches zero,
    // the whole slice is heap-sorted and every row in it is counted as settled at once.
    if (budget-- == 0) {
      HeapSortRows(m, key, cols, first, last, before);
      settled.Add(last - first + 1);
      return;
    }
    std::int32_t lo = first;
    std::int32_t hi = last;
    // The pivot key is copied rather than referenced, because the swaps below can move the row
    // that held it. For first 1 and last 4, the key comes from row 1 + 3 / 2 = 2.
    const extended pivot = m[first + (last - first) / 2][key];
    // Each scan stops at a key equal to the pivot, so a key equal to the pivot is always there to
    // halt the scans.
    do {
      while (before(m[lo][key], pivot)) ++lo;
      while (before(pivot, m[hi][key])) --hi;
      if (lo <= hi) {
        // When lo equals hi, the row is exchanged with itself, so the copy is skipped; the indices
        // still move past it.
        if (lo != hi) {
          // Whole rows, columns 1..cols, are exchanged through swapRow, not just the key cells, so
          // each row's other columns travel with its key.
          for (std::int32_t j = 1; j <= cols; ++j) swapRow[j] = m[lo][j];
          for (std::int32_t j = 1; j <= cols; ++j) m[lo][j] = m[hi][j];
          for (std::int32_t j = 1; j <= cols; ++j) m[hi][j] = swapRow[j];
        }
        ++lo;
        --hi;
      }
    } while (lo <= hi);
    // Once lo has passed hi, the rows strictly between hi and lo are in their final places. For
    // example, when the last exchange had lo equal to hi, one such row remains and is counted
    // here.
    settled.Add(lo - hi - 1);
    // The part with fewer rows is sorted by recursion, and the loop carries on with the other
    // part, so recursion depth stays logarithmic in the number of rows.
    if (hi - first < last - lo) {
      if (first < hi) QuickSortRows(m, key, cols, first, hi, swapRow, before, budget, settled);
      // A part of one row is already in place and only needs counting. A part with no rows (first
      // > hi) adds nothing.
      if (first == hi) settled.Add(1);
      first = lo;
    } else {
      if (lo < last) QuickSortRows(m, key, cols, lo, last, swapRow, before, budget, settled);
      if (lo == last) settled.Add(1);
      last = hi;
    }
  }
  // The loop ends with one row left (first == last), which is counted, or with no rows left, which
  // adds nothing.
  if (first == last) settled.Add(1);
}

template <class Before>
void SortRows(Matrix& m, std::int32_t keyColumn, std::int32_t rows, std::int32_t cols, Before before) {
  // A key column outside 1..cols falls back to column 1.
  const std::int32_t key = IndexInRange(keyColumn, 1, cols) ? keyColumn : 1;
  // Because key never exceeds cols when cols is at least 1, the max only matters when cols is
  // below 1 and key has fallen back to 1.
  numlib::RequireBlock("SortRows", m, 1, rows, 1, std::max(cols, key));
  // Zero or one row, or a negative count, is already sorted.
  if (rows < 2) return;
  Vector swapRow(cols);
  int budget = 8;
  // The budget is 8 plus 2 for each halving of the row count down to 1. For 1000 rows, n passes
  // through 1000, 500, …, 3, which is 9 halvings, so the budget is 26.
  for (std::int32_t n = rows; n > 1; n >>= 1) budget += 2;  // 2 log2 n + 8
  // `settled` is sized to the total row count. Each Add in QuickSortRows reports rows that have
  // reached their final place.
  numlib::SortProgress settled(rows);
  QuickSortRows(m, key, cols, 1, rows, swapRow, before, budget, settled);
}

// Row i of m (columns 1..cols) as a vector from index 1.
void CopyRow(const Matrix& m, std::int32_t i, std::int32_t cols, Vector& row) {
  // Alloc is called for every row, so a single vector can be reused across rows.
  numlib::RequireBlock("CopyRow", m, i, i, 1, cols);
  row.Alloc(cols);
  for (std::int32_t j = 1; j <= cols; ++j) row[j] = m[i][j];
}

// Each row of m by its mean and sample standard deviation; `centre` and
// `scale` choose what is applied.
void ApplyRowStatistics(Matrix& m, std::int32_t rows, std::int32_t cols, bool centre, bool scale) {
  // `row` is reused for every row. The mean and sd are taken from this copy, so the in-place
  // writes below do not disturb them.
  Vector row;
  for (std::int32_t i = 1; i <= rows; ++i) {
    CopyRow(m, i, cols, row);
    const extended mean = numlib::VectorMean(row, 1, cols);
    // Without scaling, sd is never computed. It is set to 1, and the division below is skipped.
    const extended sd = scale ? std::sqrt(numlib::SampleVariance(row, 1, cols, mean)) : 1;
    for (std::int32_t j = 1; j <= cols; ++j) {
      // Centring subtracts the row mean. ScaleRowsBySD skips this step, but its sd is still
      // measured about the mean.
      const extended x = centre ? m[i][j] - mean : m[i][j];
      m[i][j] = scale ? x / sd : x;
    }
  }
}

}  // namespace

void SortRowsAscending(Matrix& m, std::int32_t keyColumn, std::int32_t rows, std::int32_t cols) {
  // With a < b, keys sort ascending.
  SortRows(m, keyColumn, rows, cols, [](extended a, extended b) { return a < b; });
}

void SortRowsDescending(Matrix& m, std::int32_t keyColumn, std::int32_t rows, std::int32_t cols) {
  // With a > b, keys sort descending.
  SortRows(m, keyColumn, rows, cols, [](extended a, extended b) { return a > b; });
}

// The three row transforms differ only in which of centring and scaling ApplyRowStatistics
// applies.
void CentreRows(Matrix& m, std::int32_t rows, std::int32_t cols) { ApplyRowStatistics(m, rows, cols, true, false); }
void ScaleRowsBySD(Matrix& m, std::int32_t rows, std::int32_t cols) { ApplyRowStatistics(m, rows, cols, false, true); }
void StandardiseRows(Matrix& m, std::int32_t rows, std::int32_t cols) { ApplyRowStatistics(m, rows, cols, true, true); }

// ---- exports ----------------------------------------------------------------------

namespace {

// Flattens a matrix argument: cell k of the result (a column or a row of
// r c cells) holds m[i][j] with k = index(i, j, r, c).
template <class Index>
void Flatten(HostValue& result, const HostValue& matrix, bool asColumn, Index index) {
  ColumnOnFailureExport(result, matrix, [&](const Matrix& m, std::int32_t r, std::int32_t c) {
    // The cell count is formed in 64 bits, so r times c cannot wrap before the check. For example,
    // 65536 x 65536 = 2^32, which exceeds INT32_MAX and is refused.
    const std::int64_t cells = std::int64_t{r} * c;
    if (cells > INT32_MAX) throw HostError("Array is too large");
    const auto n = static_cast<std::int32_t>(cells);
    HostArray a = asColumn ? HostArray::Doubles(n, 1) : HostArray::Doubles(1, n);
    for (std::int32_t i = 1; i <= r; ++i) {
      for (std::int32_t j = 1; j <= c; ++j) {
        // `index` maps cell (i, j) to a 1-based position k in the output line.
        const std::int32_t k = index(i, j, r, c);
        if (asColumn) {
          a.SetDouble(k, 1, Cell(m[i][j]));
        } else {
          a.SetDouble(1, k, Cell(m[i][j]));
        }
      }
    }
    result = HostValue::Array(std::move(a));
  });
}

// A one-row or one-column vector argument, for ReplaceElementStr and
// DeleteElement.
struct LineVector {
  // The vector is filled by RangeToVector in ReplaceElementStr and DeleteElement.
  Vector values;  // from index 1
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  // A row gives its column count; anything else gives its row count. A 1 x 1 vector counts as a
  // row of 1. Callers reject blocks that are neither a row nor a column before using this.
  [[nodiscard]] std::int32_t Count() const { return rows == 1 ? cols : rows; }
};

// The 1 x 1 array holding 999996 that ReplaceElementStr and DeleteElement
// give on failure.
HostValue MemoryCodeCell() { return SingleCell(HostValue::Integer(kDllMemError)); }

}  // namespace

QUORBIT_EXPORT void ToCol(HostValue& result, const HostValue& matrix) {
  // Column-major order, k = (j - 1) r + i. In a 2 x 3 matrix, m[1][2] goes to k = 1·2 + 1 = 3.
  Flatten(result, matrix, true,
          [](std::int32_t i, std::int32_t j, std::int32_t r, std::int32_t) { return (j - 1) * r + i; });
}

QUORBIT_EXPORT void ToRow(HostValue& result, const HostValue& matrix) {
  // Row-major order, k = (i - 1) c + j. In a 2 x 3 matrix, m[2][1] goes to k = 1·3 + 1 = 4.
  Flatten(result, matrix, false,
          [](std::int32_t i, std::int32_t j, std::int32_t, std::int32_t c) { return (i - 1) * c + j; });
}

QUORBIT_EXPORT void ReplaceElementStr(HostValue& result, const HostValue& vector, std::int32_t index,
                                      const char* text) {
  ExportHandler(result, MemoryCodeCell(), [&] {
    LineVector v;
    // When the range cannot be read as a vector, the result is an empty value.
    if (!RangeToVector(vector, v.values, v.rows, v.cols)) {
      result = HostValue();
      return;
    }
    // A block with more than one row and more than one column is not a vector, so the result is
    // kDllNumError.
    if (v.rows != 1 && v.cols != 1) {
      result = HostValue::Integer(kDllNumError);
      return;
    }
    const std::int32_t n = v.Count();
    // The output keeps the input's orientation, and a 1 x 1 input is built as a row. A HostValues
    // array is used so that one text cell can sit among the numbers.
    HostArray a = v.rows == 1 ? HostArray::HostValues(1, n) : HostArray::HostValues(n, 1);
    for (std::int32_t k = 1; k <= n; ++k) {
      const HostValue x = HostValue::Double(Cell(v.values[k]));
      if (v.rows == 1) {
        a.Set(1, k, x);
      } else {
        a.Set(k, 1, x);
      }
    }
    // An Index outside the vector fails here.
    if (v.rows == 1) {
      a.Set(1, index, HostValue::Text(ArgText(text)));
    } else {
      a.Set(index, 1, HostValue::Text(ArgText(text)));
    }
    result = HostValue::Array(std::move(a));
  });
}

QUORBIT_EXPORT void DeleteElement(HostValue& result, const HostValue& vector, std::int32_t index) {
  ExportHandler(result, MemoryCodeCell(), [&] {
    LineVector v;
    if (!RangeToVector(vector, v.values, v.rows, v.cols)) {
      result = HostValue();
      return;
    }
    // A lone cell is refused here, as is any 2-D block, because deleting from a single cell would
    // leave nothing.
    if ((v.rows < 2 && v.cols < 2) || (v.rows != 1 && v.cols != 1)) {
      result = HostValue::Integer(kDllNumError);
      return;
    }
    const std::int32_t n = v.Count();
    // The throw leaves ExportHandler to supply the result.
    if (!IndexInRange(index, 1, n)) throw HostError("Index outside the vector");
    HostArray a = v.rows == 1 ? HostArray::HostValues(1, n - 1) : HostArray::HostValues(n - 1, 1);
    // `out` counts the cells kept so far. With n = 4 and index 2, cells 1, 3 and 4 land at
    // positions 1, 2 and 3.
    std::int32_t out = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
      if (k == index) continue;
      ++out;
      const HostValue x = HostValue::Double(Cell(v.values[k]));
      if (v.rows == 1) {
        a.Set(1, out, x);
      } else {
        a.Set(out, 1, x);
      }
    }
    result = HostValue::Array(std::move(a));
  });
}

QUORBIT_EXPORT void dQuickSort(HostValue& result, const HostValue& range, std::uint8_t descending,
                               std::int32_t column) {
  FillOnFailure(
      result,
      [&](HostValue& array) {
        auto arg = ReadArgument(range, Shape::Any, result, {ErrorResult(kDllMemError), std::nullopt});
        // If no argument came back, the call ends here without building an array.
        if (!arg) return;
        auto& [m, r, c] = *arg;
        // A single row or column, including 1 x 1, is sorted by value with numlib's vector
        // quicksort and keeps its orientation. Any other block sorts whole rows by `column`
        // through SortRows.
        if (r == 1 || c == 1) {
          const std::int32_t n = r == 1 ? c : r;
          Vector v(n);
          for (std::int32_t k = 1; k <= n; ++k) v[k] = r == 1 ? m[1][k] : m[k][1];
          // The progress indicator is opened just before the sort and closed right after it. The
          // floating-point check then runs before any output is built.
          CallProgress progress("Ravellon: Sorting");
          if (descending != 0) {
            numlib::QuickSortDescending(v, 1, n);
          } else {
            numlib::QuickSortAscending(v, 1, n);
          }
          progress.Close();
          CheckFloatingPoint();
          array = r == 1 ? HostValue::Array(HostArray::Doubles(1, n)) : HostValue::Array(HostArray::Doubles(n, 1));
          HostArray& a = array.AsArray();
          for (std::int32_t k = 1; k <= n; ++k) {
            if (r == 1) {
              a.SetDouble(1, k, Cell(v[k]));
            } else {
              a.SetDouble(k, 1, Cell(v[k]));
            }
          }
          return;
        }
        CallProgress progress("Ravellon: Sorting");
        if (descending != 0) {
          // A `column` outside 1..c sorts by column 1, through the fallback in SortRows.
          SortRowsDescending(m, column, r, c);
        } else {
          SortRowsAscending(m, column, r, c);
        }
        progress.Close();
        CheckFloatingPoint();
        array = MatrixToHostValue(m, r, c);
      },
      EarlyErrorResult(result));
}

QUORBIT_EXPORT void Diag(HostValue& result, const HostValue& vector) {
  Unhandled([&] {
    // The result is preset so that a failed read returns kDllMemError.
    result = HostValue::Integer(kDllMemError);
    Vector v;
    std::int32_t r = 0;
    std::int32_t c = 0;
    if (!RangeToVector(vector, v, r, c)) return;
    // The output is n x n, with n taken as v.Ub(). Only the diagonal cells are set, from v[1..n].
    const std::int32_t n = v.Ub();
    HostArray a = HostArray::Doubles(n, n);
    for (std::int32_t i = 1; i <= n; ++i) a.SetDouble(i, i, Cell(v[i]));
    result = HostValue::Array(std::move(a));
  });
}

QUORBIT_EXPORT void Diagonal(HostValue& result, const HostValue& matrix) {
  PresetMatrixExport(result, matrix, [&](const Matrix& m, std::int32_t r, std::int32_t c) {
    // A non-square matrix gives an empty result. A square one gives an r x r array with only its
    // diagonal set, whereas GetDiag returns the diagonal as an r x 1 column.
    if (r != c) {
      result = HostValue();
      return;
    }
    HostArray a = HostArray::Doubles(r, r);
    for (std::int32_t i = 1; i <= r; ++i) a.SetDouble(i, i, Cell(m[i][i]));
    result = HostValue::Array(std::move(a));
  });
}

QUORBIT_EXPORT void Eye(HostValue& result, std::int32_t n) {
  Unhandled([&] {
    // A size below 1 leaves the result as the host passed it.
    if (n < 1) return;
    if (!WithinWorkLimit(n, n)) {
      result = TooLargeResult();
      return;
    }
    HostArray a = HostArray::Doubles(n, n);
    for (std::int32_t i = 1; i <= n; ++i) a.SetDouble(i, i, 1);
    result = HostValue::Array(std::move(a));
  });
}

QUORBIT_EXPORT void Identity(HostValue& result, std::int32_t n) {
  Unhandled([&] {
    // A negative size becomes 1. A size of 0 goes on to a 0 x 0 array.
    if (n < 0) n = 1;
    if (!WithinWorkLimit(n, n)) {
      result = TooLargeResult();
      return;
    }
    // Unlike Eye's double cells, every cell here is set explicitly to an integer 0 or 1.
    HostArray a = HostArray::HostValues(n, n);
    const HostValue zero = HostValue::Integer(0);
    const HostValue one = HostValue::Integer(1);
    for (std::int32_t i = 1; i <= n; ++i)
      for (std::int32_t j = 1; j <= n; ++j) a.Set(i, j, i == j ? one : zero);
    result = HostValue::Array(std::move(a));
  });
}

QUORBIT_EXPORT void GetDiag(HostValue& result, const HostValue& matrix) {
  Unhandled([&] {
    auto arg = ReadArgument(matrix, Shape::Square, result,
                            {HostValue::Integer(kDllMemError), HostValue::Integer(kDllNumError)});
    if (!arg) return;
    auto& [m, r, c] = *arg;
    HostArray a = HostArray::HostValues(r, 1);
    for (std::int32_t i = 1; i <= r; ++i) a.Set(i, 1, HostValue::Double(Cell(m[i][i])));
    result = HostValue::Array(std::move(a));
  });
}

namespace {

// ColOf and RowOf: n cells of one value, as a column or a row.
void ConstantLine(HostValue& result, double value, std::int32_t n, bool asColumn) {
  Unhandled([&] {
    // A count below 1 leaves the result as the host passed it.
    if (n < 1) return;
    if (!WithinWorkLimit(n)) {
      result = TooLargeResult();
      return;
    }
    result = CodeArray(asColumn ? n : 1, asColumn ? 1 : n, value);
  });
}

}  // namespace

QUORBIT_EXPORT void ColOf(HostValue& result, double value, std::int32_t n) { ConstantLine(result, value, n, true); }
QUORBIT_EXPORT void RowOf(HostValue& result, double value, std::int32_t n) { ConstantLine(result, value, n, false); }

QUORBIT_EXPORT void RowSum(HostValue& result, const HostValue& matrix) {
  PresetMatrixExport(result, matrix, [&](const Matrix& m, std::int32_t r, std::int32_t c) {
    HostArray a = HostArray::Doubles(r, 1);
    Vector row;
    for (std::int32_t i = 1; i <= r; ++i) {
      // Each row is copied out to be summed by VectorSum, while ColSum below sums m's column in
      // place with ColumnSum.
      CopyRow(m, i, c, row);
      a.SetDouble(i, 1, Cell(numlib::VectorSum(row, 1, c)));
    }
    result = HostValue::Array(std::move(a));
  });
}

QUORBIT_EXPORT void ColSum(HostValue& result, const HostValue& matrix) {
  PresetMatrixExport(result, matrix, [&](const Matrix& m, std::int32_t r, std::int32_t c) {
    HostArray a = HostArray::Doubles(1, c);
    for (std::int32_t j = 1; j <= c; ++j) a.SetDouble(1, j, ColumnSum(m, j, 1, r));
    result = HostValue::Array(std::move(a));
  });
}

QUORBIT_EXPORT void dStep(HostValue& result, double start, std::int32_t n, double step) {
  Unhandled([&] {
    if (!WithinWorkLimit(n)) {
      result = TooLargeResult();
      return;
    }
    HostArray a = HostArray::Doubles(n, 1);
    for (std::int32_t i = 1; i <= n; ++i)
      a.SetDouble(i, 1, Cell(static_cast<extended>(i - 1) * step + static_cast<extended>(start)));
    result = HostValue::Array(std::move(a));
  });
}

QUORBIT_EXPORT void DiagInvRoot(HostValue& result, const HostValue& matrix) {
  PresetMatrixExport(result, matrix, [&](const Matrix& m, std::int32_t r, std::int32_t c) {
    // A square matrix gives its diagonal; a block that is wider than tall
    // its first row; one that is taller its first column. An empty block
    // has none of these and keeps the preset.
    if (r < 1 || c < 1) return;
    // The output is max(r, c) square. For example, a 2 x 5 block uses only the 5 cells of its
    // first row and gives a 5 x 5 array.
    const std::int32_t n = std::max(r, c);
    HostArray a = HostArray::Doubles(n, n);
    for (std::int32_t i = 1; i <= n; ++i) {
      const extended x = r == c ? m[i][i] : r < c ? m[1][i] : m[i][1];
      // Each diagonal cell is 1 / sqrt(x); x = 4 gives 0.5.
      a.SetDouble(i, i, Cell(1 / std::sqrt(x)));
    }
    result = HostValue::Array(std::move(a));
  });
}

QUORBIT_EXPORT void YW(HostValue& result, const HostValue& series) {
  ExportHandler(result, HandlerValue(kDllMemError), [&] {
    result = HostValue::Integer(kDllMemError);
    Vector x;
    std::int32_t r = 0;
    std::int32_t c = 0;
    if (!RangeToVector0(series, x, r, c)) return;  // the preset 999996
    // The series is read from index 0, so m cells lie in x[0..m-1].
    const std::int32_t m = std::max(r, c);
    numlib::RequireSlice("YW", x, 0, m - 1);
    HostArray a = HostArray::Doubles(m, m);
    for (std::int32_t i = 1; i <= m; ++i)
      for (std::int32_t j = 1; j <= m; ++j) a.SetDouble(i, j, Cell(x[std::abs(i - j)]));
    result = HostValue::Array(std::move(a));
  });
}

namespace {

// The row exports: the matrix with each row transformed in place.
void TransformRows(HostValue& result, const HostValue& matrix, void (*transform)(Matrix&, std::int32_t, std::int32_t)) {
  PresetMatrixExport(result, matrix, [&](Matrix& m, std::int32_t r, std::int32_t c) {
    // The rows are changed in place in m. The floating-point check runs before m becomes the
    // result.
    transform(m, r, c);
    CheckFloatingPoint();
    result = MatrixToHostValue(m, r, c);
  });
}

// The column exports: each column by its mean (the double-precision column
// sum over r for ColCent alone) and its sample standard deviation.
void TransformColumns(HostValue& result, const HostValue& matrix, bool centre, bool scale) {
  PresetMatrixExport(result, matrix, [&](Matrix& m, std::int32_t r, std::int32_t c) {
    Vector column(r);
    for (std::int32_t j = 1; j <= c; ++j) {
      // Column j is copied into `column` before its cells are overwritten, so the mean and sd come
      // from the original values.
      numlib::GetMatrixColumn(column, m, 1, r, j);
      const extended mean = scale ? numlib::VectorMean(column, 1, r)
                                  : static_cast<extended>(ColumnSum(m, j, 1, r)) / static_cast<extended>(r);
      const extended sd = scale ? std::sqrt(numlib::SampleVariance(column, 1, r, mean)) : 1;
      for (std::int32_t i = 1; i <= r; ++i) {
        const extended x = centre ? m[i][j] - mean : m[i][j];
        m[i][j] = scale ? x / sd : x;
      }
    }
    CheckFloatingPoint();
    result = MatrixToHostValue(m, r, c);
  });
}

}  // namespace

QUORBIT_EXPORT void RowCent(HostValue& result, const HostValue& matrix) { TransformRows(result, matrix, CentreRows); }
QUORBIT_EXPORT void RowStand(HostValue& result, const HostValue& matrix) {
  // RowStand divides each row by its sd without centring it.
  TransformRows(result, matrix, ScaleRowsBySD);
}
QUORBIT_EXPORT void RowCentStand(HostValue& result, const HostValue& matrix) {
  TransformRows(result, matrix, StandardiseRows);
}
QUORBIT_EXPORT void ColCent(HostValue& result, const HostValue& matrix) {
  // The flags are passed to TransformColumns as centre, scale: centre only here, scale only for
  // ColStand, and both for ColCentStand.
  TransformColumns(result, matrix, true, false);
}
QUORBIT_EXPORT void ColStand(HostValue& result, const HostValue& matrix) {
  TransformColumns(result, matrix, false, true);
}
QUORBIT_EXPORT void ColCentStand(HostValue& result, const HostValue& matrix) {
  TransformColumns(result, matrix, true, true);
}

namespace {

// GetRow and GetCol: one row or column of a range's cells, unchanged.
void TakeLine(HostValue& result, const HostValue& range, std::int32_t index, bool row) {
  ExportHandler(result, HandlerValue(), [&] {
    HostValue cells;
    std::int32_t r = 0;
    std::int32_t c = 0;
    // The cells are kept as host values, so text and empty cells pass through unchanged. If the
    // range cannot be read, the result is kDllMemError.
    if (!RangeToHostValueArray(range, cells, r, c)) {
      result = HostValue::Integer(kDllMemError);
      return;
    }
    // The index is checked against the row count for GetRow and against the column count for
    // GetCol. An index outside that range gives kDllDimError.
    if (!IndexInRange(index, 1, row ? r : c)) {
      result = HostValue::Integer(kDllDimError);
      return;
    }
    const HostArray& from = cells.AsArray();
    // n is the length of the line taken: the column count for a row, the row count for a column.
    const std::int32_t n = row ? c : r;
    HostArray a = row ? HostArray::HostValues(1, n) : HostArray::HostValues(n, 1);
    for (std::int32_t k = 1; k <= n; ++k) {
      if (row) {
        a.Set(1, k, from.Get(index, k));
      } else {
        a.Set(k, 1, from.Get(k, index));
      }
    }
    result = HostValue::Array(std::move(a));
  });
}

}  // namespace

QUORBIT_EXPORT void GetRow(HostValue& result, const HostValue& range, std::int32_t index) {
  TakeLine(result, range, index, true);
}
QUORBIT_EXPORT void GetCol(HostValue& result, const HostValue& range, std::int32_t index) {
  TakeLine(result, range, index, false);
}

}  // namespace quorbit
