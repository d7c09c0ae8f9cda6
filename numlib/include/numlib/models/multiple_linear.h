#pragma once
// Catalogue model 1, the multiple linear model:
// y = B[0] + B[1] x1 + ... + B[NVar] xNVar (B[0] only with the constant term).
#include <cstdint>

#include "numlib/regression.h"

namespace numlib::models::multiple_linear {

// The number of variables and the constant term.
struct Settings {
  int nVar = 2;
  bool constTerm = true;
};
// S[0]: NVar = Round(S[0]); S[1]: constant term when exactly 1.
void ReadSettings(const Vector& s, Settings& settings);

[[nodiscard]] int FirstParam(const Settings& settings);
[[nodiscard]] int LastParam(const Settings& settings);
// The model at the point X[1..NVar].
[[nodiscard]] extended Value(const Settings& settings, const Vector& x, const Vector& b);
// MultipleLinearFit of Y on rows 1..NVar of U (weighted with W in Mode 1).
[[nodiscard]] FitStatus Start(const Settings& settings, int mode, const Matrix& u, const Vector& y, const Vector& w,
                              int n, Vector& b, Matrix& v);

}  // namespace numlib::models::multiple_linear
