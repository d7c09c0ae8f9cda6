#pragma once
// Korvex's herd-posterior form over the GUI-free form state: each handler
// copies the controls into the state, calls the state's handler and shows the
// state again.

#include <array>
#include <string>

#include "form_controls.h"
#include "frontends/form_window.h"
#include "korvex/herd_posterior.h"
#include "navigation.h"

class QButtonGroup;
class QPushButton;
class QTabWidget;

namespace korvex {

class HerdPosteriorWindow : public frontends::FormWindow {
  Q_OBJECT
 public:
  // Starts from `priors` when set, and leaves its priors there (may be null).
  HerdPosteriorWindow(Services& services, Navigation navigation, SharedPriors* priors = nullptr,
                      QWidget* parent = nullptr);
  const HerdPosteriorForm& Form() const { return form_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void PullOthers() override;
  void PushOthers() override;
  void AfterHandler() override;

  Services& services_;
  Navigation navigation_;
  HerdPosteriorForm form_;
  SharedPriors* priors_;
  std::string startKey_;  // the inputs as the form opened
  bool leaving_ = false;

  QTabWidget* tabs_ = nullptr;
  std::array<PriorRowControls, 3> rows_;
  QButtonGroup* method_ = nullptr;
  QPushButton *setPriors_, *calculate_, *help_, *exit_;
};

}  // namespace korvex
