// The service the Quorbit menu's Basic creates for its number questions
// (org.quorbit.XQuorbitDialogs): the text typed for a field read as the
// office's locale setting writes numbers (dialog_numbers.h), or refused with
// the office's message box that names the field.
#pragma once

#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/uno/XInterface.hpp>
#include <rtl/ustring.hxx>

namespace quorbit::calc_addin {

// Named in the menu's Basic and in quorbit.components.
inline constexpr const char* kDialogsService = "org.quorbit.QuorbitDialogs";

css::uno::Sequence<rtl::OUString> DialogsServices();
css::uno::Reference<css::uno::XInterface> CreateDialogs(
    const css::uno::Reference<css::uno::XComponentContext>& context);

}  // namespace quorbit::calc_addin
