#pragma once
// Catalogue model 3, the rational fraction:
// y = (B[0] + B[1] x + ... + B[Deg1] x^Deg1) / (1 + B[Deg1+1] x + ... + B[Deg1+Deg2] x^Deg2),
// B[0] fitted only with the constant term (otherwise it is 0).
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::rational_fraction {

// The degrees of the numerator and the denominator, and the constant term.
struct Settings {
  int deg1 = 1;
  int deg2 = 1;
  bool constTerm = true;
};
// S[0]: Deg1 = Round(S[0]) when greater than 0; S[1]: Deg2 likewise; S[2]:
// constant term when exactly 1.
void ReadSettings(const Vector& s, Settings& settings);

[[nodiscard]] int FirstParam(const Settings& settings);
[[nodiscard]] int LastParam(const Settings& settings);
[[nodiscard]] extended Value(const Settings& settings, extended x, const Vector& b);
// Y is the model value at X.
void Derivatives(const Settings& settings, extended x, extended y, const Vector& b, Vector& d);
// Linearised start from y (1 + q1 x + ...) = p0 + p1 x + ...: a multiple
// linear fit of y on x, ..., x^Deg1, -x y, ..., -x^Deg2 y (weighted in Mode 1).
[[nodiscard]] FitStatus Start(const Settings& settings, int mode, const Vector& x, const Vector& y, const Vector& w,
                              int n, Vector& b);

}  // namespace numlib::models::rational_fraction
