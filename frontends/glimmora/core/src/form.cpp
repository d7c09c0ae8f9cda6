#include "glimmora/form.h"

#include <cmath>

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

// The field rule: a number in the user's format within (lo, hi) or [lo, hi];
// a field that fails is emptied and its message shown.
std::optional<double> Check(const Services& services, TextField& field, double lo, double hi, bool closed,
                            std::string_view message) {
  const std::optional<double> v = frontends::ParseField(field.text);
  if (v && (closed ? (*v >= lo && *v <= hi) : (*v > lo && *v < hi))) return v;
  field.text.clear();
  Say(services, message);
  return std::nullopt;
}

}  // namespace

void Form::Activate() {
  relation = kGreaterThan;
  per.text = "95";
  MoveBar(per_bar, 100 - 95, [this](int v) { PerBarChanged(v); });
  p1.text = StandardText(0.7);
  MoveBar(p1_bar, static_cast<int>(std::nearbyint(100 - 0.7 * 100)), [this](int v) { P1BarChanged(v); });
  mode.text = StandardText(0.9);
  MoveBar(mode_bar, 10, [this](int v) { ModeBarChanged(v); });
  MoveBar(stat_bar, 195, [this](int v) { StatBarChanged(v); });
  para1.text.clear();
  para2.text.clear();
}

void Form::PerBarChanged(int value) {
  per_bar = value;
  per.text = std::to_string(100 - value);
}

void Form::P1BarChanged(int value) {
  p1_bar = value;
  p1.text = StandardText(1 - value / 100.0);
}

void Form::ModeBarChanged(int value) {
  mode_bar = value;
  mode.text = StandardText(1 - value / 100.0);
}

void Form::StatBarChanged(int value) {
  stat_bar = value;
  stat3_label = PercentileLabel(value);
  const int row = kTableRows - 1 - value;
  const bool shown = stat_bar_visible && frontends::ParseField(para1.text) && table_filled && scale_digits > 0 &&
                     row >= 0 && row < kTableRows;
  stat[kLowerQuantile] = shown ? Scaled(table[row].quantile) : std::string();
}

void Form::StatLabelDoubleClicked(int index) {
  if (index == kLowerQuantile) stat_bar_visible = !stat_bar_visible;
}

void Form::DensityDoubleClicked() {
  if (density_bold) {
    density_bold = false;
    statement_enabled = true;
  } else {
    density_bold = true;
    statement_enabled = false;
    per.text.clear();
    p1.text.clear();
    mode.text.clear();
  }
  para1.read_only = !para1.read_only;
  para2.read_only = !para2.read_only;
  para1.text.clear();
  para2.text.clear();
}

std::string Form::Scaled(double v) const { return StandardText(RoundDecimals(v, scale_digits)); }

void Form::ClearResults() {
  para1.text.clear();
  para2.text.clear();
  for (std::string& s : stat) s.clear();
  max_density.reset();
}

Form::Outcome Form::SetPriors(Services& services) {
  std::string input;
  if (TypedShapes()) {
    const auto a = Check(services, para1, 0, 100001, false, "Please enter valid parameter a.");
    if (!a) return Outcome::kNotRun;
    const auto b = Check(services, para2, 0, 100001, false, "Please enter valid parameter b.");
    if (!b) return Outcome::kNotRun;
    scale_digits = kShapesDigits;
    input = QkvShapesInput(relation, *a, *b);
  } else {
    scale_digits = kStatementDigits;
    Statement s;
    s.relation = relation;
    const auto c = Check(services, per, 0, 100, false, "Please enter valid CI% (between 0 and 100).");
    if (!c) return Outcome::kNotRun;
    s.conf = *c / 100;
    const auto v = Check(services, p1, 0, 1, false, "Please enter valid number (greater than 0 and less than 1).");
    if (!v) return Outcome::kNotRun;
    s.p1 = *v;
    const auto m = Check(services, mode, 0, 1, true, "Please enter valid number!");
    if (!m) return Outcome::kNotRun;
    s.mode = *m;
    if ((s.mode == 0 || s.mode == 1) && (relation == kGreaterThan || relation == kLessThan)) {
      const double q = relation == kLessThan ? s.conf : 1 - s.conf;
      if ((s.mode == 0 && !(q > s.p1)) || (s.mode == 1 && !(q < s.p1))) {
        Say(services, kModeEdgeMessage);
        return Outcome::kNotRun;
      }
    }
    input = QkvStatementInput(s);
  }

  stat_bar_visible = false;
  stat3_label = kStatLabels[kLowerQuantile];
  if (relation != kGreaterThan && relation != kLessThan) return Outcome::kNotRun;

  // The table of an earlier run never stands for this one.
  table = {};
  table_filled = false;
  QkvOutput out;
  const frontends::EngineJob job{std::string(kQkv2), std::string(kQkvInput), input, std::string(kQkvOutput)};
  if (!frontends::RunJob(services, job, [&out](frontends::DataReader& in) { out = ReadQkvOutput(in); })) {
    ClearResults();
    return Outcome::kCleared;
  }
  if (!out.fitted) {
    ClearResults();
    return Outcome::kCleared;
  }

  table = out.table;
  table_filled = true;
  para1.text = StandardText(RoundDecimals(out.a, 4));
  para2.text = StandardText(RoundDecimals(out.b, 4));
  const double ab = out.a + out.b;
  stat[kMean] = Scaled(out.a / ab);
  stat[kVariance] = StandardText(RoundDecimals(out.a * out.b / (ab * ab * (ab + 1)), kShapesDigits));
  stat[kMedian] = Scaled(table[100].quantile);
  stat[kLowerQuantile] = Scaled(table[5].quantile);
  stat[kUpperQuantile] = Scaled(table[195].quantile);
  max_density = out.max_density;
  return Outcome::kFitted;
}

void Form::Help(Services& services) { platform::ui::show_help(services.ui, kProgram, {}); }

}  // namespace glimmora
