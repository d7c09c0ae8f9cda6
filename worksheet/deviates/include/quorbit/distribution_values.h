// The distribution values of the deviates family as kernels, for loops
// inside the library (likelihoods, fitting): the exports dPoisson,
// dNormDist, dGammaDist and dNegBinomial are these bodies inside their
// handlers, and a loop calls them through HandledValue with the export's
// handler value, so it pays no export frame per element. The exports refuse
// parameters outside the law (999997) before the body; a loop checks them
// itself, as its own failure differs (an ErrVal, a penalty).
#pragma once

#include <cfenv>
#include <cstdint>

namespace quorbit {

// A scalar export's body called from a loop inside the library: its value,
// or `fallback` (the export's handler value) when it throws or raises a
// floating-point fault (invalid operation, division by zero, overflow). The
// export's handler without its frame: nothing of the floating-point state is
// saved or restored per element; the flags the body raised are cleared, and
// those raised before it stay for the caller's own frame.
template <class Body>
double HandledValue(double fallback, Body&& body) noexcept {
  constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
  const int before = std::fetestexcept(kFaults);
  try {
    const double value = static_cast<double>(body());
    if ((std::fetestexcept(kFaults) & ~before) == 0) return value;
  } catch (...) {}
  std::feclearexcept(kFaults & ~before);
  return fallback;
}

// The bodies of the distribution values, for loops (HandledValue with the
// export's handler value); the exports are these inside their handlers. A
// value that fails (a parameter outside the law, a fault) throws or faults:
// it is never a code, so a loop that takes its own fallback (a likelihood's
// penalty) never reads one as a probability or a density.
double PoissonValue(std::int32_t x, double mean, std::int32_t cumulative);
double NormalDistValue(double x, double mean, double sd, std::int32_t cumulative);
double GammaDistValue(double x, double shape, double scale);
double NegBinomialValue(double x, double mean, double k);

}  // namespace quorbit
