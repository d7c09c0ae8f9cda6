#include "korvex/priors.h"

#include <string>
#include <vector>

#include "frontends/beta_fit_hint.h"
#include "frontends/number_text.h"
#include "korvex/engine_files.h"

namespace korvex {

void ApplyDensityRule(PriorRow& row) {
  const bool shown = row.density != kSingletonDensity;
  row.shapeB.visible = shown;
  row.shapeBLabelVisible = shown;
}

namespace {

struct Statement {
  double conf = 0;
  double p1 = 0;
  double mode = 0;
};

// The captions of a row's Beta parameters, "a_se and b_se".
std::string ShapeCaptions(PriorForm form, std::size_t row) {
  static constexpr std::array<std::string_view, 4> kHerd{"se", "sp", "prev", ""};
  static constexpr std::array<std::string_view, 4> kSample{"se", "sp", "p", "prev"};
  const std::string name(form == PriorForm::HerdPosterior ? kHerd[row % 4] : kSample[row % 4]);
  return "a_" + name + " and b_" + name;
}

bool IsSingleton(const PriorRow& row, PriorForm form) {
  return form == PriorForm::SampleSize && row.hasSingleton && row.relation == kSingleton;
}

}  // namespace

std::string_view StatementCaption(PriorForm form, std::size_t row) {
  static constexpr std::array<std::string_view, 3> kHerd{
      "Prior Information For Sensitivity", "Prior Information For Specificity", "Prior Information For Prevalence"};
  static constexpr std::array<std::string_view, 4> kSample{"Prior Information For Test Sensitivity",
                                                           "Prior Information For Test Specificity", "TRUE prevalence",
                                                           "Prior For prev"};
  if (form == PriorForm::HerdPosterior) return row < kHerd.size() ? kHerd[row] : std::string_view();
  return row < kSample.size() ? kSample[row] : std::string_view();
}

void CopyPrior(const PriorRow& from, PriorRow& to) {
  to.percentSure.text = from.percentSure.text;
  to.relation = from.relation;
  to.percentile.text = from.percentile.text;
  to.mode.text = from.mode.text;
  to.shapeA.text = from.shapeA.text;
  to.shapeB.text = from.shapeB.text;
}

void SetPriors(Services& services, std::span<PriorRow> rows, PriorForm form, TextField*& fieldInError,
               UnitQuestions* questions) {
  Validator check(services, fieldInError, questions);
  std::vector<Statement> st(rows.size());

  for (std::size_t r = 0; r < rows.size(); ++r) {
    PriorRow& row = rows[r];
    const std::string frame = "(" + std::string(StatementCaption(form, r)) + ")";
    if (IsSingleton(row, form)) {
      row.percentSure.text = "100";
      st[r].conf = 1;
      const auto p1 =
          check.Real(row.percentile, kClosedUnit, "Please enter valid number(greater than 0 and less than 1)",
                     "The singleton value " + frame);
      if (!p1) return;
      st[r].p1 = st[r].mode = *p1;
      row.mode.text = frontends::StandardText(*p1);
      continue;
    }
    const auto c = check.Real(row.percentSure, kOpenPercent, "Please enter valid CI%(between 0 and 100)",
                              "The percent sure " + frame);
    if (!c) return;
    st[r].conf = *c / 100;
    const auto p1 = check.Real(row.percentile, kOpenUnit, "Please enter valid number(greater than 0 and less than 1)",
                               "The value the statement bounds " + frame);
    if (!p1) return;
    st[r].p1 = *p1;
    const auto m =
        check.Real(row.mode, kClosedUnit, "Please enter valid number(between zero and one).", "The mode " + frame);
    if (!m) return;
    st[r].mode = *m;
  }

  const bool herd = form == PriorForm::HerdPosterior;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].relation == kGreaterThan && st[r].p1 > st[r].mode) {
      check.Require(false,
                    herd ? "Lower CI value should be less than Mode!" : "Lower CI Value should be less than Mode!",
                    rows[r].percentile);
      return;
    }
    if (rows[r].relation == kLessThan && st[r].p1 < st[r].mode) {
      check.Require(
          false, herd ? "Upper CI value should be greater than Mode!" : "Upper CI Value should be greater than Mode!",
          rows[r].percentile);
      return;
    }
  }

  // The shapes of the previous fitted row go into the next row's input line.
  BetaPrior previous{0, 0};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    PriorRow& row = rows[r];
    if (!herd && r == 2 && row.hasSingletonDensity) {
      row.density = IsSingleton(row, form) ? kSingletonDensity : kBeta;
      ApplyDensityRule(row);
    }
    if (IsSingleton(row, form)) {
      row.shapeA.text = row.shapeB.text = frontends::StandardText(st[r].p1);
      row.shapeB.visible = false;
      row.shapeBLabelVisible = false;
      continue;
    }
    if (row.relation != kGreaterThan && row.relation != kLessThan) continue;
    row.shapeB.visible = true;
    row.shapeBLabelVisible = true;

    frontends::EngineJob job{std::string(kZwg2), std::string(kZwgInput),
                             ZwgInputText(st[r].conf, row.relation, st[r].p1, st[r].mode, previous.a, previous.b),
                             std::string(kZwgOutput)};
    BetaPrior shapes;
    // After a failed run the row keeps its parameters (the message says why).
    if (!RunFormJob(services, job, [&](frontends::DataReader& in) { shapes = ReadShapes(in); })) return;
    if (shapes.a < 0) {
      fieldInError = &row.percentSure;
      Say(services, frontends::NoBetaFitText(st[r].conf, row.relation == kGreaterThan, st[r].p1, st[r].mode) + "\n\n" +
                        std::string(StatementCaption(form, r)) + ": " + ShapeCaptions(form, r) +
                        " keep their previous values on the " +
                        (form == PriorForm::HerdPosterior ? "Options and Output" : "Input") + " tab.");
      return;
    }
    previous = shapes;
    row.shapeA.text = frontends::StandardText(frontends::RoundDecimals(previous.a, 4));
    row.shapeB.text = frontends::StandardText(frontends::RoundDecimals(previous.b, 4));
  }
}

}  // namespace korvex
