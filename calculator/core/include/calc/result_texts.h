#pragma once
// The texts of the two result windows, as pure functions of the calculation
// state, the options and the search result. The windows only display them.
#include <string>

#include "calc/calculation_state.h"

namespace calc {

inline constexpr const char* kAnalysisWindowCaption = "Quintara Analysis";
inline constexpr const char* kSampleSizeWindowCaption = "Quintara Sample Size";

// The analysis result window.
struct AnalysisTexts {
  std::string nullValue;          // NullValue: DiseasedSum, 6 decimals
  std::string altValue;           // AltValue: 1 - FreeSum, 6 decimals
  std::string calculationMethod;  // CalculationMethod
  std::string nullText;           // NullText
  std::string altText;            // AltText
  std::string conclusion;         // ConcLabel, one of four branches
};

// Throws InvalidInput when the type I or II text of the options is not a number.
AnalysisTexts MakeAnalysisTexts(const CalcState& state, const Options& options);

// What an interactive sample-size search leaves for its result window.
struct SampleSizeResult {
  int sampleSize = 0;
  int cutpoint = 0;
  int populationSize = 0;
  double typeI = 0.0;     // achieved type I error
  double freeProb = 0.0;  // achieved P(c or fewer reactors | free), the herd specificity
  double prevalence = 0.0;
};

// The sample-size result window.
struct SampleSizeTexts {
  std::string sampleSize;         // LSampSize
  std::string cutpoint;           // LCutpoint
  std::string type1;              // Ltype1
  std::string type2;              // Ltype2
  std::string sensitivity;        // Lsens
  std::string specificity;        // LSpec
  std::string targetType1;        // LTtype1 (as typed)
  std::string targetType2;        // LTtype2 (as typed)
  std::string targetSensitivity;  // LTSens
  std::string targetSpecificity;  // LTSpec
  std::string methodCaption;      // CalcGroupBox caption
  std::string explanation;        // LExplanation
  std::string typeIMeaning;       // what the number of LExplanation is: the type I error
  std::string tolerance;          // LTolerance: how far above its target the type I error may be
};

// Throws InvalidInput when the type I or II text of the options is not a number.
SampleSizeTexts MakeSampleSizeTexts(const SampleSizeResult& result, const Options& options);

}  // namespace calc
