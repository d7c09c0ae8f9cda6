// A host array written as a tab-separated text file in the library's
// temporary folder.
#include "quorbit/matrix_temp_file.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include "host_cells.h"
#include "platform/atomic_file.h"
#include "quorbit/host_scalars.h"

namespace quorbit {

namespace fs = std::filesystem;

namespace {

// The folder and the files of unique names written there, oldest first. Never
// destroyed: the unload reaches it also after the process's static objects
// are gone.
struct TempFolderState {
  std::mutex mutex;
  fs::path folder;  // empty until made
  pid_t owner = 0;  // the process that made it
  std::deque<std::string> files;
};

TempFolderState& TempState() {
  static auto* const state = new TempFolderState;
  return *state;
}

fs::path FolderLocked(TempFolderState& state) {
  if (!state.folder.empty() && state.owner == ::getpid()) return state.folder;
  // A process forked from the maker makes its own.
  state.files.clear();
  std::string pattern = (fs::temp_directory_path() / "quorbit-XXXXXX").string();
  if (!::mkdtemp(pattern.data()))
    throw HostError("Cannot create a temporary folder in " + fs::temp_directory_path().string() + ": " +
                    std::strerror(errno));
  state.folder = pattern;
  state.owner = ::getpid();
  return state.folder;
}

// The text as the file's whole content, or a failure that leaves the old
// file as it was.
void WriteWhole(const std::string& path, std::string_view text) {
  try {
    platform::WriteFileAtomically(path, text);
  } catch (const platform::FileWriteError& e) {
    throw HostError(e.what());
  }
}

}  // namespace

fs::path LibraryTempFolder() {
  TempFolderState& state = TempState();
  const std::lock_guard lock(state.mutex);
  return FolderLocked(state);
}

void RemoveLibraryTempFolder() noexcept {
  TempFolderState& state = TempState();
  const std::lock_guard lock(state.mutex);
  if (!state.folder.empty() && state.owner == ::getpid()) {
    std::error_code ignored;
    fs::remove_all(state.folder, ignored);
  }
  state.folder.clear();
  state.files.clear();
}

void WriteMatrixTempFile(const HostValue& array, std::string_view name, std::string& path) {
  // The whole text first, so that a cell that has no text leaves no file.
  const HostArray& a = ArrayOf(array);
  const ArrayBound r = a.Bound(1);
  const ArrayBound c = a.Bound(2);
  std::string text;
  for (std::int32_t i = r.lower; i <= r.upper; ++i) {
    for (std::int32_t j = c.lower; j <= c.upper; ++j) {
      text += HostValueToText(a.Get(i, j));
      text += '\t';
    }
    text += "\r\n";
  }

  if (!name.empty()) {
    if (name.find_first_of("/\\") != std::string_view::npos || name.find("..") != std::string_view::npos)
      throw HostError("The file name must not leave the temporary folder: " + std::string(name));
    path = (LibraryTempFolder() / std::string(name)).string();
    WriteWhole(path, text);
    return;
  }
  // A unique name, reserved by creating the file, then filled whole.
  TempFolderState& state = TempState();
  std::string pattern;
  {
    const std::lock_guard lock(state.mutex);
    pattern = (FolderLocked(state) / "RavXXXXXX.tmp").string();
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) throw HostError("Cannot create " + pattern + ": " + std::strerror(errno));
    ::close(fd);
  }
  path = pattern;
  try {
    WriteWhole(path, text);
  } catch (...) {
    ::unlink(path.c_str());
    throw;
  }
  const std::lock_guard lock(state.mutex);
  if (fs::path(path).parent_path() != state.folder) return;  // the folder went meanwhile (an unload)
  state.files.push_back(path);
  while (state.files.size() > kMaxMatrixTempFiles) {
    ::unlink(state.files.front().c_str());
    state.files.pop_front();
  }
}

}  // namespace quorbit
