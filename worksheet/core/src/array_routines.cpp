// Small routines over host arrays and the numerical library's vectors.
#include "quorbit/array_routines.h"

#include <cstdint>

#include "host_cells.h"
#include "numlib/vector_statistics.h"
#include "quorbit/host_scalars.h"

namespace quorbit {

// The bounds of dimension `dim` (1 rows, 2 columns, as HostValueMinMax uses them) of the array
// ArrayOf finds in the value.
std::int32_t UpperBoundOf(const HostValue& array, int dim) { return ArrayOf(array).Bound(dim).upper; }
std::int32_t LowerBoundOf(const HostValue& array, int dim) { return ArrayOf(array).Bound(dim).lower; }

// RequireBlock checks rows firstRow..lastRow of `column` before any cell is read; each cell is
// turned into a double before it is added.
double ColumnSum(const Matrix& m, std::int32_t column, std::int32_t firstRow, std::int32_t lastRow) {
  numlib::RequireBlock("ColumnSum", m, firstRow, lastRow, column, column);
  double sum = 0;
  for (std::int32_t i = firstRow; i <= lastRow; ++i) sum += static_cast<double>(m[i][column]);
  return sum;
}

void SortWholeVector(Vector& v) {
  // Ub() below 0 means the vector holds no element, so nothing is sorted; otherwise index 0 is
  // sorted too.
  if (v.Ub() >= 0) numlib::QuickSortAscending(v, 0, v.Ub());
}

void HostValueMinMax(const HostValue& array, double& minimum, double& maximum) {
  // A value that is not a two-dimensional array leaves minimum and maximum as the caller set them.
  if (!array.IsArray() || array.AsArray().Dimensions() != 2) return;
  const HostArray& a = array.AsArray();
  // Cells that are not numbers are skipped. With no numeric cell the answer is minimum 1e100 and
  // maximum -1e100, so minimum > maximum tells that none was found.
  double lo = 1e100;
  double hi = -1e100;
  const ArrayBound r = a.Bound(1);
  const ArrayBound c = a.Bound(2);
  for (std::int32_t i = r.lower; i <= r.upper; ++i) {
    for (std::int32_t j = c.lower; j <= c.upper; ++j) {
      const HostValue cell = a.Get(i, j);
      if (!IsNumericValue(cell)) continue;
      const double x = NumericValue(cell);
      if (x < lo) lo = x;
      if (x > hi) hi = x;
    }
  }
  minimum = lo;
  maximum = hi;
}

}  // namespace quorbit
