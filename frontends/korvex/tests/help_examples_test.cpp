// The worked examples of the help page Korvex.html, computed again by the
// forms' handlers with the real engines built beside this test (with a fixed
// seed): a change that alters an example fails here until the page says what
// the program gives. Monte Carlo values the page gives as "about" are checked
// to their stated precision. A test whose engine is not built is skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "frontends/engine_run.h"
#include "korvex/herd_posterior_form.h"
#include "korvex/sample_size_form.h"
#include "korvex_test_support.h"
#include "platform/testing/help_page.h"

namespace korvex {
namespace {

using testing::KorvexTest;

class HelpExamples : public KorvexTest {
 protected:
  void SetUp() override { ::setenv("ENGINE_SEED", "1", 1); }
  void TearDown() override { ::unsetenv("ENGINE_SEED"); }

  std::string Value(const char* id) const {
    return platform::testing::HelpValue(page_, id).value_or("(no value \"" + std::string(id) + "\")");
  }
  double Number(const char* id) const { return std::stod(Value(id)); }

  // The statements of the page's priors: se, sp and the prevalence.
  template <class Form>
  void StatePriors(Form& form, int prevalenceRow) {
    form.rows[0].percentile.text = "0.8";  // 95 % sure greater than 0.8, mode 0.9
    form.rows[0].mode.text = "0.9";
    form.rows[1].percentile.text = "0.97";  // 95 % sure greater than 0.97, mode 0.99
    form.rows[1].mode.text = "0.99";
    PriorRow& prevalence = form.rows[prevalenceRow];  // 95 % sure less than 0.2, mode 0.01
    prevalence.percentSure.text = "95";
    prevalence.relation = kLessThan;
    prevalence.percentile.text = "0.2";
    prevalence.mode.text = "0.01";
    form.SetPriors(real_);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
  }

  const std::string page_ = platform::testing::ReadFile(KORVEX_HELP_PAGE);
  Services real_{ui_, frontends::kKorvex, {}};  // RunEngine
};

TEST_F(HelpExamples, TheHelpButtonsTopicsAreAnchorsOfThePage) {
  for (const char* topic : {"start", "herd_posterior", "sample_size"})
    EXPECT_TRUE(platform::testing::HasHelpAnchor(page_, topic)) << topic;
}

TEST_F(HelpExamples, PriorsAndHerdPosterior) {
  NEED("ZWG2");
  NEED("kiv2");
  HerdPosteriorForm f;
  f.Activate();
  StatePriors(f, 2);
  EXPECT_EQ(f.rows[0].shapeA.text, Value("prior-a-se"));
  EXPECT_EQ(f.rows[0].shapeB.text, Value("prior-b-se"));
  EXPECT_EQ(f.rows[1].shapeA.text, Value("prior-a-sp"));
  EXPECT_EQ(f.rows[1].shapeB.text, Value("prior-b-sp"));
  EXPECT_EQ(f.rows[2].shapeA.text, Value("prior-a-prev"));
  EXPECT_EQ(f.rows[2].shapeB.text, Value("prior-b-prev"));

  f.SelectMethod(HerdPosteriorForm::kHypergeometric);
  f.populationSize.text = "200";
  f.sampleSize.text = "60";
  f.reactors.text = "1";
  f.designPrevalence.text = "0.05";
  f.Calculate(real_);
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(f.results[0].text, Value("herd-p"));
  EXPECT_EQ(f.results[1].text, Value("herd-estimate"));
  EXPECT_EQ(f.results[2].text, Value("herd-lower"));
  EXPECT_EQ(f.results[3].text, Value("herd-upper"));

  f.SelectMethod(HerdPosteriorForm::kBinomial);
  f.Calculate(real_);
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_NEAR(std::stod(f.results[0].text), Number("herd-binomial-p"), 0.02);
}

TEST_F(HelpExamples, SampleSizeSearchAndFixedSample) {
  NEED("ZWG2");
  NEED("tovrel4");
  NEED("tovrel4a");
  NEED("wendo1");
  struct NoPicture : CurvePicture {
    void Draw(const frontends::SampleSizePlotData& plot) override { points = plot.probabilities.size(); }
    void Clear() override { points = 0; }
    std::optional<std::string> Save(const std::string&) override { return std::nullopt; }
    std::size_t points = 0;
  } picture;
  SampleSizeForm f;
  f.Activate();
  StatePriors(f, 3);  // the TRUE prevalence row stays the singleton 0
  f.SelectMethod(SampleSizeForm::kHypergeometric);
  f.populationSize.text = "200";
  f.designPrevalence.text = "0.05";
  f.p1.text = "0.95";
  f.p2.text = "0.95";
  f.approximate = false;
  f.Calculate(real_, picture);
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(f.foundSampleSize.text, Value("ss-n"));
  EXPECT_EQ(f.foundCutPoint.text, Value("ss-cutpoint"));
  EXPECT_EQ(std::to_string(picture.points), Value("ss-records"));

  f.approximate = true;
  f.Calculate(real_, picture);
  EXPECT_EQ(f.foundSampleSize.text, Value("ss-n"));
  EXPECT_EQ(f.foundCutPoint.text, Value("ss-cutpoint"));

  f.SelectMethod(SampleSizeForm::kNormal);
  f.Calculate(real_, picture);
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_NEAR(std::stod(f.foundSampleSize.text), Number("ss-normal-n"), 0.05 * Number("ss-normal-n"));

  f.SelectFixedMethod(SampleSizeForm::kHypergeometric);
  f.fixedPopulationSize.text = "200";
  f.fixedDesignPrevalence.text = "0.05";
  f.fixedSampleSize.text = "60";
  f.fixedP1.text = "0.95";
  f.CalculateFixed(real_);
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(f.fixedReactors.text, Value("fixed-reactors"));
  EXPECT_NEAR(std::stod(f.fixedProbability.text), Number("fixed-p2"), 0.02);
}

}  // namespace
}  // namespace korvex
