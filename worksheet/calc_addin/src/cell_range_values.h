// A range reference in a cell formula as the library's host passes it: a
// range object. Calc gives an add-in the values of a referenced range (an
// array of rows), not the range, so the add-in hands each such array to the
// export as a range object over those values: Value (a single cell's value,
// or the array), Rows.Count and Columns.Count, Count, Cells, Item (one
// cell), HasFormula (false), Formula (the value's text) and WholeReference
// (whether the formula gave whole columns or rows). Its cells cannot be
// written: a put throws HostError.
#pragma once

#include "quorbit/host_object.h"

namespace quorbit::calc_addin {

// `values` is a two-dimensional array [1..rows, 1..columns]; `whole` is
// member::kWholeReference's answer: 1 whole columns, 2 whole rows, 0 neither.
HostValue RangeOverValues(HostValue values, std::int32_t whole = 0);

// A range's row or column collection as the host gives it: only its Count.
HostValue CountCollection(std::int32_t count);

}  // namespace quorbit::calc_addin
