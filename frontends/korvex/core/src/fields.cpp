#include "korvex/fields.h"

#include <array>
#include <utility>

#include "frontends/number_text.h"

namespace korvex {

namespace {

// The engines' names of the fields a refusal of runaway work asks to reduce,
// and the same fields as the sample-size window shows them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kWorkFields{{
    {"the Monte Carlo size MCx",
     "\"Monto Carlo Size for hypergeometric and binomial Cases (generate data)\" on the Extra Options tab"},
    {"the kept Gibbs rounds MC", "\"Monto Carlo Size for binomial and normal Case\" on the Extra Options tab"},
    {"the burn-in rounds", "\"Burn-in Size for binomial Case\" on the Extra Options tab"},
    {"the population size N", "the population size N on the Input tab (the search tries every sample size up to N)"},
    {"the range of sample sizes",
     "the range of sample sizes: the search runs up to N on the Input tab (hypergeometric) or to 2000"},
}};

constexpr std::string_view kRunaway = "the run would take about";

}  // namespace

std::string InWindowWords(const std::string& message) {
  if (message.find(kRunaway) == std::string::npos) return message;
  std::string text =
      "This calculation was not run: the Monte Carlo sizes and the range of sample sizes ask for more work than "
      "an engine takes on (an hour or more of computing).";
  for (const auto& [engine_words, window_words] : kWorkFields) {
    if (message.find(engine_words) != std::string::npos) {
      text += "\n\nReduce " + std::string(window_words) + ".";
      break;
    }
  }
  return text;
}

bool RunFormJob(const Services& services, const frontends::EngineJob& job, const frontends::OutputRead& read) {
  const std::optional<std::string> failure = frontends::RunEngineJob(job, read, services.run);
  if (failure) Say(services, InWindowWords(*failure));
  return !failure;
}

bool Validator::Fail(std::string_view message, TextField& field) {
  ok_ = false;
  fieldInError_ = &field;
  Say(services_, message);
  return false;
}

std::optional<double> Validator::Real(TextField& field, Range range, std::string_view message,
                                      std::string_view caption) {
  if (!ok_) return std::nullopt;
  std::optional<double> v = frontends::ParseField(field.text);
  if (v && questions_) v = questions_->Settle(services_, &field, field.text, caption, range, *v);
  if (v && range.Contains(*v)) return v;
  Fail(frontends::RefusalText(message, caption, range), field);
  return std::nullopt;
}

std::optional<std::int32_t> Validator::Integer(TextField& field, Range range, std::string_view message,
                                               std::string_view caption) {
  if (!ok_) return std::nullopt;
  const std::optional<double> v = frontends::ParseField(field.text);
  if (v && range.Contains(*v)) {
    const double stored = frontends::RoundDecimals(*v, 0);  // halves to even
    if (range.Contains(stored) && stored >= -2147483648.0 && stored <= 2147483647.0)
      return static_cast<std::int32_t>(stored);
  }
  std::string text = frontends::RefusalText(message, caption, range, true);
  if (v && range.Contains(*v) && range.Contains(frontends::RoundDecimals(*v, 0))) text += " The largest is 2147483647.";
  Fail(text, field);
  return std::nullopt;
}

bool Validator::Require(bool condition, std::string_view message, TextField& field) {
  if (!ok_) return false;
  return condition || Fail(message, field);
}

std::optional<std::int32_t> ValidatePopulationSize(Validator& check, TextField& field,
                                                   std::optional<std::int32_t> sampleSize, std::int32_t maxPopulation,
                                                   std::int32_t maxSample, TextField& maxSampleField) {
  const auto populationSize = check.Integer(field, kPositive, "Please enter valid Population size!", "N");
  if (!populationSize) return std::nullopt;
  if ((sampleSize && !check.Require(*populationSize >= *sampleSize,
                                    "The population size should be larger than sample size!", field)) ||
      !check.Require(*populationSize <= maxPopulation, "The population size should be less than Max population size!",
                     field) ||
      !check.Require(maxSample <= maxPopulation, "The Max sample size should be less than Max population size!",
                     maxSampleField))
    return std::nullopt;
  return populationSize;
}

}  // namespace korvex
