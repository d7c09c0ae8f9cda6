// In the window build the library copies its arrays to the desktop's
// clipboard, which the host's application object owns. A host process that
// runs no Qt application has no desktop clipboard to open: there the copies
// go to the clipboard held in the process, as in the headless build.
#include "platform/ui/qt_clipboard.h"
#include "quorbit/services.h"

namespace {

class DesktopOrProcessClipboard : public platform::ui::Clipboard {
 public:
  void SetText(std::string_view text) override { Current().SetText(text); }
  void ExchangeText(std::string& text) override { Current().ExchangeText(text); }
  std::string Text() override { return Current().Text(); }

 private:
  platform::ui::Clipboard& Current() {
    if (platform::ui::QtClipboard::Available()) return desktop_;
    return quorbit::ProcessClipboard();
  }
  platform::ui::QtClipboard desktop_;
};

DesktopOrProcessClipboard Clipboard;
[[maybe_unused]] const bool kInstalled = (quorbit::Services().clipboard = &Clipboard, true);

}  // namespace
