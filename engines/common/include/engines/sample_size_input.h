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
#include <optional>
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

// What p2 of line 6 may ask for: the probability of the decision that the
// search aims at, in [0, 1]; for tovrel4 and mastik1 also one fixed sample
// size (an integer part of 2, as the window programs write 2, with the range
// n n 1 of that one size on line 7).
enum class Target { Probability, ProbabilityOrFixedSample };

// Reads lines 2 to 7 (each engine checks them after its own line 1, so that
// the first line in error is the one named).
SampleSizeLines ReadSampleSizeLines(FreeFormatReader& reader);

// What every engine needs of lines 2 to 6: a true-prevalence distribution of
// kind 0, 1 or 2 that can be drawn (Beta shapes positive; a uniform range
// 0 <= tp1 < tp2 <= 1; a single value in [0, 1]); positive, finite prior
// shapes; prev0 and p1 in [0, 1]; p2 as `target` allows. Each error names the
// line and the value.
void CheckSampleSizeLines(std::string_view file, const SampleSizeLines& lines, Target target);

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

// The value the window programs write last on line 1 of the approximate
// engines' inputs (tovrel4a's fourth, mastik1a's fifth; `which` names it): it
// has no effect and may be left out, but when it is there it is a flag, 0 or 1.
void CheckTrailingFlag(std::string_view file, const std::optional<int>& flag, std::string_view which);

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
