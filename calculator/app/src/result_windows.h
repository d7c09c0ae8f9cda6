#pragma once
// The two result windows: the analysis result ("Quintara Analysis") and the
// sample-size result ("Quintara Sample Size"). They only display texts that the
// calculator core composes, open at the size those texts need and close with
// their Exit button or Escape.

#include "master_window.h"

#include <calc/result_texts.h>

class QGroupBox;
class QLabel;

namespace quintara {

// The row names of the sample-size result's table, as one text.
inline constexpr const char* kRowNamesText =
    "Type I Error:           Type II Error:       Herd-level Sensitivity: Herd-level Specificity:";

// The note a result window shows in place of results that no longer belong to the inputs.
inline constexpr const char* kOutOfDateNote =
    "No result: the last calculation failed or its inputs have changed. Press Calculate for a new result.";

class AnalysisResultWindow : public MasterWindow {
  Q_OBJECT
 public:
  explicit AnalysisResultWindow(QWidget* parent = nullptr);

  // Fills the window with the texts of an analysis and shows it (not modal).
  void Show(const calc::AnalysisTexts& texts);
  // Empties the results and says that they are out of date (the window stays where it is).
  void Clear();

 private:
  void SetTexts(const calc::AnalysisTexts& texts);

  QLabel* nullValue_;
  QLabel* nullText_;
  QLabel* altValue_;
  QLabel* altText_;
  QLabel* conclusion_;
  QLabel* method_;
  QLabel* outOfDate_;
};

class SampleSizeResultWindow : public MasterWindow {
  Q_OBJECT
 public:
  explicit SampleSizeResultWindow(QWidget* parent = nullptr);

  // Fills the window with the texts of a sample-size search and shows it.
  void Show(const calc::SampleSizeTexts& texts);
  // Empties the results and says that they are out of date (the window stays where it is).
  void Clear();

 private:
  void SetTexts(const calc::SampleSizeTexts& texts);

  QLabel* sampleSize_;
  QLabel* cutpoint_;
  QLabel* type1_;
  QLabel* type2_;
  QLabel* sensitivity_;
  QLabel* specificity_;
  QLabel* targetType1_;
  QLabel* targetType2_;
  QLabel* targetSensitivity_;
  QLabel* targetSpecificity_;
  QGroupBox* methodGroup_;
  QLabel* explanation_;
  QLabel* typeIMeaning_;
  QLabel* tolerance_;
  QLabel* outOfDate_;
};

}  // namespace quintara
