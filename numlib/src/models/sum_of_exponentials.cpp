/*
 * Fits the model y = b[0] + sum over i of b[2i-1]·exp(-b[2i]·x), where b[0] is used only when the
 * constant term is on. ReadSettings fills the settings that every other routine reads. FirstParam
 * and LastParam give the parameter range, and Value and Derivatives evaluate the model and its
 * partials for a nonlinear fitter. Start builds initial estimates in two linear fits. The first is
 * a fit on powers of x and repeated integrals of y, whose coefficients form a polynomial with the
 * rates as roots. The second, given those rates, fits the amplitudes.
 */
#include "numlib/models/sum_of_exponentials.h"

#include "model_helpers.h"
#include "numlib/eigensystems.h"
#include "numlib/polynomials.h"
#include "numlib/vector_statistics.h"

namespace numlib::models::sum_of_exponentials {

// A non-positive count leaves the previous nExp unchanged. The constant term is switched on only
// when s[1] is exactly 1.
void ReadSettings(const Vector& s, Settings& settings) {
  const int n = model_helpers::SettingInt(s[0]);
  if (n > 0) settings.nExp = n;
  settings.constTerm = s[1] == 1;
}

// Parameter 0 is the constant. With nExp = 2 the range is 0..4 with the constant and 1..4 without
// it.
int FirstParam(const Settings& settings) { return settings.constTerm ? 0 : 1; }
int LastParam(const Settings& settings) { return 2 * settings.nExp; }

extended Value(const Settings& settings, extended x, const Vector& b) {
  extended y = settings.constTerm ? b[0] : 0.0L;
  // With nExp = 1 and b = [c, a, k] this gives c + a·exp(-k·x). Odd slots hold amplitudes and even
  // slots hold rates.
  for (int i = 1; i <= settings.nExp; ++i) y += b[2 * i - 1] * CheckedExp(-b[2 * i] * x);
  return y;
}

void Derivatives(const Settings& settings, extended x, extended /*Y*/, const Vector& b, Vector& d) {
  // d[0] is written even without a constant term. It is read only when FirstParam is 0.
  d[0] = 1;
  for (int i = 1; i <= settings.nExp; ++i) {
    const extended e = CheckedExp(-b[2 * i] * x);
    d[2 * i - 1] = e;
    // The partial by the rate is -x·a·exp(-k·x), which reuses e from the partial by the amplitude.
    d[2 * i] = -x * b[2 * i - 1] * e;
  }
}

namespace {

// The real roots of P[0..deg] into Re[1..deg]; returns how many are real,
// 0 when the root finder fails.
std::int32_t RealRoots(const Vector& p, int deg, Vector& re) {
  Vector im(deg);
  const auto count = [](RootCount found) { return found.status == PolyStatus::Ok ? found.realRoots : 0; };
  switch (deg) {
    // Degree 1 solves p[0] + p[1]·x = 0, with its single root written to re[1].
    case 1: return LinearRoot(p[0], p[1], re[1]) == PolyStatus::Ok ? 1 : 0;
    case 2: return count(QuadraticRoots(p, re, im));
    case 3: return count(CubicRoots(p, re, im));
    case 4: return count(QuarticRoots(p, re, im));
    default: {
      // Degrees above 4 go to PolynomialRoots, whose status is an EigenStatus rather than a
      // PolyStatus.
      const PolynomialRootsResult found = PolynomialRoots(p, deg, re, im);
      return found.status == EigenStatus::Ok ? found.realRoots : 0;
    }
  }
}

}  // namespace

FitStatus Start(const Settings& settings, int mode, const Vector& abscissae, const Vector& ordinates, const Vector& w,
                int n, Vector& b) {
  const int nexp = settings.nExp;
  RequireSlice("sum_of_exponentials::Start", abscissae, 1, n);
  RequireSlice("sum_of_exponentials::Start", ordinates, 1, n);
  const bool weighted = mode == 1;
  Vector x(n), y(n);
  CopyVectorSlice(x, abscissae, 1, n);
  CopyVectorSlice(y, ordinates, 1, n);
  // Shifting x so that the first point is 0 lets every integral start at 0 there. The amplitudes
  // are shifted back at the end.
  if (abscissae[1] != 0)
    for (int k = 1; k <= n; ++k) x[k] = abscissae[k] - abscissae[1];
  if (settings.constTerm) {
    // Example: a minimum ordinate of 10 gives b[0] = 9. It is subtracted so that the rest of y is
    // modelled by the exponentials alone.
    b[0] = 0.9L * VectorMinimum(ordinates, 1, n);
    for (int k = 1; k <= n; ++k) y[k] -= b[0];
  }
  // Rows 1..nexp-1: powers of x; row nexp: the integral of y; the rows after
  // it: the integrals of the row before (trapezoidal rule, 0 at the first point).
  const int m = 2 * nexp - 1;
  // With nexp = 2, m = 3: row 1 is x, row 2 is the integral of y, and row 3 is the double
  // integral.
  Matrix u(m, n), v(m, m);
  Vector c(m);
  // Point 1 is skipped because x[1] is 0 after the shift, so its powers are 0.
  for (int k = 2; k <= n; ++k) {
    extended p = x[k];
    for (int r = 1; r < nexp; ++r, p *= x[k]) u[r][k] = p;
  }
  for (int k = 2; k <= n; ++k) {
    const extended h = (x[k] - x[k - 1]) * 0.5L;
    // Each step adds the trapezoid between points k-1 and k.
    u[nexp][k] = u[nexp][k - 1] + (y[k] + y[k - 1]) * h;
    for (int r = nexp + 1; r <= m; ++r) u[r][k] = u[r][k - 1] + (u[r - 1][k] + u[r - 1][k - 1]) * h;
  }
  FitStatus code =
      weighted ? WeightedMultipleLinearFit(u, y, w, n, m, true, c, v) : MultipleLinearFit(u, y, n, m, true, c, v);
  if (code != FitStatus::Ok) return code;

  // The characteristic polynomial: leading 1, then the coefficients of the
  // integrals with alternating signs.
  Vector poly(nexp), rate(nexp);
  poly[nexp] = 1;
  // With nexp = 2: poly[1] = c[2] and poly[0] = -c[3], which gives x² + c[2]·x - c[3].
  for (int j = 1; j <= nexp; ++j) poly[nexp - j] = (j % 2 == 1) ? c[nexp + j - 1] : -c[nexp + j - 1];
  // Every root must be real, because a complex rate cannot seed this model.
  if (RealRoots(poly, nexp, rate) != nexp) return FitStatus::TooFewRealRoots;
  // Descending order puts the largest rate in b[2].
  QuickSortDescending(rate, 1, nexp);

  // Rows 1..nexp of u are reused as the columns exp(-rate·x).
  for (int i = 1; i <= nexp; ++i)
    for (int k = 1; k <= n; ++k) u[i][k] = CheckedExp(-rate[i] * x[k]);
  Vector a(nexp);
  Matrix va(nexp, nexp);
  // No constant column is used here, because b[0] was already taken out of y.
  code = weighted ? WeightedMultipleLinearFit(u, y, w, n, nexp, false, a, va)
                  : MultipleLinearFit(u, y, n, nexp, false, a, va);
  if (code != FitStatus::Ok) return code;
  for (int i = 1; i <= nexp; ++i) {
    // Since a·exp(-k·(x - x1)) = a·exp(k·x1)·exp(-k·x), each amplitude is rescaled to the
    // unshifted abscissae.
    if (abscissae[1] != 0) a[i] *= CheckedExp(rate[i] * abscissae[1]);
    b[2 * i - 1] = a[i];
    b[2 * i] = rate[i];
  }
  return FitStatus::Ok;
}

}  // namespace numlib::models::sum_of_exponentials
