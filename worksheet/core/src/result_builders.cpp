// The results handed back to the host: arrays from matrices and vectors, one-cell
// results, fills and the size of an array result.
#include "quorbit/result_builders.h"

#include <cstdint>
#include <limits>

#include "host_cells.h"
#include "quorbit/host_scalars.h"
#include "quorbit/library_state.h"

namespace quorbit {

// Copies rows and columns 1..r and 1..c into doubles. Any failure, including RequireBlock
// rejecting the bounds, gives the integer 0 rather than an exception.
HostValue MatrixToHostValue(const Matrix& m, std::int32_t r, std::int32_t c) noexcept {
  try {
    numlib::RequireBlock("MatrixToHostValue", m, 1, r, 1, c);
    HostArray a = HostArray::Doubles(r, c);
    for (std::int32_t i = 1; i <= r; ++i)
      for (std::int32_t j = 1; j <= c; ++j) a.SetDouble(i, j, static_cast<double>(m[i][j]));
    return HostValue::Array(std::move(a));
  } catch (...) {
    return HostValue::Integer(0);
  }
}

// The same for v[1..n] as an n×1 column, with 0 on any failure.
HostValue VectorToHostValueColumn(const Vector& v, std::int32_t n) noexcept {
  try {
    numlib::RequireSlice("VectorToHostValueColumn", v, 1, n);
    HostArray a = HostArray::Doubles(n, 1);
    for (std::int32_t i = 1; i <= n; ++i) a.SetDouble(i, 1, static_cast<double>(v[i]));
    return HostValue::Array(std::move(a));
  } catch (...) {
    return HostValue::Integer(0);
  }
}

// Row-major: cell (i,j) reads v[(i-1)*c+j], so with c=3 cell (2,1) reads v[4]. The array must
// already be at least r×c, and failures propagate.
void VectorToHostValueGrid(const Vector& v, HostValue& array, std::int32_t r, std::int32_t c) {
  numlib::RequireSlice("VectorToHostValueGrid", v, 1, r * c);
  HostArray& a = array.AsArray();
  for (std::int32_t i = 1; i <= r; ++i)
    for (std::int32_t j = 1; j <= c; ++j) a.Set(i, j, HostValue::Double(static_cast<double>(v[(i - 1) * c + j])));
}

// The inverse of VectorToHostValueGrid, with the same row-major indexing.
void HostValueGridToVector(const HostValue& array, Vector& v, std::int32_t r, std::int32_t c) {
  numlib::RequireSlice("VariantGridToVector", v, 1, r * c);
  const HostArray& a = ArrayOf(array);
  for (std::int32_t i = 1; i <= r; ++i)
    for (std::int32_t j = 1; j <= c; ++j) v[(i - 1) * c + j] = HostValueToExtended(a.Get(i, j));
}

// Wraps a scalar so the host receives a 1×1 array.
HostValue SingleCell(HostValue value) {
  HostArray a = HostArray::HostValues(1, 1);
  a.Set(1, 1, std::move(value));
  return HostValue::Array(std::move(a));
}

HostValue SingleDoubleCell(double value) {
  HostArray a = HostArray::Doubles(1, 1);
  a.SetDouble(1, 1, value);
  return HostValue::Array(std::move(a));
}

// Uses the array's own bounds, so it covers one- and two-dimensional arrays with any lower bounds.
void FillHostValueArray(HostValue& array, std::int32_t code) {
  HostArray& a = array.AsArray();
  const HostValue v = HostValue::Integer(code);
  const ArrayBound r = a.Bound(1);
  if (a.Dimensions() == 1) {
    for (std::int32_t i = r.lower; i <= r.upper; ++i) a.Set(i, v);
    return;
  }
  const ArrayBound c = a.Bound(2);
  for (std::int32_t i = r.lower; i <= r.upper; ++i)
    for (std::int32_t j = c.lower; j <= c.upper; ++j) a.Set(i, j, v);
}

// Offsets count from 0: r=2 with firstRow=3 writes rows 3 and 4. Blank means an empty text, not an
// empty cell.
void BlankFill(HostValue& array, std::int32_t r, std::int32_t c, std::int32_t firstRow, std::int32_t firstCol) {
  HostArray& a = array.AsArray();
  const HostValue blank = HostValue::Text("");
  for (std::int32_t i = 0; i < r; ++i)
    for (std::int32_t j = 0; j < c; ++j) a.Set(firstRow + i, firstCol + j, blank);
}

HostValue BlankHostValueArray(std::int32_t n) {
  // For n=2 this is a 10×2 array of empty texts.
  HostValue result = HostValue::Array(HostArray::HostValues(3 * n + 4, n));
  BlankFill(result, 3 * n + 4, n, 1, 1);
  return result;
}

std::int64_t CellCount(const HostValue& array) {
  const HostArray& a = ArrayOf(array);
  // Needs two dimensions; the result is rows times columns.
  return a.Bound(1).Count() * a.Bound(2).Count();
}

std::int32_t MaxResultCells() {
  // A positive limit from the installed host wins. Otherwise version 9 or below, including 0 for
  // an unknown host, allows 5461 cells, and any later version allows up to the int32 maximum.
  if (const auto& host = InstalledHostIdentity(); host && host->resultCellLimit > 0) return host->resultCellLimit;
  return Library.hostMajorVersion <= 9 ? 5461 : std::numeric_limits<std::int32_t>::max();
}

}  // namespace quorbit
