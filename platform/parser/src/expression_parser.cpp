#include "platform/expression_parser.h"

#include <cfenv>
#include <deque>
#include <string>
#include <unordered_map>

#include <muParser.h>

namespace platform {

struct ExpressionParser::Impl {
  mu::Parser parser;
  // Values stay at fixed addresses: the compiled expression reads them there.
  std::deque<double> values;
  std::unordered_map<std::string, double*> variables;
  bool compiled = false;
};

namespace {

[[noreturn]] void Rethrow(const mu::Parser::exception_type& e) { throw ParserError(e.GetMsg()); }

// Keeps the caller's floating-point flags across the trial evaluation that
// compiles an expression: a formula such as a / (a + b) divides 0 by 0 at
// the variables' start values, which is no fault of the caller's.
class TrialFlags {
 public:
  TrialFlags() { std::feholdexcept(&saved_); }
  ~TrialFlags() { std::fesetenv(&saved_); }
  TrialFlags(const TrialFlags&) = delete;
  TrialFlags& operator=(const TrialFlags&) = delete;

 private:
  std::fenv_t saved_;
};

}  // namespace

ExpressionParser::ExpressionParser() : impl_(std::make_unique<Impl>()) {}
ExpressionParser::~ExpressionParser() = default;

void ExpressionParser::SetVariable(std::string_view name, long double value) {
  const std::string key(name);
  auto found = impl_->variables.find(key);
  if (found == impl_->variables.end()) {
    double* slot = &impl_->values.emplace_back(0.0);
    try {
      impl_->parser.DefineVar(key, slot);
    } catch (const mu::Parser::exception_type& e) {
      impl_->values.pop_back();
      Rethrow(e);
    }
    found = impl_->variables.emplace(key, slot).first;
  }
  *found->second = static_cast<double>(value);
}

void ExpressionParser::SetExpression(std::string_view text) {
  impl_->compiled = false;
  expression_.clear();
  const TrialFlags flags;
  try {
    impl_->parser.SetExpr(std::string(text));
    // The parser compiles on its first evaluation; do it now so that a bad
    // expression is refused when it is assigned.
    impl_->parser.Eval();
  } catch (const mu::Parser::exception_type& e) {
    impl_->parser.SetExpr("0");
    Rethrow(e);
  }
  if (impl_->parser.GetNumResults() != 1) {
    impl_->parser.SetExpr("0");
    throw ParserError("An expression must give exactly one value");
  }
  expression_ = std::string(text);
  impl_->compiled = true;
}

long double ExpressionParser::Value() {
  if (!impl_->compiled) throw ParserError("No expression assigned");
  try {
    return impl_->parser.Eval();
  } catch (const mu::Parser::exception_type& e) {
    Rethrow(e);
  }
}

}  // namespace platform
