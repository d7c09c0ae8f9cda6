#include "main_window_state.h"

#include <calc/calculation_state.h>
#include <calc/sample_size_search.h>
#include <calc/survey_analysis.h>

#include <algorithm>

namespace quintara {

std::optional<int> DiseasedForCalculation(bool diseasedOption, std::string_view prevalenceText, int population,
                                          int diseasedValue) {
  if (diseasedOption) return diseasedValue;
  return calc::DiseasedCountFromPrevalence(population, prevalenceText);
}

bool CountField::Set(int v) {
  const int old = value;
  value = std::clamp(v, minimum, maximum);
  return value != old;
}

bool CountField::SetMaximum(int newMaximum) {
  maximum = newMaximum;
  minimum = std::min(minimum, maximum);
  return Set(value);
}

MainWindowState::MainWindowState(platform::ui::UiServices& ui) : ui_(ui) {
  tabs[SampleSizeTab].population = {100, 0, kMaxCount};
  tabs[AnalyseTab].population = {100, 1, kMaxPopulation};
  tabs[TablesTab].population = {100, 1, kMaxPopulation};
}

// ---- Field rules ---------------------------------------------------------------

void MainWindowState::SensitivityTyped(CalcTab tab) {
  for (TabFields& other : tabs) other.sensitivity = tabs[tab].sensitivity;
}

void MainWindowState::SpecificityTyped(CalcTab tab) {
  for (TabFields& other : tabs) other.specificity = tabs[tab].specificity;
}

void MainWindowState::ChoosePrevalenceOption(CalcTab tab, bool diseased) { tabs[tab].diseasedOption = diseased; }

// A count set on a tab runs that tab's rule when it changed, as typing it would.
void MainWindowState::SetDiseased(CalcTab tab, int value) {
  if (tabs[tab].diseased.Set(value)) DiseasedChanged(tab);
}

void MainWindowState::PrevalenceLeft(CalcTab tab) {
  const std::string text = tabs[tab].prevalence;
  const std::optional<int> diseased = calc::DiseasedCountFromPrevalence(tabs[tab].population.value, text);
  if (!diseased) {
    ShowError(kInvalidPrevalenceText);
  } else {
    SetDiseased(tab, *diseased);
    calculation.diseasedCount = *diseased;
  }
  for (TabFields& other : tabs) other.prevalence = text;
}

void MainWindowState::PopulationLeft(CalcTab tab) {
  PrevalenceLeft(tab);
  const int population = tabs[tab].population.value;
  for (const CalcTab t : kCalcTabs)
    if (t != tab) tabs[t].population.Set(population);
}

void MainWindowState::DiseasedChanged(CalcTab tab) {
  const TabFields& fields = tabs[tab];
  const int diseased = fields.diseased.value;
  if (fields.diseasedOption) {
    if (const std::optional<std::string> prevalence =
            calc::PrevalenceTextFromDiseased(diseased, fields.population.value)) {
      if (tab == TablesTab)
        for (TabFields& other : tabs) other.prevalence = *prevalence;
      else
        tabs[tab].prevalence = *prevalence;
    }
    calculation.diseasedCount = diseased;
  }
  for (const CalcTab t : kCalcTabs)
    if (t != tab) SetDiseased(t, diseased);
}

void MainWindowState::DiseasedEntered(CalcTab tab) {
  // Never more diseased units than the tab's population (none when it is 0).
  if (tabs[tab].diseased.SetMaximum(tabs[tab].population.value)) DiseasedChanged(tab);
}

void MainWindowState::ReactorsLeft() { tableReactors.Set(reactors.value); }
void MainWindowState::TableReactorsLeft() { reactors.Set(tableReactors.value); }

void MainWindowState::ChooseTableKind(calc::TableKind kind) {
  tableKind = kind;
  rangeTitle = kind == calc::TableKind::Analysis ? "Sample Size Range" : "Population Size Range";
}

// ---- Calculations --------------------------------------------------------------

void MainWindowState::ShowError(const char* text) {
  ui_.message_box(text, "Error", platform::ui::Icon::Error, platform::ui::Buttons::Ok);
}

// "Invalid input", then the field the failed check names is remembered for the
// window to put the focus on.
void MainWindowState::FailedCheck(CalcTab tab, calc::Field field) {
  ShowError(calc::kInvalidInputText);
  if (field != calc::Field::None) failedField = FailedField{tab, field};
}

calc::Options MainWindowState::Options() const {
  calc::Options o;
  o.formula = formula;
  o.infinitePopulationThreshold = infinitePopulationThreshold.value;
  o.maxSampleSize = maxSampleSize.value;
  o.typeIText = typeIText;
  o.typeIIText = typeIIText;
  return o;
}

std::optional<int> MainWindowState::DiseasedFor(CalcTab tab) const {
  const TabFields& fields = tabs[tab];
  return DiseasedForCalculation(fields.diseasedOption, fields.prevalence, fields.population.value,
                                fields.diseased.value);
}

namespace {

// Where an interactive search delivers its list lines, result and failure.
class StateSearchSink : public calc::SearchSink {
 public:
  StateSearchSink(MainWindowState& state, platform::ui::UiServices& ui, const calc::Options& options,
                  const std::function<void()>& lineAdded)
      : state_(state), ui_(ui), options_(options), lineAdded_(lineAdded) {}

  void IterationLine(const std::string& line) override {
    state_.iterationLines.push_back(line);
    if (lineAdded_) lineAdded_();
  }
  void Result(const calc::SampleSizeResult& result) override {
    state_.sampleSizeTexts = calc::MakeSampleSizeTexts(result, options_);
    state_.showSampleSize = true;
  }
  void Failure() override {
    ui_.message_box(calc::kUnreachableMessage, "Warning", platform::ui::Icon::Warning, platform::ui::Buttons::Ok);
  }

 private:
  MainWindowState& state_;
  platform::ui::UiServices& ui_;
  const calc::Options& options_;
  const std::function<void()>& lineAdded_;
};

}  // namespace

void MainWindowState::CalculateSampleSize(const std::function<void()>& lineAdded) {
  iterationLines.clear();
  if (lineAdded) lineAdded();
  const TabFields& tab = tabs[SampleSizeTab];
  calc::SampleSizeFields fields;
  fields.sensitivityText = tab.sensitivity;
  fields.specificityText = tab.specificity;
  fields.prevalenceText = tab.prevalence;
  fields.populationSize = tab.population.value;
  fields.diseasedCount = DiseasedFor(SampleSizeTab).value_or(0);
  const calc::Options current = Options();
  try {
    const calc::SearchInput input = calc::ReadSampleSizeFields(fields, current);
    if (calc::LongCalculationNeedsConfirmation(input) &&
        ui_.message_box(calc::kLongCalculationQuestion, "Warning", platform::ui::Icon::Warning,
                        platform::ui::Buttons::YesNo) != platform::ui::Answer::Yes)
      return;
    platform::ui::WaitCursor busy(ui_);
    StateSearchSink sink(*this, ui_, current, lineAdded);
    calc::SearchSampleSize(input, false, sink);
    focusSampleSizeSensitivity = true;
  } catch (const calc::InvalidInput& e) {
    FailedCheck(SampleSizeTab, e.field());
  } catch (const std::exception&) {
    ShowError(calc::kInvalidInputText);
  }
}

void MainWindowState::AnalyseResults() {
  const TabFields& tab = tabs[AnalyseTab];
  calc::AnalysisFields fields;
  fields.sensitivityText = tab.sensitivity;
  fields.specificityText = tab.specificity;
  fields.prevalenceText = tab.prevalence;
  fields.populationSize = tab.population.value;
  fields.sampleSize = sampleSize.value;
  fields.reactorCount = reactors.value;
  // A prevalence that gives no count is rejected by the analysis itself.
  fields.diseasedCount = DiseasedFor(AnalyseTab).value_or(0);
  const calc::Options current = Options();
  try {
    platform::ui::WaitCursor busy(ui_);
    calc::AnalyseResults(fields, current, calculation);
    analysisTexts = calc::MakeAnalysisTexts(calculation, current);
  } catch (const calc::InvalidInput& e) {
    FailedCheck(AnalyseTab, e.field());
    return;
  } catch (const std::exception&) {
    ShowError(calc::kInvalidInputText);
    return;
  }
  showAnalysis = true;
}

void MainWindowState::CreateTable() {
  const TabFields& tab = tabs[TablesTab];
  calc::TableFields fields;
  fields.sensitivityText = tab.sensitivity;
  fields.specificityText = tab.specificity;
  fields.prevalenceText = tab.prevalence;
  fields.prevalenceOption =
      tab.diseasedOption ? calc::PrevalenceOption::DiseasedCount : calc::PrevalenceOption::Prevalence;
  fields.diseasedCount = DiseasedFor(TablesTab).value_or(0);
  fields.populationSize = tab.population.value;
  fields.kind = tableKind;
  fields.reactors = tableReactors.value;
  fields.from = from.value;
  fields.to = to.value;
  fields.by = by.value;
  try {
    const calc::TableRequest request = calc::ReadTableFields(fields, Options());
    const std::optional<std::string> file = ui_.save_file_name(kTableSaveRequest);
    if (!file) return;
    {
      platform::ui::WaitCursor busy(ui_);
      calc::WriteTableFile(request, *file);
    }
    ui_.open_document(*file);
  } catch (const calc::InvalidInput& e) {
    FailedCheck(TablesTab, e.field());
  } catch (const std::exception&) {
    ShowError(calc::kInvalidInputText);
  }
}

void MainWindowState::ShowHelp(const char* topic) { platform::ui::show_help(ui_, kProgramName, topic, helpFolder); }

}  // namespace quintara
