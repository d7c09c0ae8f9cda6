/*
 * Fits the curve y = b0/(1 + (b1/x)^b2). Start sets b0 to the largest y, then obtains b1 and b2
 * from a log-linearized line.
 */
#include "numlib/models/hill_equation.h"

#include "model_helpers.h"

namespace numlib::models::hill_equation {

int FirstParam() { return 0; }
int LastParam() { return 2; }

extended Value(extended x, const Vector& b) {
  // At x = 0 this returns the limit, which is 0 when b2 > 0; otherwise it returns b0.
  if (x == 0) return b[2] > 0 ? 0.0L : b[0];
  return b[0] / (1 + RealPower(b[1] / x, b[2]));
}

void Derivatives(extended x, extended /*Y*/, const Vector& b, Vector& partials) {
  if (x == 0) {
    partials[0] = b[2] > 0 ? 0.0L : 1.0L;
    partials[1] = partials[2] = 0;
    return;
  }
  const extended q = RealPower(b[1] / x, b[2]);
  const extended den = 1 + q;
  const extended c = -b[0] * q / (den * den);  // d y / d ln q
  partials[0] = 1 / den;
  // ln q = b2·ln(b1/x), whose partials are b2/b1 for b1 and ln(b1/x) for b2.
  partials[1] = c * b[2] / b[1];
  partials[2] = c * CheckedLn(b[1] / x);
}

FitStatus Start(int mode, const Vector& x, const Vector& y, const Vector& weights, int n, Vector& estimates) {
  RequireSlice("hill_equation::Start", x, 1, n);
  RequireSlice("hill_equation::Start", y, 1, n);
  estimates[0] = VectorMaximum(y, 1, n);
  extended a = 0, b = 0;
  const FitStatus code = model_helpers::TransformedLineFit(
      n, mode, weights,
      [&](int i, extended& u, extended& v, extended& w) {
        // Points with y equal to the maximum are dropped, because ln(b0/y − 1) needs b0/y > 1.
        if (!(x[i] > 0 && y[i] > 0 && y[i] < estimates[0])) return false;
        u = CheckedLn(x[i]);
        // ln(b0/y − 1) = b2·ln b1 − b2·ln x, so the slope is −b2 and the intercept a = b2·ln b1,
        // which gives b1 = e^(−a/b).
        v = CheckedLn(estimates[0] / y[i] - 1);
        const extended s = (1 - y[i] / estimates[0]) * y[i];
        w = s * s;
        return true;
      },
      a, b);
  estimates[1] = CheckedExp(-a / b);
  estimates[2] = -b;
  return code;
}

}  // namespace numlib::models::hill_equation
