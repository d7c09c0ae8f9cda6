#pragma once
// Korvex's sample-size form over the GUI-free form state: the search over
// sample sizes with its listing and curve, the fixed-sample run and the prior
// fitting.

#include <QImage>

#include <array>
#include <memory>
#include <string>

#include "form_controls.h"
#include "frontends/form_window.h"
#include "korvex/sample_size.h"
#include "navigation.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace korvex {

class CurvePictureLabel;

class SampleSizeWindow : public frontends::FormWindow {
  Q_OBJECT
 public:
  // Starts from `priors` when set, and leaves its priors there (may be null).
  SampleSizeWindow(Services& services, Navigation navigation, SharedPriors* priors = nullptr,
                   QWidget* parent = nullptr);
  ~SampleSizeWindow() override;
  const SampleSizeForm& Form() const { return form_; }
  const QImage& Picture() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void PullOthers() override;
  void PushOthers() override;
  void AfterHandler() override;

  Services& services_;
  Navigation navigation_;
  SampleSizeForm form_;
  SharedPriors* priors_;
  std::string startKey_;  // the inputs as the form opened
  std::unique_ptr<CurvePictureLabel> picture_;
  bool leaving_ = false;

  QTabWidget* tabs_ = nullptr;
  std::array<PriorRowControls, 4> rows_;
  QButtonGroup *method_, *type_, *priorsAsBefore_, *fixedMethod_, *fixedType_;
  QPlainTextEdit* listing_ = nullptr;
  std::string shownListing_;  // the listing the text box holds
  QCheckBox* approximate_ = nullptr;
  QLabel* pictureLabel_ = nullptr;
  QPushButton *setPriors_, *help_, *exit_, *calculate_, *calculateFixed_;
};

}  // namespace korvex
