// Array shaping exports: flattening, replacing and deleting one element,
// sorting a vector or the rows of a table, diagonal, identity, constant and
// stepped arrays, row and column sums, the Toeplitz matrix of a series,
// centring and standardising rows or columns, and one row, column or the
// diagonal of a range; with the row sorts and row standardisation that
// other families call.
//
// Results are host arrays with lower bounds 1. Each export's failures follow
// its own rule (a preset code kept, an empty value, a plain code, an error
// result or an array of 999996); see each export.
#pragma once

#include <cstdint>

#include "quorbit/host_conversions.h"

namespace quorbit {

// Sort rows 1..rows of m (columns 1..cols travel together) by key column
// keyColumn, or by column 1 when keyColumn is outside 1..cols. Quicksort on
// the middle row's key; not stable.
void SortRowsAscending(Matrix& m, std::int32_t keyColumn, std::int32_t rows, std::int32_t cols);
void SortRowsDescending(Matrix& m, std::int32_t keyColumn, std::int32_t rows, std::int32_t cols);

// Each row i = 1..rows of m (columns 1..cols) in place: x - mean, x / sd, or
// (x - mean) / sd, with sd the sample standard deviation (divisor n - 1).
// A row whose sd is 0 divides by zero: a floating-point fault.
void CentreRows(Matrix& m, std::int32_t rows, std::int32_t cols);
void ScaleRowsBySD(Matrix& m, std::int32_t rows, std::int32_t cols);
void StandardiseRows(Matrix& m, std::int32_t rows, std::int32_t cols);

// ---- exports ----------------------------------------------------------------

QUORBIT_EXPORT void ToCol(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void ToRow(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void ReplaceElementStr(HostValue& result, const HostValue& vector, std::int32_t index, const char* text);
QUORBIT_EXPORT void DeleteElement(HostValue& result, const HostValue& vector, std::int32_t index);
QUORBIT_EXPORT void dQuickSort(HostValue& result, const HostValue& range, std::uint8_t descending, std::int32_t column);
QUORBIT_EXPORT void Diag(HostValue& result, const HostValue& vector);
QUORBIT_EXPORT void Diagonal(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void Eye(HostValue& result, std::int32_t n);
QUORBIT_EXPORT void Identity(HostValue& result, std::int32_t n);
QUORBIT_EXPORT void GetDiag(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void ColOf(HostValue& result, double value, std::int32_t n);
QUORBIT_EXPORT void RowOf(HostValue& result, double value, std::int32_t n);
QUORBIT_EXPORT void RowSum(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void ColSum(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void dStep(HostValue& result, double start, std::int32_t n, double step);
QUORBIT_EXPORT void DiagInvRoot(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void YW(HostValue& result, const HostValue& series);
QUORBIT_EXPORT void RowCent(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void RowStand(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void RowCentStand(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void ColCent(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void ColStand(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void ColCentStand(HostValue& result, const HostValue& matrix);
QUORBIT_EXPORT void GetRow(HostValue& result, const HostValue& range, std::int32_t index);
QUORBIT_EXPORT void GetCol(HostValue& result, const HostValue& range, std::int32_t index);

}  // namespace quorbit
