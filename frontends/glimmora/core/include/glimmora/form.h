#pragma once
// The form of Glimmora without its widgets: the statement fields and their
// scroll bars, the typed-shapes mode, the statistics with the quantile scroll
// bar, and "Set Priors" (validate, write "QKVinput.txt", run QKV2, read the
// shapes and the density table, show the statistics). The Qt window copies its
// widgets into this state, calls a handler and shows the state again.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/field_rules.h"
#include "frontends/front_end_ui.h"
#include "frontends/text_field.h"
#include "glimmora/qkv_files.h"

namespace glimmora {

using frontends::Say;
using frontends::Services;
using frontends::TextField;

inline constexpr std::string_view kProgram = "Glimmora";
inline constexpr std::string_view kPicture = "Glimmora.bmp";
// The anchor of the form's section in the help page "Glimmora.html".
inline constexpr std::string_view kHelpTopic = "glimmora";

// Scroll-bar ranges (vertical bars: the value grows downwards).
struct ScrollRange {
  int min, max, smallStep, largeStep;
};
inline constexpr ScrollRange kPercentBar{1, 99, 1, 1};
inline constexpr ScrollRange kPercentileBar{1, 99, 1, 1};
inline constexpr ScrollRange kModeBar{0, 100, 1, 1};
inline constexpr ScrollRange kQuantileBar{1, 199, 1, 10};

inline constexpr std::array<std::string_view, 2> kRelations{"greater than", "less than"};
inline constexpr std::string_view kBetaEntry = "    Beta";
inline constexpr std::array<std::string_view, 5> kStatisticLabels{
    "Mean   :", "Variance :", "Median :", "2.5% :", "97.5% :"};
enum Statistic { kMean = 0, kVariance = 1, kMedian = 2, kLowerQuantile = 3, kUpperQuantile = 4 };

// Decimals the statistics are rounded to (the display scale S = 10^digits):
// 4 after a run from a statement, 9 after a run from typed shapes; the
// variance always 9.
inline constexpr int kStatementDigits = 4;
inline constexpr int kShapesDigits = 9;

// Label of the quantile scroll bar at `value`: the percentile (1 - value/200)
// x 100 with one decimal, as a picture number, then "% :" (195 -> " 2.5% :").
std::string PercentileLabel(int value);

// The message when a statement with its mode at 0 or 1 cannot hold; the
// refusal adds the sentence naming the rule the statement breaks and what to
// change (frontends::ModeEdgeRule).
extern const std::string kModeEdgeMessage;

// When QKV2 finds no Beta distribution for the statement, the message is
// frontends::NoBetaFitText: kNoBetaFit and the change that would let one fit.

// The fields' descriptions.
extern const frontends::FieldSpec kPercentSureField;
extern const frontends::FieldSpec kValueField;
extern const frontends::FieldSpec kModeField;
extern const frontends::FieldSpec kShapeAField;
extern const frontends::FieldSpec kShapeBField;

// Asked before the double-click on "Density:" empties what was typed.
inline constexpr std::string_view kToShapesQuestion =
    "Type a and b yourself? The statement (% sure, the value and the mode) is emptied.";
inline constexpr std::string_view kToStatementQuestion = "Go back to a statement? The a and b you typed are emptied.";

class Form {
 public:
  // Statement fields.
  TextField percentSure{kPercentSureField};
  int relation = kNoRelation;
  TextField percentile{kValueField};  // the value the statement bounds
  TextField mode{kModeField};
  int percentBar = kPercentBar.min;
  int percentileBar = kPercentileBar.min;
  int modeBar = kModeBar.min;
  bool statementEnabled = true;  // the "Input Information" frame

  // Prior: typed shapes while both fields are editable.
  bool densityBold = false;  // "Density:" bold and red in typed mode
  TextField shapeA = frontends::ReadOnlyField(kShapeAField);
  TextField shapeB = frontends::ReadOnlyField(kShapeBField);

  // Statistics, and the scroll bar that reads off the lower quantile.
  std::array<std::string, 5> statistics;
  std::string quantileLabel{kStatisticLabels[kLowerQuantile]};
  int quantileBar = kQuantileBar.min;
  bool quantileBarVisible = false;

  // The field the last "Set Priors" found in error (the window puts the focus
  // there), or null.
  TextField* fieldInError = nullptr;

  // The last run.
  DensityTable table{};
  bool tableFilled = false;          // the table holds the shapes shown
  int scaleDigits = 0;               // 0 until a run has set the scale
  std::optional<double> maxDensity;  // set when a plot is due

  // Defaults of the statement, and a and b emptied.
  void Activate();

  // The scroll bars' Change handlers (each sets the bar's value first). A
  // step starts from the value in the field: typed 50.5, one step up gives
  // 51 and one down 50.
  void PercentBarChanged(int value);
  void PercentileBarChanged(int value);
  void ModeBarChanged(int value);
  void QuantileBarChanged(int value);
  // After typing: each bar moves (silently) to the nearest place to its
  // field's value, so that its next step starts there.
  void FollowTypedValues();

  // Double-click on a statistics label: the 2.5 % label (3) shows or hides
  // the quantile scroll bar.
  void StatisticLabelDoubleClicked(int index);
  // Double-click on "Density:": switches between the statement and typed a,
  // b. When that empties what the user typed, asks first (No, the default
  // button, keeps everything as it is).
  void DensityDoubleClicked(const Services& services);

  bool TypedShapes() const { return !shapeA.readOnly && !shapeB.readOnly; }

  // "Set Priors". Fitted: the shapes, statistics and table were read and a
  // plot is due (max_density set). Cleared: the engine found no fit or the
  // run failed (each with a message); the results and the plot are emptied.
  // NotRun: a field failed or no relation is chosen; nothing changed but
  // the quantile bar, hidden.
  enum class Outcome { NotRun, Cleared, Fitted };
  Outcome SetPriors(Services& services);

  // What the saved picture says besides the density: the statement (or that
  // a and b were typed), and a and b, as at the last fit.
  std::vector<std::string> pictureLegend;

  // After any change of the inputs: the shapes (from a statement), the
  // statistics and the density table of the last fit are emptied once an
  // input they were computed from differs. True when they were, so the
  // window clears the picture too.
  bool InputsChanged();
  // Every input as one text.
  std::string InputsKey() const;

  // "Help": shows Glimmora's help page at kHelpTopic, or says that none is
  // installed.
  static void Help(Services& services);

 private:
  void ClearResults();
  std::string Scaled(double v) const;

  void SwitchDensityMode();

  std::string fittedKey_;  // the inputs of the fit shown, empty when none
  frontends::UnitQuestions questions_;
};

}  // namespace glimmora
