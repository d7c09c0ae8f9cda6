// End-to-end: the built tovrel4 program in a scratch directory.
#include <gtest/gtest.h>

#include <string>

#include "engines/testing/program_run.h"

namespace {

using engines::testing::RunProgram;
using platform::testing::ScratchFolder;

// The free herd of 20 from the unit tests, with CR LF line ends: crit 0, 2000 herds, N 20, sizes 1
// to 20 by 1 and target p2 0.75.
const char* const kFreeHerd20 =
    " 0     2000     20 \r\n 0     0     1 \r\n 1     1 \r\n 90     10 \r\n 95     5 \r\n"
    " .1     .9     .75 \r\n 1     20     1 \r\n 0 \r\n";

TEST(Tovrel4Program, WritesSeventeenRecordsForTheFreeHerdOf20) {
  ScratchFolder dir;
  dir.Write("hinput.txt", kFreeHerd20);
  const auto result = RunProgram(TOVREL4_PROGRAM, dir.Path());
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  const std::string text = dir.Read("houtput.txt");
  // Each record is 47 characters, CR LF included. The search stops at size 17, the first size
  // whose probability reaches 0.75, so exactly 17 records are written.
  ASSERT_EQ(text.size(), 17u * 47);
  EXPECT_EQ(text.substr(0, 47), "          1              -1           0.00000\r\n");
  EXPECT_EQ(text.substr(10 * 47, 47), "         11              -1           0.00000\r\n");
  // Only 37 characters are compared because the probability field depends on the drawn herds,
  // while the size 17 and cut-point 1 do not.
  EXPECT_EQ(text.substr(16 * 47, 37), "         17               1          ");
  EXPECT_EQ(dir.Listing(), "hinput.txt\nhoutput.txt\n");
}

TEST(Tovrel4Program, FixedSampleModeWritesOnlyTheFixedFile) {
  ScratchFolder dir;
  dir.Write("hinput.txt", " 0 2000 20 \r\n 0 0 1 \r\n 1 1 \r\n 90 10 \r\n 95 5 \r\n .1 .9 2 \r\n 17 17 1 \r\n 0 \r\n");
  const auto result = RunProgram(TOVREL4_PROGRAM, dir.Path());
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(dir.Listing(), "hinput.txt\nhoutputf.txt\n");
  EXPECT_EQ(dir.Read("houtputf.txt").substr(0, 37), "         17               1          ");
}

TEST(Tovrel4Program, SameSeedSameOutput) {
  ScratchFolder a, b;
  const char* input = " 0 500 20 \r\n .2 .8 0 \r\n 1 1 \r\n 90 10 \r\n 95 5 \r\n .1 .9 .99 \r\n 1 20 1 \r\n 0 \r\n";
  a.Write("hinput.txt", input);
  b.Write("hinput.txt", input);
  // The third argument becomes the seed, read from ENGINE_SEED as the error below shows, so both
  // runs draw the same stream.
  ASSERT_EQ(RunProgram(TOVREL4_PROGRAM, a.Path(), "99").exitStatus, 0);
  ASSERT_EQ(RunProgram(TOVREL4_PROGRAM, b.Path(), "99").exitStatus, 0);
  EXPECT_EQ(a.Read("houtput.txt"), b.Read("houtput.txt"));
}

TEST(Tovrel4Program, BadOrMissingInputLeavesTheOldOutputAndFails) {
  ScratchFolder dir;
  // A pre-existing output file shows that each failing run leaves it untouched.
  dir.Write("houtput.txt", "old\r\n");
  auto result = RunProgram(TOVREL4_PROGRAM, dir.Path());
  EXPECT_NE(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "tovrel4: hinput.txt: cannot be opened (No such file or directory)\n");

  dir.Write("hinput.txt", " 0 2000 20 \r\n 0 0 1 \r\n 1 1 \r\n 90 10 \r\n 95 5 \r\n .1 .9 .75 \r\n 0 20 1 \r\n 0 \r\n");
  result = RunProgram(TOVREL4_PROGRAM, dir.Path());
  EXPECT_NE(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "tovrel4: hinput.txt: line 7: the first sample size must be at least 1\n");

  dir.Write("hinput.txt", " 0 2000 20 \r\n 0 0 1 \r\n");
  // The seed is read before the input file, so the bad seed is reported instead of the truncated
  // two-line input.
  result = RunProgram(TOVREL4_PROGRAM, dir.Path(), "not-a-number");
  EXPECT_NE(result.exitStatus, 0);
  EXPECT_EQ(result.standardError,
            "tovrel4: the environment variable ENGINE_SEED must be a non-negative whole number\n");

  EXPECT_EQ(dir.Read("houtput.txt"), "old\r\n");
  EXPECT_EQ(dir.Listing(), "hinput.txt\nhoutput.txt\n");
}

// The posterior sums of one sample size take memory in proportion to the
// sample size, not to the herd size times the sample size: a herd of 200000
// (within the accepted herd sizes) sampled at 10000 runs in a few tens of
// megabytes.
TEST(Tovrel4Program, LargeHerdRunsInLittleMemory) {
  ScratchFolder dir;
  // Herd of 200000 with prevalence prior Beta(1, 100000) and one fixed size of 10000, below the
  // limit of 99999 that this herd size allows.
  dir.Write("hinput.txt",
            " 0 2 200000 \r\n 0 0 1 \r\n 1 100000 \r\n 90 10 \r\n 95 5 \r\n .00001 .95 2 \r\n"
            " 10000 10000 1 \r\n 0 \r\n");
  const auto result = RunProgram(TOVREL4_PROGRAM, dir.Path());
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(dir.Read("houtputf.txt").size(), 47u);
  // Peak memory is in kilobytes, so the bound is about 400 MB.
  EXPECT_LT(result.peakMemoryKb, 400'000);
}

}  // namespace
