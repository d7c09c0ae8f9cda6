/*
 * Holds the window-free values of the calculation tabs and the Options tab, and runs the rules
 * that keep them in step. The window calls a field rule when a control is typed in or left, and
 * calls a calculation when a button is pressed. A calculation reads its tab's fields, runs the
 * calc library under `RunWithProgress`, and stores the result texts and flags for the window to
 * show. Each run records its inputs as a key. `DropStaleResults` compares that key with the
 * current inputs and drops results whose inputs have since changed. Errors go to message boxes
 * through `ui_`, and the field that failed is kept in `failedField` so the window can focus it.
 */
#include "main_window_state.h"

#include <calc/calculation_state.h>
#include <calc/number_text.h>
#include <calc/sample_size_search.h>
#include <calc/survey_analysis.h>

#include <algorithm>
#include <iomanip>
#include <mutex>
#include <sstream>

namespace quintara {

// With the diseased option the typed count is used as it is. Otherwise the count comes from the
// prevalence text and the population, and the result is empty when the text gives no count.
std::optional<int> DiseasedForCalculation(bool diseasedOption, std::string_view prevalenceText, int population,
                                          int diseasedValue) {
  if (diseasedOption) return diseasedValue;
  return calc::DiseasedCountFromPrevalence(population, prevalenceText);
}

// Every population starts at 100. The "Sample Size" tab accepts 0 up to kMaxCount, while the other
// two accept 1 up to kMaxPopulation. The "Tables" tab gets a fourth value of false because
// `ChooseTableKind` turns its population on only for the analysis table.
MainWindowState::MainWindowState(platform::ui::UiServices& ui) : ui_(ui) {
  tabs[kSampleSizeTab].population = {100, 0, kMaxCount};
  tabs[kAnalyseTab].population = {100, 1, kMaxPopulation};
  tabs[kTablesTab].population = {100, 1, kMaxPopulation, false};  // for the analysis table only
}

// ---- Field rules ---------------------------------------------------------------

void MainWindowState::SensitivityTyped(CalcTab tab) {
  // The typed text is copied to all three tabs, the typing tab included, so every tab shows the
  // same sensitivity.
  for (TabFields& other : tabs) other.sensitivity.text = tabs[tab].sensitivity.text;
}

void MainWindowState::SpecificityTyped(CalcTab tab) {
  for (TabFields& other : tabs) other.specificity.text = tabs[tab].specificity.text;
}

void MainWindowState::ChoosePrevalenceOption(CalcTab tab, bool diseased) {
  // Only one of the two edits is enabled at a time, and it follows the chosen option.
  tabs[tab].diseasedOption = diseased;
  tabs[tab].prevalence.enabled = !diseased;
  tabs[tab].diseased.enabled = diseased;
}

// A count set on a tab runs that tab's rule when it changed, as typing it would.
void MainWindowState::SetDiseased(CalcTab tab, int value) {
  // `Set` reports a change only when the value differs. This is what ends the ping-pong between
  // `DiseasedChanged` and `SetDiseased` across the tabs: a tab that already holds the count does
  // not run the rule again.
  if (tabs[tab].diseased.Set(value)) DiseasedChanged(tab);
}

void MainWindowState::PrevalenceLeft(CalcTab tab) {
  // The text is copied because `SetDiseased` can rewrite this tab's prevalence text through
  // `DiseasedChanged` (when the diseased option is on). The last line then spreads the text that
  // was typed, not the rewritten one.
  const std::string text = tabs[tab].prevalence.text;
  const std::optional<int> diseased = calc::DiseasedCountFromPrevalence(tabs[tab].population.value, text);
  if (!diseased) {
    // `reportedPrevalence_` holds the last bad text, so leaving the same bad text again shows no
    // second message box. A valid text clears it.
    if (reportedPrevalence_ != text) ShowError(kInvalidPrevalenceText);
    reportedPrevalence_ = text;
  } else {
    reportedPrevalence_.reset();
    SetDiseased(tab, *diseased);
    calculation.diseasedCount = *diseased;
  }
  for (TabFields& other : tabs) other.prevalence.text = text;
}

void MainWindowState::PopulationLeft(CalcTab tab) {
  // The prevalence rule runs first because the diseased count it derives depends on this tab's
  // population.
  PrevalenceLeft(tab);
  const int population = tabs[tab].population.value;
  for (const CalcTab t : kCalcTabs)
    if (t != tab) tabs[t].population.Set(population);
}

void MainWindowState::DiseasedChanged(CalcTab tab) {
  const TabFields& fields = tabs[tab];
  const int diseased = fields.diseased.value;
  // With the diseased option on, the prevalence text is derived from the count. A count entered on
  // "Tables" writes that text to every tab, while on the other tabs only the tab's own text
  // changes. The count always reaches the other tabs through `SetDiseased`.
  if (fields.diseasedOption) {
    if (const std::optional<std::string> prevalence =
            calc::PrevalenceTextFromDiseased(diseased, fields.population.value)) {
      if (tab == kTablesTab)
        for (TabFields& other : tabs) other.prevalence.text = *prevalence;
      else
        tabs[tab].prevalence.text = *prevalence;
    }
    calculation.diseasedCount = diseased;
  }
  for (const CalcTab t : kCalcTabs)
    if (t != tab) SetDiseased(t, diseased);
}

// The tab's population becomes the count's maximum. The rule runs only when applying that maximum
// changed the count.
void MainWindowState::DiseasedEntered(CalcTab tab) {
  // Never more diseased units than the tab's population (none when it is 0).
  if (tabs[tab].diseased.SetMaximum(tabs[tab].population.value)) DiseasedChanged(tab);
}

// The reactor counts on "Analyse Results" and "Tables" mirror each other when either field is
// left.
void MainWindowState::ReactorsLeft() { tableReactors.Set(reactors.value); }
void MainWindowState::TableReactorsLeft() { reactors.Set(tableReactors.value); }

// The sample size table ranges over population sizes, so the "Tables" population is enabled, and
// the reactors shown, only for the analysis table.
void MainWindowState::ChooseTableKind(calc::TableKind kind) {
  tableKind = kind;
  const bool analysis = kind == calc::TableKind::Analysis;
  rangeTitle = analysis ? "Sample Size Range" : "Population Size Range";
  tableReactors.visible = analysis;
  tabs[kTablesTab].population.enabled = analysis;
}

// ---- Calculations --------------------------------------------------------------

void MainWindowState::ShowError(const char* text) {
  ui_.MessageBox(text, "Error", platform::ui::Icon::Error, platform::ui::Buttons::Ok);
}

// "Invalid input" and what the field accepts; the field is remembered for the
// window to put the focus on.
void MainWindowState::FailedCheck(CalcTab tab, calc::Field field) {
  // `Field::None` names no field, so a plain message is shown and `failedField` keeps its earlier
  // value.
  if (field == calc::Field::None) {
    ShowError(calc::kInvalidInputText);
    return;
  }
  // `failedField` is set before the message box so the window can focus that field when it shows
  // the state again.
  failedField = FailedField{tab, field};
  const std::string message = std::string(calc::kInvalidInputText) + "\n\n" + FieldRule(*failedField);
  ShowError(message.c_str());
}

// A field that failed its check is named with what it accepts; a file that
// could not be written, and a term too small for the computer, say so beside
// "Invalid input" (the underflow's carriage return as a line break).
void MainWindowState::CalculationFailed(CalcTab tab, const calc::InvalidInput& failure) {
  using Kind = calc::InvalidInput::Kind;
  // Io and Underflow failures carry their own reason in `what()`. Every other kind is explained
  // through the field it names.
  if (failure.ErrorKind() != Kind::Io && failure.ErrorKind() != Kind::Underflow) {
    FailedCheck(tab, failure.FieldInError());
    return;
  }
  std::string reason = failure.what();
  std::replace(reason.begin(), reason.end(), '\r', '\n');
  ShowError((std::string(calc::kInvalidInputText) + "\n\n" + reason).c_str());
}

namespace {

const char* DiseasedCaption(CalcTab tab) {
  return tab == kSampleSizeTab ? "Number of Diseased Elements" : "Number of Diseased Animals";
}

constexpr const char* kPercentRule = " must be a percentage above 0 and at most 100.";
constexpr const char* kLevelRule = " must be a number above 0 and below 1 (0.05 for 5 %).";

}  // namespace

// Builds the sentence that says what the failed field accepts, using the current values. For
// example, a Survey Sample Size failing on a tab whose population is 250 gives "Survey Sample Size
// must be from 0 to the Population Size (250)."
std::string MainWindowState::FieldRule(const FailedField& failed) const {
  const TabFields& tab = tabs[failed.tab];
  const std::string population = std::to_string(tab.population.value);
  switch (failed.field) {
    case calc::Field::Sensitivity: return std::string("Test Sensitivity") + kPercentRule;
    case calc::Field::Specificity: return std::string("Test Specificity") + kPercentRule;
    case calc::Field::Prevalence:
      // With the diseased option, a prevalence failure is about the count that was typed, so the
      // count's caption is used instead.
      if (tab.diseasedOption)
        return std::string(DiseasedCaption(failed.tab)) + " must be from 1 to the Population Size (" + population +
               ").";
      return std::string("Minimum Expected Prevalence") + kPercentRule;
    case calc::Field::Diseased:
      // A sample size table varies the population over its range, so the count gets no upper bound
      // there.
      if (failed.tab == kTablesTab && tableKind == calc::TableKind::SampleSize)
        return std::string(DiseasedCaption(failed.tab)) + " must be 0 or more.";
      return std::string(DiseasedCaption(failed.tab)) + " must be from 0 to the Population Size (" + population + ").";
    case calc::Field::Population: return "Population Size must be at least 1.";
    case calc::Field::SampleSize:
      return "Survey Sample Size must be from 0 to the Population Size (" + population + ").";
    case calc::Field::Reactors:
      if (failed.tab == kTablesTab) return "Number of reactors must be 0 or more.";
      return "Number of positive reactors must be from 0 to the Survey Sample Size (" +
             std::to_string(sampleSize.value) + ").";
    case calc::Field::TypeI: return std::string("Type I Error Level (alpha)") + kLevelRule;
    case calc::Field::TypeII: return std::string("Type II Error Level (beta)") + kLevelRule;
    case calc::Field::From: return "From must be at least 1.";
    case calc::Field::To: return "To must be at least From (" + std::to_string(from.value) + ").";
    case calc::Field::By:
      // The difference is computed as long long so it cannot overflow int. With To 10 and From 1
      // the message says 9.
      return "Step By must be at least 1 and at most To minus From (" +
             std::to_string(static_cast<long long>(to.value) - from.value) + "): a table has at least two rows.";
    case calc::Field::None: break;
  }
  return {};
}

// Gives the state field behind a failed check as an untyped address, so fields of different types
// can come back through one return type. It returns nullptr for `Field::None`.
const void* MainWindowState::FieldOf(const FailedField& failed) const {
  const TabFields& tab = tabs[failed.tab];
  switch (failed.field) {
    case calc::Field::Sensitivity: return &tab.sensitivity;
    case calc::Field::Specificity: return &tab.specificity;
    case calc::Field::Prevalence:
    case calc::Field::Diseased:
      // With the diseased option the prevalence comes from the number typed.
      return tab.diseasedOption ? static_cast<const void*>(&tab.diseased) : &tab.prevalence;
    case calc::Field::Population: return &tab.population;
    case calc::Field::SampleSize: return &sampleSize;
    // On "Tables" the reactors are the table's own field, not the one on "Analyse Results".
    case calc::Field::Reactors: return failed.tab == kTablesTab ? &tableReactors : &reactors;
    case calc::Field::TypeI: return &typeILevel;
    case calc::Field::TypeII: return &typeIILevel;
    case calc::Field::From: return &from;
    case calc::Field::To: return &to;
    case calc::Field::By: return &by;
    case calc::Field::None: break;
  }
  return nullptr;
}

// ---- Inputs of the results -------------------------------------------------------

namespace {

void AddInput(std::string& key, const std::string& value) {
  // The 0x1f separator keeps the fields apart in the key, so "1" then "23" differs from "12" then
  // "3".
  key += value;
  key += '\x1f';  // a separator no field holds
}

// The option, the prevalence text and the count are all included whichever option is on, so a
// change to any of them makes the result stale.
void AddTabInputs(std::string& key, const TabFields& tab) {
  AddInput(key, tab.sensitivity.text);
  AddInput(key, tab.specificity.text);
  AddInput(key, std::to_string(tab.population.value));
  AddInput(key, tab.diseasedOption ? "diseased" : "prevalence");
  AddInput(key, tab.prevalence.text);
  AddInput(key, std::to_string(tab.diseased.value));
}

}  // namespace

// Holds the inputs that both kinds of result share. The formula goes into the key as its integer
// value.
std::string MainWindowState::OptionInputs() const {
  std::string key;
  AddInput(key, typeILevel.text);
  AddInput(key, typeIILevel.text);
  AddInput(key, std::to_string(maxSampleSize.value));
  AddInput(key, std::to_string(infinitePopulationThreshold.value));
  AddInput(key, std::to_string(static_cast<int>(formula)));
  return key;
}

std::string MainWindowState::SampleSizeInputs() const {
  std::string key = OptionInputs();
  AddTabInputs(key, tabs[kSampleSizeTab]);
  return key;
}

std::string MainWindowState::AnalysisInputs() const {
  std::string key = OptionInputs();
  AddTabInputs(key, tabs[kAnalyseTab]);
  AddInput(key, std::to_string(sampleSize.value));
  AddInput(key, std::to_string(reactors.value));
  return key;
}

// Called by the window after every handler. A search's lines and its result are dropped together
// once the sample size inputs differ from those recorded when it started. A cancelled search
// leaves its lines and the same key, so those lines stay until an input changes.
void MainWindowState::DropStaleResults() {
  if (!iterationLines.empty() || sampleSizeCurrent) {
    if (SampleSizeInputs() != sampleSizeInputs_) {
      iterationLines.clear();
      sampleSizeCurrent = false;
    }
  }
  if (analysisCurrent && AnalysisInputs() != analysisInputs_) analysisCurrent = false;
}

// ---- Percent or proportion ---------------------------------------------------------

namespace {

// 100 x, in the shortest form that gives it back ("90", "99.5").
std::string PercentOf(double proportion) {
  // Ten significant digits in the general format drop trailing zeros and hide rounding error. For
  // example, 0.995 × 100 gives 99.49999999999999, which prints as "99.5".
  std::ostringstream out;
  out << std::setprecision(10) << proportion * 100.0;
  return out.str();
}

}  // namespace

// Asks whether a sensitivity or specificity strictly between 0 and 1 was meant as a proportion,
// covering both fields in one question. For example, "0.95" and "99" ask only about sensitivity:
// "that is 95 %". No, which is also the default, stores each asked (id, text) pair in
// `keptAsPercent_` so that text is not asked about again. Yes writes the percentage to all tabs.
void MainWindowState::AskAboutProportions(CalcTab tab) {
  struct PercentField {
    int id;
    const char* caption;
    TextField TabFields::*field;
  };
  const PercentField fields[] = {{0, "Test Sensitivity", &TabFields::sensitivity},
                                 {1, "Test Specificity", &TabFields::specificity}};

  std::vector<PercentField> asked;
  std::string typed, meant;
  for (const PercentField& f : fields) {
    const std::string& text = (tabs[tab].*f.field).text;
    const std::optional<double> v = calc::ParseNumber(text);
    // A field is skipped when it is not a number, lies outside the open range 0 to 1, or was
    // already kept as typed.
    if (!v || !(*v > 0.0 && *v < 1.0) || keptAsPercent_.count({f.id, text})) continue;
    const std::string joint = asked.empty() ? "" : " and ";
    typed += joint + f.caption + " is " + text + " %";
    meant += joint + PercentOf(*v) + " %";
    asked.push_back(f);
  }
  if (asked.empty()) return;
  const std::string question = typed + ", below 1 %. Was a proportion meant, that is " + meant +
                               "?\n\nYes: change to " + meant + ".  No: keep as typed.";
  if (!ui_.AskYesNo(question, kPercentQuestionCaption, platform::ui::Answer::No)) {
    for (const PercentField& f : asked) keptAsPercent_.insert({f.id, (tabs[tab].*f.field).text});
    return;
  }
  for (const PercentField& f : asked) {
    // The dereference holds because this text parsed in the first loop and has not changed since.
    const std::string percent = PercentOf(*calc::ParseNumber((tabs[tab].*f.field).text));
    for (TabFields& other : tabs) (other.*f.field).text = percent;
  }
}

// The error level texts are handed over unparsed and are checked by the calc library.
calc::Options MainWindowState::Options() const {
  calc::Options o;
  o.formula = formula;
  o.infinitePopulationThreshold = infinitePopulationThreshold.value;
  o.maxSampleSize = maxSampleSize.value;
  o.typeIText = typeILevel.text;
  o.typeIIText = typeIILevel.text;
  return o;
}

std::optional<int> MainWindowState::DiseasedFor(CalcTab tab) const {
  const TabFields& fields = tabs[tab];
  return DiseasedForCalculation(fields.diseasedOption, fields.prevalence.text, fields.population.value,
                                fields.diseased.value);
}

namespace {

// Where an interactive search, on a worker thread, delivers its list lines:
// kept under a lock until the window's thread takes them.
class PendingLines : public calc::SearchSink {
 public:
  void IterationLine(const std::string& line) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(line);
  }
  // Moves the lines delivered so far to `into`; true when there were any.
  bool MoveTo(std::vector<std::string>& into) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (lines_.empty()) return false;
    into.insert(into.end(), lines_.begin(), lines_.end());
    lines_.clear();
    return true;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace

// Asks about proportions first, then clears the old lines and result. The inputs are recorded
// before the search, so `DropStaleResults` compares against what the search used. `lineAdded` lets
// the window show the emptied list at once.
void MainWindowState::CalculateSampleSize(const std::function<void()>& lineAdded) {
  AskAboutProportions(kSampleSizeTab);
  iterationLines.clear();
  sampleSizeCurrent = false;
  sampleSizeInputs_ = SampleSizeInputs();
  if (lineAdded) lineAdded();
  const TabFields& tab = tabs[kSampleSizeTab];
  calc::SampleSizeFields fields;
  fields.sensitivityText = tab.sensitivity.text;
  fields.specificityText = tab.specificity.text;
  fields.prevalenceText = tab.prevalence.text;
  fields.populationSize = tab.population.value;
  fields.diseasedCount = DiseasedFor(kSampleSizeTab).value_or(0);
  const calc::Options current = Options();
  try {
    const calc::SearchInput input = calc::ReadSampleSizeFields(fields, current);
    // Reading the fields may throw `InvalidInput` before any question is asked. Declining the long
    // calculation returns with the list left empty.
    if (calc::LongCalculationNeedsConfirmation(input) &&
        ui_.MessageBox(calc::kLongCalculationQuestion, "Warning", platform::ui::Icon::Warning,
                       platform::ui::Buttons::YesNo) != platform::ui::Answer::Yes)
      return;
    // `pending` is filled by the search on the worker thread. The third callback drains it into
    // `iterationLines` on the window's thread and tells the window only when lines arrived.
    PendingLines pending;
    calc::SearchOutcome outcome;
    ui_.RunWithProgress(
        kProgramName,
        [&input, &pending, &outcome](platform::Progress& progress) {
          outcome = calc::SearchSampleSize(input, false, pending, &progress);
        },
        [this, &pending, &lineAdded] {
          if (pending.MoveTo(iterationLines) && lineAdded) lineAdded();
        });
    if (outcome.success) {
      calc::SampleSizeResult result;
      result.sampleSize = outcome.sampleSize;
      result.cutpoint = outcome.cutpoint;
      result.populationSize = input.model.populationSize;
      result.typeI = outcome.typeI;
      result.freeProb = outcome.freeProb;
      result.prevalence = input.model.prevalence;
      sampleSizeTexts = calc::MakeSampleSizeTexts(result, current);
      showSampleSize = true;
      sampleSizeCurrent = true;
    } else {
      // The maximum sample size stopped the search, not the population.
      const std::string message =
          outcome.stoppedAtMaximum ? calc::MaximumSampleSizeMessage(input.maxSampleSize) : calc::kUnreachableMessage;
      ui_.MessageBox(message, "Warning", platform::ui::Icon::Warning, platform::ui::Buttons::Ok);
    }
    // The focus request is made after both a result and a warning, but not after an error or a
    // cancel.
    focusSampleSizeSensitivity = true;
  } catch (const platform::Cancelled&) {
    // Stopped by the user: the lines of the search stay, no result and no message.
  } catch (const calc::InvalidInput& e) {
    CalculationFailed(kSampleSizeTab, e);
  } catch (const std::exception&) {
    ShowError(calc::kInvalidInputText);
  }
}

// Inputs are recorded and the result marked not current before the run, so a failed analysis
// leaves no current result.
void MainWindowState::AnalyseResults() {
  AskAboutProportions(kAnalyseTab);
  analysisCurrent = false;
  analysisInputs_ = AnalysisInputs();
  const TabFields& tab = tabs[kAnalyseTab];
  calc::AnalysisFields fields;
  fields.sensitivityText = tab.sensitivity.text;
  fields.specificityText = tab.specificity.text;
  fields.prevalenceText = tab.prevalence.text;
  fields.populationSize = tab.population.value;
  fields.sampleSize = sampleSize.value;
  fields.reactorCount = reactors.value;
  // A prevalence that gives no count is rejected by the analysis itself.
  fields.diseasedCount = DiseasedFor(kAnalyseTab).value_or(0);
  const calc::Options current = Options();
  try {
    // The analysis works on a copy, so `calculation` changes only when the analysis returns
    // normally. A cancel or an error leaves it as it was.
    calc::CalcState result = calculation;
    ui_.RunWithProgress(kProgramName, [&fields, &current, &result](platform::Progress& progress) {
      progress.Report(0, 0, "Analysing the survey");
      calc::AnalyseResults(fields, current, result, &progress);
    });
    calculation = result;
    analysisTexts = calc::MakeAnalysisTexts(calculation, current);
  } catch (const platform::Cancelled&) {
    return;
  } catch (const calc::InvalidInput& e) {
    CalculationFailed(kAnalyseTab, e);
    return;
  } catch (const std::exception&) {
    ShowError(calc::kInvalidInputText);
    return;
  }
  showAnalysis = true;
  analysisCurrent = true;
}

// The fields are read and checked before the save dialog, so invalid input never asks for a file.
// Tables keep no stale-result tracking, because the result is a file that opens when written.
void MainWindowState::CreateTable() {
  AskAboutProportions(kTablesTab);
  const TabFields& tab = tabs[kTablesTab];
  calc::TableFields fields;
  fields.sensitivityText = tab.sensitivity.text;
  fields.specificityText = tab.specificity.text;
  fields.prevalenceText = tab.prevalence.text;
  fields.prevalenceOption =
      tab.diseasedOption ? calc::PrevalenceOption::DiseasedCount : calc::PrevalenceOption::Prevalence;
  fields.diseasedCount = DiseasedFor(kTablesTab).value_or(0);
  fields.populationSize = tab.population.value;
  fields.kind = tableKind;
  fields.reactors = tableReactors.value;
  fields.from = from.value;
  fields.to = to.value;
  fields.by = by.value;
  try {
    const calc::TableRequest request = calc::ReadTableFields(fields, Options());
    // No file chosen means nothing is written and no message is shown.
    const std::optional<std::string> file = ui_.SaveFileName(kTableSaveRequest);
    if (!file) return;
    try {
      ui_.RunWithProgress(kProgramName, [&request, &file](platform::Progress& progress) {
        calc::WriteTableFile(request, *file, &progress);
      });
    } catch (const platform::Cancelled&) {
      ui_.MessageBox(TableCancelledText(*file), kProgramName, platform::ui::Icon::Information,
                     platform::ui::Buttons::Ok);
      return;
    }
    // Opening happens only after writing finished. A cancel returns above with a message naming
    // the partial file.
    ui_.OpenDocument(*file);
  } catch (const calc::InvalidInput& e) {
    CalculationFailed(kTablesTab, e);
  } catch (const std::exception&) {
    ShowError(calc::kInvalidInputText);
  }
}

std::string TableCancelledText(const std::string& file) {
  return "The table was cancelled. \"" + file + "\" holds the rows written before.";
}

// `helpFolder` is passed along, so a folder set through `SetHelpFolder` is where the help file is
// looked for.
void MainWindowState::ShowHelp(const char* topic) { platform::ui::ShowHelp(ui_, kProgramName, topic, helpFolder); }

}  // namespace quintara
