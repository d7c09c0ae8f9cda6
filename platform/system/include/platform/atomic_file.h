// Files written whole or not at all: the text goes to a new temporary file in
// the target's folder, which replaces the target by rename only once every
// byte is written and flushed. On any failure (a full disk, a file-size
// limit, no permission) the old file stays as it was and the temporary file
// is removed.
//
// Only a regular file is ever replaced. A target that is something else (a
// named pipe, a device, a socket, a directory, or a symbolic link to one of
// them or to nothing) is refused before anything is written: a reader waiting
// on a pipe is not fed, and a link to /dev/null does not become a file. A
// symbolic link to a regular file stays a link: the file it points to gets
// the new content.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// A failed write; what() names the file and the reason, and says whether an
// old file was kept, e.g. `Cannot write "out.txt": No space left on device
// (the old file was kept)`.
// Reason() is the part after the file's name: "No space left on device (the
// old file was kept)".
class FileWriteError : public std::runtime_error {
 public:
  FileWriteError(const std::string& message, std::string reason)
      : std::runtime_error(message), reason_(std::move(reason)) {}
  [[nodiscard]] const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

// What a write does when its target already exists.
enum class ExistingFile {
  Replace,  // the new content takes its place; the file keeps its mode
  Keep,     // the write fails and the file stays, also when it appears while the new one is written
};

// Throws the FileWriteError that AtomicFile would for `path` before it
// writes anything: no folder to hold it, not a regular file, a read-only
// file, with ExistingFile::Keep an existing file.
void CheckWriteTarget(const std::filesystem::path& path, ExistingFile existing = ExistingFile::Replace);

// A file written in pieces, whole or not at all. The constructor checks the
// target and creates the temporary file beside it; Commit puts it in place.
// Destroyed without a Commit (a failure on the way, an exception), it removes
// the temporary file and leaves the target as it was. Every failure throws
// FileWriteError.
class AtomicFile {
 public:
  explicit AtomicFile(const std::filesystem::path& path, ExistingFile existing = ExistingFile::Replace);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void Write(std::string_view bytes);
  void Commit();

 private:
  [[noreturn]] void GiveUp(int error);

  std::filesystem::path path_;    // as the caller named it (for messages)
  std::filesystem::path target_;  // the file that gets the content (a link's file)
  std::filesystem::path temporary_;
  ExistingFile existing_;
  bool replacing_ = false;
  int fd_ = -1;
};

// Writes `text` as the whole content of `path`. A file already there keeps
// its mode (and owner, where the process may give it) and is replaced only
// when the new content is complete; a read-only file is refused. The
// temporary file is created exclusively under a name of our own
// (".<name>.<pid>.<n>.tmp"), never by following another file. Throws
// FileWriteError.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view text,
                         ExistingFile existing = ExistingFile::Replace);

}  // namespace platform
