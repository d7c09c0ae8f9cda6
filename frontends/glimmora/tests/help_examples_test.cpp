// The worked example of the help page Glimmora.html, computed again with the
// real QKV2 built beside this test (skipped while it is not): a change that
// alters the example fails here until the page says what the program gives.
#include <gtest/gtest.h>

#include <string>

#include "frontends/engine_run.h"
#include "glimmora_test_support.h"
#include "platform/testing/help_page.h"

namespace glimmora {
namespace {

TEST(GlimmoraHelp, TheHelpButtonsTopicIsAnAnchorOfThePage) {
  EXPECT_TRUE(platform::testing::HasHelpAnchor(platform::testing::ReadFile(GLIMMORA_HELP_PAGE), kHelpTopic));
}

class GlimmoraHelpExample : public testing::GlimmoraTest {};

TEST_F(GlimmoraHelpExample, TheStartingStatement) {
  if (!frontends::FindEngine(kQkv2, platform::ui::ExecutableDir())) GTEST_SKIP() << "QKV2 is not built";
  const std::string page = platform::testing::ReadFile(GLIMMORA_HELP_PAGE);
  const auto value = [&](const char* id) { return platform::testing::HelpValue(page, id).value_or("(none)"); };
  Services real{ui_, frontends::kGlimmora, {}};
  Form f;
  f.Activate();  // 95 % sure that x is greater than 0.7, mode 0.9
  ASSERT_EQ(f.SetPriors(real), Form::Outcome::Fitted);
  EXPECT_EQ(f.shapeA.text, value("a"));
  EXPECT_EQ(f.shapeB.text, value("b"));
  EXPECT_EQ(f.statistics[kMean], value("mean"));
  EXPECT_EQ(f.statistics[kVariance], value("variance"));
  EXPECT_EQ(f.statistics[kMedian], value("median"));
  EXPECT_EQ(f.statistics[kLowerQuantile], value("lower"));
  EXPECT_EQ(f.statistics[kUpperQuantile], value("upper"));
}

}  // namespace
}  // namespace glimmora
