/*
 * Models y = b0(1 − e^(−b1·x)) + b2·x. Start reads observations 1..n in their stored order: it
 * takes the final slope from the last tenth of the data and the initial slope from the first
 * tenth.
 */
#include "numlib/models/exponential_linear.h"

#include <algorithm>

namespace numlib::models::exponential_linear {

int FirstParam() { return 0; }
int LastParam() { return 2; }

extended Value(extended x, const Vector& b) { return b[0] * (1 - CheckedExp(-b[1] * x)) + b[2] * x; }

void Derivatives(extended x, extended /*Y*/, const Vector& b, Vector& d) {
  const extended e = CheckedExp(-b[1] * x);
  d[0] = 1 - e;
  d[1] = b[0] * x * e;
  d[2] = x;
}

FitStatus Start(const Vector& x, const Vector& y, int n, Vector& b) {
  if (n < 2) detail::ThrowOutOfRange("exponential_linear::Start");
  RequireSlice("exponential_linear::Start", x, 1, n);
  RequireSlice("exponential_linear::Start", y, 1, n);
  // For n = 10, i1 = 9, so b2 is the slope between the last two points and b0 is the intercept of
  // that line.
  int i1 = static_cast<int>(Round(0.9L * n));
  if (i1 == n) i1 = n - 1;
  b[2] = (y[n] - y[i1]) / (x[n] - x[i1]);
  b[0] = y[n] - b[2] * x[n];
  // The early slope is taken over at least the first two observations.
  const int i2 = std::max(2, static_cast<int>(Round(0.1L * n)));
  // The model's slope at x = 0 is b0·b1 + b2, so (early slope − b2)/b0 estimates b1.
  b[1] = ((y[i2] - y[1]) / (x[i2] - x[1]) - b[2]) / b[0];
  return FitStatus::Ok;
}

}  // namespace numlib::models::exponential_linear
