// A host array written as a tab-separated text file in the temporary folder.
#include "quorbit/matrix_temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "host_cells.h"
#include "platform/atomic_file.h"
#include "quorbit/host_scalars.h"

namespace quorbit {

namespace {

// The files of unique names written by this process, oldest first.
struct TempFileList {
  std::mutex mutex;
  std::vector<std::string> paths;
};

// Never destroyed (the union does not destroy its member): the library's
// unload at the end of the process runs after the destructors of static
// objects and still reads the list. The unload gives its memory back.
TempFileList& TempFiles() {
  static union Holder {
    Holder() : list() {}
    ~Holder() {}
    TempFileList list;
  } holder;
  return holder.list;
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

void WriteMatrixTempFile(const HostValue& array, std::string_view name, std::string& path) {
  namespace fs = std::filesystem;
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

  const fs::path folder = fs::temp_directory_path();
  if (!name.empty()) {
    if (name.find_first_of("/\\") != std::string_view::npos || name.find("..") != std::string_view::npos)
      throw HostError("The file name must not leave the temporary folder: " + std::string(name));
    path = (folder / std::string(name)).string();
    WriteWhole(path, text);
    return;
  }
  // A unique name, reserved by creating the file, then filled whole.
  std::string pattern = (folder / "RavXXXXXX.tmp").string();
  const int fd = ::mkstemps(pattern.data(), 4);
  if (fd < 0) throw HostError("Cannot create " + pattern + ": " + std::strerror(errno));
  ::close(fd);
  path = pattern;
  try {
    WriteWhole(path, text);
  } catch (...) {
    ::unlink(path.c_str());
    throw;
  }
  TempFileList& files = TempFiles();
  std::lock_guard lock(files.mutex);
  files.paths.push_back(path);
  while (files.paths.size() > kMaxMatrixTempFiles) {
    ::unlink(files.paths.front().c_str());
    files.paths.erase(files.paths.begin());
  }
}

void RemoveMatrixTempFiles() noexcept {
  TempFileList& files = TempFiles();
  std::lock_guard lock(files.mutex);
  for (const std::string& path : files.paths) ::unlink(path.c_str());
  std::vector<std::string>().swap(files.paths);
}

}  // namespace quorbit
