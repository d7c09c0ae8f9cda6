#pragma once
// The sample-size form's state and handlers, free of widgets: the search over
// sample sizes, the fixed-sample run and the prior fitting.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "frontends/sample_size_plot.h"
#include "korvex/engine_files.h"
#include "korvex/fields.h"
#include "korvex/priors.h"

namespace korvex {

// The "Graph" tab's picture box.
class CurvePicture {
 public:
  virtual ~CurvePicture() = default;
  virtual void Draw(const frontends::SampleSizePlotData& plot) = 0;
  virtual void Clear() = 0;
  // Saves what the picture shows as a bitmap; the problem when it could not.
  virtual std::optional<std::string> Save(const std::string& path) = 0;
};

inline constexpr std::string_view kPictureFile = "Plumex.bmp";
inline constexpr std::string_view kNotSatisfied = "Not Satisfied!";
// Beside x_c after a search by the normal approximation.
inline constexpr std::string_view kTransformedCutPoint =
    "The normal approximation's x_c is a critical value on its transformed scale, not a number of reactors.";
// A fixed-sample Calculate before either method of the "Fixed n" tab is chosen.
inline constexpr std::string_view kNoFixedMethod =
    "Please choose the method for the fixed sample size: Hypergeometric or Binomial.";

class SampleSizeForm {
 public:
  enum Tab { kPriorsTab = 0, kInputTab, kResultTab, kFixedTab, kExtraTab, kGraphTab };
  enum Method { kHypergeometric = 0, kBinomial = 1, kNormal = 2 };

  SampleSizeForm();

  // Rows: 0 sensitivity, 1 specificity, 2 true prevalence, 3 prior of prevalence.
  std::array<PriorRow, 4> rows;

  // "Input" tab.
  int methodOption = kNormal;                              // the search's method; -1 none (the normal approximation)
  TextField populationSize = Field(kPopulationSizeField);  // N
  int typeOption = 0;                                      // 0 "Type I", 1 "Type II"; -1 none (Type I)
  TextField designPrevalence = Field(kDesignPrevalenceField);  // prev0
  TextField p1 = Field(kP1Field), p2 = Field(kP2Field);        // the probability targets

  // "Result" tab.
  TextField foundSampleSize;  // n_c, or "Not Satisfied!"
  TextField foundCutPoint;    // x_c
  std::string cutPointNote;   // what x_c is when it is not a count (kTransformedCutPoint), else empty
  TextField listing;          // the engine's output records

  // "Fixed n" tab.
  int priorsAsBeforeOption = 0;  // 0 "Yes", 1 "No"
  int fixedMethodOption = -1;    // none selected when the form opens (N is then checked as for hypergeometric)
  TextField fixedPopulationSize = Field(kFixedPopulationSizeField);
  int fixedTypeOption = 0;  // 0 "Type I", 1 "Type II"; -1 none (Type I)
  TextField fixedDesignPrevalence = Field(kFixedDesignPrevalenceField);
  TextField fixedSampleSize = Field(kFixedSampleSizeField);
  TextField fixedP1 = Field(kFixedP1Field);
  TextField fixedProbability, fixedReactors;  // the result of the run
  bool calculateFixedEnabled = true;

  // "Extra Options" tab.
  bool approximate = true;
  TextField dataMonteCarloSize = Field(kDataMonteCarloSizeField);  // Monte Carlo size of the simulated data
  TextField monteCarloSize = Field(kMonteCarloSizeField);
  TextField burnIn = Field(kBurnInField);
  TextField maxPopulationSize = Field(kMaxPopulationSizeField);
  TextField maxSampleSize = Field(kMaxSampleSizeField);

  int tab = kPriorsTab;
  // The field the last handler's failed check is about (the window puts the
  // focus there), or null.
  TextField* fieldInError = nullptr;
  bool setPriorsEnabled = true;
  bool exitEnabled = true;
  bool helpEnabled = true;

  // The last search's records (at most kMaxRecords) and how many count.
  std::vector<SampleSizeRecord> records;
  std::size_t recordCount = 0;

  void Activate();
  void SelectTab(int index);
  void SelectMethod(int option);
  void SelectFixedMethod(int option);
  void SelectPriorsAsBefore(int option);
  void SelectTrueDensity(int position);
  void SelectType(int option);
  void SelectFixedType(int option);

  // The search. Before its engine runs, "Plumex.bmp" of an earlier search is
  // removed; it is written again only with a curve, so that it always shows
  // the search whose output file lies beside it.
  void Calculate(Services& services, CurvePicture& picture);
  void CalculateFixed(Services& services);
  void SetPriors(Services& services);
  // Return in a text box: "Set Priors" on the "Priors" tab, the fixed-sample
  // Calculate on "Fixed n", the search's Calculate on the others.
  void ReturnPressed(Services& services, CurvePicture& picture);

  // After any change of the inputs: the search's result (n_c, x_c, listing,
  // records and curve) and the fixed-sample result are each emptied once an
  // input they were computed from differs.
  void InputsChanged(CurvePicture& picture);

  // The priors of sensitivity, specificity and prevalence (rows 0, 1 and 3)
  // from and to the other working form.
  void TakePriors(const SharedPriors& priors);
  void GivePriors(SharedPriors& priors) const;

  // The inputs the search and the fixed-sample run read, each as one text.
  std::string SearchKey() const;
  std::string FixedKey() const;
  // Every input as one text.
  std::string InputsKey() const { return SearchKey() + FixedKey(); }

 private:
  void ClearSearchResult(CurvePicture& picture);
  void ClearFixedResult();
  std::string PriorsKey() const;

  std::string searchKey_;  // the inputs of the search shown, empty when none
  std::string fixedKey_;   // the inputs of the fixed-sample result shown
  UnitQuestions questions_;
};

}  // namespace korvex
