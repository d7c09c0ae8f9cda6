/*
 * Implements the UNO dialogs service. readNumber reads typed text with the office locale's
 * separators (ReadDialogNumber with OfficeDialogNumberFormat), or shows the refusal in a warning
 * box. DialogsServices and CreateDialogs are the names and the constructor that the component's
 * factory uses to build the service.
 */
#include "dialog_service.h"

#include <com/sun/star/lang/XServiceInfo.hpp>
#include <cppuhelper/implbase2.hxx>
#include <cppuhelper/supportsservice.hxx>
#include <org/quorbit/XQuorbitDialogs.hpp>

#include "dialog_numbers.h"
#include "office_formats.h"
#include "office_host.h"
#include "uno_values.h"

namespace quorbit::calc_addin {

namespace uno = css::uno;

namespace {

class QuorbitDialogs final : public cppu::WeakImplHelper2<org::quorbit::XQuorbitDialogs, css::lang::XServiceInfo> {
 public:
  explicit QuorbitDialogs(uno::Reference<uno::XComponentContext> context) : context_(std::move(context)) {}

  // The number comes back as a double in the Any.
  uno::Any SAL_CALL readNumber(const OUString& title, const OUString& field, const OUString& text) override {
    const DialogNumber number = ReadDialogNumber(ToUtf8(field), ToUtf8(text), OfficeDialogNumberFormat(context_));
    // On refusal, the box shows the message that names the field, under the given title, with a
    // single OK button.
    if (number.value) return uno::Any(*number.value);
    (void)OfficeMessageBox(context_, number.refusal, ToUtf8(title), platform::ui::Icon::Warning,
                           platform::ui::Buttons::Ok);
    // A void Any tells the Basic caller that no number was read, so it can ask again.
    return uno::Any();
  }

  OUString SAL_CALL getImplementationName() override { return OUString::createFromAscii(kDialogsService); }
  sal_Bool SAL_CALL supportsService(const OUString& name) override { return cppu::supportsService(this, name); }
  uno::Sequence<OUString> SAL_CALL getSupportedServiceNames() override { return DialogsServices(); }

 private:
  uno::Reference<uno::XComponentContext> context_;
};

}  // namespace

uno::Sequence<OUString> DialogsServices() {
  uno::Sequence<OUString> names(1);
  names.getArray()[0] = OUString::createFromAscii(kDialogsService);
  return names;
}

uno::Reference<uno::XInterface> CreateDialogs(const uno::Reference<uno::XComponentContext>& context) {
  return static_cast<cppu::OWeakObject*>(new QuorbitDialogs(context));
}

}  // namespace quorbit::calc_addin
