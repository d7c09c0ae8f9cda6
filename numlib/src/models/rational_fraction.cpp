/*
 * Fits (b0 + b1·x + … + b_deg1·x^deg1)/(1 + b_(deg1+1)·x + … + b_(deg1+deg2)·x^deg2) with degrees
 * from Settings. Start multiplies through by the denominator so the coefficients come from one
 * multiple linear fit.
 */
#include "numlib/models/rational_fraction.h"

#include "model_helpers.h"
#include "numlib/polynomials.h"

namespace numlib::models::rational_fraction {

void ReadSettings(const Vector& s, Settings& settings) {
  const int d1 = model_helpers::SettingInt(s[0]);
  const int d2 = model_helpers::SettingInt(s[1]);
  // A degree setting of 0 or less keeps the current degree.
  if (d1 > 0) settings.deg1 = d1;
  if (d2 > 0) settings.deg2 = d2;
  settings.constTerm = s[2] == 1;
}

int FirstParam(const Settings& settings) { return settings.constTerm ? 0 : 1; }
int LastParam(const Settings& settings) { return settings.deg1 + settings.deg2; }
extended Value(const Settings& settings, extended x, const Vector& b) {
  return RationalFractionValue(x, b, settings.deg1, settings.deg2);
}

void Derivatives(const Settings& settings, extended x, extended y, const Vector& b, Vector& d) {
  const int deg1 = settings.deg1, deg2 = settings.deg2;
  extended den = 0;
  // Horner form: den = 1 + Σ b[deg1+j]·x^j. For example, deg2 = 1 gives 1 + b[deg1+1]·x.
  for (int j = deg2; j >= 1; --j) den = (den + b[deg1 + j]) * x;
  den += 1;
  extended p = 1;
  for (int i = 0; i <= deg1; ++i, p *= x) d[i] = p / den;
  p = x;
  // With y the fraction's value, the partial −x^j·num/den² reduces to −x^j·y/den.
  for (int j = 1; j <= deg2; ++j, p *= x) d[deg1 + j] = -p * y / den;
}

FitStatus Start(const Settings& settings, int mode, const Vector& x, const Vector& y, const Vector& w, int n,
                Vector& b) {
  RequireSlice("rational_fraction::Start", x, 1, n);
  RequireSlice("rational_fraction::Start", y, 1, n);
  const int deg1 = settings.deg1, nvar = settings.deg1 + settings.deg2;
  Matrix u(nvar, n), v(nvar, nvar);
  for (int i = 1; i <= n; ++i) {
    extended p = x[i];
    for (int k = 1; k <= deg1; ++k, p *= x[i]) u[k][i] = p;
    p = -x[i] * y[i];
    // Since y·den = num, y = b0 + Σ b_k·x^k − Σ b[deg1+j]·x^j·y. The first deg1 columns therefore
    // hold x^k and the rest hold −x^j·y.
    for (int k = deg1 + 1; k <= nvar; ++k, p *= x[i]) u[k][i] = p;
  }
  const FitStatus code = mode == 1 ? WeightedMultipleLinearFit(u, y, w, n, nvar, settings.constTerm, b, v)
                                   : MultipleLinearFit(u, y, n, nvar, settings.constTerm, b, v);
  // Without a constant term, b[0] is set to 0 so that Value adds no constant.
  if (!settings.constTerm) b[0] = 0;
  return code;
}

}  // namespace numlib::models::rational_fraction
