/*
 * Fits a sigmoid in base 10 with low-side value b[0], high-side value b[1] and midpoint b[2] on
 * the x axis. Value and Derivatives serve the nonlinear fitter. Start sorts the points by x, then
 * takes the first and last ordinates as the two plateaus and the halfway crossing as the midpoint.
 */
#include "numlib/models/titration.h"

#include <numbers>

#include "model_helpers.h"

namespace numlib::models::titration {

int FirstParam() { return 0; }
int LastParam() { return 2; }

extended Value(extended x, const Vector& b) { return b[0] + (b[1] - b[0]) / (1 + CheckedExp10(b[2] - x)); }

void Derivatives(extended x, extended /*Y*/, const Vector& b, Vector& d) {
  const extended e = CheckedExp10(b[2] - x);
  const extended q = 1 / (1 + e);
  d[0] = 1 - q;
  d[1] = q;
  // The partial by b[2] is the chain rule through 10^(b[2]-x), whose derivative carries a factor
  // of ln 10.
  d[2] = q * q * (b[0] - b[1]) * e * std::numbers::ln10_v<extended>;
}

FitStatus Start(Vector& x, Vector& y, Vector& w, int n, bool weighted, Vector& b) {
  model_helpers::SortByAbscissa(x, y, w, n, weighted);
  b[0] = y[1];
  b[1] = y[n];
  const extended m = (b[0] + b[1]) * 0.5L;
  // A later crossing overwrites an earlier one. If no crossing is found, b[2] keeps its incoming
  // value.
  for (int i = 2; i <= n - 1; ++i) {
    if (y[i] == m)
      b[2] = x[i];
    else if ((y[i] < m && m < y[i + 1]) || (y[i + 1] < m && m < y[i]))
      b[2] = (x[i] + x[i + 1]) * 0.5L;
  }
  return FitStatus::Ok;
}

}  // namespace numlib::models::titration
