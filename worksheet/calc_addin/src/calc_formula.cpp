/*
 * Converts a cell's formula between Calc's own formula text and the host's language, and finds
 * which open document holds a given range. DocumentOf matches the drawing page of the range's
 * sheet against the drawing pages of every open component. The model it returns is what
 * HostFormula and SetHostFormula need, because the parser is a service of that document. Without a
 * document, both fall back to the cell's plain getFormula and setFormula. Each conversion creates
 * a new parser and sets its convention and opcode map before using it.
 */
#include "calc_formula.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/AddressConvention.hpp>
#include <com/sun/star/sheet/FormulaLanguage.hpp>
#include <com/sun/star/sheet/FormulaMapGroup.hpp>
#include <com/sun/star/sheet/XCellAddressable.hpp>
#include <com/sun/star/sheet/XFormulaOpCodeMapper.hpp>
#include <com/sun/star/sheet/XFormulaParser.hpp>
#include <com/sun/star/sheet/XFormulaTokens.hpp>
#include <com/sun/star/sheet/XSheetCellRange.hpp>
#include <com/sun/star/table/CellContentType.hpp>

namespace quorbit::calc_addin {

namespace uno = css::uno;
using css::frame::XModel;

uno::Reference<XModel> DocumentOf(const uno::Reference<uno::XComponentContext>& context,
                                  const uno::Reference<css::table::XCellRange>& range) {
  // A sheet's drawing page is one object however the sheet is reached: the
  // document whose pages hold it holds the range.
  const uno::Reference<css::sheet::XSheetCellRange> sheetRange(range, uno::UNO_QUERY);
  // A range that is not on a sheet cannot be traced to a document, so callers keep Calc's own
  // formula language.
  if (!sheetRange.is()) return nullptr;
  const uno::Reference<css::drawing::XDrawPageSupplier> sheet(sheetRange->getSpreadsheet(), uno::UNO_QUERY);
  if (!sheet.is()) return nullptr;
    // The SDK marks a sheet's getDrawPage as deprecated, yet it is the one way
    // from a sheet to its document's identity.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  const uno::Reference<uno::XInterface> page(sheet->getDrawPage(), uno::UNO_QUERY);
#pragma GCC diagnostic pop
  // Each call creates the desktop and walks every open component, so its cost grows with the
  // number of open documents; Range keeps the result it finds.
  const uno::Reference<css::container::XEnumeration> documents =
      css::frame::Desktop::create(context)->getComponents()->createEnumeration();
  while (documents->hasMoreElements()) {
    const uno::Reference<css::drawing::XDrawPagesSupplier> document(documents->nextElement(), uno::UNO_QUERY);
    // A component that supplies no drawing pages cannot hold the sheet, so it is skipped.
    if (!document.is()) continue;
    const uno::Reference<css::container::XIndexAccess> pages(document->getDrawPages(), uno::UNO_QUERY);
    // Pages are compared as XInterface references, which is UNO's identity test, so the sheet's
    // page matches however each side was reached.
    for (sal_Int32 i = 0; pages.is() && i < pages->getCount(); ++i)
      if (uno::Reference<uno::XInterface>(pages->getByIndex(i), uno::UNO_QUERY) == page)
        return uno::Reference<XModel>(document, uno::UNO_QUERY);
  }
  return nullptr;
}

namespace {

// The document's parser set to the host's language.
uno::Reference<css::sheet::XFormulaParser> HostParser(const uno::Reference<XModel>& document) {
  // UNO_QUERY_THROW turns a document that is not a service factory, or that lacks either service,
  // into a uno exception instead of a null parser.
  const uno::Reference<css::lang::XMultiServiceFactory> factory(document, uno::UNO_QUERY_THROW);
  const uno::Reference<css::sheet::XFormulaParser> parser(factory->createInstance("com.sun.star.sheet.FormulaParser"),
                                                          uno::UNO_QUERY_THROW);
  const uno::Reference<css::sheet::XFormulaOpCodeMapper> mapper(
      factory->createInstance("com.sun.star.sheet.FormulaOpCodeMapper"), uno::UNO_QUERY_THROW);
  const uno::Reference<css::beans::XPropertySet> settings(parser, uno::UNO_QUERY_THROW);
  // XL_A1 makes references print and parse in A1 notation.
  settings->setPropertyValue("FormulaConvention", uno::Any(css::sheet::AddressConvention::XL_A1));
  // The XL_ENGLISH map gives English function names to printFormula and parseFormula.
  settings->setPropertyValue("OpCodeMap",
                             uno::Any(mapper->getAvailableMappings(css::sheet::FormulaLanguage::XL_ENGLISH,
                                                                   css::sheet::FormulaMapGroup::ALL_EXCEPT_SPECIAL)));
  return parser;
}

css::table::CellAddress AddressOf(const uno::Reference<css::table::XCell>& cell) {
  // The cell's own address is the base against which relative references are printed and parsed.
  return uno::Reference<css::sheet::XCellAddressable>(cell, uno::UNO_QUERY_THROW)->getCellAddress();
}

}  // namespace

OUString HostFormula(const uno::Reference<XModel>& document, const uno::Reference<css::table::XCell>& cell) {
  // A constant comes back from getFormula as its text, so a number or text cell is returned as it
  // is.
  if (!document.is() || cell->getType() != css::table::CellContentType_FORMULA) return cell->getFormula();
  const uno::Reference<css::sheet::XFormulaTokens> tokens(cell, uno::UNO_QUERY_THROW);
  // printFormula returns the expression without its "=", so it is added; tokens that Calc shows as
  // "=SUM(A1;B1)" print here as "=SUM(A1,B1)".
  return "=" + HostParser(document)->printFormula(tokens->getTokens(), AddressOf(cell));
}

void SetHostFormula(const uno::Reference<XModel>& document, const uno::Reference<css::table::XCell>& cell,
                    const OUString& formula) {
  // A text without "=" is stored as a constant, and without a document even a formula is read in
  // Calc's own language.
  if (!document.is() || !formula.startsWith("=")) return cell->setFormula(formula);
  const uno::Reference<css::sheet::XFormulaTokens> tokens(cell, uno::UNO_QUERY_THROW);
  // The "=" is dropped because parseFormula takes the bare expression; setTokens then replaces the
  // cell's content with the parsed tokens.
  tokens->setTokens(HostParser(document)->parseFormula(formula.copy(1), AddressOf(cell)));
}

}  // namespace quorbit::calc_addin
