#include "mastik1/mastik1.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <numeric>
#include <string>
#include <thread>

#include "engines/decision_boundary.h"
#include "engines/engine_error.h"
#include "engines/engine_main.h"
#include "engines/herd_gibbs.h"
#include "engines/numerics.h"
#include "engines/progress.h"
#include "engines/sampling.h"

namespace engines::mastik1 {
namespace {

HerdPriors Priors(const SampleSizeLines& l) { return {l.prevalence, l.sensitivity, l.specificity}; }

// The apparent prevalence of every draw in single precision, as the binomial
// deviates take it, and the mean of the true-prevalence sample.
struct Draws {
  std::vector<float> ap;
  double mean_p = 0;
};

Draws DrawApparentPrevalences(const Input& input, RandomSource& random) {
  const ParameterSamples s = DrawParameterSamples(input.lines, input.mcx, random);
  Draws d;
  d.ap.resize(input.mcx);
  for (int i = 0; i < input.mcx; ++i) {
    d.ap[i] = static_cast<float>(ApparentPrevalence(s.prevalence[i], s.sensitivity[i], s.specificity[i]));
  }
  d.mean_p = ArrayMean(s.prevalence);
  return d;
}

// Reactor counts among n of every draw: all n without a draw when AP is 1.
std::vector<std::int64_t> Histogram(const std::vector<float>& ap, int n, RandomSource& random, std::int64_t& total) {
  std::vector<std::int64_t> count(static_cast<std::size_t>(n) + 1, 0);
  total = 0;
  for (float a : ap) {
    const int k = a == 1.0f ? n : random.Binomial(n, a);
    ++count[k];
    total += k;
  }
  return count;
}

// decisions[j] := Decide(n, counts[j]) for j in `which`, with generators seeded by seeds[j].
void DecideSome(const Input& input, int n, const std::vector<int>& counts, const std::vector<std::uint64_t>& seeds,
                std::span<const int> which, std::vector<char>& decisions, unsigned threads) {
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::atomic<bool> failed{false};
  auto work = [&] {
    try {
      for (std::size_t w = next++; w < which.size() && !failed; w = next++) {
        const int j = which[w];
        RandomSource chain_random(seeds[j]);
        decisions[j] = Decide(input, n, counts[j], chain_random) ? 1 : 0;
      }
    } catch (...) {
      if (!failed.exchange(true)) failure = std::current_exception();
    }
  };
  const unsigned workers = static_cast<unsigned>(std::min<std::size_t>(threads, which.size()));
  if (workers <= 1) {
    work();
  } else {
    std::vector<std::thread> pool;
    pool.reserve(workers);
    for (unsigned t = 0; t < workers; ++t) pool.emplace_back(work);
    for (auto& t : pool) t.join();
  }
  if (failure) std::rethrow_exception(failure);
}

// A size's search first decides the two counts beside the last size's
// boundary: the boundary rarely moves by more than a count.
constexpr int kBoundaryPair = 2;

// The candidate cut-point of mastik1a: the first count at which the reactor
// distribution, accumulated from 0 up (crit 0) or from n down, reaches p2.
struct Candidate {
  int cut = -1;
  double probability = 0;
};

// The beta-binomial distribution of false positives in a disease-free herd:
// f(k) = C(n, k) B(n - k + a, k + b) / B(a, b), by its ratio recurrence in
// extended precision. The last count completes the distribution (sum 1).
Candidate FreeHerdCandidate(const Input& input, int n) {
  const double a = input.lines.specificity.a, b = input.lines.specificity.b;
  long double f = std::exp(static_cast<long double>(LogBetaFunction(n + a, b)) - LogBetaFunction(a, b));
  long double sum = 0;
  for (int k = 0; k <= n; ++k) {
    sum = k == n ? 1.0L : sum + f;
    if (sum >= input.lines.p2) return {k, static_cast<double>(sum)};
    if (k == n) break;
    f *= static_cast<long double>(n - k) / (k + 1) * ((k + b) / (n - k - 1 + a));
  }
  return {-1, 1.0};
}

Candidate HistogramCandidate(const Input& input, int n, const std::vector<float>& ap, double mean_p,
                             RandomSource& random) {
  const SampleSizeLines& l = input.lines;
  const double se_bar = l.sensitivity.Mean(), sp_bar = l.specificity.Mean();
  const double expected = n * (1 - sp_bar) + n * mean_p * (se_bar + sp_bar - 1);
  std::vector<std::int64_t> best;
  double best_distance = std::numeric_limits<double>::infinity();
  for (int pass = 0; pass < kMaxHistogramPasses; ++pass) {
    std::int64_t total = 0;
    std::vector<std::int64_t> count = Histogram(ap, n, random, total);
    const double distance = ExpectedCountDistance(static_cast<double>(total) / input.mcx, expected);
    if (distance < best_distance || best.empty()) {
      best_distance = distance;
      best = std::move(count);
    }
    if (!(distance >= kParameterSampleTolerance)) break;  // accepted (or no expected mean to test)
  }
  std::int64_t sum = 0;
  for (int i = 0; i <= n; ++i) {
    const int k = input.crit == 0 ? i : n - i;
    if (best[k] == 0) continue;
    sum += best[k];
    const double probability = static_cast<double>(sum) / input.mcx;
    if (probability >= l.p2) return {k, probability};
  }
  return {-1, 1.0};
}

}  // namespace

Input ReadInput(FreeFormatReader& reader) {
  Input in;
  reader.Read(in.crit, in.mcx, in.mc, in.burn_in);
  in.lines = ReadSampleSizeLines(reader);
  const std::string_view file = reader.FileName();
  CheckMonteCarloSize(file, 1, "Monte Carlo size of the parameter samples", in.mcx, 2);
  CheckMonteCarloSize(file, 1, "number of kept Gibbs rounds", in.mc, 1);
  CheckMonteCarloSize(file, 1, "number of burn-in rounds", in.burn_in, 0);
  const SampleSizeLines& l = in.lines;
  if (l.from < 1 || l.step < 1 || l.to > kLargestSampleSize || l.step > kLargestSampleSize) {
    throw FileError(file, "line 7: the range of sample sizes needs 1 <= from, 1 <= step and to <= " +
                              std::to_string(kLargestSampleSize));
  }
  return in;
}

bool Decide(const Input& input, int n, int k, RandomSource& random) {
  return KeptShareReaches(Priors(input.lines), n, k, input.mc, input.burn_in, input.lines.prev0, input.crit == 0,
                          input.lines.p1, random);
}

std::vector<SampleSizeRow> SearchRows(const Input& input, RandomSource& random, unsigned threads,
                                      CountDecisions which) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  const std::vector<float> ap = DrawApparentPrevalences(input, random).ap;
  const SampleSizeLines& l = input.lines;
  const char low_value = input.crit == 0 ? 1 : 0;  // the decision of the smallest counts
  std::vector<SampleSizeRow> rows;
  std::vector<int> counts, all;
  std::vector<std::uint64_t> seeds;
  std::vector<char> decisions;
  std::vector<signed char> low;
  // The first count on the high side of the last size's boundary; -1 when
  // there is none to start from.
  int boundary_count = -1;
  for (int n = l.from; n <= l.to; n += l.step) {
    const SizeProgress progress(l.from, l.to, l.step, n);
    std::int64_t total = 0;
    const std::vector<std::int64_t> count = Histogram(ap, n, random, total);
    counts.clear();
    seeds.clear();
    for (int k = 0; k <= n; ++k) {
      if (count[k] == 0) continue;
      counts.push_back(k);
      seeds.push_back(random.NextSeed());  // the chain's own generator
    }
    const int m = static_cast<int>(counts.size());
    decisions.assign(counts.size(), 0);
    if (which == CountDecisions::kEveryCount) {
      all.resize(counts.size());
      std::iota(all.begin(), all.end(), 0);
      DecideSome(input, n, counts, seeds, all, decisions, threads);
    } else {
      // The decisions switch once as the count grows: the more reactors, the
      // higher the posterior prevalence, so the share of kept rounds with
      // p <= prev0 falls with the count (crit 0 decides the counts up to the
      // boundary, crit 1 those from it). Each count's chain has its own seed,
      // drawn above in count order whether the chain runs or not, so a
      // count's decision does not depend on which others are decided: the
      // rows are those of deciding every count. The chains' shares carry
      // Monte Carlo error, so neighbouring counts could come out in reverse
      // order; the search then decides every count of that size.
      const int guess =
          boundary_count < 0
              ? -1
              : static_cast<int>(std::lower_bound(counts.begin(), counts.end(), boundary_count) - counts.begin());
      const int boundary = SearchDecisionBoundary(
          m, guess, kBoundaryPair, static_cast<int>(threads),
          [&](std::span<const int> items, std::vector<signed char>& low) {
            DecideSome(input, n, counts, seeds, items, decisions, threads);
            for (int j : items) low[j] = decisions[j] == low_value;
            return true;
          },
          low);
      for (int j = 0; j < m; ++j) decisions[j] = low[j] ? low_value : 1 - low_value;
      boundary_count = boundary < 0 ? -1 : boundary < m ? counts[boundary] : counts.back() + 1;
    }
    SampleSizeRow row{n, -1, 0.0};
    std::int64_t decided = 0;
    for (int j = 0; j < m; ++j) {
      if (!decisions[j]) continue;
      decided += count[counts[j]];
      // Counts ascend: the last decided is the largest, the first the smallest.
      if (input.crit == 0 || row.cut_point < 0) row.cut_point = counts[j];
    }
    row.probability = static_cast<double>(decided) / input.mcx;
    rows.push_back(row);
    if (row.probability >= l.p2) break;
  }
  return rows;
}

SampleSizeRow ApproximateRow(const Input& input, RandomSource& random) {
  const SampleSizeLines& l = input.lines;
  const bool free_herd = l.tp1 == 0 && input.crit == 0 && l.tdens == 1;
  // A disease-free herd needs no parameter samples: its candidate is exact.
  const Draws draws = free_herd ? Draws{} : DrawApparentPrevalences(input, random);
  Candidate candidate;
  int n = l.from;
  for (; n <= l.to; n += l.step) {
    const SizeProgress progress(l.from, l.to, l.step, n);
    candidate = free_herd ? FreeHerdCandidate(input, n) : HistogramCandidate(input, n, draws.ap, draws.mean_p, random);
    if (candidate.cut >= 0 && Decide(input, n, candidate.cut, random)) {
      return {n, candidate.cut, candidate.probability};
    }
  }
  return {n, -1, candidate.probability};
}

namespace {

int RunMain(const Files& files, bool search) {
  return RunEngine(files.program, [&] {
    FreeFormatReader reader = FreeFormatReader::Open(files.input);
    const Input input = ReadInput(reader);
    RandomSource random(SeedFromEnvironmentOrClock());
    if (search) {
      const auto rows = SearchRows(input, random);
      WriteOutputFile(SelectsFixedSampleFile(input.lines.p2) ? files.fixed_output : files.output,
                      FormatSampleSizeRecords(rows));
    } else {
      const SampleSizeRow row = ApproximateRow(input, random);
      WriteOutputFile(files.output, FormatSampleSizeRecords(std::span(&row, 1)));
    }
  });
}

}  // namespace

int Mastik1Main() { return RunMain(kMastik1Files, true); }
int Mastik1aMain() { return RunMain(kMastik1aFiles, false); }

}  // namespace engines::mastik1
