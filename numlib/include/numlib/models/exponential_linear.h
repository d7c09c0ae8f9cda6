#pragma once
// Catalogue model 6, exponential + linear: y = B[0] (1 - exp(-B[1] x)) + B[2] x.
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::exponential_linear {

[[nodiscard]] int FirstParam();
[[nodiscard]] int LastParam();
[[nodiscard]] extended Value(extended X, const TVector& B);
void Derivatives(extended X, extended Y, const TVector& B, TVector& D);
// Slopes near the end (linear part) and near the start (initial rise) of the
// data in the given order; always 0. Needs N >= 2.
[[nodiscard]] std::int32_t Start(const TVector& X, const TVector& Y, int N, TVector& B);

}  // namespace numlib::models::exponential_linear
