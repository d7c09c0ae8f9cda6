// Starting an engine program and waiting for it to end.
//
// The front-ends compute nothing themselves: each run writes an engine's input
// file in the current directory, starts the engine by its bare name and waits
// until the engine process has ended, then reads the engine's output file.
//
// An engine is started with the front-end's environment and current directory
// and ENGINE_PROGRESS=1 added, its standard error read through a pipe: the
// engines that walk a range of sample sizes write "progress <done> <total>"
// there after each size, and an engine that fails writes one message line.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/progress.h"
#include "platform/ui/ui_services.h"

namespace frontends {

// Where an engine named `name` (bare file name: no folder, no extension) is
// found: first in `programFolder`, then in the installed engines' folder of
// programs there (platform/ui/install_layout.h), then in the current
// directory, then along PATH. Only executable regular files count. Returns
// nothing when the name is not a bare file name or no executable of that name
// exists.
std::optional<std::filesystem::path> FindEngine(std::string_view name, const std::filesystem::path& programFolder);

// How far an engine is: "progress <done> <total>", done of total steps.
struct EngineProgress {
  long long done = 0;
  long long total = 0;
};

// The progress line exactly ("progress 12 2000"; 0 < total, 0 <= done <=
// total), nothing for any other line.
std::optional<EngineProgress> ParseProgressLine(std::string_view line);

// The longest engine message shown, in bytes.
inline constexpr std::size_t kMaxReasonLength = 240;

// An engine's message line as the user sees it: control bytes dropped (a tab
// becomes a blank), blanks around it trimmed, cut to kMaxReasonLength bytes
// (at a character boundary) with "..." when longer.
std::string CleanReason(std::string_view line);

// "SIGSEGV (Segmentation fault)" for a known signal, else "signal <n>".
std::string SignalName(int signal);

// How an engine run ended.
struct EngineOutcome {
  enum class End { NotStarted, Exited, Signalled, Cancelled };
  End end = End::NotStarted;
  int code = -1;       // the exit code (Exited) or the signal's number (Signalled)
  std::string reason;  // the last line on standard error that is not a progress line, cleaned

  EngineOutcome() = default;
  // An exit code as RunEngineAndWait gives it: -1 when not started (stand-in
  // runners in tests return one).
  EngineOutcome(int exitCode) : end(exitCode == -1 ? End::NotStarted : End::Exited), code(exitCode) {}
};

// One started engine process. Poll() never blocks, so a window can keep its
// event loop running meanwhile; Wait() blocks. Destroying a running process
// ends it.
class EngineProcess {
 public:
  // Finds the engine (FindEngine) and starts it; nothing when it cannot be
  // found or started.
  static std::unique_ptr<EngineProcess> Start(std::string_view name, const std::filesystem::path& programFolder);
  ~EngineProcess();
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // Takes what the engine wrote on standard error so far and sees whether it
  // has ended; true once it has.
  bool Poll();
  // Blocks until the engine has ended.
  void Wait();
  // Blocks until the engine has ended or wrote on standard error, for at
  // most `milliseconds`; true once it has ended.
  bool WaitFor(int milliseconds);
  // Ends the engine by its process id (SIGKILL) and waits for it: the run
  // ends as Cancelled.
  void Cancel();

  bool Ended() const { return ended_; }
  // The last progress line, if any.
  const std::optional<EngineProgress>& Progress() const { return progress_; }
  // How the run ended; meaningful once Ended().
  const EngineOutcome& Outcome() const { return outcome_; }

 private:
  EngineProcess(pid_t pid, int errorPipe) : pid_(pid), errorPipe_(errorPipe) {}
  void ReadErrors();
  void TakeLine(std::string_view line);
  void CloseErrors();
  void Finish(int status);

  pid_t pid_;
  int errorPipe_;
  bool ended_ = false;
  std::string partial_;  // the line being read
  std::optional<EngineProgress> progress_;
  EngineOutcome outcome_;
};

// Starts the engine found by FindEngine(name, programFolder) without a shell,
// with no argument but its name, and waits for it without a time limit.
EngineOutcome RunEngine(std::string_view name,
                        const std::filesystem::path& programFolder = platform::ui::ExecutableDir());

// The note of an engine's run, as its progress dialog shows it: "Running the
// engine tovrel4 ...".
std::string RunningNote(std::string_view name);

// RunEngine watched by `progress`, which the run keeps told how far the engine
// is (RunningNote with the engine's last progress line; 0 of 0, not known,
// before the first). Once `progress` is cancelled the engine is ended by its
// process id (EngineProcess::Cancel) and the run ends as Cancelled. The window
// programs run it on a worker thread under the progress dialog.
EngineOutcome RunEngine(std::string_view name, const std::filesystem::path& programFolder,
                        platform::Progress& progress);

// RunEngine as an exit code: the engine's exit code, 128 + the signal number
// when a signal ended it, and -1 at once when it cannot be found or started.
int RunEngineAndWait(std::string_view name);

// The same with an explicit program folder (tests, and callers that keep
// their engines elsewhere).
int RunEngineAndWait(std::string_view name, const std::filesystem::path& programFolder);

}  // namespace frontends
