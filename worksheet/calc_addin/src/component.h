// The extension's two services over the library: the add-in that Calc calls
// for every worksheet function in a cell, and the macro service that a macro
// creates (createUnoService("org.quorbit.QuorbitMacros")) to call every
// export, the procedures among them, with cell ranges as range objects.
#pragma once

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/lang/XServiceName.hpp>
#include <com/sun/star/sheet/XAddIn.hpp>
#include <com/sun/star/task/XJobExecutor.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <cppuhelper/implbase3.hxx>
#include <cppuhelper/implbase4.hxx>
#include <initializer_list>
#include <org/quorbit/XQuorbitFunctions.hpp>
#include <org/quorbit/XQuorbitMacros.hpp>

#include "uno_values.h"

namespace quorbit::calc_addin {

using rtl::OUString;

// The service names are part of every saved formula and macro: never rename.
inline constexpr const char* kAddInService = "org.quorbit.QuorbitAddIn";
inline constexpr const char* kMacroService = "org.quorbit.QuorbitMacros";

class QuorbitAddIn final : public cppu::WeakImplHelper4<org::quorbit::XQuorbitFunctions, css::sheet::XAddIn,
                                                        css::lang::XServiceName, css::lang::XServiceInfo> {
 public:
  explicit QuorbitAddIn(css::uno::Reference<css::uno::XComponentContext> context);

  // XAddIn (its programmatic names are the export names)
  OUString SAL_CALL getProgrammaticFuntionName(const OUString& displayName) override;
  OUString SAL_CALL getDisplayFunctionName(const OUString& name) override;
  OUString SAL_CALL getFunctionDescription(const OUString& name) override;
  OUString SAL_CALL getDisplayArgumentName(const OUString& name, sal_Int32 argument) override;
  OUString SAL_CALL getArgumentDescription(const OUString& name, sal_Int32 argument) override;
  OUString SAL_CALL getProgrammaticCategoryName(const OUString& name) override;
  OUString SAL_CALL getDisplayCategoryName(const OUString& name) override;
  // XLocalizable
  void SAL_CALL setLocale(const css::lang::Locale& locale) override { locale_ = locale; }
  css::lang::Locale SAL_CALL getLocale() override { return locale_; }
  // XServiceName
  OUString SAL_CALL getServiceName() override;
  // XServiceInfo
  OUString SAL_CALL getImplementationName() override;
  sal_Bool SAL_CALL supportsService(const OUString& name) override;
  css::uno::Sequence<OUString> SAL_CALL getSupportedServiceNames() override;

  // The worksheet functions (XQuorbitFunctions), one method per export.
#include "addin_methods.hxx"

 private:
  css::uno::Any Call(std::size_t function, std::initializer_list<const css::uno::Any*> args);
  // A worksheet function that writes files: Calc passes the calling workbook.
  css::uno::Any CallFromWorkbook(const css::uno::Reference<css::beans::XPropertySet>& workbook, std::size_t function,
                                 std::initializer_list<const css::uno::Any*> args);

  css::uno::Reference<css::uno::XComponentContext> context_;
  css::lang::Locale locale_;
};

// Also the Quorbit menu's commands that are no export (XJobExecutor, which the
// office calls for a menu item's URL "service:org.quorbit.QuorbitMacros?help").
class QuorbitMacros final
    : public cppu::WeakImplHelper3<org::quorbit::XQuorbitMacros, css::lang::XServiceInfo, css::task::XJobExecutor> {
 public:
  explicit QuorbitMacros(css::uno::Reference<css::uno::XComponentContext> context);

  // "help": the help page of the worksheet functions.
  void SAL_CALL trigger(const OUString& command) override;

  OUString SAL_CALL getImplementationName() override;
  sal_Bool SAL_CALL supportsService(const OUString& name) override;
  css::uno::Sequence<OUString> SAL_CALL getSupportedServiceNames() override;

  // Every export (XQuorbitMacros), one method each.
#include "macro_methods.hxx"

 private:
  css::uno::Any Call(std::size_t function, std::initializer_list<const css::uno::Any*> args);

  css::uno::Reference<css::uno::XComponentContext> context_;
};

// Calls the export at `function` of the table with UNO arguments (outputs
// are the non-const anys of host_out arguments; `fromCell`: the arguments of
// a cell formula, see FromAny): converts them, calls, writes the outputs back
// and converts the result. Never throws.
css::uno::Any CallWithAnys(std::size_t function, std::initializer_list<const css::uno::Any*> args,
                           const css::uno::Reference<css::uno::XComponentContext>& context, bool fromCell) noexcept;

}  // namespace quorbit::calc_addin
