// Host values (scalars, ranges, arrays) into the numerical library's matrices,
// vectors and lists of texts.
#include "quorbit/range_readers.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include "host_cells.h"
#include "quorbit/array_routines.h"
#include "quorbit/host_scalars.h"
#include "quorbit/result_builders.h"

namespace quorbit {

namespace {

// Counts below 0 describe no block of cells.
// Counts in order and a block of at most kMaxCells cells, checked before
// anything of the block is read or allocated (a range may declare far more
// cells than memory holds).
void RequireCounts(std::int32_t rows, std::int32_t cols) {
  if (rows < 0 || cols < 0) throw HostError("Array bounds are out of order");
  if (std::int64_t{rows} * cols > HostArray::kMaxCells) throw HostError("The range has too many cells");
}

// Shared body of RangeToMatrix and RangeToMatrix0; `base` is the index of
// the first row and column (1 or 0).
bool ReadMatrix(const HostValue& value, Matrix& m, std::int32_t& rows, std::int32_t& cols, int base) {
  bool ok = true;
  try {
    HostValue data;
    const HostArray* a = nullptr;
    bool oneDim = false;
    if (value.IsObject()) {
      rows = CollectionCount(value, member::kRows);
      cols = CollectionCount(value, member::kColumns);
      RequireCounts(rows, cols);
      numlib::AllocMatrix(m, rows - 1 + base, cols - 1 + base);
      data = GetMember(value, member::kValue);
      a = &ArrayOf(data);  // a single cell's scalar cannot be indexed
      if (a->Dimensions() != 2) throw HostError("Range value is not a block");
    } else {
      a = &ArrayOf(value);
      rows = a->Bound(1).upper;
      oneDim = a->Dimensions() == 1;
      if (oneDim && base == 0) throw HostError("A one-dimensional array is not a matrix");
      cols = oneDim ? 1 : a->Bound(2).upper;
      RequireCounts(rows, cols);
      numlib::AllocMatrix(m, rows - 1 + base, cols - 1 + base);
    }
    const int shift = 1 - base;
    for (std::int32_t i = 1; i <= rows; ++i) {
      for (std::int32_t j = 1; j <= cols; ++j) {
        extended x = 0;
        if (NumericCell(oneDim ? a->Get(i) : a->Get(i, j), x)) {
          m[i - shift][j - shift] = x;
        } else {
          ok = false;
        }
      }
    }
    return ok;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool RangeToMatrix(const HostValue& value, Matrix& m, std::int32_t& rows, std::int32_t& cols) noexcept {
  rows = 0;
  cols = 0;
  try {
    if (IsNumericScalar(value)) {
      rows = 1;
      cols = 1;
      numlib::AllocMatrix(m, 1, 1);
      m[1][1] = NumericValue(value);
      return std::isfinite(m[1][1]);
    }
  } catch (...) {
    return false;
  }
  return ReadMatrix(value, m, rows, cols, 1);
}

bool RangeToMatrix0(const HostValue& value, Matrix& m, std::int32_t& rows, std::int32_t& cols) noexcept {
  try {
    if (IsNumericScalar(value)) {
      numlib::AllocMatrix(m, 0, 0);
      m[0][0] = NumericValue(value);
      return std::isfinite(m[0][0]);
    }
  } catch (...) {
    return false;
  }
  return ReadMatrix(value, m, rows, cols, 0);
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
    return false;
  }
}

namespace {

// Shared body of RangeToVector, RangeToVector0 and RangeToTexts: the list
// of a scalar, a range or an array into out[base..], each cell converted by
// `convert`; `base` is the index of the first element (1 or 0).
template <class List, class Convert>
bool ReadList(const HostValue& value, List& out, std::int32_t& rows, std::int32_t& cols, int base, Convert convert) {
  try {
    const std::uint16_t t = value.Type();
    const bool scalar = base == 1 ? (t >= kVarSmallint && t <= kVarText) : IsNumericScalar(value);
    HostValue data;
    if (scalar) {
      rows = 1;
      cols = 1;
      data = value;
    } else if (value.IsObject()) {
      rows = CollectionCount(value, member::kRows);
      cols = CollectionCount(value, member::kColumns);
      RequireCounts(rows, cols);
      data = GetMember(value, member::kValue);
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
    if (rows == 1 && cols == 1) {
      allocate(base);
      // A block of one cell holds its value in an array.
      out[base] = convert(data.IsArray() ? Cell2(data, 1, 1) : data);
    } else if (cols > 0) {
      const HostArray& a = ArrayOf(data);
      if (rows <= cols) {
        allocate(cols - shift);
        for (std::int32_t j = 1; j <= cols; ++j) out[j - shift] = convert(a.Get(1, j));
      } else {
        allocate(rows - shift);
        for (std::int32_t i = 1; i <= rows; ++i) out[i - shift] = convert(a.Get(i, 1));
      }
    } else {
      const HostArray& a = ArrayOf(data);
      allocate(rows - shift);
      for (std::int32_t i = 1; i <= rows; ++i) out[i - shift] = convert(a.Get(i));
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool RangeToVector(const HostValue& value, Vector& v, std::int32_t& rows, std::int32_t& cols) noexcept {
  return ReadList(value, v, rows, cols, 1, HostValueToExtended);
}

bool RangeToVector0(const HostValue& value, Vector& v, std::int32_t& rows, std::int32_t& cols) noexcept {
  return ReadList(value, v, rows, cols, 0, HostValueToExtended);
}

bool RangeToTexts(const HostValue& value, StringVector& s, std::int32_t& rows, std::int32_t& cols) noexcept {
  return ReadList(value, s, rows, cols, 1, HostValueToText);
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
    return false;
  }
}

HostValue BlockValue(const HostValue& range) {
  RequireCounts(CollectionCount(range, member::kRows), CollectionCount(range, member::kColumns));
  return GetMember(range, member::kValue);
}

}  // namespace quorbit
