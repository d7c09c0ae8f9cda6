/*
 * Makes the test folder small, either by mounting a 64 KiB tmpfs over it in a mount namespace of
 * the process's own or, when that is refused, by lowering the file-size limit to 8 × Room() =
 * 32768 bytes; the destructor undoes whichever was done.
 */
#include "platform/testing/small_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <csignal>
#include <set>
#include <string>
#include <vector>

namespace platform::testing {

namespace {

constexpr const char* kFiller = ".filler";

}  // namespace

SmallDisk::SmallDisk() {
  // Marking every mount private first keeps the tmpfs mount from propagating out of the new
  // namespace.
  if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
      ::mount("tmpfs", folder_.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") == 0) {
    mounted_ = true;
    how_ = "tmpfs";
    return;
  }
  std::signal(SIGXFSZ, SIG_IGN);
  ::getrlimit(RLIMIT_FSIZE, &saved_);
  struct rlimit small = saved_;
  // Only the soft limit is lowered, so the destructor can raise it back to the saved value.
  small.rlim_cur = 8 * Room();
  limited_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
  how_ = "file-size limit";
}

SmallDisk::~SmallDisk() {
  if (limited_) ::setrlimit(RLIMIT_FSIZE, &saved_);
  if (mounted_) ::umount2(folder_.Path().c_str(), MNT_DETACH);
}

void SmallDisk::Fill() {
  if (!mounted_) return;
  const std::string filler = (folder_.Path() / kFiller).string();
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::vector<char> block(512, 'x');
  // Writes 512-byte blocks until the tmpfs takes no more, leaving less than a block free.
  while (::write(fd, block.data(), block.size()) > 0) {}
  ::close(fd);
}

std::string SmallDisk::Listing() const {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
    if (entry.path().filename() != kFiller) names.insert(entry.path().filename().string());
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

}  // namespace platform::testing
