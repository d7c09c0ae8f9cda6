#pragma once
// The herd-posterior form's state and handlers, free of widgets: the window
// copies its controls into this state, calls a handler, and shows the state.

#include <array>
#include <string>

#include "korvex/fields.h"
#include "korvex/priors.h"

namespace korvex {

class HerdPosteriorForm {
 public:
  enum Tab { kPriorsTab = 0, kOptionsTab = 1, kExtraTab = 2 };
  enum Method { kHypergeometric = 0, kBinomial = 1 };

  HerdPosteriorForm();

  // Rows: 0 sensitivity, 1 specificity, 2 prevalence.
  std::array<PriorRow, 3> rows;
  int methodOption = kBinomial;                                // the selected method option: the method of a Calculate
  TextField populationSize = Field(kHerdPopulationSizeField);  // N
  TextField reactors = Field(kReactorsField);                  // x
  TextField sampleSize = Field(kHerdSampleSizeField);          // n
  TextField designPrevalence = Field(kHerdDesignPrevalenceField);  // prev0
  TextField intervalPercent = Field(kIntervalPercentField);        // the credible interval's percent
  // P(H_0|data), estimate, lower and upper limit.
  std::array<TextField, 4> results{frontends::ReadOnlyField(), frontends::ReadOnlyField(), frontends::ReadOnlyField(),
                                   frontends::ReadOnlyField()};
  TextField maxPopulationSize = Field(kMaxPopulationSizeField);
  TextField maxSampleSize = Field(kMaxSampleSizeField);
  TextField monteCarloSize = Field(kHerdMonteCarloSizeField);
  TextField burnIn = Field(kBurnInField);
  int tab = kPriorsTab;
  // The field the last handler's failed check is about (the window puts the
  // focus there), or null.
  TextField* fieldInError = nullptr;
  bool calculateEnabled = false;
  bool setPriorsEnabled = true;

  // The defaults, restored each time the form is shown.
  void Activate();
  void SelectMethod(int option);
  void SelectTab(int index);

  void Calculate(Services& services);
  void SetPriors(Services& services);
  // Return in a text box: "Set Priors" on the priors tab, Calculate on the
  // others.
  void ReturnPressed(Services& services);

  // After any change of the inputs: the results of the last Calculate are
  // emptied once an input they were computed from differs.
  void InputsChanged();

  // The priors of sensitivity, specificity and prevalence from and to the
  // other working form.
  void TakePriors(const SharedPriors& priors);
  void GivePriors(SharedPriors& priors) const;

  // Every input as one text: two states with the same key show the same
  // inputs.
  std::string InputsKey() const;

 private:
  std::string resultsKey_;  // the inputs the results were computed from
  UnitQuestions questions_;
};

}  // namespace korvex
