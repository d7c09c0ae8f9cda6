#pragma once
// Catalogue model 6, exponential + linear: y = B[0] (1 - exp(-B[1] x)) + B[2] x.
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::exponential_linear {

[[nodiscard]] int FirstParam();
[[nodiscard]] int LastParam();
[[nodiscard]] extended Value(extended x, const Vector& b);
void Derivatives(extended x, extended y, const Vector& b, Vector& d);
// Slopes near the end (linear part) and near the start (initial rise) of the
// data in the given order; always 0. Needs N >= 2.
[[nodiscard]] FitStatus Start(const Vector& x, const Vector& y, int n, Vector& b);

}  // namespace numlib::models::exponential_linear
