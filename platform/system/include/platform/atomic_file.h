// Files written whole or not at all: the text goes to a new temporary file in
// the target's folder, which replaces the target by rename only once every
// byte is written and flushed. On any failure (a full disk, a file-size
// limit, no permission) the old file stays as it was and the temporary file
// is removed.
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

// Writes `text` as the whole content of `path`. A file already there keeps
// its mode (and owner, where the process may give it) and is replaced only
// when the new content is complete; a read-only file is refused. The
// temporary file is created exclusively under a name of our own
// (".<name>.<pid>.<n>.tmp"), never by following another file. Throws
// FileWriteError.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view text);

}  // namespace platform
