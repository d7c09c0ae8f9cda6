#include "mastik1/mastik1.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <thread>

#include "engines/engine_error.h"
#include "engines/engine_main.h"
#include "engines/herd_gibbs.h"
#include "engines/herd_posterior.h"
#include "engines/numerics.h"
#include "engines/parallel.h"
#include "engines/progress.h"
#include "engines/reactor_simulation.h"
#include "engines/sampling.h"
#include "engines/work_budget.h"

namespace engines::mastik1 {
namespace {

HerdPriors Priors(const SampleSizeLines& l) { return {l.prevalence, l.sensitivity, l.specificity}; }

// The apparent prevalence of every draw in single precision, as the binomial
// deviates take it, and the mean of the true-prevalence sample.
struct Draws {
  std::vector<float> ap;
  double meanP = 0;
};

Draws ApparentPrevalences(const Input& input, const ParameterSamples& s) {
  Draws d;
  d.ap.resize(input.mcx);
  for (int i = 0; i < input.mcx; ++i) {
    d.ap[i] = static_cast<float>(ApparentPrevalence(s.prevalence[i], s.sensitivity[i], s.specificity[i]));
  }
  d.meanP = ArrayMean(s.prevalence);
  return d;
}

// The reactor count among n of herd i: all n without a draw when AP is 1.
int ReactorCount(const std::vector<float>& ap, int n, int i, RandomSource& random) {
  const float a = ap[static_cast<std::size_t>(i)];
  return a == 1.0f ? n : random.Binomial(n, a);
}

// body(w) for w = 0..count-1 on up to `threads` threads.
template <typename Body>
void RunChains(std::size_t count, unsigned threads, Body&& body) {
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::atomic<bool> failed{false};
  auto work = [&] {
    try {
      for (std::size_t w = next++; w < count && !failed; w = next++) body(w);
    } catch (...) {
      if (!failed.exchange(true)) failure = std::current_exception();
    }
  };
  // The calling thread takes chains too, so that one starts at once however
  // long the others wait for a processor.
  const unsigned workers = static_cast<unsigned>(std::min<std::size_t>(threads, count));
  // Helpers that cannot be made leave their chains to the threads there are.
  std::vector<std::thread> helpers = StartThreads(workers > 0 ? workers - 1 : 0, work);
  work();
  for (auto& t : helpers) t.join();
  if (failure) std::rethrow_exception(failure);
}

// decisions[j] := Decide(n, counts[j]) for j in `which`, with generators seeded by seeds[j].
void DecideSome(const Input& input, int n, const std::vector<int>& counts, const std::vector<std::uint64_t>& seeds,
                std::span<const int> which, std::vector<char>& decisions, unsigned threads) {
  RunChains(which.size(), threads, [&](std::size_t w) {
    const int j = which[w];
    RandomSource chainRandom(seeds[j]);
    decisions[j] = Decide(input, n, counts[j], chainRandom) ? 1 : 0;
  });
}

// Decisions inferred from the exact posterior.
//
// A count's chain decides by its share of favourable kept rounds (p <= prev0
// for crit 0, p > prev0 otherwise). The chain draws from the posterior of
// (p, Se, Sp) given k reactors among n, so its share tends to s(k), the exact
// posterior probability of the favourable side (DesignProbability::
// LargePopulation): deterministic, and cheap next to a chain. A count whose
// s(k) lies far from the threshold takes the decision of s(k) and runs no
// chain; the others run theirs. Each count's seed is drawn in count order
// whether its chain runs or not, so a chain that runs decides as it would
// among all. The rows are those of running every chain unless the chain of an
// inferred count would have strayed across the threshold.
//
// The property relied on: a chain's share lies within kInferenceZ standard
// errors of s(k), plus a start bias of tau / MC, with the standard error
// sqrt(s (1 - s) tau / MC) and tau the integrated autocorrelation time of the
// favourable-round indicator, taken as kTauSafety times the largest that a
// chain of this run has shown (batch means over kBatches batches). Under the
// normal approximation a chain strays that far with probability
// 2 Phi(-8) = 1.2e-15, so even a run of 2,000 sizes with 500 inferred counts
// each differs from running every chain with probability about 1e-9.
// Guards that keep the property or give it up:
// - every chain that runs is compared with its s(k): one outside that band
//   refutes the model for the rest of the run;
// - so does a chain whose batch means show a correlation time above a tenth
//   of a batch (batch means are then not to be trusted), or a burn-in shorter
//   than kBurnInPerTau correlation times (the start would bias the shares);
// - until a chain has shown its correlation time, every count runs; so do
//   all counts of priors with a shape below kSmallestShape (Beta deviates of
//   such shapes reach exactly 0 or 1, which the exact posterior knows nothing
//   of) and of a size whose exact posterior cannot be formed or would cost
//   more than its chains;
// - once the model is refuted, every count runs its chain (the decisions of
//   the plain search).
constexpr double kInferenceZ = 8;
constexpr double kTauSafety = 2;
constexpr int kBatches = 20;
constexpr int kBatchRoundsPerTau = 10;
constexpr double kBurnInPerTau = 10;
constexpr double kSmallestShape = 0.1;
// Kept rounds of each kind a chain needs for its correlation time to count.
constexpr std::int64_t kRoundsForTau = 50;
// A Gibbs round costs about as much as this many steps of the exact sums.
constexpr double kStepsPerRound = 100;
// The single-precision shares of the chain's steps move its limit by about
// 1e-7; this much is allowed besides the Monte Carlo error.
constexpr double kShareSlack = 1e-6;

struct ChainErrorModel {
  double tau = 0;  // largest correlation time shown; 0 while none has been
  bool refuted = false;
  double Tau() const { return kTauSafety * std::max(tau, 1.0); }
  // Half the band about s within which a chain's share of `kept` rounds lies.
  double Band(double s, int kept) const {
    const double t = Tau();
    return kInferenceZ * std::sqrt(std::max(s * (1 - s), 0.0) * t / kept) + t / kept + kShareSlack;
  }
};

// The correlation time of the favourable-round indicator from a tally's batch
// means: batch_rounds * var(batch shares) / (s (1 - s)). Negative when the
// tally has too few rounds of either kind to tell.
double CorrelationTime(const KeptShareTally& tally) {
  const int batches = static_cast<int>(tally.byBatch.size());
  if (batches < 2) return -1;
  const double rounds = static_cast<double>(tally.batchRounds) * batches;
  std::int64_t favourable = 0;
  for (int f : tally.byBatch) favourable += f;
  if (favourable < kRoundsForTau || rounds - favourable < kRoundsForTau) return -1;
  const double s = favourable / rounds;
  double squares = 0;
  for (int f : tally.byBatch) {
    const double deviation = f / static_cast<double>(tally.batchRounds) - s;
    squares += deviation * deviation;
  }
  return tally.batchRounds * (squares / (batches - 1)) / (s * (1 - s));
}

bool ShapesAllowInference(const SampleSizeLines& l) {
  for (const BetaShapes& shapes : {l.prevalence, l.sensitivity, l.specificity}) {
    if (!(shapes.a >= kSmallestShape && shapes.b >= kSmallestShape)) return false;
  }
  return true;
}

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

Candidate HistogramCandidate(const Input& input, int n, const Draws& draws, RandomSource& random) {
  const SampleSizeLines& l = input.lines;
  const double seBar = l.sensitivity.Mean(), spBar = l.specificity.Mean();
  const double expected = n * (1 - spBar) + n * draws.meanP * (seBar + spBar - 1);
  const ReactorHistogram histogram = SimulateUntilExpectedMean(
      input.mcx, n, expected, random,
      [&](int i, RandomSource& herdRandom) { return ReactorCount(draws.ap, n, i, herdRandom); });
  std::int64_t sum = 0;
  for (int i = 0; i <= n; ++i) {
    const int k = input.crit == 0 ? i : n - i;
    if (histogram.count[k] == 0) continue;
    sum += histogram.count[k];
    const double probability = static_cast<double>(sum) / input.mcx;
    if (probability >= l.p2) return {k, probability};
  }
  return {-1, 1.0};
}

}  // namespace

Input ReadInput(FreeFormatReader& reader, bool search) {
  Input in;
  std::optional<int> flag;  // mastik1a's fifth value of line 1
  if (search) {
    reader.Read(in.crit, in.mcx, in.mc, in.burnIn);
  } else {
    reader.Read(in.crit, in.mcx, in.mc, in.burnIn, flag);
  }
  in.lines = ReadSampleSizeLines(reader);
  const std::string_view file = reader.FileName();
  CheckCriterion(file, in.crit);
  CheckMonteCarloSize(file, 1, "Monte Carlo size of the parameter samples", in.mcx, 2);
  CheckMonteCarloSize(file, 1, "number of kept Gibbs rounds", in.mc, 1);
  CheckMonteCarloSize(file, 1, "number of burn-in rounds", in.burnIn, 0);
  CheckTrailingFlag(file, flag, "fifth");
  CheckSampleSizeLines(file, in.lines, search ? Target::ProbabilityOrFixedSample : Target::Probability);
  CheckSampleSizeRange(file, in.lines.from, in.lines.to, in.lines.step);
  return in;
}

double EstimatedWork(const Input& input, bool search) {
  const SampleSizeLines& l = input.lines;
  const bool freeHerd = !search && l.tp1 == 0 && input.crit == 0 && l.tdens == 1;
  const double mcx = input.mcx;
  const double chain = static_cast<double>(input.mc) + input.burnIn;
  // The three parameter samples, each drawn again until its variance is
  // close enough (at most kMaxParameterSampleDraws times), and in mastik1a
  // again as a whole until they match the priors' means.
  double steps = search ? 3.0 * kMaxParameterSampleDraws * mcx : MatchedParameterSampleWork(input.mcx);
  for (long long n = l.from; n <= l.to && l.step > 0; n += l.step) {
    if (search) {
      // The histogram, the n + 1 exact posterior terms of each distinct
      // count, and a chain for every count: SearchRows runs them all when the
      // exact posterior settles none of them (a burn-in too short for the
      // chains, shapes below kSmallestShape, a refuted error model, vague
      // priors). Its exact sums it forms only when they cost no more than
      // those chains (kStepsPerRound terms to a round): as much again.
      const double counts = std::min(n + 1.0, mcx);
      steps += mcx + (n + 1.0) * counts + 2 * counts * chain;
    } else {
      // the candidate (at most kMostPasses histograms) and its chain
      steps += (freeHerd ? n + 1.0 : kMostPasses * mcx) + chain;
    }
  }
  return steps;
}

void CheckWork(const Input& input, std::string_view file, bool search) {
  const auto estimate = [&](const Input& in) { return EstimatedWork(in, search); };
  CheckWorkBudget(
      file, estimate(input),
      {CutField("the Monte Carlo size MCx (line 1)", input, estimate, [](Input& u) { u.mcx = std::min(u.mcx, 30000); }),
       CutField("the kept Gibbs rounds MC (line 1)", input, estimate, [](Input& u) { u.mc = std::min(u.mc, 20000); }),
       CutField("the burn-in rounds (line 1)", input, estimate, [](Input& u) { u.burnIn = std::min(u.burnIn, 5000); }),
       CutField("the range of sample sizes (line 7)", input, estimate, [](Input& u) {
         SampleSizeLines& l = u.lines;
         l.to = static_cast<int>(std::min<long long>(l.to, l.from + 1999LL * l.step));
       })});
}

bool Decide(const Input& input, int n, int k, RandomSource& random) {
  return KeptShareReaches(Priors(input.lines), n, k, input.mc, input.burnIn, input.lines.prev0, input.crit == 0,
                          input.lines.p1, random);
}

std::vector<SampleSizeRow> SearchRows(const Input& input, RandomSource& random, unsigned threads, CountDecisions which,
                                      SearchEffort* effort) {
  if (threads == 0) threads = WorkerThreads();
  const std::vector<float> ap = ApparentPrevalences(input, DrawParameterSamples(input.lines, input.mcx, random)).ap;
  const SampleSizeLines& l = input.lines;
  const bool atMost = input.crit == 0;
  const std::int64_t needed = FavourableRoundsNeeded(input.mc, l.p1);
  // Whether the decisions depend on the chains at all.
  const bool chainsDecide = needed > 0 && needed <= input.mc;
  const bool inferring = which == CountDecisions::UncertainCounts && chainsDecide && ShapesAllowInference(l);
  // The exact posterior's beta-binomial rows, kept for the run.
  std::optional<HerdPosterior> posterior;
  std::optional<BetaBinomialRows> rowsKept;
  if (inferring) {
    posterior.emplace(std::max(l.to, 1), l.prevalence, l.sensitivity, l.specificity);
    rowsKept.emplace(*posterior);
  }
  ChainErrorModel model;
  // The shares of kept rounds at and below which a chain decides 1 and 0.
  const double yesShare = static_cast<double>(needed) / input.mc;
  const double noShare = static_cast<double>(needed - 1) / input.mc;
  std::vector<SampleSizeRow> rows;
  std::vector<int> herdCounts(static_cast<std::size_t>(input.mcx)), count, counts, rest, run;
  std::vector<std::uint64_t> seeds;
  std::vector<char> decisions, ran;
  std::vector<double> share;
  std::vector<KeptShareTally> tallies;
  for (int n = l.from; n <= l.to; n += l.step) {
    const SizeProgress progress(l.from, l.to, l.step, n);
    DrawHerdsInBlocks(herdCounts, random,
                      [&](int i, RandomSource& herdRandom) { return ReactorCount(ap, n, i, herdRandom); });
    count.resize(static_cast<std::size_t>(n) + 1);
    CountDraws(herdCounts, count);
    counts.clear();
    seeds.clear();
    for (int k = 0; k <= n; ++k) {
      if (count[k] == 0) continue;
      counts.push_back(k);
      seeds.push_back(random.NextSeed());  // the chain's own generator
    }
    const int m = static_cast<int>(counts.size());
    decisions.assign(counts.size(), 0);
    ran.assign(counts.size(), 0);
    // The exact posterior of every count costs about (n + 1)(largest + 1)
    // times the span of counts; where that outweighs running every chain
    // (rounds of a few hundred such steps), the chains decide this size.
    const double exactSteps = (n + 1.0) * (counts.back() + 1.0) * (counts.back() - counts.front() + 1.0);
    const double chainSteps = kStepsPerRound * m * (static_cast<double>(input.mc) + input.burnIn);
    bool exact = inferring && !model.refuted && exactSteps <= chainSteps;
    if (exact) {
      try {
        share = DesignProbability::LargePopulation(*posterior, l.prevalence, n, l.prev0)
                    .Probabilities(counts, !atMost, &*rowsKept);
      } catch (const EngineError&) {
        exact = false;  // the chains decide this size
      }
    }
    if (!chainsDecide) {
      std::fill(decisions.begin(), decisions.end(), needed == 0 ? 1 : 0);
      std::fill(ran.begin(), ran.end(), 1);
    } else if (exact) {
      auto settled = [&](int j) {
        if (model.tau == 0) return false;
        const double band = model.Band(share[j], input.mc);
        return share[j] - band >= yesShare || share[j] + band <= noShare;
      };
      // The counts nearest the threshold on either side run at every size,
      // so that the model is checked where it matters most.
      int below = -1, above = -1;
      for (int j = 0; j < m; ++j) {
        if (share[j] >= yesShare) {
          if (above < 0 || share[j] < share[above]) above = j;
        } else if (below < 0 || share[j] > share[below]) {
          below = j;
        }
      }
      for (int pass = 0; !model.refuted; ++pass) {
        // Until a chain has shown its correlation time, the nearest counts
        // run first, in the hope that they show it.
        const bool nearestOnly = pass == 0 && model.tau == 0;
        run.clear();
        for (int j = 0; j < m; ++j) {
          if (!ran[j] && (j == below || j == above || (!nearestOnly && !settled(j)))) run.push_back(j);
        }
        if (run.empty()) break;
        tallies.assign(run.size(), {});
        RunChains(run.size(), threads, [&](std::size_t w) {
          RandomSource chainRandom(seeds[run[w]]);
          tallies[w] = TallyKeptShare(Priors(l), n, counts[run[w]], input.mc, input.burnIn, l.prev0, atMost, kBatches,
                                      chainRandom);
        });
        for (std::size_t w = 0; w < run.size(); ++w) {
          const int j = run[w];
          ran[j] = 1;
          decisions[j] = tallies[w].favourable >= needed ? 1 : 0;
          const double tau = CorrelationTime(tallies[w]);
          if (tau > static_cast<double>(tallies[w].batchRounds) / kBatchRoundsPerTau) model.refuted = true;
          model.tau = std::max(model.tau, tau);
        }
        if (model.tau > 0 && input.burnIn < kBurnInPerTau * model.Tau()) model.refuted = true;
        for (std::size_t w = 0; w < run.size(); ++w) {
          const double s = share[run[w]];
          const double seen = static_cast<double>(tallies[w].favourable) / input.mc;
          if (std::fabs(seen - s) > model.Band(s, input.mc)) model.refuted = true;
        }
      }
      if (model.refuted) {
        rest.clear();
        for (int j = 0; j < m; ++j) {
          if (!ran[j]) rest.push_back(j);
        }
        DecideSome(input, n, counts, seeds, rest, decisions, threads);
        std::fill(ran.begin(), ran.end(), 1);
      } else {
        for (int j = 0; j < m; ++j) {
          if (!ran[j]) decisions[j] = share[j] >= yesShare ? 1 : 0;
        }
      }
    } else {
      rest.resize(counts.size());
      std::iota(rest.begin(), rest.end(), 0);
      DecideSome(input, n, counts, seeds, rest, decisions, threads);
      std::fill(ran.begin(), ran.end(), 1);
    }
    if (effort != nullptr) {
      effort->counts += m;
      if (chainsDecide) effort->chains += std::count(ran.begin(), ran.end(), 1);
    }
    SampleSizeRow row{n, -1, 0.0};
    std::int64_t decided = 0;
    for (int j = 0; j < m; ++j) {
      if (!decisions[j]) continue;
      decided += count[counts[j]];
      // Counts ascend: the last decided is the largest, the first the smallest.
      if (input.crit == 0 || row.cutPoint < 0) row.cutPoint = counts[j];
    }
    row.probability = static_cast<double>(decided) / input.mcx;
    rows.push_back(row);
    if (row.probability >= l.p2) break;
  }
  return rows;
}

SampleSizeRow ApproximateRow(const Input& input, RandomSource& random) {
  const SampleSizeLines& l = input.lines;
  const bool freeHerd = l.tp1 == 0 && input.crit == 0 && l.tdens == 1;
  // A disease-free herd needs no parameter samples: its candidate is exact.
  // The others are drawn to match the priors' means, as the histograms'
  // repeat test asks of their mean count.
  const Draws draws =
      freeHerd ? Draws{} : ApparentPrevalences(input, DrawMatchedParameterSamples(l, input.mcx, 0, random));
  int n = l.from;
  for (; n <= l.to; n += l.step) {
    const SizeProgress progress(l.from, l.to, l.step, n);
    const Candidate candidate = freeHerd ? FreeHerdCandidate(input, n) : HistogramCandidate(input, n, draws, random);
    if (candidate.cut >= 0 && Decide(input, n, candidate.cut, random)) {
      return {n, candidate.cut, candidate.probability};
    }
  }
  // No size passed: no decision, so no probability of reaching one.
  return {n, -1, 0.0};
}

namespace {

int RunMain(const Files& files, bool search) {
  return RunEngine(files.program, [&] {
    FreeFormatReader reader = FreeFormatReader::Open(files.input);
    const Input input = ReadInput(reader, search);
    if (!search) CheckSizeAfterRange(files.input, input.lines.from, input.lines.to, input.lines.step);
    CheckWork(input, files.input, search);
    RandomSource random(SeedFromEnvironmentOrClock());
    if (search) {
      const auto rows = SearchRows(input, random);
      const bool fixed = SelectsFixedSampleFile(input.lines.p2);
      // The other output's temporary files left by killed runs go too.
      RemoveAbandonedTemporaries(fixed ? files.output : files.fixedOutput);
      WriteOutputFile(fixed ? files.fixedOutput : files.output, FormatSampleSizeRecords(rows));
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
