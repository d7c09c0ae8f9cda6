#include "korvex/priors.h"

#include <vector>

#include "frontends/number_text.h"
#include "korvex/engine_files.h"

namespace korvex {

void ApplyDensityRule(PriorRow& row) {
  const bool shown = row.density != kSingletonDensity;
  row.shape_b.visible = shown;
  row.shape_b_label_visible = shown;
}

namespace {

struct Statement {
  double conf = 0;
  double p1 = 0;
  double mode = 0;
};

bool IsSingleton(const PriorRow& row, PriorForm form) {
  return form == PriorForm::SampleSize && row.has_singleton && row.relation == kSingleton;
}

}  // namespace

void SetPriors(Services& services, std::span<PriorRow> rows, PriorForm form, TextField*& field_in_error) {
  Validator check(services, field_in_error);
  std::vector<Statement> st(rows.size());

  for (std::size_t r = 0; r < rows.size(); ++r) {
    PriorRow& row = rows[r];
    if (IsSingleton(row, form)) {
      row.percent_sure.text = "100";
      st[r].conf = 1;
      const auto p1 =
          check.real(row.percentile, kClosedUnit, "Please enter valid number(greater than 0 and less than 1)");
      if (!p1) return;
      st[r].p1 = st[r].mode = *p1;
      row.mode.text = frontends::StandardText(*p1);
      continue;
    }
    const auto c = check.real(row.percent_sure, kOpenPercent, "Please enter valid CI%(between 0 and 100)");
    if (!c) return;
    st[r].conf = *c / 100;
    const auto p1 = check.real(row.percentile, kOpenUnit, "Please enter valid number(greater than 0 and less than 1)");
    if (!p1) return;
    st[r].p1 = *p1;
    const auto m = check.real(row.mode, kClosedUnit, "Please enter valid number(between zero and one).");
    if (!m) return;
    st[r].mode = *m;
  }

  const bool herd = form == PriorForm::HerdPosterior;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].relation == kGreaterThan && st[r].p1 > st[r].mode) {
      check.require(false,
                    herd ? "Lower CI value should be less than Mode!" : "Lower CI Value should be less than Mode!",
                    rows[r].percentile);
      return;
    }
    if (rows[r].relation == kLessThan && st[r].p1 < st[r].mode) {
      check.require(
          false, herd ? "Upper CI value should be greater than Mode!" : "Upper CI Value should be greater than Mode!",
          rows[r].percentile);
      return;
    }
  }

  // The shapes of the previous fitted row go into the next row's input line.
  BetaPrior previous{0, 0};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    PriorRow& row = rows[r];
    if (!herd && r == 2 && row.has_singleton_density) {
      row.density = IsSingleton(row, form) ? kSingletonDensity : kBeta;
      ApplyDensityRule(row);
    }
    if (IsSingleton(row, form)) {
      row.shape_a.text = row.shape_b.text = frontends::StandardText(st[r].p1);
      row.shape_b.visible = false;
      row.shape_b_label_visible = false;
      continue;
    }
    if (row.relation != kGreaterThan && row.relation != kLessThan) continue;
    row.shape_b.visible = true;
    row.shape_b_label_visible = true;

    frontends::EngineJob job{std::string(kZwg2), std::string(kZwgInput),
                             ZwgInputText(st[r].conf, row.relation, st[r].p1, st[r].mode, previous.a, previous.b),
                             std::string(kZwgOutput)};
    BetaPrior shapes;
    if (!RunJob(services, job, [&](frontends::DataReader& in) { shapes = ReadShapes(in); })) {
      row.shape_a.text.clear();
      row.shape_b.text.clear();
      return;
    }
    previous = shapes;
    if (previous.a < 0) {
      row.shape_a.text.clear();
      row.shape_b.text.clear();
    } else {
      row.shape_a.text = frontends::StandardText(frontends::RoundDecimals(previous.a, 4));
      row.shape_b.text = frontends::StandardText(frontends::RoundDecimals(previous.b, 4));
    }
  }
}

}  // namespace korvex
