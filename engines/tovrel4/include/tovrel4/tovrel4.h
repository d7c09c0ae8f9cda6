#pragma once
// tovrel4: the hypergeometric sample-size engine. For a herd of N units and a
// range of sample sizes it finds the first size n at which the decision rule
// on the number of reactors among n units sampled without replacement
// (declare the herd free - at most N prev0 diseased - or infected, by the
// exact posterior) is reached with probability at least p2, under Monte Carlo
// samples of the true prevalence, sensitivity and specificity.
//
// Reads "hinput.txt", writes "houtput.txt" (search) or "houtputf.txt" (when
// the integer part of p2 is 2: one fixed sample size). The input layout and
// the parameter samples and reactor simulation are shared with tovrel4a.
#include <string>
#include <string_view>
#include <vector>

#include "engines/free_format_reader.h"
#include "engines/herd_posterior.h"
#include "engines/random_source.h"
#include "engines/sample_size_record.h"

namespace engines::tovrel4 {

inline constexpr const char* kInputFile = "hinput.txt";
inline constexpr const char* kSearchOutputFile = "houtput.txt";
inline constexpr const char* kFixedOutputFile = "houtputf.txt";

// Relative tolerance of the accepted reactor simulation: its mean count must
// lie this close to the expected count.
inline constexpr double kHistogramTolerance = 0.005;
// Passes of the reactor simulation before the one closest to the expected
// count is kept.
inline constexpr int kMaxHistogramPasses = 200;
// Largest Monte Carlo size and herd size accepted (memory bounds).
inline constexpr int kMaxMonteCarloSize = 10'000'000;
inline constexpr int kMaxHerdSize = 1'000'000;

// The eight lines of "hinput.txt" (and "hinputa.txt").
struct Input {
  int crit = 0;      // 0: declare free (at most N prev0 diseased); other: declare infected
  int mcx = 0;       // Monte Carlo size
  int herdSize = 0;  // N
  double tp1 = 0, tp2 = 0;
  int tdens = 1;  // kind of the true-prevalence sample (see DrawParameterSample)
  BetaShapes prevalence, sensitivity, specificity;
  double prev0 = 0, p1 = 0, p2 = 0;
  int from = 1, to = 1, step = 1;
};

// Reads the eight read statements of the layout and checks the values; every
// error names the reader's file.
Input ReadInput(FreeFormatReader& reader);
// The checks of ReadInput: criterion code 0 or 1, Monte Carlo size at least
// 2, herd size at least 1, positive Beta shapes, a true prevalence in [0, 1],
// and a range with 1 <= from <= to <= N (and at most kLargestSampleSize, the
// record's five digits) and 1 <= step.
void CheckInput(const Input& input, std::string_view fileName);

// The steps of a run (see work_budget.h), never fewer than the run takes: the
// parameter samples as if each were drawn kMaxParameterSampleDraws times,
// then per sample size n of the range, MCx simulated herds for each of
// kMaxHistogramPasses passes, (N + 1)(n + 1) terms of the prior-weighted sums
// over the diseased units of herd and sample, and n + 1 terms for each
// reactor count decided (every one of at most min(n + 1, MCx) distinct
// counts; one when `one_count_per_size`, as tovrel4a decides its candidate
// only).
double EstimatedWork(const Input& input, bool oneCountPerSize);
// Refuses a run above the work budget, naming MCx, N or the range.
void CheckWork(const Input& input, std::string_view fileName, bool oneCountPerSize);

// The Monte Carlo herds, fixed for the whole run.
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

// The reactor counts of one sample size over the Monte Carlo herds:
// count[k] for k = 0..n, from the first pass whose mean count lies within
// kHistogramTolerance of the expected count (or the closest of
// kMaxHistogramPasses passes).
struct ReactorHistogram {
  std::vector<int> count;
  int passes = 0;
};
ReactorHistogram SimulateReactors(const Input& input, const HerdSamples& herds, int n, RandomSource& random);

// The search: one row per examined sample size, up to the first whose
// probability reaches p2, or every size of the range.
std::vector<SampleSizeRow> SearchSampleSize(const Input& input, RandomSource& random);

// "houtputf.txt" when the integer part of p2 is 2, else "houtput.txt".
const char* OutputFileName(const Input& input);

// The program: reads "hinput.txt" in the current directory, searches, writes
// the output file.
void RunInCurrentDirectory(RandomSource& random);

}  // namespace engines::tovrel4
