// The expression parser: a user's formula over named variables, compiled once
// and evaluated many times with the variables' current values.
//
// Syntax: numbers with a period as the decimal separator, + - * / ^, unary
// minus, parentheses, comparisons, && ||, the conditional a ? b : c, and the
// functions sin cos tan asin acos atan sinh cosh tanh asinh acosh atanh
// log2 log10 log ln exp sqrt sign rint abs min max sum avg; the constants
// _pi and _e. Names are case-sensitive and made of letters, digits and '_'
// (not starting with a digit). An expression gives exactly one value.
//
// Arithmetic faults during evaluation (a division by zero, the logarithm of
// zero) are not reported here: they raise the floating-point flags, which
// the caller's fault handling reads.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A rejected name, a syntax error or an unknown name in an expression, or a
// value read before an expression was assigned.
class ParserError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ExpressionParser {
 public:
  ExpressionParser();
  ~ExpressionParser();
  ExpressionParser(const ExpressionParser&) = delete;
  ExpressionParser& operator=(const ExpressionParser&) = delete;

  // Sets the variable `name` to `value`, defining it when absent. Throws
  // ParserError for a name the parser cannot hold (a new variable forgets the
  // compiled form, which the next Value() rebuilds).
  void SetVariable(std::string_view name, long double value);

  // Assigns and compiles the expression. Throws ParserError on a syntax error
  // or an unknown name; the parser then holds no expression.
  void SetExpression(std::string_view text);
  const std::string& Expression() const noexcept { return expression_; }

  // The expression's value with the variables' current values. Throws
  // ParserError when no expression is assigned.
  long double Value();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string expression_;
};

}  // namespace platform
