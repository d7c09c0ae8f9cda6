#pragma once
// The desktop's clipboard through QClipboard. It needs the program's
// QGuiApplication: without one the clipboard cannot be opened.

#include "platform/ui/clipboard.h"

namespace platform::ui {

class QtClipboard : public Clipboard {
 public:
  void set_text(std::string_view text) override;
  std::string text() override;
};

}  // namespace platform::ui
