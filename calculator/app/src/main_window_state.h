#pragma once
// Quintara's main window without its widgets: the fields of the four tabs, the
// rules that keep the three calculation tabs' copies of the test, population and
// prevalence fields equal, and the calculate, table and help handlers. The Qt
// window copies its controls into this state, calls a handler and shows the
// state again; everything here runs (and is tested) without Qt.

#include <calc/calculation_state.h>
#include <calc/errors.h>
#include <calc/result_texts.h>
#include <calc/table_files.h>
#include <platform/ui/form_fields.h>
#include <platform/ui/ui_services.h>

#include <array>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quintara {

inline constexpr const char* kProgramName = "Quintara";
// Topics of the help page "Quintara.html".
inline constexpr const char* kInputTopic = "idh_input";
inline constexpr const char* kAnalysisTopic = "idh_Analysis";
inline constexpr const char* kTablesTopic = "tables";
inline constexpr const char* kOptionsTopic = "options";
// Caption of the question asked when a percent field holds a value below 1.
inline constexpr const char* kPercentQuestionCaption = "Percent or proportion?";
// The message when a prevalence typed (or a population left) gives no number of diseased units.
inline constexpr const char* kInvalidPrevalenceText = "Invalid prevalence";

inline constexpr int kMaxCount = 99999999;
inline constexpr int kMaxPopulation = 999999999;
inline constexpr int kMaxRange = 9999999;
inline constexpr int kNoLowerLimit = std::numeric_limits<int>::min();
inline constexpr int kNoUpperLimit = std::numeric_limits<int>::max();

// What a cancelled table says: the file keeps the rows written before.
std::string TableCancelledText(const std::string& file);

// The save dialog of the "Tables" tab.
inline const platform::ui::SaveFileRequest kTableSaveRequest{"Save Table As", "Text File|*.txt|All Files|*.*", "txt",
                                                             true, ""};

// The number of diseased units a calculation uses, from a tab's fields as they
// stand at the click (never a value left from an earlier synchronisation): with
// the diseased option, the diseased count; otherwise the prevalence-left rule
// applied to the prevalence text; nothing when that text is not a valid prevalence.
std::optional<int> DiseasedForCalculation(bool diseasedOption, std::string_view prevalenceText, int population,
                                          int diseasedValue);

using platform::ui::CountField;
using platform::ui::TextField;

// The three tabs that carry their own copies of the shared fields.
enum CalcTab { kSampleSizeTab = 0, kAnalyseTab = 1, kTablesTab = 2 };
inline constexpr std::array<CalcTab, 3> kCalcTabs{kSampleSizeTab, kAnalyseTab, kTablesTab};

// One calculation tab's copies of the shared fields. Percent texts as typed;
// with the diseased option the prevalence is disabled and the count enabled.
struct TabFields {
  TextField sensitivity;
  TextField specificity;
  CountField population;
  bool diseasedOption = false;  // "Number of Diseased ..." chosen instead of the prevalence
  TextField prevalence{"0"};
  CountField diseased{0, 0, kMaxCount, false};
};

// The field a failed check names, on the tab whose handler ran.
struct FailedField {
  CalcTab tab = kSampleSizeTab;
  calc::Field field = calc::Field::None;
};

class MainWindowState {
 public:
  explicit MainWindowState(platform::ui::UiServices& ui);

  // ---- Fields ----
  std::array<TabFields, 3> tabs;
  // "Analyse Results"
  CountField sampleSize{0, 0, kMaxCount};
  CountField reactors{0, 0, kMaxCount};
  // "Tables": the reactors shown, and the population enabled, with the analysis table only
  calc::TableKind tableKind = calc::TableKind::SampleSize;
  std::string rangeTitle = "Population Range";  // the range box's title, named for the kind once one is chosen
  CountField tableReactors{0, kNoLowerLimit, kNoUpperLimit, true, false};
  CountField from{1, 1, kMaxRange};
  CountField to{1, 1, kMaxRange};
  CountField by{1, 1, kMaxRange};
  // "Options"
  TextField typeILevel{"0.05"};
  TextField typeIILevel{"0.05"};
  CountField maxSampleSize{3200, kNoLowerLimit, kNoUpperLimit};
  CountField infinitePopulationThreshold{10000, kNoLowerLimit, kNoUpperLimit};
  calc::Formula formula = calc::Formula::HypergeometricExact;

  // Where the help file "Quintara.*" is looked for: beside the program.
  std::filesystem::path helpFolder = platform::ui::ExecutableDir();

  // ---- What the handlers leave for the window ----
  // The shared calculation state; its diseasedCount is the number of diseased
  // units of the last synchronisation of the fields.
  calc::CalcState calculation;
  // The iteration list of the "Sample Size" tab.
  std::vector<std::string> iterationLines;
  // The texts of the result windows, and whether a handler asks to show them.
  calc::AnalysisTexts analysisTexts;
  calc::SampleSizeTexts sampleSizeTexts;
  bool showAnalysis = false;
  bool showSampleSize = false;
  // Whether those texts belong to the inputs on screen: false after a failed
  // run and as soon as an input they depend on changes (the window then
  // clears its result window).
  bool analysisCurrent = false;
  bool sampleSizeCurrent = false;
  // The field a failed check named (the window puts the focus there), if any.
  std::optional<FailedField> failedField;
  // A finished search puts the focus back on the sensitivity of its tab.
  bool focusSampleSizeSensitivity = false;

  // ---- Field rules (each one the handler of a control's event) ----
  void SensitivityTyped(CalcTab tab);  // copies it to the other two tabs
  void SpecificityTyped(CalcTab tab);
  void ChoosePrevalenceOption(CalcTab tab, bool diseased);
  // Leaving the prevalence: sets the tab's number of diseased units from it
  // and copies the text to the others. A text that gives none is reported
  // ("Invalid prevalence") once, not again while it stays, so that the user
  // can mend other fields first; the calculations check it again.
  void PrevalenceLeft(CalcTab tab);
  // Leaving the population: the prevalence rule of the tab, then the
  // population copied to the other tabs.
  void PopulationLeft(CalcTab tab);
  // A new number of diseased units: with the diseased option, the prevalence
  // written from it (on every tab when typed on the "Tables" tab); the count
  // copied to the other tabs.
  void DiseasedChanged(CalcTab tab);
  // Entering the number of diseased units limits it to the tab's population.
  void DiseasedEntered(CalcTab tab);
  void ReactorsLeft();       // "Analyse Results" reactors copied to the "Tables" tab
  void TableReactorsLeft();  // and back
  void ChooseTableKind(calc::TableKind kind);

  // ---- Calculations ----
  // Each runs through the services' RunWithProgress: a window runs it off its
  // thread with a progress dialog, and Cancel stops it (no result, no message).
  // "Calculate" of the "Sample Size" tab: the search, its list lines as they
  // come (`lineAdded` runs after new ones, on the window's thread, so that a
  // window shows them at once) and the result or its failure.
  void CalculateSampleSize(const std::function<void()>& lineAdded = {});
  // "Calculate" of the "Analyse Results" tab.
  void AnalyseResults();
  // "Create Table": checks the fields, asks for the file, writes and opens it.
  // A cancelled table is not opened; the file keeps the rows written.
  void CreateTable();
  // The help buttons.
  void ShowHelp(const char* topic);

  // The "Options" tab as the calculations read it.
  calc::Options Options() const;

  // Runs after every handler: results (and the iteration list) whose inputs
  // changed since they were computed are dropped.
  void DropStaleResults();

  // What a field accepts, named by its caption ("Test Sensitivity must be a
  // percentage above 0 and at most 100."); the fields' values of the moment
  // give the limits that depend on other fields.
  std::string FieldRule(const FailedField& failed) const;
  // The field (a TextField or a CountField of this state) a failed check
  // names: where the window puts the focus. Null for none.
  const void* FieldOf(const FailedField& failed) const;

 private:
  // Before a calculation of `tab`: a sensitivity or specificity above 0 and
  // below 1 % (0.95 typed for 95 %), where a test that poor is implausible,
  // asks once whether a proportion was meant, with No (keep as typed) as the
  // default, and on Yes turns it into percent. A value kept as typed is not
  // asked about again. A prevalence below 1 % is ordinary and is not asked about.
  void AskAboutProportions(CalcTab tab);
  // The failure of a calculation: "Invalid input" and what went wrong.
  void CalculationFailed(CalcTab tab, const calc::InvalidInput& failure);
  std::string SampleSizeInputs() const;
  std::string AnalysisInputs() const;
  std::string OptionInputs() const;

  void SetDiseased(CalcTab tab, int value);
  void ShowError(const char* text);
  void FailedCheck(CalcTab tab, calc::Field field);
  std::optional<int> DiseasedFor(CalcTab tab) const;

  platform::ui::UiServices& ui_;
  std::string sampleSizeInputs_;                         // the inputs of the last search
  std::string analysisInputs_;                           // and of the last analysis
  std::set<std::pair<int, std::string>> keptAsPercent_;  // (field, text) the user kept
  std::optional<std::string> reportedPrevalence_;        // the invalid prevalence last reported
};

}  // namespace quintara
