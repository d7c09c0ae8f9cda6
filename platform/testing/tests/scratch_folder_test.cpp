/*
 * Checks that scratch folders are distinct, keep bytes exactly, list their top level sorted and
 * vanish with their contents, and that WorkingDirectory restores the previous directory, also
 * after a failed change.
 */
#include "platform/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace platform::testing {
namespace {

namespace fs = std::filesystem;

TEST(ScratchFolder, IsFreshAndGoesWithEverythingInIt) {
  fs::path kept;
  {
    ScratchFolder a("scratch-test"), b("scratch-test");
    EXPECT_NE(a.Path(), b.Path());
    EXPECT_EQ(a.Listing(), "");
    // The NUL and the CR LF show that bytes pass unchanged both ways.
    a.Write("b.txt", std::string("x\0y\r\n", 5));
    a.Write("a.txt", "");
    fs::create_directory(a / "inner");
    WriteFile(a / "inner" / "c.txt", "deep");
    EXPECT_EQ(a.Read("b.txt"), std::string("x\0y\r\n", 5));
    EXPECT_TRUE(a.Exists("a.txt"));
    EXPECT_FALSE(a.Exists("c.txt"));
    EXPECT_EQ(a.Listing(), "a.txt\nb.txt\ninner\n");
    EXPECT_THROW((void)a.Read("missing.txt"), std::runtime_error);
    kept = a.Path();
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(WorkingDirectory, ComesBackAtTheEnd) {
  const fs::path before = fs::current_path();
  ScratchFolder folder;
  {
    WorkingDirectory here(folder.Path());
    // canonical, because the temporary folder's path may go through a link while current_path
    // gives the resolved one.
    EXPECT_EQ(fs::current_path(), fs::canonical(folder.Path()));
    WriteFile("relative.txt", "here");
  }
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_EQ(ReadFile(folder / "relative.txt"), "here");
  // The failing constructor must leave the working directory untouched.
  EXPECT_THROW(WorkingDirectory(folder / "missing"), fs::filesystem_error);
  EXPECT_EQ(fs::current_path(), before);
}

}  // namespace
}  // namespace platform::testing
