// The herd-posterior form: defaults, enabling rules, the validation table,
// "bhinput.txt", the kiv2 run and the reading of "bhoutput.txt".

#include <gtest/gtest.h>

#include <functional>

#include "korvex/herd_posterior_form.h"
#include "korvex_test_support.h"

namespace korvex {
namespace {

using testing::ExpectRefusal;
using testing::KorvexTest;
using testing::WriteFile;

// Values set before Activate, an se shape of 3 and N of 7, must be replaced by the defaults rather
// than kept.
TEST(HerdPosteriorDefaults, ActivateRestoresTheFields) {
  HerdPosteriorForm f;
  f.rows[0].shapeA.text = "3";
  f.populationSize.text = "7";
  f.Activate();
  // The form opens on the priors tab, where only Set Priors is enabled.
  EXPECT_EQ(f.tab, HerdPosteriorForm::kPriorsTab);
  EXPECT_TRUE(f.setPriorsEnabled);
  EXPECT_FALSE(f.calculateEnabled);
  EXPECT_EQ(f.rows[0].percentSure.text, "95");
  EXPECT_EQ(f.rows[1].percentSure.text, "95");
  // The prevalence row starts as a complete statement, 50 % sure less than 0.5 with mode 0.5,
  // already fitted to Beta(1, 1); the se and sp rows start empty.
  EXPECT_EQ(f.rows[2].percentSure.text, "50");
  EXPECT_EQ(f.rows[0].relation, kGreaterThan);
  EXPECT_EQ(f.rows[1].relation, kGreaterThan);
  EXPECT_EQ(f.rows[2].relation, kLessThan);
  EXPECT_EQ(f.rows[2].percentile.text, "0.5");
  EXPECT_EQ(f.rows[2].mode.text, "0.5");
  EXPECT_EQ(f.rows[0].percentile.text, "");
  EXPECT_EQ(f.rows[1].mode.text, "");
  EXPECT_EQ(f.intervalPercent.text, "95");
  EXPECT_EQ(f.rows[2].shapeA.text, "1");
  EXPECT_EQ(f.rows[2].shapeB.text, "1");
  EXPECT_EQ(f.rows[0].shapeA.text, "");
  EXPECT_EQ(f.rows[1].shapeB.text, "");
  // Binomial by default, so N is emptied, disabled and given the menu shade.
  EXPECT_EQ(f.methodOption, HerdPosteriorForm::kBinomial);
  EXPECT_EQ(f.populationSize.text, "");
  EXPECT_FALSE(f.populationSize.enabled);
  EXPECT_EQ(f.populationSize.shade, Shade::Menu);
  // Both maxima are 2000 and cannot be edited.
  EXPECT_EQ(f.maxPopulationSize.text, "2000");
  EXPECT_FALSE(f.maxPopulationSize.enabled);
  EXPECT_EQ(f.maxSampleSize.text, "2000");
  EXPECT_FALSE(f.maxSampleSize.enabled);
  EXPECT_EQ(f.monteCarloSize.text, "20000");
  EXPECT_EQ(f.burnIn.text, "5000");
}

// Hypergeometric enables N with the window shade and binomial disables it again; the tab decides
// the buttons: priors gives Set Priors, options gives Calculate, extra gives neither.
TEST(HerdPosteriorDefaults, MethodAndTabRules) {
  HerdPosteriorForm f;
  f.Activate();
  f.SelectMethod(HerdPosteriorForm::kHypergeometric);
  EXPECT_TRUE(f.populationSize.enabled);
  EXPECT_EQ(f.populationSize.shade, Shade::Window);
  f.SelectMethod(HerdPosteriorForm::kBinomial);
  EXPECT_FALSE(f.populationSize.enabled);
  f.SelectTab(HerdPosteriorForm::kOptionsTab);
  EXPECT_TRUE(f.calculateEnabled);
  EXPECT_FALSE(f.setPriorsEnabled);
  f.SelectTab(HerdPosteriorForm::kExtraTab);
  EXPECT_FALSE(f.calculateEnabled);
  EXPECT_FALSE(f.setPriorsEnabled);
}

// A form that passes every step: N=20, n=10, x=1, prev Beta(1,1), se Beta(20,2),
// sp Beta(50,1), prev0 0.1, CI 95 %, hypergeometric.
HerdPosteriorForm ValidForm() {
  // Starts from the shared test form, whose values are listed above, and ends on the options tab
  // where Calculate is enabled.
  HerdPosteriorForm f = testing::HerdPosteriorTestForm();
  f.SelectMethod(HerdPosteriorForm::kHypergeometric);
  f.populationSize.text = "20";
  f.SelectTab(HerdPosteriorForm::kOptionsTab);
  return f;
}

// The bhinput.txt that ValidForm produces, the same hypergeometric layout as in engine_files_test.
const char kBhHyper[] =
    " 0     0 \r\n 1     1 \r\n 20     2 \r\n 50     1 \r\n 20     10     1     .1     .95     0 \r\n";

// services_ runs a fake engine: Engine() sets the files it leaves and its exit code, and runs_
// records each run's engine name and the files present when it started.
class HerdPosteriorRun : public KorvexTest {};

TEST_F(HerdPosteriorRun, WritesBhInputRunsKiv2AndShowsTheFourValues) {
  HerdPosteriorForm f = ValidForm();
  Engine({{"bhoutput.txt", "  0.97010  0.00123  0.04560  0.21000\r\n"}});
  f.Calculate(services_);
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].engine, "kiv2");
  EXPECT_EQ(runs_[0].files.at("bhinput.txt"), kBhHyper);
  EXPECT_FALSE(runs_[0].files.count("bhoutput.txt"));  // no stale output when kiv2 starts
  // bhoutput.txt holds P, lower, median, upper, while results are ordered P, median, lower, upper;
  // trailing zeros are dropped, so 0.97010 shows as 0.9701.
  EXPECT_EQ(f.results[0].text, "0.9701");              // P(H_0|data)
  EXPECT_EQ(f.results[1].text, "0.0456");              // estimate (median)
  EXPECT_EQ(f.results[2].text, "0.00123");             // lower limit
  EXPECT_EQ(f.results[3].text, "0.21");                // upper limit
}

// The program's own message, then the field by its caption and the range it
// accepts.
TEST_F(HerdPosteriorRun, RefusalsNameTheFieldAndItsRange) {
  // Each case changes one value of ValidForm and gives the whole expected text: a short message, a
  // blank line, then the field's caption and allowed range; 3e9, for instance, passes 2147483647
  // and the message quotes that largest value.
  const struct {
    std::function<void(HerdPosteriorForm&)> change;
    const char* said;
  } cases[] = {
      {[](HerdPosteriorForm& f) { f.intervalPercent.text = "100"; },
       "Please enter valid CI%(between 0 and 100)\n\nThe percent of the credible interval (% C.I.) on the Options "
       "and Output tab must be a percentage between 0 and 100."},
      {[](HerdPosteriorForm& f) { f.rows[0].shapeA.text = "0"; },
       "Please enter valid para1 for se\n\na_se on the Options and Output tab must be a number greater than 0."},
      {[](HerdPosteriorForm& f) { f.reactors.text = "-1"; },
       "Please enter valid no. reactors!\n\nno. reactors on the Options and Output tab must be a whole number of at "
       "least 0."},
      {[](HerdPosteriorForm& f) { f.monteCarloSize.text = "99"; },
       "Please enter valid Monte Carlo size(>99)!\n\nMonto Carlo Size for binomial Case on the Extra Options tab "
       "must be a whole number greater than 99."},
      {[](HerdPosteriorForm& f) { f.sampleSize.text = "3e9"; },
       "Please enter valid sample size!\n\nSample Size on the Options and Output tab must be a whole number greater "
       "than 0. The largest is 2147483647."},
      // Comparisons between fields name the range and where its ends come from.
      {[](HerdPosteriorForm& f) { f.reactors.text = "11"; },
       "The sample size should be larger than reactors size!\n\nSample Size on the Options and Output tab must be a "
       "whole number of at least 11 (no. reactors on the Options and Output tab)."},
      {[](HerdPosteriorForm& f) { f.populationSize.text = "9"; },
       "The population size should be larger than sample size!\n\nN on the Options and Output tab must be a whole "
       "number from 10 (Sample Size on the Options and Output tab) to 2000 (Max no. Population Size on the Extra "
       "Options tab)."},
      {[](HerdPosteriorForm& f) {
         // N at its maximum of 2000 with n = 2001 leaves an empty range, from 2001 up to 2000, so
         // the message also says which field to lower.
         f.populationSize.text = "2000";
         f.sampleSize.text = "2001";
       },
       "The population size should be larger than sample size!\n\nN on the Options and Output tab must be a whole "
       "number of at least 2001 (Sample Size on the Options and Output tab) and at most 2000 (Max no. Population "
       "Size on the Extra Options tab): lower Sample Size on the Options and Output tab."},
      {[](HerdPosteriorForm& f) {
         // The binomial method skips N, so n is checked against the maximum sample size instead,
         // from 1 to 2000.
         f.SelectMethod(HerdPosteriorForm::kBinomial);
         f.sampleSize.text = "2001";
       },
       "The sample size should be less than Max sample size!\n\nSample Size on the Options and Output tab must be a "
       "whole number from 1 to 2000 (Max no. Sample Size on the Extra Options tab)."},
  };
  for (const auto& c : cases) {
    // Cleared so the exact comparison below sees only this case's message.
    ui_.Clear();
    HerdPosteriorForm f = ValidForm();
    c.change(f);
    f.Calculate(services_);
    // The whole message list must equal the single expected text.
    EXPECT_EQ(Messages(), std::vector<std::string>{c.said});
  }
}

TEST_F(HerdPosteriorRun, BinomialIgnoresNAndWritesRoundedMonteCarloSizes) {
  HerdPosteriorForm f = ValidForm();
  f.SelectMethod(HerdPosteriorForm::kBinomial);
  // N is not read for the binomial method, so a non-number there is no refusal.
  f.populationSize.text = "not a number";
  f.monteCarloSize.text = "20000.5";  // integer fields are rounded half to even
  // 4999.5 lies halfway and rounds to the even 5000; 20000.5 goes to 20000 and 9.5 to 10, which is
  // why the line reads 10, 20000 and 5000.
  f.burnIn.text = "4999.5";
  f.sampleSize.text = "9.5";
  Engine({{"bhoutput.txt", "  0.97010  0.00123  0.04560  0.21000\r\n"}});
  f.Calculate(services_);
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].files.at("bhinput.txt"),
            " 0     1 \r\n 1     1 \r\n 20     2 \r\n 50     1 \r\n"
            " 10     1     20000     5000     .1     .95 \r\n");
}

TEST_F(HerdPosteriorRun, ResultsAreShownUnrounded) {
  HerdPosteriorForm f = ValidForm();
  // All digits of 0.0123456789012345 must come through to the first result field.
  Engine({{"bhoutput.txt", "0.0123456789012345 0 0 1\r\n"}});
  f.Calculate(services_);
  EXPECT_EQ(f.results[0].text, "0.0123456789012345");
}

TEST_F(HerdPosteriorRun, FailedRunsShowAMessageAndNoOldResult) {
  struct Case {
    std::map<std::string, std::string> output;
    int exitCode;
  };
  // Missing engine (exit -1), a non-zero exit even with an output file, no output file, and only
  // two of the four values.
  const Case cases[] = {
      {{}, -1},                                             // engine missing
      {{{"bhoutput.txt", "  0.5  0.1  0.2  0.3\r\n"}}, 3},  // non-zero exit
      {{}, 0},                                              // no output file
      {{{"bhoutput.txt", "  0.97010  0.00123\r\n"}}, 0},    // short output
  };
  for (const Case& c : cases) {
    // A fresh form per case, its results set to "old" so their clearing can be seen.
    HerdPosteriorForm f = ValidForm();
    for (TextField& out : f.results) out.text = "old";
    // A stale bhoutput.txt before each run: if the form read it after a failure, 0.11111 would
    // appear instead of empty results.
    WriteFile("bhoutput.txt", "  0.11111  0.22222  0.33333  0.44444\r\n");  // an earlier run's
    ui_.Clear();
    Engine(c.output, c.exitCode);
    f.Calculate(services_);
    // Exactly one message per failure, naming kiv2 under the Korvex caption.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("kiv2"), std::string::npos) << Messages()[0];
    EXPECT_EQ(ui_.messages[0].caption, "Korvex");
    // Every result is emptied, so neither the old text nor the stale file's values remain.
    for (const TextField& out : f.results) EXPECT_EQ(out.text, "");
  }
}

// One parameter of the validation suite: a name for the test, the change that breaks ValidForm,
// the expected message, and an accessor to the refused field.
struct Step {
  const char* name;
  std::function<void(HerdPosteriorForm&)> change;
  const char* message;
  std::function<TextField&(HerdPosteriorForm&)> field;  // the refused field; null: a comparison
};
// Lets gtest print a Step by its name in failure output.
void PrintTo(const Step& s, std::ostream* os) { *os << s.name; }

// Uses the same fake services as HerdPosteriorRun.
class HerdPosteriorValidation : public KorvexTest, public ::testing::WithParamInterface<Step> {};

TEST_P(HerdPosteriorValidation, ShowsTheMessageKeepsTheFieldWritesNothing) {
  const Step& s = GetParam();
  HerdPosteriorForm f = ValidForm();
  s.change(f);
  // A copy taken before Calculate, to check that a comparison refusal leaves sampleSize as typed.
  const HerdPosteriorForm before = f;
  // Read before Calculate so the kept text can be compared afterwards; comparison steps have no
  // field and keep an empty string.
  const std::string typed = s.field ? s.field(f).text : std::string();
  f.Calculate(services_);
  // The refusal must carry the step's message; ExpectRefusal compares it against the messages
  // shown.
  ExpectRefusal(Messages(), s.message);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].caption, "Korvex");
  // Shown with no icon and only an OK button.
  EXPECT_EQ(ui_.messages[0].icon, platform::ui::Icon::None);
  EXPECT_EQ(ui_.messages[0].buttons, platform::ui::Buttons::Ok);
  if (s.field) {
    EXPECT_EQ(s.field(f).text, typed);       // kept for the user to mend
    // fieldInError points into f itself, so it must equal the address of the accessed field.
    EXPECT_EQ(f.fieldInError, &s.field(f));  // where the window puts the focus
  } else {
    // Comparison steps still name a field for the focus, but which one is not checked here.
    EXPECT_NE(f.fieldInError, nullptr);  // a comparison: the field it is about
  }
  if (!s.field) {
    EXPECT_EQ(f.sampleSize.text, before.sampleSize.text);
  }
  // A refusal stops before anything is run or bhinput.txt is written.
  EXPECT_TRUE(runs_.empty());
  EXPECT_FALSE(std::filesystem::exists("bhinput.txt"));
}

// Captureless lambdas that return a field reference, or set a field's text, and convert to the
// Step's std::function members.
#define FIELD(expr) [](HerdPosteriorForm& f) -> TextField& { return f.expr; }
#define SET(expr, value) [](HerdPosteriorForm& f) { f.expr.text = value; }

// Test names come from each Step's name, so names must stay unique and use only letters, digits
// and underscores; n_half_rounds_to_0 shows 0.5 rounding to the even 0 before the check, and
// comparison steps pass nullptr as their field.
INSTANTIATE_TEST_SUITE_P(
    Steps, HerdPosteriorValidation,
    ::testing::Values(
        Step{"a_se", SET(rows[0].shapeA, "0"), "Please enter valid para1 for se", FIELD(rows[0].shapeA)},
        Step{"b_se", SET(rows[0].shapeB, "-1"), "Please enter valid para2 for se", FIELD(rows[0].shapeB)},
        Step{"a_sp", SET(rows[1].shapeA, "abc"), "Please enter valid para1 for sp", FIELD(rows[1].shapeA)},
        Step{"b_sp", SET(rows[1].shapeB, ""), "Please enter valid para2 for sp", FIELD(rows[1].shapeB)},
        Step{"a_prev", SET(rows[2].shapeA, "0"), "Please enter valid para1 for prev", FIELD(rows[2].shapeA)},
        Step{"b_prev", SET(rows[2].shapeB, "inf"), "Please enter valid para2 for prev", FIELD(rows[2].shapeB)},
        Step{"ci", SET(intervalPercent, "100"), "Please enter valid CI%(between 0 and 100)", FIELD(intervalPercent)},
        Step{"prev0", SET(designPrevalence, "1"), "Please enter valid prev0(greater than 0 and less than 1)", FIELD(designPrevalence)},
        Step{"x", SET(reactors, "-1"), "Please enter valid no. reactors!", FIELD(reactors)},
        Step{"n", SET(sampleSize, "0"), "Please enter valid sample size!", FIELD(sampleSize)},
        Step{"n_half_rounds_to_0", SET(sampleSize, "0.5"), "Please enter valid sample size!", FIELD(sampleSize)},
        Step{"n_beyond_32_bits", SET(sampleSize, "3000000000"), "Please enter valid sample size!", FIELD(sampleSize)},
        Step{"n_below_x", [](HerdPosteriorForm& f) { f.reactors.text = "11"; },
             "The sample size should be larger than reactors size!", nullptr},
        Step{"max_pn", SET(maxPopulationSize, "0"), "Please enter valid MAX population size!", FIELD(maxPopulationSize)},
        Step{"max_sn", SET(maxSampleSize, "-5"), "Please enter valid MAX sample size!", FIELD(maxSampleSize)},
        Step{"mc", SET(monteCarloSize, "99"), "Please enter valid Monte Carlo size(>99)!", FIELD(monteCarloSize)},
        Step{"burn_in", SET(burnIn, "-1"), "Please enter valid burn-in size!", FIELD(burnIn)},
        Step{"N", SET(populationSize, "0"), "Please enter valid Population size!", FIELD(populationSize)},
        Step{"N_below_n", SET(populationSize, "9"), "The population size should be larger than sample size!", nullptr},
        Step{"N_above_max", SET(populationSize, "2001"),
             "The population size should be less than Max population size!", nullptr},
        Step{"max_sn_above_max_pn", SET(maxSampleSize, "2001"),
             "The Max sample size should be less than Max population size!", nullptr},
        Step{"n_above_max_sn",
             [](HerdPosteriorForm& f) {
                 // n = 15 fits N = 20 but exceeds the maximum sample size lowered to 12.
                 f.sampleSize.text = "15";
                 f.maxSampleSize.text = "12";
             },
             "The sample size should be less than Max sample size!", nullptr}),
    [](const ::testing::TestParamInfo<Step>& info) { return std::string(info.param.name); });

// Engine is set once and serves all four runs, so runs_ grows to four.
TEST_F(HerdPosteriorRun, BoundaryValuesPass) {
  // x = 0 and n = x pass; N = n passes; N and n equal to their maxima pass.
  Engine({{"bhoutput.txt", "  0.5  0.1  0.2  0.3\r\n"}});
  // Cases are x = 0; x = n = 10; N = n = 10; and N = n = 2000, equal to both maxima.
  for (auto change : std::vector<std::function<void(HerdPosteriorForm&)>>{
           [](HerdPosteriorForm& f) { f.reactors.text = "0"; }, [](HerdPosteriorForm& f) { f.reactors.text = "10"; },
           [](HerdPosteriorForm& f) { f.populationSize.text = "10"; },
           [](HerdPosteriorForm& f) {
             f.populationSize.text = "2000";
             f.sampleSize.text = "2000";
           }}) {
    HerdPosteriorForm f = ValidForm();
    change(f);
    f.Calculate(services_);
  }
  // No boundary value is refused.
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(runs_.size(), 4u);
}

// The method option is the one method: what the window shows is validated
// and written, without a click in between.
TEST_F(HerdPosteriorRun, TheSelectedMethodOptionIsTheMethodOfTheRun) {
  HerdPosteriorForm f = ValidForm();
  f.SelectMethod(HerdPosteriorForm::kBinomial);
  // Only methodOption changes; SelectMethod is not called again.
  f.methodOption = HerdPosteriorForm::kHypergeometric;  // as the window reads its options
  f.populationSize.text = "x";
  f.Calculate(services_);
  // N is validated because the option reads hypergeometric, so "x" is refused.
  ExpectRefusal(Messages(), "Please enter valid Population size!");

  ui_.Clear();
  f.populationSize.text = "20";
  Engine({{"bhoutput.txt", "  0.5  0.1  0.2  0.3\r\n"}});
  f.Calculate(services_);
  ASSERT_EQ(runs_.size(), 1u);
  // With a valid N the hypergeometric layout is written.
  EXPECT_EQ(runs_[0].files.at("bhinput.txt"), kBhHyper);
}

TEST_F(HerdPosteriorRun, ReturnSetsPriorsOnThePriorsTabAndCalculatesElsewhere) {
  HerdPosteriorForm f = ValidForm();
  f.rows[0].percentile.text = "0.8";
  f.rows[0].mode.text = "0.9";
  f.rows[1].percentile.text = "0.9";
  f.rows[1].mode.text = "0.95";
  // Outputs for both engines, so whichever one Return starts can succeed.
  Engine({{"bhoutput.txt", "  0.5  0.1  0.2  0.3\r\n"}, {"ZWGoput.txt", "  3  4\r\n"}});
  for (const int tab : {HerdPosteriorForm::kPriorsTab, HerdPosteriorForm::kOptionsTab, HerdPosteriorForm::kExtraTab}) {
    // Cleared per tab so runs_[0] is the first run this Return started.
    runs_.clear();
    f.SelectTab(tab);
    // On the extra tab Calculate is disabled, yet Return still runs kiv2.
    f.ReturnPressed(services_);
    ASSERT_FALSE(runs_.empty()) << tab;
    // Only the priors tab runs ZWG2; the options and extra tabs run kiv2.
    EXPECT_EQ(runs_[0].engine, tab == HerdPosteriorForm::kPriorsTab ? "ZWG2" : "kiv2") << tab;
  }
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
}

}  // namespace
}  // namespace korvex
