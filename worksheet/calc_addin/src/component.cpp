#include "component.h"

#include <com/sun/star/lang/XSingleComponentFactory.hpp>
#include <cppuhelper/factory.hxx>
#include <cppuhelper/supportsservice.hxx>
#include <optional>
#include <vector>

#include "calc_undo.h"
#include "calling_workbook.h"
#include "dialog_service.h"
#include "export_calls.h"
#include "office_host.h"
#include "quorbit/export_list.h"
#include "uno_names.hxx"
#include "uno_values.h"

namespace quorbit::calc_addin {

namespace uno = css::uno;

namespace {

using exports::kExportList;

uno::Sequence<OUString> AddInServices() {
  uno::Sequence<OUString> names(2);
  names.getArray()[0] = "com.sun.star.sheet.AddIn";
  names.getArray()[1] = ToOUString(kAddInService);
  return names;
}

uno::Sequence<OUString> MacroServices() {
  uno::Sequence<OUString> names(1);
  names.getArray()[0] = ToOUString(kMacroService);
  return names;
}

// The worksheet function (no procedure) of the given UNO name.
std::optional<std::size_t> FindFunction(const OUString& name) {
  for (std::size_t i = 0; i < kExportList.size(); ++i)
    if (!kExportList[i].procedure && name == ToOUString(kUnoNames[i])) return i;
  return std::nullopt;
}

}  // namespace

uno::Any CallWithAnys(std::size_t function, std::initializer_list<const uno::Any*> args,
                      const uno::Reference<uno::XComponentContext>& context, bool fromCell) noexcept {
  std::vector<HostValue> values;
  try {
    const auto& arguments = kExportList.at(function).arguments;
    values.reserve(args.size());
    // Calc itself answers a cell that leaves out a required argument
    // (=dNormalDev() is Err:504). Should one reach the add-in all the same,
    // as nothing at all (unlike an empty cell, 0), the cell is #N/A instead
    // of a number made from nothing.
    std::size_t position = 0;
    for (const uno::Any* a : args) {
      if (fromCell && position < arguments.size() && !arguments[position].optional &&
          arguments[position].kind != exports::Kind::HostOut && a->getValueTypeClass() == uno::TypeClass_VOID)
        return uno::Any();
      ++position;
    }
    try {
      for (const uno::Any* a : args) values.push_back(FromAny(*a, context, fromCell));
    } catch (const HostError&) {
      return ToAny(UnconvertedArgument(function));  // an argument of too many cells
    }
    const HostValue result = CallExport(function, values);
    std::size_t k = 0;
    for (const uno::Any* a : args) {
      // An output's any is a non-const argument of the generated method.
      if (k < arguments.size() && arguments[k].kind == exports::Kind::HostOut)
        *const_cast<uno::Any*>(a) = ToAny(values[k]);
      ++k;
    }
    return ToAny(result);
  } catch (...) {
    try {
      return ToAny(FailureValue(function, values));
    } catch (...) {
      return uno::Any();
    }
  }
}

// ---- the add-in --------------------------------------------------------------------

QuorbitAddIn::QuorbitAddIn(uno::Reference<uno::XComponentContext> context) : context_(std::move(context)) {
  InstallOfficeHost(context_);
}

uno::Any QuorbitAddIn::Call(std::size_t function, std::initializer_list<const uno::Any*> args) {
  const CallScope scope(true, nullptr);
  return CallWithAnys(function, args, context_, true);
}

uno::Any QuorbitAddIn::CallFromWorkbook(const uno::Reference<css::beans::XPropertySet>& workbook, std::size_t function,
                                        std::initializer_list<const uno::Any*> args) {
  const CallScope scope(true, workbook);
  return CallWithAnys(function, args, context_, true);
}

OUString QuorbitAddIn::getProgrammaticFuntionName(const OUString& displayName) {
  for (std::size_t i = 0; i < kExportList.size(); ++i)
    if (!kExportList[i].procedure && displayName.equalsIgnoreAsciiCase(ToOUString(kExportList[i].name)))
      return ToOUString(kUnoNames[i]);
  return OUString();
}

OUString QuorbitAddIn::getDisplayFunctionName(const OUString& name) {
  const auto i = FindFunction(name);
  return i ? ToOUString(kExportList[*i].name) : OUString();
}

OUString QuorbitAddIn::getFunctionDescription(const OUString& name) {
  const auto i = FindFunction(name);
  return i ? ToOUString(kExportList[*i].about) : OUString();
}

namespace {

// The table's argument that Calc means by its position `argument` (Calc
// counts the calling workbook that a function which writes files takes
// first); none for the workbook itself or past the end.
const exports::ArgumentInfo* ArgumentAt(std::size_t function, sal_Int32 argument) {
  if (kTakesWorkbook[function]) --argument;
  if (argument < 0 || static_cast<std::size_t>(argument) >= kExportList[function].arguments.size()) return nullptr;
  return &kExportList[function].arguments[static_cast<std::size_t>(argument)];
}

}  // namespace

OUString QuorbitAddIn::getDisplayArgumentName(const OUString& name, sal_Int32 argument) {
  const auto i = FindFunction(name);
  const auto* a = i ? ArgumentAt(*i, argument) : nullptr;
  return a ? ToOUString(a->name) : OUString();
}

OUString QuorbitAddIn::getArgumentDescription(const OUString& name, sal_Int32 argument) {
  const auto i = FindFunction(name);
  const auto* a = i ? ArgumentAt(*i, argument) : nullptr;
  if (!a) return OUString();
  return ToOUString(a->about) + (a->optional ? OUString(" (optional)") : OUString());
}

// Calc files a function under the category the add-in names, whatever its
// configuration says: the closest of Calc's own, which Calc shows in the
// user's language.
OUString QuorbitAddIn::getProgrammaticCategoryName(const OUString& name) {
  const auto i = FindFunction(name);
  return ToOUString(i ? kCalcCategories[*i] : "Add-In");
}
OUString QuorbitAddIn::getDisplayCategoryName(const OUString& name) { return getProgrammaticCategoryName(name); }
OUString QuorbitAddIn::getServiceName() { return ToOUString(kAddInService); }
OUString QuorbitAddIn::getImplementationName() { return ToOUString(kAddInService); }
sal_Bool QuorbitAddIn::supportsService(const OUString& name) { return cppu::supportsService(this, name); }
uno::Sequence<OUString> QuorbitAddIn::getSupportedServiceNames() { return AddInServices(); }

// ---- the macro service -----------------------------------------------------------

QuorbitMacros::QuorbitMacros(uno::Reference<uno::XComponentContext> context) : context_(std::move(context)) {
  InstallOfficeHost(context_);
}

uno::Any QuorbitMacros::Call(std::size_t function, std::initializer_list<const uno::Any*> args) {
  // What a procedure writes into cells is one step of Edit > Undo.
  const UndoStep step("Quorbit: " + std::string(kExportList.at(function).name));
  const CallScope scope(false, nullptr);
  return CallWithAnys(function, args, context_, false);
}

void QuorbitMacros::trigger(const OUString& command) {
  if (command == "help") ShowFunctionHelp(context_);
}

OUString QuorbitMacros::getImplementationName() { return ToOUString(kMacroService); }
sal_Bool QuorbitMacros::supportsService(const OUString& name) { return cppu::supportsService(this, name); }
uno::Sequence<OUString> QuorbitMacros::getSupportedServiceNames() { return MacroServices(); }

namespace {

uno::Reference<uno::XInterface> CreateAddIn(const uno::Reference<uno::XComponentContext>& context) {
  return static_cast<cppu::OWeakObject*>(new QuorbitAddIn(context));
}

uno::Reference<uno::XInterface> CreateMacros(const uno::Reference<uno::XComponentContext>& context) {
  return static_cast<cppu::OWeakObject*>(new QuorbitMacros(context));
}

}  // namespace

}  // namespace quorbit::calc_addin

// The component's one entry: the factories of its two implementations.
extern "C" SAL_DLLPUBLIC_EXPORT void* component_getFactory(const char* implementationName, void* serviceManager,
                                                           void*) {
  using namespace quorbit::calc_addin;
  namespace uno = css::uno;
  if (!serviceManager) return nullptr;
  uno::Reference<css::lang::XSingleComponentFactory> factory;
  const OUString name = OUString::createFromAscii(implementationName);
  if (name.equalsAscii(kAddInService))
    factory = cppu::createSingleComponentFactory(CreateAddIn, name, AddInServices());
  else if (name.equalsAscii(kMacroService))
    factory = cppu::createSingleComponentFactory(CreateMacros, name, MacroServices());
  else if (name.equalsAscii(kDialogsService))
    factory = cppu::createSingleComponentFactory(CreateDialogs, name, DialogsServices());
  if (!factory.is()) return nullptr;
  factory->acquire();
  return factory.get();
}
