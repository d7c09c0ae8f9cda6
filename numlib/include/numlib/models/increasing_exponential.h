#pragma once
// Catalogue model 5, the increasing exponential:
// y = B[0] + B[1] (1 - exp(-B[2] x)) (B[0] only with the constant term).
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::increasing_exponential {

struct Settings {
  bool constTerm = false;
};
// S[0]: constant term when exactly 1.
void ReadSettings(const Vector& s, Settings& settings);

[[nodiscard]] int FirstParam(const Settings& settings);
[[nodiscard]] int LastParam();
[[nodiscard]] extended Value(const Settings& settings, extended x, const Vector& b);
void Derivatives(extended x, extended y, const Vector& b, Vector& d);
// B[0] := 0.9 min Y (constant term), B[1] := 1.1 max Y, B[2] from the
// weighted line fit of ln(1 - z / B[1]) on x, z = y - B[0].
[[nodiscard]] FitStatus Start(const Settings& settings, int mode, const Vector& x, const Vector& y, const Vector& w,
                              int n, Vector& b);

}  // namespace numlib::models::increasing_exponential
