#pragma once
// The two result windows: the analysis result ("Quintara Analysis") and the
// sample-size result ("Quintara Sample Size"). They only display texts that the
// calculator core composes.

#include "master_window.h"

#include <calc/result_texts.h>

class QGroupBox;
class QLabel;

namespace quintara {

class TAnalysisResultsForm : public TTarvelinMasterForm {
  Q_OBJECT
 public:
  explicit TAnalysisResultsForm(QWidget* parent = nullptr);

  // Fills the window with the texts of an analysis and shows it (not modal).
  void FormShow(const calc::AnalysisTexts& texts);

  QGroupBox* NullGroupBox;
  QLabel* NullValue;
  QLabel* NullText;
  QGroupBox* AltGroupBox;
  QLabel* AltValue;
  QLabel* AltText;
  QGroupBox* ConcGroupBox;
  QLabel* ConcLabel;
  QLabel* CalculationMethod;
};

class TSSResultsForm : public TTarvelinMasterForm {
  Q_OBJECT
 public:
  explicit TSSResultsForm(QWidget* parent = nullptr);

  // Fills the window with the texts of a sample-size search and shows it.
  void FormShow(const calc::SampleSizeTexts& texts);

  QLabel* LSampSize;
  QLabel* LCutpoint;
  QLabel* RowLabel;
  QLabel* Ltype1;
  QLabel* Ltype2;
  QLabel* Lsens;
  QLabel* LSpec;
  QLabel* LTtype1;
  QLabel* LTtype2;
  QLabel* LTSens;
  QLabel* LTSpec;
  QGroupBox* CalcGroupBox;
  QLabel* LExplanation;
};

}  // namespace quintara
