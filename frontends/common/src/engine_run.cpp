#include "frontends/engine_run.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ui/ui_services.h"

extern char** environ;

namespace frontends {

namespace fs = std::filesystem;

namespace {

// A bare engine name: no folder part, nothing that walks the file tree.
bool IsBareName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool IsExecutableFile(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return ::access(p.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<fs::path> FindEngine(std::string_view name, const fs::path& programFolder) {
  if (!IsBareName(name)) return std::nullopt;
  if (!programFolder.empty()) {
    fs::path p = programFolder / std::string(name);
    if (IsExecutableFile(p)) return p;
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

int RunEngineAndWait(std::string_view name) { return RunEngineAndWait(name, platform::ui::executable_dir()); }

int RunEngineAndWait(std::string_view name, const fs::path& programFolder) {
  const std::optional<fs::path> exe = FindEngine(name, programFolder);
  if (!exe) return -1;

  std::string arg0(name);
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, exe->c_str(), nullptr, nullptr, argv, environ) != 0) return -1;

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace frontends
