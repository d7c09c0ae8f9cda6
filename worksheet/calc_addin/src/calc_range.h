// The host's range objects over Calc: a cell range reached by late binding
// with the members the library calls (Value, Rows, Columns, Count, Formula,
// HasFormula, Item, Cells, Parent), its row and column collections, and the
// Parent chain range -> worksheet -> workbook -> application, whose Calculate
// recalculates every open spreadsheet document. Failures of the office come
// out as HostError.
#pragma once

#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

#include "quorbit/host_object.h"

namespace quorbit::calc_addin {

HostObjectRef MakeRangeObject(const css::uno::Reference<css::table::XCellRange>& range,
                              const css::uno::Reference<css::uno::XComponentContext>& context);

// Writes the values (doubles, texts, "" for an empty cell, nothing for
// #N/A) into the block: in one call, or cell by cell when asked or when the
// block holds comments (the block's write would delete them). Calc's undo of
// a cell's write brings back what it held; that of the block's write leaves
// the values in cells that were empty.
void WriteCellValues(const css::uno::Reference<css::table::XCellRange>& range,
                     const css::uno::Sequence<css::uno::Sequence<css::uno::Any>>& rows, bool cellByCell);

// Recalculates the dirty cells of every open spreadsheet document.
void CalculateOpenDocuments(const css::uno::Reference<css::uno::XComponentContext>& context);

}  // namespace quorbit::calc_addin
