/*
 * An in-memory worksheet that answers host-style member calls by name. `Worksheet` keeps each
 * cell's scalar value and formula text, plus optional per-cell calculation callbacks that compute
 * a formula's value. `Range`, `WholeColumns` and `WholeRows` hand out `SheetRange` objects that
 * read and write through the shared sheet, so a range always sees live cells rather than a
 * snapshot. A range's Parent chain leads to the sheet, then the workbook, then an application
 * object whose Calculate reruns every registered calculation. Puts recalculate the sheet only when
 * automatic calculation is on.
 */
#include "quorbit/workbook.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace quorbit {

namespace {

// Throws for any member name an object does not serve; gets and puts both use it.
[[noreturn]] void UnknownMember(std::string_view name) { throw HostError("Unknown name: " + std::string(name)); }

// Rejects a call that passes arguments to a member that takes none.
void NoArguments(std::string_view name, std::span<const HostValue> args) {
  if (!args.empty()) throw HostError("Member " + std::string(name) + " takes no arguments");
}

// The Rows or Columns collection of a range: only its Count is read.
class CountCollection : public HostObject {
 public:
  explicit CountCollection(std::int32_t count) : count_(count) {}
  HostValue Get(std::string_view name, std::span<const HostValue> args) override {
    // Count is the only member; a put of any name fails in Put below.
    if (name != member::kCount) UnknownMember(name);
    NoArguments(name, args);
    return HostValue::Integer(count_);
  }
  void Put(std::string_view name, const HostValue&) override { UnknownMember(name); }

 private:
  std::int32_t count_;
};

// The application: Calculate recalculates the sheet.
class ApplicationObject : public HostObject {
 public:
  explicit ApplicationObject(std::shared_ptr<Worksheet> sheet) : sheet_(std::move(sheet)) {}
  HostValue Get(std::string_view name, std::span<const HostValue> args) override {
    if (name != member::kCalculate) UnknownMember(name);
    // Recalculates the shared sheet and returns an empty value; no argument check is made here.
    sheet_->Calculate();
    (void)args;  // the locale identifier
    return {};
  }
  void Put(std::string_view name, const HostValue&) override { UnknownMember(name); }

 private:
  std::shared_ptr<Worksheet> sheet_;
};

// The worksheet (level 0) and its workbook (level 1): only Parent is read.
class SheetParentChain : public HostObject {
 public:
  SheetParentChain(std::shared_ptr<Worksheet> sheet, int level) : sheet_(std::move(sheet)), level_(level) {}
  HostValue Get(std::string_view name, std::span<const HostValue> args) override {
    if (name != member::kParent) UnknownMember(name);
    NoArguments(name, args);
    // Level 0 stands for the sheet and its Parent is the workbook (level 1); the workbook's Parent
    // is the application, which has no Parent of its own.
    if (level_ == 0) return HostValue::Object(std::make_shared<SheetParentChain>(sheet_, 1));
    return HostValue::Object(std::make_shared<ApplicationObject>(sheet_));
  }
  void Put(std::string_view name, const HostValue&) override { UnknownMember(name); }

 private:
  std::shared_ptr<Worksheet> sheet_;
  int level_;
};

// A rectangular block of cells, held as its top-left corner plus row and column counts; it keeps
// the sheet alive through a shared pointer. `whole_` is 0 for a block from `Range`, 1 from
// `WholeColumns` and 2 from `WholeRows`.
class SheetRange : public HostObject {
 public:
  SheetRange(std::shared_ptr<Worksheet> sheet, std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2,
             std::int32_t whole = 0)
      : sheet_(std::move(sheet)), r1_(r1), c1_(c1), rows_(r2 - r1 + 1), cols_(c2 - c1 + 1), whole_(whole) {}

  HostValue Get(std::string_view name, std::span<const HostValue> args) override {
    if (name == member::kValue) {
      NoArguments(name, args);
      // One cell yields its scalar value; a larger block yields a [1..rows, 1..cols] array, with
      // cell (i, j) taken from sheet row r1 + i - 1.
      if (rows_ == 1 && cols_ == 1) return sheet_->Value(r1_, c1_);
      HostArray a = HostArray::HostValues(rows_, cols_);
      for (std::int32_t i = 1; i <= rows_; ++i)
        for (std::int32_t j = 1; j <= cols_; ++j) a.Set(i, j, sheet_->Value(r1_ + i - 1, c1_ + j - 1));
      return HostValue::Array(std::move(a));
    }
    if (name == member::kRows || name == member::kColumns) {
      NoArguments(name, args);
      // Rows and Columns give count-only collections, so `Rows.Count` is the block's height and
      // `Columns.Count` its width.
      return HostValue::Object(std::make_shared<CountCollection>(name == member::kRows ? rows_ : cols_));
    }
    if (name == member::kCount) {
      NoArguments(name, args);
      return HostValue::Integer(rows_ * cols_);
    }
    if (name == member::kCells) {
      NoArguments(name, args);
      // Cells gives a new range over the same block.
      return sheet_->Range(r1_, c1_, r1_ + rows_ - 1, c1_ + cols_ - 1);
    }
    if (name == member::kItem) {
      if (args.size() != 2) throw HostError("Item takes a row and a column");
      // The arguments go through NumericValue and are then truncated by the cast, so 2.7 selects
      // index 2.
      const auto i = static_cast<std::int32_t>(NumericValue(args[0]));
      const auto j = static_cast<std::int32_t>(NumericValue(args[1]));
      if (i < 1 || j < 1) throw HostError("Item outside the sheet");
      // Indices are 1-based from the top-left corner: Item(1, 2) of a block starting at B1 is C1.
      // Only the lower limit is checked, so the cell may lie outside the block.
      return sheet_->Range(r1_ + i - 1, c1_ + j - 1, r1_ + i - 1, c1_ + j - 1);
    }
    if (name == member::kFormula) {
      NoArguments(name, args);
      // Formula reads only the top-left cell.
      return HostValue::Text(sheet_->Formula(r1_, c1_));
    }
    if (name == member::kHasFormula) {
      NoArguments(name, args);
      std::int64_t withFormula = 0;
      // Counts the cells that have formula text. Both the count and rows * cols are 64-bit, so the
      // comparison below cannot overflow.
      for (std::int32_t i = 0; i < rows_; ++i)
        for (std::int32_t j = 0; j < cols_; ++j) withFormula += !sheet_->Formula(r1_ + i, c1_ + j).empty();
      // None gives false, all gives true, and a mix gives Null. For example, B1 without a formula
      // and C1 with one give Null.
      if (withFormula == 0) return HostValue::Boolean(false);
      if (withFormula == std::int64_t{rows_} * cols_) return HostValue::Boolean(true);
      return HostValue::Null();
    }
    if (name == member::kParent) {
      NoArguments(name, args);
      return HostValue::Object(std::make_shared<SheetParentChain>(sheet_, 0));
    }
    if (name == member::kWholeReference) {
      NoArguments(name, args);
      return HostValue::Integer(whole_);
    }
    if (name == member::kArea) {
      NoArguments(name, args);
      HostArray a = HostArray::HostValues(1, 5);
      // The sheet's address as decimal text identifies the sheet; columns 2 to 5 hold the first
      // row, first column, last row and last column.
      a.Set(1, 1, HostValue::Text(std::to_string(reinterpret_cast<std::uintptr_t>(sheet_.get()))));
      a.Set(1, 2, HostValue::Integer(r1_));
      a.Set(1, 3, HostValue::Integer(c1_));
      a.Set(1, 4, HostValue::Integer(r1_ + rows_ - 1));
      a.Set(1, 5, HostValue::Integer(c1_ + cols_ - 1));
      return HostValue::Array(std::move(a));
    }
    UnknownMember(name);
  }

  void Put(std::string_view name, const HostValue& value) override {
    // A Formula put touches only the top-left cell.
    if (name == member::kFormula) {
      if (value.Type() != kVarText) throw HostError("Formula takes a text");
      const std::string& text = value.AsText();
      // Text starting with '=' is entered as a formula and calculated at once if the cell has a
      // calculation. Any other text clears the formula and is stored as a plain value.
      if (!text.empty() && text.front() == '=') {
        sheet_->EnterFormula(r1_, c1_, text);
      } else {
        sheet_->SetFormula(r1_, c1_, {});
        sheet_->SetValue(r1_, c1_, value);
      }
    } else {
      // A Value put writes every cell of the block and clears each cell's formula, so a constant
      // replaces a formula.
      if (name != member::kValue) UnknownMember(name);
      for (std::int32_t i = 1; i <= rows_; ++i)
        for (std::int32_t j = 1; j <= cols_; ++j) {
          sheet_->SetValue(r1_ + i - 1, c1_ + j - 1, CellOf(value, i, j));
          sheet_->SetFormula(r1_ + i - 1, c1_ + j - 1, {});
        }
    }
    // Runs after either kind of put, so a whole-sheet recalculation happens only when automatic
    // calculation is on.
    if (sheet_->AutomaticCalculation()) sheet_->Calculate();
  }

 private:
  // What cell (i, j) of the block takes from a put value.
  static HostValue CellOf(const HostValue& value, std::int32_t i, std::int32_t j) {
    // A scalar goes into every cell. Array positions are offsets from the array's own lower
    // bounds, and any position with no element becomes #N/A.
    if (!value.IsArray()) return value;
    const HostArray& a = value.AsArray();
    const ArrayBound& r = a.Bound(1);
    if (a.Dimensions() == 1) {  // a one-dimensional array fills each row alike
      // A 1-D array of 2 elements put into a 2 x 3 block gives each row the elements 1 and 2, then
      // #N/A in column 3.
      if (j - 1 < r.Count()) return a.Get(r.lower + j - 1);
      return HostValue::Error(kHostErrorNA);
    }
    const ArrayBound& c = a.Bound(2);
    // A 2-D [1..1, 1..2] array put into a 2 x 3 block fills (1,1) and (1,2); (1,3) and all of row
    // 2 become #N/A.
    if (i - 1 < r.Count() && j - 1 < c.Count()) return a.Get(r.lower + i - 1, c.lower + j - 1);
    return HostValue::Error(kHostErrorNA);
  }

  std::shared_ptr<Worksheet> sheet_;
  std::int32_t r1_, c1_, rows_, cols_;
  std::int32_t whole_;
};

}  // namespace

// The sheet lives inside a shared_ptr, which `Range`, `WholeColumns` and `WholeRows` need for
// shared_from_this.
std::shared_ptr<Worksheet> Worksheet::Create(std::string name) {
  return std::shared_ptr<Worksheet>(new Worksheet(std::move(name)));
}

HostValue Worksheet::Value(std::int32_t row, std::int32_t col) const {
  const auto it = cells_.find({row, col});
  // A cell never written reads as the empty value.
  return it == cells_.end() ? HostValue{} : it->second.value;
}

void Worksheet::SetValue(std::int32_t row, std::int32_t col, HostValue v) {
  // Arrays and objects are refused, so each stored value is a scalar.
  if (v.IsArray() || v.IsObject()) throw HostError("A cell holds a scalar");
  // Creates the cell if needed and leaves its formula unchanged.
  cells_[{row, col}].value = std::move(v);
}

std::string Worksheet::Formula(std::int32_t row, std::int32_t col) const {
  const auto it = cells_.find({row, col});
  return it == cells_.end() ? std::string() : it->second.formula;
}

void Worksheet::SetFormula(std::int32_t row, std::int32_t col, std::string formula) {
  // Stores the text only, with no calculation; `EnterFormula` is the form that calculates.
  cells_[{row, col}].formula = std::move(formula);
}

void Worksheet::SetCalculation(std::int32_t row, std::int32_t col, CellCalculation calculation) {
  // Registers the callback that computes this cell's formula; a cell with a formula but no
  // callback keeps its last value.
  calculations_[{row, col}] = std::move(calculation);
}

namespace {
// Any exception from the callback, and any array or object it returns, becomes #VALUE! in the
// cell.
HostValue CalculateCell(const Worksheet& sheet, const CellCalculation& calculation, const std::string& formula) {
  try {
    HostValue v = calculation(sheet, formula);
    if (v.IsArray() || v.IsObject()) return HostValue::Error(kHostErrorValue);
    return v;
  } catch (...) {
    return HostValue::Error(kHostErrorValue);
  }
}
}  // namespace

void Worksheet::Calculate() {
  // Counts whole-sheet recalculations, including those started by puts and by the application's
  // Calculate.
  ++calculateCount_;
  for (auto& [at, cell] : cells_) {
    if (cell.formula.empty()) continue;
    const auto it = calculations_.find(at);
    // Only cells that have both formula text and a callback are recalculated.
    if (it != calculations_.end()) cell.value = CalculateCell(*this, it->second, cell.formula);
  }
}

void Worksheet::EnterFormula(std::int32_t row, std::int32_t col, std::string formula) {
  WorksheetCell& cell = cells_[{row, col}];
  cell.formula = std::move(formula);
  const auto it = calculations_.find({row, col});
  if (it != calculations_.end()) cell.value = CalculateCell(*this, it->second, cell.formula);
}

HostValue Worksheet::Range(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2) {
  if (r1 < 1 || c1 < 1 || r2 < r1 || c2 < c1) throw HostError("Range is not a block of cells");
  // Rejects a reversed or non-positive block before building a range on this sheet.
  return HostValue::Object(std::make_shared<SheetRange>(shared_from_this(), r1, c1, r2, c2));
}

HostValue Worksheet::WholeColumns(std::int32_t c1, std::int32_t c2) {
  if (c1 < 1 || c2 < c1) throw HostError("Columns are not a block");
  std::int32_t last = 1;
  // The last row is the deepest non-empty value within the columns, never less than 1. A value in
  // C7 with columns 2..3 gives rows 1..7.
  for (const auto& [at, cell] : cells_)
    if (at.second >= c1 && at.second <= c2 && !cell.value.IsEmpty()) last = std::max(last, at.first);
  return HostValue::Object(std::make_shared<SheetRange>(shared_from_this(), 1, c1, last, c2, 1));
}

HostValue Worksheet::WholeRows(std::int32_t r1, std::int32_t r2) {
  if (r1 < 1 || r2 < r1) throw HostError("Rows are not a block");
  std::int32_t last = 1;
  for (const auto& [at, cell] : cells_)
    if (at.first >= r1 && at.first <= r2 && !cell.value.IsEmpty()) last = std::max(last, at.second);
  return HostValue::Object(std::make_shared<SheetRange>(shared_from_this(), r1, 1, r2, last, 2));
}

void Worksheet::Fill(std::int32_t row, std::int32_t col,
                     std::initializer_list<std::initializer_list<HostValue>> values) {
  std::int32_t r = row;
  for (const auto& line : values) {
    std::int32_t c = col;
    // Each inner list starts again at `col` on the next row; lines may differ in length.
    for (const HostValue& v : line) SetValue(r, c++, v);
    ++r;
  }
}

}  // namespace quorbit
