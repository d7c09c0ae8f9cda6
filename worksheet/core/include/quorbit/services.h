// What the library needs from the host's user interface: message boxes, file
// dialogs and the wait cursor (platform::ui::UiServices), a progress window,
// and a way to let the host process its pending window messages during long
// loops. The host (or a test) installs them; until then the library runs
// headless: message boxes answer Cancel (Ok when that is the only button),
// dialogs are cancelled, progress windows show nothing, and copies go to a
// clipboard held in the process (the window build installs the desktop's).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/clipboard.h"
#include "platform/ui/ui_services.h"

namespace quorbit {

class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  virtual void Start(std::string_view caption, int maximum) = 0;
  virtual void SetPosition(int position) = 0;
  virtual void Close() = 0;
};

struct LibraryServices {
  platform::ui::UiServices* ui = nullptr;  // not owned
  std::function<std::unique_ptr<ProgressWindow>()> makeProgress;
  std::function<void()> processMessages;
  platform::ui::Clipboard* clipboard = nullptr;  // not owned
};

// The installed services (empty members: the headless defaults).
LibraryServices& Services();
// The installed UiServices, or the headless one.
platform::ui::UiServices& Ui();
// The installed clipboard, or the process's own.
platform::ui::Clipboard& LibraryClipboard();
// The clipboard held in the process.
platform::ui::Clipboard& ProcessClipboard();
// A new progress window from the installed factory, or one that shows nothing.
std::unique_ptr<ProgressWindow> MakeProgressWindow();
// The progress of a long loop of `maximum` steps: once the loop has run for a
// second, and while ShowProgress is set, a progress window (in Calc the
// status bar) opens with the caption and follows Step's position, at most
// ten times a second. Short loops show nothing. Closed at the end of its
// scope at the latest.
class ProgressReport {
 public:
  ProgressReport(std::string caption, int maximum);
  ~ProgressReport();
  ProgressReport(const ProgressReport&) = delete;
  ProgressReport& operator=(const ProgressReport&) = delete;
  void Step(int position);
  void Close();

 private:
  std::string caption_;
  int maximum_;
  std::chrono::steady_clock::time_point begun_;
  std::chrono::steady_clock::time_point shown_;
  std::unique_ptr<ProgressWindow> window_;
  bool closed_ = false;
};

// Lets the host process its pending window messages (nothing when headless).
void ProcessHostMessages();

}  // namespace quorbit
