/*
 * Polynomial model of degree settings.degree. Start passes the data straight to the polynomial
 * fitters, using weights when mode is 1, and fills b and v.
 */
#include "numlib/models/polynomial.h"

#include "model_helpers.h"
#include "numlib/polynomials.h"

namespace numlib::models::polynomial {

void ReadSettings(const Vector& s, Settings& settings) {
  const int d = model_helpers::SettingInt(s[0]);
  // A degree of 1 or less, including an unreadable setting that reads as 0, keeps the current
  // degree.
  if (d > 1) settings.degree = d;
}

int FirstParam() { return 0; }
int LastParam(const Settings& settings) { return settings.degree; }
extended Value(const Settings& settings, extended x, const Vector& b) { return PolynomialValue(x, b, settings.degree); }

FitStatus Start(const Settings& settings, int mode, const Vector& x, const Vector& y, const Vector& w, int n, Vector& b,
                Matrix& v) {
  return mode == 1 ? WeightedPolynomialFit(x, y, w, n, settings.degree, b, v)
                   : PolynomialFit(x, y, n, settings.degree, b, v);
}

}  // namespace numlib::models::polynomial
