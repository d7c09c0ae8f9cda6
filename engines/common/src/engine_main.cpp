#include "engines/engine_main.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engines/engine_error.h"
#include "engines/parallel.h"

namespace engines {
namespace {

// Most characters of a failure line: every message of the engines fits; a
// longer text from elsewhere is cut.
constexpr std::size_t kLongestMessage = 400;

void PrintFailure(std::string_view program, std::string_view message) {
  std::string text(program);
  text += ": ";
  text += message;
  // One line of printable text, whatever the message holds.
  std::string line = PrintableText(text, kLongestMessage);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

int RunEngine(std::string_view program, const std::function<void()>& body) noexcept {
  // A write beyond the file-size limit (ulimit -f) fails with EFBIG and is
  // reported like any other failed write, instead of killing the engine
  // midway with its temporary file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    WorkerThreads();  // a malformed ENGINE_THREADS fails every engine alike
    body();
    return 0;
  } catch (const EngineError& e) {
    PrintFailure(program, e.what());
  } catch (const std::bad_alloc&) {
    PrintFailure(program, "not enough memory for this input");
  } catch (const std::exception& e) {
    PrintFailure(program, e.what());
  } catch (...) {
    PrintFailure(program, "unexpected failure");
  }
  return 1;
}

namespace {

// Whether the user may write the existing file. The superuser may write any
// file, so for it a file without any write permission counts as read-only:
// someone marked it so, and the replacement by rename would not ask.
bool MayWrite(const std::filesystem::path& path, const struct stat& status) {
  if (::geteuid() == 0) return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// The temporary file of `name` written by process `pid`: ".<name>.<pid>.<attempt>.tmp".
std::string TemporaryName(const std::string& name, long long pid, int attempt) {
  return "." + name + "." + std::to_string(pid) + "." + std::to_string(attempt) + ".tmp";
}

// The process id of `entry` when it is named as a temporary file of `name`
// (".<name>.<pid>.<attempt>.tmp", both numbers plain digits), else 0.
pid_t TemporaryOwner(std::string_view entry, std::string_view name) {
  const auto digits = [&](std::size_t from, std::size_t to) {
    if (to <= from || to - from > 9) return false;
    for (std::size_t i = from; i < to; ++i) {
      if (entry[i] < '0' || entry[i] > '9') return false;
    }
    return true;
  };
  const std::size_t head = name.size() + 2;  // "." + name + "."
  if (entry.size() <= head + 4 || entry[0] != '.' || entry.substr(1, name.size()) != name || entry[head - 1] != '.' ||
      !entry.ends_with(".tmp")) {
    return 0;
  }
  const std::size_t tail = entry.size() - 4;  // the ".tmp"
  const std::size_t dot = entry.find('.', head);
  if (dot == std::string_view::npos || dot >= tail || !digits(head, dot) || !digits(dot + 1, tail)) return 0;
  pid_t pid = 0;
  for (std::size_t i = head; i < dot; ++i) pid = pid * 10 + (entry[i] - '0');
  return pid;
}

}  // namespace

void RemoveAbandonedTemporaries(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const std::filesystem::path directory = path.parent_path().empty() ? "." : path.parent_path();
  std::error_code error;
  std::filesystem::directory_iterator entries(directory, error);
  if (error) return;
  for (const std::filesystem::directory_entry& entry : entries) {
    const std::string entryName = entry.path().filename().string();
    const pid_t owner = TemporaryOwner(entryName, name);
    if (owner <= 0 || owner == ::getpid()) continue;
    // Only a regular file of this user (never through a link) whose writer has ended.
    struct stat status {};
    if (::lstat(entry.path().c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
      continue;
    }
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    ::unlink(entry.path().c_str());
  }
}

void WriteOutputFile(const std::filesystem::path& path, std::string_view text) {
  const std::string name = path.filename().string();
  const std::filesystem::path directory = path.parent_path();
  struct stat existing {};
  const bool replacing = ::stat(path.c_str(), &existing) == 0;
  // A named pipe, a device or a directory stays what it is: replacing it by a
  // regular file would leave a reader of the pipe waiting, or turn a link to
  // a device into a file of its own.
  if (replacing && !S_ISREG(existing.st_mode)) {
    throw FileError(name, NotRegularFile(existing.st_mode) + ", so it was left as it was");
  }
  if (replacing && !MayWrite(path, existing)) {
    throw FileError(name, "is read-only (no write permission), so it was left as it was");
  }
  RemoveAbandonedTemporaries(path);
  // O_EXCL on a name of our own: never follow or reuse someone else's file.
  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = directory / TemporaryName(name, ::getpid(), attempt);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw FileError(name, SystemProblem("cannot be written"));
  // Every failure from here on removes the temporary file.
  const auto giveUp = [&](const char* what) {
    const std::string problem = SystemProblem(what);
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    throw FileError(name, problem);
  };
  if (replacing) {
    // The new file takes the old one's owner (where the user may give it) and mode.
    if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(fd, existing.st_uid, existing.st_gid);
    }
    if (::fchmod(fd, existing.st_mode & 0777) != 0) giveUp("cannot be written");
  }
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      giveUp("cannot be written");
    }
    done += static_cast<std::size_t>(wrote);
  }
  // Written through to the disk before it replaces anything: a full disk or
  // a failing device shows here at the latest (a file system without the
  // call, EINVAL, has nothing to flush).
  if (::fsync(fd) != 0 && errno != EINVAL) giveUp("cannot be written");
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) giveUp("cannot be written");
  if (std::rename(temporary.c_str(), path.c_str()) != 0) giveUp("cannot be replaced");
}

}  // namespace engines
