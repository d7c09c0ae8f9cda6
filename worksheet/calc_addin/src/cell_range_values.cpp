/*
 * Wraps a plain array of cell values in host objects that answer what a range object would.
 * RangeOverValues builds a ValuesRange, which takes its row and column counts from the array's
 * bounds once, in the constructor. CountCollection builds a Count that answers only member::kCount
 * with no arguments. All reads go through Get, and every Put throws HostError. Cells or Item with
 * two indices return a new one-cell ValuesRange, and Cells with no arguments returns another range
 * over the same values.
 */
#include "cell_range_values.h"

#include "argument_coercion.h"

namespace quorbit::calc_addin {

namespace {

// A range's Rows or Columns collection: any member other than a Count without arguments throws
// HostError.
class Count final : public HostObject {
 public:
  explicit Count(std::int32_t n) : n_(n) {}
  HostValue Get(std::string_view name, std::span<const HostValue> args) override {
    if (name == member::kCount && args.empty()) return HostValue::Integer(n_);
    throw HostError("a collection has no member " + std::string(name));
  }
  void Put(std::string_view name, const HostValue&) override {
    throw HostError("a collection's " + std::string(name) + " cannot be set");
  }

 private:
  std::int32_t n_;
};

class ValuesRange final : public HostObject {
 public:
  ValuesRange(HostValue values, std::int32_t whole) : values_(std::move(values)), whole_(whole) {
    const HostArray& a = values_.AsArray();
    // Rows come from the first dimension. A one-dimensional array counts as a single column, so 5
    // values give 5 rows and 1 column.
    rows_ = static_cast<std::int32_t>(a.Bound(1).Count());
    columns_ = a.Dimensions() > 1 ? static_cast<std::int32_t>(a.Bound(2).Count()) : 1;
  }

  HostValue Get(std::string_view name, std::span<const HostValue> args) override {
    // A 1x1 range answers Value with its one cell rather than the array, as a single-cell range
    // would.
    if (name == member::kValue) return rows_ == 1 && columns_ == 1 ? Cell(1, 1) : values_;
    if (name == member::kRows) return CountCollection(rows_);
    if (name == member::kColumns) return CountCollection(columns_);
    // For example, 3 rows by 4 columns give 12.
    if (name == member::kCount) return HostValue::Integer(rows_ * columns_);
    if (name == member::kHasFormula) return HostValue::Boolean(false);
    if (name == member::kWholeReference) return HostValue::Integer(whole_);
    if (name == member::kFormula) {
      // Formula is the text of Value; when that gives no text, the call throws instead of
      // inventing a formula.
      const auto text = TextArgument(Get(member::kValue, {}));
      if (!text) throw HostError("the cells have no formula text");
      return HostValue::Text(*text);
    }
    if ((name == member::kCells || name == member::kItem) && args.size() == 2) {
      const auto i = Int32Argument(args[0]), j = Int32Argument(args[1]);
      // Indices are 1-based and must lie within rows_ and columns_; a missing or non-integer index
      // throws as well.
      if (!i || !j || *i < 1 || *j < 1 || *i > rows_ || *j > columns_) throw HostError("no such cell in the range");
      HostArray one = HostArray::HostValues(1, 1);
      one.Set(1, 1, Cell(*i, *j));
      // The one cell becomes its own 1x1 range with whole 0, since a single cell is neither whole
      // columns nor whole rows.
      return HostValue::Object(std::make_shared<ValuesRange>(HostValue::Array(std::move(one)), 0));
    }
    if (name == member::kCells && args.empty())
      return HostValue::Object(std::make_shared<ValuesRange>(values_, whole_));
    throw HostError("a formula's range argument has no member " + std::string(name));
  }

  void Put(std::string_view name, const HostValue&) override {
    throw HostError("the cells of a formula's argument cannot be written (" + std::string(name) + ")");
  }

 private:
  // Maps 1-based i and j onto the array's own lower bounds. With lower bound 0, Cell(1, 1) reads
  // element (0, 0).
  HostValue Cell(std::int32_t i, std::int32_t j) const {
    const HostArray& a = values_.AsArray();
    return a.Dimensions() > 1 ? a.Get(a.Bound(1).lower + i - 1, a.Bound(2).lower + j - 1)
                              : a.Get(a.Bound(1).lower + i - 1);
  }

  HostValue values_;
  std::int32_t whole_ = 0;
  std::int32_t rows_ = 0;
  std::int32_t columns_ = 0;
};

}  // namespace

HostValue CountCollection(std::int32_t count) { return HostValue::Object(std::make_shared<Count>(count)); }

HostValue RangeOverValues(HostValue values, std::int32_t whole) {
  return HostValue::Object(std::make_shared<ValuesRange>(std::move(values), whole));
}

}  // namespace quorbit::calc_addin
