#include "calc/result_texts.h"

#include <optional>

#include "calc/errors.h"
#include "calc/number_text.h"
#include "calc/sample_size_search.h"

namespace calc {
AnalysisTexts MakeAnalysisTexts(const CalcState& s, const Options& options) {
  const double alphaStar = FieldNumber(options.typeIText);
  const double betaStar = FieldNumber(options.typeIIText);
  // 1 - FreeSum is taken in extended precision, as the comparisons were.
  const extended alt = 1.0L - s.freeSum;
  const std::string x = IntText(s.reactorCount);
  const std::string n = IntText(s.sampleSize);
  // p is the design prevalence. c1 is the confidence of freedom, 1 minus the diseased-population
  // tail. c2 is the confidence of disease, the disease-free probability of fewer than x reactors.
  const std::string p = FixedText(100.0 * s.prevalence, 2, 4);
  const std::string c1 = FixedText(100.0 * (1.0 - s.diseasedSum), 2, 3);
  const std::string c2 = FixedText(100.0 * s.freeSum, 2, 3);

  AnalysisTexts t;
  t.nullValue = FixedText(s.diseasedSum, 2, 6);
  t.altValue = FixedText(static_cast<double>(alt), 2, 6);
  t.calculationMethod = "Calculated using the " +
                        MethodName(options.formula, options.infinitePopulationThreshold, s.populationSize) +
                        " formula.";
  t.nullText = "This is the probability of observing " + x + " reactors or fewer in a sample" + " of " + n +
               " animals from a population with a disease prevalence" + " of " + p + "%.";
  t.altText = "This is the probability of observing " + x + " reactors or more in a sample" + " of " + n +
              " animals from a disease free population.";
  // The null hypothesis (diseased at p) stands unless diseasedSum is below alpha*, and freedom
  // needs alt above beta*. For example, with both targets at 0.05, diseasedSum 0.03 and alt 0.40
  // give the third sentence at a c1 of 97. A tie, alt == beta*, falls in the first sentence when
  // the null stands and in the fourth when it is rejected.
  if (s.diseasedSum >= alphaStar) {
    if (alt >= betaStar) {
      t.conclusion =
          "These results are not adequate to reject the null hypothesis and conclude that the population is "
          "free from disease.  The sample size was too small to distinguish a population with prevalence of " +
          p + "% from a disease free population.";
    } else {
      t.conclusion =
          "These results are not adequate to conclude that the population is free from disease (at the "
          "expected minimum prevalence of " +
          p + "%).  " + "The confidence level is only " + c1 + "%.  We may conclude that " +
          "the population is diseased at a confidence level of " + c2 + "%.";
    }
  } else if (alt > betaStar) {
    t.conclusion =
        "These results are adequate to reject the null hypothesis and conclude that the population is free "
        "from disease (at the expected minimum prevalence of " +
        p + "%) at the " + c1 + "% " + "confidence level.";
  } else {
    t.conclusion =
        "These results are adequate to reject the null hypothesis but not to accept the alternate "
        "hypothesis.  We may conclude that the population is not free from disease, but that the "
        "prevalence is less than " +
        p + "%.";
  }
  return t;
}

SampleSizeTexts MakeSampleSizeTexts(const SampleSizeResult& r, const Options& options) {
  const double alphaStar = FieldNumber(options.typeIText);
  const double betaStar = FieldNumber(options.typeIIText);
  SampleSizeTexts t;
  t.sampleSize = IntText(r.sampleSize);
  t.cutpoint = IntText(r.cutpoint);
  t.type1 = FixedText(r.typeI, 2, 4);
  // freeProb is the disease-free probability of cut-point or fewer reactors. So 1 - freeProb is
  // the type II error, freeProb is the herd specificity and 1 - typeI is the herd sensitivity.
  t.type2 = FixedText(static_cast<double>(1.0L - r.freeProb), 2, 4);
  t.sensitivity = FixedText(static_cast<double>(1.0L - r.typeI), 2, 4);
  t.specificity = FixedText(r.freeProb, 2, 4);
  t.targetType1 = options.typeIText;
  t.targetType2 = options.typeIIText;
  t.targetSensitivity = FixedText(static_cast<double>(1.0L - alphaStar), 2, 4);
  t.targetSpecificity = FixedText(static_cast<double>(1.0L - betaStar), 2, 4);
  t.methodCaption = "Calcuated using the " +
                    MethodName(options.formula, options.infinitePopulationThreshold, r.populationSize) + " formula.";
  t.explanation = "If a random sample of " + IntText(r.sampleSize) + " units is taken from a population of " +
                  IntText(r.populationSize, 2) + ", and " + IntText(r.cutpoint) +
                  " or fewer reactors are found, the probability that " +
                  "the population is diseased at a prevalence of " + FixedText(100.0 * r.prevalence, 2, 2) + "% is " +
                  FixedText(r.typeI, 0, 4) + ".";
  // The sentence above reads as if it gave the chance that the population is diseased; say what the number is.
  t.typeIMeaning = "That is the type I error: a population diseased at this prevalence would show " +
                   IntText(r.cutpoint) + " or fewer reactors, and be declared free, with probability " +
                   FixedText(r.typeI, 0, 4) + ". It is not the probability that the population is diseased.";
  // The search accepts a type I error within its tolerance above the target; say so, and say it
  // plainly when this result is such a case.
  const std::string accepts = "accepts a type I error up to " + FixedText(kTypeITolerance, 0, 4) + " above its target.";
  t.tolerance = r.typeI > alphaStar ? "The type I error achieved, " + FixedText(r.typeI, 0, 6) +
                                          ", is above the target " + options.typeIText + ": the search " + accepts
                                    : "The search " + accepts;
  return t;
}

}  // namespace calc
