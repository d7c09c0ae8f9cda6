// A cell's formula in the host's formula language: English function names,
// A1 references and "," between arguments, as the library builds and reads
// formula texts ("=Protect(<formula>, 999999999999)"). Calc's own API speaks
// its file format's language (";" between arguments, add-in functions by
// their service's name); this converts through the document's formula parser.
#pragma once

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>

namespace quorbit::calc_addin {

using rtl::OUString;

// The open document that holds the range; none when no open document does.
css::uno::Reference<css::frame::XModel> DocumentOf(const css::uno::Reference<css::uno::XComponentContext>& context,
                                                   const css::uno::Reference<css::table::XCellRange>& range);

// The formula with its "=", or the cell's constant as text when it holds no
// formula. Without a document, Calc's own language.
OUString HostFormula(const css::uno::Reference<css::frame::XModel>& document,
                     const css::uno::Reference<css::table::XCell>& cell);
// A text beginning with "=" is a formula in the host's language; any other
// text is entered as a constant.
void SetHostFormula(const css::uno::Reference<css::frame::XModel>& document,
                    const css::uno::Reference<css::table::XCell>& cell, const OUString& formula);

}  // namespace quorbit::calc_addin
