#pragma once
// Catalogue model 10, the Hill equation: y = B[0] / (1 + (B[1] / x)^B[2]);
// at x = 0 the value is 0 when B[2] > 0, else B[0].
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::hill_equation {

[[nodiscard]] int FirstParam();
[[nodiscard]] int LastParam();
[[nodiscard]] extended Value(extended x, const Vector& b);
void Derivatives(extended x, extended y, const Vector& b, Vector& d);
// B[0] := max y; weighted line fit of ln(B[0]/y - 1) on ln x over x > 0,
// 0 < y < B[0], weights ((1 - y/B[0]) y)^2 (times W in Mode 1).
[[nodiscard]] FitStatus Start(int mode, const Vector& x, const Vector& y, const Vector& w, int n, Vector& b);

}  // namespace numlib::models::hill_equation
