#include "tovrel4a/tovrel4a.h"

#include <gtest/gtest.h>

#include <string>

#include "engines/engine_error.h"
#include "engines/free_format_reader.h"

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
  return tovrel4::ReadInput(reader);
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

TEST(Tovrel4a, NoPassWritesTheFirstSizeBeyondTheRange) {
  tovrel4::Input input = Parse(kFreeHerd20);
  input.p1 = 0.999999;  // never reached
  RandomSource random(3);
  const SampleSizeRow row = FindSampleSize(input, random);
  EXPECT_EQ(row.sampleSize, 21);
  EXPECT_EQ(row.cutPoint, -1);
  EXPECT_GE(row.probability, 0.75);  // the last size's candidate probability
}

TEST(Tovrel4a, UnreachableTargetLeavesNoStaleCandidate) {
  tovrel4::Input input = Parse(kFreeHerd20);
  input.p2 = 1.5;  // no count reaches it at any size
  RandomSource random(4);
  const SampleSizeRow row = FindSampleSize(input, random);
  EXPECT_EQ(row.sampleSize, 21);
  EXPECT_EQ(row.cutPoint, -1);
  EXPECT_EQ(row.probability, 1.0);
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

TEST(Tovrel4a, ErrorsNameItsInputFile) {
  try {
    Parse(" 0 2000 20 1 \n 0 0 1 \n 1 1 \n 90 10 \n 95 5 \n .1 .9 .75 \n 1 21 1 \n 0 \n");
    ADD_FAILURE() << "accepted";
  } catch (const EngineError& e) {
    EXPECT_EQ(std::string(e.what()), "hinputa.txt: line 7: the last sample size must not exceed the population size");
  }
}

}  // namespace
}  // namespace engines::tovrel4a
