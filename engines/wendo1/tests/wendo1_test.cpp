#include "wendo1/wendo1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engines/engine_error.h"
#include "engines/testing/program_run.h"

namespace engines::wendo1 {
namespace {

using engines::testing::RunProgram;
using platform::testing::ScratchFolder;

// Sensitivity Beta(90, 10), specificity Beta(98, 2), a disease-free herd,
// prevalence prior Beta(1, 1): the front-end's defaults.
const std::string kFreeHerd =
    " 0     20000 \r\n 0     0     1 \r\n 1     1 \r\n 90     10 \r\n 98     2 \r\n"
    " .05     .95     .9 \r\n 1     2000     1 \r\n";
// The herd infected with prevalence 0.2, rule "declare infected".
const std::string kInfectedHerd =
    " 1     20000 \r\n .2     .2     1 \r\n 1     1 \r\n 90     10 \r\n 98     2 \r\n"
    " .05     .95     .9 \r\n 1     2000     1 \r\n";

Input Parse(const std::string& text) {
  FreeFormatReader reader(kInputFile, text);
  return ReadInput(reader);
}

TEST(Wendo1CutPoint, LargestCountInsideTheRuleOrTheFirstAboveIt) {
  // x/n <= sin^2(y): with y = asin(sqrt(0.3)) exactly 3 of 10 lies on the boundary.
  const double onThree = std::asin(std::sqrt(0.3));
  struct Case {
    double y;
    int n, crit, expected;
  } cases[] = {
      {onThree, 10, 0, 3},
      {onThree, 10, 1, 4},
      {onThree - 1e-9, 10, 0, 2},
      {onThree - 1e-9, 10, 1, 3},
      {-0.1, 10, 0, -1},
      {-0.1, 10, 1, 0},  // nothing inside: every count is above
      {0.0, 10, 0, 0},
      {2.0, 10, 0, 10},  // past pi/2 every count is inside
      {2.0, 10, 1, 10},
      {std::numbers::pi / 2, 7, 0, 7},
      {0.1574910095485366, 100, 0, 2},  // floor(100 sin^2 y) = floor(2.457)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.y << " " << c.n << " " << c.crit);
    EXPECT_EQ(CutPoint(c.y, c.n, c.crit), c.expected);
  }
}

// Reference behaviour from an independent numpy/scipy run of the same
// formulas (20 runs of 20000 draws each; reference/normal_approximation.py):
//   free herd:     319-326 rows, row 100 probability 0.6336-0.6377, cut-point 2
//                  (2000000 draws: 322 rows, 0.6356)
//   infected herd: 40 rows, row 5 probability 0.5455-0.5544 (2000000 draws: 0.5488)
TEST(Wendo1Rows, FreeHerdAtTheFrontEndDefaults) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    RandomSource random(seed);
    const auto rows = Rows(Parse(kFreeHerd), random);
    ASSERT_GE(rows.size(), 317u);
    EXPECT_LE(rows.size(), 328u);
    EXPECT_EQ(rows[99].sampleSize, 100);
    EXPECT_NEAR(rows[99].probability, 0.635, 0.004);
    EXPECT_EQ(rows[99].cutPoint, 2);
    EXPECT_GT(rows.back().probability, 0.9);
    EXPECT_LE(rows[rows.size() - 2].probability, 0.9);
  }
}

TEST(Wendo1Rows, OtherCriterionUsesTheUpperTail) {
  RandomSource random(5);
  const auto rows = Rows(Parse(kInfectedHerd), random);
  EXPECT_GE(rows.size(), 38u);
  EXPECT_LE(rows.size(), 42u);
  EXPECT_NEAR(rows[4].probability, 0.547, 0.015);
  // Declaring infected from the cut-point up: about 0.17 of 5 units.
  EXPECT_EQ(rows[4].cutPoint, 1);
}

TEST(Wendo1Rows, StopIsStrictAndRowsStartAtOneWhateverFrom) {
  std::string noStop = kFreeHerd;
  noStop.replace(noStop.find(" .9 "), 4, " 1 ");  // no probability lies above 1
  noStop.replace(noStop.find(" 1     2000"), 11, " 50     400");
  RandomSource first(9);
  const auto all = Rows(Parse(noStop), first);
  ASSERT_EQ(all.size(), 400u);
  EXPECT_EQ(all.front().sampleSize, 1);

  // A target equal to row 200's probability passes row 200 and stops later.
  Input atRow = Parse(noStop);
  atRow.lines.p2 = all[199].probability;
  RandomSource second(9);
  const auto rows = Rows(atRow, second);
  ASSERT_GT(rows.size(), 200u);
  EXPECT_GT(rows.back().probability, all[199].probability);
  EXPECT_EQ(rows.back().probability, all[rows.size() - 1].probability);
}

TEST(Wendo1Input, BadValuesAreErrorsNamingTheFile) {
  const struct {
    const char* from;
    const char* to;
  } edits[] = {
      {" 0     20000 ", " 0     1 "},                  // one draw has no variance
      {" .05     .95     .9 ", " .05     1     .9 "},  // p1 = 1: no normal quantile
      {" .05     .95     .9 ", " .05     0     .9 "},
      {" 98     2 ", " 98     0 "},              // a shape of 0
      {" 0     0     1 ", " 1.5     0     1 "},  // a true prevalence above 1
      {" 1     2000     1 ", " 1     100000     1 "},
      {" 1     2000     1 ", " 1     2000.5     1 "},  // an integer with a point
  };
  for (const auto& e : edits) {
    std::string text = kFreeHerd;
    text.replace(text.find(e.from), std::string(e.from).size(), e.to);
    SCOPED_TRACE(text);
    try {
      Parse(text);
      ADD_FAILURE() << "accepted";
    } catch (const EngineError& error) {
      EXPECT_EQ(std::string(error.what()).rfind("ninput.txt: ", 0), 0u) << error.what();
    }
  }
  EXPECT_THROW(Parse(kFreeHerd.substr(0, kFreeHerd.find(" 1     2000"))), EngineError);
}

TEST(Wendo1Program, WritesRecordsAndLeavesOldOutputOnFailure) {
  ScratchFolder dir;
  dir.Write(kInputFile, kFreeHerd);
  auto run = RunProgram(WENDO1_PROGRAM, dir.Path());
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "");
  const std::string text = dir.Read(kOutputFile);
  ASSERT_EQ(text.size() % 47, 0u);
  EXPECT_GE(text.size() / 47, 317u);
  EXPECT_EQ(text.substr(99 * 47, 27), "        100               2");
  EXPECT_EQ(text.substr(0, 11), "          1");

  // The same seed gives the same file.
  ScratchFolder again;
  again.Write(kInputFile, kFreeHerd);
  EXPECT_EQ(RunProgram(WENDO1_PROGRAM, again.Path()).exitStatus, 0);
  EXPECT_EQ(again.Read(kOutputFile), text);

  dir.Write(kInputFile, " 0     20000 \r\n 0     0     1 \r\n");
  run = RunProgram(WENDO1_PROGRAM, dir.Path());
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.standardError.find("wendo1: ninput.txt:"), std::string::npos) << run.standardError;
  EXPECT_EQ(dir.Read(kOutputFile), text);

  ScratchFolder empty;
  run = RunProgram(WENDO1_PROGRAM, empty.Path());
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.standardError.find("ninput.txt"), std::string::npos);
  EXPECT_FALSE(empty.Exists(kOutputFile));
}

}  // namespace
}  // namespace engines::wendo1
