/*
 * Fits y = b0 + b1(1 − e^(−b2·x)), where b0 is included only when ReadSettings sets constTerm.
 * Start places b0 just under the smallest y and b1 just above the largest y. It then reads b2 from
 * the slope of ln(1 − z/b1) against x.
 */
#include "numlib/models/increasing_exponential.h"

#include "model_helpers.h"

namespace numlib::models::increasing_exponential {

void ReadSettings(const Vector& s, Settings& settings) { settings.constTerm = s[0] == 1; }

int FirstParam(const Settings& settings) { return settings.constTerm ? 0 : 1; }
int LastParam() { return 2; }

extended Value(const Settings& settings, extended x, const Vector& b) {
  return (settings.constTerm ? b[0] : 0.0L) + b[1] * (1 - CheckedExp(-b[2] * x));
}

void Derivatives(extended x, extended /*Y*/, const Vector& b, Vector& d) {
  const extended e = CheckedExp(-b[2] * x);
  // d[0] is 1 even without a constant term; in that case FirstParam starts at 1.
  d[0] = 1;
  d[1] = 1 - e;
  d[2] = b[1] * x * e;
}

FitStatus Start(const Settings& settings, int mode, const Vector& x, const Vector& y, const Vector& weights, int n,
                Vector& estimates) {
  RequireSlice("increasing_exponential::Start", x, 1, n);
  RequireSlice("increasing_exponential::Start", y, 1, n);
  if (settings.constTerm) estimates[0] = 0.9L * VectorMinimum(y, 1, n);
  // For positive data the 1.1 factor keeps every z below b1, so the log's argument stays positive.
  estimates[1] = 1.1L * VectorMaximum(y, 1, n);
  extended a = 0, b = 0;
  const FitStatus code = model_helpers::TransformedLineFit(
      n, mode, weights,
      [&](int i, extended& u, extended& v, extended& w) {
        const extended z = settings.constTerm ? y[i] - estimates[0] : y[i];
        u = x[i];
        v = CheckedLn(1 - z / estimates[1]);
        // ln(1 − z/b1) has variance near var(z)/(b1 − z)², so this weight is its inverse.
        w = (z - estimates[1]) * (z - estimates[1]);
        return true;
      },
      a, b);
  // Since ln(1 − z/b1) = −b2·x, b2 is minus the slope.
  estimates[2] = -b;
  return code;
}

}  // namespace numlib::models::increasing_exponential
