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
namespace {

void Require(bool ok, std::string_view fileName, const std::string& problem) {
  if (!ok) throw FileError(fileName, problem);
}

bool PositiveShapes(BetaShapes s) { return s.a > 0 && s.b > 0; }

// Herds per block of the reactor simulation. Each block of a pass draws from
// its own generator, seeded from the run's in block order, so that the blocks
// share the run's threads and a seed gives the same counts on any number of
// threads.
constexpr int kHerdsPerBlock = 2048;

}  // namespace

void CheckInput(const Input& in, std::string_view file) {
  CheckCriterion(file, in.crit);
  Require(in.mcx >= 2 && in.mcx <= kMaxMonteCarloSize, file,
          "line 1: the Monte Carlo size must be between 2 and " + std::to_string(kMaxMonteCarloSize));
  Require(in.herdSize >= 1 && in.herdSize <= kMaxHerdSize, file,
          "line 1: the population size must be between 1 and " + std::to_string(kMaxHerdSize));
  if (in.tdens == kBetaParameter) {
    Require(in.tp1 > 0 && in.tp2 > 0, file,
            "line 2: the Beta distribution of the true prevalence needs positive shapes");
  } else if (in.tdens == kUniformParameter) {
    Require(in.tp1 >= 0 && in.tp1 < in.tp2 && in.tp2 <= 1, file,
            "line 2: the uniform true prevalence needs 0 <= lower < upper <= 1");
  } else {
    Require(in.tp1 >= 0 && in.tp1 <= 1, file, "line 2: the true prevalence must lie in [0, 1]");
  }
  Require(PositiveShapes(in.prevalence), file, "line 3: the prevalence prior needs positive shapes");
  Require(PositiveShapes(in.sensitivity), file, "line 4: the sensitivity prior needs positive shapes");
  Require(PositiveShapes(in.specificity), file, "line 5: the specificity prior needs positive shapes");
  Require(in.to <= in.herdSize, file, "line 7: the last sample size must not exceed the population size");
  CheckSampleSizeRange(file, in.from, in.to, in.step);
}

double EstimatedWork(const Input& in, bool oneCountPerSize) {
  const double herd = in.herdSize + 1.0;
  const bool freeHerd = oneCountPerSize && in.tp1 == 0 && in.crit == 0 && in.tdens == 1;
  // The parameter samples (each drawn again until its variance is close
  // enough, at most kMaxParameterSampleDraws times) and the prior.
  double steps = 3.0 * kMaxParameterSampleDraws * in.mcx + herd;
  for (long long n = in.from; n <= in.to && in.step > 0; n += in.step) {
    const double size = n + 1.0;
    // the simulated herds, at most kMaxHistogramPasses times (or the false-positive distribution)
    steps += freeHerd ? size : static_cast<double>(kMaxHistogramPasses) * in.mcx;
    steps += herd * size;  // the prior-weighted sums over d and the diseased units i in the sample
    // n + 1 terms for each count decided: every distinct count in the search
    steps += size * (oneCountPerSize ? 1.0 : std::min(size, 1.0 * in.mcx));
  }
  return steps;
}

void CheckWork(const Input& in, std::string_view file, bool oneCountPerSize) {
  const auto estimate = [&](const Input& input) { return EstimatedWork(input, oneCountPerSize); };
  CheckWorkBudget(
      file, estimate(in),
      {CutField("the Monte Carlo size MCx (line 1)", in, estimate, [](Input& u) { u.mcx = std::min(u.mcx, 30000); }),
       CutField("the population size N (line 1)", in, estimate,
                [](Input& u) {
                  u.herdSize = std::min(u.herdSize, 2000);
                  u.to = std::min(u.to, u.herdSize);
                }),
       CutField("the range of sample sizes (line 7)", in, estimate,
                [](Input& u) { u.to = static_cast<int>(std::min<long long>(u.to, u.from + 1999LL * u.step)); })});
}

Input ReadInput(FreeFormatReader& reader) {
  Input in;
  double unused = 0;
  reader.Read(in.crit, in.mcx, in.herdSize);
  reader.Read(in.tp1, in.tp2, in.tdens);
  reader.Read(in.prevalence.a, in.prevalence.b);
  reader.Read(in.sensitivity.a, in.sensitivity.b);
  reader.Read(in.specificity.a, in.specificity.b);
  reader.Read(in.prev0, in.p1, in.p2);
  reader.Read(in.from, in.to, in.step);
  reader.Read(unused);
  CheckInput(in, reader.FileName());
  return in;
}

HerdSamples DrawHerdSamples(const Input& in, RandomSource& random) {
  const std::size_t size = static_cast<std::size_t>(in.mcx);
  HerdSamples herds;
  std::vector<double> prevalence(size);
  DrawParameterSample(prevalence, in.tp1, in.tp2, in.tdens, kHistogramTolerance, random);
  herds.diseased.resize(size);
  std::vector<double> diseased(size);
  for (std::size_t i = 0; i < size; ++i) {
    herds.diseased[i] = static_cast<int>(std::floor(prevalence[i] * in.herdSize + 0.5));
    diseased[i] = herds.diseased[i];
  }
  herds.meanDiseased = ArrayMean(diseased);
  herds.se.resize(size);
  herds.sp.resize(size);
  DrawParameterSample(herds.se, in.sensitivity.a, in.sensitivity.b, kBetaParameter, kHistogramTolerance, random);
  DrawParameterSample(herds.sp, in.specificity.a, in.specificity.b, kBetaParameter, kHistogramTolerance, random);
  herds.truePositive.resize(size);
  herds.falsePositive.resize(size);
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
  const double expected =
      n * (1 - spBar) + (static_cast<double>(n) / herdSize) * herds.meanDiseased * (seBar + spBar - 1);
  const int herdCount = static_cast<int>(herds.diseased.size());
  const int blocks = (herdCount + kHerdsPerBlock - 1) / kHerdsPerBlock;
  const std::size_t width = static_cast<std::size_t>(n) + 1;
  ReactorHistogram result;
  std::vector<int> count(width);
  std::vector<int> blockCounts(static_cast<std::size_t>(blocks) * width);
  std::vector<long long> blockTotals(static_cast<std::size_t>(blocks));
  std::vector<std::uint64_t> seeds(static_cast<std::size_t>(blocks));
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int pass = 1; pass <= kMaxHistogramPasses; ++pass) {
    for (std::uint64_t& seed : seeds) seed = random.NextSeed();
    std::fill(blockCounts.begin(), blockCounts.end(), 0);
    ParallelFor(blocks, static_cast<double>(herdCount) * 8, [&](int block) {
      RandomSource blockRandom(seeds[block]);
      int* counts = blockCounts.data() + static_cast<std::size_t>(block) * width;
      long long total = 0;
      const int last = std::min(herdCount, (block + 1) * kHerdsPerBlock);
      for (int i = block * kHerdsPerBlock; i < last; ++i) {
        const int d = herds.diseased[i];
        int y = 0;  // diseased units in the sample
        if (d == 0) {
          y = 0;
        } else if (n == herdSize) {
          y = d;
        } else if (n < herdSize / 2) {
          y = blockRandom.Hypergeometric(n, d, herdSize);
        } else {
          y = d - blockRandom.Hypergeometric(herdSize - n, d, herdSize);
        }
        // The binomial probabilities are taken in single precision.
        const int truePositives = y == 0 ? 0 : blockRandom.Binomial(y, herds.truePositive[i], herds.countTables);
        const int falsePositives =
            n - y == 0 ? 0 : blockRandom.Binomial(n - y, herds.falsePositive[i], herds.countTables);
        const int k = truePositives + falsePositives;
        ++counts[k];
        total += k;
      }
      blockTotals[block] = total;
    });
    std::fill(count.begin(), count.end(), 0);
    long long total = 0;
    for (int block = 0; block < blocks; ++block) {
      const int* counts = blockCounts.data() + static_cast<std::size_t>(block) * width;
      for (std::size_t k = 0; k < width; ++k) count[k] += counts[k];
      total += blockTotals[block];
    }
    const double distance = ExpectedCountDistance(static_cast<double>(total) / in.mcx, expected);
    if (distance < bestDistance || result.count.empty()) {
      bestDistance = distance;
      result.count = count;
      result.passes = pass;
    }
    if (distance < kHistogramTolerance) break;
  }
  return result;
}

std::vector<SampleSizeRow> SearchSampleSize(const Input& in, RandomSource& random) {
  CheckInput(in, kInputFile);
  const HerdSamples herds = DrawHerdSamples(in, random);
  const HerdPosterior posterior(in.herdSize, in.prevalence, in.sensitivity, in.specificity);
  BetaBinomialRows rowsKept(posterior);
  const int limit = DesignCountLimit(in.herdSize, in.prev0);
  const bool above = in.crit != 0;
  std::vector<SampleSizeRow> rows;
  std::vector<int> counts;
  for (long long size = in.from; size >= 1 && size <= in.to; size += in.step) {
    const SizeProgress progress(in.from, in.to, in.step, size);
    const int n = static_cast<int>(size);
    const ReactorHistogram histogram = SimulateReactors(in, herds, n, random);
    counts.clear();  // the distinct reactor counts, increasing
    for (int k = 0; k <= n; ++k) {
      if (histogram.count[k] > 0) counts.push_back(k);
    }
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
      if (!(p0[j] >= in.p1)) continue;  // no decision for this count
      decidedHerds += histogram.count[counts[j]];
      if (smallest < 0) smallest = counts[j];
      largest = counts[j];
    }
    if (largest >= 0) row.cutPoint = in.crit == 0 ? largest : smallest;
    // One division of whole counts, so that a probability of 1 is exactly 1.
    row.probability = static_cast<double>(decidedHerds) / in.mcx;
    rows.push_back(row);
    if (row.probability >= in.p2) break;
  }
  return rows;
}

const char* OutputFileName(const Input& in) { return std::trunc(in.p2) == 2 ? kFixedOutputFile : kSearchOutputFile; }

void RunInCurrentDirectory(RandomSource& random) {
  FreeFormatReader reader = FreeFormatReader::Open(kInputFile);
  const Input input = ReadInput(reader);
  CheckWork(input, kInputFile, false);
  const std::vector<SampleSizeRow> rows = SearchSampleSize(input, random);
  WriteOutputFile(OutputFileName(input), FormatSampleSizeRecords(rows));
}

}  // namespace engines::tovrel4
