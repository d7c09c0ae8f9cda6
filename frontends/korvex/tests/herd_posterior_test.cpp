// The herd-posterior form: defaults, enabling rules, the validation table,
// "bhinput.txt", the kiv2 run and the reading of "bhoutput.txt".

#include <gtest/gtest.h>

#include <functional>

#include "korvex/herd_posterior.h"
#include "korvex_test_support.h"

namespace korvex {
namespace {

using testing::KorvexTest;
using testing::Spit;

TEST(HerdPosteriorDefaults, ActivateRestoresTheFields) {
  HerdPosteriorForm f;
  f.rows[0].para1.text = "3";
  f.pn.text = "7";
  // Typing over a field and over pn first shows that Activate overwrites the values already typed,
  // not just the ones present at construction.
  f.Activate();
  EXPECT_EQ(f.tab, HerdPosteriorForm::kPriorsTab);
  EXPECT_TRUE(f.set_priors_enabled);
  EXPECT_FALSE(f.calculate_enabled);
  EXPECT_EQ(f.rows[0].per.text, "95");
  EXPECT_EQ(f.rows[1].per.text, "95");
  EXPECT_EQ(f.rows[2].per.text, "50");
  EXPECT_EQ(f.rows[0].relation, kGreaterThan);
  EXPECT_EQ(f.rows[1].relation, kGreaterThan);
  EXPECT_EQ(f.rows[2].relation, kLessThan);
  EXPECT_EQ(f.rows[2].p1.text, "0.5");
  EXPECT_EQ(f.rows[2].mode.text, "0.5");
  EXPECT_EQ(f.rows[0].p1.text, "");
  EXPECT_EQ(f.rows[1].mode.text, "");
  EXPECT_EQ(f.ci.text, "95");
  EXPECT_EQ(f.rows[2].para1.text, "1");
  EXPECT_EQ(f.rows[2].para2.text, "1");
  EXPECT_EQ(f.rows[0].para1.text, "");
  EXPECT_EQ(f.rows[1].para2.text, "");
  EXPECT_EQ(f.method_option, HerdPosteriorForm::kBinomial);
  EXPECT_EQ(f.pn.text, "");
  EXPECT_FALSE(f.pn.enabled);
  // The shade follows pn's enabling: Menu while the binomial method disables it, Window once
  // hypergeometric enables it.
  EXPECT_EQ(f.pn.shade, Shade::Menu);
  EXPECT_EQ(f.max_pn.text, "2000");
  EXPECT_FALSE(f.max_pn.enabled);
  EXPECT_EQ(f.max_sn.text, "2000");
  EXPECT_FALSE(f.max_sn.enabled);
  EXPECT_EQ(f.mc.text, "20000");
  EXPECT_EQ(f.bn.text, "5000");
}

// Only the options tab enables Calculate, and only the priors tab enables Set Priors; the extra
// tab enables neither.
TEST(HerdPosteriorDefaults, MethodAndTabRules) {
  HerdPosteriorForm f;
  f.Activate();
  f.SelectMethod(HerdPosteriorForm::kHypergeometric);
  EXPECT_TRUE(f.pn.enabled);
  EXPECT_EQ(f.pn.shade, Shade::Window);
  f.SelectMethod(HerdPosteriorForm::kBinomial);
  EXPECT_FALSE(f.pn.enabled);
  f.SelectTab(HerdPosteriorForm::kOptionsTab);
  EXPECT_TRUE(f.calculate_enabled);
  EXPECT_FALSE(f.set_priors_enabled);
  f.SelectTab(HerdPosteriorForm::kExtraTab);
  EXPECT_FALSE(f.calculate_enabled);
  EXPECT_FALSE(f.set_priors_enabled);
}

// A form that passes every step: N=20, n=10, x=1, prev Beta(1,1), se Beta(20,2),
// sp Beta(50,1), prev0 0.1, CI 95 %, hypergeometric.
HerdPosteriorForm ValidForm() {
  HerdPosteriorForm f;
  // Activate runs first so that its defaults are in place before the typed values go over them:
  // prev Beta(1,1), CI 95, Monte Carlo 20000, burn-in 5000 and both max sizes 2000.
  f.Activate();
  f.rows[0].para1.text = "20";
  f.rows[0].para2.text = "2";
  f.rows[1].para1.text = "50";
  f.rows[1].para2.text = "1";
  f.pi0.text = "0.1";
  f.x.text = "1";
  f.sn.text = "10";
  // Selecting hypergeometric enables pn. N=20 is at least n=10 and at most the max of 2000.
  f.SelectMethod(HerdPosteriorForm::kHypergeometric);
  f.pn.text = "20";
  // Ending on the options tab leaves Calculate enabled.
  f.SelectTab(HerdPosteriorForm::kOptionsTab);
  return f;
}

const char kBhHyper[] =
    " 0     0 \r\n 1     1 \r\n 20     2 \r\n 50     1 \r\n 20     10     1     .1     .95     0 \r\n";

class HerdPosteriorRun : public KorvexTest {};

TEST_F(HerdPosteriorRun, WritesBhInputRunsKiv2AndShowsTheFourValues) {
  HerdPosteriorForm f = ValidForm();
  // The file's order is P(H_0|data), lower, estimate, upper, so its third number goes to out[1]
  // and its second to out[2].
  Engine({{"bhoutput.txt", "  0.97010  0.00123  0.04560  0.21000\r\n"}});
  f.Calculate(services);
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].engine, "kiv2");
  EXPECT_EQ(runs[0].files.at("bhinput.txt"), kBhHyper);
  EXPECT_FALSE(runs[0].files.count("bhoutput.txt"));  // no stale output when kiv2 starts
  // Trailing zeros are dropped: "0.97010" shows as "0.9701" and "0.21000" as "0.21".
  EXPECT_EQ(f.out[0].text, "0.9701");                 // P(H_0|data)
  EXPECT_EQ(f.out[1].text, "0.0456");                 // estimate (median)
  EXPECT_EQ(f.out[2].text, "0.00123");                // lower limit
  EXPECT_EQ(f.out[3].text, "0.21");                   // upper limit
}

TEST_F(HerdPosteriorRun, BinomialIgnoresNAndWritesRoundedMonteCarloSizes) {
  HerdPosteriorForm f = ValidForm();
  f.SelectMethod(HerdPosteriorForm::kBinomial);
  f.pn.text = "not a number";
  f.mc.text = "20000.5";  // integer fields are rounded half to even
  f.bn.text = "4999.5";
  // 9.5 rounds to 10 and 4999.5 to 5000 (even neighbours), and 20000.5 goes down to 20000. pn is
  // left unparsed because the binomial method does not use N.
  f.sn.text = "9.5";
  Engine({{"bhoutput.txt", "  0.97010  0.00123  0.04560  0.21000\r\n"}});
  f.Calculate(services);
  ASSERT_EQ(runs.size(), 1u);
  // The binomial last line drops N and puts the Monte Carlo and burn-in sizes between x and prev0.
  EXPECT_EQ(runs[0].files.at("bhinput.txt"),
            " 0     1 \r\n 1     1 \r\n 20     2 \r\n 50     1 \r\n"
            " 10     1     20000     5000     .1     .95 \r\n");
}

TEST_F(HerdPosteriorRun, ResultsAreShownUnrounded) {
  HerdPosteriorForm f = ValidForm();
  Engine({{"bhoutput.txt", "0.0123456789012345 0 0 1\r\n"}});
  f.Calculate(services);
  // All sixteen significant digits are kept; only trailing zeros would go.
  EXPECT_EQ(f.out[0].text, "0.0123456789012345");
}

TEST_F(HerdPosteriorRun, FailedRunsShowAMessageAndNoOldResult) {
  struct Case {
    std::map<std::string, std::string> output;
    int exit_code;
  };
  // Each case reaches kiv2 but fails after it: the engine is missing, the exit code is not zero,
  // no output is written, or the output holds only two of the four numbers.
  const Case cases[] = {
      {{}, -1},                                             // engine missing
      {{{"bhoutput.txt", "  0.5  0.1  0.2  0.3\r\n"}}, 3},  // non-zero exit
      {{}, 0},                                              // no output file
      {{{"bhoutput.txt", "  0.97010  0.00123\r\n"}}, 0},    // short output
  };
  for (const Case& c : cases) {
    HerdPosteriorForm f = ValidForm();
    for (TextField& out : f.out) out.text = "old";
    // A leftover output file from an earlier run must not be taken as this run's result,
    // especially when this run writes none.
    Spit("bhoutput.txt", "  0.11111  0.22222  0.33333  0.44444\r\n");  // an earlier run's
    // Clearing the recorded messages makes each case count only its own message.
    ui.clear();
    Engine(c.output, c.exit_code);
    f.Calculate(services);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("kiv2"), std::string::npos) << Messages()[0];
    EXPECT_EQ(ui.messages[0].caption, "Korvex");
    // The "old" values are emptied, so a failure never leaves an earlier result on show.
    for (const TextField& out : f.out) EXPECT_EQ(out.text, "");
  }
}

// change breaks one thing on a valid form. field picks the text Calculate must empty; it is null
// for checks that compare two fields and leave both as typed.
struct Step {
  const char* name;
  std::function<void(HerdPosteriorForm&)> change;
  const char* message;
  std::function<TextField&(HerdPosteriorForm&)> field;  // emptied; null: fields kept
};
// gtest prints the step's name for a failing parameter instead of its raw bytes.
void PrintTo(const Step& s, std::ostream* os) { *os << s.name; }

class HerdPosteriorValidation : public KorvexTest, public ::testing::WithParamInterface<Step> {};

TEST_P(HerdPosteriorValidation, ShowsTheMessageEmptiesTheFieldWritesNothing) {
  const Step& s = GetParam();
  HerdPosteriorForm f = ValidForm();
  s.change(f);
  // The copy lets the comparison steps check afterwards that the fields were left as typed.
  const HerdPosteriorForm before = f;
  f.Calculate(services);
  EXPECT_EQ(Messages(), std::vector<std::string>{s.message});
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].caption, "Korvex");
  EXPECT_EQ(ui.messages[0].icon, platform::ui::Icon::None);
  EXPECT_EQ(ui.messages[0].buttons, platform::ui::Buttons::Ok);
  if (s.field) {
    EXPECT_EQ(s.field(f).text, "");
  }
  if (!s.field) {
    // sn stands for the compared fields and must not be emptied.
    EXPECT_EQ(f.sn.text, before.sn.text);
  }
  EXPECT_TRUE(runs.empty());
  // A refused form must stop before "bhinput.txt" is written.
  EXPECT_FALSE(std::filesystem::exists("bhinput.txt"));
}

// FIELD returns a reference to the form's field so the test can read it after Calculate; SET types
// a text into it.
#define FIELD(expr) [](HerdPosteriorForm& f) -> TextField& { return f.expr; }
#define SET(expr, value) [](HerdPosteriorForm& f) { f.expr.text = value; }

// The edge cases: "0.5" rounds half to even to 0, and 3000000000 does not fit in 32 bits. The
// comparisons use x=11 against n=10, N=9 against n=10, N=2001 against max 2000, and max_sn 2001
// against max_pn 2000.
INSTANTIATE_TEST_SUITE_P(
    Steps, HerdPosteriorValidation,
    ::testing::Values(
        Step{"a_se", SET(rows[0].para1, "0"), "Please enter valid para1 for se", FIELD(rows[0].para1)},
        Step{"b_se", SET(rows[0].para2, "-1"), "Please enter valid para2 for se", FIELD(rows[0].para2)},
        Step{"a_sp", SET(rows[1].para1, "abc"), "Please enter valid para1 for sp", FIELD(rows[1].para1)},
        Step{"b_sp", SET(rows[1].para2, ""), "Please enter valid para2 for sp", FIELD(rows[1].para2)},
        Step{"a_prev", SET(rows[2].para1, "0"), "Please enter valid para1 for prev", FIELD(rows[2].para1)},
        Step{"b_prev", SET(rows[2].para2, "inf"), "Please enter valid para2 for prev", FIELD(rows[2].para2)},
        Step{"ci", SET(ci, "100"), "Please enter valid CI%(between 0 and 100)", FIELD(ci)},
        Step{"prev0", SET(pi0, "1"), "Please enter valid prev0(greater than 0 and less than 1)", FIELD(pi0)},
        Step{"x", SET(x, "-1"), "Please enter valid no. reactors!", FIELD(x)},
        Step{"n", SET(sn, "0"), "Please enter valid sample size!", FIELD(sn)},
        Step{"n_half_rounds_to_0", SET(sn, "0.5"), "Please enter valid sample size!", FIELD(sn)},
        Step{"n_beyond_32_bits", SET(sn, "3000000000"), "Please enter valid sample size!", FIELD(sn)},
        Step{"n_below_x", [](HerdPosteriorForm& f) { f.x.text = "11"; },
             "The sample size should be larger than reactors size!", nullptr},
        Step{"max_pn", SET(max_pn, "0"), "Please enter valid MAX population size!", FIELD(max_pn)},
        Step{"max_sn", SET(max_sn, "-5"), "Please enter valid MAX sample size!", FIELD(max_sn)},
        Step{"mc", SET(mc, "99"), "Please enter valid Monte Carlo size(>99)!", FIELD(mc)},
        Step{"burn_in", SET(bn, "-1"), "Please enter valid burn-in size!", FIELD(bn)},
        Step{"N", SET(pn, "0"), "Please enter valid Population size!", FIELD(pn)},
        Step{"N_below_n", SET(pn, "9"), "The population size should be larger than sample size!", nullptr},
        Step{"N_above_max", SET(pn, "2001"),
             "The population size should be less than Max population size!", nullptr},
        Step{"max_sn_above_max_pn", SET(max_sn, "2001"),
             "The Max sample size should be less than Max population size!", nullptr},
        Step{"n_above_max_sn",
             [](HerdPosteriorForm& f) {
                 // Each value passes on its own and N=20 still covers n=15, so only the check of n
                 // against max_sn can fail.
                 f.sn.text = "15";
                 f.max_sn.text = "12";
             },
             "The sample size should be less than Max sample size!", nullptr}),
    [](const ::testing::TestParamInfo<Step>& info) { return std::string(info.param.name); });

// All four boundaries pass, so each of these checks is inclusive.
TEST_F(HerdPosteriorRun, BoundaryValuesPass) {
  // x = 0 and n = x pass; N = n passes; N equal to the Max population size passes.
  Engine({{"bhoutput.txt", "  0.5  0.1  0.2  0.3\r\n"}});
  for (auto change : std::vector<std::function<void(HerdPosteriorForm&)>>{
           [](HerdPosteriorForm& f) { f.x.text = "0"; }, [](HerdPosteriorForm& f) { f.x.text = "10"; },
           [](HerdPosteriorForm& f) { f.pn.text = "10"; },
           [](HerdPosteriorForm& f) {
             f.pn.text = "2000";
             // Max sample size 2000 equals Max population size and passes as well.
             f.max_sn.text = "2000";
           }}) {
    HerdPosteriorForm f = ValidForm();
    change(f);
    f.Calculate(services);
  }
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  // The one canned output repeats, so every change gives one run.
  EXPECT_EQ(runs.size(), 4u);
}

}  // namespace
}  // namespace korvex
