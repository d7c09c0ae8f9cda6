#include "quorbit/resampling_exports.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "numlib/elementary_functions.h"
#include "quorbit/deviates_exports.h"

namespace quorbit {

namespace {

// A variant export's handler value as a 1 x 1 array of doubles.
template <class Body>
void ArrayHandler(HostValue& result, double code, Body&& body) {
  ExportHandler(result, SingleDoubleCell(code), std::forward<Body>(body));
}

// The empty cell written as the empty text.
HostValue Filled(const HostValue& v) { return v.IsEmpty() ? HostValue::Text("") : v; }

void SwapCells(HostArray& a, std::int32_t i1, std::int32_t j1, std::int32_t i2, std::int32_t j2) {
  HostValue t = a.Get(i1, j1);
  a.Set(i1, j1, a.Get(i2, j2));
  a.Set(i2, j2, t);
}

// Permutes a single row or column in place, the moved values written as
// doubles; a block's numeric cells pooled across its columns; a single cell
// as it is. Any failure gives [1..1, 1..1] holding 0.
void ShuffleCore(HostValue& result, HostValue data, std::int32_t rows, std::int32_t cols) {
  ArrayHandler(result, 0, [&] {
    if (rows == 1 && cols >= 2) {
      HostArray& a = data.AsArray();
      for (std::int32_t i = cols; i >= 2; --i) {
        const std::int32_t j = static_cast<std::int32_t>(numlib::Round(dRandInt(1, i)));
        const double vi = static_cast<double>(HostValueToExtended(a.Get(1, i)));
        const double vj = static_cast<double>(HostValueToExtended(a.Get(1, j)));
        a.Set(1, i, HostValue::Double(vj));
        a.Set(1, j, HostValue::Double(vi));
      }
    } else if (cols == 1 && rows >= 2) {
      HostArray& a = data.AsArray();
      for (std::int32_t i = rows; i >= 2; --i) {
        const std::int32_t j = static_cast<std::int32_t>(numlib::Round(dRandInt(1, i)));
        const double vi = static_cast<double>(HostValueToExtended(a.Get(i, 1)));
        const double vj = static_cast<double>(HostValueToExtended(a.Get(j, 1)));
        a.Set(i, 1, HostValue::Double(vj));
        a.Set(j, 1, HostValue::Double(vi));
      }
    } else if (rows >= 2 && cols >= 2) {
      PooledColumns pooled = ColumnsToVector(data.AsArray(), rows, cols);
      ShuffleVector(pooled.values, pooled.values.Ub());
      data = VectorToColumns(pooled, rows, cols);
    }
    result = std::move(data);
  });
}

}  // namespace

std::int32_t RandomIndex(std::int32_t n) {
  const extended k = numlib::Round(dRandInt(1, n));
  if (k < 1 || k > n) throw HostError("Random index outside 1.." + std::to_string(n));
  return static_cast<std::int32_t>(k);
}

PooledColumns ColumnsToVector(const HostArray& data, std::int32_t rows, std::int32_t cols) {
  PooledColumns pooled;
  pooled.counts.assign(static_cast<std::size_t>(cols), 0);
  std::int32_t total = 0;
  for (std::int32_t j = 1; j <= cols; ++j) {
    for (std::int32_t i = 1; i <= rows; ++i)
      if (data.Get(i, j).Type() == kVarDouble) ++pooled.counts[j - 1];
    total += pooled.counts[j - 1];
  }
  pooled.values.Alloc(total);
  std::int32_t k = 0;
  for (std::int32_t j = 1; j <= cols; ++j)
    for (std::int32_t i = 1; i <= pooled.counts[j - 1]; ++i) pooled.values[++k] = HostValueToExtended(data.Get(i, j));
  return pooled;
}

HostValue VectorToColumns(const PooledColumns& pooled, std::int32_t rows, std::int32_t cols) {
  HostArray out = HostArray::HostValues(rows, cols);
  std::int32_t k = 0;
  for (std::int32_t j = 1; j <= cols; ++j)
    for (std::int32_t i = 1; i <= rows; ++i)
      out.Set(
          i, j,
          i <= pooled.counts[j - 1] ? HostValue::Double(static_cast<double>(pooled.values[++k])) : HostValue::Text(""));
  return HostValue::Array(std::move(out));
}

void ShuffleVector(Vector& v, std::int32_t n) {
  for (std::int32_t i = n; i >= 2; --i) std::swap(v[i], v[RandomIndex(i)]);
}

QUORBIT_EXPORT void dResample(HostValue& result, const HostValue& data, std::int32_t n) {
  ExportHandler(result, HandlerValue(), [&] {
    HostValue a;
    std::int32_t rows = 1, cols = 1;  // a numeric scalar is one cell
    if (!RangeToHostValueArray(data, a, rows, cols)) return;
    auto cell = [&](std::int32_t i, std::int32_t j) -> double {
      return static_cast<double>(HostValueToExtended(a.IsArray() ? a.AsArray().Get(i, j) : a));
    };
    if (rows == 1 && cols > 1) {
      const std::int32_t m = std::min(cols, std::max(0, n));
      HostArray out = HostArray::Doubles(1, m);
      for (std::int32_t j = 1; j <= m; ++j) out.SetDouble(1, j, cell(1, RandomIndex(cols)));
      result = HostValue::Array(std::move(out));
    } else if (cols == 1 && rows > 1) {
      const std::int32_t m = std::min(rows, std::max(0, n));
      HostArray out = HostArray::Doubles(m, 1);
      for (std::int32_t i = 1; i <= m; ++i) out.SetDouble(i, 1, cell(RandomIndex(rows), 1));
      result = HostValue::Array(std::move(out));
    } else if (rows == 1 && cols == 1) {
      result = SingleDoubleCell(cell(1, 1));
    } else {
      // Drawn from all numeric cells together; each column keeps its count.
      const PooledColumns old = ColumnsToVector(a.AsArray(), rows, cols);
      PooledColumns drawn = old;
      const std::int32_t total = old.values.Ub();
      for (std::int32_t k = 1; k <= total; ++k) drawn.values[k] = old.values[RandomIndex(total)];
      result = VectorToColumns(drawn, rows, cols);
    }
  });
}

QUORBIT_EXPORT void dResampleRows(HostValue& result, const HostValue& data) {
  ExportHandler(result, HandlerValue(), [&] {
    result = ErrorResult(kDllDimError);
    HostValue a;
    std::int32_t rows = 0, cols = 0;
    if (!RangeToHostValueArray(data, a, rows, cols) || !a.IsArray()) return;
    const HostArray& in = a.AsArray();
    HostArray out = HostArray::HostValues(rows, cols);
    for (std::int32_t t = 1; t <= rows; ++t) {
      const std::int32_t r = RandomIndex(rows);
      for (std::int32_t j = 1; j <= cols; ++j) out.Set(t, j, Filled(in.Get(r, j)));
    }
    result = HostValue::Array(std::move(out));
  });
}

QUORBIT_EXPORT void dResampleCols(HostValue& result, const HostValue& data) {
  ExportHandler(result, HandlerValue(), [&] {
    result = ErrorResult(kDllDimError);
    HostValue a;
    std::int32_t rows = 0, cols = 0;
    if (!RangeToHostValueArray(data, a, rows, cols) || !a.IsArray()) return;
    const HostArray& in = a.AsArray();
    HostArray out = HostArray::HostValues(rows, cols);
    for (std::int32_t t = 1; t <= cols; ++t) {
      const std::int32_t c = RandomIndex(cols);
      for (std::int32_t i = 1; i <= rows; ++i) out.Set(i, t, Filled(in.Get(i, c)));
    }
    result = HostValue::Array(std::move(out));
  });
}

// Every cell is drawn from the row as it was given: the draws come from a
// copy of the row, never from cells already replaced, so each value of the
// row is equally likely in every cell.
QUORBIT_EXPORT void dResampleWithinRows(HostValue& result, const HostValue& data) {
  ArrayHandler(result, 0, [&] {
    result = ErrorResult(kDllDimError);
    HostValue a;
    std::int32_t rows = 0, cols = 0;
    if (!RangeToHostValueArray(data, a, rows, cols) || !a.IsArray()) return;
    HostArray& in = a.AsArray();
    std::vector<HostValue> row(static_cast<std::size_t>(std::max(cols, 0)));
    for (std::int32_t r = 1; r <= rows; ++r) {
      for (std::int32_t c = 1; c <= cols; ++c) row[c - 1] = in.Get(r, c);
      for (std::int32_t c = 1; c <= cols; ++c) in.Set(r, c, row[RandomIndex(cols) - 1]);
    }
    result = std::move(a);
  });
}

QUORBIT_EXPORT void dShuffle(HostValue& result, const HostValue& data) {
  HostValue a;
  std::int32_t rows = 1, cols = 1;
  if (!RangeToHostValueArray(data, a, rows, cols)) {
    result = ErrorResult(kDllMemError);
    return;
  }
  ShuffleCore(result, std::move(a), rows, cols);
}

QUORBIT_EXPORT void dShuffleRows(HostValue& result, const HostValue& data) {
  ArrayHandler(result, 0, [&] {
    result = ErrorResult(kDllDimError);
    HostValue a;
    std::int32_t rows = 0, cols = 0;
    if (!RangeToHostValueArray(data, a, rows, cols) || !a.IsArray()) return;
    if (rows == 1) return ShuffleCore(result, std::move(a), rows, cols);
    if (rows < 2) return;
    HostArray& in = a.AsArray();
    for (std::int32_t i = rows; i >= 2; --i) {
      const std::int32_t j = RandomIndex(i);
      for (std::int32_t c = 1; c <= cols; ++c) SwapCells(in, i, c, j, c);
    }
    result = std::move(a);
  });
}

QUORBIT_EXPORT void dShuffleCols(HostValue& result, const HostValue& data) {
  ArrayHandler(result, kDllNumError, [&] {
    result = ErrorResult(kDllDimError);
    HostValue a;
    std::int32_t rows = 0, cols = 0;
    if (!RangeToHostValueArray(data, a, rows, cols) || !a.IsArray()) return;
    if (rows == 1) return ShuffleCore(result, std::move(a), rows, cols);
    if (cols < 2) return;  // a single column keeps the preset
    HostArray& in = a.AsArray();
    for (std::int32_t i = cols; i >= 2; --i) {
      const std::int32_t j = RandomIndex(i);
      for (std::int32_t r = 1; r <= rows; ++r) SwapCells(in, r, i, r, j);
    }
    result = std::move(a);
  });
}

QUORBIT_EXPORT void dShuffleWithinRows(HostValue& result, const HostValue& data) {
  ArrayHandler(result, 0, [&] {
    result = ErrorResult(kDllDimError);
    HostValue a;
    std::int32_t rows = 0, cols = 0;
    if (!RangeToHostValueArray(data, a, rows, cols) || !a.IsArray()) return;
    HostArray& in = a.AsArray();
    for (std::int32_t r = 1; r <= rows; ++r)
      for (std::int32_t i = cols; i >= 1; --i) SwapCells(in, r, i, r, RandomIndex(i));
    result = std::move(a);
  });
}

}  // namespace quorbit
