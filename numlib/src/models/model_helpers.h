#pragma once
// Helpers shared by the model modules of the catalogue (not part of the
// library's interface).
#include <climits>
#include <cstdint>
#include <utility>

#include "numlib/regression.h"

namespace numlib::models::model_helpers {

// Round(s) as an integer setting; a value that is not a number or lies
// outside the 32-bit range reads as 0.
inline int SettingInt(extended s) {
  const extended r = Round(s);
  return r >= static_cast<extended>(INT_MIN) && r <= static_cast<extended>(INT_MAX) ? static_cast<int>(r) : 0;
}

// Sorts the observations 1..N by increasing X in place (selection sort: the
// first position of the smallest X in i..N changes places with position i),
// moving Y with X, and W too when Weighted, so that every observation keeps
// its own weight.
void SortByAbscissa(Vector& x, Vector& y, Vector& w, int n, bool weighted);

// WeightedStraightLineFit of v on u over the observations i = 1..N for which
// Keep(i, u, v, w) returns true; w is multiplied by W[i] in Mode 1. A is the
// intercept, B the slope; both stay 0 when the fit fails. No kept observation
// is a singular fit.
template <class Keep>
FitStatus TransformedLineFit(int n, int mode, const Vector& weights, Keep keep, extended& a, extended& b) {
  RequireSlice("TransformedLineFit", weights, mode == 1 ? 1 : 0, mode == 1 ? n : -1);
  Vector u(n), v(n), w(n), ab(1);
  Matrix cov(1, 1);
  int m = 0;
  for (int i = 1; i <= n; ++i) {
    extended ui = 0, vi = 0, wi = 0;
    if (!keep(i, ui, vi, wi)) continue;
    ++m;
    u[m] = ui;
    v[m] = vi;
    w[m] = mode == 1 ? wi * weights[i] : wi;
  }
  const FitStatus code = m < 1 ? FitStatus::Singular : WeightedStraightLineFit(u, v, w, m, ab, cov);
  a = ab[0];
  b = ab[1];
  return code;
}

}  // namespace numlib::models::model_helpers
