#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/testing/scratch_folder.h"

namespace platform {
namespace {

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each case: what was there, the write, what is there after; never a
// temporary file left beside it.
TEST(AtomicFile, WritesWholeOrKeepsTheOldFile) {
  testing::ScratchFolder folder("atomic-file");
  const auto file = folder / "out.txt";

  WriteFileAtomically(file, "first");
  EXPECT_EQ(Read(file), "first");

  ::chmod(file.c_str(), 0640);
  WriteFileAtomically(file, "second");
  EXPECT_EQ(Read(file), "second");
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);  // the old file's mode kept

  const struct {
    std::filesystem::path path;
    const char* reason;
  } failures[] = {
      {folder / "missing" / "out.txt", "No such file or directory (nothing was written)"},
      {folder.Path(), "Is a directory (the old file was kept)"},
  };
  for (const auto& f : failures) {
    try {
      WriteFileAtomically(f.path, "x");
      ADD_FAILURE() << f.path;
    } catch (const FileWriteError& e) {
      EXPECT_EQ(e.Reason(), f.reason);
      EXPECT_EQ(std::string(e.what()), "Cannot write \"" + f.path.string() + "\": " + f.reason);
    }
  }

  ::chmod(file.c_str(), 0444);
  EXPECT_THROW(WriteFileAtomically(file, "third"), FileWriteError);
  EXPECT_EQ(Read(file), "second");
  EXPECT_EQ(folder.Listing(), "out.txt\n");
}

}  // namespace
}  // namespace platform
