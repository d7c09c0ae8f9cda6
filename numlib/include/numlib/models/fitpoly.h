#pragma once
// Catalogue model 2, the polynomial: y = B[0] + B[1] x + ... + B[Degree] x^Degree.
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::fitpoly {

// The degree, kept between fits.
inline int Degree = 2;
// S[0]: Degree = Round(S[0]), taken only when greater than 1.
void Settings(const TVector& S);

[[nodiscard]] int FirstParam();
[[nodiscard]] int LastParam();
[[nodiscard]] extended Value(extended X, const TVector& B);
// PolynomialFit (weighted with W in Mode 1).
[[nodiscard]] std::int32_t Start(int Mode, const TVector& X, const TVector& Y, const TVector& W, int N, TVector& B,
                                 TMatrix& V);

}  // namespace numlib::fitpoly
