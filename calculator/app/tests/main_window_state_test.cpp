// Quintara's main window without widgets: the rules that keep the tabs' copies
// equal, the calculate, table and help handlers, the unit question and the
// dropping of results whose inputs changed, run on the state alone.
#include "main_window_state.h"

#include <calc/errors.h>
#include <platform/testing/scratch_folder.h>
#include <platform/ui/recording_ui.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace quintara;

// 5 % of 500 is 25; 2.5 % of 100 is 2.5, which rounds to the even 2.
TEST(DiseasedForCalculation, TakesTheSpinEditWithTheDiseasedOptionElseThePrevalence) {
  EXPECT_EQ(DiseasedForCalculation(true, "abc", 500, 7), 7);
  EXPECT_EQ(DiseasedForCalculation(false, "5", 500, 7), 25);
  EXPECT_EQ(DiseasedForCalculation(false, "2.5", 100, 7), 2);
  EXPECT_EQ(DiseasedForCalculation(false, "abc", 500, 7), std::nullopt);
  EXPECT_EQ(DiseasedForCalculation(false, "101", 500, 7), std::nullopt);
}

namespace {

using platform::ui::testing::RecordingUi;

// The worked example on every tab: Se 90 %, Sp 98 %, 500 animals, 5 %, 60 sampled.
void FillExample(MainWindowState& state) {
  for (TabFields& tab : state.tabs) {
    tab.sensitivity.text = "90";
    tab.specificity.text = "98";
    tab.prevalence.text = "5";
    tab.population.Set(500);
  }
  state.sampleSize.Set(60);
}

class MainWindowStateTest : public ::testing::Test {
 protected:
  void FillExample() { ::FillExample(state_); }

  RecordingUi ui_;
  MainWindowState state_{ui_};
};

}  // namespace

TEST_F(MainWindowStateTest, TestFieldsTypedOnOneTabAreCopiedToTheOthers) {
  for (const CalcTab from : kCalcTabs) {
    state_.tabs[from].sensitivity.text = "9" + std::to_string(from);
    state_.SensitivityTyped(from);
    state_.tabs[from].specificity.text = "97." + std::to_string(from);
    state_.SpecificityTyped(from);
    for (const TabFields& tab : state_.tabs) {
      EXPECT_EQ(tab.sensitivity.text, state_.tabs[from].sensitivity.text);
      EXPECT_EQ(tab.specificity.text, state_.tabs[from].specificity.text);
    }
  }
}

TEST_F(MainWindowStateTest, PrevalenceAndPopulationLeftSetTheDiseasedCountsAndCopy) {
  state_.tabs[kSampleSizeTab].population.Set(250);
  state_.PopulationLeft(kSampleSizeTab);  // prevalence "0": no diseased units
  state_.tabs[kSampleSizeTab].prevalence.text = "5";
  state_.PrevalenceLeft(kSampleSizeTab);
  for (const TabFields& tab : state_.tabs) {
    EXPECT_EQ(tab.population.value, 250);
    EXPECT_EQ(tab.prevalence.text, "5");
    EXPECT_EQ(tab.diseased.value, 12);  // Round(12.5), half to even
  }
  EXPECT_EQ(state_.calculation.diseasedCount, 12);
  EXPECT_TRUE(ui_.messages.empty());

  // A population of 0 on the "Sample Size" tab stays within the others' limits.
  state_.tabs[kSampleSizeTab].population.Set(0);
  state_.PopulationLeft(kSampleSizeTab);
  EXPECT_EQ(state_.tabs[kAnalyseTab].population.value, 1);
}

// An invalid prevalence is reported when it is left, once: leaving it or a
// population again with the same text says nothing more, so the user can mend
// another field first. It is still copied; a new invalid text is reported again.
TEST_F(MainWindowStateTest, InvalidPrevalenceIsReportedOnceAndStillCopied) {
  state_.tabs[kAnalyseTab].prevalence.text = "abc";
  state_.PrevalenceLeft(kAnalyseTab);
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Invalid prevalence"});
  EXPECT_EQ(ui_.messages[0].icon, platform::ui::Icon::Error);
  EXPECT_EQ(state_.tabs[kTablesTab].prevalence.text, "abc");
  EXPECT_EQ(state_.tabs[kAnalyseTab].diseased.value, 0);

  state_.tabs[kAnalyseTab].population.Set(300);
  state_.PopulationLeft(kAnalyseTab);
  state_.PrevalenceLeft(kSampleSizeTab);
  EXPECT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(state_.tabs[kSampleSizeTab].population.value, 300);

  state_.tabs[kAnalyseTab].prevalence.text = "150";
  state_.PrevalenceLeft(kAnalyseTab);
  state_.tabs[kAnalyseTab].prevalence.text = "5";
  state_.PrevalenceLeft(kAnalyseTab);  // valid: the next invalid text is news
  state_.tabs[kAnalyseTab].prevalence.text = "150";
  state_.PrevalenceLeft(kAnalyseTab);
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>(3, "Invalid prevalence"));
}

TEST_F(MainWindowStateTest, DiseasedCountWritesThePrevalenceOfItsTabOrFromTablesOfEveryTab) {
  for (const CalcTab tab : kCalcTabs) state_.tabs[tab].population.Set(400);
  state_.ChoosePrevalenceOption(kAnalyseTab, true);
  EXPECT_FALSE(state_.tabs[kAnalyseTab].prevalence.enabled);
  EXPECT_TRUE(state_.tabs[kAnalyseTab].diseased.enabled);
  EXPECT_FALSE(state_.tabs[kSampleSizeTab].diseased.enabled);
  state_.tabs[kAnalyseTab].diseased.Set(10);
  state_.DiseasedChanged(kAnalyseTab);
  EXPECT_EQ(state_.tabs[kAnalyseTab].prevalence.text, "2.500");
  EXPECT_EQ(state_.tabs[kSampleSizeTab].prevalence.text, "0");
  EXPECT_EQ(state_.tabs[kSampleSizeTab].diseased.value, 10);
  EXPECT_EQ(state_.tabs[kTablesTab].diseased.value, 10);
  EXPECT_EQ(state_.calculation.diseasedCount, 10);

  state_.ChoosePrevalenceOption(kTablesTab, true);
  state_.tabs[kTablesTab].diseased.Set(20);
  state_.DiseasedChanged(kTablesTab);
  for (const TabFields& tab : state_.tabs) EXPECT_EQ(tab.prevalence.text, "5.000");

  state_.ChoosePrevalenceOption(kAnalyseTab, false);
  EXPECT_TRUE(state_.tabs[kAnalyseTab].prevalence.enabled);
  EXPECT_FALSE(state_.tabs[kAnalyseTab].diseased.enabled);

  // A population of 0 with the diseased option: no prevalence written, no division.
  RecordingUi ui;
  MainWindowState fresh(ui);
  fresh.ChoosePrevalenceOption(kSampleSizeTab, true);
  fresh.tabs[kSampleSizeTab].population.Set(0);
  fresh.tabs[kSampleSizeTab].diseased.Set(5);
  fresh.DiseasedChanged(kSampleSizeTab);
  EXPECT_EQ(fresh.tabs[kSampleSizeTab].prevalence.text, "0");
  EXPECT_EQ(fresh.tabs[kAnalyseTab].diseased.value, 5);
  EXPECT_TRUE(ui.messages.empty());
}

// Entering the number of diseased units limits it to its own tab's population,
// which rewrites the prevalence when the number falls.
TEST_F(MainWindowStateTest, EnteringADiseasedCountLimitsItToItsTabsPopulation) {
  const std::pair<CalcTab, int> populations[] = {{kSampleSizeTab, 30}, {kAnalyseTab, 40}, {kTablesTab, 10}};
  for (const auto& [tab, population] : populations) state_.tabs[tab].population.Set(population);
  for (const auto& [tab, population] : populations) {
    state_.ChoosePrevalenceOption(tab, true);
    state_.tabs[tab].diseased.Set(20);
    state_.DiseasedEntered(tab);
    EXPECT_EQ(state_.tabs[tab].diseased.maximum, population) << tab;
    EXPECT_EQ(state_.tabs[tab].diseased.value, std::min(20, population)) << tab;
  }
  EXPECT_EQ(state_.tabs[kTablesTab].prevalence.text, "100.000");
}

TEST_F(MainWindowStateTest, TableKindAndReactorCopies) {
  EXPECT_EQ(state_.rangeTitle, "Population Range");
  EXPECT_FALSE(state_.tableReactors.visible);
  EXPECT_FALSE(state_.tabs[kTablesTab].population.enabled);
  state_.ChooseTableKind(calc::TableKind::Analysis);
  EXPECT_TRUE(state_.tableReactors.visible);
  EXPECT_TRUE(state_.tabs[kTablesTab].population.enabled);
  EXPECT_EQ(state_.rangeTitle, "Sample Size Range");
  state_.ChooseTableKind(calc::TableKind::SampleSize);
  EXPECT_FALSE(state_.tableReactors.visible);
  EXPECT_FALSE(state_.tabs[kTablesTab].population.enabled);
  EXPECT_EQ(state_.rangeTitle, "Population Size Range");

  state_.reactors.Set(3);
  state_.ReactorsLeft();
  EXPECT_EQ(state_.tableReactors.value, 3);
  state_.tableReactors.Set(-4);  // the table's field has no limits; the analysis's starts at 0
  state_.TableReactorsLeft();
  EXPECT_EQ(state_.reactors.value, 0);
}

TEST_F(MainWindowStateTest, CalculationsLeaveTheirResultsOrTheFieldThatFailed) {
  FillExample();
  std::vector<std::size_t> shown;
  state_.CalculateSampleSize([&] { shown.push_back(state_.iterationLines.size()); });
  EXPECT_EQ(shown, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_TRUE(state_.showSampleSize);
  EXPECT_EQ(state_.sampleSizeTexts.sampleSize, "191");
  EXPECT_TRUE(state_.focusSampleSizeSensitivity);
  ASSERT_EQ(ui_.progressRuns.size(), 1u);
  EXPECT_EQ(ui_.progressRuns[0].reports.front(), "0/0 Sample size 50");
  EXPECT_EQ(ui_.progressRuns[0].reports.back(), "9/0 Sample size 165");  // the descent tried, without a line

  state_.AnalyseResults();
  EXPECT_TRUE(state_.showAnalysis);
  EXPECT_EQ(state_.analysisTexts.nullValue, "0.016103");
  EXPECT_EQ(state_.calculation.diseasedCount, 25);
  EXPECT_EQ(ui_.progressRuns.size(), 2u);
}

// What each failed check says after "Invalid input", and the field it names
// (where the window puts the focus), from fields that pass.
TEST_F(MainWindowStateTest, FailedChecksNameTheFieldAndWhatItAccepts) {
  struct Case {
    const char* name;
    std::function<void(MainWindowState&)> change;
    std::function<void(MainWindowState&)> handler;
    const char* rule;
    std::function<const void*(const MainWindowState&)> field;
  };
  const auto analyse = [](MainWindowState& s) { s.AnalyseResults(); };
  const auto search = [](MainWindowState& s) { s.CalculateSampleSize(); };
  const auto table = [](MainWindowState& s) { s.CreateTable(); };
  const Case cases[] = {
      {"no prevalence", [](MainWindowState& s) { s.tabs[kAnalyseTab].prevalence.text = "0"; }, analyse,
       "Minimum Expected Prevalence must be a percentage above 0 and at most 100.",
       [](const MainWindowState& s) { return &s.tabs[kAnalyseTab].prevalence; }},
      {"sensitivity not a number", [](MainWindowState& s) { s.tabs[kAnalyseTab].sensitivity.text = "abc"; }, analyse,
       "Test Sensitivity must be a percentage above 0 and at most 100.",
       [](const MainWindowState& s) { return &s.tabs[kAnalyseTab].sensitivity; }},
      {"more reactors than sampled", [](MainWindowState& s) { s.reactors.Set(61); }, analyse,
       "Number of positive reactors must be from 0 to the Survey Sample Size (60).",
       [](const MainWindowState& s) { return &s.reactors; }},
      {"sample larger than the population", [](MainWindowState& s) { s.sampleSize.Set(600); }, analyse,
       "Survey Sample Size must be from 0 to the Population Size (500).",
       [](const MainWindowState& s) { return &s.sampleSize; }},
      {"diseased count beyond the population",
       [](MainWindowState& s) {
         s.ChoosePrevalenceOption(kAnalyseTab, true);
         s.tabs[kAnalyseTab].diseased.Set(600);
       },
       analyse, "Number of Diseased Animals must be from 0 to the Population Size (500).",
       [](const MainWindowState& s) { return &s.tabs[kAnalyseTab].diseased; }},
      {"specificity not a number", [](MainWindowState& s) { s.tabs[kSampleSizeTab].specificity.text = "abc"; }, search,
       "Test Specificity must be a percentage above 0 and at most 100.",
       [](const MainWindowState& s) { return &s.tabs[kSampleSizeTab].specificity; }},
      {"type I level of the Options tab", [](MainWindowState& s) { s.typeILevel.text = "2"; }, search,
       "Type I Error Level (alpha) must be a number above 0 and below 1 (0.05 for 5 %).",
       [](const MainWindowState& s) { return &s.typeILevel; }},
      {"prevalence of the Tables tab", [](MainWindowState& s) { s.tabs[kTablesTab].prevalence.text = "0"; }, table,
       "Minimum Expected Prevalence must be a percentage above 0 and at most 100.",
       [](const MainWindowState& s) { return &s.tabs[kTablesTab].prevalence; }},
      {"range ending before it starts", [](MainWindowState& s) { s.from.Set(300); }, table,
       "To must be at least From (300).", [](const MainWindowState& s) { return &s.to; }},
      {"range of one row", [](MainWindowState& s) { s.to.Set(100); }, table,
       "Step By must be at least 1 and at most To minus From (0): a table has at least two rows.",
       [](const MainWindowState& s) { return &s.by; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingUi ui;
    MainWindowState state(ui);
    ::FillExample(state);
    state.from.Set(100);
    state.to.Set(200);
    state.by.Set(100);
    c.change(state);
    c.handler(state);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{std::string("Invalid input\n\n") + c.rule});
    ASSERT_TRUE(state.failedField.has_value());
    EXPECT_EQ(state.FieldOf(*state.failedField), c.field(state));
    EXPECT_FALSE(state.analysisCurrent);  // a failed run leaves no result
    EXPECT_FALSE(state.sampleSizeCurrent);
    EXPECT_TRUE(ui.saveRequests.empty());  // the table's fields are checked before the dialog
  }
}

// A herd of 300 (Se 90 %, Sp 98 %, prevalence 5 %): the search accepts 165 animals with a type
// I error of 0.0501, within its tolerance above 0.05, and says so. A herd of 100 cannot reach
// the targets even when every animal is tested; a maximum sample size of 100 stops the search
// of a herd of 500 before that.
TEST_F(MainWindowStateTest, SearchResultsSayTheToleranceAndWhatStoppedAFailedSearch) {
  FillExample();
  const auto search = [this](int population) {
    ui_.Clear();
    state_.tabs[kSampleSizeTab].population.Set(population);
    state_.PrevalenceLeft(kSampleSizeTab);
    state_.CalculateSampleSize();
  };
  search(300);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(state_.sampleSizeTexts.sampleSize, "165");
  EXPECT_EQ(state_.sampleSizeTexts.type1, "0.0501");
  EXPECT_EQ(state_.sampleSizeTexts.tolerance.rfind("The type I error achieved, 0.050089", 0), 0u)
      << state_.sampleSizeTexts.tolerance;
  EXPECT_NE(state_.sampleSizeTexts.tolerance.find(
                "is above the target 0.05: the search accepts a type I error up to 0.0001 above its target."),
            std::string::npos)
      << state_.sampleSizeTexts.tolerance;

  search(500);
  EXPECT_EQ(state_.sampleSizeTexts.type1, "0.0489");
  EXPECT_EQ(state_.sampleSizeTexts.tolerance, "The search accepts a type I error up to 0.0001 above its target.");
  EXPECT_NE(state_.sampleSizeTexts.typeIMeaning.find("It is not the probability that the population is diseased."),
            std::string::npos);

  search(100);
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Unable to achieve required accuracy by sampling every unit"});
  EXPECT_EQ(ui_.messages[0].icon, platform::ui::Icon::Warning);
  EXPECT_FALSE(state_.sampleSizeCurrent);

  state_.maxSampleSize.Set(100);
  search(500);
  EXPECT_EQ(ui_.MessageTexts(),
            std::vector<std::string>{
                "Unable to achieve required accuracy within the maximum sample size of 100 (Options tab)"});
  EXPECT_FALSE(state_.sampleSizeCurrent);
}

TEST_F(MainWindowStateTest, ASlowSearchAsksFirstAndCanBeCancelled) {
  // Exact formula, N > 30, Sp < 90 %, p < 5 %: No runs nothing.
  FillExample();
  state_.tabs[kSampleSizeTab].specificity.text = "85";
  state_.tabs[kSampleSizeTab].prevalence.text = "1";
  ui_.AnswerNextMessage(platform::ui::Answer::No);
  state_.CalculateSampleSize();
  ASSERT_EQ(ui_.MessageTexts(), std::vector<std::string>{"This calculation could take a very long time.  Continue?"});
  EXPECT_EQ(ui_.messages[0].buttons, platform::ui::Buttons::YesNo);
  EXPECT_TRUE(ui_.progressRuns.empty());

  // Cancelled after its third evaluation began: the lines so far stay, no result, no message.
  ui_.Clear();
  state_.tabs[kSampleSizeTab].specificity.text = "98";
  state_.tabs[kSampleSizeTab].prevalence.text = "5";
  ui_.CancelNextRunAfter(3);
  state_.CalculateSampleSize();
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(ui_.progressRuns[0].cancelled);
  EXPECT_EQ(state_.iterationLines.size(), 2u);
  EXPECT_FALSE(state_.showSampleSize);
  EXPECT_FALSE(state_.sampleSizeCurrent);
}

// A million animals at 1 % with the threshold raised: the exact formula meets a
// term too small for the computer; the error box says so beside "Invalid input".
TEST_F(MainWindowStateTest, AnUnderflowSaysWhyBesideInvalidInput) {
  FillExample();
  state_.tabs[kSampleSizeTab].population.Set(1000000);
  state_.tabs[kSampleSizeTab].prevalence.text = "1";
  state_.infinitePopulationThreshold.Set(2000000);
  state_.CalculateSampleSize();
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Invalid input\n\nGosh. You have managed to exceed the "
                                                         "computational capabilities\nof this computer.  Better use "
                                                         "a different formula"});
  EXPECT_EQ(state_.iterationLines.size(), 6u);
  EXPECT_FALSE(state_.failedField.has_value());
}

// Results belong to the inputs on screen: a change to an input a result
// depends on drops it (and the list of the search); other changes keep it.
TEST_F(MainWindowStateTest, ResultsAreDroppedWhenTheirInputsChange) {
  struct Change {
    const char* name;
    std::function<void(MainWindowState&)> change;
    bool analysisGoes;
    bool sampleSizeGoes;
  };
  const Change changes[] = {
      {"sensitivity typed on the Tables tab",
       [](MainWindowState& s) {
         s.tabs[kTablesTab].sensitivity.text = "95";
         s.SensitivityTyped(kTablesTab);
       },
       true, true},
      {"reactors", [](MainWindowState& s) { s.reactors.Set(1); }, true, false},
      {"sample size", [](MainWindowState& s) { s.sampleSize.Set(61); }, true, false},
      {"population of the Sample Size tab", [](MainWindowState& s) { s.tabs[kSampleSizeTab].population.Set(501); },
       false, true},
      {"prevalence of the Analyse tab", [](MainWindowState& s) { s.tabs[kAnalyseTab].prevalence.text = "6"; }, true,
       false},
      {"diseased option of the Sample Size tab",
       [](MainWindowState& s) { s.ChoosePrevalenceOption(kSampleSizeTab, true); }, false, true},
      {"type I level", [](MainWindowState& s) { s.typeILevel.text = "0.01"; }, true, true},
      {"formula", [](MainWindowState& s) { s.formula = calc::Formula::BinomialApprox; }, true, true},
      {"maximum sample size", [](MainWindowState& s) { s.maxSampleSize.Set(3300); }, true, true},
      {"threshold", [](MainWindowState& s) { s.infinitePopulationThreshold.Set(400); }, true, true},
      {"a table's range only", [](MainWindowState& s) { s.from.Set(7); }, false, false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    RecordingUi ui;
    MainWindowState state(ui);
    ::FillExample(state);
    state.AnalyseResults();
    state.CalculateSampleSize();
    state.DropStaleResults();
    ASSERT_TRUE(state.analysisCurrent);
    ASSERT_TRUE(state.sampleSizeCurrent);
    c.change(state);
    state.DropStaleResults();
    EXPECT_EQ(state.analysisCurrent, !c.analysisGoes);
    EXPECT_EQ(state.sampleSizeCurrent, !c.sampleSizeGoes);
    EXPECT_EQ(state.iterationLines.empty(), c.sampleSizeGoes);
  }
}

TEST_F(MainWindowStateTest, AFailedRunLeavesNoResultOfAnEarlierOne) {
  FillExample();
  state_.AnalyseResults();
  state_.reactors.Set(61);
  state_.AnalyseResults();
  state_.DropStaleResults();
  EXPECT_FALSE(state_.analysisCurrent);

  state_.CalculateSampleSize();
  state_.CalculateSampleSize();  // the same inputs again: the result stays
  state_.DropStaleResults();
  EXPECT_TRUE(state_.sampleSizeCurrent);
  state_.maxSampleSize.Set(100);
  state_.CalculateSampleSize();  // stopped by the maximum sample size
  state_.DropStaleResults();
  EXPECT_FALSE(state_.sampleSizeCurrent);
  EXPECT_FALSE(state_.iterationLines.empty());  // the lines of the failed search stay: they are this search's
}

// Below 1 % a sensitivity or specificity is implausible, so it is questioned
// once, No (keep as typed) being the default; a design prevalence below 1 %
// is ordinary and is not questioned.
TEST_F(MainWindowStateTest, AProportionInASensitivityOrSpecificityIsQuestionedOnce) {
  FillExample();
  state_.tabs[kAnalyseTab].sensitivity.text = "0.9";  // 90 % meant
  ui_.AnswerNextMessage(platform::ui::Answer::Yes);
  state_.AnalyseResults();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            "Test Sensitivity is 0.9 %, below 1 %. Was a proportion meant, that is 90 %?\n\n"
            "Yes: change to 90 %.  No: keep as typed.");
  EXPECT_EQ(ui_.messages[0].caption, "Percent or proportion?");
  EXPECT_EQ(ui_.messages[0].defaultButton, platform::ui::Answer::No);
  for (const TabFields& tab : state_.tabs) EXPECT_EQ(tab.sensitivity.text, "90");
  EXPECT_EQ(state_.analysisTexts.nullValue, "0.016103");

  // Se 99 %, Sp 0.995 typed for 99.5 %, prevalence 0.5 %: only the specificity
  // is asked about; Return keeps it, and the same value is not asked about again.
  ui_.Clear();
  state_.tabs[kSampleSizeTab].sensitivity.text = "99";
  state_.tabs[kSampleSizeTab].specificity.text = "0.995";
  state_.tabs[kSampleSizeTab].prevalence.text = "0.5";
  state_.tabs[kSampleSizeTab].population.Set(5000);
  state_.maxSampleSize.Set(0);  // no search: the question comes first
  state_.CalculateSampleSize();
  ASSERT_GE(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            "Test Specificity is 0.995 %, below 1 %. Was a proportion meant, that is 99.5 %?\n\n"
            "Yes: change to 99.5 %.  No: keep as typed.");
  EXPECT_EQ(ui_.messages[0].answer, platform::ui::Answer::No);
  EXPECT_EQ(state_.tabs[kSampleSizeTab].specificity.text, "0.995");
  EXPECT_EQ(state_.tabs[kSampleSizeTab].prevalence.text, "0.5");
  ui_.Clear();
  state_.CalculateSampleSize();
  for (const std::string& text : ui_.MessageTexts()) EXPECT_EQ(text.find("proportion"), std::string::npos) << text;
}

TEST_F(MainWindowStateTest, CreateTableWritesTheChosenFileOrSaysWhyNot) {
  const platform::testing::ScratchFolder scratch("quintara-table");
  FillExample();
  state_.from.Set(100);
  state_.to.Set(500);
  state_.by.Set(100);

  // Written with its rows reported, then opened.
  const std::filesystem::path file = scratch.Path() / "table.txt";
  ui_.ChooseNextSaveFile(file.string());
  state_.CreateTable();
  ASSERT_TRUE(ui_.messages.empty()) << ui_.messages[0].text;
  ASSERT_EQ(ui_.saveRequests.size(), 1u);
  EXPECT_EQ(ui_.saveRequests[0].caption, "Save Table As");
  EXPECT_EQ(ui_.saveRequests[0].filter, "Text File|*.txt|All Files|*.*");
  ASSERT_EQ(ui_.progressRuns.size(), 1u);
  EXPECT_EQ(ui_.progressRuns[0].caption, "Quintara");
  EXPECT_EQ(ui_.progressRuns[0].reports.back(), "4/5 Population 500");
  ASSERT_EQ(ui_.opened.size(), 1u);
  EXPECT_EQ(ui_.opened[0].file, file);

  // A folder that cannot be written: "Invalid input", then the file and the reason; nothing opened.
  ui_.Clear();
  const std::filesystem::path missing = scratch.Path() / "missing" / "table.txt";
  ui_.ChooseNextSaveFile(missing.string());
  state_.CreateTable();
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Invalid input\n\nCannot create the table file \"" +
                                                         missing.string() + "\": No such file or directory."});
  EXPECT_TRUE(ui_.opened.empty());

  // Cancelled: not opened; the file keeps the rows written, and the box says so.
  ui_.Clear();
  ui_.ChooseNextSaveFile(file.string());
  ui_.CancelNextRunAfter(2);
  state_.CreateTable();
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"The table was cancelled. \"" + file.string() +
                                                         "\" holds the rows written before."});
  EXPECT_TRUE(ui_.opened.empty());

  // The dialog cancelled: nothing written.
  ui_.Clear();
  state_.CreateTable();
  EXPECT_EQ(ui_.saveRequests.size(), 1u);
  EXPECT_TRUE(ui_.progressRuns.empty());
}
