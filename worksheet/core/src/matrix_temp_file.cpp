// A host array written as a tab-separated text file in the temporary folder.
#include "quorbit/matrix_temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "host_cells.h"
#include "quorbit/host_scalars.h"

namespace quorbit {

void WriteMatrixTempFile(const HostValue& array, std::string_view name, std::string& path) {
  namespace fs = std::filesystem;
  // The whole text first, so that a cell that has no text leaves no file.
  const HostArray& a = ArrayOf(array);
  const ArrayBound r = a.Bound(1);
  const ArrayBound c = a.Bound(2);
  std::string text;
  for (std::int32_t i = r.Lower; i <= r.Upper; ++i) {
    for (std::int32_t j = c.Lower; j <= c.Upper; ++j) {
      text += VariantToText(a.Get(i, j));
      text += '\t';
    }
    text += "\r\n";
  }

  const fs::path folder = fs::temp_directory_path();
  int fd = -1;
  if (!name.empty()) {
    if (name.find_first_of("/\\") != std::string_view::npos || name.find("..") != std::string_view::npos)
      throw HostError("The file name must not leave the temporary folder: " + std::string(name));
    path = (folder / std::string(name)).string();
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  } else {
    std::string pattern = (folder / "RavXXXXXX.tmp").string();
    fd = ::mkstemps(pattern.data(), 4);
    path = pattern;
  }
  if (fd < 0) throw HostError("Cannot create " + path + ": " + std::strerror(errno));
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = errno;
      ::close(fd);
      throw HostError("Cannot write " + path + ": " + std::strerror(err));
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) throw HostError("Cannot write " + path + ": " + std::strerror(errno));
}

}  // namespace quorbit
