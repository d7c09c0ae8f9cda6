/*
 * Builds one expression parser per formula over shared named variables, evaluates the formulas as
 * the derivatives of named states, and advances them by one classical fourth-order Runge-Kutta
 * step. Create must run first: it sizes the scratch vectors yt_, d1_ and d2_ that every step
 * reuses, so one system serves one integration at a time.
 */
#include "quorbit/formula_system.h"

#include <algorithm>
#include <stdexcept>

#include "numlib/elementary_functions.h"

namespace quorbit {

std::int32_t FormulaSystem::Create(std::int32_t n, const std::vector<std::string>& formulas,
                                   std::initializer_list<NamedValues> variables, extended t0) {
  n_ = n;
  parsers_.clear();
  // Slot 0 stays empty so parser i matches formula i.
  parsers_.resize(static_cast<std::size_t>(n) + 1);
  numlib::AllocVector(yt_, n);
  numlib::AllocVector(d1_, n);
  numlib::AllocVector(d2_, n);
  for (std::int32_t i = 1; i <= n; ++i) {
    try {
      auto parser = std::make_unique<platform::ExpressionParser>();
      for (const NamedValues& list : variables)
        for (std::int32_t j = 1; j <= list.count; ++j)
          parser->SetVariable(list.names[static_cast<std::size_t>(j)], list.values[j]);
      // The time is a variable of every formula from the start.
      parser->SetVariable("T", t0);
      parsers_[static_cast<std::size_t>(i)] = std::move(parser);
    } catch (const platform::ParserError&) {
      // Slots from i on stay null, so nothing may be evaluated after a nonzero return.
      return i;
    }
  }
  for (std::int32_t i = 1; i <= n; ++i) {
    try {
      // Expressions are assigned only once every parser holds all variables.
      Parser(i).SetExpression(formulas[static_cast<std::size_t>(i)]);
    } catch (const platform::ParserError&) {
      return i;
    }
  }
  return 0;
}

void FormulaSystem::Derivatives(const std::vector<std::string>& states, const numlib::Vector& y, numlib::Vector& dy,
                                extended t) {
  for (std::int32_t i = 1; i <= n_; ++i) {
    platform::ExpressionParser& p = Parser(i);
    // Each parser keeps its own variables, so every state is set in every parser before each
    // evaluation.
    for (std::int32_t j = 1; j <= n_; ++j) p.SetVariable(states[static_cast<std::size_t>(j)], y[j]);
    p.SetVariable("T", t);
    dy[i] = p.Value();
  }
}

void FormulaSystem::RungeKuttaStep(const std::vector<std::string>& states, const numlib::Vector& y,
                                   const numlib::Vector& dydx, numlib::Vector& yout, extended h, extended t,
                                   extended limit) {
  const extended hh = h / 2, h6 = h / 6;
  for (std::int32_t i = 1; i <= n_; ++i) yt_[i] = y[i] + hh * dydx[i];
  Derivatives(states, yt_, d1_, t + hh);
  for (std::int32_t i = 1; i <= n_; ++i) yt_[i] = y[i] + hh * d1_[i];
  Derivatives(states, yt_, d2_, t + hh);
  for (std::int32_t i = 1; i <= n_; ++i) {
    yt_[i] = y[i] + h * d2_[i];
    // With d1_ = k2 and d2_ = k3, d2_ becomes k2 + k3, freeing d1_ for k4 in the next call.
    d2_[i] += d1_[i];
  }
  Derivatives(states, yt_, d1_, t + h);
  for (std::int32_t i = 1; i <= n_; ++i)
    yout[i] = std::clamp(y[i] + h6 * (dydx[i] + d1_[i] + 2 * d2_[i]), -limit, limit);
}

}  // namespace quorbit
