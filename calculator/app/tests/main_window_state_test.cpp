#include "main_window_state.h"

#include <platform/ui/recording_ui.h>

#include <gtest/gtest.h>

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

class MainWindowStateTest : public ::testing::Test {
 protected:
  RecordingUi ui;
  MainWindowState state{ui};
};

}  // namespace

TEST_F(MainWindowStateTest, TestFieldsTypedOnOneTabAreCopiedToTheOthers) {
  for (const CalcTab from : kCalcTabs) {
    state.tabs[from].sensitivity = "9" + std::to_string(from);
    state.SensitivityTyped(from);
    state.tabs[from].specificity = "97." + std::to_string(from);
    state.SpecificityTyped(from);
    for (const TabFields& tab : state.tabs) {
      EXPECT_EQ(tab.sensitivity, state.tabs[from].sensitivity);
      EXPECT_EQ(tab.specificity, state.tabs[from].specificity);
    }
  }
}

TEST_F(MainWindowStateTest, PrevalenceAndPopulationLeftSetTheDiseasedCountsAndCopy) {
  state.tabs[SampleSizeTab].population.Set(250);
  state.PopulationLeft(SampleSizeTab);  // prevalence "0": no diseased units
  state.tabs[SampleSizeTab].prevalence = "5";
  state.PrevalenceLeft(SampleSizeTab);
  for (const TabFields& tab : state.tabs) {
    EXPECT_EQ(tab.population.value, 250);
    EXPECT_EQ(tab.prevalence, "5");
    EXPECT_EQ(tab.diseased.value, 12);  // Round(12.5), half to even
  }
  EXPECT_EQ(state.calculation.diseasedCount, 12);
  EXPECT_TRUE(ui.messages.empty());

  // A population of 0 on the "Sample Size" tab stays within the others' limits.
  state.tabs[SampleSizeTab].population.Set(0);
  state.PopulationLeft(SampleSizeTab);
  EXPECT_EQ(state.tabs[AnalyseTab].population.value, 1);

  state.tabs[AnalyseTab].prevalence = "abc";
  state.PrevalenceLeft(AnalyseTab);
  EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"Invalid prevalence"});
  EXPECT_EQ(state.tabs[TablesTab].prevalence, "abc");
}

TEST_F(MainWindowStateTest, DiseasedCountWritesThePrevalenceOfItsTabOrFromTablesOfEveryTab) {
  for (const CalcTab tab : kCalcTabs) state.tabs[tab].population.Set(400);
  state.ChoosePrevalenceOption(AnalyseTab, true);
  state.tabs[AnalyseTab].diseased.Set(10);
  state.DiseasedChanged(AnalyseTab);
  EXPECT_EQ(state.tabs[AnalyseTab].prevalence, "2.500");
  EXPECT_EQ(state.tabs[SampleSizeTab].prevalence, "0");
  EXPECT_EQ(state.tabs[SampleSizeTab].diseased.value, 10);
  EXPECT_EQ(state.tabs[TablesTab].diseased.value, 10);
  EXPECT_EQ(state.calculation.diseasedCount, 10);

  state.ChoosePrevalenceOption(TablesTab, true);
  state.tabs[TablesTab].diseased.Set(20);
  state.DiseasedChanged(TablesTab);
  for (const TabFields& tab : state.tabs) EXPECT_EQ(tab.prevalence, "5.000");

  // Entering the count limits it to the tab's population, which rewrites the prevalence.
  state.tabs[TablesTab].population.Set(10);
  state.DiseasedEntered(TablesTab);
  EXPECT_EQ(state.tabs[TablesTab].diseased.maximum, 10);
  EXPECT_EQ(state.tabs[TablesTab].diseased.value, 10);
  EXPECT_EQ(state.tabs[TablesTab].prevalence, "100.000");
  EXPECT_EQ(state.tabs[SampleSizeTab].diseased.value, 10);
}

TEST_F(MainWindowStateTest, TableKindAndReactorCopies) {
  EXPECT_EQ(state.rangeTitle, "Population Range");
  state.ChooseTableKind(calc::TableKind::Analysis);
  EXPECT_TRUE(state.TableReactorsShown());
  EXPECT_TRUE(state.TablePopulationEnabled());
  EXPECT_EQ(state.rangeTitle, "Sample Size Range");
  state.ChooseTableKind(calc::TableKind::SampleSize);
  EXPECT_FALSE(state.TableReactorsShown());
  EXPECT_EQ(state.rangeTitle, "Population Size Range");

  state.reactors.Set(3);
  state.ReactorsLeft();
  EXPECT_EQ(state.tableReactors.value, 3);
  state.tableReactors.Set(-4);  // the table's field has no limits; the analysis's starts at 0
  state.TableReactorsLeft();
  EXPECT_EQ(state.reactors.value, 0);
}

TEST_F(MainWindowStateTest, CalculationsLeaveTheirResultsOrTheFieldThatFailed) {
  for (TabFields& tab : state.tabs) {
    tab.sensitivity = "90";
    tab.specificity = "98";
    tab.prevalence = "5";
    tab.population.Set(500);
  }
  std::vector<std::size_t> shown;
  state.CalculateSampleSize([&] { shown.push_back(state.iterationLines.size()); });
  EXPECT_EQ(shown, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_TRUE(state.showSampleSize);
  EXPECT_EQ(state.sampleSizeTexts.sampleSize, "191");
  EXPECT_TRUE(state.focusSampleSizeSensitivity);

  state.sampleSize.Set(60);
  state.AnalyseResults();
  EXPECT_TRUE(state.showAnalysis);
  EXPECT_EQ(state.analysisTexts.nullValue, "0.016103");

  state.reactors.Set(61);
  state.AnalyseResults();
  EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"Invalid input\n\nNumber of positive reactors must be "
                                                         "from 0 to the Survey Sample Size (60)."});
  EXPECT_FALSE(state.analysisCurrent);  // a failed run leaves no result
  ASSERT_TRUE(state.failedField.has_value());
  EXPECT_EQ(state.failedField->tab, AnalyseTab);
  EXPECT_EQ(state.failedField->field, calc::Field::Reactors);
}

// A herd of 300 (Se 90 %, Sp 98 %, prevalence 5 %): the search accepts 165 animals with a type
// I error of 0.0501, within its tolerance above 0.05, and says so. A herd of 100 cannot reach
// the targets even when every animal is tested; a maximum sample size of 100 stops the search
// of a herd of 500 before that.
TEST_F(MainWindowStateTest, SearchResultsSayTheToleranceAndWhatStoppedAFailedSearch) {
  for (TabFields& tab : state.tabs) {
    tab.sensitivity = "90";
    tab.specificity = "98";
    tab.prevalence = "5";
  }
  const auto search = [this](int population) {
    ui.clear();
    state.tabs[SampleSizeTab].population.Set(population);
    state.PrevalenceLeft(SampleSizeTab);
    state.CalculateSampleSize();
  };
  search(300);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(state.sampleSizeTexts.sampleSize, "165");
  EXPECT_EQ(state.sampleSizeTexts.type1, "0.0501");
  EXPECT_EQ(state.sampleSizeTexts.tolerance.rfind("The type I error achieved, 0.050089", 0), 0u)
      << state.sampleSizeTexts.tolerance;
  EXPECT_NE(state.sampleSizeTexts.tolerance.find(
                "is above the target 0.05: the search accepts a type I error up to 0.0001 above its target."),
            std::string::npos)
      << state.sampleSizeTexts.tolerance;

  search(500);
  EXPECT_EQ(state.sampleSizeTexts.type1, "0.0489");
  EXPECT_EQ(state.sampleSizeTexts.tolerance, "The search accepts a type I error up to 0.0001 above its target.");

  search(100);
  EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"Unable to achieve required accuracy by sampling every unit"});
  EXPECT_FALSE(state.sampleSizeCurrent);

  state.maxSampleSize.Set(100);
  search(500);
  EXPECT_EQ(ui.message_texts(),
            std::vector<std::string>{
                "Unable to achieve required accuracy within the maximum sample size of 100 (Options tab)"});
  EXPECT_FALSE(state.sampleSizeCurrent);
}
