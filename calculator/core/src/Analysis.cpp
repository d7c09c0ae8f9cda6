/*
 * Validates the analysis fields, builds a ProbabilityModel from them and the options, and computes
 * the two sums the analysis window reports: DiseasedSumUpTo over 0..x reactors and FreeSumBelow
 * over fewer than x reactors. Every check and calculation runs before the CalcState is touched, so
 * a throw leaves the state as it was.
 */
#include "calc/Analysis.h"

#include <optional>

#include "calc/Errors.h"
#include "calc/NumberText.h"

namespace calc {
void AnalyseResults(const AnalysisFields& f, const Options& options, CalcState& state) {
  const Rates rates = ReadRateFields(f.sensitivityText, f.specificityText, f.prevalenceText);
  const int N = f.populationSize, n = f.sampleSize, x = f.reactorCount, D = f.diseasedCount;
  // x may equal n (every sampled unit reacting), and D may be 0 or N.
  if (N < 0 || n < 0 || x < 0 || n > N || x > n || D < 0 || D > N) throw InvalidInput();
  // The conclusion compares with the targets of the options: they must be numbers.
  if (!ParseNumber(options.typeIText) || !ParseNumber(options.typeIIText)) throw InvalidInput();

  ProbabilityModel model;
  model.populationSize = N;
  model.diseasedCount = D;
  model.prevalence = rates.prevalence;
  model.sensitivity = rates.sensitivity;
  model.specificity = rates.specificity;
  model.formula = options.formula;
  model.infinitePopulationThreshold = options.infinitePopulationThreshold;

  double diseasedSum = DiseasedSumUpTo(model, x, n);
  // Clamped to [0, 1], as FreeSumBelow does for its own sum.
  if (diseasedSum < 0.0) diseasedSum = 0.0;
  if (diseasedSum > 1.0) diseasedSum = 1.0;
  const double freeSum = FreeSumBelow(x, n, model.sensitivity, model.specificity);

  state.populationSize = N;
  state.sampleSize = n;
  state.reactorCount = x;
  state.diseasedCount = D;
  state.specificity = model.specificity;
  state.sensitivity = model.sensitivity;
  state.prevalence = model.prevalence;
  state.diseasedSum = diseasedSum;
  state.freeSum = freeSum;
}

}  // namespace calc
