// Host values (scalars, ranges, arrays) into the numerical library's matrices,
// vectors and lists of texts.
#include "quorbit/range_readers.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "host_cells.h"
#include "quorbit/array_routines.h"
#include "quorbit/host_scalars.h"
#include "quorbit/result_builders.h"

namespace quorbit {

namespace {

// Failed conversions of this thread (FailedConversions).
thread_local std::uint64_t ConversionFailures = 0;

bool Counted(bool ok) noexcept {
  if (!ok) ++ConversionFailures;
  return ok;
}

// Counts in order and a block of at most kMaxCells cells, checked before
// anything of the block is read or allocated (a range may declare far more
// cells than memory holds).
void RequireCounts(std::int32_t rows, std::int32_t cols) {
  if (rows < 0 || cols < 0) throw HostError("Array bounds are out of order");
  if (std::int64_t{rows} * cols > HostArray::kMaxCells) throw HostError("The range has too many cells");
}

bool IsText(const HostValue& cell) { return cell.Type() == kVarText || cell.Type() == kVarLibText; }

// How a range given as whole columns or rows is read for its numbers: the
// offset of its first row and column of data (1 past a heading, else 0).
struct DataStart {
  std::int32_t row = 0;
  std::int32_t col = 0;
};

// The heading of a whole-column (whole-row) reference: its first row
// (column) holds texts and nothing else, and rows (columns) follow it. The
// range is asked for its kind only when its first line looks like one.
DataStart HeadingOf(const HostValue& range, const HostArray& a, std::int32_t rows, std::int32_t cols) {
  auto textsOnly = [&a](std::int32_t count, bool alongRow) {
    bool text = false;
    for (std::int32_t k = 1; k <= count; ++k) {
      const HostValue cell = alongRow ? a.Get(1, k) : a.Get(k, 1);
      if (IsText(cell)) {
        text = true;
      } else if (!cell.IsEmpty()) {
        return false;
      }
    }
    return text;
  };
  const bool headingRow = rows > 1 && textsOnly(cols, true);
  const bool headingColumn = cols > 1 && textsOnly(rows, false);
  if (!headingRow && !headingColumn) return {};
  std::int32_t whole = 0;
  try {
    const HostValue kind = GetMember(range, member::kWholeReference);
    if (IsNumericValue(kind)) whole = static_cast<std::int32_t>(NumericValue(kind));
  } catch (const HostError&) {
    return {};  // a range that does not know the member is no whole reference
  }
  if (whole == 1 && headingRow) return {1, 0};
  if (whole == 2 && headingColumn) return {0, 1};
  return {};
}

// Shared body of RangeToMatrix and RangeToMatrix0; `base` is the index of
// the first row and column (1 or 0). A block whose every cell is empty holds
// no data and fails; one without cells converts (its counts show it).
bool ReadMatrix(const HostValue& value, Matrix& m, std::int32_t& rows, std::int32_t& cols, int base) {
  bool ok = true;
  try {
    HostValue data;
    const HostArray* a = nullptr;
    bool oneDim = false;
    DataStart start;
    if (value.IsObject()) {
      rows = CollectionCount(value, member::kRows);
      cols = CollectionCount(value, member::kColumns);
      RequireCounts(rows, cols);
      data = GetMember(value, member::kValue);
      a = &ArrayOf(data);  // a single cell's scalar cannot be indexed
      if (a->Dimensions() != 2) throw HostError("Range value is not a block");
      start = HeadingOf(value, *a, rows, cols);
      rows -= start.row;
      cols -= start.col;
    } else {
      a = &ArrayOf(value);
      rows = a->Bound(1).upper;
      oneDim = a->Dimensions() == 1;
      if (oneDim && base == 0) throw HostError("A one-dimensional array is not a matrix");
      cols = oneDim ? 1 : a->Bound(2).upper;
      RequireCounts(rows, cols);
    }
    numlib::AllocMatrix(m, rows - 1 + base, cols - 1 + base);
    const int shift = 1 - base;
    bool anyValue = false;
    for (std::int32_t i = 1; i <= rows; ++i) {
      for (std::int32_t j = 1; j <= cols; ++j) {
        const HostValue cell = oneDim ? a->Get(i) : a->Get(i + start.row, j + start.col);
        anyValue = anyValue || !cell.IsEmpty();
        if (const std::optional<extended> x = CellNumber(cell)) {
          m[i - shift][j - shift] = *x;
        } else {
          ok = false;
        }
      }
    }
    return ok && (anyValue || std::int64_t{rows} * cols == 0);
  } catch (...) {
    return false;
  }
}

// A number of the host (codes 2-7) given as a whole argument.
bool IsNumberScalar(const HostValue& v) { return v.Type() >= kVarSmallint && v.Type() <= kVarDate; }

}  // namespace

bool RangeToMatrix(const HostValue& value, Matrix& m, std::int32_t& rows, std::int32_t& cols) noexcept {
  rows = 0;
  cols = 0;
  try {
    if (IsNumberScalar(value)) {
      rows = 1;
      cols = 1;
      numlib::AllocMatrix(m, 1, 1);
      const std::optional<extended> x = CellNumber(value);
      m[1][1] = x.value_or(0);
      return Counted(x.has_value());
    }
  } catch (...) {
    return Counted(false);
  }
  return Counted(ReadMatrix(value, m, rows, cols, 1));
}

bool RangeToMatrix0(const HostValue& value, Matrix& m, std::int32_t& rows, std::int32_t& cols) noexcept {
  try {
    if (IsNumberScalar(value)) {
      numlib::AllocMatrix(m, 0, 0);
      const std::optional<extended> x = CellNumber(value);
      m[0][0] = x.value_or(0);
      return Counted(x.has_value());
    }
  } catch (...) {
    return Counted(false);
  }
  return Counted(ReadMatrix(value, m, rows, cols, 0));
}

bool RangeToHostValueArray(const HostValue& value, HostValue& out, std::int32_t& rows, std::int32_t& cols) noexcept {
  try {
    if (IsNumericScalar(value)) {
      out = value;
      return true;
    }
    if (value.IsObject()) {
      rows = CollectionCount(value, member::kRows);
      cols = CollectionCount(value, member::kColumns);
      RequireCounts(rows, cols);
      HostValue data = GetMember(value, member::kValue);
      if (rows == 1 && cols == 1) {
        out = SingleCell(std::move(data));
      } else {
        out = std::move(data);
      }
      return true;
    }
    const HostArray& a = ArrayOf(value);
    rows = a.Bound(1).upper;
    cols = a.Bound(2).upper;
    HostArray copy = HostArray::HostValues(rows, cols);
    for (std::int32_t i = 1; i <= rows; ++i)
      for (std::int32_t j = 1; j <= cols; ++j) copy.Set(i, j, a.Get(i, j));
    out = HostValue::Array(std::move(copy));
    return true;
  } catch (...) {
    return Counted(false);
  }
}

namespace {

// Shared body of RangeToVector, RangeToVector0 and RangeToTexts: the list
// of a scalar, a range or an array into out[base..], each cell converted by
// `convert`; `base` is the index of the first element (1 or 0). A list of
// numbers (`numbers`) is read without the heading of a whole reference and
// needs a value in one of its cells.
template <class List, class Convert>
bool ReadList(const HostValue& value, List& out, std::int32_t& rows, std::int32_t& cols, int base, bool numbers,
              Convert convert) {
  try {
    const std::uint16_t t = value.Type();
    HostValue data;
    DataStart start;
    if (t >= kVarSmallint && t <= kVarText) {
      rows = 1;
      cols = 1;
      data = value;
    } else if (value.IsObject()) {
      rows = CollectionCount(value, member::kRows);
      cols = CollectionCount(value, member::kColumns);
      RequireCounts(rows, cols);
      data = GetMember(value, member::kValue);
      if (numbers && data.IsArray() && data.AsArray().Dimensions() == 2) {
        start = HeadingOf(value, data.AsArray(), rows, cols);
        rows -= start.row;
        cols -= start.col;
      }
    } else {
      rows = UpperBoundOf(value, 1);
      try {
        cols = UpperBoundOf(value, 2);
      } catch (const HostError&) {
        cols = 0;  // one dimension
      }
      data = value;
    }
    RequireCounts(rows, cols);
    const int shift = 1 - base;
    auto allocate = [&](std::int32_t upper) {
      if constexpr (std::is_same_v<List, Vector>) {
        numlib::AllocVector(out, upper);
      } else {
        out.assign(static_cast<std::size_t>(upper) + 1, std::string());
      }
    };
    bool anyValue = false, anyCell = false;
    auto read = [&](const HostValue& cell) {
      anyCell = true;
      anyValue = anyValue || !cell.IsEmpty();
      return convert(cell);
    };
    if (rows == 1 && cols == 1) {
      allocate(base);
      // A block of one cell holds its value in an array.
      out[base] = read(data.IsArray() ? Cell2(data, 1 + start.row, 1 + start.col) : data);
    } else if (cols > 0) {
      const HostArray& a = ArrayOf(data);
      if (rows <= cols) {
        allocate(cols - shift);
        for (std::int32_t j = 1; j <= cols; ++j) out[j - shift] = read(a.Get(1 + start.row, j + start.col));
      } else {
        allocate(rows - shift);
        for (std::int32_t i = 1; i <= rows; ++i) out[i - shift] = read(a.Get(i + start.row, 1 + start.col));
      }
    } else {
      const HostArray& a = ArrayOf(data);
      allocate(rows - shift);
      for (std::int32_t i = 1; i <= rows; ++i) out[i - shift] = read(a.Get(i));
    }
    return anyValue || !anyCell || !numbers;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool RangeToVector(const HostValue& value, Vector& v, std::int32_t& rows, std::int32_t& cols) noexcept {
  return Counted(ReadList(value, v, rows, cols, 1, true, HostValueToExtended));
}

bool RangeToVector0(const HostValue& value, Vector& v, std::int32_t& rows, std::int32_t& cols) noexcept {
  return Counted(ReadList(value, v, rows, cols, 0, true, HostValueToExtended));
}

bool RangeToTexts(const HostValue& value, StringVector& s, std::int32_t& rows, std::int32_t& cols) noexcept {
  return Counted(ReadList(value, s, rows, cols, 1, false, HostValueToText));
}

bool RangeToStrings(const HostValue& value, StringVector& s, std::int32_t& rows, std::int32_t& cols) noexcept {
  try {
    if (!value.IsObject()) {
      rows = 1;
      cols = 1;
      s.assign(2, std::string());
      s[1] = HostValueToText(value);
      return true;
    }
    rows = CollectionCount(value, member::kRows);
    cols = CollectionCount(value, member::kColumns);
    RequireCounts(rows, cols);
    const HostValue data = GetMember(value, member::kValue);
    s.assign(static_cast<std::size_t>(rows) + 1, std::string());
    if (rows == 1 && cols == 1) {
      s[1] = HostValueToText(data);
    } else {
      const HostArray& a = ArrayOf(data);
      for (std::int32_t i = 1; i <= rows; ++i) s[static_cast<std::size_t>(i)] = HostValueToText(a.Get(i, 1));
    }
    return true;
  } catch (...) {
    return Counted(false);
  }
}

HostValue BlockValue(const HostValue& range) {
  RequireCounts(CollectionCount(range, member::kRows), CollectionCount(range, member::kColumns));
  return GetMember(range, member::kValue);
}

std::uint64_t FailedConversions() noexcept { return ConversionFailures; }

HostValue EmptyResultAnswer(std::uint64_t failedBefore, const HostValue& failure) {
  if (ConversionFailures == failedBefore) return failure;
  return failure.IsArray() ? ErrorResult(kDllMemError) : HostValue::Integer(kDllMemError);
}

}  // namespace quorbit
