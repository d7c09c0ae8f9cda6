// The worked examples of the help page Quintara.html, computed again: a
// change of the calculator that changes an example's numbers fails here
// until the page says what the program gives.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "calc/probabilities.h"
#include "calc/result_texts.h"
#include "calc/sample_size_search.h"
#include "calc/survey_analysis.h"
#include "calc/table_files.h"
#include "platform/testing/help_page.h"
#include "platform/testing/scratch_folder.h"

namespace calc {
namespace {

using platform::testing::HelpValue;

class HelpExamples : public ::testing::Test {
 protected:
  void SetUp() override { BuildLogFactorialTable(); }
  std::string Value(const char* id) const {
    return HelpValue(page_, id).value_or("(no value \"" + std::string(id) + "\")");
  }
  const std::string page_ = platform::testing::ReadFile(QUINTARA_HELP_PAGE);
};

TEST_F(HelpExamples, TheHelpButtonsTopicsAreAnchorsOfThePage) {
  for (const char* topic : {"idh_input", "idh_Analysis"}) EXPECT_TRUE(platform::testing::HasHelpAnchor(page_, topic));
}

// Sample Size tab: N 500, Se 90 %, Sp 98 %, prevalence 5 %, the default options.
TEST_F(HelpExamples, SampleSizeTab) {
  struct ResultSink : SearchSink {
    void Result(const SampleSizeResult& r) override { result = r; }
    SampleSizeResult result;
  } sink;
  const Options options;
  const SearchOutcome outcome =
      SearchSampleSize(ReadSampleSizeFields({"90", "98", "5", 500, 25}, options), false, sink);
  ASSERT_TRUE(outcome.success);
  const SampleSizeTexts texts = MakeSampleSizeTexts(sink.result, options);
  EXPECT_EQ(Value("ss-n"), texts.sampleSize);
  EXPECT_EQ(Value("ss-cutpoint"), texts.cutpoint);
  EXPECT_EQ(Value("ss-type1"), texts.type1);
  EXPECT_EQ(Value("ss-type2"), texts.type2);
  EXPECT_EQ(Value("ss-sensitivity"), texts.sensitivity);
  EXPECT_EQ(Value("ss-specificity"), texts.specificity);
}

// Options tab: the herd of the Sample Size tab with a type I level of 0.01,
// then with the default levels and the simple binomial formula.
TEST_F(HelpExamples, OptionsTab) {
  struct Case {
    const char* prefix;  // of the page's value ids
    Options options;
  };
  Options strict;
  strict.typeIText = "0.01";
  Options binomial;
  binomial.formula = Formula::SimpleBinomial;
  for (const Case& c : {Case{"opt-strict", strict}, Case{"opt-binomial", binomial}}) {
    struct ResultSink : SearchSink {
      void Result(const SampleSizeResult& r) override { result = r; }
      SampleSizeResult result;
    } sink;
    const SearchOutcome outcome =
        SearchSampleSize(ReadSampleSizeFields({"90", "98", "5", 500, 25}, c.options), false, sink);
    ASSERT_TRUE(outcome.success) << c.prefix;
    const SampleSizeTexts texts = MakeSampleSizeTexts(sink.result, c.options);
    const std::string prefix = c.prefix;
    EXPECT_EQ(Value((prefix + "-n").c_str()), texts.sampleSize);
    EXPECT_EQ(Value((prefix + "-cutpoint").c_str()), texts.cutpoint);
    EXPECT_EQ(Value((prefix + "-type1").c_str()), texts.type1);
    EXPECT_EQ(Value((prefix + "-type2").c_str()), texts.type2);
  }
}

// Analyse Results tab: the same herd, 191 tested, 5 reactors.
TEST_F(HelpExamples, AnalyseResultsTab) {
  AnalysisFields fields{"90", "98", "5", 500, 191, 5, 25};
  const Options options;
  CalcState state;
  AnalyseResults(fields, options, state);
  const AnalysisTexts texts = MakeAnalysisTexts(state, options);
  EXPECT_EQ(Value("an-null"), texts.nullValue);
  EXPECT_EQ(Value("an-alt"), texts.altValue);
  EXPECT_NE(texts.conclusion.find("free from disease"), std::string::npos);
  EXPECT_NE(texts.conclusion.find("at the " + Value("an-confidence") + " confidence level"), std::string::npos)
      << texts.conclusion;
}

// Tables tab: a sample-size table for populations 100 to 500 by 100.
TEST_F(HelpExamples, TablesTab) {
  TableFields fields;
  fields.sensitivityText = "90";
  fields.specificityText = "98";
  fields.prevalenceText = "5";
  fields.from = 100;
  fields.to = 500;
  fields.by = 100;
  std::ostringstream file;
  WriteTable(ReadTableFields(fields, Options{}), file);
  std::string text = file.str();
  for (std::string::size_type at; (at = text.find('\r')) != std::string::npos;) text.erase(at, 1);
  // The page shows the file from its column header on, without trailing blanks.
  std::string rows = text.substr(text.find("Population  Diseased"));
  while (!rows.empty() && rows.back() == '\n') rows.pop_back();
  EXPECT_EQ(Value("table-rows"), rows);
}

}  // namespace
}  // namespace calc
