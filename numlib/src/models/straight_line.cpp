/*
 * Straight line b0 + b1·x. Start is the straight-line fit itself, using weights when mode is 1,
 * and it fills b and v.
 */
#include "numlib/models/straight_line.h"

namespace numlib::models::straight_line {

int FirstParam() { return 0; }
int LastParam() { return 1; }
extended Value(extended x, const Vector& b) { return b[0] + b[1] * x; }

FitStatus Start(int mode, const Vector& x, const Vector& y, const Vector& w, int n, Vector& b, Matrix& v) {
  return mode == 1 ? WeightedStraightLineFit(x, y, w, n, b, v) : StraightLineFit(x, y, n, b, v);
}

}  // namespace numlib::models::straight_line
