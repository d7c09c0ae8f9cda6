/*
 * Drives the sample-size form: Activate fills its defaults, the Select methods record choices and
 * enable or shade fields, and SetPriors fits the prior rows. Calculate searches sample sizes and
 * draws the curve of its records, while CalculateFixed evaluates one given size; both validate the
 * form, fill a SampleSizeInput and run an engine job through RunFormJob. After a result is shown,
 * a key string of its input texts is stored, and InputsChanged clears the result once the current
 * key differs. TakePriors and GivePriors exchange the se, sp and prev rows with SharedPriors.
 */
#include "korvex/sample_size.h"

#include <algorithm>

#include "frontends/number_text.h"

namespace korvex {

// Defaults: se and sp are 95 % sure to exceed their values, the TRUE prevalence is a singleton at
// 0, and the prior for prev is 50 % sure to lie below 0.5. Rows are reset to bare PriorRow values
// here, with no specs attached.
void SampleSizeForm::Activate() {
  SelectTab(kPriorsTab);
  for (PriorRow& row : rows) row = PriorRow{};
  rows[2].has_singleton = true;
  rows[2].percent_sure.text = "100";
  rows[3].percent_sure.text = "50";
  rows[0].percent_sure.text = rows[1].percent_sure.text = "95";
  rows[0].relation = rows[1].relation = kGreaterThan;
  rows[2].relation = kSingleton;
  rows[3].relation = kLessThan;
  rows[2].percentile.text = rows[2].mode.text = "0";
  rows[3].percentile.text = rows[3].mode.text = frontends::StandardText(0.5);
  approximate = true;
  rows[2].has_singleton_density = true;
  // All densities go to beta before row 2 is switched to singleton; in the other order row 2 would
  // end as beta with its b shape shown.
  for (PriorRow& row : rows) row.density = kBeta;
  SelectTrueDensity(kSingletonDensity);
  // Shapes matching those defaults: the singleton 0 in both shapes of row 2, and beta(1, 1), the
  // uniform prior, for row 3.
  rows[2].shape_a.text = rows[2].shape_b.text = "0";
  rows[3].shape_a.text = rows[3].shape_b.text = "1";
  SelectMethod(kNormal);
  SelectType(0);
  // Both max sizes start at 2000, the same as the fixed upper end of the non-hypergeometric search
  // in Calculate.
  max_population_size = TextField{"2000", false};
  max_sample_size = TextField{"2000", false};
  monte_carlo_size.text = "20000";
  data_monte_carlo_size.text = "30000";
  burn_in.text = "5000";
}

void SampleSizeForm::SelectTab(int index) {
  tab = index;
  // The Set Priors button is enabled only on the priors tab.
  set_priors_enabled = index == kPriorsTab;
}

void SampleSizeForm::SelectMethod(int option) {
  // method_option goes into the search key, while method_ decides N's checks and the engine; both
  // are set together here.
  method_option = option;
  method_ = option;
  const bool hyper = option == kHypergeometric;
  // Only the hypergeometric method uses a population size, so the field is enabled and highlighted
  // just for it.
  population_size.enabled = hyper;
  population_size.shade = hyper ? Shade::HighlightText : Shade::Menu;
}

void SampleSizeForm::SelectFixedMethod(int option) {
  fixed_method_option = option;
  // Both copies are set together: fixed_method_ governs N's checks in CalculateFixed, while
  // fixed_method_option chooses the engine and enters the key.
  fixed_method_ = option;
  const bool hyper = option == kHypergeometric;
  fixed_population_size.enabled = hyper;
  fixed_population_size.shade = hyper ? Shade::HighlightText : Shade::Menu;
}

void SampleSizeForm::SelectPriorsAsBefore(int option) {
  priors_as_before_option = option;
  // Option 1 moves to the Input tab; CalculateFixed then stops with a prompt instead of running.
  if (option == 1) SelectTab(kInputTab);
}

void SampleSizeForm::SelectTrueDensity(int position) {
  // Only row 2, the TRUE prevalence, has a density choice.
  rows[2].density = position;
  ApplyDensityRule(rows[2]);
}

void SampleSizeForm::SelectType(int option) { type_option = option; }
void SampleSizeForm::SelectFixedType(int option) { fixed_type_option = option; }

void SampleSizeForm::SetPriors(Services& services) {
  // Fits in the sample-size mode, where row 2 may be a singleton.
  korvex::SetPriors(services, rows, PriorForm::SampleSize, field_in_error, &questions_);
}

namespace {

// Validated shapes of the Input tab's rows; for a singleton TRUE prevalence, both true values hold
// the same number.
struct Priors {
  BetaPrior se, sp, prev;
  double true_prevalence_a = 0, true_prevalence_b = 0;
  int true_density = kBeta;
};

// Steps 1-7 of both Calculate buttons: the prior rows of the "Input" tab.
std::optional<Priors> ValidatePriors(Validator& check, std::array<PriorRow, 4>& rows) {
  // Each group of fields is read in full before ok() is asked, and the whole group must pass
  // before the next group is read.
  Priors p;
  const auto a_se = check.real(rows[0].shape_a, kPositive, "Please enter valid para1 for se", "a_se");
  const auto b_se = check.real(rows[0].shape_b, kPositive, "Please enter valid para2 for se", "b_se");
  const auto a_sp = check.real(rows[1].shape_a, kPositive, "Please enter valid para1 for sp", "a_sp");
  const auto b_sp = check.real(rows[1].shape_b, kPositive, "Please enter valid para2 for sp", "b_sp");
  if (!check.ok()) return std::nullopt;
  // Any density other than singleton is treated as beta.
  p.true_density = rows[2].density == kSingletonDensity ? kSingletonDensity : kBeta;
  if (p.true_density == kSingletonDensity) {
    // A singleton value may be anything in 0..1 with the ends included, whereas beta shapes must
    // be positive: 0 is a valid singleton value but not a valid a_p.
    const auto v = check.real(rows[2].shape_a, kClosedUnit, "Please enter valid para1 for True prev",
                                "The singleton value of the TRUE prevalence (a_p)");
    if (!v) return std::nullopt;
    p.true_prevalence_a = p.true_prevalence_b = *v;
  } else {
    const auto a = check.real(rows[2].shape_a, kPositive, "Please enter valid para1 for True prev", "a_p");
    const auto b = check.real(rows[2].shape_b, kPositive, "Please enter valid para2 for True prev", "b_p");
    if (!check.ok()) return std::nullopt;
    p.true_prevalence_a = *a;
    p.true_prevalence_b = *b;
  }
  const auto a_prev = check.real(rows[3].shape_a, kPositive, "Please enter valid para1 for prev", "a_prev");
  const auto b_prev = check.real(rows[3].shape_b, kPositive, "Please enter valid para2 for prev", "b_prev");
  if (!check.ok()) return std::nullopt;
  // The optionals are dereferenced only here, after every group has passed.
  p.se = {*a_se, *b_se};
  p.sp = {*a_sp, *b_sp};
  p.prev = {*a_prev, *b_prev};
  return p;
}

// Copies only the priors; the callers set the run sizes, targets and range.
void Fill(SampleSizeInput& in, const Priors& p) {
  in.true_prevalence_a = p.true_prevalence_a;
  in.true_prevalence_b = p.true_prevalence_b;
  in.true_density = p.true_density;
  in.se = p.se;
  in.sp = p.sp;
  in.prev = p.prev;
}

}  // namespace

// Row 2's density plus every shape and run-size text, each closed by '|' so neighbouring texts
// cannot run together: "1" then "23" gives "1|23|", not "12|3|". Texts are compared as typed, so
// 0.5 and .5 count as different inputs.
std::string SampleSizeForm::PriorsKey() const {
  std::string key = std::to_string(rows[2].density) + '|';
  for (const PriorRow& row : rows) key += row.shape_a.text + '|' + row.shape_b.text + '|';
  for (const TextField* f : {&data_monte_carlo_size, &monte_carlo_size, &burn_in, &max_population_size,
                             &max_sample_size})
    key += f->text + '|';
  return key;
}

std::string SampleSizeForm::SearchKey() const {
  // Adds what only the search reads: method, type, the approximate flag and the search fields.
  std::string key = PriorsKey() + std::to_string(method_option) + '|' + std::to_string(type_option) + '|' +
                    (approximate ? "1|" : "0|");
  for (const TextField* f : {&population_size, &design_prevalence, &p1, &p2}) key += f->text + '|';
  return key;
}

std::string SampleSizeForm::FixedKey() const {
  // Adds what only the fixed run reads; both keys start with the priors key, so a change to any
  // prior or run size clears both results.
  std::string key = PriorsKey() + std::to_string(priors_as_before_option) + '|' +
                    std::to_string(fixed_method_option) + '|' + std::to_string(fixed_type_option) + '|';
  for (const TextField* f : {&fixed_population_size, &fixed_design_prevalence, &fixed_sample_size, &fixed_p1})
    key += f->text + '|';
  return key;
}

void SampleSizeForm::InputsChanged(CurvePicture& picture) {
  // An empty stored key means no result is shown, so there is nothing to clear.
  if (!search_key_.empty() && search_key_ != SearchKey()) ClearSearchResult(picture);
  if (!fixed_key_.empty() && fixed_key_ != FixedKey()) ClearFixedResult();
}

void SampleSizeForm::TakePriors(const SharedPriors& priors) {
  // Until some form has given its priors, this form keeps its own.
  if (!priors.set) return;
  // Shared row 2 is the prior for prev, which is row 3 here; row 2, the TRUE prevalence, has no
  // shared counterpart and is left untouched.
  CopyPrior(priors.rows[0], rows[0]);
  CopyPrior(priors.rows[1], rows[1]);
  CopyPrior(priors.rows[2], rows[3]);
}

void SampleSizeForm::GivePriors(SharedPriors& priors) const {
  CopyPrior(rows[0], priors.rows[0]);
  CopyPrior(rows[1], priors.rows[1]);
  CopyPrior(rows[3], priors.rows[2]);
  priors.set = true;
}

void SampleSizeForm::ClearFixedResult() {
  fixed_reactors.text.clear();
  fixed_probability.text.clear();
  // Clearing the key also stops InputsChanged from clearing this result again.
  fixed_key_.clear();
}

// Drops the key together with every shown search result and the picture.
void SampleSizeForm::ClearSearchResult(CurvePicture& picture) {
  search_key_.clear();
  found_sample_size.text.clear();
  found_cut_point.text.clear();
  listing.text.clear();
  records.clear();
  record_count = 0;
  picture.Clear();
}

void SampleSizeForm::Calculate(Services& services, CurvePicture& picture) {
  // Whatever happens below, the result of earlier inputs goes.
  ClearSearchResult(picture);
  // Order of checks: priors, prev0, P1, P2, then the max sizes, the two Monte Carlo sizes and
  // burn-in; all of the latter are read before ok() is asked.
  Validator check(services, field_in_error, &questions_);
  const auto priors = ValidatePriors(check, rows);
  if (!priors) return;
  const auto prev0 =
      check.real(design_prevalence, kOpenUnit, "Please enter valid prev0(greater than 0 and less than 1)", "prev0");
  const auto p1_value = check.real(p1, kOpenUnit, "Please enter valid P1!", "p1");
  const auto p2_value = check.real(p2, kTarget, "Please enter valid P2!", "p2");
  const auto maxpn = check.integer(max_population_size, kPositive, "Please enter valid MAX population size!",
                                    "Max no. Population Size");
  const auto maxsn = check.integer(max_sample_size, kPositive, "Please enter valid MAX sample size!", "Max no. Sample Size");
  const auto mcxs = check.integer(data_monte_carlo_size, kMonteCarlo, "Please enter valid Monte Carlo size(>99)!",
                                 "Monto Carlo Size for hypergeometric and binomial Cases (generate data)");
  const auto mcs = check.integer(monte_carlo_size, kMonteCarlo, "Please enter valid Monte Carlo size(>99)!",
                                "Monto Carlo Size for binomial and normal Case");
  const auto burn = check.integer(burn_in, kNonNegative, "Please enter valid burn-in size!", "Burn-in Size for binomial Case");
  if (!check.ok()) return;
  SampleSizeInput in;
  // Only the hypergeometric method reads N, which may not exceed the max population size; the max
  // sample size may not exceed it either, and equal values pass.
  if (method_ == kHypergeometric) {
    const auto N = check.integer(population_size, kPositive, "Please enter valid Population size!", "N");
    if (!N) return;
    if (!check.require(*N <= *maxpn, "The population size should be less than Max population size!", population_size) ||
        !check.require(*maxsn <= *maxpn, "The Max sample size should be less than Max population size!",
                       max_sample_size))
      return;
    in.N = *N;
  }

  // Any other option leaves type_one_ at its previous value; criterion is 0 when type_one_ holds
  // and 1 otherwise.
  if (type_option == 0) type_one_ = true;
  if (type_option == 1) type_one_ = false;
  Fill(in, *priors);
  in.criterion = type_one_ ? 0 : 1;
  in.data_monte_carlo_size = *mcxs;
  in.monte_carlo_size = *mcs;
  in.burn_in = *burn;
  in.prev0 = *prev0;
  in.p1 = *p1_value;
  in.p2 = *p2_value;
  // The engine depends on both the method and the approximate flag.
  const SearchEngine engine = ChooseSearchEngine(method_, approximate);
  in.from = 1;
  // Search range: 1..N for a hypergeometric engine and 1..2000 otherwise, in steps of 1, so N =
  // 350 searches 350 sizes.
  in.to = IsHypergeometric(engine) ? in.N : 2000;
  in.step = 1;
  in.line8 = 0;
  const EngineFiles& files = FilesOf(engine);

  frontends::EngineJob job{std::string(files.engine), std::string(files.input), SampleSizeInputText(engine, in),
                           std::string(files.output)};
  std::vector<SampleSizeRecord> read;
  std::string listing_text;
  const bool approximate_engine = IsApproximate(engine);
  // The reader fills locals, and records change only after a successful run, so a failed run
  // leaves them as ClearSearchResult left them.
  const bool ran = RunFormJob(services, job, [&](frontends::DataReader& file) {
    if (approximate_engine)
      read.assign(1, ReadFirstRecord(file));
    else
      read = ReadSearchRecords(file);
    // The listing is the whole text of the output file, read alongside the parsed records.
    listing_text = frontends::ReadDataFileText(job.outputFile);
  });
  if (!ran) return;
  records = std::move(read);
  record_count = records.size();

  if (approximate_engine) {
    // These engines give one record and no curve: the picture stays as
    // cleared at the start.
    const SampleSizeRecord& r = records.front();
    // An x of -1 or less marks an unmet target: the size shows kNotSatisfied and no cut point or
    // listing is shown.
    if (r.x <= -1) {
      found_sample_size.text = kNotSatisfied;
      found_cut_point.text.clear();
      listing.text.clear();
    } else {
      found_sample_size.text = frontends::StandardText(r.n);
      found_cut_point.text = frontends::StandardText(r.x);
      listing.text = listing_text;
    }
  } else {
    // The last record tells whether the search reached P2.
    const SampleSizeRecord& last = records.back();
    // The records carry 5 decimals: compare with the target at that precision.
    if (last.prob >= frontends::RoundDecimals(*p2_value, 5)) {
      found_sample_size.text = frontends::StandardText(last.n);
      found_cut_point.text = frontends::StandardText(last.x);
    } else {
      found_sample_size.text = kNotSatisfied;
      found_cut_point.text.clear();
      // When the target is missed, the listing and curve are cut to at most in.to records.
      record_count = std::min<std::size_t>(record_count, static_cast<std::size_t>(in.to));
    }
    listing.text = ListingText(listing_text, record_count);

    frontends::SampleSizePlotData plot;
    plot.probabilities.reserve(record_count);
    for (std::size_t i = 0; i < record_count; ++i) plot.probabilities.push_back(records[i].prob);
    plot.p1 = *p1_value;
    plot.p2 = *p2_value;
    plot.prev0 = *prev0;
    // The plot's method follows method_: any method other than hypergeometric or binomial is drawn
    // as the normal approximation.
    plot.method = method_ == kHypergeometric ? frontends::SampleSizeMethod::Hypergeometric
                  : method_ == kBinomial     ? frontends::SampleSizeMethod::Binomial
                                             : frontends::SampleSizeMethod::NormalApproximation;
    plot.se = {priors->se.a, priors->se.b};
    plot.sp = {priors->sp.a, priors->sp.b};
    plot.prev = {priors->prev.a, priors->prev.b};
    plot.trueSingleton = priors->true_density == kSingletonDensity;
    plot.trueA = priors->true_prevalence_a;
    plot.trueB = priors->true_prevalence_b;
    // The found size is marked on the curve only when the target was reached.
    if (found_sample_size.text != kNotSatisfied) plot.sampleSize = last.n;
    plot.cutPointText = found_cut_point.text;
    picture.Draw(plot);
  }
  // The key is stored before the picture is saved, so a failed save is only reported and the
  // result stands.
  search_key_ = SearchKey();
  if (const auto problem = picture.Save(std::string(kPictureFile))) Say(services, *problem);
}

void SampleSizeForm::CalculateFixed(Services& services) {
  // Clearing first means any refusal below leaves no stale fixed result.
  ClearFixedResult();
  Validator check(services, field_in_error, &questions_);
  const auto priors = ValidatePriors(check, rows);
  if (!priors) return;
  const auto prev0 =
      check.real(fixed_design_prevalence, kOpenUnit, "Please enter valid prev0(greater than 0 and less than 1)", "prev0");
  const auto p1_value = check.real(fixed_p1, kOpenUnit, "Please enter valid P1!", "p1");
  const auto maxpn = check.integer(max_population_size, kPositive, "Please enter valid MAX population size!",
                                    "Max no. Population Size");
  const auto maxsn = check.integer(max_sample_size, kPositive, "Please enter valid MAX sample size!", "Max no. Sample Size");
  const auto mcxs = check.integer(data_monte_carlo_size, kMonteCarlo, "Please enter valid Monte Carlo size(>99)!",
                                 "Monto Carlo Size for hypergeometric and binomial Cases (generate data)");
  const auto mcs = check.integer(monte_carlo_size, kMonteCarlo, "Please enter valid Monte Carlo size(>99)!",
                                "Monto Carlo Size for binomial and normal Case");
  const auto burn = check.integer(burn_in, kNonNegative, "Please enter valid burn-in size!", "Burn-in Size for binomial Case");
  // The fixed size n is covered by the same ok() check as the run sizes.
  const auto n = check.integer(fixed_sample_size, kPositive, "Please enter valid Sample size!", "n");
  if (!check.ok()) return;
  // n may equal the max sample size.
  if (!check.require(*n <= *maxsn, "The sample size should be less than Max sample size!", fixed_sample_size)) return;
  SampleSizeInput in;
  // For the hypergeometric method, n ≤ N ≤ max population and max sample ≤ max population must all
  // hold; for example, n = 50 with N = 40 is refused.
  if (fixed_method_ == kHypergeometric) {
    const auto N = check.integer(fixed_population_size, kPositive, "Please enter valid Population size!", "N");
    if (!N) return;
    if (!check.require(*N >= *n, "The population size should be larger than sample size!", fixed_population_size) ||
        !check.require(*N <= *maxpn, "The population size should be less than Max population size!",
                       fixed_population_size) ||
        !check.require(*maxsn <= *maxpn, "The Max sample size should be less than Max population size!",
                       max_sample_size))
      return;
    in.N = *N;
  }
  if (fixed_type_option == 0) fixed_type_one_ = true;
  if (fixed_type_option == 1) fixed_type_one_ = false;

  // Reached only after every check has passed; the prompt replaces the run.
  if (priors_as_before_option == 1) {
    Say(services, "Click Yes to proceed calculation!");
    return;
  }
  // The engine comes from the option: Tovrel4 for hypergeometric and Mastik1 for binomial; any
  // other method has no fixed run.
  SearchEngine engine;
  if (fixed_method_option == kHypergeometric)
    engine = SearchEngine::Tovrel4;
  else if (fixed_method_option == kBinomial)
    engine = SearchEngine::Mastik1;
  else {
    Say(services, kNoFixedMethod);
    return;
  }

  Fill(in, *priors);
  in.criterion = fixed_type_one_ ? 0 : 1;
  in.data_monte_carlo_size = *mcxs;
  in.monte_carlo_size = *mcs;
  in.burn_in = *burn;
  in.prev0 = *prev0;
  in.p1 = *p1_value;
  in.p2 = 2;  // selects the engine's fixed-sample output file
  // A one-point search, since from and to are both n.
  in.from = in.to = *n;
  in.step = 1;
  in.line8 = 0.0005;
  const EngineFiles& files = FilesOf(engine);

  // The hypergeometric run can take long: its buttons are off meanwhile.
  const bool lock = engine == SearchEngine::Tovrel4;
  // The four flags are restored to their saved values, not set to true, and the restore happens
  // whether or not the run succeeded.
  const std::array<bool, 4> before{calculate_fixed_enabled, set_priors_enabled, exit_enabled, help_enabled};
  if (lock) calculate_fixed_enabled = set_priors_enabled = exit_enabled = help_enabled = false;
  FixedRecord record;
  const frontends::EngineJob job{std::string(files.engine), std::string(files.input), SampleSizeInputText(engine, in),
                                 std::string(files.fixed_output)};
  const bool ran = RunFormJob(services, job, [&](frontends::DataReader& file) { record = ReadFixedRecord(file); });
  if (lock) {
    calculate_fixed_enabled = before[0];
    set_priors_enabled = before[1];
    exit_enabled = before[2];
    help_enabled = before[3];
  }
  if (!ran) return;
  // Shows the record's x and probability, then stores the key that InputsChanged compares against.
  fixed_reactors.text = frontends::StandardText(record.x);
  fixed_probability.text = frontends::StandardText(record.prob);
  fixed_key_ = FixedKey();
}

}  // namespace korvex
