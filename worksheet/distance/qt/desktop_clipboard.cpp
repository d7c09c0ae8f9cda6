// In the window build the library copies its arrays to the desktop's
// clipboard, which the host's application object owns. A host process that
// runs no Qt application has no desktop clipboard to open: there the copies
// go to the clipboard held in the process, as in the headless build.
#include "platform/ui/qt_clipboard.h"
#include "quorbit/services.h"

namespace {

class DesktopOrProcessClipboard : public platform::ui::Clipboard {
 public:
  void set_text(std::string_view text) override { Current().set_text(text); }
  void exchange_text(std::string& text) override { Current().exchange_text(text); }
  std::string text() override { return Current().text(); }

 private:
  platform::ui::Clipboard& Current() {
    if (platform::ui::QtClipboard::available()) return desktop_;
    return quorbit::ProcessClipboard();
  }
  platform::ui::QtClipboard desktop_;
};

DesktopOrProcessClipboard clipboard;
[[maybe_unused]] const bool installed = (quorbit::Services().clipboard = &clipboard, true);

}  // namespace
