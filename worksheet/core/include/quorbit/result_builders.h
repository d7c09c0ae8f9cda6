// Result builders: host arrays from the numerical library's values.
#pragma once

#include <cstdint>
#include <string>

#include "quorbit/export.h"
#include "quorbit/host_object.h"
#include "quorbit/host_value.h"
#include "quorbit/worksheet_types.h"

namespace quorbit {

// [1..r, 1..c] of doubles from m[1..r][1..c]; the number 0 when that fails.
HostValue MatrixToHostValue(const Matrix& m, std::int32_t r, std::int32_t c) noexcept;
// [1..n, 1..1] of doubles from v[1..n]; the number 0 when that fails.
HostValue VectorToHostValueColumn(const Vector& v, std::int32_t n) noexcept;
// Cell (i, j) of an existing array := v[(i-1) c + j], row by row.
void VectorToHostValueGrid(const Vector& v, HostValue& array, std::int32_t r, std::int32_t c);
// v[(i-1) c + j] := cell (i, j); the caller allocates v.
void HostValueGridToVector(const HostValue& array, Vector& v, std::int32_t r, std::int32_t c);
// [1..1, 1..1] of host values holding `value`: every one-cell result of the
// exports (a message, a code, a single number or text) is built here.
HostValue SingleCell(HostValue value);
// [1..1, 1..1] of doubles holding `value`.
HostValue SingleDoubleCell(double value);
// [1..1, 1..1] of host values holding the code (a double).
inline HostValue ErrorResult(double code) { return SingleCell(HostValue::Double(code)); }
// Every cell of the array, lower to upper bounds, := the 32-bit integer code.
void FillHostValueArray(HostValue& array, std::int32_t code);
// The r x c block from (firstRow, firstCol) := the empty text.
void BlankFill(HostValue& array, std::int32_t r, std::int32_t c, std::int32_t firstRow, std::int32_t firstCol);
// [1..3n+4, 1..n] of host values, every cell the empty text.
HostValue BlankHostValueArray(std::int32_t n);
// Cells of a two-dimensional array, from both bounds of both dimensions.
std::int64_t CellCount(const HostValue& array);
// An installed host's own limit; else 5461 when the host's major version is 9 or
// lower, else 2147483647.
std::int32_t MaxResultCells();

}  // namespace quorbit
