/*
 * Checks the analysis fields, computes two tail probabilities of the observed reactor count and
 * stores them with the inputs in CalcState for MakeAnalysisTexts. Every check runs before the
 * first write to the state, so a rejected input leaves the previous state intact.
 */
#include "calc/survey_analysis.h"

#include <optional>

#include "calc/errors.h"
#include "calc/number_text.h"

namespace calc {
void AnalyseResults(const AnalysisFields& f, const Options& options, CalcState& state,
                    const platform::Progress* progress) {
  const Rates rates = ReadRateFields(f.sensitivityText, f.specificityText, f.prevalenceText);
  const int populationSize = f.populationSize, n = f.sampleSize, x = f.reactorCount, d = f.diseasedCount;
  if (populationSize < 0) throw InvalidInput(Field::Population);
  if (n < 0 || n > populationSize) throw InvalidInput(Field::SampleSize);
  if (x < 0 || x > n) throw InvalidInput(Field::Reactors);
  if (d < 0 || d > populationSize) throw InvalidInput(Field::Diseased);
  // The conclusion compares with the targets of the options: they must be numbers.
  if (!ParseNumber(options.typeIText)) throw InvalidInput(Field::TypeI);
  if (!ParseNumber(options.typeIIText)) throw InvalidInput(Field::TypeII);

  ProbabilityModel model;
  model.populationSize = populationSize;
  model.diseasedCount = d;
  model.prevalence = rates.prevalence;
  model.sensitivity = rates.sensitivity;
  model.specificity = rates.specificity;
  model.formula = options.formula;
  model.infinitePopulationThreshold = options.infinitePopulationThreshold;

  // This is the probability of x or fewer reactors if the population is diseased at the design
  // prevalence. It is clamped to [0, 1] so that accumulated rounding cannot leave the range of a
  // probability.
  double diseasedSum = DiseasedSumUpTo(model, x, n, progress);
  if (diseasedSum < 0.0) diseasedSum = 0.0;
  if (diseasedSum > 1.0) diseasedSum = 1.0;
  // Disease-free probability of fewer than x reactors; 1 minus it is the chance of x or more.
  const double freeSum = FreeSumBelow(x, n, model.sensitivity, model.specificity);

  state.populationSize = populationSize;
  state.sampleSize = n;
  state.reactorCount = x;
  state.diseasedCount = d;
  state.specificity = model.specificity;
  state.sensitivity = model.sensitivity;
  state.prevalence = model.prevalence;
  state.diseasedSum = diseasedSum;
  state.freeSum = freeSum;
}

}  // namespace calc
