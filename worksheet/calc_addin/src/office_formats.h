// The office's own formats as the library's user formats: the decimal
// separator of the office's locale setting (Tools > Options > Language
// Settings > Languages; its default is the system's locale), its standard date
// and time formats from the office's number formatter, and its collator for
// sorting texts. What the office cannot answer comes from the environment's
// locale.
#pragma once

#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>
#include <string_view>

#include "dialog_numbers.h"
#include "platform/user_formats.h"

namespace quorbit::calc_addin {

// A setting of the office's configuration ("/org.openoffice.Setup/Product",
// "ooSetupVersionAboutBox"); empty when it cannot be read.
rtl::OUString OfficeSetting(const css::uno::Reference<css::uno::XComponentContext>& context,
                            const rtl::OUString& nodePath, const rtl::OUString& name);

// A locale as the office names it ("de-DE", "en-US", "sr-Latn-RS") or as the
// environment does ("de_DE.UTF-8", "C"): the C and POSIX locales and an
// empty name are "en-US", as in the office.
css::lang::Locale LocaleOfName(std::string_view name);

// The office's locale setting, else the system's (LC_ALL, LC_CTYPE, LANG).
css::lang::Locale OfficeLocale(const css::uno::Reference<css::uno::XComponentContext>& context);

// The separators of the office's locale setting for numbers typed into the
// dialogs, read anew at each call (a changed setting counts at once); the
// environment's decimal separator and no thousands separator when the office
// cannot tell. Throws nothing.
DialogNumberFormat OfficeDialogNumberFormat(const css::uno::Reference<css::uno::XComponentContext>& context) noexcept;

// Made once when the extension starts; throws nothing.
const platform::UserFormats* MakeOfficeFormats(
    const css::uno::Reference<css::uno::XComponentContext>& context) noexcept;

}  // namespace quorbit::calc_addin
