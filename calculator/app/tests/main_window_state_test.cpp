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
  RecordingUi ui_;
  MainWindowState state_{ui_};
};

}  // namespace

TEST_F(MainWindowStateTest, TestFieldsTypedOnOneTabAreCopiedToTheOthers) {
  for (const CalcTab from : kCalcTabs) {
    state_.tabs[from].sensitivity = "9" + std::to_string(from);
    state_.SensitivityTyped(from);
    state_.tabs[from].specificity = "97." + std::to_string(from);
    state_.SpecificityTyped(from);
    for (const TabFields& tab : state_.tabs) {
      EXPECT_EQ(tab.sensitivity, state_.tabs[from].sensitivity);
      EXPECT_EQ(tab.specificity, state_.tabs[from].specificity);
    }
  }
}

TEST_F(MainWindowStateTest, PrevalenceAndPopulationLeftSetTheDiseasedCountsAndCopy) {
  state_.tabs[kSampleSizeTab].population.Set(250);
  state_.PopulationLeft(kSampleSizeTab);  // prevalence "0": no diseased units
  state_.tabs[kSampleSizeTab].prevalence = "5";
  state_.PrevalenceLeft(kSampleSizeTab);
  for (const TabFields& tab : state_.tabs) {
    EXPECT_EQ(tab.population.value, 250);
    EXPECT_EQ(tab.prevalence, "5");
    EXPECT_EQ(tab.diseased.value, 12);  // Round(12.5), half to even
  }
  EXPECT_EQ(state_.calculation.diseasedCount, 12);
  EXPECT_TRUE(ui_.messages.empty());

  // A population of 0 on the "Sample Size" tab stays within the others' limits.
  state_.tabs[kSampleSizeTab].population.Set(0);
  state_.PopulationLeft(kSampleSizeTab);
  EXPECT_EQ(state_.tabs[kAnalyseTab].population.value, 1);

  state_.tabs[kAnalyseTab].prevalence = "abc";
  state_.PrevalenceLeft(kAnalyseTab);
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Invalid prevalence"});
  EXPECT_EQ(state_.tabs[kTablesTab].prevalence, "abc");
}

TEST_F(MainWindowStateTest, DiseasedCountWritesThePrevalenceOfItsTabOrFromTablesOfEveryTab) {
  for (const CalcTab tab : kCalcTabs) state_.tabs[tab].population.Set(400);
  state_.ChoosePrevalenceOption(kAnalyseTab, true);
  state_.tabs[kAnalyseTab].diseased.Set(10);
  state_.DiseasedChanged(kAnalyseTab);
  EXPECT_EQ(state_.tabs[kAnalyseTab].prevalence, "2.500");
  EXPECT_EQ(state_.tabs[kSampleSizeTab].prevalence, "0");
  EXPECT_EQ(state_.tabs[kSampleSizeTab].diseased.value, 10);
  EXPECT_EQ(state_.tabs[kTablesTab].diseased.value, 10);
  EXPECT_EQ(state_.calculation.diseasedCount, 10);

  state_.ChoosePrevalenceOption(kTablesTab, true);
  state_.tabs[kTablesTab].diseased.Set(20);
  state_.DiseasedChanged(kTablesTab);
  for (const TabFields& tab : state_.tabs) EXPECT_EQ(tab.prevalence, "5.000");

  // Entering the count limits it to the tab's population, which rewrites the prevalence.
  state_.tabs[kTablesTab].population.Set(10);
  state_.DiseasedEntered(kTablesTab);
  EXPECT_EQ(state_.tabs[kTablesTab].diseased.maximum, 10);
  EXPECT_EQ(state_.tabs[kTablesTab].diseased.value, 10);
  EXPECT_EQ(state_.tabs[kTablesTab].prevalence, "100.000");
  EXPECT_EQ(state_.tabs[kSampleSizeTab].diseased.value, 10);
}

TEST_F(MainWindowStateTest, TableKindAndReactorCopies) {
  EXPECT_EQ(state_.rangeTitle, "Population Range");
  state_.ChooseTableKind(calc::TableKind::Analysis);
  EXPECT_TRUE(state_.TableReactorsShown());
  EXPECT_TRUE(state_.TablePopulationEnabled());
  EXPECT_EQ(state_.rangeTitle, "Sample Size Range");
  state_.ChooseTableKind(calc::TableKind::SampleSize);
  EXPECT_FALSE(state_.TableReactorsShown());
  EXPECT_EQ(state_.rangeTitle, "Population Size Range");

  state_.reactors.Set(3);
  state_.ReactorsLeft();
  EXPECT_EQ(state_.tableReactors.value, 3);
  state_.tableReactors.Set(-4);  // the table's field has no limits; the analysis's starts at 0
  state_.TableReactorsLeft();
  EXPECT_EQ(state_.reactors.value, 0);
}

TEST_F(MainWindowStateTest, CalculationsLeaveTheirResultsOrTheFieldThatFailed) {
  for (TabFields& tab : state_.tabs) {
    tab.sensitivity = "90";
    tab.specificity = "98";
    tab.prevalence = "5";
    tab.population.Set(500);
  }
  std::vector<std::size_t> shown;
  state_.CalculateSampleSize([&] { shown.push_back(state_.iterationLines.size()); });
  EXPECT_EQ(shown, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_TRUE(state_.showSampleSize);
  EXPECT_EQ(state_.sampleSizeTexts.sampleSize, "191");
  EXPECT_TRUE(state_.focusSampleSizeSensitivity);

  state_.sampleSize.Set(60);
  state_.AnalyseResults();
  EXPECT_TRUE(state_.showAnalysis);
  EXPECT_EQ(state_.analysisTexts.nullValue, "0.016103");

  state_.reactors.Set(61);
  state_.AnalyseResults();
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Invalid input\n\nNumber of positive reactors must be "
                                                         "from 0 to the Survey Sample Size (60)."});
  EXPECT_FALSE(state_.analysisCurrent);  // a failed run leaves no result
  ASSERT_TRUE(state_.failedField.has_value());
  EXPECT_EQ(state_.failedField->tab, kAnalyseTab);
  EXPECT_EQ(state_.failedField->field, calc::Field::Reactors);
}

// A herd of 300 (Se 90 %, Sp 98 %, prevalence 5 %): the search accepts 165 animals with a type
// I error of 0.0501, within its tolerance above 0.05, and says so. A herd of 100 cannot reach
// the targets even when every animal is tested; a maximum sample size of 100 stops the search
// of a herd of 500 before that.
TEST_F(MainWindowStateTest, SearchResultsSayTheToleranceAndWhatStoppedAFailedSearch) {
  for (TabFields& tab : state_.tabs) {
    tab.sensitivity = "90";
    tab.specificity = "98";
    tab.prevalence = "5";
  }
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

  search(100);
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Unable to achieve required accuracy by sampling every unit"});
  EXPECT_FALSE(state_.sampleSizeCurrent);

  state_.maxSampleSize.Set(100);
  search(500);
  EXPECT_EQ(ui_.MessageTexts(),
            std::vector<std::string>{
                "Unable to achieve required accuracy within the maximum sample size of 100 (Options tab)"});
  EXPECT_FALSE(state_.sampleSizeCurrent);
}
