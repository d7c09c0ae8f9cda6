#pragma once
// Catalogue model 4, the sum of exponentials:
// y = B[0] + sum over i = 1..NExp of B[2i-1] exp(-B[2i] x) (B[0] only with the constant term).
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::sum_of_exponentials {

// The number of exponentials and the constant term.
struct Settings {
  int nExp = 1;
  bool constTerm = false;
};
// S[0]: NExp = Round(S[0]) when greater than 0; S[1]: constant term when exactly 1.
void ReadSettings(const Vector& s, Settings& settings);

[[nodiscard]] int FirstParam(const Settings& settings);
[[nodiscard]] int LastParam(const Settings& settings);
[[nodiscard]] extended Value(const Settings& settings, extended x, const Vector& b);
void Derivatives(const Settings& settings, extended x, extended y, const Vector& b, Vector& d);
// Start by iterated integrals: a linear fit of y on powers of x and the
// repeated integrals of y gives the characteristic polynomial, whose real
// roots are the rates; a second linear fit gives the amplitudes. Returns the
// status of a linear fit that fails, and TooFewRealRoots when the polynomial
// has fewer than NExp real roots.
[[nodiscard]] FitStatus Start(const Settings& settings, int mode, const Vector& x, const Vector& y, const Vector& w,
                              int n, Vector& b);

}  // namespace numlib::models::sum_of_exponentials
