/*
 * Drives the sample-size form: the constructor and Activate attach the row specs and fill
 * defaults, and the Select methods record choices and enable or shade fields. ReturnPressed routes
 * the Enter key to the current tab's action. Calculate searches sample sizes and draws the curve
 * of its records, while CalculateFixed evaluates one given size. Both validate through fields that
 * carry their own specs, fill a SampleSizeInput and run an engine job. A key string of input texts
 * is stored with each shown result, and InputsChanged clears the result once the current key
 * differs.
 */
#include "korvex/sample_size_form.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "frontends/number_text.h"

namespace korvex {

// Specs are attached at construction, so field checks work even before Activate runs.
SampleSizeForm::SampleSizeForm() { ResetRows(rows, PriorForm::SampleSize); }

// Defaults: se and sp are 95 % sure above their values, the TRUE prevalence is a singleton at 0,
// and the prior for prev is 50 % sure below 0.5.
void SampleSizeForm::Activate() {
  SelectTab(kPriorsTab);
  ResetRows(rows, PriorForm::SampleSize);
  rows[2].hasSingleton = true;
  rows[2].percentSure.text = "100";
  rows[3].percentSure.text = "50";
  rows[0].percentSure.text = rows[1].percentSure.text = "95";
  rows[0].relation = rows[1].relation = kGreaterThan;
  rows[2].relation = kSingleton;
  rows[3].relation = kLessThan;
  rows[2].percentile.text = rows[2].mode.text = "0";
  rows[3].percentile.text = rows[3].mode.text = frontends::StandardText(0.5);
  approximate = true;
  rows[2].hasSingletonDensity = true;
  // All densities go to beta before row 2 is switched to singleton; in the other order row 2 would
  // end as beta with its b shape shown.
  for (PriorRow& row : rows) row.density = kBeta;
  SelectTrueDensity(kSingletonDensity);
  rows[2].shapeA.text = rows[2].shapeB.text = "0";
  rows[3].shapeA.text = rows[3].shapeB.text = "1";
  SelectMethod(kNormal);
  SelectType(0);
  // The max sizes start at 2000, the fixed upper end of the non-hypergeometric search, and are
  // disabled.
  maxPopulationSize.text = maxSampleSize.text = "2000";
  maxPopulationSize.enabled = maxSampleSize.enabled = false;
  monteCarloSize.text = "20000";
  dataMonteCarloSize.text = "30000";
  burnIn.text = "5000";
}

void SampleSizeForm::SelectTab(int index) {
  tab = index;
  // Set Priors is enabled only on the priors tab.
  setPriorsEnabled = index == kPriorsTab;
}

void SampleSizeForm::SelectMethod(int option) {
  methodOption = option;
  // Only the hypergeometric method uses a population size, so the field is enabled and highlighted
  // just for it.
  const bool hyper = option == kHypergeometric;
  populationSize.enabled = hyper;
  populationSize.shade = hyper ? Shade::HighlightText : Shade::Menu;
}

void SampleSizeForm::SelectFixedMethod(int option) {
  fixedMethodOption = option;
  const bool hyper = option == kHypergeometric;
  fixedPopulationSize.enabled = hyper;
  fixedPopulationSize.shade = hyper ? Shade::HighlightText : Shade::Menu;
}

void SampleSizeForm::SelectPriorsAsBefore(int option) {
  priorsAsBeforeOption = option;
  // Option 1 moves to the Input tab; CalculateFixed then stops with a prompt instead of running.
  if (option == 1) SelectTab(kInputTab);
}

void SampleSizeForm::SelectTrueDensity(int position) {
  rows[2].density = position;
  // Only row 2, the TRUE prevalence, has a density choice; a singleton hides its b shape.
  ApplyDensityRule(rows[2]);
}

void SampleSizeForm::SelectType(int option) { typeOption = option; }
void SampleSizeForm::SelectFixedType(int option) { fixedTypeOption = option; }

void SampleSizeForm::SetPriors(Services& services) {
  korvex::SetPriors(services, rows, PriorForm::SampleSize, fieldInError, &questions_);
}

void SampleSizeForm::ReturnPressed(Services& services, CurvePicture& picture) {
  // Any tab other than priors and fixed, the Input tab included, runs the search.
  if (tab == kPriorsTab)
    SetPriors(services);
  else if (tab == kFixedTab)
    CalculateFixed(services);
  else
    Calculate(services, picture);
}

namespace {

struct Priors {
  BetaPrior se, sp, prev;
  double truePrevalenceA = 0, truePrevalenceB = 0;
  int trueDensity = kBeta;
};

// Steps 1-7 of both Calculate buttons: the prior rows of the "Input" tab.
std::optional<Priors> ValidatePriors(Validator& check, std::array<PriorRow, 4>& rows) {
  // Each field takes its range and message from the spec that ResetRows attached, and each group
  // is read in full before Ok() is asked.
  Priors p;
  const auto aSe = check.Real(rows[0].shapeA);
  const auto bSe = check.Real(rows[0].shapeB);
  const auto aSp = check.Real(rows[1].shapeA);
  const auto bSp = check.Real(rows[1].shapeB);
  if (!check.Ok()) return std::nullopt;
  p.trueDensity = rows[2].density == kSingletonDensity ? kSingletonDensity : kBeta;
  if (p.trueDensity == kSingletonDensity) {
    // The attached a spec requires a positive value, so the singleton check passes the closed 0..1
    // spec instead: 0 is a valid singleton value but not a valid a_p.
    const auto v = check.Real(rows[2].shapeA, RowSpecs(PriorForm::SampleSize, 2).singletonShape);
    if (!v) return std::nullopt;
    p.truePrevalenceA = p.truePrevalenceB = *v;
  } else {
    const auto a = check.Real(rows[2].shapeA);
    const auto b = check.Real(rows[2].shapeB);
    if (!check.Ok()) return std::nullopt;
    p.truePrevalenceA = *a;
    p.truePrevalenceB = *b;
  }
  const auto aPrev = check.Real(rows[3].shapeA);
  const auto bPrev = check.Real(rows[3].shapeB);
  if (!check.Ok()) return std::nullopt;
  p.se = {*aSe, *bSe};
  p.sp = {*aSp, *bSp};
  p.prev = {*aPrev, *bPrev};
  return p;
}

// The "Extra Options" tab's sizes, in the order both Calculate buttons check
// them after the design prevalence and P1.
struct RunSizes {
  std::int32_t maxPopulation = 0, maxSample = 0, dataMonteCarlo = 0, monteCarlo = 0, burnIn = 0;
};

// All five sizes are read before Ok() is asked; a result is returned only if every one passed.
std::optional<RunSizes> ValidateRunSizes(Validator& check, SampleSizeForm& form) {
  const auto maxpn = check.Integer(form.maxPopulationSize);
  const auto maxsn = check.Integer(form.maxSampleSize);
  const auto mcxs = check.Integer(form.dataMonteCarloSize);
  const auto mcs = check.Integer(form.monteCarloSize);
  const auto burn = check.Integer(form.burnIn);
  if (!check.Ok()) return std::nullopt;
  return RunSizes{*maxpn, *maxsn, *mcxs, *mcs, *burn};
}

// What both runs take from the priors and the run sizes.
void Fill(SampleSizeInput& in, const Priors& p, const RunSizes& sizes, int typeOption) {
  in.truePrevalenceA = p.truePrevalenceA;
  in.truePrevalenceB = p.truePrevalenceB;
  in.trueDensity = p.trueDensity;
  in.se = p.se;
  in.sp = p.sp;
  in.prev = p.prev;
  // Any option other than 1 counts as type I, including an unset one.
  in.criterion = typeOption == 1 ? 1 : 0;  // "Type II", else "Type I"
  in.dataMonteCarloSize = sizes.dataMonteCarlo;
  in.monteCarloSize = sizes.monteCarlo;
  in.burnIn = sizes.burnIn;
}

}  // namespace

// Row 2's density plus every shape and run-size text, each closed by '|' so neighbouring texts
// cannot run together: "1" then "23" gives "1|23|", not "12|3|". Texts are compared as typed.
std::string SampleSizeForm::PriorsKey() const {
  std::string key = std::to_string(rows[2].density) + '|';
  for (const PriorRow& row : rows) key += row.shapeA.text + '|' + row.shapeB.text + '|';
  for (const TextField* f : {&dataMonteCarloSize, &monteCarloSize, &burnIn, &maxPopulationSize, &maxSampleSize})
    key += f->text + '|';
  return key;
}

// Adds what only the search reads: method, type, the approximate flag and the search fields.
std::string SampleSizeForm::SearchKey() const {
  std::string key =
      PriorsKey() + std::to_string(methodOption) + '|' + std::to_string(typeOption) + '|' + (approximate ? "1|" : "0|");
  for (const TextField* f : {&populationSize, &designPrevalence, &p1, &p2}) key += f->text + '|';
  return key;
}

// Adds what only the fixed run reads; both keys start with the priors key, so a change there
// clears both results.
std::string SampleSizeForm::FixedKey() const {
  std::string key = PriorsKey() + std::to_string(priorsAsBeforeOption) + '|' + std::to_string(fixedMethodOption) + '|' +
                    std::to_string(fixedTypeOption) + '|';
  for (const TextField* f : {&fixedPopulationSize, &fixedDesignPrevalence, &fixedSampleSize, &fixedP1})
    key += f->text + '|';
  return key;
}

// An empty stored key means no result is shown, so there is nothing to clear.
void SampleSizeForm::InputsChanged(CurvePicture& picture) {
  if (!searchKey_.empty() && searchKey_ != SearchKey()) ClearSearchResult(picture);
  if (!fixedKey_.empty() && fixedKey_ != FixedKey()) ClearFixedResult();
}

void SampleSizeForm::TakePriors(const SharedPriors& priors) {
  // Until some form has given its priors, this form keeps its own.
  if (!priors.set) return;
  // Shared row 2 is the prior for prev, which is row 3 here; the TRUE prevalence row has no shared
  // counterpart.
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
  fixedReactors.text.clear();
  fixedProbability.text.clear();
  fixedKey_.clear();
}

// Also drops the note that only a Wendo1 result sets.
void SampleSizeForm::ClearSearchResult(CurvePicture& picture) {
  searchKey_.clear();
  foundSampleSize.text.clear();
  foundCutPoint.text.clear();
  cutPointNote.clear();
  listing.text.clear();
  records.clear();
  recordCount = 0;
  picture.Clear();
}

void SampleSizeForm::Calculate(Services& services, CurvePicture& picture) {
  // Whatever happens below, the result of earlier inputs goes.
  ClearSearchResult(picture);
  Validator check(services, fieldInError, &questions_);
  const auto priors = ValidatePriors(check, rows);
  if (!priors) return;
  const auto prev0 = check.Real(designPrevalence);
  const auto p1Value = check.Real(p1);
  const auto p2Value = check.Real(p2);
  const auto sizes = ValidateRunSizes(check, *this);
  if (!sizes) return;
  SampleSizeInput in;
  // Only the hypergeometric method reads N, which is checked against the max sizes; no sample-size
  // field is passed here.
  if (methodOption == kHypergeometric) {
    const SizeLimits limits{sizes->maxPopulation, sizes->maxSample, maxPopulationSize, maxSampleSize};
    const auto herdSize = ValidatePopulationSize(check, populationSize, nullptr, std::nullopt, limits);
    if (!herdSize) return;
    in.herdSize = *herdSize;
  }

  Fill(in, *priors, *sizes, typeOption);
  in.prev0 = *prev0;
  in.p1 = *p1Value;
  in.p2 = *p2Value;
  const SearchEngine engine = ChooseSearchEngine(methodOption, approximate);
  in.from = 1;
  // Search range: 1..herdSize for a hypergeometric engine and 1..2000 otherwise, so a herd of 350
  // searches 350 sizes.
  in.to = IsHypergeometric(engine) ? in.herdSize : 2000;
  in.step = 1;
  in.line8 = 0;
  const EngineFiles& files = FilesOf(engine);

  // The picture of an earlier search goes with its output file: the new
  // search writes one only when it draws a curve.
  std::error_code gone;
  // With an error code, remove reports no error when the file does not exist, so a first search
  // goes ahead. Any other failure stops the search, so an earlier picture never stands beside new
  // results.
  std::filesystem::remove(kPictureFile, gone);
  if (gone) {
    Say(services, "The search was not run: the picture of an earlier search, " + frontends::FileInFolder(kPictureFile) +
                      ", could not be removed (" + gone.message() + ").");
    return;
  }

  frontends::EngineJob job{std::string(files.engine), std::string(files.input), SampleSizeInputText(engine, in),
                           std::string(files.output)};
  std::vector<SampleSizeRecord> read;
  std::string listingText;
  const bool approximateEngine = IsApproximate(engine);
  // The reader fills locals, and records change only after a successful run, so a failed run
  // leaves them as ClearSearchResult left them.
  const bool ran = RunFormJob(services, job, [&](frontends::DataReader& file) {
    if (approximateEngine)
      read.assign(1, ReadFirstRecord(file));
    else
      read = ReadSearchRecords(file);
    listingText = frontends::ReadDataFileText(job.outputFile);
  });
  if (!ran) return;
  records = std::move(read);
  recordCount = records.size();

  if (approximateEngine) {
    // These engines give one record and no curve: the picture stays as
    // cleared at the start, and no picture file is written.
    const SampleSizeRecord& r = records.front();
    // An x of -1 or less marks an unmet target: no cut point or listing is shown.
    if (r.x <= -1) {
      foundSampleSize.text = kNotSatisfied;
      foundCutPoint.text.clear();
      listing.text.clear();
    } else {
      foundSampleSize.text = frontends::StandardText(r.n);
      foundCutPoint.text = frontends::StandardText(r.x);
      listing.text = listingText;
    }
    // The key is stored here because this branch returns without drawing or saving.
    searchKey_ = SearchKey();
    return;
  }

  const SampleSizeRecord& last = records.back();
  // The records carry 5 decimals: compare with the target at that precision.
  if (last.prob >= frontends::RoundDecimals(*p2Value, 5)) {
    foundSampleSize.text = frontends::StandardText(last.n);
    foundCutPoint.text = frontends::StandardText(last.x);
    // Only a found Wendo1 cut point gets the transformed-cut-point note.
    if (engine == SearchEngine::Wendo1) cutPointNote = kTransformedCutPoint;
  } else {
    foundSampleSize.text = kNotSatisfied;
    foundCutPoint.text.clear();
    // When the target is missed, the listing and curve are cut to at most in.to records.
    recordCount = std::min<std::size_t>(recordCount, static_cast<std::size_t>(in.to));
  }
  listing.text = ListingText(listingText, recordCount);

  frontends::SampleSizePlotData plot;
  plot.probabilities.reserve(recordCount);
  for (std::size_t i = 0; i < recordCount; ++i) plot.probabilities.push_back(records[i].prob);
  plot.p1 = *p1Value;
  plot.p2 = *p2Value;
  plot.prev0 = *prev0;
  // Any method other than hypergeometric or binomial is drawn as the normal approximation.
  plot.method = methodOption == kHypergeometric ? frontends::SampleSizeMethod::Hypergeometric
                : methodOption == kBinomial     ? frontends::SampleSizeMethod::Binomial
                                                : frontends::SampleSizeMethod::NormalApproximation;
  plot.se = {priors->se.a, priors->se.b};
  plot.sp = {priors->sp.a, priors->sp.b};
  plot.prev = {priors->prev.a, priors->prev.b};
  plot.trueSingleton = priors->trueDensity == kSingletonDensity;
  plot.trueA = priors->truePrevalenceA;
  plot.trueB = priors->truePrevalenceB;
  if (foundSampleSize.text != kNotSatisfied) plot.sampleSize = last.n;
  plot.cutPointText = foundCutPoint.text;
  picture.Draw(plot);
  // Stored before saving, so a failed save is only reported and the result stands.
  searchKey_ = SearchKey();
  if (const auto problem = picture.Save(std::string(kPictureFile))) Say(services, *problem);
}

void SampleSizeForm::CalculateFixed(Services& services) {
  ClearFixedResult();
  Validator check(services, fieldInError, &questions_);
  const auto priors = ValidatePriors(check, rows);
  if (!priors) return;
  const auto prev0 = check.Real(fixedDesignPrevalence);
  const auto p1Value = check.Real(fixedP1);
  const auto sizes = ValidateRunSizes(check, *this);
  const auto n = check.Integer(fixedSampleSize);
  if (!sizes || !n) return;
  const SizeLimits limits{sizes->maxPopulation, sizes->maxSample, maxPopulationSize, maxSampleSize};
  if (!ValidateSampleSizeAtMost(check, fixedSampleSize, *n, limits)) return;
  SampleSizeInput in;
  // Before a method is chosen, N is checked as for the hypergeometric one.
  if (fixedMethodOption != kBinomial) {
    // Passing the sample field and n lets N be checked against n as well as against the max sizes.
    const auto herdSize = ValidatePopulationSize(check, fixedPopulationSize, &fixedSampleSize, n, limits);
    if (!herdSize) return;
    in.herdSize = *herdSize;
  }

  // Reached only after every check has passed; the prompt replaces the run.
  if (priorsAsBeforeOption == 1) {
    Say(services, "Click Yes to proceed calculation!");
    return;
  }
  // Tovrel4 for hypergeometric and Mastik1 for binomial; other methods have no fixed run.
  SearchEngine engine;
  if (fixedMethodOption == kHypergeometric)
    engine = SearchEngine::Tovrel4;
  else if (fixedMethodOption == kBinomial)
    engine = SearchEngine::Mastik1;
  else {
    Say(services, kNoFixedMethod);
    return;
  }

  Fill(in, *priors, *sizes, fixedTypeOption);
  in.prev0 = *prev0;
  in.p1 = *p1Value;
  in.p2 = 2;  // selects the engine's fixed-sample output file
  // A one-point search, since from and to are both n.
  in.from = in.to = *n;
  in.step = 1;
  in.line8 = 0.0005;
  const EngineFiles& files = FilesOf(engine);

  // The hypergeometric run can take long: its buttons are off meanwhile.
  const bool lock = engine == SearchEngine::Tovrel4;
  // The flags are restored to their saved values, not set to true, and the restore happens whether
  // or not the run succeeded.
  const std::array<bool, 4> before{calculateFixedEnabled, setPriorsEnabled, exitEnabled, helpEnabled};
  if (lock) calculateFixedEnabled = setPriorsEnabled = exitEnabled = helpEnabled = false;
  FixedRecord record;
  const frontends::EngineJob job{std::string(files.engine), std::string(files.input), SampleSizeInputText(engine, in),
                                 std::string(files.fixedOutput)};
  const bool ran = RunFormJob(services, job, [&](frontends::DataReader& file) { record = ReadFixedRecord(file); });
  if (lock) {
    calculateFixedEnabled = before[0];
    setPriorsEnabled = before[1];
    exitEnabled = before[2];
    helpEnabled = before[3];
  }
  if (!ran) return;
  fixedReactors.text = frontends::StandardText(record.x);
  fixedProbability.text = frontends::StandardText(record.prob);
  // The stored key lets InputsChanged clear this result once any keyed input changes.
  fixedKey_ = FixedKey();
}

}  // namespace korvex
