#include "mastik1/mastik1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engines/engine_error.h"
#include "engines/testing/program_run.h"

namespace engines::mastik1 {
namespace {

using engines::testing::RunProgram;
using platform::testing::ScratchFolder;

// A disease-free herd, Se Beta(90, 10), Sp Beta(95, 5), prev0 0.1, p1 0.9, p2 0.6.
const std::string kLines2To7 =
    " 0     0     1 \r\n 1     1 \r\n 90     10 \r\n 95     5 \r\n .1     .9     .6 \r\n 1     2000     1 \r\n";
const std::string kSearch = " 0     5000     5000     1000 \r\n" + kLines2To7;

Input Parse(const std::string& text, const char* file = "binput.txt") {
  FreeFormatReader reader(file, text);
  return ReadInput(reader, std::string_view(file) == "binput.txt");
}

std::string Edit(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(Mastik1Search, FreeHerdReachesTheTargetWithCutPointTwo) {
  for (std::uint64_t seed : {11u, 12u}) {
    RandomSource random(seed);
    const auto rows = SearchRows(Parse(kSearch), random);
    ASSERT_GE(rows.size(), 42u);
    EXPECT_LE(rows.size(), 44u);
    for (int t = 0; t < 20; ++t) {
      EXPECT_EQ(rows[t].sampleSize, t + 1);
      EXPECT_EQ(rows[t].cutPoint, -1);
      EXPECT_EQ(rows[t].probability, 0.0);
    }
    EXPECT_EQ(rows.back().cutPoint, 2);
    EXPECT_GE(rows.back().probability, 0.6);
    EXPECT_LT(rows[rows.size() - 2].probability, 0.6);
  }
}

void ExpectSameRows(const std::vector<SampleSizeRow>& expected, const std::vector<SampleSizeRow>& rows) {
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t t = 0; t < rows.size(); ++t) {
    SCOPED_TRACE(expected[t].sampleSize);
    EXPECT_EQ(rows[t].sampleSize, expected[t].sampleSize);
    EXPECT_EQ(rows[t].cutPoint, expected[t].cutPoint);
    EXPECT_EQ(rows[t].probability, expected[t].probability);
  }
}

// How far the searches draw sizes ahead of their decisions (width 1: not at
// all) changes no row, nor the counts decided and the chains asked for: a
// free herd whose search ends inside the sizes drawn ahead (chains run for
// sizes beyond the last show it), vague priors whose decisions ask for
// chains that were not run ahead (their error model learns its correlation
// time, then is refuted), and mastik1a's row with and without histograms.
TEST(Mastik1Search, RowsDoNotDependOnTheSizesDrawnAhead) {
  const Input freeHerd = Parse(Edit(kSearch, "5000     5000     1000", "2000     1000     300"));
  const Input vague = Parse(
      " 0     2000     2000     500 \r\n 0     0     1 \r\n 1     1 \r\n 2     2 \r\n 2     2 \r\n"
      " .2     .6     .95 \r\n 1     80     4 \r\n");
  for (const Input* input : {&freeHerd, &vague}) {
    SCOPED_TRACE(input == &freeHerd ? "free herd" : "vague priors");
    RandomSource serialRandom(3);
    SearchEffort serialEffort;
    const auto serial = SearchRows(*input, serialRandom, 1, CountDecisions::UncertainCounts, &serialEffort);
    EXPECT_EQ(serialEffort.unused, 0);
    long long unused = 0;
    for (unsigned width : {2u, 3u, 9u, 16u}) {
      SCOPED_TRACE(width);
      RandomSource random(3);
      SearchEffort effort;
      ExpectSameRows(serial, SearchRows(*input, random, width, CountDecisions::UncertainCounts, &effort));
      EXPECT_EQ(effort.counts, serialEffort.counts);
      EXPECT_EQ(effort.chains, serialEffort.chains);
      // The work estimate holds the chains run in vain too.
      EXPECT_LE(static_cast<double>(effort.chains + effort.unused) * (input->mc + input->burnIn),
                EstimatedWork(*input, true));
      unused = std::max(unused, effort.unused);
    }
    if (input == &freeHerd) {
      EXPECT_GT(unused, 0);  // a search that ended before the sizes drawn ahead
    }
  }

  const std::string infected = " 1     2000     1000     300     1 \r\n .3     0     1 \r\n" +
                               kLines2To7.substr(kLines2To7.find(" 1     1 \r\n"));
  for (const std::string& text : {" 0     2000     1000     300     1 \r\n" + kLines2To7, infected}) {
    const Input input = Parse(text, "binputa.txt");
    RandomSource serialRandom(4);
    const SampleSizeRow serial = ApproximateRow(input, serialRandom, 1);
    for (unsigned width : {2u, 5u, 16u}) {
      SCOPED_TRACE(width);
      RandomSource random(4);
      ExpectSameRows({serial}, {ApproximateRow(input, random, width)});
    }
  }
}

// Inferring decisions from the exact posterior against running every chain,
// same seed and stream, in the regimes where the chains are noisy: short
// chains (2,000 kept rounds), free and infected herds under both rules, vague
// test priors (Beta(1, 1), Beta(2, 2), where Se + Sp < 1 has mass and the
// decisions need not switch once), shapes below 1, no burn-in (the chains'
// error model refuted), ranges with steps and fixed-sample mode, each under
// three seeds. The rows must be equal; the
// effort shows where counts were inferred, and that the work estimate holds
// every count's chain.
TEST(Mastik1Search, InferredDecisionsGiveTheRowsOfRunningEveryChain) {
  struct Case {
    const char* name;
    std::string text;
    bool infers;  // whether most counts are expected to be inferred
  };
  const std::string mc = " 2000     2000     500 \r\n";
  const Case cases[] = {
      {"free herd", " 0    " + mc + kLines2To7, true},
      {"free herd, longer chains",
       " 0     3000     6000     1000 \r\n" + Edit(kLines2To7, " 1     2000     1 ", " 5     200     3 "), true},
      {"free herd, sizes by 7", " 0    " + mc + Edit(kLines2To7, " 1     2000     1 ", " 3     400     7 "), true},
      {"free herd, informative prevalence prior",
       " 0    " + mc +
           " 0     0     1 \r\n 1     30 \r\n 50     2 \r\n 200     2 \r\n .03     .95     .9 \r\n 10     600     10 "
           "\r\n",
       true},
      {"fixed sample, free herd",
       " 0    " + mc + Edit(Edit(kLines2To7, " .6 ", " 2 "), " 1     2000     1 ", " 250     250     1 "), true},
      {"infected, true prevalence 0.2",
       " 1    " + mc +
           " .2     0     1 \r\n 1     30 \r\n 90     10 \r\n 95     5 \r\n .05     .9     .9 \r\n 40     300     6 "
           "\r\n",
       false},
      {"infected, Beta true prevalence, vague tests",
       " 1    " + mc +
           " 2     30     0 \r\n 2     20 \r\n 20     5 \r\n 30     3 \r\n .1     .8     .95 \r\n 20     200     15 "
           "\r\n",
       false},
      {"fixed sample, infected",
       " 1    " + mc +
           " .1     0     1 \r\n 1     40 \r\n 80     20 \r\n 97     3 \r\n .02     .9     2 \r\n 180     180     1 "
           "\r\n",
       false},
      {"uniform test priors",
       " 0    " + mc +
           " .05     0     1 \r\n 1     1 \r\n 1     1 \r\n 1     1 \r\n .3     .6     .9 \r\n 1     60     3 \r\n",
       false},
      {"uniform test priors, infected",
       " 1    " + mc +
           " .4     0     1 \r\n 1     1 \r\n 1     1 \r\n 1     1 \r\n .2     .6     1 \r\n 2     60     4 \r\n",
       false},
      {"Beta(2, 2) tests",
       " 0    " + mc +
           " 0     0     1 \r\n 1     1 \r\n 2     2 \r\n 2     2 \r\n .2     .6     .95 \r\n 1     80     4 \r\n",
       false},
      {"shapes below 1",
       " 0    " + mc +
           " 0     0     1 \r\n .5     .8 \r\n 9     .7 \r\n 40     .6 \r\n .1     .8     .9 \r\n 2     200     3 \r\n",
       false},
      {"shapes below 1, infected",
       " 1    " + mc +
           " .3     0     1 \r\n .5     .5 \r\n 9     .7 \r\n 40     .6 \r\n .1     .9     .9 \r\n 2     200     3 "
           "\r\n",
       false},
      {"no burn-in: the chains decide every count",
       " 0     2000     2000     0 \r\n" + Edit(kLines2To7, " 1     2000     1 ", " 20     300     20 "), false},
      {"a shape below the inferred range",
       " 0    " + mc +
           " 0     0     1 \r\n .05     1 \r\n 90     10 \r\n 95     5 \r\n .1     .99     1 \r\n 1     30     1 \r\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Input input = Parse(c.text);
    for (std::uint64_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(seed);
      const unsigned threads = seed == 2 ? 1 : 3;
      RandomSource everyRandom(seed), inferringRandom(seed);
      SearchEffort everyEffort, inferringEffort;
      const auto every = SearchRows(input, everyRandom, threads, CountDecisions::EveryCount, &everyEffort);
      const auto inferring =
          SearchRows(input, inferringRandom, threads, CountDecisions::UncertainCounts, &inferringEffort);
      // Each count's seed is drawn whether its chain runs or not: without
      // sizes drawn ahead, the run's stream ends where every chain's would.
      if (threads == 1) {
        EXPECT_EQ(everyRandom.NextSeed(), inferringRandom.NextSeed());
      }
      EXPECT_EQ(everyEffort.chains, everyEffort.counts);
      EXPECT_EQ(inferringEffort.counts, everyEffort.counts);
      // The work estimate counts at least the rounds of a chain for every count.
      EXPECT_LE(static_cast<double>(everyEffort.chains) * (input.mc + input.burnIn), EstimatedWork(input, true));
      if (c.infers) {
        EXPECT_LT(inferringEffort.chains * 2, inferringEffort.counts);
      }
      ExpectSameRows(every, inferring);
    }
  }
}

TEST(Mastik1Search, ProbabilityOneIsReachedWhenEveryCountIsDecided) {
  // prev0 = 1: every round has p <= prev0, so every count is decided.
  const Input input = Parse(
      Edit(Edit(kSearch, " .1     .9     .6 ", " 1     .9     1 "), "5000     5000     1000", "500     50     10"));
  RandomSource random(4);
  const auto rows = SearchRows(input, random);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].probability, 1.0);
  EXPECT_EQ(rows[0].cutPoint, 1);  // one unit: counts 0 and 1, the largest decided
}

TEST(Mastik1Search, RangeWithoutTheTargetWritesEverySize) {
  const Input input = Parse(
      Edit(Edit(kSearch, " 1     2000     1 ", " 5     20     5 "), "5000     5000     1000", "500     200     50"));
  RandomSource random(5);
  const auto rows = SearchRows(input, random);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3].sampleSize, 20);
}

// False positives among n ~ scipy.stats.betabinom(n, 5, 95): the first k with cdf(k) >= 0.6
// /usr/bin/python3 -c "from scipy.stats import betabinom as b; [print(n, k, b.cdf(k, n, 5, 95))
//   for n in range(1, 80) for k in [next(k for k in range(n + 1) if b.cdf(k, n, 5, 95) >= .6)]]"
struct FreeHerdCase {
  int n, cut;
  double probability;
};
const FreeHerdCase kBetaBinomial[] = {
#include "beta_binomial_95_5.inc"
};

TEST(Mastik1aApproximate, FreeHerdCandidateIsTheBetaBinomialQuantile) {
  const std::string text = " 0     5000     5000     1000     1 \r\n" + kLines2To7;
  for (std::uint64_t seed : {21u, 22u}) {
    RandomSource random(seed);
    const SampleSizeRow row = ApproximateRow(Parse(text, "binputa.txt"), random);
    ASSERT_GE(row.sampleSize, 1);
    ASSERT_LT(row.sampleSize, 80);
    const FreeHerdCase& expected = kBetaBinomial[row.sampleSize - 1];
    ASSERT_EQ(expected.n, row.sampleSize);
    EXPECT_EQ(row.cutPoint, expected.cut);
    EXPECT_NEAR(row.probability, expected.probability, 1e-12);
  }
}

TEST(Mastik1aApproximate, NoPassWritesTheSizeAfterTheRange) {
  // p1 = 1 is reached by no chain of a herd that may be infected.
  const std::string text =
      " 1     500     100     50     1 \r\n" +
      Edit(Edit(kLines2To7, " .1     .9     .6 ", " .1     1     .6 "), " 1     2000     1 ", " 1     7     3 ");
  RandomSource random(6);
  const SampleSizeRow row = ApproximateRow(Parse(text, "binputa.txt"), random);
  EXPECT_EQ(row.sampleSize, 10);
  EXPECT_EQ(row.cutPoint, -1);
  EXPECT_EQ(row.probability, 0.0);  // no decision reached, so no probability of one
}

TEST(Mastik1aApproximate, NothingExpectedStillGivesACandidate) {
  // A fixed prevalence next to 0 (not the free-herd shortcut) and a
  // specificity prior whose mean is 1 in double precision: no reactor is
  // expected, and the histogram must still be kept and read.
  const std::string text =
      " 0     200     20     10     1 \r\n 1e-300     1e-300     1 \r\n 1     1 \r\n 90     10 \r\n"
      " 4e65     97 \r\n .1     .9     .6 \r\n 1     3     1 \r\n";
  RandomSource random(8);
  const SampleSizeRow row = ApproximateRow(Parse(text, "binputa.txt"), random);
  EXPECT_GE(row.cutPoint, -1);
  EXPECT_LE(row.cutPoint, row.sampleSize);
  EXPECT_GE(row.probability, 0.0);
  EXPECT_LE(row.probability, 1.0);
}

TEST(Mastik1aApproximate, OtherCriterionAccumulatesFromTheLargestCount) {
  // An infected herd (prevalence 0.5) declared infected: the candidate is the
  // count whose upper tail first reaches p2, so it lies below the mean.
  const std::string text = " 1     5000     2000     500     1 \r\n .5     .5     1 \r\n" +
                           kLines2To7.substr(kLines2To7.find(" 1     1 \r\n"));
  RandomSource random(7);
  const SampleSizeRow row =
      ApproximateRow(Parse(Edit(text, " .1     .9     .6 ", " .1     .9     .9 "), "binputa.txt"), random);
  ASSERT_GE(row.cutPoint, 1);
  // Reactors ~ Binomial(n, 0.5 * 0.9 + 0.5 * 0.05) with a 90 % upper tail.
  EXPECT_LT(row.cutPoint, 0.475 * row.sampleSize);
  EXPECT_GE(row.probability, 0.9);
}

TEST(Mastik1Input, BadValuesAreErrorsNamingTheFile) {
  const struct {
    const char* from;
    const char* to;
  } edits[] = {
      {"5000     5000     1000", "1     5000     1000"},  // one draw has no variance
      {"5000     5000     1000", "5000     0     1000"},  // no kept rounds
      {"5000     5000     1000", "5000     5000     -1"},
      {" 1     2000     1 ", " 0     2000     1 "},
      {" 1     2000     1 ", " 1     2000     0 "},
      {" 1     2000     1 ", " 1     100000     1 "},
      {" 95     5 ", " 95     -5 "},
      {" .1     .9     .6 ", " 1.1     .9     .6 "},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.to);
    try {
      Parse(Edit(kSearch, e.from, e.to));
      ADD_FAILURE() << "accepted";
    } catch (const EngineError& error) {
      EXPECT_EQ(std::string(error.what()).rfind("binput.txt: ", 0), 0u) << error.what();
    }
  }
}

TEST(Mastik1Programs, WriteTheirFilesAndKeepOldOutputOnFailure) {
  ScratchFolder dir;
  // Fixed-sample mode: p2 = 2, range n n 1.
  dir.Write("binput.txt", Edit(Edit(Edit(kSearch, " .1     .9     .6 ", " .1     .9     2 "), " 1     2000     1 ",
                                    " 40     40     1 "),
                               "5000     5000     1000", "1000     500     100"));
  auto run = RunProgram(MASTIK1_PROGRAM, dir.Path());
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(dir.Listing(), "binput.txt\nboutputf.txt\n");
  const std::string record = dir.Read("boutputf.txt");
  ASSERT_EQ(record.size(), 47u);
  EXPECT_EQ(record.substr(0, 11), "         40");

  dir.Write("binputa.txt", " 0     500     500     100     1 \r\n" + kLines2To7);
  run = RunProgram(MASTIK1A_PROGRAM, dir.Path());
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(dir.Read("boutputa.txt").size(), 47u);

  dir.Write("binput.txt", " 0     5000 \r\n");
  run = RunProgram(MASTIK1_PROGRAM, dir.Path());
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.standardError.find("mastik1: binput.txt:"), std::string::npos) << run.standardError;
  EXPECT_EQ(dir.Read("boutputf.txt"), record);
  EXPECT_FALSE(dir.Exists("boutput.txt"));
}

// The programs on one thread and on six write the same output and the same
// progress lines, one per size decided, in order. With six threads both
// searches end inside the sizes drawn ahead (mastik1 had run four chains for
// sizes beyond its last record).
TEST(Mastik1Programs, OutputAndProgressDoNotDependOnTheThreads) {
  const struct {
    const char* program;
    const char* input;
    std::string text;
    const char* output;
  } runs[] = {
      {MASTIK1_PROGRAM, "binput.txt", " 0     2000     1000     300 \r\n" + kLines2To7, "boutput.txt"},
      {MASTIK1A_PROGRAM, "binputa.txt", " 0     2000     1000     300     1 \r\n" + kLines2To7, "boutputa.txt"},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.input);
    std::string output, progress;
    for (const char* threads : {"ENGINE_THREADS=1", "ENGINE_THREADS=6"}) {
      SCOPED_TRACE(threads);
      ScratchFolder dir;
      dir.Write(r.input, r.text);
      engines::testing::ProgramOptions options;
      options.environment = {threads, "ENGINE_PROGRESS=1"};
      options.timeLimitSeconds = 120;
      const auto run = RunProgram(r.program, dir.Path(), options);
      ASSERT_EQ(run.exitStatus, 0) << run.standardError;
      if (output.empty()) {
        output = dir.Read(r.output);
        progress = run.standardError;
        // Sizes 1, 2, ... up to the last record's.
        const int last = std::stoi(output.substr(output.size() - 47, 11));
        std::string lines;
        for (int done = 1; done <= last; ++done) lines += "progress " + std::to_string(done) + " 2000\n";
        EXPECT_EQ(progress, lines);
      } else {
        EXPECT_EQ(dir.Read(r.output), output);
        EXPECT_EQ(run.standardError, progress);
      }
    }
  }
}

}  // namespace
}  // namespace engines::mastik1
