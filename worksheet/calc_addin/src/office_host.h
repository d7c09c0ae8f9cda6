// The office as the library's host: message boxes and questions through the
// office's own message box, file dialogs through its file picker, progress in
// the status bar of the frame in front, copies through its system clipboard,
// the office's version as the host's version, and no limit of array results
// below the library's own (a modern host). Headless, the office cancels every
// dialog at once: message boxes answer Cancel (No, or Ok, when there is no
// Cancel) and file dialogs give no file. A workbook's question about writing a
// file (quorbit/file_write_permission.h) has No as its default button, and
// the source of each call comes from the component (calling_workbook.h).
#pragma once

#include <com/sun/star/uno/XComponentContext.hpp>
#include <string_view>

#include "platform/ui/ui_services.h"

namespace quorbit::calc_addin {

// The office's message box over the frame in front; what the box gives
// when it is dismissed or cannot be shown (headless): Cancel, or No when
// there is no Cancel, or Ok when Ok is the only button.
platform::ui::Answer OfficeMessageBox(const css::uno::Reference<css::uno::XComponentContext>& context,
                                      std::string_view text, std::string_view caption, platform::ui::Icon icon,
                                      platform::ui::Buttons buttons) noexcept;

// The extension's identifier (description.xml), by which the office knows
// where its files lie.
inline constexpr const char* kExtensionIdentifier = "org.quorbit.calc";

// Installs the office into libquorbit.so once per process; never throws.
void InstallOfficeHost(const css::uno::Reference<css::uno::XComponentContext>& context) noexcept;

// Shows the help page of the worksheet functions (ravellon.html in the
// extension): in the desktop's web browser when it has one, else in the
// office itself; when neither can, a message names the page's file.
void ShowFunctionHelp(const css::uno::Reference<css::uno::XComponentContext>& context) noexcept;

}  // namespace quorbit::calc_addin
