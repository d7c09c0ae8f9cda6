#include "mastik1/mastik1.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <optional>
#include <span>
#include <utility>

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

namespace {

// A count's Gibbs chain, run when a decision asks for it or ahead of that:
// its decision and, when asked for, its tally of favourable rounds (which
// gives the same decision: the same rounds from the same generator).
struct ChainOutcome {
  bool decided = false;
  bool tallied = false;
  bool decision = false;
  KeptShareTally tally;
  std::exception_ptr failure;  // rethrown when the search asks for this chain
};

// One sample size of mastik1's search with everything it takes from the
// run's generator (the herds' reactor counts, a seed for each distinct
// count's chain), drawn in size order before the size is decided, so that
// later sizes can be drawn, and their chains run, ahead of its decisions.
struct PreparedSize {
  int n = 0;
  std::vector<int> count;            // herds per reactor count 0..n
  std::vector<int> counts;           // the distinct counts, increasing
  std::vector<std::uint64_t> seeds;  // each distinct count's chain generator
  // Whether the exact posterior decides this size's settled counts (the
  // error model allowing, when it comes to be decided), and its shares.
  bool exact = false;
  std::vector<double> share;
  std::exception_ptr shareFailure;   // forming the shares failed otherwise than by an EngineError
  std::vector<ChainOutcome> chains;  // one per distinct count
  std::exception_ptr failure;        // drawing the size failed: the search fails when it reaches it
};

// The sizes drawn ahead hold at most about this many values (a few tens of
// megabytes), counting those of a distinct count as kValuesPerCount: sizes
// of many thousands of units, or of as many counts, are drawn a few at a time.
constexpr std::size_t kMostValuesAhead = std::size_t{1} << 22;
constexpr std::size_t kValuesPerCount = 16;

struct ChainJob {
  PreparedSize* size;
  int j;       // index of the count
  bool tally;  // a whole chain's tally, not only its decision
};

// mastik1's search over the range of sample sizes. The sizes are decided one
// after another, in order, as a plain search does; what each takes from the
// run's generator is drawn in that order too. Ahead of its decisions, the
// next sizes (up to `width` of them, until their chains fill `width` threads)
// are drawn and the chains their decisions will most likely ask for are run
// together on the engines' pool. Each chain has its own generator, so a chain
// run ahead gives what it would give when asked for; a decision that asks
// for a chain not run ahead runs it then. The rows are those of deciding one
// size after another, on any number of threads and for any width; only the
// sizes beyond the one that ends the search are drawn (and their chains run)
// in vain.
class Search {
 public:
  Search(const Input& input, RandomSource& random, unsigned width, CountDecisions which, SearchEffort* effort)
      : input_(input),
        l_(input.lines),
        random_(random),
        width_(std::max(width, 1u)),
        effort_(effort),
        atMost_(input.crit == 0),
        needed_(FavourableRoundsNeeded(input.mc, l_.p1)),
        chainsDecide_(needed_ > 0 && needed_ <= input.mc),
        inferring_(which == CountDecisions::UncertainCounts && chainsDecide_ && ShapesAllowInference(l_)),
        yesShare_(static_cast<double>(needed_) / input.mc),
        noShare_(static_cast<double>(needed_ - 1) / input.mc) {
    ap_ = ApparentPrevalences(input, DrawParameterSamples(l_, input.mcx, random)).ap;
    herdCounts_.resize(static_cast<std::size_t>(input.mcx));
    if (inferring_) {
      posterior_.emplace(std::max(l_.to, 1), l_.prevalence, l_.sensitivity, l_.specificity);
      rowsKept_.emplace(*posterior_);
    }
  }

  std::vector<SampleSizeRow> Rows() {
    std::vector<SampleSizeRow> rows;
    for (long long n = l_.from; n <= l_.to; n += l_.step) {
      const SizeProgress progress(l_.from, l_.to, l_.step, n);
      if (ahead_.empty()) DrawAhead(static_cast<int>(n));
      const SampleSizeRow row = DecideSize(ahead_.front());
      ahead_.pop_front();
      rows.push_back(row);
      if (row.probability >= l_.p2) break;
    }
    if (effort_ != nullptr) {
      for (const PreparedSize& size : ahead_) {
        effort_->unused +=
            std::count_if(size.chains.begin(), size.chains.end(), [](const ChainOutcome& c) { return c.decided; });
      }
    }
    return rows;
  }

 private:
  // Draws the sizes from `first` on, until `width_` sizes, as many chains to
  // run ahead, or kMostValuesAhead values held, and runs those chains.
  void DrawAhead(int first) {
    std::vector<ChainJob> jobs;
    std::size_t held = 0;
    for (long long n = first; n <= l_.to && ahead_.size() < width_ && jobs.size() < width_ && held < kMostValuesAhead;
         n += l_.step) {
      ahead_.push_back(Prepare(static_cast<int>(n)));
      const PreparedSize& size = ahead_.back();
      if (size.failure) break;
      held += size.count.size() + kValuesPerCount * size.counts.size();
      ChainsLikelyAskedFor(ahead_.back(), jobs);
    }
    RunChains(jobs);
  }

  PreparedSize Prepare(int n) {
    PreparedSize size;
    size.n = n;
    try {
      DrawHerdsInBlocks(herdCounts_, random_,
                        [&](int i, RandomSource& herdRandom) { return ReactorCount(ap_, n, i, herdRandom); });
      size.count.resize(static_cast<std::size_t>(n) + 1);
      CountDraws(herdCounts_, size.count);
      for (int k = 0; k <= n; ++k) {
        if (size.count[k] == 0) continue;
        size.counts.push_back(k);
        size.seeds.push_back(random_.NextSeed());  // the chain's own generator
      }
      size.chains.resize(size.counts.size());
      // The exact posterior of every count costs about (n + 1)(largest + 1)
      // times the span of counts; where that outweighs running every chain
      // (rounds of a few hundred such steps), the chains decide this size.
      const int smallest = size.counts.front(), largest = size.counts.back();
      const double exactSteps = (n + 1.0) * (largest + 1.0) * (largest - smallest + 1.0);
      const double chainSteps =
          kStepsPerRound * static_cast<double>(size.counts.size()) * (static_cast<double>(input_.mc) + input_.burnIn);
      if (inferring_ && !model_.refuted && exactSteps <= chainSteps) {
        size.exact = true;
        try {
          size.share = DesignProbability::LargePopulation(*posterior_, l_.prevalence, n, l_.prev0)
                           .Probabilities(size.counts, !atMost_, &*rowsKept_);
        } catch (const EngineError&) {
          size.exact = false;  // the chains decide this size
        } catch (...) {
          size.shareFailure = std::current_exception();
        }
      }
    } catch (...) {
      size.failure = std::current_exception();
    }
    return size;
  }

  // Whether the exact share of count j settles its decision under the error model.
  bool Settled(const PreparedSize& size, int j) const {
    if (model_.tau == 0) return false;
    const double s = size.share[j];
    const double band = model_.Band(s, input_.mc);
    return s - band >= yesShare_ || s + band <= noShare_;
  }

  // The counts whose exact shares lie nearest the threshold, below and above
  // it (-1 when none).
  std::pair<int, int> Nearest(const PreparedSize& size) const {
    int below = -1, above = -1;
    for (int j = 0; j < static_cast<int>(size.counts.size()); ++j) {
      if (size.share[j] >= yesShare_) {
        if (above < 0 || size.share[j] < size.share[above]) above = j;
      } else if (below < 0 || size.share[j] > size.share[below]) {
        below = j;
      }
    }
    return {below, above};
  }

  // The chains that deciding `size` will ask for when the error model stays
  // as it is now: a model that only gains correlation time, or is refuted,
  // asks for more of them, never for fewer (except that a refuted model asks
  // for their decisions, which a tally gives too).
  void ChainsLikelyAskedFor(PreparedSize& size, std::vector<ChainJob>& jobs) const {
    if (!chainsDecide_ || size.shareFailure) return;
    const int m = static_cast<int>(size.counts.size());
    if (!size.exact || model_.refuted) {
      for (int j = 0; j < m; ++j) jobs.push_back({&size, j, false});
      return;
    }
    const auto [below, above] = Nearest(size);
    for (int j = 0; j < m; ++j) {
      if (j == below || j == above || (model_.tau > 0 && !Settled(size, j))) jobs.push_back({&size, j, true});
    }
  }

  // Runs the jobs on the engines' pool; each keeps its failure to itself.
  void RunChains(std::span<const ChainJob> jobs) {
    const double rounds = static_cast<double>(input_.mc) + input_.burnIn;
    ParallelFor(static_cast<int>(jobs.size()), kStepsPerRound * rounds * static_cast<double>(jobs.size()), [&](int w) {
      const ChainJob& job = jobs[static_cast<std::size_t>(w)];
      PreparedSize& size = *job.size;
      ChainOutcome& chain = size.chains[static_cast<std::size_t>(job.j)];
      try {
        RandomSource chainRandom(size.seeds[job.j]);
        const int k = size.counts[job.j];
        if (job.tally) {
          chain.tally =
              TallyKeptShare(Priors(l_), size.n, k, input_.mc, input_.burnIn, l_.prev0, atMost_, kBatches, chainRandom);
          chain.decision = chain.tally.favourable >= needed_;
          chain.tallied = true;
        } else {
          chain.decision = Decide(input_, size.n, k, chainRandom);
        }
        chain.decided = true;
      } catch (...) {
        chain.failure = std::current_exception();
      }
    });
  }

  // Runs the chains of `which` that have not given what is asked (a tally,
  // or a decision) and rethrows the first failure among them.
  void Ask(PreparedSize& size, std::span<const int> which, bool tally) {
    std::vector<ChainJob> jobs;
    for (const int j : which) {
      const ChainOutcome& chain = size.chains[j];
      if (!chain.failure && !(tally ? chain.tallied : chain.decided)) jobs.push_back({&size, j, tally});
    }
    RunChains(jobs);
    for (const int j : which) {
      if (size.chains[j].failure) std::rethrow_exception(size.chains[j].failure);
    }
  }

  SampleSizeRow DecideSize(PreparedSize& size) {
    if (size.failure) std::rethrow_exception(size.failure);
    const int n = size.n;
    const std::vector<int>& counts = size.counts;
    const int m = static_cast<int>(counts.size());
    decisions_.assign(counts.size(), 0);
    ran_.assign(counts.size(), 0);
    const bool exact = size.exact && !model_.refuted;
    if (exact && size.shareFailure) std::rethrow_exception(size.shareFailure);
    if (!chainsDecide_) {
      std::fill(decisions_.begin(), decisions_.end(), needed_ == 0 ? 1 : 0);
      std::fill(ran_.begin(), ran_.end(), 1);
    } else if (exact) {
      const std::vector<double>& share = size.share;
      // The counts nearest the threshold on either side run at every size,
      // so that the model is checked where it matters most.
      const auto [below, above] = Nearest(size);
      for (int pass = 0; !model_.refuted; ++pass) {
        // Until a chain has shown its correlation time, the nearest counts
        // run first, in the hope that they show it.
        const bool nearestOnly = pass == 0 && model_.tau == 0;
        run_.clear();
        for (int j = 0; j < m; ++j) {
          if (!ran_[j] && (j == below || j == above || (!nearestOnly && !Settled(size, j)))) run_.push_back(j);
        }
        if (run_.empty()) break;
        Ask(size, run_, true);
        for (const int j : run_) {
          const KeptShareTally& tally = size.chains[j].tally;
          ran_[j] = 1;
          decisions_[j] = size.chains[j].decision ? 1 : 0;
          const double tau = CorrelationTime(tally);
          if (tau > static_cast<double>(tally.batchRounds) / kBatchRoundsPerTau) model_.refuted = true;
          model_.tau = std::max(model_.tau, tau);
        }
        if (model_.tau > 0 && input_.burnIn < kBurnInPerTau * model_.Tau()) model_.refuted = true;
        for (const int j : run_) {
          const double seen = static_cast<double>(size.chains[j].tally.favourable) / input_.mc;
          if (std::fabs(seen - share[j]) > model_.Band(share[j], input_.mc)) model_.refuted = true;
        }
      }
      if (model_.refuted) {
        DecideByChains(size);
      } else {
        for (int j = 0; j < m; ++j) {
          if (!ran_[j]) decisions_[j] = share[j] >= yesShare_ ? 1 : 0;
        }
      }
    } else {
      DecideByChains(size);
    }
    if (effort_ != nullptr) {
      effort_->counts += m;
      if (chainsDecide_) effort_->chains += std::count(ran_.begin(), ran_.end(), 1);
    }
    SampleSizeRow row{n, -1, 0.0};
    std::int64_t decided = 0;
    for (int j = 0; j < m; ++j) {
      if (!decisions_[j]) continue;
      decided += size.count[counts[j]];
      // Counts ascend: the last decided is the largest, the first the smallest.
      if (input_.crit == 0 || row.cutPoint < 0) row.cutPoint = counts[j];
    }
    row.probability = static_cast<double>(decided) / input_.mcx;
    return row;
  }

  // The counts not yet decided take their chains' decisions.
  void DecideByChains(PreparedSize& size) {
    run_.clear();
    for (int j = 0; j < static_cast<int>(size.counts.size()); ++j) {
      if (!ran_[j]) run_.push_back(j);
    }
    Ask(size, run_, false);
    for (const int j : run_) decisions_[j] = size.chains[j].decision ? 1 : 0;
    std::fill(ran_.begin(), ran_.end(), 1);
  }

  const Input& input_;
  const SampleSizeLines& l_;
  RandomSource& random_;
  const std::size_t width_;
  SearchEffort* effort_;
  const bool atMost_;
  const std::int64_t needed_;  // favourable kept rounds a decision needs
  // Whether the decisions depend on the chains at all.
  const bool chainsDecide_;
  const bool inferring_;
  // The shares of kept rounds at and below which a chain decides 1 and 0.
  const double yesShare_, noShare_;
  std::vector<float> ap_;
  std::vector<int> herdCounts_;
  // The exact posterior's beta-binomial rows, kept for the run.
  std::optional<HerdPosterior> posterior_;
  std::optional<BetaBinomialRows> rowsKept_;
  ChainErrorModel model_;
  std::deque<PreparedSize> ahead_;  // drawn, not yet decided, in size order
  std::vector<char> decisions_, ran_;
  std::vector<int> run_;
};

}  // namespace

std::vector<SampleSizeRow> SearchRows(const Input& input, RandomSource& random, unsigned width, CountDecisions which,
                                      SearchEffort* effort) {
  if (width == 0) width = WorkerThreads();
  return Search(input, random, width, which, effort).Rows();
}

SampleSizeRow ApproximateRow(const Input& input, RandomSource& random, unsigned width) {
  if (width == 0) width = WorkerThreads();
  const SampleSizeLines& l = input.lines;
  const bool freeHerd = l.tp1 == 0 && input.crit == 0 && l.tdens == 1;
  // A disease-free herd needs no parameter samples: its candidate is exact.
  // The others are drawn to match the priors' means, as the histograms'
  // repeat test asks of their mean count.
  const Draws draws =
      freeHerd ? Draws{} : ApparentPrevalences(input, DrawMatchedParameterSamples(l, input.mcx, 0, random));
  // Each size's candidate, then a seed for its chain, are drawn from the
  // run's generator in size order; the chains of up to `width` sizes run
  // together ahead of the decision, each on its own generator, and the first
  // size in order whose chain passes ends the search (the sizes after it were
  // drawn in vain).
  struct Size {
    int n = 0;
    Candidate candidate;
    std::uint64_t seed = 0;
    bool passes = false;
    std::exception_ptr failure;
  };
  std::vector<Size> ahead;
  long long n = l.from;
  while (n <= l.to) {
    ahead.clear();
    for (long long m = n; m <= l.to && ahead.size() < width; m += l.step) {
      Size& size = ahead.emplace_back();
      size.n = static_cast<int>(m);
      try {
        size.candidate = freeHerd ? FreeHerdCandidate(input, size.n) : HistogramCandidate(input, size.n, draws, random);
        size.seed = random.NextSeed();
      } catch (...) {
        size.failure = std::current_exception();
        break;
      }
    }
    const double rounds = static_cast<double>(input.mc) + input.burnIn;
    ParallelFor(static_cast<int>(ahead.size()), kStepsPerRound * rounds * static_cast<double>(ahead.size()),
                [&](int i) {
                  Size& size = ahead[static_cast<std::size_t>(i)];
                  if (size.failure || size.candidate.cut < 0) return;
                  try {
                    RandomSource chainRandom(size.seed);
                    size.passes = Decide(input, size.n, size.candidate.cut, chainRandom);
                  } catch (...) {
                    size.failure = std::current_exception();
                  }
                });
    for (const Size& size : ahead) {
      const SizeProgress progress(l.from, l.to, l.step, size.n);
      if (size.failure) std::rethrow_exception(size.failure);
      if (size.passes) return {size.n, size.candidate.cut, size.candidate.probability};
      n += l.step;
    }
  }
  // No size passed: no decision, so no probability of reaching one.
  return {static_cast<int>(n), -1, 0.0};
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
