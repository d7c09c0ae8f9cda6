// The expression-parser set-up shared by the formula exports: a parser with
// named variables, the variables set from values, and the check of a user's
// formula. Names and values are lists used from index 1 (index 0 is not
// read), as the converters give them.
//
// Assigning an expression compiles it by a trial evaluation; these routines
// keep the floating-point fault flags as they were, so that a formula that
// divides by zero at the variables' start values is not taken for a fault of
// the export.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/expression_parser.h"
#include "quorbit/export.h"
#include "quorbit/host_conversions.h"

namespace quorbit {

using Parser = platform::ExpressionParser;

// Creates the parser and defines names[1..] as variables with the value 0.
// Returns 0, or, when a name is refused, the number of names defined before
// it (the parser stays created).
std::int32_t CreateParserWithVariables(std::unique_ptr<Parser>& parser, const StringVector& names);
// When both lists have the same length, sets each named variable to its
// value in order. Returns 0, or the index reached when a name is refused.
std::int32_t SetParserVariables(Parser& parser, const StringVector& names, const std::vector<double>& values);
// Assigns (and so compiles) the expression; throws platform::ParserError for
// a syntax error or an unknown name.
void AssignExpression(Parser& parser, std::string_view formula);
// Replaces formula by NormaliseFormula(formula) and tells whether it compiles
// with the named variables (a temporary parser; nothing raised).
bool ValidateFormula(std::string& formula, const StringVector& names);

}  // namespace quorbit
