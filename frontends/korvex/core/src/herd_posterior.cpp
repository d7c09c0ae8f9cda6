/*
 * Handles the herd-posterior form: restoring defaults, enabling buttons by tab and method, fitting
 * priors, and Calculate. Calculate checks every input, writes the engine input, runs the engine
 * and shows four results. It clears the results first, so a failed check or run leaves them empty.
 * On success it stores InputsKey beside the results, and InputsChanged empties them once the
 * current key differs.
 */
#include "korvex/herd_posterior.h"

#include "frontends/number_text.h"
#include "korvex/engine_files.h"

namespace korvex {

void HerdPosteriorForm::Activate() {
  SelectTab(kPriorsTab);
  for (TextField& field : results) field.text.clear();
  resultsKey_.clear();
  // Rows are rebuilt from default ones. Prevalence gets 50 % sure it is less than 0.5, with mode
  // 0.5 and Beta(1, 1); sensitivity and specificity get 95 % sure greater than.
  for (PriorRow& row : rows) row = PriorRow{};
  rows[2].percentSure.text = "50";
  rows[0].percentSure.text = rows[1].percentSure.text = "95";
  rows[0].relation = rows[1].relation = kGreaterThan;
  rows[2].relation = kLessThan;
  rows[2].percentile.text = rows[2].mode.text = frontends::StandardText(0.5);
  for (PriorRow& row : rows) row.density = kBeta;
  intervalPercent.text = "95";
  rows[2].shapeA.text = rows[2].shapeB.text = "1";
  // SelectMethod also sets the enabled state and shade of the population-size field and method_,
  // so it runs here rather than a plain assignment.
  SelectMethod(kBinomial);
  populationSize.text.clear();
  maxPopulationSize = TextField{"2000", false};
  maxSampleSize = TextField{"2000", false};
  monteCarloSize.text = "20000";
  burnIn.text = "5000";
}

void HerdPosteriorForm::SelectMethod(int option) {
  methodOption = option;
  const bool hyper = option == kHypergeometric;
  populationSize.enabled = hyper;
  populationSize.shade = hyper ? Shade::Window : Shade::Menu;
  // Any option other than hypergeometric maps to binomial. Calculate branches on method_, while
  // InputsKey and the engine input use methodOption.
  method_ = hyper ? kHypergeometric : kBinomial;
}

void HerdPosteriorForm::SelectTab(int index) {
  tab = index;
  // Calculate is enabled only on the options tab and Set Priors only on the priors tab; the extra
  // tab enables neither.
  calculateEnabled = index == kOptionsTab;
  setPriorsEnabled = index == kPriorsTab;
}

void HerdPosteriorForm::SetPriors(Services& services) {
  korvex::SetPriors(services, rows, PriorForm::HerdPosterior, fieldInError, &questions_);
}

std::string HerdPosteriorForm::InputsKey() const {
  std::string key = std::to_string(methodOption) + '|';
  // Only each row's a and b enter the key, not its statement. So editing a statement alone keeps
  // the results.
  for (const PriorRow& row : rows) key += row.shapeA.text + '|' + row.shapeB.text + '|';
  for (const TextField* f : {&populationSize, &reactors, &sampleSize, &designPrevalence, &intervalPercent,
                             &maxPopulationSize, &maxSampleSize, &monteCarloSize, &burnIn})
    key += f->text + '|';
  return key;
}

void HerdPosteriorForm::InputsChanged() {
  // Nothing happens when no results are shown (empty key) or when the inputs still match them.
  if (resultsKey_.empty() || resultsKey_ == InputsKey()) return;
  for (TextField& field : results) field.text.clear();
  resultsKey_.clear();
}

void HerdPosteriorForm::TakePriors(const SharedPriors& priors) {
  if (!priors.set) return;
  // Nothing is taken unless some form has given its priors.
  for (std::size_t i = 0; i < rows.size(); ++i) CopyPrior(priors.rows[i], rows[i]);
}

void HerdPosteriorForm::GivePriors(SharedPriors& priors) const {
  for (std::size_t i = 0; i < rows.size(); ++i) CopyPrior(rows[i], priors.rows[i]);
  // The shared priors are marked set, so the other form's TakePriors copies them.
  priors.set = true;
}

void HerdPosteriorForm::Calculate(Services& services) {
  // Whatever happens below, the results of earlier inputs go.
  for (TextField& field : results) field.text.clear();
  resultsKey_.clear();
  Validator check(services, fieldInError, &questions_);
  HerdPosteriorInput in;
  const auto aSe = check.Real(rows[0].shapeA, kPositive, "Please enter valid para1 for se", "a_se");
  const auto bSe = check.Real(rows[0].shapeB, kPositive, "Please enter valid para2 for se", "b_se");
  const auto aSp = check.Real(rows[1].shapeA, kPositive, "Please enter valid para1 for sp", "a_sp");
  const auto bSp = check.Real(rows[1].shapeB, kPositive, "Please enter valid para2 for sp", "b_sp");
  const auto aPrev = check.Real(rows[2].shapeA, kPositive, "Please enter valid para1 for prev", "a_prev");
  const auto bPrev = check.Real(rows[2].shapeB, kPositive, "Please enter valid para2 for prev", "b_prev");
  const auto ciPct = check.Real(intervalPercent, kOpenPercent, "Please enter valid CI%(between 0 and 100)",
                                "The percent of the credible interval (% C.I.)");
  const auto prev0 =
      check.Real(designPrevalence, kOpenUnit, "Please enter valid prev0(greater than 0 and less than 1)", "prev0");
  const auto rx = check.Integer(reactors, kNonNegative, "Please enter valid no. reactors!", "no. reactors");
  const auto n = check.Integer(sampleSize, kPositive, "Please enter valid sample size!", "Sample Size");
  // The checks below dereference n and rx, so the handler stops here if any of the ten inputs
  // failed.
  if (!check.Ok()) return;
  // n equal to rx passes, and zero reactors are allowed.
  if (!check.Require(*n >= *rx, "The sample size should be larger than reactors size!", sampleSize)) return;
  const auto maxpn =
      check.Integer(maxPopulationSize, kPositive, "Please enter valid MAX population size!", "Max no. Population Size");
  const auto maxsn =
      check.Integer(maxSampleSize, kPositive, "Please enter valid MAX sample size!", "Max no. Sample Size");
  const auto mcs = check.Integer(monteCarloSize, kMonteCarlo, "Please enter valid Monte Carlo size(>99)!",
                                 "Monto Carlo Size for binomial Case");
  const auto burn =
      check.Integer(burnIn, kNonNegative, "Please enter valid burn-in size!", "Burn-in Size for binomial Case");
  if (!check.Ok()) return;
  // Only the hypergeometric method has a herd size; with binomial, in.herdSize keeps its default.
  if (method_ == kHypergeometric) {
    const auto herdSize = ValidatePopulationSize(check, populationSize, n, *maxpn, *maxsn, maxSampleSize);
    if (!herdSize) return;
    in.herdSize = *herdSize;
  }
  if (!check.Require(*n <= *maxsn, "The sample size should be less than Max sample size!", sampleSize)) return;

  in.hypergeometric = methodOption == kHypergeometric;
  in.prev = {*aPrev, *bPrev};
  in.se = {*aSe, *bSe};
  in.sp = {*aSp, *bSp};
  in.n = *n;
  in.x = *rx;
  in.monteCarloSize = *mcs;
  in.burnIn = *burn;
  in.prev0 = *prev0;
  // The percent becomes a fraction: 95 gives 0.95.
  in.credibleLevel = *ciPct / 100;

  std::array<double, 4> v{};
  const frontends::EngineJob job{std::string(kKiv2), std::string(kBhInput), BhInputText(in), std::string(kBhOutput)};
  // A failed run has already shown its message; the results stay empty and no key is stored.
  if (!RunFormJob(services, job, [&](frontends::DataReader& file) { v = ReadBhOutput(file); })) return;
  // File order: P(H_0|data), lower, median, upper; shown as P, estimate, lower, upper.
  const std::array<double, 4> shown{v[0], v[2], v[1], v[3]};
  for (std::size_t i = 0; i < results.size(); ++i) results[i].text = frontends::StandardText(shown[i]);
  // The key is stored only after a full success, for InputsChanged to compare against.
  resultsKey_ = InputsKey();
}

}  // namespace korvex
