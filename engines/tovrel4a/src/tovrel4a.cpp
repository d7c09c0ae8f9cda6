#include "tovrel4a/tovrel4a.h"

#include <climits>
#include <vector>

#include "engines/engine_main.h"
#include "engines/free_format_reader.h"
#include "engines/herd_posterior.h"
#include "engines/progress.h"
#include "engines/sample_size_input.h"

namespace engines::tovrel4a {
namespace {

struct Candidate {
  int cutPoint = -1;
  double probability = 0;
};

// A disease-free herd: the exact beta-binomial distribution of the false
// positives among n units; the candidate is the first count whose cumulative
// probability reaches p2 (the whole distribution, at k = n, counts as 1).
Candidate FromFalsePositives(const HerdPosterior& posterior, int n, double p2) {
  const std::vector<long double> f = posterior.FalsePositiveDistribution(n);
  long double cumulative = 0;
  for (int k = 0; k <= n; ++k) {
    cumulative = k == n ? 1.0L : cumulative + f[k];
    if (cumulative >= p2) return {k, static_cast<double>(cumulative)};
  }
  return {-1, static_cast<double>(cumulative)};
}

// Otherwise: the simulated reactor counts, accumulated from the smallest count
// up (crit 0) or from the largest down, as whole counts divided once.
Candidate FromHistogram(const tovrel4::Input& in, const tovrel4::HerdSamples& herds, int n, RandomSource& random) {
  const ReactorHistogram histogram = tovrel4::SimulateReactors(in, herds, n, random);
  long long herdsCounted = 0;
  for (int step = 0; step <= n; ++step) {
    const int k = in.crit == 0 ? step : n - step;
    herdsCounted += histogram.count[k];
    const double cumulative = static_cast<double>(herdsCounted) / in.mcx;
    if (histogram.count[k] > 0 && cumulative >= in.p2) return {k, cumulative};
  }
  return {-1, static_cast<double>(herdsCounted) / in.mcx};
}

}  // namespace

SampleSizeRow FindSampleSize(const tovrel4::Input& in, RandomSource& random) {
  tovrel4::CheckInput(in, kInputFile, tovrel4::Layout::Approximate);
  const tovrel4::HerdSamples herds = tovrel4::DrawHerdSamples(in, random);
  const HerdPosterior posterior(in.herdSize, in.prevalence, in.sensitivity, in.specificity);
  const int limit = DesignCountLimit(in.herdSize, in.prev0);
  const bool freeHerd = in.tp1 == 0 && in.crit == 0 && in.tdens == 1;
  long long size = in.from;
  for (; size >= 1 && size <= in.to; size += in.step) {
    const SizeProgress progress(in.from, in.to, in.step, size);
    const int n = static_cast<int>(size);
    // A size where no count reaches p2 has no candidate (none is carried over).
    const Candidate candidate =
        freeHerd ? FromFalsePositives(posterior, n, in.p2) : FromHistogram(in, herds, n, random);
    if (candidate.cutPoint < 0) continue;
    const DesignProbability design(posterior, n, limit);
    const double p0 = in.crit == 0 ? design.AtMost(candidate.cutPoint) : design.Above(candidate.cutPoint);
    if (p0 >= in.p1) return {n, candidate.cutPoint, candidate.probability};
  }
  // The first size beyond the range (a value this large is written as
  // asterisks), with no decision and so no probability of reaching one. The
  // last candidate's probability, the share of herds whose reactor count
  // reaches the candidate cut-point, is at least p2 by its choice and would
  // read as a target met.
  const int beyond = size > INT_MAX ? INT_MAX : static_cast<int>(size);
  return {beyond, -1, 0.0};
}

void RunInCurrentDirectory(RandomSource& random) {
  FreeFormatReader reader = FreeFormatReader::Open(kInputFile);
  const tovrel4::Input input = tovrel4::ReadInput(reader, tovrel4::Layout::Approximate);
  CheckSizeAfterRange(kInputFile, input.from, input.to, input.step);
  tovrel4::CheckWork(input, kInputFile, tovrel4::Layout::Approximate);
  const SampleSizeRow row = FindSampleSize(input, random);
  WriteOutputFile(kOutputFile, FormatSampleSizeRecords(std::span<const SampleSizeRow>(&row, 1)));
}

}  // namespace engines::tovrel4a
