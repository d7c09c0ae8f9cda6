// Where a call of the library comes from, as the library's rule on files that
// cells write asks it (quorbit/file_write_permission.h): a worksheet function
// that writes files gets its calling workbook from Calc (a hidden argument);
// any other cell's call is a cell's of a workbook not known; a macro's call
// (the Quorbit menu's too) is the user's, with the workbook in front.
#pragma once

#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/uno/XInterface.hpp>

#include "quorbit/services.h"

namespace quorbit::calc_addin {

// While it lives, the calls of this thread come from a cell of `workbook`
// (none: not known), or from a macro.
class CallScope {
 public:
  CallScope(bool fromCell, css::uno::Reference<css::uno::XInterface> workbook);
  ~CallScope();
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

  // The source of this thread's call in progress (outside every scope: a
  // cell's of a workbook not known).
  static CallSource Current(const css::uno::Reference<css::uno::XComponentContext>& context);

 private:
  bool fromCell_;
  css::uno::Reference<css::uno::XInterface> workbook_;
  const CallScope* outer_;
};

}  // namespace quorbit::calc_addin
