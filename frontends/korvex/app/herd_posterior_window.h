#pragma once
// Korvex's herd-posterior form over the GUI-free form state: each handler
// copies the controls into the state, calls the state's handler and shows the
// state again.

#include <array>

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
  HerdPosteriorWindow(Services& services, Navigation navigation, QWidget* parent = nullptr);
  const HerdPosteriorForm& form() const { return form_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void PullOthers() override;
  void PushOthers() override;

  Services& services_;
  Navigation navigation_;
  HerdPosteriorForm form_;
  bool leaving_ = false;

  QTabWidget* tabs_ = nullptr;
  std::array<PriorRowControls, 3> rows_;
  QButtonGroup* method_ = nullptr;
  QPushButton *set_priors_, *calculate_, *help_, *exit_;
};

}  // namespace korvex
