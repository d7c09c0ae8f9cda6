/*
 * Runs a built program as a child process and captures its standard error through a pipe. The
 * child gets a filtered environment and a chosen current directory. Without resource limits it is
 * started with posix_spawn; with limits, fork then execve sets them in the child alone. An
 * optional deadline enforced by poll kills the child with SIGKILL. wait4 then reaps the child and
 * gives its exit status and peak resident memory.
 */
#include "engines/testing/program_run.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace engines::testing {

// Default ProgramOptions apart from the seed: no limits, no time limit, no extra environment
// entries.
ProgramResult RunProgram(const std::filesystem::path& program, const std::filesystem::path& directory,
                         std::optional<std::string> seed) {
  ProgramOptions options;
  options.seed = std::move(seed);
  return RunProgram(program, directory, options);
}

ProgramResult RunProgram(const std::filesystem::path& program, const std::filesystem::path& directory,
                         const ProgramOptions& options) {
  std::vector<std::string> environment;
  // Drops every inherited ENGINE_ variable; ENGINE_SEED returns only when options.seed holds a
  // value.
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "ENGINE_", 7) != 0) environment.emplace_back(*e);
  }
  if (options.seed) environment.push_back("ENGINE_SEED=" + *options.seed);
  environment.insert(environment.end(), options.environment.begin(), options.environment.end());
  std::vector<char*> envp;
  // envp points into the strings of `environment`, so that vector must stay unchanged until the
  // spawn or execve is done.
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int pipeFds[2];
  if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  // Both pipe ends are closed in the child after the dup2, so fd 2 is its only write end. Once the
  // parent closes its own write end, read sees end of file when the child exits.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

  std::string programText = program.string();
  // argv[0] is the program path and no further arguments follow.
  char* argv[] = {programText.data(), nullptr};
  pid_t pid = 0;
  int spawned = 0;
  // posix_spawn returns an error number, 0 on success, which lands in spawned for the throw below.
  if (options.limits.empty()) {
    spawned = ::posix_spawn(&pid, programText.c_str(), &actions, nullptr, argv, envp.data());
  } else {
    // Limits need a child of our own: only async-signal-safe calls after fork.
    pid = ::fork();
    if (pid == 0) {
      for (const auto& [resource, value] : options.limits) {
        // getrlimit keeps the current hard limit, and only the soft limit is replaced. setrlimit
        // fails when the value is above the hard limit.
        struct rlimit limit {};
        ::getrlimit(resource, &limit);
        limit.rlim_cur = static_cast<rlim_t>(value);
        // A failed setup in the child ends it with status 127, which the caller sees as exitStatus
        // 127 rather than an exception.
        if (::setrlimit(resource, &limit) != 0) ::_exit(127);
      }
      if (::chdir(directory.c_str()) != 0 || ::dup2(pipeFds[1], STDERR_FILENO) < 0) ::_exit(127);
      ::close(pipeFds[0]);
      ::close(pipeFds[1]);
      ::execve(programText.c_str(), argv, envp.data());
      ::_exit(127);
    }
    // A fork failure stores errno in spawned, so it is reported the same way as a posix_spawn
    // failure.
    if (pid < 0) spawned = errno;
  }
  // The parent closes its write end; otherwise read would never reach end of file.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  ProgramResult result;
  if (spawned != 0) {
    ::close(pipeFds[0]);
    throw std::runtime_error("cannot start " + programText + ": " + std::strerror(spawned));
  }
  using Clock = std::chrono::steady_clock;
  // Computed even with no time limit, but only used when timeLimitSeconds is positive.
  const auto deadline = Clock::now() + std::chrono::seconds(options.timeLimitSeconds);
  char buffer[4096];
  while (true) {
    if (options.timeLimitSeconds > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd waitFor{pipeFds[0], POLLIN, 0};
      // A deadline already passed counts as a timeout without calling poll.
      const int ready = left > 0 ? ::poll(&waitFor, 1, static_cast<int>(left)) : 0;
      // An interrupted poll retries with the time left recomputed.
      if (ready < 0 && errno == EINTR) continue;
      // After SIGKILL the unread output is dropped. wait4 below reaps the child, and exitStatus
      // becomes -1 because it did not exit normally.
      if (ready == 0) {
        ::kill(pid, SIGKILL);
        result.timedOut = true;
        break;
      }
    }
    const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      // Read errors other than EINTR stop the collection without an error.
      break;
    }
    result.standardError.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeFds[0]);
  int status = 0;
  struct rusage usage {};
  // Retries only on EINTR; usage then holds the resources of this child alone.
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {}
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // On Linux ru_maxrss is in kilobytes.
  result.peakMemoryKb = usage.ru_maxrss;
  return result;
}

}  // namespace engines::testing
