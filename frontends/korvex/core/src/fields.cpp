/*
 * Rewords an engine's refusal of runaway work in terms of the sample-size window's own fields, and
 * runs a form's engine job using that wording. It also holds the population-size and sample-size
 * checks both forms share. Those checks go through a Validator that records the field in error,
 * and each returns nothing or false at the first failed rule.
 */
#include "korvex/fields.h"

#include <array>

namespace korvex {

namespace {

// The engines' names of the fields a refusal of runaway work asks to reduce,
// and the field of the sample-size window each stands for (none: the range of
// sample sizes, which no field holds), with what the window adds about it.
struct WorkField {
  std::string_view engineWords;
  const FieldSpec* field;
  std::string_view more;
};
// The entries are searched in order and the first match wins. Their order therefore decides which
// field is named when a message mentions several.
constexpr std::array<WorkField, 5> kWorkFields{{
    {"the Monte Carlo size MCx", &kDataMonteCarloSizeField, ""},
    {"the kept Gibbs rounds MC", &kMonteCarloSizeField, ""},
    {"the burn-in rounds", &kBurnInField, ""},
    {"the population size N", &kPopulationSizeField, " (the search tries every sample size up to N)"},
    {"the range of sample sizes", nullptr,
     "the range of sample sizes: the search runs up to N on the Input tab (hypergeometric) or to 2000"},
}};

// A message without this phrase is not a runaway refusal and comes back unchanged.
constexpr std::string_view kRunaway = "the run would take about";

}  // namespace

std::string InWindowWords(const std::string& message) {
  if (message.find(kRunaway) == std::string::npos) return message;
  std::string text =
      "This calculation was not run: the Monte Carlo sizes and the range of sample sizes ask for more work than "
      "an engine takes on (an hour or more of computing).";
  // Only the first listed field the message names is suggested. With no match, the text ends after
  // the general sentence.
  for (const WorkField& work : kWorkFields) {
    if (message.find(work.engineWords) == std::string::npos) continue;
    // For the range entry `field` is empty and `more` supplies the whole phrase, giving "Reduce
    // the range of sample sizes: ...".
    const std::string field = work.field ? "\"" + std::string(frontends::LabelWords(work.field->label)) + "\" on the " +
                                               std::string(work.field->tab) + " tab"
                                         : std::string();
    text += "\n\nReduce " + field + std::string(work.more) + ".";
    break;
  }
  return text;
}

// Returns true only when the engine ran and its output was read. A failure is shown to the user
// after InWindowWords rewords it.
bool RunFormJob(const Services& services, const frontends::EngineJob& job, const frontends::OutputRead& read) {
  const std::optional<std::string> failure = frontends::RunEngineJob(job, read, services.run);
  if (failure) Say(services, InWindowWords(*failure));
  return !failure;
}

// The lower bound is the sample size, named after its field, when both are given; otherwise it is
// 1. Three rules run in order. First, population at least the sample size, tested only when it is
// smaller. Second, population within lo and max population. Third, max sample size within 1 and
// max population, reported on the max-sample field. Example: N 50 with n 80 fails the first rule.
std::optional<std::int32_t> ValidatePopulationSize(Validator& check, TextField& field, const TextField* sampleField,
                                                   std::optional<std::int32_t> sampleSize, const SizeLimits& limits) {
  const auto populationSize = check.Integer(field);
  if (!populationSize) return std::nullopt;
  const Bound lo = sampleSize && sampleField ? Bound{static_cast<double>(*sampleSize), SourceOf(*sampleField)}
                                             : Bound{1, std::string()};
  const Bound hi{static_cast<double>(limits.maxPopulation), SourceOf(limits.maxPopulationField)};
  if ((sampleSize && *populationSize < *sampleSize &&
       !check.RequireWithin(*populationSize, lo, hi, "The population size should be larger than sample size!",
                            field)) ||
      !check.RequireWithin(*populationSize, lo, hi, "The population size should be less than Max population size!",
                           field) ||
      !check.RequireWithin(limits.maxSample, Bound{1, std::string()}, hi,
                           "The Max sample size should be less than Max population size!", limits.maxSampleField))
    return std::nullopt;
  return populationSize;
}

// Checks 1 <= sampleSize <= max sample size, naming the max-sample field as the source of the
// upper bound.
bool ValidateSampleSizeAtMost(Validator& check, TextField& field, std::int32_t sampleSize, const SizeLimits& limits) {
  return check.RequireWithin(sampleSize, Bound{1, std::string()},
                             Bound{static_cast<double>(limits.maxSample), SourceOf(limits.maxSampleField)},
                             "The sample size should be less than Max sample size!", field);
}

}  // namespace korvex
