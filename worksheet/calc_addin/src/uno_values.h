// Values crossing between Calc and the library: UNO values (numbers, texts,
// nothing, arrays of rows, cell-range objects) to host values and back, and
// texts between the office's UTF-16 and the library's UTF-8.
#pragma once

#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>
#include <string>
#include <string_view>

#include "quorbit/host_value.h"

namespace quorbit::calc_addin {

using rtl::OString;
using rtl::OUString;

// Bytes that are not UTF-8 come through as replacement characters.
OUString ToOUString(std::string_view text);
std::string ToUtf8(const OUString& text);

// An argument as Calc or a macro passes it: nothing is empty; numbers,
// texts and Booleans are scalars; an array of rows is a two-dimensional array
// [1..rows, 1..columns] of host values (short rows padded with empties, an
// empty text in it an empty cell: Calc passes empty cells so), or, from a
// cell formula (`fromCell`), the host's range object over those values
// (cell_range_values.h), which knows a reference to whole columns or rows
// (read as its used part); a cell range (from a macro) is a range object of the
// host, late-bound over the live range (its Parent chain reaches the office
// through `context`). An array of more than 2^24 cells throws HostError.
HostValue FromAny(const css::uno::Any& value, const css::uno::Reference<css::uno::XComponentContext>& context,
                  bool fromCell);

// A required argument of a worksheet function as Calc passes it (rows of
// values; a single value or a one-cell reference as one cell, an empty cell
// as 0) in the form Calc passes an optional one: a single cell as its value,
// rows without a cell as nothing, a larger block as its rows.
css::uno::Any CellArgument(const css::uno::Sequence<css::uno::Sequence<css::uno::Any>>& rows);

// A result for a cell: numbers as doubles; texts; empty and null as the empty
// text; an error value as nothing (#N/A); an array as rows of cells (a
// one-dimensional array as one row), each cell converted the same way, a
// nested array or an object as the empty text; an array without cells as
// the empty text.
css::uno::Any ToAny(const HostValue& value);

}  // namespace quorbit::calc_addin
