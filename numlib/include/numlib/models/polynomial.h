#pragma once
// Catalogue model 2, the polynomial: y = B[0] + B[1] x + ... + B[Degree] x^Degree.
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::polynomial {

struct Settings {
  int Degree = 2;
};
// S[0]: Degree = Round(S[0]), taken only when greater than 1.
void ReadSettings(const TVector& S, Settings& settings);

[[nodiscard]] int FirstParam();
[[nodiscard]] int LastParam(const Settings& settings);
[[nodiscard]] extended Value(const Settings& settings, extended X, const TVector& B);
// PolynomialFit (weighted with W in Mode 1).
[[nodiscard]] std::int32_t Start(const Settings& settings, int Mode, const TVector& X, const TVector& Y,
                                 const TVector& W, int N, TVector& B, TMatrix& V);

}  // namespace numlib::models::polynomial
