// Glimmora with the real QKV2, run from a temporary current directory. QKV2
// is looked up beside this test program (the build's bin folder); while it is
// not built the tests are skipped.

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <string>

#include "frontends/engine_run.h"
#include "glimmora_test_support.h"
#include "glimmora_window.h"
#include "platform/ui/ui_services.h"

namespace glimmora {
namespace {

using testing::GlimmoraTest;

class GlimmoraEndToEnd : public GlimmoraTest {
 protected:
  void SetUp() override {
    if (!frontends::FindEngine(kQkv2, platform::ui::ExecutableDir()))
      GTEST_SKIP() << "QKV2 is not built beside the tests";
  }
  Services real_{ui_, frontends::kGlimmora, {}};  // RunEngine

  static double Number(const std::string& text) { return std::stod(text); }
};

TEST_F(GlimmoraEndToEnd, DefaultStatement) {
  Form f;
  f.Activate();
  ASSERT_EQ(f.SetPriors(real_), Form::Outcome::Fitted) << (Messages().empty() ? "" : Messages()[0]);
  EXPECT_EQ(f.shapeA.text, "15.0342");
  EXPECT_EQ(f.shapeB.text, "2.5594");
  EXPECT_EQ(f.statistics[kMean], "0.8545");
  EXPECT_EQ(f.statistics[kMedian], "0.868");
  EXPECT_EQ(f.statistics[kLowerQuantile], "0.6617");
  EXPECT_EQ(f.statistics[kUpperQuantile], "0.9726");
}

TEST_F(GlimmoraEndToEnd, TypedShapesTwoThree) {
  Form f;
  f.Activate();
  ui_.AnswerNextMessage(platform::ui::Answer::Yes);  // the statement is emptied
  f.DensityDoubleClicked(real_);
  ui_.Clear();
  f.shapeA.text = "2";
  f.shapeB.text = "3";
  ASSERT_EQ(f.SetPriors(real_), Form::Outcome::Fitted) << (Messages().empty() ? "" : Messages()[0]);
  EXPECT_EQ(f.statistics[kMean], "0.4");
  EXPECT_EQ(f.statistics[kVariance], "0.04");
  // Median of Beta(2, 3): /usr/bin/python3 -c "from scipy.stats import beta;
  //   print(beta.ppf(0.5, 2, 3))"  ->  0.3857275681323377. The engine's
  // quantile goes through single precision (relative 6e-8).
  EXPECT_NEAR(Number(f.statistics[kMedian]), 0.385727568, 1e-7);
}

TEST_F(GlimmoraEndToEnd, WindowSavesThePicture) {
  GlimmoraWindow window(real_);
  window.show();
  window.findChild<QPushButton*>("cmdset")->click();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(window.findChild<QLineEdit*>("txtstat_0")->text(), "0.8545");
  const QImage saved(QString::fromStdString(std::string(kPicture)));
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), window.Picture().size());
}

// The no-fit message's advice, followed, gives a fit: the engine itself is the
// reference for what fits.
TEST_F(GlimmoraEndToEnd, TheNoFitAdviceLeadsToAFit) {
  struct Case {
    int relation;
    const char *percent, *percentile, *mode;
    const char* advice;        // in the message
    const char* percentAfter;  // following the advice
  };
  const Case cases[] = {
      // A flat prior is already 50 % sure that x > 0.5: 20 % is too little.
      {kGreaterThan, "20", "0.5", "0.6", "Raise the percent sure above 50", "55"},
      // A flat prior is 40 % sure that x < 0.4.
      {kLessThan, "30", "0.4", "0.3", "Raise the percent sure above 40", "45"},
  };
  for (const Case& c : cases) {
    ui_.Clear();
    Form f;
    f.Activate();
    f.relation = c.relation;
    f.percentSure.text = c.percent;
    f.percentile.text = c.percentile;
    f.mode.text = c.mode;
    ASSERT_EQ(f.SetPriors(real_), Form::Outcome::Cleared) << c.percent;
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find(c.advice), std::string::npos) << Messages()[0];
    f.percentSure.text = c.percentAfter;
    EXPECT_EQ(f.SetPriors(real_), Form::Outcome::Fitted) << c.percentAfter;
  }
}

}  // namespace
}  // namespace glimmora
