// The expression-parser set-up shared by the formula exports.
#include "quorbit/parser_setup.h"

namespace quorbit {

namespace {

// Slot 0 of the names is never used, so the count is the size minus one, e.g. {"", "x", "y"} gives
// 2; an empty list gives 0.
std::int32_t NameCount(const StringVector& names) {
  return names.empty() ? 0 : static_cast<std::int32_t>(names.size()) - 1;
}

}  // namespace

std::int32_t CreateParserWithVariables(std::unique_ptr<Parser>& parser, const StringVector& names) {
  // The old parser is always replaced, even when a name is later rejected.
  parser = std::make_unique<Parser>();
  const std::int32_t n = NameCount(names);
  for (std::int32_t i = 1; i <= n; ++i) {
    try {
      parser->SetVariable(names[static_cast<std::size_t>(i)], 0);
    } catch (const platform::ParserError&) {
      // Returns how many names were set before the rejected one, e.g. {"", "x", "y", "2bad"}
      // returns 2.
      return i - 1;
    }
  }
  return 0;
}

std::int32_t SetParserVariables(Parser& parser, const StringVector& names, const std::vector<double>& values) {
  // Lengths that differ set nothing and still return 0.
  if (names.size() != values.size()) return 0;
  const std::int32_t n = NameCount(names);
  for (std::int32_t i = 1; i <= n; ++i) {
    try {
      parser.SetVariable(names[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(i)]);
    } catch (const platform::ParserError&) {
      // Returns the 1-based index of the rejected name; the names before it stay set.
      return i;
    }
  }
  return 0;
}

void AssignExpression(Parser& parser, std::string_view formula) {
  const FloatingPointScope trial;  // the trial evaluation's faults are not the caller's
  parser.SetExpression(formula);
}

bool ValidateFormula(std::string& formula, const StringVector& names) {
  // The normalised text is written back into the caller's string whether or not it passes.
  formula = NormaliseFormula(formula);
  try {
    std::unique_ptr<Parser> check;
    if (CreateParserWithVariables(check, names) != 0) return false;
    AssignExpression(*check, formula);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace quorbit
