// The form's handlers with a stand-in QKV2: defaults, scroll bars and their
// labels, the typed-shapes mode, every validation message, "Set Priors" with
// its statistics, failed fits and failed runs.

#include <gtest/gtest.h>

#include <filesystem>

#include "frontends/beta_fit_hint.h"
#include "glimmora/form.h"
#include "glimmora_test_support.h"
#include "platform/ui/recording_ui.h"

namespace glimmora {
namespace {

using testing::GlimmoraTest;
using testing::QkvOutputText;

// Every test starts from this. Defaults shows that Activate, not the constructor, fills in the
// statement (95 % sure, greater than, 0.7, mode 0.9) and the four bar positions.
Form Activated() {
  Form f;
  f.Activate();
  return f;
}

// Double-clicks "Density:" and answers `answer` when asked.
void DoubleClickDensity(Form& f, platform::ui::Answer answer = platform::ui::Answer::Yes) {
  // A RecordingUi of its own records the question and gives the answer. It keeps that question out
  // of a fixture's ui_ and out of its Messages(), so later checks of messages see only what
  // SetPriors says.
  platform::ui::testing::RecordingUi ui;
  ui.AnswerNextMessage(answer);
  // The runner is left empty because a double-click on "Density:" only switches modes and starts
  // no engine.
  f.DensityDoubleClicked(Services{ui, frontends::kGlimmora, {}});
}

// The form in the typed-shapes mode with a and b typed.
Form Typed(const std::string& a, const std::string& b) {
  // Answering Yes switches the form into typed-shapes mode, which empties the statement fields and
  // makes a and b writable. After that, the typed shapes are the only inputs SetPriors reads.
  Form f = Activated();
  DoubleClickDensity(f);
  f.shapeA.text = a;
  f.shapeB.text = b;
  return f;
}

// Each bar position mirrors its text, counted from the top: 5 for 95 %, 30 for 0.7 (100 - 70), 10
// for mode 0.9, and 195 for the " 2.5% :" label.
TEST(GlimmoraForm, Defaults) {
  const Form f = Activated();
  EXPECT_EQ(f.percentSure.text, "95");
  EXPECT_EQ(f.relation, kGreaterThan);
  EXPECT_EQ(f.percentile.text, "0.7");
  EXPECT_EQ(f.mode.text, "0.9");
  EXPECT_EQ(f.percentBar, 5);
  EXPECT_EQ(f.percentileBar, 30);
  EXPECT_EQ(f.modeBar, 10);
  EXPECT_EQ(f.quantileBar, 195);
  EXPECT_EQ(f.quantileLabel, " 2.5% :");
  EXPECT_FALSE(f.quantileBarVisible);
  EXPECT_TRUE(f.shapeA.readOnly);
  EXPECT_TRUE(f.shapeB.readOnly);
  EXPECT_EQ(f.shapeA.text, "");
  EXPECT_FALSE(f.TypedShapes());
  EXPECT_FALSE(f.densityBold);
  EXPECT_TRUE(f.statementEnabled);
}

// Every bar writes 100 minus its value, scaled to its field. The percent bar gives 1 → 99. The
// percentile bar gives (100 - v) / 100, so 99 → 0.01 and 50 → 0.5 with the trailing zero dropped.
// The mode bar runs from 0 to 100, so 7 → 0.93 and 100 → 0.
TEST(GlimmoraForm, ScrollBarsWriteTheirFields) {
  Form f = Activated();
  const struct {
    // Pointers to member functions and member fields let one table drive three different handlers
    // and check three different fields.
    void (Form::*change)(int);
    TextField Form::*field;
    int value;
    const char* text;
  } cases[] = {
      {&Form::PercentBarChanged, &Form::percentSure, 1, "99"},
      {&Form::PercentBarChanged, &Form::percentSure, 99, "1"},
      {&Form::PercentileBarChanged, &Form::percentile, 1, "0.99"},
      {&Form::PercentileBarChanged, &Form::percentile, 99, "0.01"},
      {&Form::PercentileBarChanged, &Form::percentile, 50, "0.5"},
      {&Form::ModeBarChanged, &Form::mode, 0, "1"},
      {&Form::ModeBarChanged, &Form::mode, 100, "0"},
      {&Form::ModeBarChanged, &Form::mode, 7, "0.93"},
  };
  // One form serves all the cases; each expected text depends only on the value passed.
  for (const auto& c : cases) {
    (f.*c.change)(c.value);
    EXPECT_EQ((f.*c.field).text, c.text) << c.value;
  }
}

// The label is (200 - v) / 2 percent, led by a space and ended by " :". For example, 195 → 2.5, 21
// → 89.5 and 199 → 0.5, which is written ".5" without its leading zero.
TEST(GlimmoraForm, PercentileLabels) {
  const struct {
    int value;
    const char* label;
  } cases[] = {{1, " 99.5% :"}, {100, " 50% :"}, {195, " 2.5% :"}, {199, " .5% :"},
               {5, " 97.5% :"}, {3, " 98.5% :"}, {21, " 89.5% :"}};
  for (const auto& c : cases) {
    Form f = Activated();
    f.QuantileBarChanged(c.value);
    EXPECT_EQ(f.quantileLabel, c.label) << c.value;
    // The free function PercentileLabel must give the same text the handler put on the form.
    EXPECT_EQ(PercentileLabel(c.value), c.label);
  }
}

// A step of a scroll bar starts from the value typed in its field.
TEST(GlimmoraForm, ScrollBarStepsStartFromTheTypedValue) {
  // A value between two steps counts from where it lies. Typed 50.5 goes up one step to 51, down
  // one step to 50, and down three to 48 (50, 49, 48). Likewise 0.985 steps down to 0.98, and mode
  // 0.455 steps up to 0.46.
  const struct {
    void (Form::*change)(int);
    TextField Form::*field;
    int Form::*bar;
    const char* typed;
    // A step up lowers the bar value, so for the mode bar "0" with -1 gives 0.01.
    int steps;  // the bar's value grows downwards: -1 is a step up
    const char* text;
  } cases[] = {
      {&Form::PercentBarChanged, &Form::percentSure, &Form::percentBar, "50", -1, "51"},
      {&Form::PercentBarChanged, &Form::percentSure, &Form::percentBar, "50", 1, "49"},
      {&Form::PercentBarChanged, &Form::percentSure, &Form::percentBar, "50.5", -1, "51"},
      {&Form::PercentBarChanged, &Form::percentSure, &Form::percentBar, "50.5", 1, "50"},
      {&Form::PercentBarChanged, &Form::percentSure, &Form::percentBar, "50.5", 3, "48"},
      {&Form::PercentileBarChanged, &Form::percentile, &Form::percentileBar, "0.98", -1, "0.99"},
      {&Form::PercentileBarChanged, &Form::percentile, &Form::percentileBar, "0.985", 1, "0.98"},
      {&Form::PercentileBarChanged, &Form::percentile, &Form::percentileBar, "0.2", 4, "0.16"},
      {&Form::ModeBarChanged, &Form::mode, &Form::modeBar, "0.455", -1, "0.46"},
      {&Form::ModeBarChanged, &Form::mode, &Form::modeBar, "0", -1, "0.01"},
  };
  for (const auto& c : cases) {
    Form f = Activated();
    (f.*c.field).text = c.typed;
    // FollowTypedValues moves the bar to the typed value, and the step below is taken from the bar
    // position it leaves. Without this call, the step would start from the default positions 5, 30
    // and 10.
    f.FollowTypedValues();  // after typing
    (f.*c.change)(f.*c.bar + c.steps);
    EXPECT_EQ((f.*c.field).text, c.text) << c.typed << " " << c.steps;
  }
}

// Switching asks first only while the statement holds something to lose. Switching back empties
// the shapes and leaves the statement empty.
TEST(GlimmoraForm, DensityDoubleClickTogglesTheModeAfterAsking) {
  Form f = Activated();
  // No keeps the form as it was: the label stays plain and 95 stays.
  DoubleClickDensity(f, platform::ui::Answer::No);  // Return: the statement stays
  EXPECT_FALSE(f.densityBold);
  EXPECT_EQ(f.percentSure.text, "95");

  // Stale text in a shape field must go when typed-shapes mode starts.
  f.shapeA.text = "stale";
  DoubleClickDensity(f);
  EXPECT_TRUE(f.densityBold);
  EXPECT_FALSE(f.statementEnabled);
  EXPECT_TRUE(f.TypedShapes());
  EXPECT_EQ(f.percentSure.text, "");
  EXPECT_EQ(f.percentile.text, "");
  EXPECT_EQ(f.mode.text, "");
  EXPECT_EQ(f.shapeA.text, "");

  // Shapes typed in typed mode are lost on the way back; the fields become read-only and empty.
  f.shapeA.text = "2";
  f.shapeB.text = "3";
  DoubleClickDensity(f);
  EXPECT_FALSE(f.densityBold);
  EXPECT_TRUE(f.statementEnabled);
  EXPECT_FALSE(f.TypedShapes());
  EXPECT_TRUE(f.shapeA.readOnly);
  EXPECT_EQ(f.shapeA.text, "");
  EXPECT_EQ(f.percentSure.text, "");  // the statement is not restored

  // Nothing typed, nothing to lose: no question.
  platform::ui::testing::RecordingUi ui;
  // The statement is now empty, so the switch happens with no message at all.
  f.DensityDoubleClicked(Services{ui, frontends::kGlimmora, {}});
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(f.TypedShapes());

  // Activation restores the statement but not the mode.
  f.Activate();
  EXPECT_TRUE(f.TypedShapes());
  EXPECT_EQ(f.percentSure.text, "95");
}

// Only label 3 (the lower quantile) toggles the quantile bar; a second double-click on it hides
// the bar again.
TEST(GlimmoraForm, OnlyTheLowerQuantileLabelShowsTheScrollBar) {
  Form f = Activated();
  for (int i : {0, 1, 2, 4}) f.StatisticLabelDoubleClicked(i);
  EXPECT_FALSE(f.quantileBarVisible);
  f.StatisticLabelDoubleClicked(3);
  EXPECT_TRUE(f.quantileBarVisible);
  f.StatisticLabelDoubleClicked(3);
  EXPECT_FALSE(f.quantileBarVisible);
}

// With no table read yet, moving the bar replaces "old" with an empty field. The label still
// follows the bar: 100 → " 50% :".
TEST(GlimmoraForm, QuantileBarBeforeAnyRunLeavesTheFieldEmpty) {
  Form f = Typed("2", "3");
  f.StatisticLabelDoubleClicked(3);
  f.statistics[kLowerQuantile] = "old";
  f.QuantileBarChanged(100);
  EXPECT_EQ(f.statistics[kLowerQuantile], "");
  EXPECT_EQ(f.quantileLabel, " 50% :");
}

class GlimmoraSetPriors : public GlimmoraTest {};

// In QkvOutputText, row i holds density 1 + i/200 and quantile (i/200)², so each statistic shows
// which row was read. The median comes from row 100, the quantiles from rows 5 and 195, and the
// largest density, 2, from row 200.
TEST_F(GlimmoraSetPriors, DefaultsWriteTheStatementRunQkv2AndShowFourDecimals) {
  Form f = Activated();
  Engine(QkvOutputText(15.034212345678, 2.559387654321));
  ASSERT_EQ(f.SetPriors(services_), Form::Outcome::Fitted);
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(runs_, std::vector<std::string>{"QKV2"});
  // The statement line writes .95 and .7 without their leading zeros and 0 for "greater than".
  // Three trailing zeros stand for the shapes flag and the unused a and b.
  EXPECT_EQ(inputs_[0], " .95     0     .7     .9    0    0    0 \r\n");
  EXPECT_EQ(f.shapeA.text, "15.0342");
  EXPECT_EQ(f.shapeB.text, "2.5594");
  // /usr/bin/python3 -c "a=15.034212345678; b=2.559387654321; s=a+b;
  //   print(a/s, a*b/(s*s*(s+1)))"  ->  0.8545273477673049 0.006685653111021381
  EXPECT_EQ(f.statistics[kMean], "0.8545");
  // The variance keeps more digits than the four-decimal mean: 0.006685653111 is shown as
  // 0.006685653.
  EXPECT_EQ(f.statistics[kVariance], "0.006685653");
  EXPECT_EQ(f.statistics[kMedian], "0.25");           // row 100: 0.5^2
  EXPECT_EQ(f.statistics[kLowerQuantile], "0.0006");  // row 5: 0.000625, half to even; four decimals, never 6E-04
  EXPECT_EQ(f.statistics[kUpperQuantile], "0.9506");  // row 195: 0.950625
  // maxDensity is the largest density in the table, 1 + 200/200 = 2.
  ASSERT_TRUE(f.maxDensity);
  EXPECT_DOUBLE_EQ(*f.maxDensity, 2);
  EXPECT_TRUE(f.tableFilled);

  // The quantile bar, shown, reads row 200 - value at the statement's scale.
  f.StatisticLabelDoubleClicked(3);
  // Bar value v reads row 200 - v. For v = 1, row 199 gives 0.995² = 0.990025, which at four
  // decimals with zeros dropped is 0.99. For v = 199, row 1 gives 0.000025, which rounds to 0.
  f.QuantileBarChanged(1);
  EXPECT_EQ(f.quantileLabel, " 99.5% :");
  EXPECT_EQ(f.statistics[kLowerQuantile], "0.99");  // 0.995^2 = 0.990025
  f.QuantileBarChanged(199);
  EXPECT_EQ(f.statistics[kLowerQuantile], "0");  // 0.005^2 = 0.000025
  // Hidden again, the bar empties the field.
  f.StatisticLabelDoubleClicked(3);
  // With the bar hidden, its value no longer reads the table and the field is emptied.
  f.QuantileBarChanged(100);
  EXPECT_EQ(f.statistics[kLowerQuantile], "");
}

// In typed mode the quantiles are not cut to four decimals: 0.000625 and 0.950625 appear whole,
// and row 1 gives 0.000025 where statement mode gave 0.
TEST_F(GlimmoraSetPriors, TypedShapesWriteGivenFlagAndShowNineDecimals) {
  Form f = Typed("2", "3");
  // The bar is shown and moved before the run to check that a fit hides it. The fit resets the
  // label to "2.5% :", without the leading space the bar's own labels carry.
  f.quantileBarVisible = true;
  f.QuantileBarChanged(150);
  Engine(QkvOutputText(2, 3));
  ASSERT_EQ(f.SetPriors(services_), Form::Outcome::Fitted);
  // In typed mode the four statement items are written as 0. The relation stays 0 for "greater
  // than", and the flag 1 is followed by a and b as typed.
  EXPECT_EQ(inputs_.at(0), " 0     0     0     0    1    2    3 \r\n");
  EXPECT_FALSE(f.quantileBarVisible);
  EXPECT_EQ(f.quantileLabel, "2.5% :");
  EXPECT_EQ(f.shapeA.text, "2");
  EXPECT_EQ(f.statistics[kMean], "0.4");
  EXPECT_EQ(f.statistics[kVariance], "0.04");
  EXPECT_EQ(f.statistics[kLowerQuantile], "0.000625");
  EXPECT_EQ(f.statistics[kUpperQuantile], "0.950625");
  f.StatisticLabelDoubleClicked(3);
  f.QuantileBarChanged(199);
  EXPECT_EQ(f.statistics[kLowerQuantile], "0.000025");
}

// Each case sets one bad value into an otherwise valid form. The shape cases use "1e400", which
// overflows a double, and "nan", and both must be refused like any number outside the range.
TEST_F(GlimmoraSetPriors, EveryValidationMessageKeepsItsFieldAndRunsNothing) {
  const struct {
    bool typed;
    TextField Form::*field;
    const char* text;
    const char* message;
  } cases[] = {
      {false, &Form::percentSure, "0", "Please enter valid CI% (between 0 and 100)."},
      {false, &Form::percentSure, "100", "Please enter valid CI% (between 0 and 100)."},
      {false, &Form::percentSure, "abc", "Please enter valid CI% (between 0 and 100)."},
      {false, &Form::percentile, "0", "Please enter valid number (greater than 0 and less than 1)."},
      {false, &Form::percentile, "1", "Please enter valid number (greater than 0 and less than 1)."},
      {false, &Form::percentile, "", "Please enter valid number (greater than 0 and less than 1)."},
      {false, &Form::mode, "-0.01", "Please enter valid number!"},
      {false, &Form::mode, "101", "Please enter valid number!"},
      {true, &Form::shapeA, "0", "Please enter valid parameter a."},
      {true, &Form::shapeA, "100001", "Please enter valid parameter a."},
      {true, &Form::shapeA, "1e400", "Please enter valid parameter a."},
      {true, &Form::shapeB, "-3", "Please enter valid parameter b."},
      {true, &Form::shapeB, "nan", "Please enter valid parameter b."},
  };
  for (const auto& c : cases) {
    ui_.Clear();
    // Typed cases start from shapes 2 and 3, so only the field under test is wrong.
    Form f = c.typed ? Typed("2", "3") : Activated();
    (f.*c.field).text = c.text;
    EXPECT_EQ(f.SetPriors(services_), Form::Outcome::NotRun);
    ASSERT_EQ(Messages().size(), 1u) << c.text;
    // The message begins with the short refusal and a blank line, followed by an explanation that
    // contains " must be ".
    EXPECT_EQ(Messages()[0].rfind(std::string(c.message) + "\n\n", 0), 0u) << Messages()[0];
    EXPECT_NE(Messages()[0].find(" must be "), std::string::npos) << Messages()[0];
    EXPECT_EQ(ui_.messages.at(0).caption, "Glimmora");
    EXPECT_EQ(ui_.messages.at(0).icon, platform::ui::Icon::Warning);
    EXPECT_EQ(ui_.messages.at(0).buttons, platform::ui::Buttons::Ok);
    EXPECT_EQ((f.*c.field).text, c.text);      // kept for the user to mend
    EXPECT_EQ(f.fieldInError, &(f.*c.field));  // where the window puts the focus
  }
  // Checked after all cases: validation stops before QKVinput.txt is written, so no run took place
  // and no input file exists.
  EXPECT_TRUE(runs_.empty());
  EXPECT_FALSE(std::filesystem::exists(kQkvInput));
}

// The percent sure below 1 asks whether 100 times it was meant (No, the
// default, keeps it); the value, which may be a prevalence, never asks.
TEST_F(GlimmoraSetPriors, APercentBelowOneAsksForTheOtherUnit) {
  // 0.95, answered Yes, becomes 95 in the field and is written as .95, the same as a typed 95.
  Form f = Activated();
  f.percentSure.text = "0.95";
  Engine(QkvOutputText(2, 3));
  ui_.AnswerNextMessage(platform::ui::Answer::Yes);
  EXPECT_EQ(f.SetPriors(services_), Form::Outcome::Fitted);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(ui_.messages[0].buttons, platform::ui::Buttons::YesNo);
  // No is the default button, so pressing Return keeps 0.95 as typed.
  EXPECT_EQ(ui_.messages[0].defaultButton, platform::ui::Answer::No);
  EXPECT_EQ(f.percentSure.text, "95");
  EXPECT_EQ(inputs_.at(0).substr(0, 12), " .95     0  ");

  ui_.Clear();
  // A percentile of 70 is not offered a unit change; it is refused with the proportion message and
  // kept in the field with the focus.
  f.percentile.text = "70";
  EXPECT_EQ(f.SetPriors(services_), Form::Outcome::NotRun);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Please enter valid number (greater than 0 and less than 1).\n\nThe "
                                                 "value x is compared with must be a proportion between 0 and 1."});
  EXPECT_EQ(f.percentile.text, "70");
  EXPECT_EQ(f.fieldInError, &f.percentile);
}

TEST_F(GlimmoraSetPriors, ShapeLimitsAndModeEdges) {
  Engine(QkvOutputText(2, 3));
  // 100000.5 lies inside the limit (100001 is refused) and is written exactly as typed.
  Form big = Typed("100000.5", "1");
  EXPECT_EQ(big.SetPriors(services_), Form::Outcome::Fitted);
  EXPECT_EQ(inputs_.back(), " 0     0     0     0    1    100000.5    1 \r\n");

  // With the mode at 0, "greater than" needs 1 - percent > percentile and "less than" needs
  // percent > percentile. With the mode at 1, both comparisons flip. The percent is 0.95
  // throughout, so 1 - percent is 0.05.
  const struct {
    int relation;
    const char* p1;
    const char* mode;
    bool passes;
  } cases[] = {
      {kGreaterThan, "0.04", "0", true},                                      // 1 - 0.95 = 0.05 > 0.04
      {kGreaterThan, "0.06", "0", false}, {kLessThan, "0.9", "0", true},      // 0.95 > 0.9
      {kLessThan, "0.96", "0", false},    {kGreaterThan, "0.06", "1", true},  // 0.05 < 0.06
      {kGreaterThan, "0.04", "1", false}, {kLessThan, "0.96", "1", true},
      {kLessThan, "0.9", "1", false},     {kGreaterThan, "0.9", "0.5", true},  // modes inside (0, 1) are not checked
  };
  for (const auto& c : cases) {
    ui_.Clear();
    runs_.clear();
    Form f = Activated();
    f.relation = c.relation;
    f.percentile.text = c.p1;
    f.mode.text = c.mode;
    // The outcome is not checked here; the messages and the runs decide pass or fail.
    f.SetPriors(services_);
    if (c.passes) {
      EXPECT_TRUE(Messages().empty()) << c.p1 << " " << c.mode;
      EXPECT_EQ(runs_.size(), 1u);
    } else {
      ASSERT_EQ(Messages().size(), 1u);
      // The formula's rules, then the rule this statement breaks and what to change.
      EXPECT_EQ(Messages()[0].rfind(kModeEdgeMessage + "\n\nThis statement breaks (", 0), 0u) << Messages()[0];
      EXPECT_NE(Messages()[0].find(c.mode[0] == '0' ? "With its mode at 0" : "With its mode at 1"), std::string::npos);
      EXPECT_TRUE(runs_.empty());
      EXPECT_EQ(f.percentile.text, c.p1);  // nothing is emptied
    }
  }
  // The rules text is pinned with its CR LF line ends.
  EXPECT_EQ(kModeEdgeMessage,
            "(1) mode = 0 (1), confidence level > (<) percentile for 'less than' case.\r\n\r\n"
            "(2) mode = 0 (1), 1- confidence level > (<) percentile for 'greater than' case.");
}

// The first fit fills the results, so the failed fit is shown to empty them, including the table
// flag and maxDensity.
TEST_F(GlimmoraSetPriors, FailedFitSaysSoAndEmptiesTheResults) {
  Form f = Activated();
  Engine(QkvOutputText(2, 3));
  ASSERT_EQ(f.SetPriors(services_), Form::Outcome::Fitted);
  Engine(testing::kFailedFit);
  EXPECT_EQ(f.SetPriors(services_), Form::Outcome::Cleared);
  // The advice is built from the statement the form held: 95 %, greater than, 0.7, mode 0.9.
  EXPECT_EQ(Messages(), std::vector<std::string>{frontends::NoBetaFitText({0.95, true, 0.7, 0.9})});
  EXPECT_EQ(f.shapeA.text, "");
  EXPECT_EQ(f.shapeB.text, "");
  for (const std::string& s : f.statistics) EXPECT_EQ(s, "");
  EXPECT_FALSE(f.maxDensity);
  EXPECT_FALSE(f.tableFilled);
}

TEST_F(GlimmoraSetPriors, FailedRunsShowAMessageAndLeaveNoResult) {
  const struct {
    std::optional<std::string> output;
    int exitCode;
    const char* message;
  } cases[] = {
      {QkvOutputText(2, 3), 3, "The engine QKV2 failed with exit code 3."},
      {std::nullopt, 0, "The engine QKV2 wrote no output file \"QKVoput.txt\"."},
      {QkvOutputText(2, 3), -1,
       "The engine QKV2 could not be started: it was not found beside the program, in the current "
       "folder or on the search path, or it is not executable."},
      {QkvOutputText(2, 3, 101), 0,
       "The engine QKV2 wrote an unusable output file: QKVoput.txt holds fewer than the 201 rows "
       "of the density table."},
      {QkvOutputText(2, 3, 401), 0,
       "The engine QKV2 wrote an unusable output file: QKVoput.txt holds more than the 201 rows "
       "of the density table."},
  };
  for (const auto& c : cases) {
    ui_.Clear();
    Form f = Typed("2", "3");
    // An earlier result in place: it must not be shown for the failed run.
    Engine(QkvOutputText(4, 5));
    ASSERT_EQ(f.SetPriors(services_), Form::Outcome::Fitted);
    // The fit wrote its shapes 4 and 5 into the fields; the next run is made with 2 and 3 typed
    // anew.
    f.shapeA.text = "2";
    f.shapeB.text = "3";
    Engine(c.output, c.exitCode);
    EXPECT_EQ(f.SetPriors(services_), Form::Outcome::Cleared);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(f.shapeA.text, "");
    for (const std::string& s : f.statistics) EXPECT_EQ(s, "");
    EXPECT_FALSE(f.maxDensity);
    // The cleared table is never read by the quantile bar.
    f.shapeA.text = "2";
    f.StatisticLabelDoubleClicked(3);
    f.QuantileBarChanged(100);
    EXPECT_EQ(f.statistics[kLowerQuantile], "");
  }
}

}  // namespace
}  // namespace glimmora
