// A system of user formulas, one expression parser each, over shared named
// variables: the right-hand sides of the differential and difference
// equations of the integration and fitting exports, and the step of the
// classical fourth-order Runge-Kutta scheme over them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "numlib/matrices.h"
#include "platform/expression_parser.h"
#include "quorbit/host_value.h"

namespace quorbit {

// Variables names[1..count] with values[1..count].
struct NamedValues {
  const std::vector<std::string>& names;
  const numlib::Vector& values;
  std::int32_t count;
};

class FormulaSystem {
 public:
  using extended = long double;

  // Creates one parser per formula i = 1..n (formulas[1..n]), each with every
  // variable of the lists and the time "T" := t0 defined, then assigns
  // formula i to parser i. Returns 0, or the number of the formula whose
  // parser could not be set up (the rest are not built).
  std::int32_t Create(std::int32_t n, const std::vector<std::string>& formulas,
                      std::initializer_list<NamedValues> variables, extended t0);
  void Free() { parsers_.clear(); }
  platform::ExpressionParser& Parser(std::int32_t i) { return *parsers_[static_cast<std::size_t>(i)]; }

  // dy[i] := formula i with every states[j] := y[j] and "T" := t.
  void Derivatives(const std::vector<std::string>& states, const numlib::Vector& y, numlib::Vector& dy, extended t);

  // One classical Runge-Kutta step of size h from (t, y) with derivatives
  // dydx into yout; each element of yout clamped to [-limit, limit].
  void RungeKuttaStep(const std::vector<std::string>& states, const numlib::Vector& y, const numlib::Vector& dydx,
                      numlib::Vector& yout, extended h, extended t, extended limit);

 private:
  std::int32_t n_ = 0;
  std::vector<std::unique_ptr<platform::ExpressionParser>> parsers_;  // [1..n]
  numlib::Vector yt_, d1_, d2_;
};

}  // namespace quorbit
