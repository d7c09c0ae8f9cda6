/*
 * Converts between host values (scalars, range objects and arrays) and the numeric library's
 * vectors, matrices and text lists, and builds host arrays as results. The Range readers take
 * counts from a range object's Rows and Columns or from an array's upper bounds. They read cells
 * from index 1 and store them from index 1 or 0, by the base they pass to ReadMatrix or ReadList,
 * and they return false instead of throwing. MatrixToVariant and VectorToVariantColumn return an
 * integer 0 on failure; the other builders let errors through. The file also holds text helpers,
 * the work limit shared by LowerWorkLimit and WithinWorkLimit, grid conversions and a
 * temporary-file writer.
 */
#include "quorbit/host_conversions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <type_traits>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include "numlib/vector_statistics.h"
#include "platform/number_text.h"
#include "quorbit/library_state.h"

namespace quorbit {

namespace {

// The date of serial 0 is 30 December 1899; the fraction is the time of day.
std::string DateText(double serial) {
  // Serials beyond three million days either way are refused before any date arithmetic.
  if (!std::isfinite(serial) || std::fabs(serial) > 3e6) throw HostError("Date is out of range");
  // Floor rather than truncation keeps the fraction positive for negative serials: -0.25 gives day
  // -1 and fraction 0.75, which is 29 December 1899 at 18:00.
  const double day = std::floor(serial);
  const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(day));
  // For example, serial 1.5 gives day 1 (31 December 1899) and 43200000 ms, which is noon.
  const int ms = static_cast<int>(std::lround((serial - day) * 86400000.0));
  const QLocale locale;
  std::string text = locale.toString(date, QLocale::ShortFormat).toStdString();
  // Midnight shows no time, and neither does a fraction that rounds up to a whole day.
  if (ms > 0 && ms < 86400000)
    text += " " + locale.toString(QTime::fromMSecsSinceStartOfDay(ms), QLocale::LongFormat).toStdString();
  return text;
}

bool IsNumericScalar(const HostValue& v) {
  const std::uint16_t t = v.Type();
  return t >= varSmallint && t <= varDouble;
}

// Reads one cell for the testing converters: a finite number of codes 2-5,
// or false.
bool NumericCell(const HostValue& cell, extended& x) {
  // Texts, booleans and every other code are refused here, so ReadMatrix never parses text.
  if (!IsNumericScalar(cell)) return false;
  x = NumericValue(cell);
  return std::isfinite(x);
}

// A number read from the host that is not finite (NaN, an infinity) is not
// a number for the converters.
extended FiniteNumber(double x) {
  if (!std::isfinite(x)) throw HostError("The value is not a finite number");
  return x;
}

const HostArray& ArrayOf(const HostValue& v) { return v.AsArray(); }

HostValue Cell2(const HostValue& array, std::int32_t i, std::int32_t j) { return ArrayOf(array).Get(i, j); }

}  // namespace

// ---- the platform's conversions of one host value ------------------------------

extended VariantToExtended(const HostValue& v) {
  switch (v.Type()) {
    case varEmpty: return 0;
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varVariant: return FiniteNumber(NumericValue(v));
    // True becomes -1 and false 0.
    case varBoolean: return v.AsBoolean() ? -1 : 0;
    case varText:
    case varLibText: {
      // Texts go through the platform's field parser; text it cannot parse is an error naming the
      // text.
      const auto x = platform::ParseField(v.AsText());
      if (!x) throw HostError("Could not convert the text '" + v.AsText() + "' to a number");
      return *x;
    }
    default: throw HostError("Could not convert the host value to a number");
  }
}

std::string VariantToText(const HostValue& v) {
  switch (v.Type()) {
    case varEmpty:
    case varNull: return {};
    case varSmallint: return std::to_string(v.AsSmallint());
    case varInteger: return std::to_string(v.AsInteger());
    case varSingle:
    case varDouble:
    case varCurrency: return platform::StandardText(NumericValue(v));
    case varDate: return DateText(v.AsDate());
    case varText:
    case varLibText: return v.AsText();
    case varBoolean: return v.AsBoolean() ? "True" : "False";
    // A nested value is converted by the same rules, once per level of nesting.
    case varVariant: return VariantToText(v.AsNested());
    default: throw HostError("Could not convert the host value to a text");
  }
}

// ---- converters -----------------------------------------------------------------

namespace {

// Counts below 0 describe no block of cells.
void RequireCounts(std::int32_t rows, std::int32_t cols) {
  // Zero is allowed: it gives an empty block and the read loops do nothing.
  if (rows < 0 || cols < 0) throw HostError("Array bounds are out of order");
}

// Shared body of RangeToMatrix and RangeToMatrix0; `base` is the index of
// the first row and column (1 or 0).
bool ReadMatrix(const HostValue& value, TMatrix& m, std::int32_t& rows, std::int32_t& cols, int base) {
  bool ok = true;
  try {
    HostValue data;
    const HostArray* a = nullptr;
    bool oneDim = false;
    if (value.IsObject()) {
      // A range object gives its counts through its Rows and Columns collections.
      rows = CollectionCount(value, member::Rows);
      cols = CollectionCount(value, member::Columns);
      RequireCounts(rows, cols);
      // The upper index is rows - 1 + base. For example, 3 rows with base 0 allocate rows 0..2 and
      // with base 1 rows 1..3.
      numlib::AllocMatrix(m, rows - 1 + base, cols - 1 + base);
      data = GetMember(value, member::Value);
      a = &ArrayOf(data);  // a single cell's scalar cannot be indexed
      // A range's Value is read as a two-dimensional block; a one-dimensional value is refused.
      if (a->Dimensions() != 2) throw HostError("Range value is not a block");
    } else {
      a = &ArrayOf(value);
      // Only the upper bound is taken, and cells are read from index 1 onwards.
      rows = a->Bound(1).Upper;
      oneDim = a->Dimensions() == 1;
      // With base 1 a one-dimensional array is read as a single column, one cell per row.
      if (oneDim && base == 0) throw HostError("A one-dimensional array is not a matrix");
      cols = oneDim ? 1 : a->Bound(2).Upper;
      RequireCounts(rows, cols);
      numlib::AllocMatrix(m, rows - 1 + base, cols - 1 + base);
    }
    // shift maps the host's index 1 to the matrix's first index, e.g. host cell (1,1) goes to
    // m[0][0] when base is 0.
    const int shift = 1 - base;
    for (std::int32_t i = 1; i <= rows; ++i) {
      for (std::int32_t j = 1; j <= cols; ++j) {
        extended x = 0;
        if (NumericCell(oneDim ? a->Get(i) : a->Get(i, j), x)) {
          m[i - shift][j - shift] = x;
        } else {
          // A cell that is not a finite number is not written; the loop goes on, so the other
          // cells are still filled, and the call returns false.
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

bool RangeToMatrix(const HostValue& value, TMatrix& m, std::int32_t& rows, std::int32_t& cols) noexcept {
  // The counts are reset first, so any early failure reports an empty block.
  rows = 0;
  cols = 0;
  try {
    // A single number from the host is a 1 by 1 matrix; a non-finite number fills it but returns
    // false.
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

bool RangeToMatrix0(const HostValue& value, TMatrix& m, std::int32_t& rows, std::int32_t& cols) noexcept {
  try {
    if (IsNumericScalar(value)) {
      // With base 0 a scalar fills only m[0][0].
      numlib::AllocMatrix(m, 0, 0);
      m[0][0] = NumericValue(value);
      return std::isfinite(m[0][0]);
    }
  } catch (...) {
    return false;
  }
  return ReadMatrix(value, m, rows, cols, 0);
}

bool RangeToVariantArray(const HostValue& value, HostValue& out, std::int32_t& rows, std::int32_t& cols) noexcept {
  try {
    if (IsNumericScalar(value)) {
      // A numeric scalar is passed back as it is.
      out = value;
      return true;
    }
    if (value.IsObject()) {
      rows = CollectionCount(value, member::Rows);
      cols = CollectionCount(value, member::Columns);
      HostValue data = GetMember(value, member::Value);
      // A one-cell range's Value is a scalar, so SingleCell wraps it in a 1 by 1 array to match
      // the block that larger ranges give.
      if (rows == 1 && cols == 1) {
        out = SingleCell(std::move(data));
      } else {
        out = std::move(data);
      }
      return true;
    }
    const HostArray& a = ArrayOf(value);
    rows = a.Bound(1).Upper;
    cols = a.Bound(2).Upper;
    // The cells are copied into a new variant array with rows and columns from 1, whatever type
    // the source array has.
    HostArray copy = HostArray::Variants(rows, cols);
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
    // With base 1, codes from varSmallint up to varText, which includes texts and booleans, count
    // as one value. With base 0 only numeric codes do.
    const bool scalar = base == 1 ? (t >= varSmallint && t <= varText) : IsNumericScalar(value);
    HostValue data;
    if (scalar) {
      rows = 1;
      cols = 1;
      data = value;
    } else if (value.IsObject()) {
      rows = CollectionCount(value, member::Rows);
      cols = CollectionCount(value, member::Columns);
      data = GetMember(value, member::Value);
    } else {
      // Arrays give their counts from the upper bounds; a failure on the second dimension marks a
      // one-dimensional array with cols 0.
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
      if constexpr (std::is_same_v<List, TVector>) {
        numlib::AllocVector(out, upper);
      } else {
        // Text lists get upper + 1 slots, so the slot at index upper exists; slot 0 stays empty
        // when base is 1.
        out.assign(static_cast<std::size_t>(upper) + 1, std::string());
      }
    };
    if (rows == 1 && cols == 1) {
      allocate(base);
      // A block of one cell holds its value in an array.
      out[base] = convert(data.IsArray() ? Cell2(data, 1, 1) : data);
    } else if (cols > 0) {
      const HostArray& a = ArrayOf(data);
      // A block is read along its longer side from the first row or first column, and only that
      // line is read. For example, 2 by 5 gives the 5 cells of row 1, and 5 by 2 the 5 cells of
      // column 1.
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

bool RangeToVector(const HostValue& value, TVector& v, std::int32_t& rows, std::int32_t& cols) noexcept {
  return ReadList(value, v, rows, cols, 1, VariantToExtended);
}

bool RangeToVector0(const HostValue& value, TVector& v, std::int32_t& rows, std::int32_t& cols) noexcept {
  return ReadList(value, v, rows, cols, 0, VariantToExtended);
}

bool RangeToTexts(const HostValue& value, TStringVector& s, std::int32_t& rows, std::int32_t& cols) noexcept {
  return ReadList(value, s, rows, cols, 1, VariantToText);
}

bool RangeToStrings(const HostValue& value, TStringVector& s, std::int32_t& rows, std::int32_t& cols) noexcept {
  try {
    // Anything that is not a range object becomes one text in s[1].
    if (!value.IsObject()) {
      rows = 1;
      cols = 1;
      s.assign(2, std::string());
      s[1] = VariantToText(value);
      return true;
    }
    rows = CollectionCount(value, member::Rows);
    cols = CollectionCount(value, member::Columns);
    RequireCounts(rows, cols);
    const HostValue data = GetMember(value, member::Value);
    // One slot per row plus slot 0, which stays empty.
    s.assign(static_cast<std::size_t>(rows) + 1, std::string());
    if (rows == 1 && cols == 1) {
      s[1] = VariantToText(data);
    } else {
      const HostArray& a = ArrayOf(data);
      // Only the first column is read, one text per row.
      for (std::int32_t i = 1; i <= rows; ++i) s[static_cast<std::size_t>(i)] = VariantToText(a.Get(i, 1));
    }
    return true;
  } catch (...) {
    return false;
  }
}

// ---- result builders -------------------------------------------------------------

HostValue MatrixToVariant(const TMatrix& m, std::int32_t r, std::int32_t c) noexcept {
  try {
    // Fails unless rows 1..r and columns 1..c lie inside m; the failure then returns an integer 0
    // instead of an array.
    numlib::RequireBlock("MatrixToVariant", m, 1, r, 1, c);
    HostArray a = HostArray::Doubles(r, c);
    for (std::int32_t i = 1; i <= r; ++i)
      for (std::int32_t j = 1; j <= c; ++j) a.SetDouble(i, j, static_cast<double>(m[i][j]));
    return HostValue::Array(std::move(a));
  } catch (...) {
    return HostValue::Integer(0);
  }
}

HostValue VectorToVariantColumn(const TVector& v, std::int32_t n) noexcept {
  try {
    // Requires elements 1..n of v; the result is an n by 1 column.
    numlib::RequireSlice("VectorToVariantColumn", v, 1, n);
    HostArray a = HostArray::Doubles(n, 1);
    for (std::int32_t i = 1; i <= n; ++i) a.SetDouble(i, 1, static_cast<double>(v[i]));
    return HostValue::Array(std::move(a));
  } catch (...) {
    return HostValue::Integer(0);
  }
}

void VectorToVariantGrid(const TVector& v, HostValue& array, std::int32_t r, std::int32_t c) {
  // Requires elements 1..r*c of v; the array passed in must already have room for r rows and c
  // columns.
  numlib::RequireSlice("VectorToVariantGrid", v, 1, r * c);
  HostArray& a = array.AsArray();
  for (std::int32_t i = 1; i <= r; ++i)
    for (std::int32_t j = 1; j <= c; ++j) a.Set(i, j, HostValue::Double(static_cast<double>(v[(i - 1) * c + j])));
}

void VariantGridToVector(const HostValue& array, TVector& v, std::int32_t r, std::int32_t c) {
  numlib::RequireSlice("VariantGridToVector", v, 1, r * c);
  const HostArray& a = ArrayOf(array);
  for (std::int32_t i = 1; i <= r; ++i)
    for (std::int32_t j = 1; j <= c; ++j) v[(i - 1) * c + j] = VariantToExtended(a.Get(i, j));
}

HostValue SingleCell(HostValue value) {
  HostArray a = HostArray::Variants(1, 1);
  a.Set(1, 1, std::move(value));
  return HostValue::Array(std::move(a));
}

HostValue SingleDoubleCell(double value) {
  HostArray a = HostArray::Doubles(1, 1);
  a.SetDouble(1, 1, value);
  return HostValue::Array(std::move(a));
}

void FillVariantArray(HostValue& array, std::int32_t code) {
  HostArray& a = array.AsArray();
  const HostValue v = HostValue::Integer(code);
  // The actual bounds are used, so arrays that do not start at 1 are filled completely.
  const ArrayBound r = a.Bound(1);
  if (a.Dimensions() == 1) {
    for (std::int32_t i = r.Lower; i <= r.Upper; ++i) a.Set(i, v);
    return;
  }
  const ArrayBound c = a.Bound(2);
  for (std::int32_t i = r.Lower; i <= r.Upper; ++i)
    for (std::int32_t j = c.Lower; j <= c.Upper; ++j) a.Set(i, j, v);
}

// Writes the empty text into an r by c block whose top-left cell is (firstRow, firstCol).
void BlankFill(HostValue& array, std::int32_t r, std::int32_t c, std::int32_t firstRow, std::int32_t firstCol) {
  HostArray& a = array.AsArray();
  const HostValue blank = HostValue::Text("");
  for (std::int32_t i = 0; i < r; ++i)
    for (std::int32_t j = 0; j < c; ++j) a.Set(firstRow + i, firstCol + j, blank);
}

HostValue BlankVariantArray(std::int32_t n) {
  // A blank block of 3n + 4 rows by n columns, e.g. 10 by 2 for n = 2.
  HostValue result = HostValue::Array(HostArray::Variants(3 * n + 4, n));
  BlankFill(result, 3 * n + 4, n, 1, 1);
  return result;
}

std::int64_t CellCount(const HostValue& array) {
  const HostArray& a = ArrayOf(array);
  // Counted in 64 bits, so large blocks do not overflow.
  return a.Bound(1).Count() * a.Bound(2).Count();
}

std::int32_t MaxResultCells() {
  // A positive limit from the installed host wins; otherwise the limit depends only on the host's
  // major version.
  if (const auto& host = InstalledHostIdentity(); host && host->ResultCellLimit > 0) return host->ResultCellLimit;
  return Library.HostMajorVersion <= 9 ? 5461 : std::numeric_limits<std::int32_t>::max();
}

namespace {
// Shared by LowerWorkLimit and WithinWorkLimit, and starts at the largest array the host allows.
std::int64_t workLimit = HostArray::kMaxCells;
}  // namespace

void LowerWorkLimit(std::int64_t cells) noexcept {
  // Any value is clamped into 1..kMaxCells, so a later call can also raise the limit again.
  workLimit = std::clamp<std::int64_t>(cells, 1, HostArray::kMaxCells);
}

bool WithinWorkLimit(std::int64_t rows, std::int64_t cols) {
  const std::int64_t limit = workLimit;
  // Clamping to limit + 1 keeps the product within 64 bits and still above the limit. For example,
  // with limit 1000, 5000 by 2 becomes 1001 by 2 and fails. Counts of 0 or below become 1 and
  // pass.
  rows = std::clamp<std::int64_t>(rows, 1, limit + 1);
  cols = std::clamp<std::int64_t>(cols, 1, limit + 1);
  return rows * cols <= limit;
}

// ---- small shared routines ---------------------------------------------------------

std::int32_t UpperBoundOf(const HostValue& array, int dim) { return ArrayOf(array).Bound(dim).Upper; }
std::int32_t LowerBoundOf(const HostValue& array, int dim) { return ArrayOf(array).Bound(dim).Lower; }

double ColumnSum(const TMatrix& m, std::int32_t column, std::int32_t firstRow, std::int32_t lastRow) {
  numlib::RequireBlock("ColumnSum", m, firstRow, lastRow, column, column);
  double sum = 0;
  // Summed in double, so extended precision is dropped for each term.
  for (std::int32_t i = firstRow; i <= lastRow; ++i) sum += static_cast<double>(m[i][column]);
  return sum;
}

void SortWholeVector(TVector& v) {
  // Sorts elements 0..Ub(); a vector whose Ub() is below 0 is left as it is.
  if (v.Ub() >= 0) numlib::QuickSortAscending(v, 0, v.Ub());
}

bool IsNumericValue(const HostValue& v) {
  const std::uint16_t t = v.Type();
  // Texts and booleans are not numeric here, and neither are non-finite numbers.
  return t >= varSmallint && t <= varDate && std::isfinite(NumericValue(v));
}

void VariantMinMax(const HostValue& array, double& minimum, double& maximum) {
  // A value that is not a two-dimensional array leaves minimum and maximum as they were.
  if (!array.IsArray() || array.AsArray().Dimensions() != 2) return;
  const HostArray& a = array.AsArray();
  double lo = 1e100;
  double hi = -1e100;
  const ArrayBound r = a.Bound(1);
  const ArrayBound c = a.Bound(2);
  for (std::int32_t i = r.Lower; i <= r.Upper; ++i) {
    for (std::int32_t j = c.Lower; j <= c.Upper; ++j) {
      const HostValue cell = a.Get(i, j);
      if (!IsNumericValue(cell)) continue;
      const double x = NumericValue(cell);
      if (x < lo) lo = x;
      if (x > hi) hi = x;
    }
  }
  // With no numeric cell the results stay 1e100 and -1e100, so minimum is greater than maximum.
  minimum = lo;
  maximum = hi;
}

// ---- texts ---------------------------------------------------------------------------

HostValue TextToVariantNumber(std::string_view text) {
  // Text the parser accepts becomes a double; any other text comes back unchanged as a text value.
  if (const auto x = platform::ParseField(text)) return HostValue::Double(*x);
  return HostValue::Text(std::string(text));
}

bool TextToDouble(std::string_view text, double& value) {
  const auto x = platform::ParseField(text);
  if (!x) return false;
  value = *x;
  return true;
}

extended TextToExtended(std::string_view text, extended defaultValue) {
  const auto x = platform::ParseField(text);
  return x ? static_cast<extended>(*x) : defaultValue;
}

std::string NormaliseFormula(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    switch (ch) {
      // Blanks are dropped and square or curly brackets become round ones, e.g. {a + b} gives
      // (a+b).
      case ' ': break;
      case '[':
      case '{': out += '('; break;
      case ']':
      case '}': out += ')'; break;
      default: out += ch;
    }
  }
  return out;
}

std::string LeftOf(std::string_view text, std::int32_t n) {
  // n is a 1-based position, and the text before it is returned, e.g. LeftOf("abcdef", 3) gives
  // "ab".
  if (n <= 1) return {};
  return std::string(text.substr(0, static_cast<std::size_t>(n - 1)));
}

std::string TextAfter(std::string_view pattern, std::string_view text) {
  // Uses the first match; an empty pattern or no match gives the empty text.
  const std::size_t p = pattern.empty() ? std::string_view::npos : text.find(pattern);
  return p == std::string_view::npos ? std::string() : std::string(text.substr(p + pattern.size()));
}

std::string TextBefore(std::string_view pattern, std::string_view text) {
  const std::size_t p = pattern.empty() ? std::string_view::npos : text.find(pattern);
  return p == std::string_view::npos ? std::string() : std::string(text.substr(0, p));
}

std::int32_t LastPos(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return 0;
  std::int32_t last = 0;
  // The search resumes after each match, so matches do not overlap. The result is the 1-based
  // start of the last match: "ab" in "xabab" gives 4, and "aa" in "aaa" gives 1.
  for (std::size_t p = text.find(pattern); p != std::string_view::npos; p = text.find(pattern, p + pattern.size()))
    last = static_cast<std::int32_t>(p) + 1;
  return last;
}

// ---- grids and files --------------------------------------------------------------

std::int32_t VariantToGrid(const HostValue& value, std::int32_t rows, std::int32_t cols, bool lowerTriangleOnly,
                           platform::TextGrid& grid) noexcept {
  try {
    // The grid is addressed as (column, row); row 0 holds labels taken from the value's first row.
    grid.Resize(cols, rows);
    try {  // labels from the first row; a value that is not an array has none
      for (std::int32_t j = 0; j < cols; ++j) grid.SetCell(j, 0, VariantToText(Cell2(value, 1, j + 1)));
    } catch (...) {}
    const std::uint16_t t = value.Type();
    // A scalar value goes into the corner cell (0,0); for arrays this keeps the label already
    // there.
    if (IsNumericValue(value)) {
      grid.SetCell(0, 0, platform::StandardText(NumericValue(value)));
    } else if (t == varText || t == varLibText) {
      grid.SetCell(0, 0, value.AsText());
    }
    if (value.IsArray() && value.AsArray().Dimensions() == 2) {
      const HostArray& a = value.AsArray();
      auto text = [&a](std::int32_t i, std::int32_t j) {
        const HostValue cell = a.Get(i, j);
        return cell.Type() == varDouble ? platform::StandardText(cell.AsDouble()) : VariantToText(cell);
      };
      if (lowerTriangleOnly) {
        // The lower triangle fills grid row i with columns 0..i-1 from array row i+1, so row 0
        // keeps its labels and the diagonal is left untouched.
        for (std::int32_t i = 0; i < rows; ++i)
          for (std::int32_t j = 0; j < i; ++j) grid.SetCell(j, i, text(i + 1, j + 1));
      } else {
        // Grid row i takes array row i+1, since array row 1 already became the labels.
        for (std::int32_t i = 1; i < rows; ++i)
          for (std::int32_t j = 0; j < cols; ++j) grid.SetCell(j, i, text(i + 1, j + 1));
      }
    }
    return 0;
  } catch (...) {
    return DLL_NUM_ERROR;
  }
}

namespace {
// Delphi-style trimming: every character up to the blank counts as blank.
std::string_view Trimmed(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}
}  // namespace

std::int32_t GridToVariant(const platform::TextGrid& grid, HostValue& value) noexcept {
  try {
    // Row 0 and column 0 of the grid are left out of the result; grid cell (j, i) becomes array
    // cell (i, j).
    const std::int32_t rows = grid.RowCount() - 1;
    const std::int32_t cols = grid.ColCount() - 1;
    HostArray a = HostArray::Variants(rows, cols);
    for (std::int32_t i = 1; i <= rows; ++i)
      for (std::int32_t j = 1; j <= cols; ++j) a.Set(i, j, TextToVariantNumber(Trimmed(grid.Cell(j, i))));
    value = HostValue::Array(std::move(a));
    return 0;
  } catch (...) {
    return DLL_NUM_ERROR;
  }
}

void WriteMatrixTempFile(const HostValue& array, std::string_view name, std::string& path) {
  namespace fs = std::filesystem;
  // The whole text first, so that a cell that has no text leaves no file.
  const HostArray& a = ArrayOf(array);
  const ArrayBound r = a.Bound(1);
  const ArrayBound c = a.Bound(2);
  // A cell that cannot be converted throws here, before any file is opened.
  std::string text;
  for (std::int32_t i = r.Lower; i <= r.Upper; ++i) {
    for (std::int32_t j = c.Lower; j <= c.Upper; ++j) {
      text += VariantToText(a.Get(i, j));
      // Each cell, the last of its row included, is followed by a tab, and each row ends with CR
      // LF.
      text += '\t';
    }
    text += "\r\n";
  }

  const fs::path folder = fs::temp_directory_path();
  int fd = -1;
  if (!name.empty()) {
    // Names holding a slash, a backslash or ".." are refused, so the file stays directly in the
    // temporary folder.
    if (name.find_first_of("/\\") != std::string_view::npos || name.find("..") != std::string_view::npos)
      throw HostError("The file name must not leave the temporary folder: " + std::string(name));
    path = (folder / std::string(name)).string();
    // O_NOFOLLOW refuses a link as the last part of the path, and O_TRUNC replaces an existing
    // file's content.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  } else {
    std::string pattern = (folder / "RavXXXXXX.tmp").string();
    // The last 4 characters, ".tmp", are kept as a suffix while the six X are replaced; path then
    // holds the generated name.
    fd = ::mkstemps(pattern.data(), 4);
    path = pattern;
  }
  if (fd < 0) throw HostError("Cannot create " + path + ": " + std::strerror(errno));
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    // A write cut short by a signal is retried, and a partial write moves on by the bytes written.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // errno is saved before close, which could change it.
      const int err = errno;
      ::close(fd);
      throw HostError("Cannot write " + path + ": " + std::strerror(err));
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) throw HostError("Cannot write " + path + ": " + std::strerror(errno));
}

}  // namespace quorbit
