#pragma once
// Korvex's herd-posterior form over the GUI-free form state.

#include "korvex/herd_posterior_form.h"
#include "working_form_window.h"

class QPushButton;

namespace korvex {

class HerdPosteriorWindow : public WorkingFormWindow<HerdPosteriorForm> {
  Q_OBJECT
 public:
  // Starts from `priors` when set, and leaves its priors there (may be null).
  HerdPosteriorWindow(Services& services, Navigation navigation, SharedPriors* priors = nullptr,
                      QWidget* parent = nullptr);

 private:
  void AfterHandler() override;
  void ReturnPressed() override;

  QPushButton* calculate_ = nullptr;
};

}  // namespace korvex
