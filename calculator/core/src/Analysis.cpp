#include "calc/Analysis.h"

#include <optional>

#include "calc/Errors.h"
#include "calc/NumberText.h"

namespace calc {
namespace {

bool InRate(double percent) { return percent > 0.0 && percent <= 100.0; }

}  // namespace

void AnalyseResults(const AnalysisFields& f, const Options& options, CalcState& state) {
  const double sp = FieldNumber(f.specificityText);
  const double se = FieldNumber(f.sensitivityText);
  const double p = FieldNumber(f.prevalenceText);
  if (!InRate(p) || !InRate(se) || !InRate(sp)) throw InvalidInput();
  const int N = f.populationSize, n = f.sampleSize, x = f.reactorCount, D = f.diseasedCount;
  if (N < 0 || n < 0 || x < 0 || n > N || x > n || D < 0 || D > N) throw InvalidInput();
  // The conclusion compares with the targets of the options: they must be numbers.
  if (!ParseNumber(options.typeIText) || !ParseNumber(options.typeIIText)) throw InvalidInput();

  ProbabilityModel model;
  model.populationSize = N;
  model.diseasedCount = D;
  model.prevalence = p / 100.0;
  model.sensitivity = se / 100.0;
  model.specificity = sp / 100.0;
  model.formula = options.formula;
  model.infinitePopulationThreshold = options.infinitePopulationThreshold;

  double diseasedSum = DiseasedSumUpTo(model, x, n);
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
