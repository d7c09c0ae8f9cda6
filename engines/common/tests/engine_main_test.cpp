#include "engines/engine_main.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engines/engine_error.h"
#include "engines/testing/program_run.h"

namespace engines {
namespace {

using platform::testing::ScratchFolder;

TEST(WriteOutputFile, ReplacesTheFileWholeAndLeavesNoTemporary) {
  ScratchFolder dir;
  dir.Write("houtput.txt", "an older, much longer output file\r\n");
  WriteOutputFile(dir.Path() / "houtput.txt", "new\r\n");
  EXPECT_EQ(dir.Read("houtput.txt"), "new\r\n");
  EXPECT_EQ(dir.Listing(), "houtput.txt\n");
}

TEST(WriteOutputFile, UnwritableDirectoryIsAnErrorNamingTheFile) {
  try {
    WriteOutputFile("/nonexistent-dir/houtput.txt", "x");
    ADD_FAILURE() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(std::string(e.what()), "houtput.txt: cannot be written (No such file or directory)");
  }
}

TEST(RunEngine, FailureLeavesTheOutputUntouchedAndReturnsNonZero) {
  ScratchFolder dir;
  dir.Write("houtput.txt", "previous result\r\n");
  ::testing::internal::CaptureStderr();
  const int status = RunEngine("tovrel4", [&] { throw FileError("hinput.txt", "line 2: \"x\" is not a number"); });
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(message, "tovrel4: hinput.txt: line 2: \"x\" is not a number\n");
  EXPECT_EQ(dir.Read("houtput.txt"), "previous result\r\n");
}

TEST(RunEngine, EveryKindOfFailureGivesOneLine) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunEngine("e", [] { throw std::bad_alloc(); }), 1);
  EXPECT_EQ(RunEngine("e", [] { throw std::runtime_error("two\nlines"); }), 1);
  EXPECT_EQ(RunEngine("e", [] { throw 3; }), 1);
  EXPECT_EQ(RunEngine("e", [] {}), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "e: not enough memory for this input\ne: two lines\ne: unexpected failure\n");
}

}  // namespace
}  // namespace engines
