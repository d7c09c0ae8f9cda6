#pragma once
// Korvex's fields: the one description of each field of its two working forms
// (the label the window shows, the name a refusal gives it, the program's own
// message, the range it accepts), read by the windows and by the field rule
// (frontends/field_rules.h); a failing field's message box is captioned
// "Korvex" (OK button, no icon). The prior rows' fields are described in
// priors.h.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/field_rules.h"
#include "frontends/front_end_ui.h"
#include "frontends/text_field.h"

namespace korvex {

using frontends::Bound;
using frontends::FieldRange;
using frontends::FieldSpec;
using frontends::kClosedUnit;
using frontends::kNoBound;
using frontends::kNonNegative;
using frontends::kOpenPercent;
using frontends::kOpenUnit;
using frontends::kPositive;
using frontends::Say;
using frontends::Services;
using frontends::Shade;
using frontends::SourceOf;
using frontends::TextField;
using frontends::Unit;
using frontends::UnitQuestions;
using frontends::Validator;

inline constexpr FieldRange kMonteCarlo{99.0, false, kNoBound, false};              // > 99
inline constexpr FieldRange kTarget{0.0, false, 1.00001, false, Unit::Proportion};  // p2: 1 passes

// The tabs fields are on.
inline constexpr std::string_view kOptionsTabName = "Options and Output";  // herd posterior
inline constexpr std::string_view kInputTabName = "Input";                 // sample size
inline constexpr std::string_view kFixedTabName = "Fixed n";               // sample size
inline constexpr std::string_view kExtraTabName = "Extra Options";         // both

// ---- both forms' "Extra Options" ---------------------------------------------
inline constexpr FieldSpec kMaxPopulationSizeField{.label = "Max no. Population Size :",
                                                   .message = "Please enter valid MAX population size!",
                                                   .range = kPositive,
                                                   .whole = true,
                                                   .tab = kExtraTabName};
inline constexpr FieldSpec kMaxSampleSizeField{.label = "Max no. Sample Size :",
                                               .message = "Please enter valid MAX sample size!",
                                               .range = kPositive,
                                               .whole = true,
                                               .tab = kExtraTabName};
inline constexpr FieldSpec kBurnInField{.label = "Burn-in Size for binomial Case :",
                                        .message = "Please enter valid burn-in size!",
                                        .range = kNonNegative,
                                        .whole = true,
                                        .tab = kExtraTabName};

// The fields both forms have, each on its own tab.
constexpr FieldSpec PopulationSizeField(std::string_view tab) {
  return {
      .label = "N :", .message = "Please enter valid Population size!", .range = kPositive, .whole = true, .tab = tab};
}
constexpr FieldSpec DesignPrevalenceField(std::string_view tab) {
  return {.label = "prev0 :",
          .message = "Please enter valid prev0(greater than 0 and less than 1)",
          .range = kOpenUnit,
          .tab = tab};
}

// The target p1 of the search and of the fixed-sample run.
constexpr FieldSpec P1Field(std::string_view label, std::string_view tab) {
  return {.label = label, .message = "Please enter valid P1!", .range = kOpenUnit, .unitQuestion = true, .tab = tab};
}

// ---- the herd-posterior form ---------------------------------------------------
inline constexpr FieldSpec kHerdPopulationSizeField = PopulationSizeField(kOptionsTabName);
inline constexpr FieldSpec kReactorsField{.label = "no. reactors :",
                                          .message = "Please enter valid no. reactors!",
                                          .range = kNonNegative,
                                          .whole = true,
                                          .tab = kOptionsTabName};
inline constexpr FieldSpec kHerdSampleSizeField{.label = "Sample Size :",
                                                .message = "Please enter valid sample size!",
                                                .range = kPositive,
                                                .whole = true,
                                                .tab = kOptionsTabName};
inline constexpr FieldSpec kHerdDesignPrevalenceField = DesignPrevalenceField(kOptionsTabName);
inline constexpr FieldSpec kIntervalPercentField{.label = "% C.I. :",
                                                 .message = "Please enter valid CI%(between 0 and 100)",
                                                 .range = kOpenPercent,
                                                 .unitQuestion = true,
                                                 .name = "The percent of the credible interval (% C.I.)",
                                                 .tab = kOptionsTabName};
inline constexpr FieldSpec kHerdMonteCarloSizeField{.label = "Monto Carlo Size for binomial Case :",
                                                    .message = "Please enter valid Monte Carlo size(>99)!",
                                                    .range = kMonteCarlo,
                                                    .whole = true,
                                                    .tab = kExtraTabName};

// ---- the sample-size form ------------------------------------------------------
inline constexpr FieldSpec kPopulationSizeField = PopulationSizeField(kInputTabName);
inline constexpr FieldSpec kDesignPrevalenceField = DesignPrevalenceField(kInputTabName);
inline constexpr FieldSpec kP1Field = P1Field("  p1 :", kInputTabName);
inline constexpr FieldSpec kP2Field{.label = " p2  :",
                                    .message = "Please enter valid P2!",
                                    .range = kTarget,
                                    .unitQuestion = true,
                                    .tab = kInputTabName};
inline constexpr FieldSpec kFixedPopulationSizeField = PopulationSizeField(kFixedTabName);
inline constexpr FieldSpec kFixedDesignPrevalenceField = DesignPrevalenceField(kFixedTabName);
inline constexpr FieldSpec kFixedSampleSizeField{.label = " n   :",
                                                 .message = "Please enter valid Sample size!",
                                                 .range = kPositive,
                                                 .whole = true,
                                                 .tab = kFixedTabName};
inline constexpr FieldSpec kFixedP1Field = P1Field(" p1  :", kFixedTabName);
inline constexpr FieldSpec kDataMonteCarloSizeField{
    .label = "Monto Carlo Size for hypergeometric and binomial Cases (generate data) :",
    .message = "Please enter valid Monte Carlo size(>99)!",
    .range = kMonteCarlo,
    .whole = true,
    .tab = kExtraTabName};
inline constexpr FieldSpec kMonteCarloSizeField{.label = "Monto Carlo Size for binomial and normal Case :",
                                                .message = "Please enter valid Monte Carlo size(>99)!",
                                                .range = kMonteCarlo,
                                                .whole = true,
                                                .tab = kExtraTabName};

// A field of a form, described by `spec`.
inline TextField Field(const FieldSpec& spec) { return TextField(spec); }

// One engine run (as frontends::RunJob) whose refusal of runaway work is said in
// the words of the window's fields; false after any failure.
bool RunFormJob(const Services& services, const frontends::EngineJob& job, const frontends::OutputRead& read);

// An engine's failure message with a refusal of runaway work put in the words
// of the sample-size window's fields (Monte Carlo sizes, the population size,
// the range of sample sizes); other messages unchanged.
std::string InWindowWords(const std::string& message);

// The maxima of the "Extra Options" tab that a run's sizes are checked
// against, with their fields (where the refusals send the user).
struct SizeLimits {
  std::int32_t maxPopulation;
  std::int32_t maxSample;
  TextField& maxPopulationField;
  TextField& maxSampleField;
};

// The population size N of a hypergeometric run, checked against the sample
// size (when the run has one, with its field) and the maxima; the maximum
// sample size above the maximum population size is refused on its field.
std::optional<std::int32_t> ValidatePopulationSize(Validator& check, TextField& field, const TextField* sampleField,
                                                   std::optional<std::int32_t> sampleSize, const SizeLimits& limits);

// The sample size n, at most the maximum sample size.
bool ValidateSampleSizeAtMost(Validator& check, TextField& field, std::int32_t sampleSize, const SizeLimits& limits);

}  // namespace korvex
