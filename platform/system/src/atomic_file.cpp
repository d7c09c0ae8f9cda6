#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

namespace {

constexpr const char* kNotRegular = "not a regular file";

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

// The file a symbolic link at `path` points to, every link on the way
// followed.
std::filesystem::path LinkedFile(const std::filesystem::path& path) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) Fail(path, kNotRegular, false);
  return resolved.get();
}

// Where the content of `path` goes and what is there now.
struct Target {
  std::filesystem::path file;  // the path, or the file a link at it points to
  bool replacing = false;      // a file is there
  struct stat status {};       // of that file
};

Target CheckedTarget(const std::filesystem::path& path, ExistingFile existing) {
  if (path.empty()) Fail(path, std::strerror(ENOENT), false);
  Target target;
  target.file = path;
  struct stat& status = target.status;
  if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    // A link is followed to its file; a link to nothing is no file.
    if (::stat(path.c_str(), &status) != 0) Fail(path, kNotRegular, false);
    if (S_ISREG(status.st_mode)) target.file = LinkedFile(path);
  }
  target.replacing = ::stat(target.file.c_str(), &status) == 0;
  if (!target.replacing) {
    struct stat folder {};
    const std::filesystem::path parent = target.file.parent_path();
    if (::stat(parent.empty() ? "." : parent.c_str(), &folder) != 0) Fail(path, std::strerror(errno), false);
    if (!S_ISDIR(folder.st_mode)) Fail(path, std::strerror(ENOTDIR), false);
    return target;
  }
  if (S_ISDIR(status.st_mode)) Fail(path, std::strerror(EISDIR), true);
  if (!S_ISREG(status.st_mode)) Fail(path, kNotRegular, false);
  if (existing == ExistingFile::Keep) Fail(path, "the file already exists", true);
  if (!MayWrite(target.file, status)) Fail(path, "the file is read-only", true);
  return target;
}

// Temporary names differ between threads of one process too.
std::atomic<unsigned> NextTemporary{0};

}  // namespace

void CheckWriteTarget(const std::filesystem::path& path, ExistingFile existing) { CheckedTarget(path, existing); }

AtomicFile::AtomicFile(const std::filesystem::path& path, ExistingFile existing) : path_(path), existing_(existing) {
  const Target target = CheckedTarget(path, existing);
  target_ = target.file;
  replacing_ = target.replacing;
  const struct stat& status = target.status;

  const std::string name = target_.filename().string();
  const std::filesystem::path directory = target_.parent_path();
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temporary_ = directory / ("." + name + "." + std::to_string(::getpid()) + "." +
                              std::to_string(NextTemporary.fetch_add(1)) + ".tmp");
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temporary_.clear();
    Fail(path, std::strerror(errno), replacing_);
  }
  if (replacing_) {
    // The new file takes the old one's owner (where the user may give it) and mode.
    if (status.st_uid != ::geteuid() || status.st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(fd_, status.st_uid, status.st_gid);
    }
    if (::fchmod(fd_, status.st_mode & 07777) != 0) GiveUp(errno);
  }
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void AtomicFile::GiveUp(int error) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  Fail(path_, std::strerror(error), replacing_);
}

void AtomicFile::Write(std::string_view bytes) {
  if (fd_ < 0) Fail(path_, std::strerror(EBADF), replacing_);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      GiveUp(errno);
    }
    if (wrote == 0) GiveUp(ENOSPC);
    done += static_cast<std::size_t>(wrote);
  }
}

void AtomicFile::Commit() {
  if (fd_ < 0) Fail(path_, std::strerror(EBADF), replacing_);
  if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) GiveUp(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) GiveUp(errno);
  if (existing_ == ExistingFile::Replace) {
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) GiveUp(errno);
  } else {
    // Put in place only where nothing is: a file that appeared meanwhile stays.
    if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno != EINVAL && errno != ENOSYS) GiveUp(errno);
      // A file system without that rename: a new link fails as well where a file is.
      if (::link(temporary_.c_str(), target_.c_str()) != 0) GiveUp(errno);
      ::unlink(temporary_.c_str());
    }
  }
  temporary_.clear();
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view text, ExistingFile existing) {
  AtomicFile file(path, existing);
  file.Write(text);
  file.Commit();
}

}  // namespace platform
