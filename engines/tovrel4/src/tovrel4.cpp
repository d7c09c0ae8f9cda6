#include "tovrel4/tovrel4.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engines/engine_error.h"
#include "engines/engine_main.h"
#include "engines/progress.h"
#include "engines/sampling.h"

namespace engines::tovrel4 {
namespace {

void Require(bool ok, std::string_view file_name, const std::string& problem) {
  if (!ok) throw FileError(file_name, problem);
}

bool PositiveShapes(BetaShapes s) { return s.a > 0 && s.b > 0; }

}  // namespace

void CheckInput(const Input& in, std::string_view file) {
  Require(in.mcx >= 2 && in.mcx <= kMaxMonteCarloSize, file,
          "line 1: the Monte Carlo size must be between 2 and " + std::to_string(kMaxMonteCarloSize));
  Require(in.herd_size >= 1 && in.herd_size <= kMaxHerdSize, file,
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
  Require(in.from >= 1, file, "line 7: the first sample size must be at least 1");
  Require(in.step >= 1, file, "line 7: the step of the sample sizes must be at least 1");
  Require(in.to <= in.herd_size, file, "line 7: the last sample size must not exceed the population size");
}

Input ReadInput(FreeFormatReader& reader) {
  Input in;
  double unused = 0;
  reader.Read(in.crit, in.mcx, in.herd_size);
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
    herds.diseased[i] = static_cast<int>(std::floor(prevalence[i] * in.herd_size + 0.5));
    diseased[i] = herds.diseased[i];
  }
  herds.mean_diseased = ArrayMean(diseased);
  herds.se.resize(size);
  herds.sp.resize(size);
  DrawParameterSample(herds.se, in.sensitivity.a, in.sensitivity.b, kBetaParameter, kHistogramTolerance, random);
  DrawParameterSample(herds.sp, in.specificity.a, in.specificity.b, kBetaParameter, kHistogramTolerance, random);
  return herds;
}

ReactorHistogram SimulateReactors(const Input& in, const HerdSamples& herds, int n, RandomSource& random) {
  const int N = in.herd_size;
  const double se_bar = in.sensitivity.a / (in.sensitivity.a + in.sensitivity.b);
  const double sp_bar = in.specificity.a / (in.specificity.a + in.specificity.b);
  const double expected = n * (1 - sp_bar) + (static_cast<double>(n) / N) * herds.mean_diseased * (se_bar + sp_bar - 1);
  ReactorHistogram result;
  std::vector<int> count(static_cast<std::size_t>(n) + 1);
  double best_distance = std::numeric_limits<double>::infinity();
  for (int pass = 1; pass <= kMaxHistogramPasses; ++pass) {
    std::fill(count.begin(), count.end(), 0);
    long long total = 0;
    for (std::size_t i = 0; i < herds.diseased.size(); ++i) {
      const int D = herds.diseased[i];
      int y = 0;  // diseased units in the sample
      if (D == 0) {
        y = 0;
      } else if (n == N) {
        y = D;
      } else if (n < N / 2) {
        y = random.Hypergeometric(n, D, N);
      } else {
        y = D - random.Hypergeometric(N - n, D, N);
      }
      // The binomial probabilities are taken in single precision.
      const int true_positives = y == 0 ? 0 : random.Binomial(y, static_cast<float>(herds.se[i]));
      const int false_positives = n - y == 0 ? 0 : random.Binomial(n - y, static_cast<float>(1 - herds.sp[i]));
      const int k = true_positives + false_positives;
      ++count[k];
      total += k;
    }
    const double distance = ExpectedCountDistance(static_cast<double>(total) / in.mcx, expected);
    if (distance < best_distance || result.count.empty()) {
      best_distance = distance;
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
  const HerdPosterior posterior(in.herd_size, in.prevalence, in.sensitivity, in.specificity);
  const int limit = DesignCountLimit(in.herd_size, in.prev0);
  std::vector<SampleSizeRow> rows;
  for (long long size = in.from; size >= 1 && size <= in.to; size += in.step) {
    const SizeProgress progress(in.from, in.to, in.step, size);
    const int n = static_cast<int>(size);
    const ReactorHistogram histogram = SimulateReactors(in, herds, n, random);
    std::vector<int> counts;  // the distinct reactor counts, increasing
    for (int k = 0; k <= n; ++k) {
      if (histogram.count[k] > 0) counts.push_back(k);
    }
    const DesignProbability design(posterior, n, limit);
    const std::vector<double> p0 = design.Probabilities(counts, in.crit != 0);
    SampleSizeRow row{n, -1, 0.0};
    long long decided_herds = 0;
    int smallest = -1, largest = -1;
    for (std::size_t j = 0; j < counts.size(); ++j) {
      if (!(p0[j] >= in.p1)) continue;  // no decision for this count
      decided_herds += histogram.count[counts[j]];
      if (smallest < 0) smallest = counts[j];
      largest = counts[j];
    }
    if (largest >= 0) row.cut_point = in.crit == 0 ? largest : smallest;
    // One division of whole counts, so that a probability of 1 is exactly 1.
    row.probability = static_cast<double>(decided_herds) / in.mcx;
    rows.push_back(row);
    if (row.probability >= in.p2) break;
  }
  return rows;
}

const char* OutputFileName(const Input& in) { return std::trunc(in.p2) == 2 ? kFixedOutputFile : kSearchOutputFile; }

void RunInCurrentDirectory(RandomSource& random) {
  FreeFormatReader reader = FreeFormatReader::Open(kInputFile);
  const Input input = ReadInput(reader);
  const std::vector<SampleSizeRow> rows = SearchSampleSize(input, random);
  WriteOutputFile(OutputFileName(input), FormatSampleSizeRecords(rows));
}

}  // namespace engines::tovrel4
