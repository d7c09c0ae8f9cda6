// In the window build the library copies its arrays to the desktop's
// clipboard, which the host's application object owns.
#include "platform/ui/qt_clipboard.h"
#include "quorbit/services.h"

namespace {

platform::ui::QtClipboard desktop;
[[maybe_unused]] const bool installed = (quorbit::Services().clipboard = &desktop, true);

}  // namespace
