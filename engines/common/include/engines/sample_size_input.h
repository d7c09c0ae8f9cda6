#pragma once
// The lines that the binomial and normal-approximation sample-size engines
// share in their input files (after each engine's own first line):
//   2: tp1, tp2, tdens   the true-prevalence distribution (a kind of
//                        DrawParameterSample: 0 Beta(tp1, tp2), 2 uniform,
//                        any other kind the single value tp1)
//   3: a_prev, b_prev    Beta prior of the prevalence
//   4: a_se, b_se        Beta prior of the sensitivity
//   5: a_sp, b_sp        Beta prior of the specificity
//   6: prev0, p1, p2     design prevalence, posterior threshold, target
//   7: from, to, step    the range of sample sizes
// and the parameter samples the engines draw from them.
#include <string_view>
#include <vector>

#include "engines/free_format_reader.h"
#include "engines/herd_posterior.h"  // BetaShapes
#include "engines/random_source.h"

namespace engines {

struct SampleSizeLines {
  double tp1 = 0, tp2 = 0;
  int tdens = 0;
  BetaShapes prevalence, sensitivity, specificity;
  double prev0 = 0, p1 = 0, p2 = 0;
  int from = 1, to = 1, step = 1;
};

// Relative tolerance of every parameter sample's variance.
inline constexpr double kParameterSampleTolerance = 0.005;
// Largest Monte Carlo size an input may ask for (it bounds the memory a run
// takes; the front-ends write sizes in the thousands).
inline constexpr int kLargestMonteCarloSize = 10'000'000;
// Largest sample size: the record writes it in five characters.
inline constexpr int kLargestSampleSize = 99'999;

// Reads lines 2 to 7 and checks what every engine needs of them: positive,
// finite prior shapes; a true-prevalence distribution that can be drawn (Beta
// shapes positive; a uniform range 0 <= tp1 < tp2 <= 1; a single value in
// [0, 1]); prev0 and p1 in [0, 1]; a finite p2. Errors name the file.
SampleSizeLines ReadSampleSizeLines(FreeFormatReader& reader);

// Beta shapes read from `line` must be positive and finite; `what` names the
// quantity ("prevalence", "sensitivity", ...).
void CheckBetaShapes(std::string_view file, int line, std::string_view what, const BetaShapes& shapes);

// A Monte Carlo size read from `line` must lie in [smallest, kLargestMonteCarloSize].
void CheckMonteCarloSize(std::string_view file, int line, std::string_view what, int value, int smallest);

// The criterion code of line 1: 0 (declare the herd free up to the cut-point)
// or 1 (declare it infected from the cut-point); other codes mean nothing.
void CheckCriterion(std::string_view file, int crit);

// The range of sample sizes of line 7: 1 <= from <= to <= kLargestSampleSize
// and 1 <= step <= kLargestSampleSize.
void CheckSampleSizeRange(std::string_view file, int from, int to, int step);

// The approximate engines write the first size after the range when no size
// passes: it must fit the record's five digits too.
void CheckSizeAfterRange(std::string_view file, int from, int to, int step);

// Whether p2 selects the fixed-sample output file (its integer part is 2).
bool SelectsFixedSampleFile(double p2);

// The samples of one run, each of `count` values with the tolerance above:
// the true prevalence by kind tdens, then sensitivity and specificity from
// their Beta priors (drawn in this order).
struct ParameterSamples {
  std::vector<double> prevalence, sensitivity, specificity;
};
ParameterSamples DrawParameterSamples(const SampleSizeLines& lines, int count, RandomSource& random);

// Apparent prevalence p Se + (1 - p)(1 - Sp), kept inside [0, 1].
double ApparentPrevalence(double p, double se, double sp);

}  // namespace engines
