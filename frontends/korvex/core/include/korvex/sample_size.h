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

class SampleSizeForm {
 public:
  enum Tab { kPriorsTab = 0, kInputTab, kResultTab, kFixedTab, kExtraTab, kGraphTab };
  enum Method { kHypergeometric = 0, kBinomial = 1, kNormal = 2 };

  // Rows: 0 sensitivity, 1 specificity, 2 true prevalence, 3 prior of prevalence.
  std::array<PriorRow, 4> rows;

  // "Input" tab.
  int method_option = kNormal;  // -1 none
  TextField pn;
  int type_option = 0;  // 0 "Type I", 1 "Type II", -1 none
  TextField pi0;
  std::array<TextField, 4> pr;  // p1, p2 (search); p1 (fixed); p2 output (fixed)

  // "Result" tab.
  TextField sn, recx, output;

  // "Fixed n" tab.
  int priors_as_before_option = 0;  // 0 "Yes", 1 "No"
  int fixed_method_option = -1;     // none selected when the form opens
  TextField pnf;
  int fixed_type_option = 0;  // 0 "Type I", 1 "Type II", -1 none
  TextField pi0f, snf, recxf;
  bool calculate_fixed_enabled = true;

  // "Extra Options" tab.
  bool approximate = true;
  TextField mcx, mc, bn, max_pn, max_sn;

  int tab = kPriorsTab;
  bool set_priors_enabled = true;
  bool exit_enabled = true;
  bool help_enabled = true;

  // The last search's records (at most kMaxRecords) and how many count.
  std::vector<SampleSizeRecord> records;
  std::size_t record_count = 0;

  void Activate();
  void SelectTab(int index);
  void SelectMethod(int option);
  void SelectFixedMethod(int option);
  void SelectPriorsAsBefore(int option);
  void SelectTrueDensity(int position);
  void SelectType(int option);
  void SelectFixedType(int option);

  void Calculate(Services& services, CurvePicture& picture);
  void CalculateFixed(Services& services);
  void SetPriors(Services& services);

 private:
  void ClearSearchResult(CurvePicture& picture);

  int method_ = kNormal;
  int fixed_method_ = kHypergeometric;  // 0 until a fixed-sample method is chosen
  bool type_one_ = true;
  bool fixed_type_one_ = true;
};

}  // namespace korvex
