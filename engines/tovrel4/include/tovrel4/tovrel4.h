#pragma once
// tovrel4: the hypergeometric sample-size engine. For a herd of N units and a
// range of sample sizes it finds the first size n at which the decision rule
// on the number of reactors among n units sampled without replacement
// (declare the herd free - at most N prev0 diseased - or infected, by the
// exact posterior) is reached with probability at least p2, under Monte Carlo
// samples of the true prevalence, sensitivity and specificity.
//
// Reads "hinput.txt", writes "houtput.txt" (search) or "houtputf.txt" (when
// the integer part of p2 is 2: one fixed sample size n, with the range
// n n 1). The input layout and the parameter samples and reactor simulation
// are shared with tovrel4a.
#include <string>
#include <string_view>
#include <vector>

#include "engines/free_format_reader.h"
#include "engines/herd_posterior.h"
#include "engines/random_source.h"
#include "engines/reactor_simulation.h"
#include "engines/sample_size_input.h"
#include "engines/sample_size_record.h"

namespace engines::tovrel4 {

inline constexpr const char* kInputFile = "hinput.txt";
inline constexpr const char* kSearchOutputFile = "houtput.txt";
inline constexpr const char* kFixedOutputFile = "houtputf.txt";

// Largest herd size accepted (a memory bound).
inline constexpr int kMaxHerdSize = 1'000'000;

// The eight lines of "hinput.txt" (and "hinputa.txt"): line 1 here, lines 2
// to 7 those of every sample-size engine, line 8 one real that has no effect.
struct Input : SampleSizeLines {
  int crit = 0;      // 0: declare free (at most N prev0 diseased); 1: declare infected
  int mcx = 0;       // Monte Carlo size
  int herdSize = 0;  // N
};

// Which engine reads the layout: tovrel4's search, where p2 may also ask for
// one fixed sample size, or tovrel4a, whose line 1 may end with a flag.
enum class Layout { Search, Approximate };

// Reads the eight read statements of the layout and checks the values; every
// error names the reader's file.
Input ReadInput(FreeFormatReader& reader, Layout layout);
// The checks of ReadInput: criterion code 0 or 1, Monte Carlo size in
// [2, kLargestMonteCarloSize], herd size in [1, kMaxHerdSize], lines 2 to 6
// as every sample-size engine checks them (CheckSampleSizeLines; the fixed
// sample size of p2 in the search layout only), and a range with
// 1 <= from <= to <= N (and at most kLargestSampleSize, the record's five
// digits) and 1 <= step.
void CheckInput(const Input& input, std::string_view fileName, Layout layout);

// The steps of a run (see work_budget.h), never fewer than the run takes: the
// parameter samples as MatchedParameterSampleWork counts them, then per
// sample size n of the range, MCx simulated herds for each of kMostPasses
// passes, (N + 1)(n + 1) terms of the prior-weighted sums
// over the diseased units of herd and sample, and n + 1 terms for each
// reactor count decided (every one of at most min(n + 1, MCx) distinct
// counts; in the approximate layout one, as tovrel4a decides its candidate
// only).
double EstimatedWork(const Input& input, Layout layout);
// Refuses a run above the work budget, naming MCx, N or the range.
void CheckWork(const Input& input, std::string_view fileName, Layout layout);

// The Monte Carlo herds, fixed for the whole run: their parameter samples
// drawn to match the priors' means (DrawMatchedParameterSamples).
struct HerdSamples {
  std::vector<int> diseased;  // D(i) = floor(p(i) N + 0.5)
  std::vector<double> se, sp;
  // The probabilities of a true and a false positive in single precision, as
  // the binomial deviates take them, prepared for every sample size.
  std::vector<PreparedBinomial> truePositive, falsePositive;
  CountTables countTables{0};  // 0..N
  double meanDiseased = 0;     // ArrayMean of D
};
HerdSamples DrawHerdSamples(const Input& input, RandomSource& random);

// The reactor counts of one sample size over the Monte Carlo herds, from the
// first pass whose mean count lies within kPassTolerance of the count
// expected from the priors' means (SimulateUntilExpectedMean).
ReactorHistogram SimulateReactors(const Input& input, const HerdSamples& herds, int n, RandomSource& random);

// The search: one row per examined sample size, up to the first whose
// probability reaches p2, or every size of the range. `passes`, when given,
// receives the number of passes of the reactor simulation over all sizes.
std::vector<SampleSizeRow> SearchSampleSize(const Input& input, RandomSource& random, long long* passes = nullptr);

// "houtputf.txt" when the integer part of p2 is 2, else "houtput.txt".
const char* OutputFileName(const Input& input);

// The program: reads "hinput.txt" in the current directory, searches, writes
// the output file.
void RunInCurrentDirectory(RandomSource& random);

}  // namespace engines::tovrel4
