/*
 * Describes each prior row of the herd and sample-size forms and turns the rows' statements into
 * beta shapes. Two constant tables hold the per-row field specs, and ResetRows points a form's
 * fields at them; their static storage keeps those pointers valid for as long as the rows exist.
 * SetPriors first reads every row's statement. It then refuses any row whose bound sits on the
 * wrong side of its mode or that breaks the mode-edge rule. Finally it fits the rows in order by
 * running the kZwg2 engine, feeding each fit the shapes of the previous fitted row.
 */
#include "korvex/priors.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frontends/beta_fit_hint.h"
#include "frontends/number_text.h"
#include "korvex/engine_files.h"

namespace korvex {

namespace {

// Shared by the percentile and singleton-value fields of every row.
constexpr std::string_view kNumberMessage = "Please enter valid number(greater than 0 and less than 1)";

// The descriptions of a row: its frames, the statement's labels, the
// parameters' labels and messages, the tabs, and whether its statement's
// proportions ask about the other unit (the test's rows: a value below 1 %
// is implausible there, while a prevalence of 0.5 % is ordinary).
constexpr PriorRowSpecs Row(std::string_view statementFrame, std::string_view priorFrame, std::string_view percentLabel,
                            std::string_view aLabel, std::string_view bLabel, std::string_view aMessage,
                            std::string_view bMessage, std::string_view priorsTab, std::string_view parametersTab,
                            bool testRow) {
  // Only percentSure always asks about the unit; the percentile and mode ask only on test rows.
  // The percentile gets no label and the shapes no frame or name, so those stay at their defaults.
  // The singleton shape reuses the a label and message but takes the closed 0..1 range instead of
  // the positive one, so a fixed prevalence may be 0 or 1.
  return PriorRowSpecs{
      .statementFrame = statementFrame,
      .priorFrame = priorFrame,
      .percentSure = {.label = percentLabel,
                      .message = "Please enter valid CI%(between 0 and 100)",
                      .range = kOpenPercent,
                      .unitQuestion = true,
                      .frame = statementFrame,
                      .tab = priorsTab},
      .percentile = {.message = kNumberMessage,
                     .range = kOpenUnit,
                     .unitQuestion = testRow,
                     .name = "The value the statement bounds",
                     .frame = statementFrame,
                     .tab = priorsTab},
      .mode = {.label = "and Mode at :",
               .message = "Please enter valid number(between zero and one).",
               .range = kClosedUnit,
               .unitQuestion = testRow,
               .name = "The mode",
               .frame = statementFrame,
               .tab = priorsTab},
      .shapeA = {.label = aLabel, .message = aMessage, .range = kPositive, .tab = parametersTab},
      .shapeB = {.label = bLabel, .message = bMessage, .range = kPositive, .tab = parametersTab},
      .singletonValue = {.message = kNumberMessage,
                         .range = kClosedUnit,
                         .name = "The singleton value",
                         .frame = statementFrame,
                         .tab = priorsTab},
      .singletonShape = {.label = aLabel,
                         .message = aMessage,
                         .range = kClosedUnit,
                         .name = "The singleton value of the TRUE prevalence (a_p)",
                         .tab = parametersTab},
  };
}

// Priors tabs of the herd and sample-size forms, stored in each row's statement fields.
constexpr std::string_view kHerdPriorsTab = "Determine Priors";
constexpr std::string_view kSamplePriorsTab = "Priors";

// Herd rows in the order se, sp, prev; only the first two are test rows, and all their shapes live
// on the options tab.
constexpr std::array<PriorRowSpecs, 3> kHerdRows{
    Row("Prior Information For Sensitivity", "Prior for se", "% sure that se", "a_se :", "b_se :",
        "Please enter valid para1 for se", "Please enter valid para2 for se", kHerdPriorsTab, kOptionsTabName, true),
    Row("Prior Information For Specificity", "Prior for sp", "% sure that sp", "a_sp :", "b_sp :",
        "Please enter valid para1 for sp", "Please enter valid para2 for sp", kHerdPriorsTab, kOptionsTabName, true),
    Row("Prior Information For Prevalence", "Prior for prev", "% sure that prev",
        "a_prev :", "b_prev :", "Please enter valid para1 for prev", "Please enter valid para2 for prev",
        kHerdPriorsTab, kOptionsTabName, false),
};

// Sample-size rows: se, sp, the TRUE prevalence (row 2, the only one that may be a singleton) and
// the prior for prev (row 3), with shapes on the Input tab. The forms address these rows by index,
// so the order matters.
constexpr std::array<PriorRowSpecs, 4> kSampleRows{
    Row("Prior Information For Test Sensitivity", "Prior For se", "% sure that se", "a_se :", "b_se :",
        "Please enter valid para1 for se", "Please enter valid para2 for se", kSamplePriorsTab, kInputTabName, true),
    Row("Prior Information For Test Specificity", "Prior For sp", "% sure that sp", "a_sp :", "b_sp :",
        "Please enter valid para1 for sp", "Please enter valid para2 for sp", kSamplePriorsTab, kInputTabName, true),
    Row("TRUE prevalence", "TRUE prevalence", "% sure that prev",
        "a_p :", "b_p :", "Please enter valid para1 for True prev", "Please enter valid para2 for True prev",
        kSamplePriorsTab, kInputTabName, false),
    Row("Prior For prev", "Prior for prev", "% sure that prev",
        "a_prev :", "b_prev :", "Please enter valid para1 for prev", "Please enter valid para2 for prev",
        kSamplePriorsTab, kInputTabName, false),
};

// A row is a singleton only in the sample-size form, and only when it offers a singleton and its
// relation is set to one; herd rows never are.
bool IsSingleton(const PriorRow& row, PriorForm form) {
  return form == PriorForm::SampleSize && row.hasSingleton && row.relation == kSingleton;
}

// "a_se and b_se keep their previous values on the Input tab."
std::string KeptParameters(const PriorRowSpecs& specs) {
  // Both names come from the labels, but the tab is taken from the a shape alone, which in every
  // table row equals the b shape's tab.
  return std::string(frontends::LabelWords(specs.shapeA.label)) + " and " +
         std::string(frontends::LabelWords(specs.shapeB.label)) + " keep their previous values on the " +
         std::string(specs.shapeA.tab) + " tab.";
}

}  // namespace

// An index past the table's end is clamped to its last row: herd row 5 gets the prev specs at
// index 2, sample row 7 those at index 3.
const PriorRowSpecs& RowSpecs(PriorForm form, std::size_t row) {
  if (form == PriorForm::HerdPosterior) return kHerdRows[std::min(row, kHerdRows.size() - 1)];
  return kSampleRows[std::min(row, kSampleRows.size() - 1)];
}

// Wipes every row's text and flags, then reattaches the specs. The two singleton specs are not
// attached; SetPriors and the validators pass them explicitly when a row is a singleton.
void ResetRows(std::span<PriorRow> rows, PriorForm form) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    PriorRow& row = rows[r];
    row = PriorRow{};
    const PriorRowSpecs& specs = RowSpecs(form, r);
    row.percentSure.spec = &specs.percentSure;
    row.percentile.spec = &specs.percentile;
    row.mode.spec = &specs.mode;
    row.shapeA.spec = &specs.shapeA;
    row.shapeB.spec = &specs.shapeB;
  }
}

void ApplyDensityRule(PriorRow& row) {
  // Only the b shape and its label depend on the density; the a shape stays visible, since it
  // holds the singleton value.
  const bool shown = row.density != kSingletonDensity;
  row.shapeB.visible = shown;
  row.shapeBLabelVisible = shown;
}

// Copies only the typed texts and the relation; the target's specs, visibility, density and
// singleton flags stay as they were.
void CopyPrior(const PriorRow& from, PriorRow& to) {
  to.percentSure.text = from.percentSure.text;
  to.relation = from.relation;
  to.percentile.text = from.percentile.text;
  to.mode.text = from.mode.text;
  to.shapeA.text = from.shapeA.text;
  to.shapeB.text = from.shapeB.text;
}

// Runs in four passes, each stopping at the first refusal: read every row, check each bound
// against its mode, check the mode-edge rule, then fit. Shapes change only in the last pass, so a
// refusal in the first three leaves every row's shapes untouched.
void SetPriors(Services& services, std::span<PriorRow> rows, PriorForm form, TextField*& fieldInError,
               UnitQuestions* questions) {
  Validator check(services, fieldInError, questions);
  // One statement per row, indexed like rows.
  std::vector<frontends::BetaStatement> st(rows.size());

  for (std::size_t r = 0; r < rows.size(); ++r) {
    PriorRow& row = rows[r];
    st[r].greater = row.relation == kGreaterThan;
    // A singleton is a certainty: its percent is forced to 100, and its value serves as both bound
    // and mode. For example, 0.2 gives conf 1, p1 0.2 and mode 0.2, and the mode field then shows
    // 0.2.
    if (IsSingleton(row, form)) {
      row.percentSure.text = "100";
      st[r].conf = 1;
      const auto p1 = check.Real(row.percentile, RowSpecs(form, r).singletonValue);
      if (!p1) return;
      st[r].p1 = st[r].mode = *p1;
      row.mode.text = frontends::StandardText(*p1);
      continue;
    }
    const auto c = check.Real(row.percentSure);
    if (!c) return;
    // Percent to fraction: 95 becomes 0.95.
    st[r].conf = *c / 100;
    const auto p1 = check.Real(row.percentile);
    if (!p1) return;
    st[r].p1 = *p1;
    const auto m = check.Real(row.mode);
    if (!m) return;
    st[r].mode = *m;
  }

  const bool herd = form == PriorForm::HerdPosterior;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // A greater-than statement gives a lower bound that may not exceed the mode, and a less-than
    // one gives an upper bound that may not fall below it. For example, se > 0.8 with mode 0.9
    // passes, while se > 0.95 with mode 0.9 is refused; equal values pass. The two forms' messages
    // differ only in capitals.
    if (rows[r].relation == kGreaterThan && st[r].p1 > st[r].mode) {
      check.Refuse(herd ? "Lower CI value should be less than Mode!" : "Lower CI Value should be less than Mode!",
                   rows[r].percentile);
      return;
    }
    if (rows[r].relation == kLessThan && st[r].p1 < st[r].mode) {
      check.Refuse(herd ? "Upper CI value should be greater than Mode!" : "Upper CI Value should be greater than Mode!",
                   rows[r].percentile);
      return;
    }
  }

  // A mode of 0 or 1 is fitted by a formula whose prior has its mode at the
  // other end when the statement breaks the rule of that mode.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Singletons and rows with neither relation have nothing to fit, so the rule does not apply to
    // them.
    if (rows[r].relation != kGreaterThan && rows[r].relation != kLessThan) continue;
    if (const auto breach = frontends::ModeEdgeRule(st[r])) {
      check.Refuse(std::string(frontends::kNoBetaFit) + " (" + std::string(RowSpecs(form, r).statementFrame) + ")\n\n" +
                       breach->text,
                   rows[r].percentile);
      return;
    }
  }

  // The shapes of the previous fitted row go into the next row's input line.
  BetaPrior previous{0, 0};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    PriorRow& row = rows[r];
    // In the sample form, the TRUE prevalence row's density follows its relation, singleton or
    // beta, before its shapes are shown.
    if (!herd && r == 2 && row.hasSingletonDensity) {
      row.density = IsSingleton(row, form) ? kSingletonDensity : kBeta;
      ApplyDensityRule(row);
    }
    // Both shapes hold the singleton value and the b shape is hidden; no engine run is needed.
    if (IsSingleton(row, form)) {
      row.shapeA.text = row.shapeB.text = frontends::StandardText(st[r].p1);
      row.shapeB.visible = false;
      row.shapeBLabelVisible = false;
      continue;
    }
    if (row.relation != kGreaterThan && row.relation != kLessThan) continue;
    // A fitted row always shows both shapes, undoing any hiding left from an earlier singleton
    // choice.
    row.shapeB.visible = true;
    row.shapeBLabelVisible = true;

    frontends::EngineJob job{std::string(kZwg2), std::string(kZwgInput),
                             ZwgInputText(st[r].conf, row.relation, st[r].p1, st[r].mode, previous.a, previous.b),
                             std::string(kZwgOutput)};
    BetaPrior shapes;
    // After a failed run the row keeps its parameters (the message says why).
    if (!RunFormJob(services, job, [&](frontends::DataReader& in) { shapes = ReadShapes(in); })) return;
    // A negative a shape means no beta fits: the focus goes to the percent field and the message
    // names the row's frame. Rows fitted before this one keep their new shapes, and later rows
    // keep their old ones.
    if (shapes.a < 0) {
      fieldInError = &row.percentSure;
      const PriorRowSpecs& specs = RowSpecs(form, r);
      Say(services,
          frontends::NoBetaFitText(st[r]) + "\n\n" + std::string(specs.statementFrame) + ": " + KeptParameters(specs));
      return;
    }
    previous = shapes;
    // The shapes are shown with 4 decimals, while previous keeps full precision for the next row's
    // input.
    row.shapeA.text = frontends::DecimalsText(previous.a, 4);
    row.shapeB.text = frontends::DecimalsText(previous.b, 4);
  }
}

}  // namespace korvex
