/*
 * Fits y = b0 + (b1 − b0)/d, or b1/d without a constant term, where d = 1 + e^(−b2·x + b3) and, in
 * the general form, d is raised to b4. Start sorts the data, then log-linearizes it to estimate b2
 * and b3.
 */
#include "numlib/models/logistic.h"

#include "model_helpers.h"

namespace numlib::models::logistic {

void ReadSettings(const Vector& s, Settings& settings) {
  settings.constTerm = s[0] == 1;
  settings.general = s[1] == 1;
}

int FirstParam(const Settings& settings) { return settings.constTerm ? 0 : 1; }
int LastParam(const Settings& settings) { return settings.general ? 4 : 3; }

extended Value(const Settings& settings, extended x, const Vector& b) {
  extended d = 1 + CheckedExp(-b[2] * x + b[3]);
  if (settings.general) d = RealPower(d, b[4]);
  return settings.constTerm ? b[0] + (b[1] - b[0]) / d : b[1] / d;
}

void Derivatives(const Settings& settings, extended x, extended /*Y*/, const Vector& b, Vector& d) {
  const extended a = b[0] - b[1];
  const extended e = CheckedExp(-b[2] * x + b[3]);
  const extended q = 1 / (1 + e);
  const extended r = settings.general ? RealPower(q, b[4]) : q;
  d[0] = 1 - r;
  d[1] = r;
  // With r = (1 + e)^(−b4), dr/db3 = −b4·r·q·e, and multiplying by b1 − b0 = −a gives d[3]. Then
  // d[2] = −x·d[3] because ∂e/∂b2 = −x·e.
  d[3] = a * e * q * r;
  if (settings.general) d[3] *= b[4];
  d[2] = -x * d[3];
  // ∂r/∂b4 = r·ln q, multiplied by −a.
  if (settings.general) d[4] = -a * r * CheckedLn(q);
}

FitStatus Start(const Settings& settings, int mode, Vector& x, Vector& y, Vector& weights, int n, Vector& b) {
  // Reorders the caller's x, y and weights in place.
  model_helpers::SortByAbscissa(x, y, weights, n, mode == 1);
  b[0] = settings.constTerm ? y[1] : 0.0L;
  b[1] = y[n];
  const extended a = b[1] - b[0];
  extended ia = 0, ib = 0;
  const FitStatus code = model_helpers::TransformedLineFit(
      n, mode, weights,
      [&](int i, extended& u, extended& v, extended& w) {
        // The end points give z = 0 or a/z − 1 = 0, so points with x equal to either end are
        // skipped.
        if (!(x[1] < x[i] && x[i] < x[n])) return false;
        const extended z = y[i] - b[0];
        u = x[i];
        // a/z − 1 = e^(−b2·x + b3), so the intercept is b3 and the slope is −b2.
        v = CheckedLn(a / z - 1);
        const extended s = z * (y[i] - b[1]) / a;
        w = s * s;
        return true;
      },
      ia, ib);
  b[2] = -ib;
  b[3] = ia;
  if (settings.general) b[4] = 1;
  return code;
}

}  // namespace numlib::models::logistic
