#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Whether the user may write the existing file. The superuser may write any
// file, so for it a file without any write permission counts as read-only:
// someone marked it so, and the replacement by rename would not ask.
bool MayWrite(const std::filesystem::path& path, const struct stat& status) {
  if (::geteuid() == 0) return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& reason, bool replacing) {
  std::string why = reason + (replacing ? " (the old file was kept)" : " (nothing was written)");
  throw FileWriteError("Cannot write \"" + path.string() + "\": " + why, why);
}

// Temporary names differ between threads of one process too.
std::atomic<unsigned> NextTemporary{0};

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view text) {
  if (path.empty()) Fail(path, std::strerror(ENOENT), false);
  const std::string name = path.filename().string();
  const std::filesystem::path directory = path.parent_path();
  struct stat existing {};
  const bool replacing = ::stat(path.c_str(), &existing) == 0;
  if (replacing && S_ISDIR(existing.st_mode)) Fail(path, std::strerror(EISDIR), true);
  if (replacing && !MayWrite(path, existing)) Fail(path, "the file is read-only", true);
  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = directory / ("." + name + "." + std::to_string(::getpid()) + "." +
                             std::to_string(NextTemporary.fetch_add(1)) + ".tmp");
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) Fail(path, std::strerror(errno), replacing);
  // Every failure from here on removes the temporary file.
  const auto giveUp = [&](int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    Fail(path, std::strerror(error), replacing);
  };
  if (replacing) {
    // The new file takes the old one's owner (where the user may give it) and mode.
    if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(fd, existing.st_uid, existing.st_gid);
    }
    if (::fchmod(fd, existing.st_mode & 07777) != 0) giveUp(errno);
  }
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      giveUp(errno);
    }
    if (wrote == 0) giveUp(ENOSPC);
    done += static_cast<std::size_t>(wrote);
  }
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) giveUp(errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) giveUp(errno);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) giveUp(errno);
}

}  // namespace platform
