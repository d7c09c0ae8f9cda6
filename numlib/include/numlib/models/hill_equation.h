#pragma once
// Catalogue model 10, the Hill equation: y = B[0] / (1 + (B[1] / x)^B[2]);
// at x = 0 the value is 0 when B[2] > 0, else B[0].
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::hill_equation {

[[nodiscard]] int FirstParam();
[[nodiscard]] int LastParam();
[[nodiscard]] extended Value(extended X, const TVector& B);
void Derivatives(extended X, extended Y, const TVector& B, TVector& D);
// B[0] := max y; weighted line fit of ln(B[0]/y - 1) on ln x over x > 0,
// 0 < y < B[0], weights ((1 - y/B[0]) y)^2 (times W in Mode 1).
[[nodiscard]] std::int32_t Start(int Mode, const TVector& X, const TVector& Y, const TVector& W, int N, TVector& B);

}  // namespace numlib::models::hill_equation
