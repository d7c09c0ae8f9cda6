#pragma once
// The user-interface services a window program needs besides its own widgets:
// message boxes, questions, file dialogs, opening a file with the desktop's
// default application, help and the wait cursor. Handlers talk to this
// interface only, so tests replace it with a recorder and run headless.
// Nothing here depends on Qt.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/progress.h"

namespace platform::ui {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

// A file-type filter is written as pairs "description|pattern|description|pattern",
// e.g. "Text File|*.txt|All Files|*.*"; several patterns in one pair are separated by ';'.
struct SaveFileRequest {
  std::string caption;
  std::string filter;
  std::string defaultExtension;  // without the dot; appended when the user typed none
  bool promptOverwrite = true;
  std::string initialName;  // may be empty
};

struct OpenFileRequest {
  std::string caption;
  std::string filter;
  std::string initialName;  // may be empty
};

struct FileFilter {
  std::string description;
  std::vector<std::string> patterns;  // "*.*" stands for every file and becomes "*"
};

// Splits a "description|pattern|..." filter into its entries; a trailing
// description without a pattern is dropped.
std::vector<FileFilter> ParseFilter(std::string_view filter);

class UiServices {
 public:
  virtual ~UiServices() = default;

  // Modal message box; returns the button pressed (closing the box counts as
  // Cancel, or No when the box has no Cancel button).
  virtual Answer MessageBox(std::string_view text, std::string_view caption, Icon icon = Icon::None,
                            Buttons buttons = Buttons::Ok) = 0;

  // The same with `defaultButton` (one of `buttons`) as the button Return
  // presses. By default MessageBox, whose default is its first button.
  virtual Answer MessageBoxWithDefault(std::string_view text, std::string_view caption, Icon icon, Buttons buttons,
                                       Answer defaultButton) {
    (void)defaultButton;
    return MessageBox(text, caption, icon, buttons);
  }

  // The chosen file name, or nothing when the user cancelled.
  virtual std::optional<std::string> SaveFileName(const SaveFileRequest& request) = 0;
  virtual std::optional<std::string> OpenFileName(const OpenFileRequest& request) = 0;

  // Opens a local file with the desktop's default application, at an anchor
  // within it when `fragment` is not empty. Returns false when that failed.
  virtual bool OpenDocument(const std::filesystem::path& file, std::string_view fragment) = 0;

  // Shows an HTML help page at the anchor `topic` (the start when empty).
  // By default it is opened like any document; a window program shows it in
  // a help window of its own.
  virtual bool ShowHelpPage(const std::filesystem::path& file, std::string_view topic) {
    return OpenDocument(file, topic);
  }

  // Hourglass on/off; calls nest. Prefer WaitCursor.
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;

  // Runs `work` and returns when it has ended, passing on what it threw
  // (platform::Cancelled when the user cancelled it). A window program runs it
  // on a worker thread and shows a dialog captioned `caption` with the work's
  // reports and a Cancel button, calling `update` on the window's thread now
  // and then meanwhile and once at the end (so the window can show what the
  // work has done so far); the work must then touch nothing the window's
  // thread uses except through its own locks. By default it runs here and now,
  // its reports unseen and never cancelled, and `update` runs once after it.
  virtual void RunWithProgress(std::string_view caption, const std::function<void(platform::Progress&)>& work,
                               const std::function<void()>& update = {});

  // Yes/No question with the question icon; true for Yes. A question whose
  // Yes changes what the user typed passes No as `defaultButton`.
  bool AskYesNo(std::string_view text, std::string_view caption, Answer defaultButton = Answer::Yes);
  bool OpenDocument(const std::filesystem::path& file) { return OpenDocument(file, {}); }
};

// Runs `work` with `progress`, then `update` (when set), also when the work
// threw, whose exception then goes on: the end of every RunWithProgress.
void RunThenUpdate(const std::function<void(platform::Progress&)>& work, platform::Progress& progress,
                   const std::function<void()>& update);

// Shows the wait cursor for its lifetime, so it is restored on every path out.
class WaitCursor {
 public:
  explicit WaitCursor(UiServices& ui) : ui_(ui) { ui_.BeginWaitCursor(); }
  ~WaitCursor() { ui_.EndWaitCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  UiServices& ui_;
};

// ---- Help -------------------------------------------------------------------
// A program's help file is named after the program and lies beside its
// executable: the first of <program>.html, .htm, .pdf, .chm, .hlp that exists.

// Folder of the running executable, symbolic links resolved; empty if unknown.
std::filesystem::path ExecutableDir();

// The help file of `program` in `folder`, or nothing when none is installed.
std::optional<std::filesystem::path> FindHelpFile(const std::filesystem::path& folder, std::string_view program);

// The message shown when a program has no help file.
std::string NoHelpText(std::string_view program);

// Shows the help file of `program` (looked for in `folder`, by default beside
// the executable, then in the installed help folder of programs in `folder`,
// install_layout.h) at `topic`: an HTML page through show_help_page at that
// anchor, other formats opened at their start. When there is none, shows a
// message box saying so.
void ShowHelp(UiServices& ui, std::string_view program, std::string_view topic,
              const std::filesystem::path& folder = ExecutableDir());

}  // namespace platform::ui
