// Korvex with the real engines, run from a temporary current directory. The
// engines are looked up beside this test program (the build's bin folder);
// a test whose engine is not built yet is skipped.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "frontends/engine_run.h"
#include "korvex/herd_posterior_form.h"
#include "korvex_test_support.h"
#include "platform/ui/ui_services.h"
#include "sample_size_window.h"

namespace korvex {
namespace {

using testing::KorvexTest;

// Runs the forms against the real engines; ui_ and Messages() are inherited from KorvexTest, and
// each test first names the engines it needs.
class EndToEnd : public KorvexTest {
 protected:
  // Leaves the run function empty, whereas MissingEngineGivesAMessageAndNoOldResult below passes
  // its own lambda that points RunEngine at an empty folder.
  Services real_{ui_, frontends::kKorvex, {}};  // RunEngine
};

TEST_F(EndToEnd, SetPriorsWithZwg2) {
  NEED("ZWG2");
  HerdPosteriorForm f;
  f.Activate();
  f.rows[0].percentile.text = "0.8";  // 95 % sure that se is greater than 0.8, mode 0.9
  f.rows[0].mode.text = "0.9";
  f.rows[1].percentile.text = "0.9";
  f.rows[1].mode.text = "0.95";
  f.SetPriors(real_);
  // The streamed Messages()[0] is evaluated only when the expectation fails, so an empty message
  // list is never indexed when the test passes.
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  // Shapes are compared as exact text with four decimals, so a change in the fit or in how the
  // form formats numbers fails this line.
  EXPECT_EQ(f.rows[0].shapeA.text, "42.5732");
  EXPECT_EQ(f.rows[0].shapeB.text, "5.6192");
  // Only that the specificity row was fitted is checked, not its values.
  EXPECT_FALSE(f.rows[1].shapeA.text.empty());
  EXPECT_EQ(f.rows[2].shapeA.text, "1");  // 50 % sure below 0.5, mode 0.5: Beta(1, 1)
  EXPECT_EQ(f.rows[2].shapeB.text, "1");
}

TEST_F(EndToEnd, HerdPosteriorWithKiv2) {
  NEED("kiv2");
  HerdPosteriorForm f = testing::HerdPosteriorTestForm();
  // Hypergeometric with N = 20, so kiv2 gets the hypergeometric layout that engine_files_test
  // spells out.
  f.SelectMethod(HerdPosteriorForm::kHypergeometric);
  f.populationSize.text = "20";
  f.Calculate(real_);
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  // The exact posterior, computed independently with mpmath (50 digits) and
  // rounded to the record's 5 decimals:
  //   P(H_0|data) 0.516977545, lower 0.018503577, median 0.146285770, upper 0.397951423
  EXPECT_EQ(f.results[0].text, "0.51698");
  EXPECT_EQ(f.results[1].text, "0.14629");
  // 0.018503577 rounds to 0.01850 at five decimals; the trailing zero is not shown, which leaves
  // "0.0185".
  EXPECT_EQ(f.results[2].text, "0.0185");
  EXPECT_EQ(f.results[3].text, "0.39795");
}

TEST_F(EndToEnd, Tovrel4aSearchShowsItsRecordAndSavesNoPicture) {
  NEED("tovrel4a");
  // The real window; its fields are found by object name below, so renaming a widget breaks this
  // test.
  SampleSizeWindow w(real_, Navigation{});
  auto set = [&](const char* name, const char* text) { w.findChild<QLineEdit*>(name)->setText(text); };
  set("txtpara1_0", "20");
  set("txtpara2_0", "2");
  set("txtpara1_1", "50");
  set("txtpara2_1", "1");
  set("txtpara1_2", "0.1");
  set("txtpi0", "0.1");
  set("txtpr_0", "0.9");
  set("txtpr_1", "0.9");
  set("txtMCx", "1000");
  // The chosen method together with the approximate box, asserted next, decides which engine runs;
  // this test needs tovrel4a.
  w.findChild<QRadioButton*>("optmethod_0")->click();
  set("txtPN", "20");
  // ASSERT ends the test if the box is not checked by default, since the expectations below hold
  // only for an approximate search.
  ASSERT_TRUE(w.findChild<QCheckBox*>("chkapp")->isChecked());
  w.findChild<QPushButton*>("cmdcal")->click();
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_FALSE(w.Form().foundSampleSize.text.empty());
  EXPECT_FALSE(std::filesystem::exists("Plumex.bmp"));  // an approximate search draws no curve
}

// The engines refuse runaway work before they start it, naming a line of
// their input file; the window says which of its fields to reduce.
TEST_F(EndToEnd, RunawayWorkIsRefusedInTheWindowsWords) {
  // Each case names the engine that must be built, the method that picks it with approximate off,
  // the field pushed to ten million, and the advice the message must contain.
  const struct {
    const char* engine;
    int method;
    // A pointer to member lets the one loop set a different SampleSizeForm field per case through
    // f.*c.field.
    TextField SampleSizeForm::*field;
    const char* reduce;
  } cases[] = {
      {"tovrel4", SampleSizeForm::kHypergeometric, &SampleSizeForm::dataMonteCarloSize,
       "Reduce \"Monto Carlo Size for hypergeometric and binomial Cases (generate data)\" on the Extra Options tab."},
      {"mastik1", SampleSizeForm::kBinomial, &SampleSizeForm::monteCarloSize,
       "Reduce \"Monto Carlo Size for binomial and normal Case\" on the Extra Options tab."},
      {"mastik1", SampleSizeForm::kBinomial, &SampleSizeForm::burnIn,
       "Reduce \"Burn-in Size for binomial Case\" on the Extra Options tab."},
  };
  for (const auto& c : cases) {
    // GTEST_SKIP returns from the whole test, so one missing engine also skips the cases after it.
    if (!testing::Built(c.engine)) GTEST_SKIP() << c.engine << " is not built beside the tests";
    // Cleared per case so the single-message assertion counts only this case's message.
    ui_.Clear();
    SampleSizeForm f = testing::SampleSizeTestForm("0.05");
    f.designPrevalence.text = "0.1";
    f.p1.text = "0.9";
    f.p2.text = "0.9";
    f.SelectMethod(c.method);
    f.populationSize.text = "2000";
    f.approximate = false;
    (f.*c.field).text = "10000000";
    // A picture that draws and saves nothing, since only the message and the empty result are
    // checked.
    struct : CurvePicture {
      void Draw(const frontends::SampleSizePlotData&) override {}
      void Clear() override {}
      std::optional<std::string> Save(const std::string&) override { return std::nullopt; }
    } picture;
    f.Calculate(real_, picture);
    ASSERT_EQ(Messages().size(), 1u) << c.engine;
    EXPECT_NE(Messages()[0].find(c.reduce), std::string::npos) << Messages()[0];
    // No sample size is shown after a refused run.
    EXPECT_EQ(f.foundSampleSize.text, "");
  }
}

TEST_F(EndToEnd, Wendo1SearchDrawsItsRecords) {
  NEED("wendo1");
  SampleSizeForm f = testing::SampleSizeTestForm("0.05");
  f.designPrevalence.text = "0.1";
  f.p1.text = "0.9";
  f.p2.text = "0.9";
  struct Picture : CurvePicture {
    // Keeps how many probabilities reached Draw, so the drawn curve can be matched to the record
    // count.
    void Draw(const frontends::SampleSizePlotData& d) override { points = d.probabilities.size(); }
    void Clear() override {}
    std::optional<std::string> Save(const std::string&) override { return std::nullopt; }
    std::size_t points = 0;
  } picture;
  f.Calculate(real_, picture);
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_GE(f.recordCount, 1u);
  // One curve point per record, and the form keeps every record it counted.
  EXPECT_EQ(picture.points, f.recordCount);
  EXPECT_EQ(f.records.size(), f.recordCount);
}

TEST_F(EndToEnd, FixedSampleWithMastik1) {
  NEED("mastik1");
  SampleSizeForm f = testing::SampleSizeTestForm("0.05");
  // Small Monte Carlo and burn-in sizes keep mastik1's simulation short.
  f.dataMonteCarloSize.text = "200";
  f.monteCarloSize.text = "200";
  f.burnIn.text = "100";
  f.fixedDesignPrevalence.text = "0.1";
  f.fixedP1.text = "0.9";
  f.fixedSampleSize.text = "10";
  f.SelectFixedMethod(SampleSizeForm::kBinomial);
  f.CalculateFixed(real_);
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  ASSERT_FALSE(f.fixedProbability.text.empty());
  // std::stod would throw on empty text; the ASSERT above stops the test first.
  const double prob = std::stod(f.fixedProbability.text);
  EXPECT_GE(prob, 0.0);
  EXPECT_LE(prob, 1.0);
  EXPECT_FALSE(f.fixedReactors.text.empty());
}

TEST_F(EndToEnd, MissingEngineGivesAMessageAndNoOldResult) {
  // An engine that is neither beside the program nor in the current folder.
  const std::filesystem::path nowhere = std::filesystem::current_path() / "no-engines";
  // create_directory returns false without throwing if the folder already exists.
  std::filesystem::create_directory(nowhere);
  // Engines are looked up only in the empty folder, so kiv2 cannot be found.
  Services missing{ui_, frontends::kKorvex,
                   [&](std::string_view engine) { return frontends::RunEngine(engine, nowhere); }};
  // Stale output in the current folder must not be taken as this run's result.
  testing::WriteFile("bhoutput.txt", "  0.11111  0.22222  0.33333  0.44444\r\n");  // an earlier run's
  HerdPosteriorForm f = testing::HerdPosteriorTestForm();
  // Prefilled results show that a failed run clears them rather than leaving them.
  for (TextField& out : f.results) out.text = "0.5";
  f.Calculate(missing);
  ASSERT_EQ(Messages().size(), 1u);
  // The message names the engine that was not found.
  EXPECT_NE(Messages()[0].find("kiv2"), std::string::npos) << Messages()[0];
  for (const TextField& out : f.results) EXPECT_EQ(out.text, "");
}

}  // namespace
}  // namespace korvex
