/*
 * Exposes a Calc cell range to the library as a late-bound host object that answers members by
 * name. Range reads values through the range's data array or CellValue. It writes through
 * WriteValuesInStep, so writes join the undo step running on the thread. Range finds its document
 * only when a formula or a write needs it, and hands that document to the sub-ranges that Item and
 * Cells create. Parent builds two ParentOnly objects that lead to Application, whose Calculate
 * recalculates the open documents. Office exceptions raised inside a member come out as HostError
 * carrying the office's message.
 */
#include "calc_range.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCalculatable.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRange.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <cstdint>
#include <string>

#include "calc_formula.h"
#include "calc_undo.h"
#include "cell_range_values.h"
#include "uno_values.h"

namespace quorbit::calc_addin {

namespace uno = css::uno;
using css::table::XCell;
using css::table::XCellRange;
using Context = uno::Reference<uno::XComponentContext>;

namespace {

// The host's codes of the error values of cells (#NULL! ... #N/A) for
// Calc's codes of the same errors; other codes are kept.
std::int32_t HostErrorCode(sal_Int32 calcCode) {
  // Codes not listed pass through unchanged, so a code such as 504 reaches the library as 504.
  switch (calcCode) {
    case 521: return 2000;    // #NULL!
    case 532: return 2007;    // #DIV/0!
    case 519: return 2015;    // #VALUE!
    case 524: return 2023;    // #REF!
    case 525: return 2029;    // #NAME?
    case 503: return 2036;    // #NUM!
    case 32767: return 2042;  // #N/A
    default: return calcCode;
  }
}

// Empty, number and text cells are answered from their type alone; formula cells fall through to
// the error and result checks.
HostValue CellValue(const uno::Reference<XCell>& cell) {
  switch (cell->getType()) {
    case css::table::CellContentType_EMPTY: return HostValue::Empty();
    case css::table::CellContentType_VALUE: return HostValue::Double(cell->getValue());
    case css::table::CellContentType_TEXT: return HostValue::Text(ToUtf8(cell->getFormula()));
    default: break;
  }
  // A formula showing an error yields the mapped code; for example, getError returning 532 gives
  // Error(2007).
  if (const sal_Int32 error = cell->getError()) return HostValue::Error(HostErrorCode(error));
  // A formula: its result is a number or a text.
  const uno::Reference<css::beans::XPropertySet> properties(cell, uno::UNO_QUERY_THROW);
  // FormulaResultType2 tells a text result from a number; a text result is read through XText as
  // the cell's string.
  if (properties->getPropertyValue("FormulaResultType2").get<sal_Int32>() == css::sheet::FormulaResult::STRING)
    return HostValue::Text(ToUtf8(uno::Reference<css::text::XText>(cell, uno::UNO_QUERY_THROW)->getString()));
  return HostValue::Double(cell->getValue());
}

// The variant types that are written into a cell as a double through NumericValue.
bool IsNumber(const HostValue& v) {
  const auto t = v.Type();
  return t == kVarSmallint || t == kVarInteger || t == kVarSingle || t == kVarDouble || t == kVarCurrency ||
         t == kVarDate;
}

uno::Any CellAny(const HostValue& v) {
  switch (v.Type()) {
    case kVarText:
    case kVarLibText: return uno::Any(ToOUString(v.AsText()));
    // A cell holds no boolean, so True is written as 1 and False as 0.
    case kVarBoolean: return uno::Any(v.AsBoolean() ? 1.0 : 0.0);
    // A nested variant is unwrapped and converted as its inner value.
    case kVarVariant: return CellAny(v.AsNested());
    case kVarEmpty:
    // The block write clears a cell given an empty string, while a void Any would show #N/A.
    case kVarNull: return uno::Any(OUString());  // an empty cell (nothing would be #N/A)
    default:
      if (IsNumber(v)) return uno::Any(NumericValue(v));
      return uno::Any();  // error values, objects: #N/A
  }
}

// Application, the end of the Parent chain, answers only Calculate; every other member and every
// write raises HostError.
class Application final : public HostObject {
 public:
  explicit Application(Context context) : context_(std::move(context)) {}
  HostValue Get(std::string_view name, std::span<const HostValue>) override {
    if (name == member::kCalculate) {
      CalculateOpenDocuments(context_);
      return HostValue::Empty();
    }
    throw HostError("application has no member " + std::string(name));
  }
  void Put(std::string_view name, const HostValue&) override {
    throw HostError("application member " + std::string(name) + " cannot be set");
  }

 private:
  Context context_;
};

// A worksheet and its workbook: only their Parent is reached.
class ParentOnly final : public HostObject {
 public:
  explicit ParentOnly(HostObjectRef parent) : parent_(std::move(parent)) {}
  HostValue Get(std::string_view name, std::span<const HostValue>) override {
    if (name == member::kParent) return HostValue::Object(parent_);
    throw HostError("object has no member " + std::string(name));
  }
  void Put(std::string_view name, const HostValue&) override {
    throw HostError("member " + std::string(name) + " cannot be set");
  }

 private:
  HostObjectRef parent_;
};

class Range final : public HostObject {
 public:
  // The size is taken once at construction; for example, A1:C2 gives rows_ 2 and columns_ 3. The
  // document starts as none unless the creator already knows it.
  Range(uno::Reference<XCellRange> range, Context context, uno::Reference<css::frame::XModel> document = nullptr)
      : range_(std::move(range)), context_(std::move(context)), document_(std::move(document)) {
    const css::table::CellRangeAddress a =
        uno::Reference<css::sheet::XCellRangeAddressable>(range_, uno::UNO_QUERY_THROW)->getRangeAddress();
    rows_ = a.EndRow - a.StartRow + 1;
    columns_ = a.EndColumn - a.StartColumn + 1;
  }

  HostValue Get(std::string_view name, std::span<const HostValue> args) override {
    try {
      if (name == member::kValue) return Value();
      if (name == member::kRows) return CountCollection(rows_);
      if (name == member::kColumns) return CountCollection(columns_);
      // Count is rows times columns, so a 2 by 3 block gives 6.
      if (name == member::kCount) return HostValue::Integer(rows_ * columns_);
      // Cells without arguments is a new Range over the same cells; with arguments it is handled
      // as Item.
      if (name == member::kCells && args.empty()) return HostValue::Object(Self());
      if (name == member::kItem || name == member::kCells) return Item(args);
      if (name == member::kHasFormula) return HasFormula();
      // Only the top-left cell's formula is read, whatever the size of the range.
      if (name == member::kFormula) return HostValue::Text(ToUtf8(HostFormula(Document(), Cell(0, 0))));
      if (name == member::kArea) return Area();
      // A new chain is built on each read: worksheet, then workbook, then Application sharing this
      // range's context.
      if (name == member::kParent)
        return HostValue::Object(
            std::make_shared<ParentOnly>(std::make_shared<ParentOnly>(std::make_shared<Application>(context_))));
    } catch (const uno::Exception& e) {
      // Any office exception raised inside a member is reported as HostError with the office's
      // message.
      throw HostError(ToUtf8(e.Message));
    }
    throw HostError("range has no member " + std::string(name));
  }

  void Put(std::string_view name, const HostValue& value) override {
    try {
      if (name == member::kValue) return SetValue(value);
      if (name == member::kFormula) {
        // Anything other than text, even a number, is refused as a formula.
        if (value.Type() != kVarText && value.Type() != kVarLibText) throw HostError("a formula must be a text");
        // Only the top-left cell is written, and a text without "=" becomes a constant.
        return SetHostFormula(Document(), Cell(0, 0), ToOUString(value.AsText()));
      }
    } catch (const uno::Exception& e) {
      throw HostError(ToUtf8(e.Message));
    }
    throw HostError("range member " + std::string(name) + " cannot be set");
  }

 private:
  HostObjectRef Self() { return std::make_shared<Range>(range_, context_, document_); }

  // Looked for when a formula is first read or written.
  const uno::Reference<css::frame::XModel>& Document() {
    // A found document is kept; when none is found, document_ stays empty and the search runs
    // again on the next call.
    if (!document_.is()) document_ = DocumentOf(context_, range_);
    return document_;
  }

  // The sheet as the identity of its object in this process, and the block's
  // first and last rows and columns from 1.
  HostValue Area() const {
    // The sheet's interface pointer, written as decimal text, identifies the sheet within this
    // process. For example, B3:D4 gives 3, 2, 4 and 4 after that identity.
    const css::table::CellRangeAddress a =
        uno::Reference<css::sheet::XCellRangeAddressable>(range_, uno::UNO_QUERY_THROW)->getRangeAddress();
    const uno::Reference<uno::XInterface> sheet(
        uno::Reference<css::sheet::XSheetCellRange>(range_, uno::UNO_QUERY_THROW)->getSpreadsheet(), uno::UNO_QUERY);
    HostArray area = HostArray::HostValues(1, 5);
    area.Set(1, 1, HostValue::Text(std::to_string(reinterpret_cast<std::uintptr_t>(sheet.get()))));
    area.Set(1, 2, HostValue::Integer(a.StartRow + 1));
    area.Set(1, 3, HostValue::Integer(a.StartColumn + 1));
    area.Set(1, 4, HostValue::Integer(a.EndRow + 1));
    area.Set(1, 5, HostValue::Integer(a.EndColumn + 1));
    return HostValue::Array(std::move(area));
  }

  // getCellByPosition takes the column first, so the arguments are swapped here to keep row-first
  // order inside Range.
  uno::Reference<XCell> Cell(sal_Int32 row, sal_Int32 column) const { return range_->getCellByPosition(column, row); }

  HostValue Value() const {
    // A single cell is returned as a scalar, not as a 1 by 1 array.
    if (rows_ == 1 && columns_ == 1) return CellValue(Cell(0, 0));
    // One call for the block; empty texts and errors are looked at cell by
    // cell (the block shows an empty cell as an empty text, an error as nothing).
    const uno::Sequence<uno::Sequence<uno::Any>> data =
        uno::Reference<css::sheet::XCellRangeData>(range_, uno::UNO_QUERY_THROW)->getDataArray();
    HostArray array = HostArray::HostValues(rows_, columns_);
    // The loops are bounded by both the stored size and the returned data, so a shorter data array
    // leaves its missing cells at the array's default.
    for (sal_Int32 i = 0; i < rows_ && i < data.getLength(); ++i) {
      for (sal_Int32 j = 0; j < columns_ && j < data[i].getLength(); ++j) {
        const uno::Any& cell = data[i][j];
        double number = 0;
        OUString text;
        // Numbers and non-empty texts are taken from the block. Anything else, including a formula
        // whose result is "", is read again through CellValue.
        if (cell >>= number)
          array.Set(i + 1, j + 1, HostValue::Double(number));
        else if ((cell >>= text) && !text.isEmpty())
          array.Set(i + 1, j + 1, HostValue::Text(ToUtf8(text)));
        else
          array.Set(i + 1, j + 1, CellValue(Cell(i, j)));
      }
    }
    return HostValue::Array(std::move(array));
  }

  void SetValue(const HostValue& value) {
    // A rows_ by columns_ block is built. A scalar is copied into every cell, and an array is
    // placed from its lower bounds through ArrayCell.
    uno::Sequence<uno::Sequence<uno::Any>> rows(rows_);
    uno::Sequence<uno::Any>* out = rows.getArray();
    const HostArray* array = value.IsArray() ? &value.AsArray() : nullptr;
    for (sal_Int32 i = 0; i < rows_; ++i) {
      uno::Sequence<uno::Any> row(columns_);
      uno::Any* cells = row.getArray();
      for (sal_Int32 j = 0; j < columns_; ++j) cells[j] = array ? CellAny(ArrayCell(*array, i, j)) : CellAny(value);
      out[i] = std::move(row);
    }
    // The write is recorded in the thread's undo step when one is under way, and made directly
    // otherwise.
    WriteValuesInStep(Document(), range_, rows);
  }

  // Cell (i, j) counted from 0 of an array put into the range; cells beyond
  // the array are left empty.
  static HostValue ArrayCell(const HostArray& a, sal_Int32 i, sal_Int32 j) {
    // A one-dimensional array fills only the first row; for example, bounds 1 to 3 put into a 2 by
    // 4 range fill the first three cells of row one and leave the rest empty.
    if (a.Dimensions() == 1) {
      const ArrayBound b = a.Bound(1);
      return i == 0 && b.lower + j <= b.upper ? a.Get(b.lower + j) : HostValue::Empty();
    }
    const ArrayBound r = a.Bound(1), c = a.Bound(2);
    if (r.lower + i > r.upper || c.lower + j > c.upper) return HostValue::Empty();
    return a.Get(r.lower + i, c.lower + j);
  }

  // The result is True when every cell holds a formula and False when none does; a mix gives Null,
  // so two cells with one formula give Null.
  HostValue HasFormula() const {
    bool any = false, all = true;
    for (sal_Int32 i = 0; i < rows_; ++i)
      for (sal_Int32 j = 0; j < columns_; ++j) {
        const bool formula = Cell(i, j)->getType() == css::table::CellContentType_FORMULA;
        any = any || formula;
        all = all && formula;
      }
    if (any && !all) return HostValue::Null();
    return HostValue::Boolean(all);
  }

  // Row and column count from 1 at the range's top-left cell and are truncated to whole numbers;
  // Item(2, 3) on a range starting at B2 gives D3.
  HostValue Item(std::span<const HostValue> args) {
    if (args.size() != 2) throw HostError("Item needs a row and a column");
    const auto row = static_cast<sal_Int32>(NumericValue(args[0]));
    const auto column = static_cast<sal_Int32>(NumericValue(args[1]));
    if (row < 1 || column < 1) throw HostError("Item outside the sheet");
    uno::Reference<XCellRange> cell(range_->getCellRangeByPosition(column - 1, row - 1, column - 1, row - 1));
    // The cached document is passed on so that the new cell does not search for it again.
    return HostValue::Object(std::make_shared<Range>(cell, context_, document_));
  }

  uno::Reference<XCellRange> range_;
  Context context_;
  // This stays empty until Document() finds the document, or the creator passes one in.
  uno::Reference<css::frame::XModel> document_;
  sal_Int32 rows_ = 0;
  sal_Int32 columns_ = 0;
};

}  // namespace

void WriteCellValues(const uno::Reference<XCellRange>& range, const uno::Sequence<uno::Sequence<uno::Any>>& rows,
                     bool cellByCell) {
  const uno::Reference<css::sheet::XCellRangesQuery> query(range, uno::UNO_QUERY_THROW);
  // A single setDataArray is used only when cell by cell is not asked for and no cell in the block
  // has a comment.
  if (!cellByCell && query->queryContentCells(css::sheet::CellFlags::ANNOTATION)->getCount() == 0) {
    uno::Reference<css::sheet::XCellRangeData>(range, uno::UNO_QUERY_THROW)->setDataArray(rows);
    return;
  }
  for (sal_Int32 i = 0; i < rows.getLength(); ++i) {
    for (sal_Int32 j = 0; j < rows[i].getLength(); ++j) {
      const uno::Any& v = rows[i][j];
      const uno::Reference<XCell> cell = range->getCellByPosition(j, i);
      double number = 0;
      OUString text;
      // Checks run in order: a double sets the value, a non-empty text sets the string, an empty
      // string clears the cell, and a void Any gives #N/A.
      if (v >>= number) {
        cell->setValue(number);
      } else if ((v >>= text) && !text.isEmpty()) {
        uno::Reference<css::text::XText>(cell, uno::UNO_QUERY_THROW)->setString(text);
      } else if (v.hasValue()) {
        // Only values, dates, strings and formulas are cleared, so the cell keeps its formats and
        // comment.
        uno::Reference<css::sheet::XSheetOperation>(range->getCellRangeByPosition(j, i, j, i), uno::UNO_QUERY_THROW)
            ->clearContents(css::sheet::CellFlags::VALUE | css::sheet::CellFlags::DATETIME |
                            css::sheet::CellFlags::STRING | css::sheet::CellFlags::FORMULA);
      } else {
        // #N/A, which only the block's write gives (that cell loses its comment).
        uno::Sequence<uno::Any> one(&v, 1);
        uno::Reference<css::sheet::XCellRangeData>(range->getCellRangeByPosition(j, i, j, i), uno::UNO_QUERY_THROW)
            ->setDataArray(uno::Sequence<uno::Sequence<uno::Any>>(&one, 1));
      }
    }
  }
}

// A range whose address cannot be read fails here as HostError, not later on first use.
HostObjectRef MakeRangeObject(const uno::Reference<XCellRange>& range, const Context& context) {
  try {
    return std::make_shared<Range>(range, context);
  } catch (const uno::Exception& e) {
    throw HostError(ToUtf8(e.Message));
  }
}

// Components that are not calculatable, such as documents of other kinds, are skipped; each
// spreadsheet's calculate recalculates only its dirty cells.
void CalculateOpenDocuments(const Context& context) {
  const uno::Reference<css::frame::XDesktop2> desktop = css::frame::Desktop::create(context);
  const uno::Reference<css::container::XEnumeration> documents = desktop->getComponents()->createEnumeration();
  while (documents->hasMoreElements()) {
    uno::Reference<css::sheet::XCalculatable> document(documents->nextElement(), uno::UNO_QUERY);
    if (document.is()) document->calculate();
  }
}

}  // namespace quorbit::calc_addin
