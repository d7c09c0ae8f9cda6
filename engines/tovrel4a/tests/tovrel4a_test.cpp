#include "tovrel4a/tovrel4a.h"

#include <gtest/gtest.h>

#include <string>

#include "engines/engine_error.h"
#include "engines/free_format_reader.h"
#include "engines/testing/test_files.h"

namespace engines::tovrel4a {
namespace {

// A disease-free herd of 20 (singleton true prevalence 0), Se Beta(90, 10),
// Sp Beta(95, 5), prev0 0.1, p1 0.9, p2 0.75, sizes 1..20; line 1 carries the
// fourth value the front-end writes.
const char* const kFreeHerd20 =
    " 0     2000     20     1 \r\n 0     0     1 \r\n 1     1 \r\n 90     10 \r\n 95     5 \r\n"
    " .1     .9     .75 \r\n 1     20     1 \r\n 0 \r\n";

tovrel4::Input Parse(const std::string& text) {
  FreeFormatReader reader(kInputFile, text);
  return tovrel4::ReadInput(reader, tovrel4::Layout::Approximate);
}

TEST(Tovrel4a, FreeHerdCandidateIsTheExactFalsePositiveQuantile) {
  // scipy: stats.betabinom(17, 5, 95).cdf(1) = 0.78741519 (at 16 sizes the
  // candidate 1 fails the posterior check).
  const tovrel4::Input input = Parse(kFreeHerd20);
  for (std::uint64_t seed : {1u, 2u}) {  // no Monte Carlo histogram: any seed gives the same record
    RandomSource random(seed);
    const SampleSizeRow row = FindSampleSize(input, random);
    EXPECT_EQ(row.sampleSize, 17);
    EXPECT_EQ(row.cutPoint, 1);
    EXPECT_NEAR(row.probability, 0.78741519, 1e-8);
  }
}

// No size passes: the size after the range, cut-point -1 and probability 0,
// as a record that reaches no decision. (The last candidate's probability
// would be at least p2 by its choice and read as a target met.)
TEST(Tovrel4a, NoPassWritesTheFirstSizeBeyondTheRange) {
  tovrel4::Input input = Parse(kFreeHerd20);
  input.p1 = 0.999999;  // never reached
  RandomSource random(3);
  const SampleSizeRow row = FindSampleSize(input, random);
  EXPECT_EQ(row.sampleSize, 21);
  EXPECT_EQ(row.cutPoint, -1);
  EXPECT_EQ(row.probability, 0.0);
}

TEST(Tovrel4a, InfectedRuleAccumulatesFromTheLargestCountDown) {
  // Half of 40 units diseased; at n = 10 the mean reactor count is about 4.7.
  // Accumulating from the top, 90 % is reached at a low count (from the
  // bottom it would be a high one).
  const tovrel4::Input input = Parse(" 1 3000 40 1 \n 0.5 0 1 \n 1 1 \n 90 10 \n 95 5 \n .05 .5 .9 \n 10 10 1 \n 0 \n");
  RandomSource random(5);
  const SampleSizeRow row = FindSampleSize(input, random);
  EXPECT_EQ(row.sampleSize, 10);
  EXPECT_GE(row.probability, 0.9);
  EXPECT_LE(row.cutPoint, 3);
  EXPECT_GE(row.cutPoint, 1);
}

// The approximate layout: line 1 may end with a flag (the window programs
// write 1; it has no effect), and p2 is a probability only (one record, no
// fixed-sample file).
TEST(Tovrel4a, ErrorsNameItsInputFile) {
  const auto input = [](const std::string& line1, const std::string& line6, const std::string& line7) {
    return line1 + " \n 0 0 1 \n 1 1 \n 90 10 \n 95 5 \n" + line6 + " \n" + line7 + " \n 0 \n";
  };
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {input(" 0 2000 20 1", " .1 .9 .75", " 1 21 1"),
       "hinputa.txt: line 7: the last sample size must not exceed the population size"},
      {input(" 0 2000 20 2", " .1 .9 .75", " 1 20 1"),
       "hinputa.txt: line 1: the fourth value, a flag, must be 0 or 1, not 2"},
      {input(" 0 2000 20 1", " .1 .9 2", " 17 17 1"), "hinputa.txt: line 6: p2 must lie in [0, 1]"},
      {input(" 0 2000 20 1", " .1 .9 1.5", " 1 20 1"), "hinputa.txt: line 6: p2 must lie in [0, 1]"},
  };
  for (const auto& c : cases) EXPECT_EQ(testing::ErrorText([&] { Parse(c.text); }), c.message);
  // Without the flag, or with 0, the input reads as with 1.
  for (const char* line1 : {" 0 2000 20", " 0 2000 20 0", " 0,2000,20,1"}) {
    SCOPED_TRACE(line1);
    const tovrel4::Input in = Parse(input(line1, " .1 .9 .75", " 1 20 1"));
    EXPECT_EQ(in.herdSize, 20);
    EXPECT_EQ(in.prevalence.a, 1.0);
  }
}

}  // namespace
}  // namespace engines::tovrel4a
