#pragma once
// Korvex's sample-size form over the GUI-free form state: the search over
// sample sizes with its listing and curve, the fixed-sample run and the prior
// fitting.

#include <QImage>

#include <memory>
#include <string>

#include "korvex/sample_size_form.h"
#include "working_form_window.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace korvex {

class CurvePictureLabel;

class SampleSizeWindow : public WorkingFormWindow<SampleSizeForm> {
  Q_OBJECT
 public:
  // Starts from `priors` when set, and leaves its priors there (may be null).
  SampleSizeWindow(Services& services, Navigation navigation, SharedPriors* priors = nullptr,
                   QWidget* parent = nullptr);
  ~SampleSizeWindow() override;
  const QImage& Picture() const;

 private:
  void PullOptions() override;
  void PushOptions() override;
  void AfterHandler() override;
  void ReturnPressed() override;

  std::unique_ptr<CurvePictureLabel> picture_;
  QButtonGroup *type_, *priorsAsBefore_, *fixedMethod_, *fixedType_;
  QPlainTextEdit* listing_ = nullptr;
  std::string shownListing_;  // the listing the text box holds
  QCheckBox* approximate_ = nullptr;
  QLabel* pictureLabel_ = nullptr;
  QLabel* cutPointNote_ = nullptr;
  QPushButton *calculate_, *calculateFixed_;
};

}  // namespace korvex
