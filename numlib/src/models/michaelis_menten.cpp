/*
 * Fits y = b0·x/(b1 + x). Start takes its estimates from the double-reciprocal line.
 */
#include "numlib/models/michaelis_menten.h"

#include "model_helpers.h"

namespace numlib::models::michaelis_menten {

int FirstParam() { return 0; }
int LastParam() { return 1; }

extended Value(extended x, const Vector& b) { return b[0] * x / (b[1] + x); }

// With y the model's value, x/(b1 + x) = y/b0 and −b0·x/(b1 + x)² = −y/(b1 + x).
void Derivatives(extended x, extended y, const Vector& b, Vector& d) {
  d[0] = y / b[0];
  d[1] = -y / (b[1] + x);
}

FitStatus Start(int mode, const Vector& x, const Vector& y, const Vector& weights, int n, Vector& estimates) {
  RequireSlice("michaelis_menten::Start", x, 1, n);
  RequireSlice("michaelis_menten::Start", y, 1, n);
  extended a = 0, b = 0;
  const FitStatus code = model_helpers::TransformedLineFit(
      n, mode, weights,
      [&](int i, extended& u, extended& v, extended& w) {
        if (!(x[i] > 0 && y[i] > 0)) return false;
        // 1/y = (b1/b0)(1/x) + 1/b0, and the weight y⁴ undoes var(1/y) ≈ var(y)/y⁴.
        u = 1 / x[i];
        v = 1 / y[i];
        const extended y2 = y[i] * y[i];
        w = y2 * y2;
        return true;
      },
      a, b);
  // The intercept a = 1/b0 and the slope b = b1/b0.
  estimates[0] = 1 / a;
  estimates[1] = b / a;
  return code;
}

}  // namespace numlib::models::michaelis_menten
