// Writing vectors and matrices into host arrays at a given place (the
// array's own indices), for the statistics exports. The routines throw
// (HostError for a cell outside the array, std::out_of_range for a slice
// outside a vector) and leave the decision to the calling export.
#pragma once

#include <cstdint>

#include "quorbit/host_conversions.h"

namespace quorbit {

// Cell (firstRow + i - 1, firstCol + j - 1) := m[i][j], i = 1..rows, j = 1..cols,
// when the array reaches the block's last row and column; otherwise nothing.
void WriteMatrixBlock(const Matrix& m, HostValue& array, std::int32_t rows, std::int32_t cols, std::int32_t firstRow,
                      std::int32_t firstCol);
// cols >= rows: v[1..cols] along row firstRow from column firstCol; otherwise
// v[1..rows] down column firstCol from row firstRow.
void WriteVectorBlock(const Vector& v, HostValue& array, std::int32_t rows, std::int32_t cols, std::int32_t firstRow,
                      std::int32_t firstCol);
// cols < rows: v[0..rows-1] into cells (0..rows-1, col); otherwise
// v[0..cols-1] into cells (row, 0..cols-1).
void WriteVectorBlock0(const Vector& v, HostValue& array, std::int32_t rows, std::int32_t cols, std::int32_t row,
                       std::int32_t col);

}  // namespace quorbit
