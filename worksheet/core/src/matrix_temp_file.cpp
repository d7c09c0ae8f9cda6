// A host array written as a tab-separated text file in the library's
// temporary folder.
#include "quorbit/matrix_temp_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <type_traits>

#include "host_cells.h"
#include "platform/atomic_file.h"
#include "quorbit/host_scalars.h"

namespace quorbit {

namespace fs = std::filesystem;

namespace {

// The folder and the names of the files of unique names written there,
// oldest first. Trivially destructible: no static destructor ends it, so the
// unload finds it also while the process exits.
struct TempFolderState {
  std::mutex mutex;
  char folder[PATH_MAX] = {};  // empty until made
  pid_t owner = 0;             // the process that made it
  int lock = -1;               // the folder, open and locked while it is in use
  char files[kMaxMatrixTempFiles][16] = {};
  std::size_t first = 0;  // the oldest of `count` names, in a ring
  std::size_t count = 0;
};
static_assert(std::is_trivially_destructible_v<TempFolderState>);
TempFolderState TempState;

// How long a folder is left alone after it was made: its maker locks it a
// moment after making it.
constexpr std::chrono::seconds kAbandonedFolderAge{60};

fs::path FolderLocked(TempFolderState& state) {
  if (state.folder[0] != '\0' && state.owner == ::getpid()) return state.folder;
  // A process forked from the maker makes its own.
  state.count = 0;
  const fs::path parent = fs::temp_directory_path();
  RemoveAbandonedTempFolders(parent, kAbandonedFolderAge);
  std::string pattern = (parent / "quorbit-XXXXXX").string();
  if (pattern.size() >= sizeof state.folder || !::mkdtemp(pattern.data()))
    throw HostError("Cannot create a temporary folder in " + parent.string() + ": " +
                    std::strerror(pattern.size() >= sizeof state.folder ? ENAMETOOLONG : errno));
  std::memcpy(state.folder, pattern.c_str(), pattern.size() + 1);
  state.owner = ::getpid();
  // Held until the unload or the end of the process, however it ends: a
  // folder nobody holds is one its process left behind.
  state.lock = ::open(state.folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (state.lock >= 0) ::flock(state.lock, LOCK_EX | LOCK_NB);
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
  const std::lock_guard lock(TempState.mutex);
  return FolderLocked(TempState);
}

void RemoveLibraryTempFolder() noexcept {
  const std::lock_guard lock(TempState.mutex);
  if (TempState.folder[0] != '\0' && TempState.owner == ::getpid()) {
    std::error_code ignored;
    fs::remove_all(TempState.folder, ignored);
    if (TempState.lock >= 0) ::close(TempState.lock);
  }
  TempState.lock = -1;
  TempState.folder[0] = '\0';
  TempState.count = 0;
}

void RemoveAbandonedTempFolders(const fs::path& parent, std::chrono::seconds minimumAge) noexcept {
  const auto now = std::chrono::system_clock::now();
  std::error_code error;
  for (fs::directory_iterator it(parent, error); !error && it != fs::directory_iterator(); it.increment(error)) {
    // Only mkdtemp's names ("quorbit-" and six characters), a folder of this
    // user, not through a link, old enough to have been locked.
    const fs::path& path = it->path();
    const fs::path fileName = path.filename();
    const std::string_view name = fileName.native();
    if (name.size() != 14 || !name.starts_with("quorbit-")) continue;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) continue;
    if (now - std::chrono::system_clock::from_time_t(status.st_ctime) < minimumAge) continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // The lock is free only when no process holds the folder any more.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
    ::close(fd);
  }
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
  TempFolderState& state = TempState;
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
  const fs::path written(path);
  if (written.parent_path() != state.folder) return;  // the folder went meanwhile (an unload)
  if (state.count == kMaxMatrixTempFiles) {
    ::unlink((written.parent_path() / state.files[state.first]).c_str());
    state.first = (state.first + 1) % kMaxMatrixTempFiles;
    --state.count;
  }
  const std::string fileName = written.filename().string();
  char* slot = state.files[(state.first + state.count) % kMaxMatrixTempFiles];
  std::memcpy(slot, fileName.c_str(), std::min(fileName.size(), sizeof state.files[0] - 1));
  slot[std::min(fileName.size(), sizeof state.files[0] - 1)] = '\0';
  ++state.count;
}

}  // namespace quorbit
