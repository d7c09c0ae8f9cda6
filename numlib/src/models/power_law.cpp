/*
 * Fits y = b0·x^b1. Start takes its estimates from a straight line through the log-log data.
 */
#include "numlib/models/power_law.h"

#include "model_helpers.h"

namespace numlib::models::power_law {

int FirstParam() { return 0; }
int LastParam() { return 1; }

extended Value(extended x, const Vector& b) { return b[0] * RealPower(x, b[1]); }

void Derivatives(extended x, extended y, const Vector& b, Vector& d) {
  // With y the model's value, ∂/∂b0 = x^b1 = y/b0 and ∂/∂b1 = y·ln x.
  d[0] = y / b[0];
  d[1] = y * CheckedLn(x);
}

FitStatus Start(int mode, const Vector& x, const Vector& y, const Vector& weights, int n, Vector& estimates) {
  RequireSlice("power_law::Start", x, 1, n);
  RequireSlice("power_law::Start", y, 1, n);
  extended a = 0, b = 0;
  const FitStatus code = model_helpers::TransformedLineFit(
      n, mode, weights,
      [&](int i, extended& u, extended& v, extended& w) {
        // ln y = ln b0 + b1·ln x needs positive x and y, and the weight y² undoes var(ln y) ≈
        // var(y)/y².
        if (!(x[i] > 0 && y[i] > 0)) return false;
        u = CheckedLn(x[i]);
        v = CheckedLn(y[i]);
        w = y[i] * y[i];
        return true;
      },
      a, b);
  // b0 = e^a, where a is the intercept, and b1 is the slope.
  estimates[0] = CheckedExp(a);
  estimates[1] = b;
  return code;
}

}  // namespace numlib::models::power_law
