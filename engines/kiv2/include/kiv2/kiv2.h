#pragma once
// kiv2: the posterior of the prevalence of one tested herd (x reactors among
// n tested units) with Beta priors for prevalence, sensitivity and
// specificity. The hypergeometric method computes the exact posterior of the
// number of diseased units in a herd of N; the binomial method runs the herd
// Gibbs sampler. The output record holds P (posterior probability that the
// prevalence is at most prev0, or above it when flag = 1), the lower credible
// limit, the median and the upper credible limit.
#include <string>
#include <vector>

#include "engines/free_format_reader.h"
#include "engines/herd_gibbs.h"
#include "engines/random_source.h"

namespace engines::kiv2 {

inline constexpr const char* kProgram = "kiv2";
inline constexpr const char* kInputFile = "bhinput.txt";
inline constexpr const char* kOutputFile = "bhoutput.txt";

// Largest herd of the hypergeometric method (it bounds the run time: the
// posterior costs about N n steps).
inline constexpr int kLargestHerd = 100'000;

struct Input {
  int flag = 0;    // 1: P is the probability that the prevalence exceeds prev0
  int method = 0;  // 0: hypergeometric (exact); 1: binomial (Gibbs)
  HerdPriors priors;
  int herd = 0;  // N, hypergeometric method
  int tested = 0, reactors = 0;
  int kept = 0, burnIn = 0;  // binomial method
  double prev0 = 0, ci = 0;
  bool Exact() const { return method == 0; }
};

struct Result {
  double p = 0, lower = 0, median = 0, upper = 0;
};

// Reads and checks "bhinput.txt": line 1 flag, method (each 0 or 1); lines 2-4 the Beta
// priors of prevalence, sensitivity and specificity (positive shapes); line 5
// N, n, x, prev0, CI (and one value not used) for the hypergeometric method,
// or n, x, MC, burn-in, prev0, CI for the binomial one. 0 <= x <= n (<= N),
// prev0 and CI in [0, 1], MC at least 1.
Input ReadInput(FreeFormatReader& reader);

// The binomial method: quantiles of the kept Gibbs rounds, P the share of
// rounds with p <= prev0 (before the flag).
Result GibbsResult(const Input& input, RandomSource& random);

// The summary of a posterior over d = 0..N diseased units (normalised): P the
// posterior mass of d <= N prev0 (relative tolerance 1e-9), and the levels
// (1 - CI)/2, 0.5, 1 - (1 - CI)/2 interpolated linearly within the unit of
// prevalence [d/N, (d + 1)/N] of d < N, while d = N is the prevalence 1, so
// that every value lies in [0, 1]. A level no d reaches (0) gives 0; a level
// above the summed mass, which falls short of 1 by rounding, takes the top of
// the support.
Result SummarisePosterior(const std::vector<double>& posterior, double prev0, double ci);

// The hypergeometric method (before the flag).
Result ExactResult(const Input& input);

// Either method, then the flag.
Result Compute(const Input& input, RandomSource& random);

// The record: (1X, F8.5) four times, CR LF.
std::string FormatResult(const Result& result);

// The program: reads the input file in the current directory, writes the
// output file; returns the exit status.
int Main();

}  // namespace engines::kiv2
