/*
 * Checks that numeric ranges become English sentences, and that a field's caption is built from
 * its label, name, frame and tab. UnitQuestions asks through the UI, once per value, whether a
 * number typed in the other unit was meant, and on Yes rewrites the field's text. Validator checks
 * fields in turn, stops after the first failure, shows one message made of the field's own message
 * and its range sentence, and points inError_ at that field. RecordingUi records each message and
 * answers it as queued.
 */
#include "frontends/field_rules.h"

#include <gtest/gtest.h>

#include "platform/ui/recording_ui.h"

namespace frontends {
namespace {

// Both bounds are excluded, yet the sentence says 1 is included. Since 1 < 1.00001, the value 1
// passes, and only values above 1 fail.
constexpr FieldRange kTarget{0, false, 1.00001, false, Unit::Proportion};

TEST(FieldRules, RangeSentences) {
  const struct {
    const char* caption;
    FieldRange range;
    bool whole;
    const char* sentence;
  } cases[] = {
      {"Sensitivity", kOpenPercent, false, "Sensitivity must be a percentage between 0 and 100."},
      {"prev0", kOpenUnit, false, "prev0 must be a proportion between 0 and 1."},
      {"The mode", kClosedUnit, false, "The mode must be a proportion between 0 and 1 (both included)."},
      {"p2", kTarget, false, "p2 must be a proportion between 0 and 1 (1 included)."},
      {"a_se", kPositive, false, "a_se must be a number greater than 0."},
      {"Burn-in", kNonNegative, true, "Burn-in must be a whole number of at least 0."},
      {"MC", {99, false, kNoBound, false}, true, "MC must be a whole number greater than 99."},
      {"b", {0, false, 100001, false}, false, "b must be a number between 0 and 100001."},
      {"n", {1, true, 2000, true}, true, "n must be a whole number from 1 to 2000."},
  };
  // The bool after each bound marks it as included. Included bounds give "from … to" or "of at
  // least", excluded ones give "between" or "greater than", and `whole` gives "whole number".
  for (const auto& c : cases) EXPECT_EQ(RangeSentence(c.caption, c.range, c.whole), c.sentence) << c.caption;
  EXPECT_EQ(BoundsSentence("N", {25, "n on the Fixed n tab"}, {2000, "Max no. Population Size"}, true),
            "N must be a whole number from 25 (n on the Fixed n tab) to 2000 (Max no. Population Size).");
  // An upper bound of kNoBound drops the "to" part and turns the sentence into "of at least". An
  // empty note adds no parentheses.
  EXPECT_EQ(BoundsSentence("n", {3, "no. reactors"}, {kNoBound, ""}, true),
            "n must be a whole number of at least 3 (no. reactors).");
}

TEST(FieldRules, CaptionsComeFromTheLabelUnlessNamed) {
  // The label loses its spaces and colon, and the tab adds "on the … tab". A `name` takes the
  // label's place, and a `frame` follows it in parentheses.
  EXPECT_EQ(FieldCaption({.label = "  p1 :", .tab = "Input"}), "p1 on the Input tab");
  EXPECT_EQ(FieldCaption({.label = "and Mode at :", .name = "The mode", .frame = "TRUE prevalence", .tab = "Priors"}),
            "The mode (TRUE prevalence) on the Priors tab");
  EXPECT_EQ(FieldCaption({.label = "a :"}), "a");
}

constexpr FieldSpec kConfidence{
    .label = "% C.I. :", .message = "Please enter valid CI%", .range = kOpenPercent, .unitQuestion = true};
constexpr FieldSpec kSensitivityMode{.label = "and Mode at :",
                                     .message = "Please enter valid number!",
                                     .range = kClosedUnit,
                                     .unitQuestion = true,
                                     .name = "The mode"};
constexpr FieldSpec kPrevalence{.label = "prev0 :", .message = "Please enter valid prev0", .range = kOpenUnit};
constexpr FieldSpec kSize{.label = "n :", .message = "Please enter valid n!", .range = kPositive, .whole = true};

class FieldRuleTest : public ::testing::Test {
 protected:
  platform::ui::testing::RecordingUi ui_;
  // The empty third argument leaves no engine runner, which none of these tests needs.
  Services services_{ui_, kKorvex, {}};
  // Shared across Settle calls, so a value the user declined is remembered and not asked about
  // again.
  UnitQuestions questions_;
  TextField* inError_ = nullptr;
};

TEST_F(FieldRuleTest, TheQuestionDefaultsToKeepingTheValueAndIsAskedOnce) {
  TextField ci{kConfidence, "0.95"};
  // No answer is queued, so the recorder gives the dialog's default, No. The value and the text
  // stay as typed.
  EXPECT_DOUBLE_EQ(questions_.Settle(services_, ci, kConfidence, 0.95), 0.95);  // Return: "No"
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].buttons, platform::ui::Buttons::YesNo);
  EXPECT_EQ(ui_.messages[0].defaultButton, platform::ui::Answer::No);
  EXPECT_EQ(ui_.messages[0].caption, "Korvex");
  EXPECT_EQ(ci.text, "0.95");
  questions_.Settle(services_, ci, kConfidence, 0.95);
  EXPECT_EQ(ui_.messages.size(), 1u);  // the declined value is not asked about again

  TextField mode{kSensitivityMode, "90"};
  ui_.AnswerNextMessage(platform::ui::Answer::Yes);
  // On Yes, 90 becomes the proportion 0.9 and the field's text is rewritten to match.
  EXPECT_DOUBLE_EQ(questions_.Settle(services_, mode, kSensitivityMode, 90), 0.9);
  EXPECT_EQ(mode.text, "0.9");
  EXPECT_NE(ui_.messages[1].text.find("Did you mean 90 % (the proportion 0.9)?"), std::string::npos);
}

// Only values strictly inside the other unit's own range ask. For example, 0.95 in a percent field
// and 90 in a proportion field ask, while 1, 150 and any value in a field without unitQuestion do
// not.
TEST_F(FieldRuleTest, OnlyDescribedFieldsAskAndOnlyForValuesOfTheOtherUnit) {
  const struct {
    const FieldSpec* spec;
    double v;
  } quiet[] = {
      {&kPrevalence, 0.005},  // an ordinary prevalence
      {&kPrevalence, 5},      // a prevalence field never asks
      {&kConfidence, 95},
      {&kConfidence, 1},
      {&kSensitivityMode, 1},    // a proportion up to 1
      {&kSensitivityMode, 150},  // no percentage
      {&kSize, 0.5},             // a plain number
  };
  for (const auto& c : quiet) {
    TextField field{*c.spec, "typed"};
    EXPECT_DOUBLE_EQ(questions_.Settle(services_, field, *c.spec, c.v), c.v) << c.v;
    EXPECT_EQ(field.text, "typed");
  }
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(FieldRuleTest, ValidatorNamesTheFieldStopsAtTheFirstFailureAndKeepsTheText) {
  // 0.5 is not a whole number, so the integer check fails.
  TextField size{kSize, "0.5"};  // 0 as stored
  TextField prevalence{kPrevalence, "2"};
  Validator check(services_, inError_, &questions_);
  EXPECT_FALSE(check.Integer(size));
  // After the first failure every later check returns false without showing a message, so one
  // message names only the first bad field.
  EXPECT_FALSE(check.Real(prevalence));  // silent after the first failure
  EXPECT_FALSE(check.Ok());
  EXPECT_EQ(inError_, &size);
  EXPECT_EQ(size.text, "0.5");
  EXPECT_EQ(ui_.MessageTexts(),
            std::vector<std::string>{"Please enter valid n!\n\nn must be a whole number greater than 0."});

  ui_.Clear();
  size.text = "2500";
  Validator again(services_, inError_);
  const auto n = again.Integer(size);
  ASSERT_TRUE(n);
  // A successful read through the new Validator leaves inError_ null again.
  EXPECT_EQ(inError_, nullptr);
  // A custom message is followed by the bounds sentence, and the empty note on the lower bound
  // adds no parentheses.
  EXPECT_FALSE(again.RequireWithin(*n, {1, ""}, {2000, "Max no. Sample Size"}, "The sample size is too large!", size));
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"The sample size is too large!\n\nn must be a whole number "
                                                         "from 1 to 2000 (Max no. Sample Size)."});
  EXPECT_EQ(inError_, &size);
}

}  // namespace
}  // namespace frontends
