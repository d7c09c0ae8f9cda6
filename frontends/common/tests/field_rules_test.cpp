#include "frontends/field_rules.h"

#include <gtest/gtest.h>

#include "platform/ui/recording_ui.h"

namespace frontends {
namespace {

constexpr FieldRange kPercent{0, false, 100, false, Unit::Percent};
constexpr FieldRange kOpenUnit{0, false, 1, false, Unit::Proportion};
constexpr FieldRange kClosedUnit{0, true, 1, true, Unit::Proportion};
constexpr FieldRange kTarget{0, false, 1.00001, false, Unit::Proportion};

TEST(FieldRules, RangeSentences) {
  const struct {
    const char* caption;
    FieldRange range;
    bool whole;
    const char* sentence;
  } cases[] = {
      {"Sensitivity", kPercent, false, "Sensitivity must be a percentage between 0 and 100."},
      {"prev0", kOpenUnit, false, "prev0 must be a proportion between 0 and 1."},
      {"The mode", kClosedUnit, false, "The mode must be a proportion between 0 and 1 (both included)."},
      {"p2", kTarget, false, "p2 must be a proportion between 0 and 1 (1 included)."},
      {"a_se", {0, false, kNoBound, false}, false, "a_se must be a number greater than 0."},
      {"Burn-in", {0, true, kNoBound, false}, true, "Burn-in must be a whole number of at least 0."},
      {"MC", {99, false, kNoBound, false}, true, "MC must be a whole number greater than 99."},
      {"b", {0, false, 100001, false}, false, "b must be a number between 0 and 100001."},
  };
  for (const auto& c : cases) EXPECT_EQ(RangeSentence(c.caption, c.range, c.whole), c.sentence) << c.caption;
  EXPECT_EQ(RefusalText("Please enter valid P1!", "p1", kOpenUnit),
            "Please enter valid P1!\n\np1 must be a proportion between 0 and 1.");
}

class UnitQuestionTest : public ::testing::Test {
 protected:
  platform::ui::testing::RecordingUi ui_;
  Services services_{ui_, kKorvex, {}};
  UnitQuestions questions_;
  int field_ = 0;  // stands for a text box
};

TEST_F(UnitQuestionTest, YesConvertsNoKeepsAndIsNotAskedAgain) {
  std::string text = "0.95";
  EXPECT_DOUBLE_EQ(questions_.Settle(services_, &field_, text, "CI%", kPercent, 0.95), 95);
  EXPECT_EQ(text, "95");
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].buttons, platform::ui::Buttons::YesNo);
  EXPECT_EQ(ui_.messages[0].caption, "Korvex");

  text = "5";
  ui_.AnswerNextMessage(platform::ui::Answer::No);
  EXPECT_DOUBLE_EQ(questions_.Settle(services_, &field_, text, "prev0", kOpenUnit, 5), 5);
  EXPECT_EQ(text, "5");
  EXPECT_DOUBLE_EQ(questions_.Settle(services_, &field_, text, "prev0", kOpenUnit, 5), 5);
  EXPECT_EQ(ui_.messages.size(), 2u);  // the declined value is not asked about again
  text = "6";
  questions_.Settle(services_, &field_, text, "prev0", kOpenUnit, 6);
  EXPECT_EQ(ui_.messages.size(), 3u);  // another value is
}

TEST_F(UnitQuestionTest, OnlyValuesThatLookLikeTheOtherUnitAsk) {
  const struct {
    FieldRange range;
    double v;
  } quiet[] = {
      {kPercent, 95},
      {kPercent, 1},
      {kPercent, 0},  // a percent from 1 up
      {kOpenUnit, 0.5},
      {kOpenUnit, 1},                      // a proportion up to 1
      {kOpenUnit, 100},                    // 100 % is 1, which the field refuses
      {kClosedUnit, 150},                  // no percentage
      {{0, false, kNoBound, false}, 0.5},  // a plain number
  };
  for (const auto& c : quiet) {
    std::string text = "typed";
    EXPECT_DOUBLE_EQ(questions_.Settle(services_, &field_, text, "f", c.range, c.v), c.v) << c.v;
    EXPECT_EQ(text, "typed");
  }
  EXPECT_TRUE(ui_.messages.empty());
}

}  // namespace
}  // namespace frontends
