#include "calling_workbook.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <osl/file.hxx>
#include <utility>

#include "uno_values.h"

namespace quorbit::calc_addin {

namespace uno = css::uno;

namespace {

thread_local const CallScope* Innermost = nullptr;

// The workbook as the library names it: its file (else its address, or, for
// one never saved, its title), its title, and whether it is being opened (it
// has no view yet: Calc calculates a workbook it opens before it shows it).
void DescribeWorkbook(const uno::Reference<uno::XInterface>& workbook, CallSource& source) {
  const uno::Reference<css::frame::XModel> model(workbook, uno::UNO_QUERY);
  if (!model.is()) return;
  const uno::Reference<css::frame::XTitle> title(model, uno::UNO_QUERY);
  if (title.is()) source.title = ToUtf8(title->getTitle());
  const OUString url = model->getURL();
  OUString path;
  if (url.isEmpty())
    source.document = source.title + " (not saved)";
  else if (osl::FileBase::getSystemPathFromFileURL(url, path) == osl::FileBase::E_None)
    source.document = ToUtf8(path);
  else
    source.document = ToUtf8(url);
  source.opening = !model->getCurrentController().is();
}

// The workbook in front: the office's current document, or, when no window
// has the focus (no window manager), the one workbook open.
uno::Reference<uno::XInterface> WorkbookInFront(const uno::Reference<uno::XComponentContext>& context) {
  const uno::Reference<css::frame::XDesktop2> desktop = css::frame::Desktop::create(context);
  if (const uno::Reference<css::lang::XComponent> current = desktop->getCurrentComponent(); current.is())
    return current;
  uno::Reference<uno::XInterface> only;
  const uno::Reference<css::container::XEnumeration> open = desktop->getComponents()->createEnumeration();
  while (open->hasMoreElements()) {
    const uno::Reference<css::sheet::XSpreadsheetDocument> workbook(open->nextElement(), uno::UNO_QUERY);
    if (!workbook.is()) continue;
    if (only.is()) return nullptr;  // which one is meant is not known
    only = workbook;
  }
  return only;
}

}  // namespace

CallScope::CallScope(bool fromCell, uno::Reference<uno::XInterface> workbook)
    : fromCell_(fromCell), workbook_(std::move(workbook)), outer_(Innermost) {
  Innermost = this;
}

CallScope::~CallScope() { Innermost = outer_; }

CallSource CallScope::Current(const uno::Reference<uno::XComponentContext>& context) {
  CallSource source;
  const CallScope* scope = Innermost;
  try {
    if (!scope) return source;
    source.fromCell = scope->fromCell_;
    if (scope->fromCell_)
      DescribeWorkbook(scope->workbook_, source);
    else
      DescribeWorkbook(WorkbookInFront(context), source);
  } catch (const uno::Exception&) {
    // What could not be learnt stays unknown: a cell's call of a workbook not known.
  }
  return source;
}

}  // namespace quorbit::calc_addin
