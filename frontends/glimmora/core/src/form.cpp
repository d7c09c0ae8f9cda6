#include "glimmora/form.h"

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
  const double percent = (1.0 - value / 200.0) * 100.0;
  return frontends::PictureText(RoundDecimals(percent, 1)) + "% :";
}

namespace {

// A scroll bar's Change handler runs only when its value changes.
template <class Handler>
void MoveBar(int& bar, int value, Handler changed) {
  if (bar != value) changed(value);
}

// The field rule: a number in the user's format within the field's range; a
// percent or proportion field's value that looks like the other unit asks
// first. A field that fails keeps its text (the window selects it), its
// message is shown with the sentence naming the field and its range, and it
// becomes the field in error.
std::optional<double> Check(const Services& services, TextField& field, const frontends::FieldRange& range,
                            std::string_view message, std::string_view caption, TextField*& fieldInError,
                            frontends::UnitQuestions& questions) {
  std::optional<double> v = frontends::ParseField(field.text);
  if (v) v = questions.Settle(services, &field, field.text, caption, range, *v);
  if (v && range.Contains(*v)) return v;
  fieldInError = &field;
  Say(services, frontends::RefusalText(message, caption, range));
  return std::nullopt;
}

constexpr frontends::FieldRange kShapeRange{0, false, 100001, false};
constexpr frontends::FieldRange kPercentRange{0, false, 100, false, frontends::Unit::Percent};
constexpr frontends::FieldRange kOpenUnit{0, false, 1, false, frontends::Unit::Proportion};
constexpr frontends::FieldRange kClosedUnit{0, true, 1, true, frontends::Unit::Proportion};

}  // namespace

void Form::Activate() {
  relation = kGreaterThan;
  percentSure.text = "95";
  MoveBar(percentBar, 100 - 95, [this](int v) { PercentBarChanged(v); });
  percentile.text = StandardText(0.7);
  MoveBar(percentileBar, static_cast<int>(std::nearbyint(100 - 0.7 * 100)), [this](int v) { PercentileBarChanged(v); });
  mode.text = StandardText(0.9);
  MoveBar(modeBar, 10, [this](int v) { ModeBarChanged(v); });
  MoveBar(quantileBar, 195, [this](int v) { QuantileBarChanged(v); });
  shapeA.text.clear();
  shapeB.text.clear();
}

void Form::PercentBarChanged(int value) {
  percentBar = value;
  percentSure.text = std::to_string(100 - value);
}

void Form::PercentileBarChanged(int value) {
  percentileBar = value;
  percentile.text = StandardText(1 - value / 100.0);
}

void Form::ModeBarChanged(int value) {
  modeBar = value;
  mode.text = StandardText(1 - value / 100.0);
}

void Form::QuantileBarChanged(int value) {
  quantileBar = value;
  quantileLabel = PercentileLabel(value);
  const int row = kTableRows - 1 - value;
  const bool shown = quantileBarVisible && frontends::ParseField(shapeA.text) && tableFilled && scaleDigits > 0 &&
                     row >= 0 && row < kTableRows;
  statistics[kLowerQuantile] = shown ? Scaled(table[row].quantile) : std::string();
}

void Form::StatisticLabelDoubleClicked(int index) {
  if (index == kLowerQuantile) quantileBarVisible = !quantileBarVisible;
}

void Form::DensityDoubleClicked() {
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
  shapeA.readOnly = !shapeA.readOnly;
  shapeB.readOnly = !shapeB.readOnly;
  shapeA.text.clear();
  shapeB.text.clear();
}

std::string Form::Scaled(double v) const { return StandardText(RoundDecimals(v, scaleDigits)); }

std::string Form::InputsKey() const {
  // Typed shapes are inputs; a statement's shapes are results.
  std::string key = std::to_string(relation) + (TypedShapes() ? "|typed|" : "|statement|");
  if (TypedShapes()) return key + shapeA.text + '|' + shapeB.text;
  return key + percentSure.text + '|' + percentile.text + '|' + mode.text;
}

bool Form::InputsChanged() {
  if (fittedKey_.empty() || fittedKey_ == InputsKey()) return false;
  fittedKey_.clear();
  if (!TypedShapes()) {
    shapeA.text.clear();
    shapeB.text.clear();
  }
  for (std::string& s : statistics) s.clear();
  maxDensity.reset();
  table = {};
  tableFilled = false;
  return true;
}

void Form::ClearResults() {
  shapeA.text.clear();
  shapeB.text.clear();
  for (std::string& s : statistics) s.clear();
  maxDensity.reset();
}

Form::Outcome Form::SetPriors(Services& services) {
  fieldInError = nullptr;
  // Whatever happens below, the results of earlier inputs go.
  fittedKey_.clear();
  std::string input;
  std::optional<Statement> statement;
  if (TypedShapes()) {
    const auto a =
        Check(services, shapeA, kShapeRange, "Please enter valid parameter a.", "a", fieldInError, questions_);
    if (!a) return Outcome::NotRun;
    const auto b =
        Check(services, shapeB, kShapeRange, "Please enter valid parameter b.", "b", fieldInError, questions_);
    if (!b) return Outcome::NotRun;
    scaleDigits = kShapesDigits;
    input = QkvShapesInput(relation, *a, *b);
  } else {
    scaleDigits = kStatementDigits;
    Statement s;
    s.relation = relation;
    const auto c = Check(services, percentSure, kPercentRange, "Please enter valid CI% (between 0 and 100).",
                         "The percent sure (% sure that x)", fieldInError, questions_);
    if (!c) return Outcome::NotRun;
    s.conf = *c / 100;
    const auto v = Check(services, percentile, kOpenUnit, "Please enter valid number (greater than 0 and less than 1).",
                         "The value x is compared with", fieldInError, questions_);
    if (!v) return Outcome::NotRun;
    s.p1 = *v;
    const auto m =
        Check(services, mode, kClosedUnit, "Please enter valid number!", "The mode", fieldInError, questions_);
    if (!m) return Outcome::NotRun;
    s.mode = *m;
    if ((s.mode == 0 || s.mode == 1) && (relation == kGreaterThan || relation == kLessThan)) {
      const double q = relation == kLessThan ? s.conf : 1 - s.conf;
      if ((s.mode == 0 && !(q > s.p1)) || (s.mode == 1 && !(q < s.p1))) {
        fieldInError = &percentile;
        Say(services, kModeEdgeMessage);
        return Outcome::NotRun;
      }
    }
    input = QkvStatementInput(s);
    statement = s;
  }

  quantileBarVisible = false;
  quantileLabel = kStatisticLabels[kLowerQuantile];
  if (relation != kGreaterThan && relation != kLessThan) return Outcome::NotRun;

  // The table of an earlier run never stands for this one.
  table = {};
  tableFilled = false;
  QkvOutput out;
  const frontends::EngineJob job{std::string(kQkv2), std::string(kQkvInput), input, std::string(kQkvOutput)};
  if (!frontends::RunJob(services, job, [&out](frontends::DataReader& in) { out = ReadQkvOutput(in); })) {
    ClearResults();
    return Outcome::Cleared;
  }
  if (!out.fitted) {
    ClearResults();
    Say(services,
        statement ? frontends::NoBetaFitText(statement->conf, relation == kGreaterThan, statement->p1, statement->mode)
                  : std::string(frontends::kNoBetaFit));
    return Outcome::Cleared;
  }

  table = out.table;
  tableFilled = true;
  shapeA.text = StandardText(RoundDecimals(out.a, 4));
  shapeB.text = StandardText(RoundDecimals(out.b, 4));
  const double ab = out.a + out.b;
  statistics[kMean] = Scaled(out.a / ab);
  statistics[kVariance] = StandardText(RoundDecimals(out.a * out.b / (ab * ab * (ab + 1)), kShapesDigits));
  statistics[kMedian] = Scaled(table[100].quantile);
  statistics[kLowerQuantile] = Scaled(table[5].quantile);
  statistics[kUpperQuantile] = Scaled(table[195].quantile);
  maxDensity = out.maxDensity;
  fittedKey_ = InputsKey();
  return Outcome::Fitted;
}

void Form::Help(Services& services) { frontends::ShowHelp(services.ui, services.program, kHelpTopic); }

}  // namespace glimmora
