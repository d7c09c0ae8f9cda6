// "Set Priors" on both forms: validation, consistency messages, "ZWGinput.txt"
// for each fitted row, the shapes shown rounded, the singleton row.

#include <gtest/gtest.h>

#include "korvex/herd_posterior_form.h"
#include "korvex/sample_size_form.h"
#include "korvex_test_support.h"

namespace korvex {
namespace {

using testing::ExpectRefusal;
using testing::KorvexTest;

// Tests Set Priors on both forms: each row with a relation is checked, fitted by a ZWG2 run that
// reads "ZWGinput.txt" and writes "ZWGoput.txt", and its shapes are shown rounded. Rows are fitted
// in order, and each input line carries the shapes the previous fit returned. A failed fit or run
// stops with a message and leaves the row's shapes as they were. The validation table runs each
// broken statement through both forms, whose messages differ slightly, and expects no run at all.
// On the sample-size form, row 2 (true prevalence) is a singleton value unless given a relation,
// and is then fitted as a Beta.
std::map<std::string, std::string> Shapes(const std::string& record) { return {{"ZWGoput.txt", record + "\r\n"}}; }

// A form as it opens with statements for se (percentile 0.8, mode 0.9) and
// sp (0.9, 0.99).
template <class Form>
Form WithStatements() {
  // Percentages sure and relations keep the defaults Activate sets: 95 % and greater-than for se
  // and sp.
  return testing::OpenedWith<Form>(&PriorRow::percentile, &PriorRow::mode, {"0.8", "0.9", "0.9", "0.99"});
}

// Builds each form already holding the se and sp statements.
class SetPriorsTest : public KorvexTest {
 protected:
  HerdPosteriorForm Herd() { return WithStatements<HerdPosteriorForm>(); }
  SampleSizeForm Sample() { return WithStatements<SampleSizeForm>(); }
};

TEST_F(SetPriorsTest, HerdFormFitsEveryRowChainingThePreviousShapes) {
  HerdPosteriorForm f = Herd();
  Engines({Shapes("        42.573212345678         5.619187654321"),
           Shapes("        12.345670000000         2.000000000000"),
           Shapes("         1.000000000000         1.000000000000")});
  f.SetPriors(services_);
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(runs_.size(), 3u);
  for (const auto& run : runs_) EXPECT_EQ(run.engine, "ZWG2");
  // Fields: percent sure as a proportion, then the relation (0 for greater-than, 1 for prev's
  // less-than), percentile, mode, 0, the previous row's two shapes (0 0 for the first row), 0.
  EXPECT_EQ(runs_[0].files.at("ZWGinput.txt"), " .95     0     .8     .9    0    0    0     0 \r\n");
  EXPECT_EQ(runs_[1].files.at("ZWGinput.txt"),
            " .95     0     .9     .99    0    42.573212345678    5.619187654321     0 \r\n");
  // Row 2 chains row 1's shapes with trailing zeros dropped: 12.345670000000 becomes 12.34567 and
  // 2.000000000000 becomes 2.
  EXPECT_EQ(runs_[2].files.at("ZWGinput.txt"), " .5     1     .5     .5    0    12.34567    2     0 \r\n");
  // Shapes shown are rounded to four decimals: 42.573212… gives 42.5732 and 5.619187… gives
  // 5.6192.
  EXPECT_EQ(f.rows[0].shapeA.text, "42.5732");
  EXPECT_EQ(f.rows[0].shapeB.text, "5.6192");
  EXPECT_EQ(f.rows[1].shapeA.text, "12.3457");
  EXPECT_EQ(f.rows[1].shapeB.text, "2");
  EXPECT_EQ(f.rows[2].shapeA.text, "1");
}

TEST_F(SetPriorsTest, FailedFitSaysSoAndKeepsTheRowsParameters) {
  HerdPosteriorForm f = Herd();
  f.rows[0].shapeA.text = f.rows[0].shapeB.text = "old";
  // "-1 -1" marks a fit that failed; the second output is never read because fitting stops at row
  // 0.
  Engines({Shapes("       -1            -1"), Shapes("  3.5  2.5")});
  f.SetPriors(services_);
  ASSERT_EQ(Messages().size(), 1u);
  const std::string said = Messages()[0];
  EXPECT_EQ(said.rfind("No Beta prior fits this statement.", 0), 0u) << said;
  EXPECT_NE(said.find("a_se and b_se keep their previous values on the Options and Output tab."), std::string::npos)
      << said;
  EXPECT_EQ(runs_.size(), 1u);  // the rows after it are not fitted
  EXPECT_EQ(f.rows[0].shapeA.text, "old");
  EXPECT_EQ(f.rows[0].shapeB.text, "old");
  // fieldInError points at the failed row's percent sure, where the user starts mending the
  // statement.
  EXPECT_EQ(f.fieldInError, &f.rows[0].percentSure);
}

TEST_F(SetPriorsTest, FailedEngineRunStopsWithAMessageAndKeepsTheRow) {
  HerdPosteriorForm f = Herd();
  f.rows[0].shapeA.text = f.rows[0].shapeB.text = "old";
  // Exit code 1 with no output: the message names ZWG2 and the row keeps "old".
  Engine({}, 1);
  f.SetPriors(services_);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("ZWG2"), std::string::npos);
  EXPECT_EQ(runs_.size(), 1u);
  EXPECT_EQ(f.rows[0].shapeA.text, "old");
  EXPECT_EQ(f.rows[0].shapeB.text, "old");
}

TEST_F(SetPriorsTest, RowWithoutRelationIsValidatedButSkipped) {
  HerdPosteriorForm f = Herd();
  f.rows[1].relation = kNoRelation;
  Engine(Shapes("  3  4"));
  f.SetPriors(services_);
  // Rows 0 and 2 are fitted. Row 1 is skipped, so its shape stays empty and row 2 is still fitted.
  EXPECT_EQ(runs_.size(), 2u);
  EXPECT_EQ(f.rows[1].shapeA.text, "");
}

TEST_F(SetPriorsTest, ModeEqualToPercentilePasses) {
  HerdPosteriorForm f = Herd();
  // For a greater-than row the percentile may equal the mode; only a larger percentile is refused.
  f.rows[0].percentile.text = "0.9";
  Engine(Shapes("  3  4"));
  f.SetPriors(services_);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(runs_.size(), 3u);
}

struct PriorStep {
  const char* name;
  std::function<void(std::span<PriorRow>)> change;
  const char* herdMessage;
  const char* sampleMessage;
  // refusedRow -1 marks a comparison of two fields, where no single field is checked.
  int refusedRow;    // the row of the refused field; -1: a comparison
  int refusedField;  // 0 per, 1 p1, 2 mode
};
void PrintTo(const PriorStep& s, std::ostream* os) { *os << s.name; }

class SetPriorsValidation : public SetPriorsTest, public ::testing::WithParamInterface<PriorStep> {};

TEST_P(SetPriorsValidation, BothForms) {
  const PriorStep& s = GetParam();
  // Picks the typed text the refusal concerns, given refusedRow and refusedField.
  auto field = [&](std::span<PriorRow> rows) -> std::string& {
    PriorRow& r = rows[s.refusedRow];
    return s.refusedField == 0 ? r.percentSure.text : s.refusedField == 1 ? r.percentile.text : r.mode.text;
  };
  HerdPosteriorForm herd = Herd();
  herd.rows[0].shapeA.text = "keep";
  s.change(herd.rows);
  // Captured before SetPriors, so it can be compared with the text after the refusal.
  const std::string typed = s.refusedRow >= 0 ? field(herd.rows) : std::string();
  herd.SetPriors(services_);
  ExpectRefusal(Messages(), s.herdMessage);
  if (s.refusedRow >= 0) {
    EXPECT_EQ(field(herd.rows), typed);  // kept for the user to mend
  }
  // Row 0 is valid in most steps, yet its shapes stay "keep": every row is checked before any is
  // fitted.
  EXPECT_EQ(herd.rows[0].shapeA.text, "keep");

  // Cleared so the sample form's refusal is counted alone.
  ui_.Clear();
  SampleSizeForm sample = Sample();
  s.change(sample.rows);
  sample.SetPriors(services_);
  ExpectRefusal(Messages(), s.sampleMessage);
  if (s.refusedRow >= 0) {
    EXPECT_EQ(field(sample.rows), typed);
  }
  // Neither form ran ZWG2 or wrote its input file.
  EXPECT_TRUE(runs_.empty());
  EXPECT_FALSE(std::filesystem::exists("ZWGinput.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SetPriorsValidation,
    ::testing::Values(
        PriorStep{"percent_100", [](std::span<PriorRow> r) { r[1].percentSure.text = "100"; },
                  "Please enter valid CI%(between 0 and 100)", "Please enter valid CI%(between 0 and 100)", 1, 0},
        PriorStep{"p1_1", [](std::span<PriorRow> r) { r[0].percentile.text = "1"; },
                  "Please enter valid number(greater than 0 and less than 1)",
                  "Please enter valid number(greater than 0 and less than 1)", 0, 1},
        PriorStep{"mode_above_1", [](std::span<PriorRow> r) { r[1].mode.text = "101"; },
                  "Please enter valid number(between zero and one).",
                  "Please enter valid number(between zero and one).", 1, 2},
        PriorStep{"lower_above_mode", [](std::span<PriorRow> r) { r[1].percentile.text = "0.995"; },
                  "Lower CI value should be less than Mode!", "Lower CI Value should be less than Mode!", -1, 0},
        PriorStep{"upper_below_mode",
                  [](std::span<PriorRow> r) {
                    // se becomes less-than with percentile 0.85 below its mode 0.9.
                    r[0].relation = kLessThan;
                    r[0].percentile.text = "0.85";
                  },
                  "Upper CI value should be greater than Mode!", "Upper CI Value should be greater than Mode!", -1, 0},
        // With its mode at 0 a prior is more than 96 % sure that se < 0.96:
        // the formula would give a prior with its mode at 1.
        PriorStep{"mode_zero_breaks_its_rule",
                  [](std::span<PriorRow> r) {
                    r[0].relation = kLessThan;
                    // The refused field is row 0's percentile.
                    r[0].percentile.text = "0.96";
                    r[0].mode.text = "0";
                  },
                  "No Beta prior fits this statement. (Prior Information For Sensitivity)",
                  "No Beta prior fits this statement. (Prior Information For Test Sensitivity)", 0, 1}),
    [](const ::testing::TestParamInfo<PriorStep>& info) { return std::string(info.param.name); });

TEST_F(SetPriorsTest, ModeAtZeroOrOneThatHoldsIsFitted) {
  HerdPosteriorForm f = Herd();
  f.rows[2].percentile.text = "0.2";  // 50 % sure that prev < 0.2, mode 0: 0.5 > 0.2
  f.rows[2].mode.text = "0";
  Engine(Shapes("  1  3.1"));
  f.SetPriors(services_);
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  // All three rows are fitted, prev included, with its mode at 0.
  EXPECT_EQ(runs_.size(), 3u);
}

// A proportion of the test's rows above 1 asks whether a percentage was
// meant (No by default); a prevalence's never does.
TEST_F(SetPriorsTest, OnlyTheTestsRowsAskAboutTheUnit) {
  SampleSizeForm f = Sample();
  f.rows[0].percentile.text = "80";
  // Yes takes 80 as a percentage and divides it by 100, so fitting goes on with 0.8.
  ui_.AnswerNextMessage(platform::ui::Answer::Yes);
  Engine(Shapes("  3  4"));
  f.SetPriors(services_);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].defaultButton, platform::ui::Answer::No);
  EXPECT_EQ(f.rows[0].percentile.text, "0.8");
  // The test's two rows, the fitted true prevalence and the prevalence row make three runs.
  EXPECT_EQ(runs_.size(), 3u);

  ui_.Clear();
  // The prevalence row never asks: 20 is refused outright, and the message adds the sentence
  // naming the row.
  f.rows[3].percentile.text = "20";
  f.SetPriors(services_);
  ExpectRefusal(Messages(), "Please enter valid number(greater than 0 and less than 1)");
  EXPECT_NE(Messages()[0].find("The value the statement bounds (Prior For prev) on the Priors tab must be a "
                               "proportion between 0 and 1."),
            std::string::npos)
      << Messages()[0];
}

TEST_F(SetPriorsTest, SampleFormDefaultsStopAtRowZero) {
  SampleSizeForm f;
  f.Activate();
  f.SetPriors(services_);
  // The defaults Activate sets are refused at row 0, before any fit runs.
  ExpectRefusal(Messages(), "Please enter valid number(greater than 0 and less than 1)");
  EXPECT_TRUE(runs_.empty());
}

TEST_F(SetPriorsTest, SingletonRowIsNotFittedAndHidesItsSecondParameter) {
  SampleSizeForm f = Sample();
  f.rows[2].percentSure.text = "7";
  f.rows[2].percentile.text = "0.25";
  // Made visible beforehand to show that SetPriors hides it.
  f.rows[2].shapeB.visible = true;
  Engine(Shapes("  3  4"));
  f.SetPriors(services_);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(runs_.size(), 3u);  // rows 0, 1 and 3
  // The singleton is certain, so percent sure becomes 100, and mode and both shapes copy the
  // percentile 0.25.
  EXPECT_EQ(f.rows[2].percentSure.text, "100");
  EXPECT_EQ(f.rows[2].mode.text, "0.25");
  EXPECT_EQ(f.rows[2].shapeA.text, "0.25");
  EXPECT_EQ(f.rows[2].shapeB.text, "0.25");
  EXPECT_FALSE(f.rows[2].shapeB.visible);
  EXPECT_FALSE(f.rows[2].shapeBLabelVisible);
  EXPECT_EQ(f.rows[2].density, kSingletonDensity);
  // Row 3 is still fitted after the skipped singleton row.
  EXPECT_EQ(f.rows[3].shapeA.text, "3");
}

TEST_F(SetPriorsTest, SingletonAcceptsZeroAndOneButNotBeyond) {
  // 0 and 1 pass for a singleton, though a fitted row's percentile must lie strictly between them;
  // 101 is refused.
  for (const char* ok : {"0", "1"}) {
    SampleSizeForm f = Sample();
    f.rows[2].percentile.text = ok;
    Engine(Shapes("  3  4"));
    f.SetPriors(services_);
    EXPECT_TRUE(Messages().empty()) << ok;
    EXPECT_EQ(f.rows[2].shapeA.text, ok);
  }
  SampleSizeForm f = Sample();
  f.rows[2].percentile.text = "101";
  f.SetPriors(services_);
  ExpectRefusal(Messages(), "Please enter valid number(greater than 0 and less than 1)");
}

TEST_F(SetPriorsTest, TruePrevalenceFittedAsBetaShowsItsSecondParameter) {
  SampleSizeForm f = Sample();
  f.rows[2].relation = kGreaterThan;
  f.rows[2].percentSure.text = "90";
  f.rows[2].percentile.text = "0.1";
  f.rows[2].mode.text = "0.2";
  // The row starts as a singleton; the relation makes it a statement to fit as a Beta.
  ASSERT_FALSE(f.rows[2].shapeB.visible);
  Engine(Shapes("  3.25  4.5"));
  f.SetPriors(services_);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(runs_.size(), 4u);
  // Row 2's line chains row 1's fitted shapes, which here are the same canned 3.25 and 4.5.
  EXPECT_EQ(runs_[2].files.at("ZWGinput.txt"), " .9     0     .1     .2    0    3.25    4.5     0 \r\n");
  EXPECT_EQ(f.rows[2].density, kBeta);
  EXPECT_TRUE(f.rows[2].shapeB.visible);
  EXPECT_TRUE(f.rows[2].shapeBLabelVisible);
  EXPECT_EQ(f.rows[2].shapeB.text, "4.5");
}

}  // namespace
}  // namespace korvex
