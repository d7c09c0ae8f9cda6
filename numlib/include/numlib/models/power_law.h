#pragma once
// Catalogue model 7, the power law: y = B[0] x^B[1].
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::power_law {

[[nodiscard]] int FirstParam();
[[nodiscard]] int LastParam();
[[nodiscard]] extended Value(extended x, const Vector& b);
void Derivatives(extended x, extended y, const Vector& b, Vector& d);
// Weighted line fit of ln y on ln x over the observations with x > 0 and
// y > 0, weights y^2 (times W in Mode 1).
[[nodiscard]] FitStatus Start(int mode, const Vector& x, const Vector& y, const Vector& w, int n, Vector& b);

}  // namespace numlib::models::power_law
