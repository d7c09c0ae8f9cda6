// What the library needs from the host's user interface: message boxes, file
// dialogs and the wait cursor (platform::ui::UiServices), a progress window,
// and a way to let the host process its pending window messages during long
// loops. The host (or a test) installs them; until then the library runs
// headless: message boxes answer Cancel (Ok when that is the only button),
// dialogs are cancelled, progress windows show nothing, and copies go to a
// clipboard held in the process (the window build installs the desktop's).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/progress.h"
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

// Where the call of an export in progress comes from, as the host knows it.
struct CallSource {
  bool fromCell = true;  // a cell's formula; false: a macro or a menu command the user started
  // The calling workbook (from a macro: the one in front): its address, or a
  // name of the host's own for one never saved; empty when unknown. Allowances
  // to write files are kept by it (file_write_permission.h).
  std::string document;
  std::string title;     // the workbook's name as the user sees it
  bool opening = false;  // the workbook is being opened: its cells calculate as part of the opening
};

struct LibraryServices {
  platform::ui::UiServices* ui = nullptr;  // not owned
  std::function<std::unique_ptr<ProgressWindow>()> makeProgress;
  std::function<void()> processMessages;
  platform::ui::Clipboard* clipboard = nullptr;  // not owned
  // The source of the call in progress on this thread. Empty: a worksheet
  // function's call counts as a cell's and a procedure's as the user's, the
  // workbook unknown.
  std::function<CallSource()> callSource;
  // Asks whether a workbook may write a file (the question's text and
  // caption); true only for the user's Yes. A host shows it with No as the
  // default button. Empty: a Yes/No message box of `ui` (headless: No).
  std::function<bool(std::string_view text, std::string_view caption)> confirmFileWrite;
  // How long a loop runs before its progress shows (ProgressReport): short
  // calls show nothing. Tests set 0 to see every long loop's reports.
  std::chrono::milliseconds progressAfter{1000};
};

// The installed services (empty members: the headless defaults).
LibraryServices& Services();
// Frees them when the library goes while the process goes on (the unload,
// FreeLibraryState); nothing may call Services() afterwards.
void FreeServices() noexcept;
// The installed UiServices, or the headless one.
platform::ui::UiServices& Ui();
// The installed clipboard, or the process's own.
platform::ui::Clipboard& LibraryClipboard();
// The clipboard held in the process.
platform::ui::Clipboard& ProcessClipboard();
// A new progress window from the installed factory, or one that shows nothing.
std::unique_ptr<ProgressWindow> MakeProgressWindow();
// The progress of a long loop of `maximum` steps: once the loop has run for
// a second (Services().progressAfter), and while ShowProgress is set, a
// progress window (in Calc the status bar) opens with the caption and follows
// Step's position, at most ten times a second. Short loops show nothing.
// Step is cheap enough for every step of a loop: it reads the clock about a
// thousand times in the whole loop. Closed at the end of its scope at the
// latest. Only the thread that made it reports to it: loops that share work
// among threads report between their rounds. As a platform::Progress it
// takes reports of done of total steps, scaled to the maximum: those of the
// numerical library's loops where a CallProgress makes it the thread's.
class ProgressReport : public platform::Progress {
 public:
  ProgressReport(std::string caption, int maximum);
  ~ProgressReport() override;
  ProgressReport(const ProgressReport&) = delete;
  ProgressReport& operator=(const ProgressReport&) = delete;
  void Step(std::int64_t position);
  void Close();
  void Report(long long done, long long total, std::string_view note) override;
  [[nodiscard]] bool CancelRequested() const override { return false; }

 private:
  std::string caption_;
  int maximum_;
  std::int64_t stride_;    // positions between two readings of the clock
  std::int64_t next_ = 0;  // the position at which the clock is read next
  std::chrono::steady_clock::time_point begun_;
  std::chrono::steady_clock::time_point shown_;
  std::unique_ptr<ProgressWindow> window_;
  bool closed_ = false;
};

// A call whose long work is in the numerical library's loops (the matrix
// kernels, the sorts): for its lifetime a ProgressReport of the caption, in
// per mille, is the calling thread's progress (platform::ProgressScope), so
// that those loops report to it.
class CallProgress {
 public:
  explicit CallProgress(std::string caption);
  void Close() { report_.Close(); }

 private:
  ProgressReport report_;
  platform::ProgressScope scope_;
};

// Lets the host process its pending window messages (nothing when headless).
void ProcessHostMessages();

}  // namespace quorbit
