// Writing vectors and matrices into host arrays at a given place.
#include "host_blocks.h"

#include <cstdint>

namespace quorbit {

void WriteMatrixBlock(const Matrix& m, HostValue& array, std::int32_t rows, std::int32_t cols, std::int32_t firstRow,
                      std::int32_t firstCol) {
  // Computed in 64 bits so that firstRow + rows - 1 cannot overflow 32 bits before the bounds
  // test.
  const std::int64_t lastRow = std::int64_t{firstRow} + rows - 1;
  const std::int64_t lastCol = std::int64_t{firstCol} + cols - 1;
  // A block that reaches past the array writes nothing and raises nothing: in a 4 x 4 array,
  // firstRow 3 with rows 3 gives lastRow 5, so the call returns.
  if (UpperBoundOf(array, 1) < lastRow || UpperBoundOf(array, 2) < lastCol) return;
  // Checked before any cell is set, so a matrix too small for the block leaves the array
  // unchanged.
  numlib::RequireBlock("WriteMatrixBlock", m, 1, rows, 1, cols);
  HostArray& a = array.AsArray();
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= cols; ++j)
      a.Set(firstRow + i - 1, firstCol + j - 1, HostValue::Double(static_cast<double>(m[i][j])));
}

void WriteVectorBlock(const Vector& v, HostValue& array, std::int32_t rows, std::int32_t cols, std::int32_t firstRow,
                      std::int32_t firstCol) {
  HostArray& a = array.AsArray();
  // A tie goes to the row: with rows 1 and cols 1, v[1] lands at (firstRow, firstCol).
  if (cols >= rows) {
    numlib::RequireSlice("WriteVectorBlock", v, 1, cols);
    for (std::int32_t j = 1; j <= cols; ++j)
      a.Set(firstRow, firstCol + j - 1, HostValue::Double(static_cast<double>(v[j])));
  } else {
    numlib::RequireSlice("WriteVectorBlock", v, 1, rows);
    for (std::int32_t i = 1; i <= rows; ++i)
      a.Set(firstRow + i - 1, firstCol, HostValue::Double(static_cast<double>(v[i])));
  }
}

void WriteVectorBlock0(const Vector& v, HostValue& array, std::int32_t rows, std::int32_t cols, std::int32_t row,
                       std::int32_t col) {
  HostArray& a = array.AsArray();
  // Here row is ignored and the column starts at index 0. In the other branch col is ignored. As
  // in WriteVectorBlock, a tie writes a row.
  if (cols < rows) {
    numlib::RequireSlice("WriteVectorBlock0", v, 0, rows - 1);
    for (std::int32_t i = 0; i < rows; ++i) a.Set(i, col, HostValue::Double(static_cast<double>(v[i])));
  } else {
    numlib::RequireSlice("WriteVectorBlock0", v, 0, cols - 1);
    for (std::int32_t j = 0; j < cols; ++j) a.Set(row, j, HostValue::Double(static_cast<double>(v[j])));
  }
}

}  // namespace quorbit
