// Reference values: /usr/bin/python3 calculator/core/tests/reference/probabilities.py
// (section "analysis N=500 D=25 n=60 Se .9 Sp .98", exact rationals).
#include "calc/survey_analysis.h"

#include <gtest/gtest.h>

#include "failed_field.h"

#include "calc/errors.h"
#include "calc/result_texts.h"

namespace calc {
namespace {

// Only the reactor count x varies between tests; the prevalence text "5" agrees with the diseased
// count, since 5 % of 500 is 25.
AnalysisFields Survey(int x) {
  AnalysisFields f;
  f.sensitivityText = "90";
  f.specificityText = "98";
  f.prevalenceText = "5";
  f.populationSize = 500;
  f.sampleSize = 60;
  f.reactorCount = x;
  f.diseasedCount = 25;
  return f;
}

// The conclusion expected for both one and two reactors under default options; the prevalence is
// printed with four decimals.
const char* const kNotAdequate =
    "These results are not adequate to reject the null hypothesis and conclude that the population is free "
    "from disease.  The sample size was too small to distinguish a population with prevalence of 5.0000% from "
    "a disease free population.";

TEST(AnalyseResults, SumsAndConclusionBranches) {
  struct Case {
    int x;
    // diseasedSum is the chance of x or fewer reactors in the diseased population; alt is 1 -
    // freeSum, the chance of x or more in a disease-free one, so it is exactly 1 at x = 0.
    double diseasedSum, alt;
    const char* nullValue;
    const char* altValue;
    std::string conclusion;
  };
  // The confidence levels are complements printed with three decimals: 1 - 0.0161034 = 0.983897
  // gives 98.390 %; at x = 4, 1 - 0.663206 gives 33.679 % and 1 - 0.032194 gives 96.781 %.
  const Case cases[] = {
      {0, 0.016103354550623930308, 1.0, "0.016103", "1.000000",
       "These results are adequate to reject the null hypothesis and conclude that the population is free from "
       "disease (at the expected minimum prevalence of 5.0000%) at the 98.390% confidence level."},
      {1, 0.087914306069768491239, 0.70244685730787926799, "0.087914", "0.702447", kNotAdequate},
      {2, 0.24190237599343459169, 0.33809607033793551451, "0.241902", "0.338096", kNotAdequate},
      {4, 0.66320557214598738485, 0.032194170546080058567, "0.663206", "0.032194",
       "These results are not adequate to conclude that the population is free from disease (at the expected "
       "minimum prevalence of 5.0000%).  The confidence level is only 33.679%.  We may conclude that the "
       "population is diseased at a confidence level of 96.781%."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    CalcState state;
    // MakeAnalysisTexts formats only from the state, so AnalyseResults must run first.
    AnalyseResults(Survey(c.x), Options{}, state);
    EXPECT_NEAR(c.diseasedSum, state.diseasedSum, 1e-13);
    EXPECT_NEAR(c.alt, 1.0 - state.freeSum, 1e-15);
    EXPECT_EQ(500, state.populationSize);
    EXPECT_EQ(25, state.diseasedCount);
    // An exact comparison: the state keeps the prevalence as a fraction, so the text "5" becomes
    // 0.05.
    EXPECT_EQ(0.05, state.prevalence);
    const AnalysisTexts t = MakeAnalysisTexts(state, Options{});
    // The null and alternate values are printed with six decimals, so 0.0879143 becomes
    // "0.087914".
    EXPECT_EQ(c.nullValue, t.nullValue);
    EXPECT_EQ(c.altValue, t.altValue);
    EXPECT_EQ(c.conclusion, t.conclusion);
  }
}

TEST(AnalyseResults, LargeSurveyAtLowSpecificity) {
  // 1350 of 2500 animals, 650 diseased, Se 97 %, Sp 80 %: several hundred
  // reactors, where every count of the exact formula must stay a probability.
  // Reference: section "large survey" of probabilities.py (scipy, double precision).
  struct Case {
    int x;
    double diseasedSum;
  } cases[] = {{520, 0.10111634176008102}, {540, 0.5067666585120265}, {560, 0.9035462135315865}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    AnalysisFields f;
    f.sensitivityText = "97";
    f.specificityText = "80";
    f.prevalenceText = "26";
    f.populationSize = 2500;
    f.diseasedCount = 650;
    f.sampleSize = 1350;
    f.reactorCount = c.x;
    CalcState state;
    AnalyseResults(f, Options{}, state);
    // The tolerance is looser than in the survey test because this reference is computed in double
    // precision rather than as exact rationals.
    EXPECT_NEAR(c.diseasedSum, state.diseasedSum, 1e-10);
  }
}

TEST(AnalyseResults, TextsOfTheWindow) {
  CalcState state;
  Options options;
  // The thresholds are text, like the survey fields; the comment further down traces how they
  // choose the conclusion.
  options.typeIText = "0.1";
  options.typeIIText = "0.8";
  AnalyseResults(Survey(1), options, state);
  const AnalysisTexts t = MakeAnalysisTexts(state, options);
  EXPECT_EQ("Calculated using the Hypergeometric Exact Probability formula.", t.calculationMethod);
  EXPECT_EQ(
      "This is the probability of observing 1 reactors or fewer in a sample of 60 animals from a population "
      "with a disease prevalence of 5.0000%.",
      t.nullText);
  EXPECT_EQ(
      "This is the probability of observing 1 reactors or more in a sample of 60 animals from a disease free "
      "population.",
      t.altText);
  // DiseasedSum 0.0879 < 0.1 and 1 - FreeSum 0.702 <= 0.8.
  EXPECT_EQ(
      "These results are adequate to reject the null hypothesis but not to accept the alternate hypothesis.  "
      "We may conclude that the population is not free from disease, but that the prevalence is less than "
      "5.0000%.",
      t.conclusion);
}

// Each bad input must raise an error naming its field and leave an earlier state unchanged.
TEST(AnalyseResults, InvalidInputLeavesTheStateAlone) {
  auto with = [](auto change) {
    AnalysisFields f = Survey(1);
    change(f);
    return f;
  };
  const std::pair<AnalysisFields, Field> bad[] = {
      {with([](AnalysisFields& f) { f.sensitivityText = "abc"; }), Field::Sensitivity},
      {with([](AnalysisFields& f) { f.specificityText = ""; }), Field::Specificity},
      {with([](AnalysisFields& f) { f.prevalenceText = "5,5"; }), Field::Prevalence},
      {with([](AnalysisFields& f) { f.prevalenceText = "0"; }), Field::Prevalence},
      {with([](AnalysisFields& f) { f.prevalenceText = "100.01"; }), Field::Prevalence},
      {with([](AnalysisFields& f) { f.sensitivityText = "0"; }), Field::Sensitivity},
      {with([](AnalysisFields& f) { f.specificityText = "100.5"; }), Field::Specificity},
      {with([](AnalysisFields& f) { f.sensitivityText = "-5"; }), Field::Sensitivity},
      {with([](AnalysisFields& f) { f.sampleSize = 501; }), Field::SampleSize},
      {with([](AnalysisFields& f) { f.reactorCount = 61; }), Field::Reactors},
      {with([](AnalysisFields& f) { f.diseasedCount = 501; }), Field::Diseased}};
  for (const auto& [f, field] : bad) {
    CalcState state;
    // A marker value: any partial write by the failed call would change it, and a fresh state's
    // population size of 0 must also stay 0.
    state.diseasedSum = 0.5;
    // An init-capture: the clang that `make lint` runs cannot capture a structured binding.
    EXPECT_EQ(FailedField([&, &fields = f] { AnalyseResults(fields, Options{}, state); }), field);
    EXPECT_EQ(0.5, state.diseasedSum);
    EXPECT_EQ(0, state.populationSize);
  }
  Options badTarget;
  badTarget.typeIText = "five";
  CalcState state;
  EXPECT_EQ(FailedField([&] { AnalyseResults(Survey(1), badTarget, state); }), Field::TypeI);
}

TEST(AnalyseResults, FailuresOfTheFormulasAreInvalidInput) {
  // Simple binomial at n = 20000 and AP = 0.5: the term underflows.
  AnalysisFields f = Survey(0);
  // The chained assignment sets all three texts to "50".
  f.sensitivityText = f.specificityText = f.prevalenceText = "50";
  f.populationSize = 100000;
  f.sampleSize = 20000;
  f.diseasedCount = 50000;
  CalcState state;
  try {
    AnalyseResults(f, Options{}, state);
    // Reached only when no exception was thrown.
    FAIL();
  } catch (const InvalidInput& e) {
    EXPECT_EQ(InvalidInput::Kind::Underflow, e.ErrorKind());
  }
  // The approximation divides by the sample size's block length: n = 0.
  Options approx;
  approx.formula = Formula::BinomialApprox;
  AnalysisFields empty = Survey(0);
  empty.sampleSize = 0;
  EXPECT_THROW(AnalyseResults(empty, approx, state), InvalidInput);
  // The failed approximation leaves the state as it was.
  EXPECT_EQ(0, state.populationSize);
}

TEST(SampleSizeTexts, TextsOfTheWindow) {
  SampleSizeResult r;
  r.sampleSize = 191;
  r.cutpoint = 7;
  r.populationSize = 500;
  r.typeI = 0.048892;
  r.freeProb = 0.960519;
  r.prevalence = 0.05;
  const SampleSizeTexts t = MakeSampleSizeTexts(r, Options{});
  EXPECT_EQ("191", t.sampleSize);
  EXPECT_EQ("7", t.cutpoint);
  EXPECT_EQ("0.0489", t.type1);
  // Type II is 1 - freeProb (1 - 0.960519 = 0.039481 gives "0.0395"), and sensitivity is 1 - typeI
  // (0.951108 gives "0.9511").
  EXPECT_EQ("0.0395", t.type2);
  EXPECT_EQ("0.9511", t.sensitivity);
  EXPECT_EQ("0.9605", t.specificity);
  EXPECT_EQ("0.05", t.targetType1);
  EXPECT_EQ("0.9500", t.targetSensitivity);
  EXPECT_EQ("0.9500", t.targetSpecificity);
  EXPECT_EQ("Calcuated using the Hypergeometric Exact Probability formula.", t.methodCaption);
  EXPECT_EQ(
      "If a random sample of 191 units is taken from a population of 500, and 7 or fewer reactors are "
      "found, the probability that the population is diseased at a prevalence of 5.00% is 0.0489.",
      t.explanation);
  EXPECT_EQ(
      "That is the type I error: a population diseased at this prevalence would show 7 or fewer reactors, and be "
      "declared free, with probability 0.0489. It is not the probability that the population is diseased.",
      t.typeIMeaning);
  // The population is right-aligned in a padded field, so a single-digit value leaves two spaces
  // before it.
  r.populationSize = 5;
  EXPECT_NE(std::string::npos, MakeSampleSizeTexts(r, Options{}).explanation.find("population of  5, and"));
}

}  // namespace
}  // namespace calc
