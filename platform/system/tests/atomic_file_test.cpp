#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Only a regular file is written or replaced: a named pipe (whose reader
// would wait), a device, a link to either or to nothing, and a folder are
// refused and stay what they were. A link to a regular file stays a link
// and its file gets the text.
TEST(AtomicFile, WritesOnlyRegularFiles) {
  testing::ScratchFolder folder("atomic-targets");
  const auto fifo = folder / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto regular = folder / "regular.txt";
  std::ofstream(regular) << "old";
  std::filesystem::create_directory(folder / "folder");
  std::filesystem::create_symlink(fifo, folder / "to-pipe");
  // The device only through a link: a writer that failed here would replace
  // the link, not the machine's /dev/null.
  std::filesystem::create_symlink("/dev/null", folder / "to-null");
  std::filesystem::create_symlink(folder / "nothing", folder / "to-nothing");
  std::filesystem::create_symlink(regular, folder / "to-regular");

  const struct {
    std::filesystem::path path;
    std::filesystem::file_type typeAfter;  // of the path itself, links not followed
    const char* reason;                    // empty: written
  } cases[] = {
      {fifo, std::filesystem::file_type::fifo, "not a regular file (nothing was written)"},
      {folder / "to-pipe", std::filesystem::file_type::symlink, "not a regular file (nothing was written)"},
      {folder / "to-null", std::filesystem::file_type::symlink, "not a regular file (nothing was written)"},
      {folder / "to-nothing", std::filesystem::file_type::symlink, "not a regular file (nothing was written)"},
      {folder / "folder", std::filesystem::file_type::directory, "Is a directory (the old file was kept)"},
      {regular, std::filesystem::file_type::regular, ""},
      {folder / "to-regular", std::filesystem::file_type::symlink, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      WriteFileAtomically(c.path, "new");
      EXPECT_STREQ(c.reason, "");
    } catch (const FileWriteError& e) {
      EXPECT_EQ(e.Reason(), c.reason);
    }
    EXPECT_EQ(std::filesystem::symlink_status(c.path).type(), c.typeAfter);
  }
  EXPECT_EQ(Read(regular), "new");  // written through its link too
  EXPECT_EQ(folder.Listing(), "folder\npipe\nregular.txt\nto-nothing\nto-null\nto-pipe\nto-regular\n");
}

// A file written in pieces appears whole at Commit; given up, it leaves
// nothing. With ExistingFile::Keep an existing file is never replaced, also
// when it appears while the new one is written.
TEST(AtomicFile, PiecesAppearAtCommitAndKeepLeavesAnExistingFile) {
  testing::ScratchFolder folder("atomic-pieces");
  const auto file = folder / "grid.txt";
  {
    AtomicFile pieces(file, ExistingFile::Keep);
    pieces.Write("1 2\r\n");
    pieces.Write("3 4\r\n");
    EXPECT_FALSE(std::filesystem::exists(file));
    pieces.Commit();
  }
  EXPECT_EQ(Read(file), "1 2\r\n3 4\r\n");
  { AtomicFile abandoned(folder / "abandoned.txt"); }
  EXPECT_EQ(folder.Listing(), "grid.txt\n");

  try {
    WriteFileAtomically(file, "x", ExistingFile::Keep);
    ADD_FAILURE();
  } catch (const FileWriteError& e) {
    EXPECT_EQ(e.Reason(), "the file already exists (the old file was kept)");
  }
  const auto late = folder / "late.txt";
  AtomicFile racing(late, ExistingFile::Keep);
  racing.Write("mine");
  std::ofstream(late) << "theirs";
  EXPECT_THROW(racing.Commit(), FileWriteError);
  EXPECT_EQ(Read(late), "theirs");
  EXPECT_EQ(Read(file), "1 2\r\n3 4\r\n");
  EXPECT_EQ(folder.Listing(), "grid.txt\nlate.txt\n");
}

}  // namespace
}  // namespace platform
