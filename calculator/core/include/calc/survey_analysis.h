#pragma once
// The survey analysis of the "Analyse Results" tab: validation of its fields and
// the two sums (type I side under the design prevalence, type II side if free).
#include <string>

#include "calc/calculation_state.h"
#include "platform/progress.h"

namespace calc {

// The fields of the "Analyse Results" tab as they stand at the click.
struct AnalysisFields {
  std::string sensitivityText;  // percent, as typed
  std::string specificityText;  // percent, as typed
  std::string prevalenceText;   // percent, as typed
  int populationSize = 100;
  int sampleSize = 0;
  int reactorCount = 0;
  // Number of diseased units derived from the fields at the click: the
  // prevalence-left rule (DiseasedCountFromPrevalence) or, with the diseased
  // option, the diseased spin edit.
  int diseasedCount = 0;
};

// Validates the fields and computes DiseasedSum (P of x or fewer reactors at the
// design prevalence, clamped to [0, 1]) and FreeSum (P of fewer than x reactors
// if free, clamped to [0, 1]). Throws InvalidInput for: a text that is not a
// number; a prevalence not in (0, 100]; a sensitivity or specificity not in
// (0, 100]; a sample size larger than the population; more reactors than the
// sample size; a negative count; a diseased count outside 0..N; type I or II
// texts of the options that are not numbers; and any failure of the formulas.
// On success the state receives N, D, n, x, the rates as fractions and both
// sums; on failure it is left as it was. Throws platform::Cancelled soon after
// `progress` (may be null) is cancelled.
void AnalyseResults(const AnalysisFields& fields, const Options& options, CalcState& state,
                    const platform::Progress* progress = nullptr);

}  // namespace calc
