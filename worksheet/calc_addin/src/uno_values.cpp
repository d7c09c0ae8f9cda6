#include "uno_values.h"

#include <algorithm>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <rtl/string.hxx>

#include "calc_range.h"
#include "cell_range_values.h"

namespace quorbit::calc_addin {

namespace uno = css::uno;

OUString ToOUString(std::string_view text) {
  return OStringToOUString(OString(text.data(), static_cast<sal_Int32>(text.size())), RTL_TEXTENCODING_UTF8);
}

std::string ToUtf8(const OUString& text) {
  const OString bytes = OUStringToOString(text, RTL_TEXTENCODING_UTF8);
  return std::string(bytes.getStr(), static_cast<std::size_t>(bytes.getLength()));
}

namespace {

HostValue ScalarFromAny(const uno::Any& value) {
  switch (value.getValueTypeClass()) {
    case uno::TypeClass_VOID: return HostValue::Empty();
    case uno::TypeClass_BOOLEAN: return HostValue::Boolean(*static_cast<const sal_Bool*>(value.getValue()));
    case uno::TypeClass_BYTE:
    case uno::TypeClass_SHORT:
    case uno::TypeClass_UNSIGNED_SHORT:
    case uno::TypeClass_LONG:
    case uno::TypeClass_UNSIGNED_LONG:
    case uno::TypeClass_HYPER:
    case uno::TypeClass_UNSIGNED_HYPER:
    case uno::TypeClass_FLOAT:
    case uno::TypeClass_DOUBLE: {
      double x = 0;
      value >>= x;
      return HostValue::Double(x);
    }
    case uno::TypeClass_STRING: {
      OUString text;
      value >>= text;
      return HostValue::Text(ToUtf8(text));
    }
    default: return HostValue::Null();  // a kind no cell holds
  }
}

// The most cells an argument may have: more than a host array can hold for
// the library (2^24).
constexpr std::int64_t kMaxArgumentCells = std::int64_t{1} << 24;

// A reference to whole columns or whole rows (A:A, 3:3) reaches an add-in
// as every row or column of the sheet: at least Calc's 1,048,576 rows or
// 16,384 columns.
constexpr sal_Int32 kSheetRows = 1048576;
constexpr sal_Int32 kSheetColumns = 16384;

// Calc hands an empty cell of a range as nothing or as the empty text (a
// formula that gives the empty text comes the same way).
bool IsEmptyCell(const uno::Any& cell) {
  if (cell.getValueTypeClass() == uno::TypeClass_VOID) return true;
  OUString text;
  return (cell >>= text) && text.isEmpty();
}
bool IsEmptyCell(const OUString& cell) { return cell.isEmpty(); }
bool IsEmptyCell(double) { return false; }

// A cell of an array of rows: an empty cell (nothing or the empty text) as
// the empty value.
HostValue CellFromAny(const uno::Any& cell) { return IsEmptyCell(cell) ? HostValue::Empty() : ScalarFromAny(cell); }

// An array of rows and, for a reference to whole columns or rows, which
// (member::kWholeReference: 1 columns, 2 rows, 0 neither).
struct Block {
  HostValue array;
  std::int32_t whole = 0;
};

// A reference to whole columns or rows is read as its used part: the rows
// and columns up to the last that holds a value (at least one cell). Other
// ranges keep their shape, empty cells included.
template <class Cell>
std::int32_t UsedPart(const uno::Sequence<uno::Sequence<Cell>>& rows, sal_Int32& usedRows, sal_Int32& usedColumns) {
  usedRows = rows.getLength();
  for (const auto& row : rows) usedColumns = std::max(usedColumns, row.getLength());
  const bool wholeColumns = usedRows >= kSheetRows;
  const bool wholeRows = usedColumns >= kSheetColumns;
  if (!wholeColumns && !wholeRows) return 0;
  sal_Int32 lastRow = 0, lastColumn = 0;
  for (sal_Int32 i = 0; i < rows.getLength(); ++i)
    for (sal_Int32 j = 0; j < rows[i].getLength(); ++j)
      if (!IsEmptyCell(rows[i][j])) {
        lastRow = i + 1;
        lastColumn = std::max(lastColumn, j + 1);
      }
  if (wholeColumns) usedRows = std::max<sal_Int32>(lastRow, 1);
  if (wholeRows) usedColumns = std::max<sal_Int32>(lastColumn, 1);
  return wholeColumns ? 1 : 2;
}

template <class Cell, class Convert>
Block Rows(const uno::Sequence<uno::Sequence<Cell>>& rows, Convert convert) {
  sal_Int32 count = 0, columns = 0;
  const std::int32_t whole = UsedPart(rows, count, columns);
  if (std::int64_t{count} * columns > kMaxArgumentCells) throw HostError("an argument of too many cells");
  HostArray array = HostArray::HostValues(count, columns);
  for (sal_Int32 i = 0; i < count; ++i)
    for (sal_Int32 j = 0; j < std::min(rows[i].getLength(), columns); ++j) array.Set(i + 1, j + 1, convert(rows[i][j]));
  return {HostValue::Array(std::move(array)), whole};
}

Block ArrayFromAny(const uno::Any& value);

uno::Any ScalarToAny(const HostValue& value) {
  switch (value.Type()) {
    case kVarSmallint:
    case kVarInteger:
    case kVarSingle:
    case kVarDouble:
    case kVarCurrency:
    case kVarDate: return uno::Any(NumericValue(value));
    case kVarBoolean: return uno::Any(value.AsBoolean() ? 1.0 : 0.0);
    case kVarText:
    case kVarLibText: return uno::Any(ToOUString(value.AsText()));
    case kVarError: return uno::Any();
    case kVarVariant: return value.AsNested().IsArray() ? uno::Any(OUString()) : ScalarToAny(value.AsNested());
    default: return uno::Any(OUString());
  }
}

}  // namespace

HostValue FromAny(const uno::Any& value, const uno::Reference<uno::XComponentContext>& context, bool fromCell) {
  if (value.getValueTypeClass() == uno::TypeClass_INTERFACE) {
    uno::Reference<css::table::XCellRange> range(value, uno::UNO_QUERY);
    if (!range.is()) return HostValue::Null();
    return HostValue::Object(MakeRangeObject(range, context));
  }
  if (value.getValueTypeClass() != uno::TypeClass_SEQUENCE) return ScalarFromAny(value);
  Block block = ArrayFromAny(value);
  if (fromCell && block.array.IsArray() && block.array.AsArray().CellCount() > 0)
    return RangeOverValues(std::move(block.array), block.whole);
  return std::move(block.array);
}

namespace {

Block ArrayFromAny(const uno::Any& value) {
  uno::Sequence<uno::Sequence<uno::Any>> mixed;
  if (value >>= mixed) return Rows(mixed, CellFromAny);
  uno::Sequence<uno::Sequence<double>> numbers;
  if (value >>= numbers) return Rows(numbers, [](double x) { return HostValue::Double(x); });
  uno::Sequence<uno::Sequence<OUString>> texts;
  if (value >>= texts)
    return Rows(texts, [](const OUString& s) { return s.isEmpty() ? HostValue::Empty() : HostValue::Text(ToUtf8(s)); });
  uno::Sequence<uno::Any> row;
  if (value >>= row) return Rows(uno::Sequence<uno::Sequence<uno::Any>>(&row, 1), CellFromAny);
  return {HostValue::Null()};
}

}  // namespace

uno::Any CellArgument(const uno::Sequence<uno::Sequence<uno::Any>>& rows) {
  if (rows.getLength() == 0 || (rows.getLength() == 1 && rows[0].getLength() == 0)) return uno::Any();
  if (rows.getLength() != 1 || rows[0].getLength() != 1) return uno::Any(rows);
  return rows[0][0];
}

uno::Any ToAny(const HostValue& value) {
  if (!value.IsArray()) return ScalarToAny(value);
  const HostArray& array = value.AsArray();
  if (array.CellCount() == 0) return uno::Any(OUString());
  if (array.Dimensions() == 1) {
    const ArrayBound b = array.Bound(1);
    uno::Sequence<uno::Any> row(static_cast<sal_Int32>(b.Count()));
    uno::Any* cells = row.getArray();
    for (std::int32_t j = b.lower; j <= b.upper; ++j) cells[j - b.lower] = ScalarToAny(array.Get(j));
    return uno::Any(uno::Sequence<uno::Sequence<uno::Any>>(&row, 1));
  }
  const ArrayBound r = array.Bound(1), c = array.Bound(2);
  uno::Sequence<uno::Sequence<uno::Any>> rows(static_cast<sal_Int32>(r.Count()));
  uno::Sequence<uno::Any>* out = rows.getArray();
  for (std::int32_t i = r.lower; i <= r.upper; ++i) {
    uno::Sequence<uno::Any> row(static_cast<sal_Int32>(c.Count()));
    uno::Any* cells = row.getArray();
    for (std::int32_t j = c.lower; j <= c.upper; ++j) cells[j - c.lower] = ScalarToAny(array.Get(i, j));
    out[i - r.lower] = std::move(row);
  }
  return uno::Any(rows);
}

}  // namespace quorbit::calc_addin
