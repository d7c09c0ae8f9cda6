// Resampling (drawing with replacement) and shuffling (permuting) of worksheet
// data: the cells of a vector, the rows or columns of a block, or the cells
// within each row. Data are read with RangeToHostValueArray, so texts and empty
// cells survive; every random index is Round(dRandInt(1, n)), drawn from the
// selected generator's integers (IntegerDraws, generators.h), so the
// generator selection and seeds apply, and in fixed mode the indices are the
// constant Round((n - 1) / 2) (index 0 fails and gives the handler value).
#pragma once

#include <cstdint>
#include <vector>

#include "quorbit/generators.h"
#include "quorbit/host_conversions.h"

namespace quorbit {

// A block's numeric cells pooled by columns: Counts[j - 1] cells that hold a
// number (IsNumericValue, as CheckRaggedColumns counts them) are taken from
// the top of column j; Values[1..total].
struct PooledColumns {
  std::vector<std::int32_t> counts;
  Vector values;
};
PooledColumns ColumnsToVector(const HostArray& data, std::int32_t rows, std::int32_t cols);
// A new [1..rows, 1..cols] of host values: column j's top Counts[j - 1]
// cells take the next pooled values, the cells below them the empty text.
HostValue VectorToColumns(const PooledColumns& pooled, std::int32_t rows, std::int32_t cols);
// Fisher-Yates from the end over v[1..n].
void ShuffleVector(Vector& v, std::int32_t n);
// Round(dRandInt(1, n)) from one loop's draws; HostError when that falls
// outside 1..n.
std::int32_t RandomIndex(IntegerDraws& draws, std::int32_t n);

// The randomisation of pMatrixMetric's method (2 rows shuffled, 3 columns
// shuffled, 4 cells resampled with `cells` draws, 5 rows resampled, 6
// columns resampled, anything else cells shuffled): what the export of that
// name gives, its handler value included, for a loop inside the library
// that randomises once a pass; without an export's frame, inside the
// caller's own.
HostValue RandomisedData(const HostValue& data, std::int32_t method, std::int32_t cells);

QUORBIT_EXPORT void dResample(HostValue& result, const HostValue& data, std::int32_t n);
QUORBIT_EXPORT void dResampleRows(HostValue& result, const HostValue& data);
QUORBIT_EXPORT void dResampleCols(HostValue& result, const HostValue& data);
QUORBIT_EXPORT void dResampleWithinRows(HostValue& result, const HostValue& data);
QUORBIT_EXPORT void dShuffle(HostValue& result, const HostValue& data);
QUORBIT_EXPORT void dShuffleRows(HostValue& result, const HostValue& data);
QUORBIT_EXPORT void dShuffleCols(HostValue& result, const HostValue& data);
QUORBIT_EXPORT void dShuffleWithinRows(HostValue& result, const HostValue& data);

}  // namespace quorbit
