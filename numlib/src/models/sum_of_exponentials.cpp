#include "numlib/models/sum_of_exponentials.h"

#include "model_helpers.h"
#include "numlib/eigensystems.h"
#include "numlib/polynomials.h"
#include "numlib/vector_statistics.h"

namespace numlib::models::sum_of_exponentials {

inline constexpr std::int32_t TooFewRealRoots = -2;

void ReadSettings(const TVector& S, Settings& settings) {
  const int n = model_helpers::SettingInt(S[0]);
  if (n > 0) settings.NExp = n;
  settings.ConstTerm = S[1] == 1;
}

int FirstParam(const Settings& settings) { return settings.ConstTerm ? 0 : 1; }
int LastParam(const Settings& settings) { return 2 * settings.NExp; }

extended Value(const Settings& settings, extended X, const TVector& B) {
  extended y = settings.ConstTerm ? B[0] : 0.0L;
  for (int i = 1; i <= settings.NExp; ++i) y += B[2 * i - 1] * CheckedExp(-B[2 * i] * X);
  return y;
}

void Derivatives(const Settings& settings, extended X, extended /*Y*/, const TVector& B, TVector& D) {
  D[0] = 1;
  for (int i = 1; i <= settings.NExp; ++i) {
    const extended e = CheckedExp(-B[2 * i] * X);
    D[2 * i - 1] = e;
    D[2 * i] = -X * B[2 * i - 1] * e;
  }
}

namespace {

// The real roots of P[0..deg] into Re[1..deg]; returns how many are real.
std::int32_t RealRoots(const TVector& P, int deg, TVector& Re) {
  TVector im(deg);
  switch (deg) {
    case 1: return LinearRoot(P[0], P[1], Re[1]);
    case 2: return QuadraticRoots(P, Re, im);
    case 3: return CubicRoots(P, Re, im);
    case 4: return QuarticRoots(P, Re, im);
    default: return PolynomialRoots(P, deg, Re, im);
  }
}

}  // namespace

std::int32_t Start(const Settings& settings, int Mode, const TVector& X, const TVector& Y, const TVector& W, int N,
                   TVector& B) {
  const int nexp = settings.NExp;
  RequireSlice("sum_of_exponentials::Start", X, 1, N);
  RequireSlice("sum_of_exponentials::Start", Y, 1, N);
  const bool weighted = Mode == 1;
  TVector x(N), y(N);
  CopyVectorSlice(x, X, 1, N);
  CopyVectorSlice(y, Y, 1, N);
  if (X[1] != 0)
    for (int k = 1; k <= N; ++k) x[k] = X[k] - X[1];
  if (settings.ConstTerm) {
    B[0] = 0.9L * VectorMinimum(Y, 1, N);
    for (int k = 1; k <= N; ++k) y[k] -= B[0];
  }
  // Rows 1..nexp-1: powers of x; row nexp: the integral of y; the rows after
  // it: the integrals of the row before (trapezoidal rule, 0 at the first point).
  const int m = 2 * nexp - 1;
  TMatrix u(m, N), v(m, m);
  TVector c(m);
  for (int k = 2; k <= N; ++k) {
    extended p = x[k];
    for (int r = 1; r < nexp; ++r, p *= x[k]) u[r][k] = p;
  }
  for (int k = 2; k <= N; ++k) {
    const extended h = (x[k] - x[k - 1]) * 0.5L;
    u[nexp][k] = u[nexp][k - 1] + (y[k] + y[k - 1]) * h;
    for (int r = nexp + 1; r <= m; ++r) u[r][k] = u[r][k - 1] + (u[r - 1][k] + u[r - 1][k - 1]) * h;
  }
  std::int32_t code =
      weighted ? WeightedMultipleLinearFit(u, y, W, N, m, true, c, v) : MultipleLinearFit(u, y, N, m, true, c, v);
  if (code == RegSingular) return code;

  // The characteristic polynomial: leading 1, then the coefficients of the
  // integrals with alternating signs.
  TVector poly(nexp), rate(nexp);
  poly[nexp] = 1;
  for (int j = 1; j <= nexp; ++j) poly[nexp - j] = (j % 2 == 1) ? c[nexp + j - 1] : -c[nexp + j - 1];
  if (RealRoots(poly, nexp, rate) != nexp) return TooFewRealRoots;
  QuickSortDescending(rate, 1, nexp);

  for (int i = 1; i <= nexp; ++i)
    for (int k = 1; k <= N; ++k) u[i][k] = CheckedExp(-rate[i] * x[k]);
  TVector a(nexp);
  TMatrix va(nexp, nexp);
  code = weighted ? WeightedMultipleLinearFit(u, y, W, N, nexp, false, a, va)
                  : MultipleLinearFit(u, y, N, nexp, false, a, va);
  if (code == RegSingular) return code;
  for (int i = 1; i <= nexp; ++i) {
    if (X[1] != 0) a[i] *= CheckedExp(rate[i] * X[1]);
    B[2 * i - 1] = a[i];
    B[2 * i] = rate[i];
  }
  return 0;
}

}  // namespace numlib::models::sum_of_exponentials
