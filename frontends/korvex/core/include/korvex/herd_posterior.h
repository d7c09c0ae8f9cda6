#pragma once
// The herd-posterior form's state and handlers, free of widgets: the window
// copies its controls into this state, calls a handler, and shows the state.

#include <array>

#include "korvex/fields.h"
#include "korvex/priors.h"

namespace korvex {

class HerdPosteriorForm {
 public:
  enum Tab { kPriorsTab = 0, kOptionsTab = 1, kExtraTab = 2 };
  enum Method { kHypergeometric = 0, kBinomial = 1 };

  // Rows: 0 sensitivity, 1 specificity, 2 prevalence.
  std::array<PriorRow, 3> rows;
  int method_option = kBinomial;  // the selected method option
  TextField pn;                   // N
  TextField x, sn, pi0;           // reactors, sample size, prev0
  TextField ci;                   // interval percent
  std::array<TextField, 4> out;   // P(H_0|data), estimate, lower, upper
  TextField max_pn, max_sn, mc, bn;
  int tab = kPriorsTab;
  bool calculate_enabled = false;
  bool set_priors_enabled = true;

  // The defaults, restored each time the form is shown.
  void Activate();
  void SelectMethod(int option);
  void SelectTab(int index);

  void Calculate(Services& services);
  void SetPriors(Services& services);

 private:
  int method_ = kBinomial;
};

}  // namespace korvex
