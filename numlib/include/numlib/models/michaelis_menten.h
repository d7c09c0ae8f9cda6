#pragma once
// Catalogue model 8, Michaelis-Menten: y = B[0] x / (B[1] + x).
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::michaelis_menten {

[[nodiscard]] int FirstParam();
[[nodiscard]] int LastParam();
[[nodiscard]] extended Value(extended x, const Vector& b);
void Derivatives(extended x, extended y, const Vector& b, Vector& d);
// Weighted line fit of 1/y on 1/x over x > 0, y > 0 with weights y^4 (times W
// in Mode 1).
[[nodiscard]] FitStatus Start(int mode, const Vector& x, const Vector& y, const Vector& w, int n, Vector& b);

}  // namespace numlib::models::michaelis_menten
