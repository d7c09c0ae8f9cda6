#include "quorbit/resampling_exports.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "numlib/elementary_functions.h"
#include "quorbit/generators.h"
#include "quorbit/services.h"

namespace quorbit {

namespace {

constexpr const char* kRandomising = "Ravellon: Randomising data";

// How a randomisation answers a failure with its handler value: an export
// inside its frame (the floating-point state kept and checked, Framed), or a
// loop inside the library, whose own frame checks the floating-point state
// once (Unframed). An export's long loops report to its progress (a
// randomisation's loops are quiet inside a procedure's loop).
struct Framed {
  template <class Body>
  void operator()(HostValue& result, const HostValue& handlerValue, Body&& body) const {
    const CallProgress progress(kRandomising);
    ExportHandler(result, handlerValue, std::forward<Body>(body));
  }
};
struct Unframed {
  template <class Body>
  void operator()(HostValue& result, const HostValue& handlerValue, Body&& body) const {
    try {
      std::forward<Body>(body)();
    } catch (...) {
      result = handlerValue;
    }
  }
};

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
template <class Handler>
void ShuffleCore(HostValue& result, HostValue data, std::int32_t rows, std::int32_t cols, Handler handle) {
  handle(result, SingleDoubleCell(0), [&] {
    if ((rows == 1 && cols >= 2) || (cols == 1 && rows >= 2)) {
      HostArray& a = data.AsArray();
      const bool row = rows == 1;
      // The k-th cell of the row or column.
      const auto get = [&](std::int32_t k) { return a.Get(row ? 1 : k, row ? k : 1); };
      const auto set = [&](std::int32_t k, double v) { a.Set(row ? 1 : k, row ? k : 1, HostValue::Double(v)); };
      IntegerDraws draws;
      const std::int32_t n = row ? cols : rows;
      const platform::ProgressLoop progress;
      for (std::int32_t i = n; i >= 2; --i) {
        progress.Report(n - i, n);
        const std::int32_t j = RandomIndex(draws, i);
        const double vi = static_cast<double>(HostValueToExtended(get(i)));
        const double vj = static_cast<double>(HostValueToExtended(get(j)));
        set(i, vj);
        set(j, vi);
      }
    } else if (rows >= 2 && cols >= 2) {
      PooledColumns pooled = ColumnsToVector(data.AsArray(), rows, cols);
      ShuffleVector(pooled.values, pooled.values.Ub());
      data = VectorToColumns(pooled, rows, cols);
    }
    result = std::move(data);
  });
}

// A range taken as an array of cells.
struct CellBlock {
  HostValue cells;
  std::int32_t rows = 0, cols = 0;
};

// `data` as an array of cells; none when it is not one, and `result` then
// holds #DIM! (as it does until the caller writes the answer).
std::optional<CellBlock> TakeCellBlock(HostValue& result, const HostValue& data) {
  result = ErrorResult(kDllDimError);
  CellBlock block;
  if (!RangeToHostValueArray(data, block.cells, block.rows, block.cols) || !block.cells.IsArray()) return std::nullopt;
  return block;
}

// The i-th cell of the k-th line: a row of `a`, or a column when `columns`.
std::pair<std::int32_t, std::int32_t> LineCell(bool columns, std::int32_t line, std::int32_t i) {
  return columns ? std::pair{i, line} : std::pair{line, i};
}

// Whole rows (or columns) drawn with replacement, as many as there are; the
// empty cells written as the empty text.
HostValue ResampleLines(const CellBlock& block, bool columns) {
  const HostArray& in = block.cells.AsArray();
  HostArray out = HostArray::HostValues(block.rows, block.cols);
  const std::int32_t lines = columns ? block.cols : block.rows, length = columns ? block.rows : block.cols;
  IntegerDraws draws;
  const platform::ProgressLoop progress;
  for (std::int32_t t = 1; t <= lines; ++t) {
    progress.Report(t - 1, lines);
    const std::int32_t drawn = RandomIndex(draws, lines);
    for (std::int32_t i = 1; i <= length; ++i) {
      const auto [toRow, toCol] = LineCell(columns, t, i);
      const auto [fromRow, fromCol] = LineCell(columns, drawn, i);
      out.Set(toRow, toCol, Filled(in.Get(fromRow, fromCol)));
    }
  }
  return HostValue::Array(std::move(out));
}

// Permutes whole rows (or columns) in place, from the last one back.
void ShuffleLines(CellBlock& block, bool columns) {
  HostArray& in = block.cells.AsArray();
  const std::int32_t length = columns ? block.rows : block.cols;
  const std::int32_t lines = columns ? block.cols : block.rows;
  IntegerDraws draws;
  const platform::ProgressLoop progress;
  for (std::int32_t i = lines; i >= 2; --i) {
    progress.Report(lines - i, lines);
    const std::int32_t j = RandomIndex(draws, i);
    for (std::int32_t k = 1; k <= length; ++k) {
      const auto [row1, col1] = LineCell(columns, i, k);
      const auto [row2, col2] = LineCell(columns, j, k);
      SwapCells(in, row1, col1, row2, col2);
    }
  }
}

}  // namespace

std::int32_t RandomIndex(IntegerDraws& draws, std::int32_t n) {
  const std::int64_t k = draws.Next(1, n);
  if (k < 1 || k > n) throw HostError("Random index outside 1.." + std::to_string(n));
  return static_cast<std::int32_t>(k);
}

PooledColumns ColumnsToVector(const HostArray& data, std::int32_t rows, std::int32_t cols) {
  PooledColumns pooled;
  pooled.counts.assign(static_cast<std::size_t>(cols), 0);
  std::int32_t total = 0;
  for (std::int32_t j = 1; j <= cols; ++j) {
    for (std::int32_t i = 1; i <= rows; ++i)
      if (IsNumericValue(data.Get(i, j))) ++pooled.counts[j - 1];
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
  IntegerDraws draws;
  const platform::ProgressLoop progress;
  for (std::int32_t i = n; i >= 2; --i) {
    progress.Report(n - i, n);
    std::swap(v[i], v[RandomIndex(draws, i)]);
  }
}

namespace {
// The exports' bodies, each answering a failure through `handle`.

template <class Handler>
void Resample(HostValue& result, const HostValue& data, std::int32_t n, Handler handle) {
  handle(result, HandlerValue(), [&] {
    HostValue a;
    std::int32_t rows = 1, cols = 1;  // a numeric scalar is one cell
    if (!RangeToHostValueArray(data, a, rows, cols)) return;
    IntegerDraws draws;
    auto cell = [&](std::int32_t i, std::int32_t j) -> double {
      return static_cast<double>(HostValueToExtended(a.IsArray() ? a.AsArray().Get(i, j) : a));
    };
    const platform::ProgressLoop progress;
    if (rows == 1 && cols > 1) {
      const std::int32_t m = std::min(cols, std::max(0, n));
      HostArray out = HostArray::Doubles(1, m);
      for (std::int32_t j = 1; j <= m; ++j) {
        progress.Report(j - 1, m);
        out.SetDouble(1, j, cell(1, RandomIndex(draws, cols)));
      }
      result = HostValue::Array(std::move(out));
    } else if (cols == 1 && rows > 1) {
      const std::int32_t m = std::min(rows, std::max(0, n));
      HostArray out = HostArray::Doubles(m, 1);
      for (std::int32_t i = 1; i <= m; ++i) {
        progress.Report(i - 1, m);
        out.SetDouble(i, 1, cell(RandomIndex(draws, rows), 1));
      }
      result = HostValue::Array(std::move(out));
    } else if (rows == 1 && cols == 1) {
      result = SingleDoubleCell(cell(1, 1));
    } else {
      // Drawn from all numeric cells together; each column keeps its count.
      const PooledColumns old = ColumnsToVector(a.AsArray(), rows, cols);
      PooledColumns drawn = old;
      const std::int32_t total = old.values.Ub();
      for (std::int32_t k = 1; k <= total; ++k) {
        progress.Report(k - 1, total);
        drawn.values[k] = old.values[RandomIndex(draws, total)];
      }
      result = VectorToColumns(drawn, rows, cols);
    }
  });
}

template <class Handler>
void ResampleWholeLines(HostValue& result, const HostValue& data, bool columns, Handler handle) {
  handle(result, HandlerValue(), [&] {
    if (const auto block = TakeCellBlock(result, data)) result = ResampleLines(*block, columns);
  });
}

template <class Handler>
void Shuffle(HostValue& result, const HostValue& data, Handler handle) {
  HostValue a;
  std::int32_t rows = 1, cols = 1;
  if (!RangeToHostValueArray(data, a, rows, cols)) {
    result = ErrorResult(kDllMemError);
    return;
  }
  ShuffleCore(result, std::move(a), rows, cols, handle);
}

// Rows (or columns) in a random order; a single row has its cells permuted.
// A single column shuffled by columns keeps the preset.
template <class Handler>
void ShuffleWholeLines(HostValue& result, const HostValue& data, bool columns, Handler handle) {
  handle(result, SingleDoubleCell(columns ? kDllNumError : 0), [&] {
    auto block = TakeCellBlock(result, data);
    if (!block) return;
    if (block->rows == 1) return ShuffleCore(result, std::move(block->cells), block->rows, block->cols, handle);
    if ((columns ? block->cols : block->rows) < 2) return;
    ShuffleLines(*block, columns);
    result = std::move(block->cells);
  });
}

}  // namespace

HostValue RandomisedData(const HostValue& data, std::int32_t method, std::int32_t cells) {
  HostValue w;
  switch (method) {
    case 2: ShuffleWholeLines(w, data, false, Unframed{}); break;
    case 3: ShuffleWholeLines(w, data, true, Unframed{}); break;
    case 4: Resample(w, data, cells, Unframed{}); break;
    case 5: ResampleWholeLines(w, data, false, Unframed{}); break;
    case 6: ResampleWholeLines(w, data, true, Unframed{}); break;
    default: Shuffle(w, data, Unframed{}); break;
  }
  return w;
}

QUORBIT_EXPORT void dResample(HostValue& result, const HostValue& data, std::int32_t n) {
  Resample(result, data, n, Framed{});
}

QUORBIT_EXPORT void dResampleRows(HostValue& result, const HostValue& data) {
  ResampleWholeLines(result, data, false, Framed{});
}

QUORBIT_EXPORT void dResampleCols(HostValue& result, const HostValue& data) {
  ResampleWholeLines(result, data, true, Framed{});
}

// Every cell is drawn from the row as it was given: the draws come from a
// copy of the row, never from cells already replaced, so each value of the
// row is equally likely in every cell.
QUORBIT_EXPORT void dResampleWithinRows(HostValue& result, const HostValue& data) {
  const CallProgress progress(kRandomising);
  ExportHandler(result, SingleDoubleCell(0), [&] {
    auto block = TakeCellBlock(result, data);
    if (!block) return;
    HostArray& in = block->cells.AsArray();
    const std::int32_t cols = block->cols;
    std::vector<HostValue> row(static_cast<std::size_t>(std::max(cols, 0)));
    IntegerDraws draws;
    const platform::ProgressLoop rows;
    for (std::int32_t r = 1; r <= block->rows; ++r) {
      rows.Report(r - 1, block->rows);
      for (std::int32_t c = 1; c <= cols; ++c) row[c - 1] = in.Get(r, c);
      for (std::int32_t c = 1; c <= cols; ++c) in.Set(r, c, row[RandomIndex(draws, cols) - 1]);
    }
    result = std::move(block->cells);
  });
}

QUORBIT_EXPORT void dShuffle(HostValue& result, const HostValue& data) { Shuffle(result, data, Framed{}); }

QUORBIT_EXPORT void dShuffleRows(HostValue& result, const HostValue& data) {
  ShuffleWholeLines(result, data, false, Framed{});
}

QUORBIT_EXPORT void dShuffleCols(HostValue& result, const HostValue& data) {
  ShuffleWholeLines(result, data, true, Framed{});
}

QUORBIT_EXPORT void dShuffleWithinRows(HostValue& result, const HostValue& data) {
  const CallProgress progress(kRandomising);
  ExportHandler(result, SingleDoubleCell(0), [&] {
    auto block = TakeCellBlock(result, data);
    if (!block) return;
    HostArray& in = block->cells.AsArray();
    IntegerDraws draws;
    const platform::ProgressLoop rows;
    for (std::int32_t r = 1; r <= block->rows; ++r) {
      rows.Report(r - 1, block->rows);
      for (std::int32_t i = block->cols; i >= 1; --i) SwapCells(in, r, i, r, RandomIndex(draws, i));
    }
    result = std::move(block->cells);
  });
}

}  // namespace quorbit
