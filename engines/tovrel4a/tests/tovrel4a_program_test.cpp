// End-to-end: the built tovrel4a program in a scratch directory.
#include <gtest/gtest.h>

#include "engines/testing/program_run.h"

namespace {

using engines::testing::RunProgram;
using platform::testing::ScratchFolder;

// The free herd of 20 gives one record, sample size 17, cut-point 1 and probability 0.78742,
// written in fixed-width columns ending in CR LF.
TEST(Tovrel4aProgram, WritesTheOneRecordForTheFreeHerdOf20) {
  ScratchFolder dir;
  dir.Write("hinputa.txt",
            " 0     2000     20     1 \r\n 0     0     1 \r\n 1     1 \r\n 90     10 \r\n 95     5 \r\n"
            " .1     .9     .75 \r\n 1     20     1 \r\n 0 \r\n");
  // The seed comes from the clock, so the exact record only holds because this input takes no
  // Monte Carlo step.
  const auto result = RunProgram(TOVREL4A_PROGRAM, dir.Path(), std::nullopt);  // clock-seeded
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(dir.Read("houtputa.txt"), "         17               1           0.78742\r\n");
  // The directory listing shows that the run creates no file besides the output.
  EXPECT_EQ(dir.Listing(), "hinputa.txt\nhoutputa.txt\n");
}

TEST(Tovrel4aProgram, BadInputLeavesTheOldOutputAndFails) {
  ScratchFolder dir;
  dir.Write("houtputa.txt", "old\r\n");
  dir.Write("hinputa.txt", " 0 2000 20 1 \r\n 0 0 1 \r\n 1 1 \r\n 90 10 \r\n 95,5 \r\n .1 .9 .75 \r\n 1 20 \r\n");
  const auto result = RunProgram(TOVREL4A_PROGRAM, dir.Path());
  EXPECT_NE(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "tovrel4a: hinputa.txt: the file ends at line 8 before all values are read\n");
  // A failed read leaves the earlier output file exactly as it was.
  EXPECT_EQ(dir.Read("houtputa.txt"), "old\r\n");
}

}  // namespace
