#include "kiv2/kiv2.h"

#include <gtest/gtest.h>

#include <string>

#include "engines/engine_error.h"
#include "engines/testing/program_run.h"
#include "engines/testing/test_files.h"

namespace engines::kiv2 {
namespace {

using engines::testing::RunProgram;
using platform::testing::ScratchFolder;

// Prevalence Beta(1, 1), sensitivity Beta(90, 10), specificity Beta(99, 1).
const std::string kPriors = " 1     1 \r\n 90     10 \r\n 99     1 \r\n";

Input Parse(const std::string& text) {
  FreeFormatReader reader(kInputFile, text);
  return ReadInput(reader);
}

std::string Exact(int x, int flag = 0) {
  return " " + std::to_string(flag) + "     0 \r\n" + kPriors + " 100     30     " + std::to_string(x) +
         "     .05     .95     0 \r\n";
}

std::string Gibbs(int x, int flag = 0, int n = 30) {
  return " " + std::to_string(flag) + "     1 \r\n" + kPriors + " " + std::to_string(n) + "     " + std::to_string(x) +
         "     20000     5000     .05     .95 \r\n";
}

std::vector<double> Numbers(const std::string& record) {
  std::vector<double> v;
  for (std::size_t at = 0; at + 9 <= record.size() && v.size() < 4; at += 9)
    v.push_back(std::stod(record.substr(at, 9)));
  return v;
}

// The exact posterior from an independent scipy computation (hypergeom and
// betabinom; reference/herd_posterior.py), P then the 2.5 %, 50 % and
// 97.5 % levels:
//   N=100 n=30 x=0: 0.862331279 0.000906841 0.021569716 0.109071488
//   N=100 n=30 x=2: 0.291464550 0.016362471 0.084434271 0.212197355
TEST(Kiv2Exact, WritesThePosteriorSummaryOfTheHerd) {
  RandomSource random(1);
  EXPECT_EQ(FormatResult(Compute(Parse(Exact(0)), random)), "  0.86233  0.00091  0.02157  0.10907\r\n");
  EXPECT_EQ(FormatResult(Compute(Parse(Exact(2)), random)), "  0.29146  0.01636  0.08443  0.21220\r\n");
  // The flag turns P into its complement and leaves the limits alone.
  EXPECT_EQ(FormatResult(Compute(Parse(Exact(2, 1)), random)), "  0.70854  0.01636  0.08443  0.21220\r\n");
}

TEST(Kiv2Exact, SummaryInterpolatesWithinTheUnitOfPrevalence) {
  // N = 4, posterior 0.1 0.2 0.3 0.4 0.0; c = 0 .1 .3 .6 1 1.
  const std::vector<double> post = {0.1, 0.2, 0.3, 0.4, 0.0};
  Result r = SummarisePosterior(post, 0.5, 0.8);           // levels 0.1, 0.5, 0.9
  EXPECT_NEAR(r.p, 0.6, 1e-15);                            // d <= 2
  EXPECT_NEAR(r.lower, 0.0 / 4 + 0.1 / (0.1 * 4), 1e-15);  // c(0) < 0.1 <= c(1)
  EXPECT_NEAR(r.median, 2.0 / 4 + (0.5 - 0.3) / (0.3 * 4), 1e-15);
  EXPECT_NEAR(r.upper, 3.0 / 4 + (0.9 - 0.6) / (0.4 * 4), 1e-15);
  // 100 * 0.29 is 28.999999999999996 in doubles: d = 29 still counts.
  std::vector<double> flat(101, 1.0 / 101);
  EXPECT_NEAR(SummarisePosterior(flat, 0.29, 0.95).p, 30.0 / 101, 1e-12);
  // CI = 1: level 0 is reached by no d and stays 0.
  EXPECT_EQ(SummarisePosterior(post, 0.5, 1.0).lower, 0.0);
  // d = N is the prevalence 1: N = 4, posterior 0 0 0 .2 .8, c = 0 0 0 0 .2 1.
  r = SummarisePosterior({0.0, 0.0, 0.0, 0.2, 0.8}, 0.5, 0.8);
  EXPECT_NEAR(r.lower, 3.0 / 4 + 0.1 / (0.2 * 4), 1e-15);
  EXPECT_EQ(r.median, 1.0);
  EXPECT_EQ(r.upper, 1.0);
  // Level 1 (CI = 1) above a summed mass short of 1 by rounding: the top of
  // the support, 2/3 here (N = 3, nothing beyond d = 1).
  EXPECT_NEAR(SummarisePosterior({0.5, 0.5 - 0x1p-53, 0.0, 0.0}, 0.5, 1.0).upper, 2.0 / 3, 1e-15);
}

// A herd tested in full (N = n = 20), from the independent computation of
// reference/herd_posterior.py, P then the 2.5 %, 50 % and 97.5 % levels:
//   x = 0:  0.988696545 0.001391791 0.027835827 0.092438983  (d = 0 dominant)
//   x = 20: 0.000000000 1 1 1  (d = N dominant: the whole herd diseased)
TEST(Kiv2Exact, WholeHerdTestedKeepsThePrevalenceWithinZeroAndOne) {
  const auto input = [](int x) {
    return " 0     0 \r\n" + kPriors + " 20     20     " + std::to_string(x) + "     .05     .95     0 \r\n";
  };
  RandomSource random(1);
  EXPECT_EQ(FormatResult(Compute(Parse(input(0)), random)), "  0.98870  0.00139  0.02784  0.09244\r\n");
  EXPECT_EQ(FormatResult(Compute(Parse(input(20)), random)), "  0.00000  1.00000  1.00000  1.00000\r\n");
}

// The binomial-model posterior from an independent scipy computation (the
// Beta mixture over the number of diseased units in the sample;
// reference/herd_posterior.py): P(p <= .05), then the 2.5 %, 50 % and 97.5 %
// quantiles.
struct GibbsCase {
  int n, x;
  double p, lower, median, upper;
};
const GibbsCase kGibbs[] = {
    {30, 0, 0.759068, 0.000909, 0.024627, 0.125183}, {30, 3, 0.088583, 0.027955, 0.120979, 0.280153},
    {30, 30, 0.0, 0.886541, 0.977643, 0.999175},  // x = n: no true negatives to draw
    {20, 0, 0.618759, 0.001342, 0.036165, 0.179777}, {20, 20, 0.0, 0.837065, 0.967168, 0.998782},
};

// The 2.5 % level of x = 0 lies where the chain seldom goes: over 40 seeds its
// estimate scattered by 5 % (relative) around the exact value, against about
// 1 % for the other levels. Each run is held to 8 %, and that level to 20 %
// (four of its standard deviations) with its mean over the seeds held to 8 %.
TEST(Kiv2Gibbs, AgreesWithTheBetaMixtureOverSeveralSeeds) {
  constexpr int kSeeds = 5;
  for (const GibbsCase& c : kGibbs) {
    double lowerSum = 0;
    for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
      SCOPED_TRACE(::testing::Message() << "n " << c.n << " x " << c.x << " seed " << seed);
      RandomSource random(seed);
      const Result r = Compute(Parse(Gibbs(c.x, 0, c.n)), random);
      EXPECT_GE(r.lower, 0.0);
      EXPECT_LE(r.lower, r.median);
      EXPECT_LE(r.median, r.upper);
      EXPECT_LE(r.upper, 1.0);
      EXPECT_NEAR(r.p, c.p, 0.02);
      EXPECT_NEAR(r.lower, c.lower, (c.x == 0 ? 0.2 : 0.08) * c.lower);
      EXPECT_NEAR(r.median, c.median, 0.08 * c.median);
      EXPECT_NEAR(r.upper, c.upper, 0.08 * c.upper);
      lowerSum += r.lower;
    }
    EXPECT_NEAR(lowerSum / kSeeds, c.lower, 0.08 * c.lower) << "n " << c.n << " x " << c.x;
  }
  RandomSource random(4);
  EXPECT_NEAR(Compute(Parse(Gibbs(0, 1)), random).p, 1 - 0.759068, 0.02);
}

TEST(Kiv2Input, BadValuesAreErrorsNamingTheFile) {
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {" 2     0 \r\n" + kPriors + " 100     30     0     .05     .95     0 \r\n",
       "bhinput.txt: line 1: the flag must be 0 (P of at most prev0) or 1 (P of more than prev0), not 2"},
      {" 0     3 \r\n" + kPriors + " 30     0     100     50     .05     .95 \r\n",
       "bhinput.txt: line 1: the method must be 0 (hypergeometric) or 1 (binomial), not 3"},
      {" 0     0 \r\n 1     0 \r\n 90     10 \r\n 99     1 \r\n 100     30     0     .05     .95     0 \r\n",
       "bhinput.txt: line 2: the Beta prior of the prevalence needs two positive shapes"},
      {" 0     0 \r\n 1     1 \r\n -90     10 \r\n 99     1 \r\n 100     30     0     .05     .95     0 \r\n",
       "bhinput.txt: line 3: the Beta prior of the sensitivity needs two positive shapes"},
      {" 0     0 \r\n 1     1 \r\n 90     10 \r\n 99     0 \r\n 100     30     0     .05     .95     0 \r\n",
       "bhinput.txt: line 4: the Beta prior of the specificity needs two positive shapes"},
      {" 0     1 \r\n" + kPriors + " 30     0     0     5000     .05     .95 \r\n",
       "bhinput.txt: line 5: the number of kept Gibbs rounds must lie in [1, 10000000], not 0"},
      {" 0     1 \r\n" + kPriors + " 30     0     100     -1     .05     .95 \r\n",
       "bhinput.txt: line 5: the number of burn-in rounds must lie in [0, 10000000], not -1"},
      {" 0     1 \r\n" + kPriors + " 30     31     100     50     .05     .95 \r\n",
       "bhinput.txt: line 5: the reactors must lie between 0 and the sample size"},
      {" 0     0 \r\n" + kPriors + " 20     30     0     .05     .95     0 \r\n",
       "bhinput.txt: line 5: the sample is larger than the herd"},
      {" 0     0 \r\n" + kPriors + " 0     0     0     .05     .95     0 \r\n",
       "bhinput.txt: line 5: the herd size must lie in [1, 100000]"},
      {" 0     0 \r\n" + kPriors + " 100     30     0     1.5     .95     0 \r\n",
       "bhinput.txt: line 5: prev0 must lie in [0, 1]"},
      {" 0     0 \r\n" + kPriors + " 100     30     0     .05     -.95     0 \r\n",
       "bhinput.txt: line 5: the credible level must lie in [0, 1]"},
      {" 0     0 \r\n" + kPriors + " 100     30     0     .05 \r\n",
       "bhinput.txt: the file ends at line 6 before all values are read"},
  };
  for (const auto& c : cases) EXPECT_EQ(testing::ErrorText([&] { Parse(c.text); }), c.message);
  // The sixth value of the hypergeometric line is read and has no effect.
  EXPECT_EQ(Parse(" 0     0 \r\n" + kPriors + " 100     30     0     .05     .95     7.5 \r\n").herd, 100);
}

TEST(Kiv2Program, WritesTheRecordAndKeepsOldOutputOnFailure) {
  ScratchFolder dir;
  dir.Write(kInputFile, Exact(0));
  auto run = RunProgram(KIV2_PROGRAM, dir.Path());
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(dir.Read(kOutputFile), "  0.86233  0.00091  0.02157  0.10907\r\n");

  dir.Write(kInputFile, " 0     1 \r\n" + kPriors + " 30     0     2000     500     .05     .95 \r\n");
  run = RunProgram(KIV2_PROGRAM, dir.Path());
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  const std::string gibbs = dir.Read(kOutputFile);
  ASSERT_EQ(gibbs.size(), 38u);
  EXPECT_NEAR(Numbers(gibbs)[0], 0.759, 0.05);

  dir.Write(kInputFile, " 0     1 \r\n" + kPriors + " 30     0     0     500     .05     .95 \r\n");
  run = RunProgram(KIV2_PROGRAM, dir.Path());
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.standardError.find("kiv2: bhinput.txt: line 5"), std::string::npos) << run.standardError;
  EXPECT_EQ(dir.Read(kOutputFile), gibbs);
}

// The Gibbs method's memory does not grow with the number of tested units: a
// herd of ten million (a value the input may hold) runs in a few megabytes.
TEST(Kiv2Program, LargeBinomialHerdRunsInLittleMemory) {
  ScratchFolder dir;
  dir.Write(kInputFile, " 0     1 \r\n" + kPriors + " 10000000     20     50     0     .05     .95 \r\n");
  const auto run = RunProgram(KIV2_PROGRAM, dir.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(dir.Read(kOutputFile).size(), 38u);
  EXPECT_LT(run.peakMemoryKb, 400'000);
}

}  // namespace
}  // namespace engines::kiv2
