/*
 * Implements the herd-posterior form's handlers on the state its header declares. These are
 * defaults on activation, button enabling by tab, prior fitting through the shared SetPriors, and
 * Calculate. Calculate validates the inputs, builds the engine input, runs the engine and shows
 * four results. Those results are paired with the InputsKey they came from. TakePriors and
 * GivePriors move rows between forms through SharedPriors.
 */
#include "korvex/herd_posterior_form.h"

#include <algorithm>

#include "frontends/number_text.h"
#include "korvex/engine_files.h"

namespace korvex {

// Each row's fields point at their descriptions from construction on, before Activate runs.
HerdPosteriorForm::HerdPosteriorForm() { ResetRows(rows, PriorForm::HerdPosterior); }

void HerdPosteriorForm::Activate() {
  SelectTab(kPriorsTab);
  for (TextField& field : results) field.text.clear();
  resultsKey_.clear();
  // ResetRows is used instead of default rows, so each field keeps pointing at its description.
  ResetRows(rows, PriorForm::HerdPosterior);
  rows[2].percentSure.text = "50";
  rows[0].percentSure.text = rows[1].percentSure.text = "95";
  rows[0].relation = rows[1].relation = kGreaterThan;
  rows[2].relation = kLessThan;
  rows[2].percentile.text = rows[2].mode.text = frontends::StandardText(0.5);
  for (PriorRow& row : rows) row.density = kBeta;
  intervalPercent.text = "95";
  rows[2].shapeA.text = rows[2].shapeB.text = "1";
  SelectMethod(kBinomial);
  populationSize.text.clear();
  maxPopulationSize.text = maxSampleSize.text = "2000";
  // Both limits are 2000 and cannot be edited.
  maxPopulationSize.enabled = maxSampleSize.enabled = false;
  monteCarloSize.text = "20000";
  burnIn.text = "5000";
}

void HerdPosteriorForm::SelectMethod(int option) {
  methodOption = option;
  const bool hyper = option == kHypergeometric;
  // Only the hypergeometric method reads the population size, so only it enables the field;
  // otherwise the field takes the menu shade.
  populationSize.enabled = hyper;
  populationSize.shade = hyper ? Shade::Window : Shade::Menu;
}

void HerdPosteriorForm::SelectTab(int index) {
  tab = index;
  calculateEnabled = index == kOptionsTab;
  setPriorsEnabled = index == kPriorsTab;
}

void HerdPosteriorForm::SetPriors(Services& services) {
  korvex::SetPriors(services, rows, PriorForm::HerdPosterior, fieldInError, &questions_);
}

void HerdPosteriorForm::ReturnPressed(Services& services) {
  if (tab == kPriorsTab)
    SetPriors(services);
  else
    Calculate(services);
}

std::string HerdPosteriorForm::InputsKey() const {
  std::string key = std::to_string(methodOption) + '|';
  for (const PriorRow& row : rows) key += row.shapeA.text + '|' + row.shapeB.text + '|';
  for (const TextField* f : {&populationSize, &reactors, &sampleSize, &designPrevalence, &intervalPercent,
                             &maxPopulationSize, &maxSampleSize, &monteCarloSize, &burnIn})
    key += f->text + '|';
  return key;
}

void HerdPosteriorForm::InputsChanged() {
  if (resultsKey_.empty() || resultsKey_ == InputsKey()) return;
  for (TextField& field : results) field.text.clear();
  resultsKey_.clear();
}

void HerdPosteriorForm::TakePriors(const SharedPriors& priors) {
  if (!priors.set) return;
  for (std::size_t i = 0; i < rows.size(); ++i) CopyPrior(priors.rows[i], rows[i]);
}

void HerdPosteriorForm::GivePriors(SharedPriors& priors) const {
  for (std::size_t i = 0; i < rows.size(); ++i) CopyPrior(rows[i], priors.rows[i]);
  priors.set = true;
}

void HerdPosteriorForm::Calculate(Services& services) {
  // Whatever happens below, the results of earlier inputs go.
  for (TextField& field : results) field.text.clear();
  resultsKey_.clear();
  Validator check(services, fieldInError, &questions_);
  HerdPosteriorInput in;
  const auto aSe = check.Real(rows[0].shapeA);
  const auto bSe = check.Real(rows[0].shapeB);
  const auto aSp = check.Real(rows[1].shapeA);
  const auto bSp = check.Real(rows[1].shapeB);
  const auto aPrev = check.Real(rows[2].shapeA);
  const auto bPrev = check.Real(rows[2].shapeB);
  const auto ciPct = check.Real(intervalPercent);
  const auto prev0 = check.Real(designPrevalence);
  const auto x = check.Integer(reactors);
  const auto n = check.Integer(sampleSize);
  // The checks below dereference all ten values, so the handler stops if any failed.
  if (!check.Ok()) return;
  // Requires n >= x with no upper bound, and names the reactors field as the bound's source. n
  // equal to x passes.
  if (!check.RequireWithin(*n, Bound{static_cast<double>(*x), SourceOf(reactors)}, Bound{kNoBound, {}},
                           "The sample size should be larger than reactors size!", sampleSize))
    return;
  const auto maxpn = check.Integer(maxPopulationSize);
  const auto maxsn = check.Integer(maxSampleSize);
  const auto mcs = check.Integer(monteCarloSize);
  const auto burn = check.Integer(burnIn);
  if (!check.Ok()) return;
  // Each limit travels with its field, so later messages can name the field as a bound's source.
  const SizeLimits limits{*maxpn, *maxsn, maxPopulationSize, maxSampleSize};
  const bool hypergeometric = methodOption == kHypergeometric;
  if (hypergeometric) {
    // In hypergeometric mode, N is checked against n and both maxima before it becomes the herd
    // size.
    const auto herdSize = ValidatePopulationSize(check, populationSize, &sampleSize, n, limits);
    if (!herdSize) return;
    in.herdSize = *herdSize;
  }
  // Runs for both methods, after any hypergeometric checks.
  if (!ValidateSampleSizeAtMost(check, sampleSize, *n, limits)) return;

  in.hypergeometric = hypergeometric;
  in.prev = {*aPrev, *bPrev};
  in.se = {*aSe, *bSe};
  in.sp = {*aSp, *bSp};
  in.sampleSize = *n;
  in.reactors = *x;
  in.monteCarloSize = *mcs;
  in.burnIn = *burn;
  in.prev0 = *prev0;
  in.credibleLevel = *ciPct / 100;

  std::array<double, 4> v{};
  const frontends::EngineJob job{std::string(kKiv2), std::string(kBhInput), BhInputText(in), std::string(kBhOutput)};
  // A failed run has already shown its message; the results stay empty and no key is stored.
  if (!RunFormJob(services, job, [&](frontends::DataReader& file) { v = ReadBhOutput(file); })) return;
  // File order: P(H_0|data), lower, median, upper; shown as P, estimate, lower, upper.
  const std::array<double, 4> shown{v[0], v[2], v[1], v[3]};
  for (std::size_t i = 0; i < results.size(); ++i) results[i].text = frontends::StandardText(shown[i]);
  // The key is stored only after a full success, so InputsChanged can tell whether the shown
  // results still match.
  resultsKey_ = InputsKey();
}

}  // namespace korvex
