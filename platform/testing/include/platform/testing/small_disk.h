// A folder on a disk with little room, for tests of what writers do when the
// disk fills. Where the process may (root, or a user namespace), the folder
// is a 64 KiB tmpfs mounted in a mount namespace of the process's own, so the
// machine's mounts are untouched; else the process's file-size limit stands
// in for the full disk (SIGXFSZ ignored, so a write past it fails with
// EFBIG). Either way a file of up to Room() bytes is written in full, and a
// file past the room cannot be.
#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/testing/scratch_folder.h"

namespace platform::testing {

class SmallDisk {
 public:
  SmallDisk();
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  const std::filesystem::path& Path() const { return folder_.Path(); }
  std::filesystem::path operator/(std::string_view name) const { return folder_ / name; }
  // How the disk was made small: "tmpfs" or "file-size limit".
  const std::string& How() const { return how_; }
  // A file of this size fits; one of ten times the size does not.
  static constexpr std::size_t Room() { return 4096; }
  // Fills the tmpfs (nothing to do under the file-size limit) so that no
  // file past Room() bytes more fits.
  void Fill();
  // The folder's names, apart from the filler, sorted and joined by blanks.
  std::string Listing() const;

 private:
  ScratchFolder folder_{"small-disk"};
  std::string how_;
  bool mounted_ = false;
  bool limited_ = false;
  struct rlimit saved_ {};
};

}  // namespace platform::testing
