#include "tovrel4/tovrel4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "engines/engine_error.h"
#include "engines/sampling.h"
#include "engines/testing/test_files.h"

namespace engines::tovrel4 {
namespace {

// The front-end's search input for a free herd of 20: crit 0, MCx 2000, N 20;
// singleton true prevalence 0; prevalence prior Beta(1, 1); Se Beta(90, 10);
// Sp Beta(95, 5); prev0 0.1, p1 0.9, p2 0.75; sizes 1..20.
const char* const kFreeHerd20 =
    " 0     2000     20 \r\n 0     0     1 \r\n 1     1 \r\n 90     10 \r\n 95     5 \r\n"
    " .1     .9     .75 \r\n 1     20     1 \r\n 0 \r\n";

Input Parse(const std::string& text) {
  FreeFormatReader reader(kInputFile, text);
  return ReadInput(reader, Layout::Search);
}

TEST(Tovrel4, FreeHerdOf20StopsAtSeventeenWithCutPointOne) {
  const Input input = Parse(kFreeHerd20);
  RandomSource random(1);
  const std::vector<SampleSizeRow> rows = SearchSampleSize(input, random);
  ASSERT_EQ(rows.size(), 17u);
  for (int t = 0; t < 11; ++t) {
    EXPECT_EQ(rows[t].sampleSize, t + 1);
    EXPECT_EQ(rows[t].cutPoint, -1);
    EXPECT_EQ(rows[t].probability, 0.0);
  }
  for (int t = 11; t < 16; ++t) EXPECT_LT(rows[t].probability, 0.75) << t;
  EXPECT_EQ(rows[16].sampleSize, 17);
  EXPECT_EQ(rows[16].cutPoint, 1);
  EXPECT_GE(rows[16].probability, 0.75);
  EXPECT_STREQ(OutputFileName(input), "houtput.txt");
}

TEST(Tovrel4, UnreachedTargetWritesEveryRowAndInfectedRuleUsesSmallestCount) {
  // An infected herd (singleton prevalence 0.3, so 12 of 40 diseased); the
  // rule declares "infected" (crit 1: more than 2 diseased units) and the
  // target p2 = 1 is not reached.
  const Input input = Parse(" 1  500  40 \n 0.3 0 1 \n 1 1 \n 90 10 \n 95 5 \n 0.05 0.95 1 \n 2 40 19 \n 0 \n");
  RandomSource random(2);
  const std::vector<SampleSizeRow> rows = SearchSampleSize(input, random);
  ASSERT_EQ(rows.size(), 3u);  // n = 2, 21, 40
  EXPECT_EQ(rows[2].sampleSize, 40);
  EXPECT_LT(rows[2].probability, 1.0);
  EXPECT_GT(rows[2].probability, 0.9);
  // The cut-point is the smallest count with the decision.
  const HerdPosterior posterior(40, {1, 1}, {90, 10}, {95, 5});
  const DesignProbability design(posterior, 40, DesignCountLimit(40, 0.05));
  const int cut = rows[2].cutPoint;
  ASSERT_GT(cut, 0);
  EXPECT_GE(design.Above(cut), 0.95);
  EXPECT_LT(design.Above(cut - 1), 0.95);
}

TEST(Tovrel4, FixedSampleModeChoosesTheOtherFile) {
  const Input input = Parse(" 0 300 20 \n 0 0 1 \n 1 1 \n 90 10 \n 95 5 \n .1 .9 2 \n 17 17 1 \n 7.5 \n");
  EXPECT_STREQ(OutputFileName(input), "houtputf.txt");
  RandomSource random(4);
  const std::vector<SampleSizeRow> rows = SearchSampleSize(input, random);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].sampleSize, 17);
  EXPECT_EQ(rows[0].cutPoint, 1);
}

TEST(Tovrel4, SingletonPrevalenceGivesEveryHerdTheSameDiseasedCount) {
  const Input input = Parse(" 0 50 40 \n 0.3 0 1 \n 1 1 \n 90 10 \n 95 5 \n .1 .9 .75 \n 1 1 1 \n 0 \n");
  RandomSource random(5);
  const HerdSamples herds = DrawHerdSamples(input, random);
  EXPECT_EQ(herds.diseased, std::vector<int>(50, 12));  // floor(0.3 * 40 + 0.5)
  EXPECT_EQ(herds.meanDiseased, 12.0);
}

TEST(Tovrel4, WholeHerdSampleSeesEveryDiseasedUnit) {
  // Perfect-ish test and n = N: the reactor count is close to D for every herd.
  const Input input = Parse(" 0 200 10 \n 0.5 0 1 \n 1 1 \n 9999 1 \n 9999 1 \n .1 .9 .75 \n 10 10 1 \n 0 \n");
  RandomSource random(6);
  const HerdSamples herds = DrawHerdSamples(input, random);
  const ReactorHistogram histogram = SimulateReactors(input, herds, 10, random);
  EXPECT_GT(histogram.count[5], 190);
}

// The reactor simulation draws each block of herds from its own generator,
// and the positives of larger means by a search from the mode: its counts
// must follow the law of the herds' samples, the mixture over the herds of
// hypergeometric diseased units in the sample and binomial true and false
// positives (single-precision probabilities), by a chi-square test. The
// free herds of 400 draw false positives of means from about 5 to 60.
TEST(Tovrel4, ReactorCountsFollowTheHerdsLaw) {
  const struct {
    const char* text;
    int n, herdSize, d;
  } cases[] = {
      {" 0 6000 40 \n 0.3 0 1 \n 1 1 \n 9 3 \n 8 2 \n .1 .9 .75 \n 10 10 1 \n 0 \n", 10, 40, 12},
      {" 0 6000 400 \n 0 0 1 \n 1 1 \n 9 3 \n 16 3 \n .1 .9 .75 \n 300 300 1 \n 0 \n", 300, 400, 0},
  };
  auto binomial = [](int trials, double p, int k) {
    return std::exp(std::lgamma(trials + 1.0) - std::lgamma(k + 1.0) - std::lgamma(trials - k + 1.0) + k * std::log(p) +
                    (trials - k) * std::log1p(-p));
  };
  for (const auto& c : cases) {
    const Input input = Parse(c.text);
    const int n = c.n, herdSize = c.herdSize, d = c.d;
    for (std::uint64_t seed : {11u, 12u, 13u}) {
      RandomSource random(seed);
      const HerdSamples herds = DrawHerdSamples(input, random);
      std::vector<double> expected(n + 1, 0.0);
      for (std::size_t i = 0; i < herds.diseased.size(); ++i) {
        const double se = static_cast<float>(herds.se[i]), fp = static_cast<float>(1 - herds.sp[i]);
        for (int y = 0; y <= std::min(n, d); ++y) {
          const double h = HypergeometricProbability(y, herdSize, n, d);
          for (int tp = 0; tp <= y; ++tp) {
            for (int f = 0; f <= n - y; ++f) expected[tp + f] += h * binomial(y, se, tp) * binomial(n - y, fp, f);
          }
        }
      }
      const ReactorHistogram histogram = SimulateReactors(input, herds, n, random);
      double chi2 = 0, restExpected = 0, restSeen = 0;
      int bins = 0;
      for (int k = 0; k <= n; ++k) {
        if (expected[k] >= 20) {
          chi2 += std::pow(histogram.count[k] - expected[k], 2) / expected[k];
          ++bins;
        } else {
          restExpected += expected[k];
          restSeen += histogram.count[k];
        }
      }
      if (restExpected > 0) chi2 += std::pow(restSeen - restExpected, 2) / restExpected;
      // 99.99 % point of chi-square with `bins` degrees of freedom (the
      // pooled rest one more, the total one less): Wilson-Hilferty.
      const double z = 3.719, nu = bins;
      const double bound = nu * std::pow(1 - 2 / (9 * nu) + z * std::sqrt(2 / (9 * nu)), 3);
      EXPECT_LT(chi2, bound) << "N " << herdSize << " seed " << seed << " bins " << bins;
    }
  }
}

TEST(Tovrel4, ReactorSimulationGivesUpAfterItsCap) {
  // Two herds can never bring the mean count within 0.5 % of its expectation.
  const Input input = Parse(" 0 2 50 \n 0.1 0 1 \n 1 1 \n 90 10 \n 95 5 \n .1 .9 .75 \n 1 1 1 \n 0 \n");
  RandomSource random(7);
  const HerdSamples herds = DrawHerdSamples(input, random);
  const ReactorHistogram histogram = SimulateReactors(input, herds, 1, random);
  EXPECT_LE(histogram.passes, kMostPasses);
  EXPECT_EQ(histogram.count[0] + histogram.count[1], 2);
}

// At a large sample size the mean count of a pass has settled on the one the
// herds' own samples give, so a pass is accepted only when those samples
// match the priors' means. The herd of 2,000 of the engine benchmark at its
// largest size takes one pass or two whatever the seed; with samples matched
// in their variance only, a seed among these (16) took 56 passes there, and
// others in the benchmark ran large sizes up to the cap of 200.
TEST(Tovrel4, LargeSampleSizesTakeFewPassesWhateverTheSeed) {
  const Input input = Parse(" 0 30000 2000 \n 0 0 1 \n 1 1 \n 90 10 \n 98 2 \n .05 .95 .95 \n 1 2000 1 \n 0 \n");
  for (std::uint64_t seed = 1; seed <= 16; ++seed) {
    RandomSource random(seed);
    const HerdSamples herds = DrawHerdSamples(input, random);
    EXPECT_LE(SimulateReactors(input, herds, 2000, random).passes, 3) << "seed " << seed;
  }
}

TEST(Tovrel4, NothingExpectedStillGivesAHistogram) {
  // Free herds and a specificity prior whose mean is 1 in double precision:
  // the expected reactor count is 0, and the search must still see counts.
  const Input input = Parse(" 0 50 100 \n 0 0 1 \n 1 1 \n 90 10 \n 4e65 97 \n .1 .9 .75 \n 1 3 1 \n 0 \n");
  RandomSource random(8);
  const std::vector<SampleSizeRow> rows = SearchSampleSize(input, random);
  ASSERT_EQ(rows.size(), 3u);
  for (const SampleSizeRow& row : rows) {
    EXPECT_GE(row.cutPoint, -1);
    EXPECT_LE(row.cutPoint, row.sampleSize);
    EXPECT_GE(row.probability, 0.0);
    EXPECT_LE(row.probability, 1.0);
  }
}

// The search forms each size's probabilities for all its distinct counts
// together, leaving out negligible terms with a bound of what they left out.
// Its rows must be those of the whole computation: the same histograms (same
// seed and stream), and for every distinct count the whole posterior summed
// in extended precision, decided by itself. Free and infected herds under
// both rules, vague and below-1 shapes (where the probability is not monotone
// in the count), ranges with steps and fixed-sample mode.
TEST(Tovrel4, SearchGivesTheRowsOfTheWholePosteriorOfEveryCount) {
  const char* const cases[] = {
      kFreeHerd20,
      " 0 3000 200 \n 0 0 1 \n 1 1 \n 90 10 \n 98 2 \n .05 .9 .9 \n 10 200 19 \n 0 \n",
      " 1 2000 120 \n .2 0 1 \n 1 30 \n 80 20 \n 95 5 \n .05 .9 .95 \n 3 120 13 \n 0 \n",
      " 1 2000 60 \n 2 8 0 \n 1 1 \n 2 2 \n 2 2 \n .1 .6 .9 \n 2 60 4 \n 0 \n",
      " 0 2000 60 \n .1 .4 2 \n .5 .8 \n .7 3 \n 2 .6 \n .2 .7 .99 \n 1 60 3 \n 0 \n",
      " 1 2000 80 \n .5 0 1 \n 1 1 \n 1 1 \n 1 1 \n .2 .8 .9 \n 1 80 5 \n 0 \n",
      " 1 1500 150 \n .1 0 1 \n 1 1 \n 80 20 \n 97 3 \n .02 .9 2 \n 90 90 1 \n 0 \n",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    const Input input = Parse(text);
    const HerdPosterior posterior(input.herdSize, input.prevalence, input.sensitivity, input.specificity);
    const int limit = DesignCountLimit(input.herdSize, input.prev0);
    for (std::uint64_t seed : {1u, 2u}) {
      SCOPED_TRACE(seed);
      RandomSource searchRandom(seed), wholeRandom(seed);
      const std::vector<SampleSizeRow> rows = SearchSampleSize(input, searchRandom);
      const HerdSamples herds = DrawHerdSamples(input, wholeRandom);
      std::size_t t = 0;
      bool decides = false;
      for (int n = input.from; n <= input.to; n += input.step, ++t) {
        SCOPED_TRACE(n);
        const ReactorHistogram histogram = SimulateReactors(input, herds, n, wholeRandom);
        SampleSizeRow row{n, -1, 0.0};
        long long decided = 0;
        for (int k = 0; k <= n; ++k) {
          if (histogram.count[k] == 0) continue;
          const std::vector<double> post = posterior.Posterior(n, k);
          const long double atMost = std::accumulate(post.begin(), post.begin() + limit + 1, 0.0L);
          const long double p0 = input.crit == 0 ? atMost : std::accumulate(post.begin() + limit + 1, post.end(), 0.0L);
          if (!(p0 >= input.p1)) continue;
          decided += histogram.count[k];
          if (input.crit == 0 || row.cutPoint < 0) row.cutPoint = k;
        }
        row.probability = static_cast<double>(decided) / input.mcx;
        decides = decides || decided > 0;
        ASSERT_LT(t, rows.size());
        EXPECT_EQ(rows[t].sampleSize, row.sampleSize);
        EXPECT_EQ(rows[t].cutPoint, row.cutPoint);
        EXPECT_EQ(rows[t].probability, row.probability);
        if (row.probability >= input.p2) break;
      }
      EXPECT_EQ(rows.size(), std::min<std::size_t>(t + 1, (input.to - input.from) / input.step + 1));
      EXPECT_EQ(searchRandom.NextSeed(), wholeRandom.NextSeed());  // the run's stream kept
      EXPECT_TRUE(decides);
    }
  }
}

// Every line's values outside the range they have a meaning in, each refused
// with its line and value named (line 6 in both of its forms: a target
// probability, and 2 for one fixed sample size).
TEST(Tovrel4, BadInputIsRefusedWithItsLine) {
  const std::string lines2To5 = " 0 0 1 \n 1 1 \n 90 10 \n 95 5 \n";
  const auto input = [&](const std::string& line1, const std::string& line6, const std::string& line7,
                         const std::string& lines2to5) {
    return line1 + " \n" + lines2to5 + line6 + " \n" + line7 + " \n 0 \n";
  };
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {input(" 0 1 20", " .1 .9 .75", " 1 20 1", lines2To5),
       "hinput.txt: line 1: the Monte Carlo size MCx must lie in [2, 10000000], not 1"},
      {input(" 0 100 0", " .1 .9 .75", " 1 20 1", lines2To5),
       "hinput.txt: line 1: the population size N must lie in [1, 1000000], not 0"},
      {input(" 2 100 20", " .1 .9 .75", " 1 20 1", lines2To5),
       "hinput.txt: line 1: the criterion code must be 0 or 1, not 2"},
      {input(" 0 100 20", " .1 .9 .75", " 1 20 1", " 0 0 0 \n 1 1 \n 90 10 \n 95 5 \n"),
       "hinput.txt: line 2: the Beta distribution of the true prevalence needs two positive shapes"},
      {input(" 0 100 20", " .1 .9 .75", " 1 20 1", " 1.5 0 1 \n 1 1 \n 90 10 \n 95 5 \n"),
       "hinput.txt: line 2: the true prevalence must lie in [0, 1]"},
      {input(" 0 100 20", " .1 .9 .75", " 1 20 1", " .3 .2 2 \n 1 1 \n 90 10 \n 95 5 \n"),
       "hinput.txt: line 2: a uniform true prevalence needs 0 <= tp1 < tp2 <= 1"},
      {input(" 0 100 20", " .1 .9 .75", " 1 20 1", " .3 .3 7 \n 1 1 \n 90 10 \n 95 5 \n"),
       "hinput.txt: line 2: the kind of the true-prevalence distribution must be 0 (Beta), 1 (one value) or 2 "
       "(uniform), not 7"},
      {input(" 0 100 20", " .1 .9 .75", " 1 20 1", " 0 0 1 \n 0 1 \n 90 10 \n 95 5 \n"),
       "hinput.txt: line 3: the Beta prior of the prevalence needs two positive shapes"},
      {input(" 0 100 20", " .1 .9 .75", " 1 20 1", " 0 0 1 \n 1 1 \n 90 -1 \n 95 5 \n"),
       "hinput.txt: line 4: the Beta prior of the sensitivity needs two positive shapes"},
      {input(" 0 100 20", " .1 .9 .75", " 1 20 1", " 0 0 1 \n 1 1 \n 90 10 \n 0 5 \n"),
       "hinput.txt: line 5: the Beta prior of the specificity needs two positive shapes"},
      // A design prevalence typed as a percentage, and its neighbours.
      {input(" 0 100 20", " 5 .95 .95", " 1 20 1", lines2To5), "hinput.txt: line 6: prev0 must lie in [0, 1]"},
      {input(" 0 100 20", " -3 .95 .95", " 1 20 1", lines2To5), "hinput.txt: line 6: prev0 must lie in [0, 1]"},
      {input(" 0 100 20", " .05 95 .95", " 1 20 1", lines2To5), "hinput.txt: line 6: p1 must lie in [0, 1]"},
      {input(" 0 100 20", " .05 -7 .95", " 1 20 1", lines2To5), "hinput.txt: line 6: p1 must lie in [0, 1]"},
      {input(" 0 100 20", " .05 .95 95", " 1 20 1", lines2To5),
       "hinput.txt: line 6: p2 must lie in [0, 1] (or be 2, with the range n n 1 on line 7, for one fixed sample "
       "size)"},
      {input(" 0 100 20", " .05 .95 1.5", " 1 20 1", lines2To5),
       "hinput.txt: line 6: p2 must lie in [0, 1] (or be 2, with the range n n 1 on line 7, for one fixed sample "
       "size)"},
      {input(" 0 100 20", " .05 .95 2", " 1 20 1", lines2To5),
       "hinput.txt: line 6: p2 = 2 asks for one fixed sample size, so line 7 must give that one size (n n 1), not "
       "the range 1 to 20"},
      {input(" 0 100 20", " .1 .9 .75", " 0 20 1", lines2To5),
       "hinput.txt: line 7: the first sample size must be at least 1"},
      {input(" 0 100 20", " .1 .9 .75", " 1 20 0", lines2To5),
       "hinput.txt: line 7: the step of the sample sizes must be at least 1"},
      {input(" 0 100 20", " .1 .9 .75", " 1 21 1", lines2To5),
       "hinput.txt: line 7: the last sample size must not exceed the population size"},
      {input(" 0 100 20", " .1 .9 .75", " 5 4 1", lines2To5),
       "hinput.txt: line 7: the first sample size, 5, exceeds the last, 4"},
      {input(" 0 100 200000", " .1 .9 .75", " 1 100000 1", lines2To5),
       "hinput.txt: line 7: the last sample size must be at most 99999"},
      {" 0 100 20 \n 0 0 1 \n 1 1 \n 90 10 \n 95 5 \n .1 .9 .75 \n 1 20 1 \n",
       "hinput.txt: the file ends at line 8 before all values are read"},
  };
  for (const auto& c : cases) EXPECT_EQ(testing::ErrorText([&] { Parse(c.text); }), c.message);
  // The edges of the ranges are values with a meaning.
  for (const char* line6 : {" 0 0 0", " 1 1 1", " .05 .95 2", " .05 .95 2.5"}) {
    SCOPED_TRACE(line6);
    EXPECT_NO_THROW(Parse(input(" 0 100 20", line6, " 17 17 1", lines2To5)));
  }
}

}  // namespace
}  // namespace engines::tovrel4
