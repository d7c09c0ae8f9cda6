/*
 * Implements the form's state changes. The scroll-bar handlers keep each statement field and its
 * bar in step, and the density switch toggles between a statement and typed shapes. SetPriors
 * validates, runs QKV2 through frontends::RunJob, and fills the shapes, statistics, table and
 * legend. fittedKey_ records the inputs of the fit shown; InputsChanged compares later edits
 * against it and empties the results once they differ. The quantile bar reads its statistic from
 * the table a fit left, so it shows nothing until tableFilled and scaleDigits are set.
 */
#include "glimmora/form.h"

#include <algorithm>
#include <cmath>

#include "frontends/beta_fit_hint.h"
#include "frontends/field_rules.h"
#include "frontends/number_text.h"
#include "platform/ui/ui_services.h"

namespace glimmora {

using frontends::RoundDecimals;
using frontends::StandardText;

const std::string kModeEdgeMessage =
    "(1) mode = 0 (1), confidence level > (<) percentile for 'less than' case.\r\n\r\n"
    "(2) mode = 0 (1), 1- confidence level > (<) percentile for 'greater than' case.";

std::string PercentileLabel(int value) {
  // Value 195 gives 2.5, 5 gives 97.5 and 100 gives 50. The bar's row, 200 - value, holds the
  // quantile at that probability.
  const double percent = (1.0 - value / 200.0) * 100.0;
  return frontends::PictureText(RoundDecimals(percent, 1)) + "% :";
}

const frontends::FieldSpec kPercentSureField{.label = "% sure that x",
                                             .message = "Please enter valid CI% (between 0 and 100).",
                                             .range = frontends::kOpenPercent,
                                             .unitQuestion = true,
                                             .name = "The percent sure (% sure that x)"};
// x may be a prevalence, for which 0.005 is an ordinary value: no question.
const frontends::FieldSpec kValueField{.message = "Please enter valid number (greater than 0 and less than 1).",
                                       .range = frontends::kOpenUnit,
                                       .name = "The value x is compared with"};
const frontends::FieldSpec kModeField{.label = "and Mode at :",
                                      .message = "Please enter valid number!",
                                      .range = frontends::kClosedUnit,
                                      .name = "The mode"};
const frontends::FieldSpec kShapeAField{
    .label = "a :", .message = "Please enter valid parameter a.", .range = {0, false, 100001, false}};
const frontends::FieldSpec kShapeBField{
    .label = "b :", .message = "Please enter valid parameter b.", .range = {0, false, 100001, false}};

namespace {

// A scroll bar's Change handler runs only when its value changes.
template <class Handler>
void MoveBar(int& bar, int value, Handler changed) {
  // An unchanged value skips the handler, so a bar already in place leaves its field's text as it
  // is.
  if (bar != value) changed(value);
}

// A statement bar: the field's value at bar position b is top - b * step.
struct BarScale {
  ScrollRange range;
  double top;
  double step;
  // For percent sure, top 100 and step 1 make bar 5 read 95. For the percentile and mode, top 1
  // and step 0.01 make bar 30 read 0.7 and bar 10 read 0.9.
  double ValueAt(int bar) const { return top - bar * step; }
  double PositionOf(double value) const { return (top - value) / step; }
};
constexpr BarScale kPercentScale{kPercentBar, 100, 1};
constexpr BarScale kPercentileScale{kPercentileBar, 1, 0.01};
constexpr BarScale kModeScale{kModeBar, 1, 0.01};

// The bar's new position after it moved from `from` to `to`: a field whose
// value lies between two places of the bar steps from that value to the next
// place in the bar's direction, and on by the rest of the steps.
int SteppedPosition(const BarScale& scale, const TextField& field, int from, int to) {
  const std::optional<double> typed = frontends::ParseField(field.text);
  // When the field holds no number, or the bar did not move, the bar simply takes its new value.
  if (!typed || to == from) return to;
  const double position = scale.PositionOf(*typed);
  // The tolerance absorbs floating error: 0.7 gives (1 - 0.7) / 0.01 = 29.999..., which counts as
  // place 30.
  if (std::fabs(position - std::nearbyint(position)) < 1e-6) return to;  // on a place of the bar
  const int steps = to - from;
  // Typed 50.5 in percent sure is position 49.5. Moving to a higher position steps to 50 (value
  // 50), and moving to a lower one steps to 49 (value 51); further steps add on from there,
  // clamped to the bar's range.
  const double next = steps > 0 ? std::ceil(position) + (steps - 1) : std::floor(position) + (steps + 1);
  return static_cast<int>(std::clamp(next, double(scale.range.min), double(scale.range.max)));
}

// The bar's place nearest to the field's value (the bar stays where it is
// when the field holds no number).
void Follow(const BarScale& scale, const TextField& field, int& bar) {
  const std::optional<double> typed = frontends::ParseField(field.text);
  if (!typed) return;
  // The position is rounded to the nearest place, then clamped. A mode of 0.123 gives 87.7, so the
  // bar goes to 88; a percentile of 0.999 gives 0.1, which clamps to 1.
  const double position =
      std::clamp(std::nearbyint(scale.PositionOf(*typed)), double(scale.range.min), double(scale.range.max));
  bar = static_cast<int>(position);
}

std::string StatementWords(const TextField& percent, int relation, const TextField& value, const TextField& mode) {
  // Any relation other than kLessThan reads as "greater than".
  return percent.text + " % sure that x is " + std::string(kRelations[relation == kLessThan ? 1 : 0]) + " " +
         value.text + ", mode " + mode.text;
}

}  // namespace

void Form::Activate() {
  relation = kGreaterThan;
  // Each text is set before its bar moves, so SteppedPosition finds the value on a place of the
  // bar and the handler lands exactly on the target.
  percentSure.text = "95";
  MoveBar(percentBar, 100 - 95, [this](int v) { PercentBarChanged(v); });
  percentile.text = StandardText(0.7);
  MoveBar(percentileBar, static_cast<int>(std::nearbyint(100 - 0.7 * 100)), [this](int v) { PercentileBarChanged(v); });
  mode.text = StandardText(0.9);
  MoveBar(modeBar, 10, [this](int v) { ModeBarChanged(v); });
  // Position 195 reads row 5, the 2.5 % quantile.
  MoveBar(quantileBar, 195, [this](int v) { QuantileBarChanged(v); });
  shapeA.text.clear();
  shapeB.text.clear();
}

void Form::PercentBarChanged(int value) {
  percentBar = SteppedPosition(kPercentScale, percentSure, percentBar, value);
  // The field is rewritten from the bar as a whole number, so a typed 50.5 becomes 51 or 50.
  percentSure.text = std::to_string(100 - percentBar);
}

void Form::PercentileBarChanged(int value) {
  percentileBar = SteppedPosition(kPercentileScale, percentile, percentileBar, value);
  percentile.text = StandardText(kPercentileScale.ValueAt(percentileBar));
}

void Form::ModeBarChanged(int value) {
  modeBar = SteppedPosition(kModeScale, mode, modeBar, value);
  mode.text = StandardText(kModeScale.ValueAt(modeBar));
}

void Form::FollowTypedValues() {
  Follow(kPercentScale, percentSure, percentBar);
  Follow(kPercentileScale, percentile, percentileBar);
  Follow(kModeScale, mode, modeBar);
}

void Form::QuantileBarChanged(int value) {
  quantileBar = value;
  quantileLabel = PercentileLabel(value);
  // Row 200 - value: value 195 reads row 5, where x = 0.025.
  const int row = kTableRows - 1 - value;
  // The quantile is shown only while the bar is visible, shapeA holds a number and a fit has
  // filled the table and set the scale. Otherwise the lower quantile is emptied.
  const bool shown = quantileBarVisible && frontends::ParseField(shapeA.text) && tableFilled && scaleDigits > 0 &&
                     row >= 0 && row < kTableRows;
  statistics[kLowerQuantile] = shown ? Scaled(table[row].quantile) : std::string();
}

void Form::StatisticLabelDoubleClicked(int index) {
  if (index == kLowerQuantile) quantileBarVisible = !quantileBarVisible;
}

void Form::DensityDoubleClicked(const Services& services) {
  // What the switch empties: the statement on the way to typed shapes, the
  // typed shapes on the way back.
  const bool loses = densityBold ? !(shapeA.text.empty() && shapeB.text.empty())
                                 : !(percentSure.text.empty() && percentile.text.empty() && mode.text.empty());
  if (loses && !services.ui.AskYesNo(densityBold ? kToStatementQuestion : kToShapesQuestion, services.program.name,
                                     platform::ui::Answer::No))
    return;
  SwitchDensityMode();
}

void Form::SwitchDensityMode() {
  if (densityBold) {
    densityBold = false;
    statementEnabled = true;
  } else {
    densityBold = true;
    statementEnabled = false;
    percentSure.text.clear();
    percentile.text.clear();
    mode.text.clear();
  }
  // Both shape fields flip together, so from read-only they become editable exactly when
  // densityBold is set.
  shapeA.readOnly = !shapeA.readOnly;
  shapeB.readOnly = !shapeB.readOnly;
  shapeA.text.clear();
  shapeB.text.clear();
}

// scaleDigits is 4 or 9 once SetPriors has passed validation, and 0 before that.
std::string Form::Scaled(double v) const { return frontends::DecimalsText(v, scaleDigits); }

std::string Form::InputsKey() const {
  // Typed shapes are inputs; a statement's shapes are results.
  std::string key = std::to_string(relation) + (TypedShapes() ? "|typed|" : "|statement|");
  // A statement's shapes are left out of the key because SetPriors writes them; including them
  // would make every fit look like a change.
  if (TypedShapes()) return key + shapeA.text + '|' + shapeB.text;
  return key + percentSure.text + '|' + percentile.text + '|' + mode.text;
}

bool Form::InputsChanged() {
  // If no fit is shown, or the inputs are the same, there is nothing to empty. Clearing the key
  // makes later calls return false until the next fit.
  if (fittedKey_.empty() || fittedKey_ == InputsKey()) return false;
  fittedKey_.clear();
  // Typed shapes are the user's inputs and stay; a statement's shapes were results and are
  // emptied.
  if (!TypedShapes()) {
    shapeA.text.clear();
    shapeB.text.clear();
  }
  for (std::string& s : statistics) s.clear();
  maxDensity.reset();
  pictureLegend.clear();
  table = {};
  tableFilled = false;
  return true;
}

void Form::ClearResults() {
  shapeA.text.clear();
  shapeB.text.clear();
  for (std::string& s : statistics) s.clear();
  maxDensity.reset();
  pictureLegend.clear();
}

Form::Outcome Form::SetPriors(Services& services) {
  // Whatever happens below, the results of earlier inputs go.
  fittedKey_.clear();
  std::string input;
  std::optional<Statement> statement;
  frontends::Validator check(services, fieldInError, &questions_);
  if (TypedShapes()) {
    const auto a = check.Real(shapeA);
    if (!a) return Outcome::NotRun;
    const auto b = check.Real(shapeB);
    if (!b) return Outcome::NotRun;
    // The scale is set before the run: 9 decimals for typed shapes, 4 for a statement.
    scaleDigits = kShapesDigits;
    input = QkvShapesInput(relation, *a, *b);
  } else {
    scaleDigits = kStatementDigits;
    Statement s;
    s.relation = relation;
    const auto c = check.Real(percentSure);
    if (!c) return Outcome::NotRun;
    // The percent becomes a fraction: 95 gives conf 0.95.
    s.conf = *c / 100;
    const auto v = check.Real(percentile);
    if (!v) return Outcome::NotRun;
    s.p1 = *v;
    const auto m = check.Real(mode);
    if (!m) return Outcome::NotRun;
    s.mode = *m;
    if (relation == kGreaterThan || relation == kLessThan) {
      // The mode rule is checked only when a relation is chosen. The refusal puts the error on the
      // value field.
      if (const auto breach = frontends::ModeEdgeRule({s.conf, relation == kGreaterThan, s.p1, s.mode})) {
        check.Refuse(
            kModeEdgeMessage + "\n\nThis statement breaks (" + std::to_string(breach->rule) + "). " + breach->text,
            percentile);
        return Outcome::NotRun;
      }
    }
    input = QkvStatementInput(s);
    statement = s;
  }
  // The legend is built from the field texts now, before the run writes the shapes.
  const std::string legend = statement ? StatementWords(percentSure, relation, percentile, mode) : "a and b typed";

  quantileBarVisible = false;
  quantileLabel = kStatisticLabels[kLowerQuantile];
  // The quantile bar is hidden and its label reset above, even when the missing relation stops the
  // run here.
  if (relation != kGreaterThan && relation != kLessThan) return Outcome::NotRun;

  // The table of an earlier run never stands for this one.
  table = {};
  tableFilled = false;
  QkvOutput out;
  const frontends::EngineJob job{std::string(kQkv2), std::string(kQkvInput), input, std::string(kQkvOutput)};
  // When RunJob returns false, the shapes, statistics and legend are emptied.
  if (!frontends::RunJob(services, job, [&out](frontends::DataReader& in) { out = ReadQkvOutput(in); })) {
    ClearResults();
    return Outcome::Cleared;
  }
  if (!out.fitted) {
    ClearResults();
    // A statement gets the hint naming what to change; typed shapes get the plain message.
    Say(services, statement ? frontends::NoBetaFitText(
                                  {statement->conf, relation == kGreaterThan, statement->p1, statement->mode})
                            : std::string(frontends::kNoBetaFit));
    return Outcome::Cleared;
  }

  table = out.table;
  tableFilled = true;
  // In typed mode this rewrites the user's text to four decimals, and the key taken below uses
  // that rewritten text.
  shapeA.text = frontends::DecimalsText(out.a, 4);
  shapeB.text = frontends::DecimalsText(out.b, 4);
  const double ab = out.a + out.b;
  // The mean is a / (a + b) and the variance is ab / ((a + b)^2 (a + b + 1)), the variance always
  // to 9 decimals; a = b = 2 gives 0.5 and 0.05.
  statistics[kMean] = Scaled(out.a / ab);
  statistics[kVariance] = frontends::DecimalsText(out.a * out.b / (ab * ab * (ab + 1)), kShapesDigits);
  // The quantiles are read at rows 100, 5 and 195, the probabilities 0.5, 0.025 and 0.975.
  statistics[kMedian] = Scaled(table[100].quantile);
  statistics[kLowerQuantile] = Scaled(table[5].quantile);
  statistics[kUpperQuantile] = Scaled(table[195].quantile);
  maxDensity = out.maxDensity;
  pictureLegend = {legend, "a = " + shapeA.text + ", b = " + shapeB.text};
  // The key is taken last so it matches the shape texts just written.
  fittedKey_ = InputsKey();
  return Outcome::Fitted;
}

void Form::Help(Services& services) { frontends::ShowHelp(services.ui, services.program, kHelpTopic); }

}  // namespace glimmora
