/*
 * Reads the parameter lines of a sample-size run through a FreeFormatReader and checks them,
 * reporting each problem as a FileError that names the file and input line. ReadSampleSizeLines
 * only parses; CheckSampleSizeLines and the narrower checkers validate afterwards, each throwing
 * on the first broken rule. DrawParameterSamples then draws prevalence, sensitivity and
 * specificity samples from the lines, and ApparentPrevalence combines one value of each.
 */
#include "engines/sample_size_input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engines/engine_error.h"
#include "engines/sampling.h"

namespace engines {
namespace {

bool IsProbability(double v) { return v >= 0 && v <= 1; }

}  // namespace

void CheckBetaShapes(std::string_view file, int line, std::string_view what, const BetaShapes& s) {
  // The negated form also rejects NaN shapes.
  if (!(s.a > 0 && s.b > 0 && std::isfinite(s.a) && std::isfinite(s.b))) {
    throw FileError(file, "line " + std::to_string(line) + ": the Beta prior of the " + std::string(what) +
                              " needs two positive shapes");
  }
}

SampleSizeLines ReadSampleSizeLines(FreeFormatReader& reader) {
  SampleSizeLines l;
  // Each Read fills one input line in order: the true-prevalence distribution, the three Beta
  // priors, then prev0, p1 and p2, and finally the range from, to, step.
  reader.Read(l.tp1, l.tp2, l.tdens);
  reader.Read(l.prevalence.a, l.prevalence.b);
  reader.Read(l.sensitivity.a, l.sensitivity.b);
  reader.Read(l.specificity.a, l.specificity.b);
  reader.Read(l.prev0, l.p1, l.p2);
  reader.Read(l.from, l.to, l.step);
  return l;
}

void CheckSampleSizeLines(std::string_view file, const SampleSizeLines& l, Target target) {
  // tdens decides how tp1 and tp2 are read: as Beta shapes, as one fixed value in tp1, or as
  // uniform bounds.
  if (l.tdens != kBetaParameter && l.tdens != kFixedParameter && l.tdens != kUniformParameter) {
    throw FileError(file,
                    "line 2: the kind of the true-prevalence distribution must be 0 (Beta), 1 (one value) or 2 "
                    "(uniform), not " +
                        std::to_string(l.tdens));
  }
  if (l.tdens == kBetaParameter) {
    if (!(l.tp1 > 0 && l.tp2 > 0 && std::isfinite(l.tp1) && std::isfinite(l.tp2))) {
      throw FileError(file, "line 2: the Beta distribution of the true prevalence needs two positive shapes");
    }
  } else if (l.tdens == kUniformParameter) {
    // A uniform range needs positive width, so tp1 = tp2 = 0.3 is rejected.
    if (!(l.tp1 >= 0 && l.tp1 < l.tp2 && l.tp2 <= 1)) {
      throw FileError(file, "line 2: a uniform true prevalence needs 0 <= tp1 < tp2 <= 1");
    }
  } else if (!IsProbability(l.tp1)) {
    // For a fixed prevalence only tp1 is used, so tp2 is not checked.
    throw FileError(file, "line 2: the true prevalence must lie in [0, 1]");
  }
  CheckBetaShapes(file, 3, "prevalence", l.prevalence);
  CheckBetaShapes(file, 4, "sensitivity", l.sensitivity);
  CheckBetaShapes(file, 5, "specificity", l.specificity);
  if (!IsProbability(l.prev0)) throw FileError(file, "line 6: prev0 must lie in [0, 1]");
  if (!IsProbability(l.p1)) throw FileError(file, "line 6: p1 must lie in [0, 1]");
  // p2 = 2 has its special meaning only for this target; it needs a single size, so from must
  // equal to, as in 100 100 1.
  if (target == Target::ProbabilityOrFixedSample && SelectsFixedSampleFile(l.p2)) {
    if (l.from != l.to) {
      throw FileError(file,
                      "line 6: p2 = 2 asks for one fixed sample size, so line 7 must give that one size (n n 1), "
                      "not the range " +
                          std::to_string(l.from) + " to " + std::to_string(l.to));
    }
  } else if (!IsProbability(l.p2)) {
    throw FileError(file, target == Target::ProbabilityOrFixedSample
                              ? "line 6: p2 must lie in [0, 1] (or be 2, with the range n n 1 on line 7, for one "
                                "fixed sample size)"
                              : "line 6: p2 must lie in [0, 1]");
  }
}

void CheckMonteCarloSize(std::string_view file, int line, std::string_view what, int value, int smallest) {
  // Both bounds are inclusive; smallest differs between callers.
  if (value < smallest || value > kLargestMonteCarloSize) {
    throw FileError(file, "line " + std::to_string(line) + ": the " + std::string(what) + " must lie in [" +
                              std::to_string(smallest) + ", " + std::to_string(kLargestMonteCarloSize) + "], not " +
                              std::to_string(value));
  }
}

void CheckCriterion(std::string_view file, int crit) {
  if (crit != 0 && crit != 1) {
    throw FileError(file, "line 1: the criterion code must be 0 or 1, not " + std::to_string(crit));
  }
}

void CheckSampleSizeRange(std::string_view file, int from, int to, int step) {
  const std::string largest = std::to_string(kLargestSampleSize);
  // The checks run in this order, so the first broken rule is the one reported.
  if (from < 1) throw FileError(file, "line 7: the first sample size must be at least 1");
  if (step < 1) throw FileError(file, "line 7: the step of the sample sizes must be at least 1");
  if (step > kLargestSampleSize) {
    throw FileError(file, "line 7: the step of the sample sizes must be at most " + largest);
  }
  if (to > kLargestSampleSize) throw FileError(file, "line 7: the last sample size must be at most " + largest);
  if (from > to) {
    throw FileError(
        file, "line 7: the first sample size, " + std::to_string(from) + ", exceeds the last, " + std::to_string(to));
  }
}

void CheckTrailingFlag(std::string_view file, const std::optional<int>& flag, std::string_view which) {
  if (flag && *flag != 0 && *flag != 1) {
    // An absent flag passes; a present one must be 0 or 1.
    throw FileError(
        file, "line 1: the " + std::string(which) + " value, a flag, must be 0 or 1, not " + std::to_string(*flag));
  }
}

void CheckSizeAfterRange(std::string_view file, int from, int to, int step) {
  // after is the first size past the range: from 10, to 95, step 20 gives 10 + (85 / 20 + 1) · 20
  // = 110; the long long keeps the product out of int overflow.
  const long long after = from + (static_cast<long long>(to - from) / step + 1) * step;
  if (after > kLargestSampleSize) {
    throw FileError(file, "line 7: the size after the range, " + std::to_string(after) +
                              ", does not fit the record's five digits; end the range lower");
  }
}

// Truncation makes any value in [2, 3) select the fixed-size file, so 2.7 counts; -2.5 truncates
// to -2 and does not.
bool SelectsFixedSampleFile(double p2) { return std::trunc(p2) == 2.0; }

ParameterSamples DrawParameterSamples(const SampleSizeLines& lines, int count, RandomSource& random) {
  ParameterSamples s;
  s.prevalence.resize(count);
  s.sensitivity.resize(count);
  s.specificity.resize(count);
  // Prevalence follows tdens, while sensitivity and specificity always use their Beta priors; all
  // three take draws from one RandomSource in this order, so a fixed seed reproduces all three.
  DrawParameterSample(s.prevalence, lines.tp1, lines.tp2, lines.tdens, kParameterSampleTolerance, random);
  DrawParameterSample(s.sensitivity, lines.sensitivity.a, lines.sensitivity.b, kBetaParameter,
                      kParameterSampleTolerance, random);
  DrawParameterSample(s.specificity, lines.specificity.a, lines.specificity.b, kBetaParameter,
                      kParameterSampleTolerance, random);
  return s;
}

// Expected share testing positive, clamped to [0, 1]; p 0.2, se 0.9 and sp 0.95 give 0.18 + 0.04 =
// 0.22.
double ApparentPrevalence(double p, double se, double sp) { return std::clamp(p * se + (1 - p) * (1 - sp), 0.0, 1.0); }

}  // namespace engines
