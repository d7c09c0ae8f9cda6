#include "korvex/herd_posterior.h"

#include "frontends/number_text.h"
#include "korvex/engine_files.h"

namespace korvex {

void HerdPosteriorForm::Activate() {
  SelectTab(kPriorsTab);
  for (TextField& field : results) field.text.clear();
  results_key_.clear();
  for (PriorRow& row : rows) row = PriorRow{};
  rows[2].percent_sure.text = "50";
  rows[0].percent_sure.text = rows[1].percent_sure.text = "95";
  rows[0].relation = rows[1].relation = kGreaterThan;
  rows[2].relation = kLessThan;
  rows[2].percentile.text = rows[2].mode.text = frontends::StandardText(0.5);
  for (PriorRow& row : rows) row.density = kBeta;
  interval_percent.text = "95";
  rows[2].shape_a.text = rows[2].shape_b.text = "1";
  SelectMethod(kBinomial);
  population_size.text.clear();
  max_population_size = TextField{"2000", false};
  max_sample_size = TextField{"2000", false};
  monte_carlo_size.text = "20000";
  burn_in.text = "5000";
}

void HerdPosteriorForm::SelectMethod(int option) {
  method_option = option;
  const bool hyper = option == kHypergeometric;
  population_size.enabled = hyper;
  population_size.shade = hyper ? Shade::Window : Shade::Menu;
  method_ = hyper ? kHypergeometric : kBinomial;
}

void HerdPosteriorForm::SelectTab(int index) {
  tab = index;
  calculate_enabled = index == kOptionsTab;
  set_priors_enabled = index == kPriorsTab;
}

void HerdPosteriorForm::SetPriors(Services& services) {
  korvex::SetPriors(services, rows, PriorForm::HerdPosterior, field_in_error, &questions_);
}

std::string HerdPosteriorForm::InputsKey() const {
  std::string key = std::to_string(method_option) + '|';
  for (const PriorRow& row : rows) key += row.shape_a.text + '|' + row.shape_b.text + '|';
  for (const TextField* f : {&population_size, &reactors, &sample_size, &design_prevalence, &interval_percent,
                             &max_population_size, &max_sample_size, &monte_carlo_size, &burn_in})
    key += f->text + '|';
  return key;
}

void HerdPosteriorForm::InputsChanged() {
  if (results_key_.empty() || results_key_ == InputsKey()) return;
  for (TextField& field : results) field.text.clear();
  results_key_.clear();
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
  results_key_.clear();
  Validator check(services, field_in_error, &questions_);
  HerdPosteriorInput in;
  const auto a_se = check.real(rows[0].shape_a, kPositive, "Please enter valid para1 for se", "a_se");
  const auto b_se = check.real(rows[0].shape_b, kPositive, "Please enter valid para2 for se", "b_se");
  const auto a_sp = check.real(rows[1].shape_a, kPositive, "Please enter valid para1 for sp", "a_sp");
  const auto b_sp = check.real(rows[1].shape_b, kPositive, "Please enter valid para2 for sp", "b_sp");
  const auto a_prev = check.real(rows[2].shape_a, kPositive, "Please enter valid para1 for prev", "a_prev");
  const auto b_prev = check.real(rows[2].shape_b, kPositive, "Please enter valid para2 for prev", "b_prev");
  const auto ci_pct = check.real(interval_percent, kOpenPercent, "Please enter valid CI%(between 0 and 100)",
                                  "The percent of the credible interval (% C.I.)");
  const auto prev0 =
      check.real(design_prevalence, kOpenUnit, "Please enter valid prev0(greater than 0 and less than 1)", "prev0");
  const auto rx = check.integer(reactors, kNonNegative, "Please enter valid no. reactors!", "no. reactors");
  const auto n = check.integer(sample_size, kPositive, "Please enter valid sample size!", "Sample Size");
  if (!check.ok()) return;
  if (!check.require(*n >= *rx, "The sample size should be larger than reactors size!", sample_size)) return;
  const auto maxpn = check.integer(max_population_size, kPositive, "Please enter valid MAX population size!",
                                    "Max no. Population Size");
  const auto maxsn = check.integer(max_sample_size, kPositive, "Please enter valid MAX sample size!", "Max no. Sample Size");
  const auto mcs = check.integer(monte_carlo_size, kMonteCarlo, "Please enter valid Monte Carlo size(>99)!",
                                "Monto Carlo Size for binomial Case");
  const auto burn = check.integer(burn_in, kNonNegative, "Please enter valid burn-in size!", "Burn-in Size for binomial Case");
  if (!check.ok()) return;
  if (method_ == kHypergeometric) {
    const auto N = check.integer(population_size, kPositive, "Please enter valid Population size!", "N");
    if (!N) return;
    if (!check.require(*N >= *n, "The population size should be larger than sample size!", population_size) ||
        !check.require(*N <= *maxpn, "The population size should be less than Max population size!", population_size) ||
        !check.require(*maxsn <= *maxpn, "The Max sample size should be less than Max population size!",
                       max_sample_size))
      return;
    in.N = *N;
  }
  if (!check.require(*n <= *maxsn, "The sample size should be less than Max sample size!", sample_size)) return;

  in.hypergeometric = method_option == kHypergeometric;
  in.prev = {*a_prev, *b_prev};
  in.se = {*a_se, *b_se};
  in.sp = {*a_sp, *b_sp};
  in.n = *n;
  in.x = *rx;
  in.monte_carlo_size = *mcs;
  in.burn_in = *burn;
  in.prev0 = *prev0;
  in.credible_level = *ci_pct / 100;

  std::array<double, 4> v{};
  const frontends::EngineJob job{std::string(kKiv2), std::string(kBhInput), BhInputText(in), std::string(kBhOutput)};
  if (!RunFormJob(services, job, [&](frontends::DataReader& file) { v = ReadBhOutput(file); })) return;
  // File order: P(H_0|data), lower, median, upper; shown as P, estimate, lower, upper.
  const std::array<double, 4> shown{v[0], v[2], v[1], v[3]};
  for (std::size_t i = 0; i < results.size(); ++i) results[i].text = frontends::StandardText(shown[i]);
  results_key_ = InputsKey();
}

}  // namespace korvex
