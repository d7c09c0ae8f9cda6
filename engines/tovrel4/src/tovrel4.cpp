/*
 * Reads and checks the input, refuses runs over the work budget, then searches the sample sizes
 * and writes the records, in that order (RunInCurrentDirectory). The Monte Carlo herds are drawn
 * once, before any simulation, and every call to SimulateReactors reads them unchanged. For each
 * size, the reactor counts simulated over those herds are each decided by their exact posterior,
 * and the search stops at the first size whose share of decided herds reaches p2. One RandomSource
 * feeds both the herd draws and the simulation, so the order of draws fixes the output for a given
 * seed.
 */
#include "tovrel4/tovrel4.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engines/engine_error.h"
#include "engines/engine_main.h"
#include "engines/parallel.h"
#include "engines/progress.h"
#include "engines/sample_size_input.h"
#include "engines/sampling.h"
#include "engines/work_budget.h"

namespace engines::tovrel4 {

void CheckInput(const Input& in, std::string_view file, Layout layout) {
  CheckCriterion(file, in.crit);
  CheckMonteCarloSize(file, 1, "Monte Carlo size MCx", in.mcx, 2);
  if (in.herdSize < 1 || in.herdSize > kMaxHerdSize) {
    throw FileError(file, "line 1: the population size N must lie in [1, " + std::to_string(kMaxHerdSize) + "], not " +
                              std::to_string(in.herdSize));
  }
  CheckSampleSizeLines(file, in, layout == Layout::Search ? Target::ProbabilityOrFixedSample : Target::Probability);
  // Sampling is without replacement, so no sample size may exceed the herd. This is checked before
  // the range itself.
  if (in.to > in.herdSize) {
    throw FileError(file, "line 7: the last sample size must not exceed the population size");
  }
  CheckSampleSizeRange(file, in.from, in.to, in.step);
}

double EstimatedWork(const Input& in, Layout layout) {
  const bool oneCountPerSize = layout == Layout::Approximate;
  const double herd = in.herdSize + 1.0;
  // In the approximate layout, with tp1 0, criterion 0 and a fixed density, a size costs n + 1
  // steps instead of kMostPasses passes over MCx herds.
  const bool freeHerd = oneCountPerSize && in.tp1 == 0 && in.crit == 0 && in.tdens == kFixedParameter;
  // The parameter samples (drawn again until they match the priors) and the prior.
  double steps = MatchedParameterSampleWork(in.mcx) + herd;
  // The test on step keeps the loop finite even if a step of zero or less reaches here.
  for (long long n = in.from; n <= in.to && in.step > 0; n += in.step) {
    const double size = n + 1.0;
    // the simulated herds, at most kMostPasses times (or the false-positive distribution)
    steps += freeHerd ? size : static_cast<double>(kMostPasses) * in.mcx;
    steps += herd * size;  // the prior-weighted sums over d and the diseased units i in the sample
    // n + 1 terms for each count decided: every distinct count in the search
    steps += size * (oneCountPerSize ? 1.0 : std::min(size, 1.0 * in.mcx));
  }
  return steps;
}

void CheckWork(const Input& in, std::string_view file, Layout layout) {
  const auto estimate = [&](const Input& input) { return EstimatedWork(input, layout); };
  CheckWorkBudget(
      file, estimate(in),
      {CutField("the Monte Carlo size MCx (line 1)", in, estimate, [](Input& u) { u.mcx = std::min(u.mcx, 30000); }),
       CutField("the population size N (line 1)", in, estimate,
                [](Input& u) {
                  // Cutting N also pulls the last sample size down, so the trial input still keeps
                  // to ≤ N.
                  u.herdSize = std::min(u.herdSize, 2000);
                  u.to = std::min(u.to, u.herdSize);
                }),
       CutField("the range of sample sizes (line 7)", in, estimate,
                [](Input& u) { u.to = static_cast<int>(std::min<long long>(u.to, u.from + 1999LL * u.step)); })});
}

Input ReadInput(FreeFormatReader& reader, Layout layout) {
  Input in;
  // Only the approximate layout reads this flag. CheckTrailingFlag then judges it.
  std::optional<int> flag;  // the approximate layout's fourth value of line 1
  if (layout == Layout::Approximate) {
    reader.Read(in.crit, in.mcx, in.herdSize, flag);
  } else {
    reader.Read(in.crit, in.mcx, in.herdSize);
  }
  static_cast<SampleSizeLines&>(in) = ReadSampleSizeLines(reader);
  double unused = 0;
  reader.Read(unused);
  CheckTrailingFlag(reader.FileName(), flag, "fourth");
  CheckInput(in, reader.FileName(), layout);
  return in;
}

HerdSamples DrawHerdSamples(const Input& in, RandomSource& random) {
  ParameterSamples samples = DrawMatchedParameterSamples(in, in.mcx, in.herdSize, random);
  const std::size_t size = static_cast<std::size_t>(in.mcx);
  HerdSamples herds;
  herds.diseased.resize(size);
  std::vector<double> diseased(size);
  for (std::size_t i = 0; i < size; ++i) {
    // Rounds half up: for example p = 0.025 and N = 100 give 2.5 + 0.5, so D = 3.
    herds.diseased[i] = static_cast<int>(std::floor(samples.prevalence[i] * in.herdSize + 0.5));
    diseased[i] = herds.diseased[i];
  }
  herds.meanDiseased = ArrayMean(diseased);
  herds.se = std::move(samples.sensitivity);
  herds.sp = std::move(samples.specificity);
  herds.truePositive.resize(size);
  herds.falsePositive.resize(size);
  // Each herd's binomials are prepared once here and reused for every sample size.
  for (std::size_t i = 0; i < size; ++i) {
    herds.truePositive[i] = PreparedBinomial(static_cast<float>(herds.se[i]));
    herds.falsePositive[i] = PreparedBinomial(static_cast<float>(1 - herds.sp[i]));
  }
  herds.countTables = CountTables(in.herdSize);
  return herds;
}

ReactorHistogram SimulateReactors(const Input& in, const HerdSamples& herds, int n, RandomSource& random) {
  const int herdSize = in.herdSize;
  const double seBar = in.sensitivity.a / (in.sensitivity.a + in.sensitivity.b);
  const double spBar = in.specificity.a / (in.specificity.a + in.specificity.b);
  // For example, n = 10, N = 100, mean D 5, Se 0.9 and Sp 0.95 give 0.5 + 0.1 × 5 × 0.85 = 0.925
  // expected reactors.
  const double expected =
      n * (1 - spBar) + (static_cast<double>(n) / herdSize) * herds.meanDiseased * (seBar + spBar - 1);
  return SimulateUntilExpectedMean(
      static_cast<int>(herds.diseased.size()), n, expected, random, [&](int i, RandomSource& draws) {
        const int d = herds.diseased[static_cast<std::size_t>(i)];
        int y = 0;  // diseased units in the sample
        // A herd with no diseased units, or a sample of the whole herd, fixes y without drawing,
        // so no random number is used.
        if (d == 0) {
          y = 0;
        } else if (n == herdSize) {
          y = d;
        } else if (n < herdSize / 2) {
          y = draws.Hypergeometric(n, d, herdSize);
        } else {
          // When the sample is large, the diseased units among the N − n units left out are drawn
          // instead, and y is d minus those. Either way y follows the same distribution.
          y = d - draws.Hypergeometric(herdSize - n, d, herdSize);
        }
        // The binomial probabilities are taken in single precision.
        const int truePositives = y == 0 ? 0 : draws.Binomial(y, herds.truePositive[i], herds.countTables);
        const int falsePositives = n - y == 0 ? 0 : draws.Binomial(n - y, herds.falsePositive[i], herds.countTables);
        return truePositives + falsePositives;
      });
}

std::vector<SampleSizeRow> SearchSampleSize(const Input& in, RandomSource& random, long long* passes) {
  // Checked again because this function can be called without ReadInput.
  CheckInput(in, kInputFile, Layout::Search);
  const HerdSamples herds = DrawHerdSamples(in, random);
  const HerdPosterior posterior(in.herdSize, in.prevalence, in.sensitivity, in.specificity);
  BetaBinomialRows rowsKept(posterior);
  const int limit = DesignCountLimit(in.herdSize, in.prev0);
  const bool above = in.crit != 0;
  std::vector<SampleSizeRow> rows;
  std::vector<int> counts;
  // Size is a long long, so adding the step cannot overflow before the test against to.
  for (long long size = in.from; size >= 1 && size <= in.to; size += in.step) {
    const SizeProgress progress(in.from, in.to, in.step, size);
    const int n = static_cast<int>(size);
    const ReactorHistogram histogram = SimulateReactors(in, herds, n, random);
    if (passes != nullptr) *passes += histogram.passes;
    counts.clear();  // the distinct reactor counts, increasing
    for (int k = 0; k <= n; ++k) {
      if (histogram.count[k] > 0) counts.push_back(k);
    }
    // The last argument is the largest count seen, or -1 when the histogram is empty.
    const DesignProbability design(posterior, n, limit, &rowsKept, counts.empty() ? -1 : counts.back());
    // Every distinct count has its exact posterior: the posterior probability
    // need not be monotone in the count (tests whose Se + Sp < 1 has prior
    // mass, or vague priors, can make it rise again), so no count's decision
    // is taken from its neighbours'.
    const std::vector<double> p0 = design.Probabilities(counts, above, &rowsKept);
    SampleSizeRow row{n, -1, 0.0};
    long long decidedHerds = 0;
    int smallest = -1, largest = -1;
    for (std::size_t j = 0; j < counts.size(); ++j) {
      // Written as a negation, this also skips a NaN probability.
      if (!(p0[j] >= in.p1)) continue;  // no decision for this count
      decidedHerds += histogram.count[counts[j]];
      if (smallest < 0) smallest = counts[j];
      largest = counts[j];
    }
    // Criterion 0 reports the largest deciding count and criterion 1 the smallest. The cut point
    // stays -1 when no count decides.
    if (largest >= 0) row.cutPoint = in.crit == 0 ? largest : smallest;
    // One division of whole counts, so that a probability of 1 is exactly 1.
    row.probability = static_cast<double>(decidedHerds) / in.mcx;
    rows.push_back(row);
    // Stops at the first size that reaches p2. Otherwise every size of the range gets a row.
    if (row.probability >= in.p2) break;
  }
  return rows;
}

const char* OutputFileName(const Input& in) {
  return SelectsFixedSampleFile(in.p2) ? kFixedOutputFile : kSearchOutputFile;
}

void RunInCurrentDirectory(RandomSource& random) {
  FreeFormatReader reader = FreeFormatReader::Open(kInputFile);
  const Input input = ReadInput(reader, Layout::Search);
  CheckWork(input, kInputFile, Layout::Search);
  const std::vector<SampleSizeRow> rows = SearchSampleSize(input, random);
  // The other output's temporary files left by killed runs go too.
  RemoveAbandonedTemporaries(SelectsFixedSampleFile(input.p2) ? kSearchOutputFile : kFixedOutputFile);
  // The file is chosen from p2: houtputf.txt for the fixed sample size, else houtput.txt.
  WriteOutputFile(OutputFileName(input), FormatSampleSizeRecords(rows));
}

}  // namespace engines::tovrel4
