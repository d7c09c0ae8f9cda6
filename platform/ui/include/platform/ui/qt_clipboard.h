#pragma once
// The desktop's clipboard through QClipboard. It needs the program's
// QGuiApplication: without one the clipboard cannot be opened.

#include "platform/ui/clipboard.h"

namespace platform::ui {

class QtClipboard : public Clipboard {
 public:
  // True when the program runs a QGuiApplication, so that the desktop's
  // clipboard can be opened.
  static bool Available();
  void SetText(std::string_view text) override;
  std::string Text() override;
};

}  // namespace platform::ui
