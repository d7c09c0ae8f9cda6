/*
 * Finds and starts an engine program on a POSIX system and follows it until it ends. Start spawns
 * the engine with ENGINE_PROGRESS=1 and connects its standard error to a non-blocking pipe. Poll
 * and the wait calls read that pipe line by line: the latest "progress done total" line becomes
 * the progress, and the latest other non-empty line becomes the reason. They also reap the child
 * with waitpid. Finish, Cancel or a lost child set the outcome, after which ended_ turns further
 * calls into no-ops. RunEngine drives a process either blocking or with a cancellable
 * platform::Progress.
 */
#include "frontends/engine_run.h"

#include "platform/ui/install_layout.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace frontends {

namespace fs = std::filesystem;

namespace {

// A bare engine name: no folder part, nothing that walks the file tree.
bool IsBareName(std::string_view name) {
  // The "." and ".." names would name folders rather than files, and a NUL byte would cut the C
  // string short.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// stat follows symbolic links; S_ISREG refuses folders, even ones with execute permission, before
// access checks X_OK.
bool IsExecutableFile(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return ::access(p.c_str(), X_OK) == 0;
}

// The front-end's environment with ENGINE_PROGRESS=1 in place of any setting
// of its own.
std::vector<std::string> EngineEnvironment() {
  static constexpr std::string_view kProgress = "ENGINE_PROGRESS=";
  std::vector<std::string> entries;
  // environ may be null. Only entries that begin with "ENGINE_PROGRESS=" are dropped, so a
  // variable such as ENGINE_PROGRESSX is kept.
  for (char** entry = environ; entry && *entry; ++entry) {
    if (std::string_view(*entry).substr(0, kProgress.size()) != kProgress) entries.emplace_back(*entry);
  }
  entries.emplace_back(std::string(kProgress) + "1");
  return entries;
}

// A line longer than this is cut: nothing an engine writes needs more.
constexpr std::size_t kMaxLineBytes = 4096;

// Only plain decimal digits are accepted: a leading sign or blank is refused before from_chars
// sees it, the whole text must be consumed ("12x" fails), and an overflow fails.
bool ParseCount(std::string_view text, long long& value) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The search order is the program folder, its installed engine folder, the current directory, then
// each PATH entry in order; the first executable regular file found wins.
std::optional<fs::path> FindEngine(std::string_view name, const fs::path& programFolder) {
  if (!IsBareName(name)) return std::nullopt;
  if (!programFolder.empty()) {
    for (const fs::path& folder : {programFolder, platform::ui::InstalledEngineDir(programFolder)}) {
      fs::path p = folder / std::string(name);
      if (IsExecutableFile(p)) return p;
    }
  }
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  if (!ec) {
    fs::path p = cwd / std::string(name);
    if (IsExecutableFile(p)) return p;
  }
  if (const char* path = std::getenv("PATH")) {
    std::string_view rest(path);
    while (true) {
      const auto colon = rest.find(':');
      const std::string_view dir = rest.substr(0, colon);
      // An empty entry would mean the current directory, which was tried already.
      if (!dir.empty()) {
        fs::path p = fs::path(std::string(dir)) / std::string(name);
        if (IsExecutableFile(p)) return p;
      }
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  return std::nullopt;
}

// Accepts exactly "progress <done> <total>" with single blanks. "progress 3 10" gives 3 of 10; a
// doubled or trailing blank, a total of 0, or done above total (11 of 10) gives empty.
std::optional<EngineProgress> ParseProgressLine(std::string_view line) {
  static constexpr std::string_view kWord = "progress ";
  if (line.substr(0, kWord.size()) != kWord) return std::nullopt;
  line.remove_prefix(kWord.size());
  const auto blank = line.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  EngineProgress progress;
  if (!ParseCount(line.substr(0, blank), progress.done) || !ParseCount(line.substr(blank + 1), progress.total))
    return std::nullopt;
  if (progress.total <= 0 || progress.done > progress.total) return std::nullopt;
  return progress;
}

// Tabs become blanks, while other control bytes and DEL are dropped; bytes of 0x80 and above are
// kept, so UTF-8 text survives. A line that is all blanks gives empty, and TakeLine then keeps the
// earlier reason.
std::string CleanReason(std::string_view line) {
  std::string text;
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t')
      text += ' ';
    else if (byte >= 0x20 && byte != 0x7F)
      text += c;
  }
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.size() > kMaxReasonLength) {
    // The loop backs up to the lead byte of a cut character, and substr leaves that lead byte out
    // as well.
    std::size_t cut = kMaxReasonLength;
    // Not inside a character of several bytes.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text = text.substr(0, cut) + "...";
  }
  return text;
}

std::string SignalName(int signal) {
  // sigabbrev_np and sigdescr_np return null for an unknown signal number. Example: 9 gives
  // "SIGKILL (Killed)".
  const char* abbreviation = ::sigabbrev_np(signal);
  if (!abbreviation) return "signal " + std::to_string(signal);
  std::string name = std::string("SIG") + abbreviation;
  if (const char* description = ::sigdescr_np(signal)) name += std::string(" (") + description + ")";
  return name;
}

// ---- EngineProcess -----------------------------------------------------------

std::unique_ptr<EngineProcess> EngineProcess::Start(std::string_view name, const fs::path& programFolder) {
  const std::optional<fs::path> exe = FindEngine(name, programFolder);
  if (!exe) return nullptr;

  // Both ends are close-on-exec, so the engine does not inherit the read end; the dup2 copy on
  // standard error loses that flag and stays open in the engine.
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);

  // argv[0] is the bare name, not the full path that was found.
  std::string arg0(name);
  char* argv[] = {arg0.data(), nullptr};
  std::vector<std::string> environment = EngineEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  const int started = ::posix_spawn(&pid, exe->c_str(), &actions, nullptr, argv, envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  // The write end is already closed in this process, so reads see end of file once the engine
  // closes its copy.
  if (started != 0) {
    ::close(pipe[0]);
    return nullptr;
  }
  ::fcntl(pipe[0], F_SETFL, ::fcntl(pipe[0], F_GETFL) | O_NONBLOCK);
  return std::unique_ptr<EngineProcess>(new EngineProcess(pid, pipe[0]));
}

// Destroying a running process kills and reaps the engine, so the child does not outlive this
// object.
EngineProcess::~EngineProcess() {
  if (!ended_) Cancel();
  CloseErrors();
}

// A trailing '\r' is stripped so that lines ending in "\r\n" still parse as progress. Only the
// last non-empty reason line is kept.
void EngineProcess::TakeLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (const std::optional<EngineProgress> progress = ParseProgressLine(line)) {
    progress_ = progress;
    return;
  }
  std::string reason = CleanReason(line);
  if (!reason.empty()) outcome_.reason = std::move(reason);
}

void EngineProcess::ReadErrors() {
  char buffer[4096];
  // At most this many reads a call: an engine that writes without pause
  // cannot hold the caller (a window's event loop) here. It is more than a
  // full pipe holds, so what an ended engine left is read in one call.
  constexpr int kMaxReads = 64;
  for (int reads = 0; errorPipe_ >= 0 && reads < kMaxReads; ++reads) {
    const ssize_t n = ::read(errorPipe_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {  // the end, or the pipe is unusable
      CloseErrors();
      return;
    }
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == '\n') {
        TakeLine(partial_);
        partial_.clear();
      } else if (partial_.size() < kMaxLineBytes) {
        partial_ += buffer[i];
      }
    }
  }
}

void EngineProcess::CloseErrors() {
  if (errorPipe_ < 0) return;
  ::close(errorPipe_);
  errorPipe_ = -1;
  // A last line without its line end.
  if (!partial_.empty()) TakeLine(partial_);
  partial_.clear();
}

// If the status shows neither an exit nor a signal, outcome_.end keeps whatever it held before.
void EngineProcess::Finish(int status) {
  ReadErrors();  // what the engine wrote just before it ended
  CloseErrors();
  ended_ = true;
  if (WIFEXITED(status)) {
    outcome_.end = EngineOutcome::End::Exited;
    outcome_.code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome_.end = EngineOutcome::End::Signalled;
    outcome_.code = WTERMSIG(status);
  }
}

bool EngineProcess::Poll() {
  if (ended_) return true;
  ReadErrors();
  int status = 0;
  pid_t reaped;
  do {
    reaped = ::waitpid(pid_, &status, WNOHANG);
  } while (reaped < 0 && errno == EINTR);
  if (reaped == pid_) {
    Finish(status);
  } else if (reaped < 0) {  // no such child any more: its end is unknown
    CloseErrors();
    ended_ = true;
    outcome_.end = EngineOutcome::End::NotStarted;
  }
  return ended_;
}

// poll returns early when the engine writes or closes the pipe, so the call returns soon after
// output arrives or the engine ends. Once the pipe is closed, the call simply sleeps.
bool EngineProcess::WaitFor(int milliseconds) {
  if (Poll()) return true;
  if (errorPipe_ >= 0) {
    pollfd watch{errorPipe_, POLLIN, 0};
    ::poll(&watch, 1, milliseconds);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  return Poll();
}

// While the pipe is open, the wait goes in 100 ms steps that keep draining it; otherwise an engine
// blocked on a full pipe would never end. After the pipe closes, the wait blocks in waitpid.
void EngineProcess::Wait() {
  while (!Poll()) {
    if (errorPipe_ >= 0) {
      WaitFor(100);
    } else {  // nothing more to read: the end is waited for without a time limit
      int status = 0;
      pid_t reaped;
      do {
        reaped = ::waitpid(pid_, &status, 0);
      } while (reaped < 0 && errno == EINTR);
      if (reaped == pid_) Finish(status);
    }
  }
}

// SIGKILL cannot be caught, and the waitpid that follows reaps the engine so that no zombie
// remains.
void EngineProcess::Cancel() {
  if (ended_) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
  CloseErrors();
  ended_ = true;
  outcome_.end = EngineOutcome::End::Cancelled;
  outcome_.code = -1;
}

// ---- blocking runs -------------------------------------------------------------

EngineOutcome RunEngine(std::string_view name, const fs::path& programFolder) {
  // A failed Start gives a default-constructed outcome.
  const std::unique_ptr<EngineProcess> process = EngineProcess::Start(name, programFolder);
  if (!process) return EngineOutcome{};
  process->Wait();
  return process->Outcome();
}

std::string RunningNote(std::string_view name) { return "Running the engine " + std::string(name) + " ..."; }

EngineOutcome RunEngine(std::string_view name, const fs::path& programFolder, platform::Progress& progress) {
  const std::unique_ptr<EngineProcess> process = EngineProcess::Start(name, programFolder);
  if (!process) return EngineOutcome{};
  const std::string note = RunningNote(name);
  // This is reported before any progress line arrives, showing the note with zero counts.
  progress.Report(0, 0, note);
  // How long a look waits at most: Cancel ends the engine within it.
  constexpr int kLookMs = 50;
  std::optional<EngineProgress> reported;
  // Cancellation is checked once per look of at most kLookMs.
  while (!process->WaitFor(kLookMs)) {
    if (progress.CancelRequested()) {
      process->Cancel();
      break;
    }
    const std::optional<EngineProgress>& now = process->Progress();
    // Progress is reported only when it changes, so repeated identical lines cause no extra
    // reports.
    if (now && (!reported || now->done != reported->done || now->total != reported->total)) {
      reported = now;
      progress.Report(now->done, now->total, note);
    }
  }
  return process->Outcome();
}

int RunEngineAndWait(std::string_view name) { return RunEngineAndWait(name, platform::ui::ExecutableDir()); }

int RunEngineAndWait(std::string_view name, const fs::path& programFolder) {
  const EngineOutcome outcome = RunEngine(name, programFolder);
  switch (outcome.end) {
    case EngineOutcome::End::Exited: return outcome.code;
    // This follows the shell's convention: SIGKILL (9) gives 137. A run that was not started or
    // was cancelled gives -1.
    case EngineOutcome::End::Signalled: return 128 + outcome.code;
    case EngineOutcome::End::NotStarted:
    case EngineOutcome::End::Cancelled: break;
  }
  return -1;
}

}  // namespace frontends
