#pragma once
// Catalogue model 2, the polynomial: y = B[0] + B[1] x + ... + B[Degree] x^Degree.
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::polynomial {

struct Settings {
  int degree = 2;
};
// S[0]: Degree = Round(S[0]), taken only when greater than 1.
void ReadSettings(const Vector& s, Settings& settings);

[[nodiscard]] int FirstParam();
[[nodiscard]] int LastParam(const Settings& settings);
[[nodiscard]] extended Value(const Settings& settings, extended x, const Vector& b);
// PolynomialFit (weighted with W in Mode 1).
[[nodiscard]] FitStatus Start(const Settings& settings, int mode, const Vector& x, const Vector& y, const Vector& w,
                              int n, Vector& b, Matrix& v);

}  // namespace numlib::models::polynomial
