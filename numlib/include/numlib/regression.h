#pragma once
// Least-squares fits of observations (X[i], Y[i]), i = FirstPoint..N, with or
// without weights (a weight multiplies the squared residual: the reciprocal
// of an observation's variance): the straight line, the multiple linear model
// (Householder triangle and singular values), the polynomial, and any
// nonlinear model refined by the Marquardt minimiser. Also the regression
// tests, the parameter t statistics and the correlation matrix of a
// covariance matrix.
//
// Error convention: the fits return a FitStatus (below) and leave B and V
// unwritten when a linear fit fails. A slice outside one of the caller's
// arrays throws std::out_of_range.
#include <cstdint>

#include "numlib/matrices.h"

namespace numlib {

// The value at X of a model with parameters B.
using ModelFunc = extended (*)(extended x, const Vector& b);
// The partial derivatives D of the model Func with respect to its parameters
// at X, given Y, the model value at X. B may be changed during the call but
// is restored.
using ModelDerivProc = void (*)(ModelFunc func, extended x, extended y, Vector& b, Vector& d);

struct RegressionTestResults {
  extended vr;    // residual variance
  extended r2;    // coefficient of determination (regression over total sum of squares)
  extended r2a;   // adjusted coefficient of determination
  extended f;     // variance ratio
  extended prob;  // its upper-tail probability
};

// The first observation index.
inline constexpr int kFirstPoint = 1;
// A nonlinear objective outside the parameter bounds, and its ceiling.
inline constexpr extended kObjectiveWall = 1e30L;
// The outcome of the fits, and of the model catalogue's fits built on them.
enum class FitStatus : std::int32_t {
  Ok = 0,
  // A straight line whose normal matrix has a non-positive determinant (or no
  // observation to fit), or a singular Marquardt system.
  Singular = -1,
  Damping = -2,          // the Marquardt damping factor exceeded 1000
  IterLimit = -3,        // the Marquardt iteration or line-search limit was reached
  NoConvergence = -4,    // the singular value decomposition did not converge
  TooFewRealRoots = -5,  // the sum of exponentials' start: its polynomial lacks real roots
};

// The minimiser of the nonlinear fits: 0 is the Marquardt method (the only
// one). Kept between fits.
inline std::uint8_t FitOptimiser = 0;
void SetNonlinearOptimiser(std::uint8_t code);

// y = B[0] + B[1] x; V[0..1][0..1] receives the inverse of the normal matrix.
[[nodiscard]] FitStatus StraightLineFit(const Vector& x, const Vector& y, int n, Vector& b, Matrix& v);
[[nodiscard]] FitStatus WeightedStraightLineFit(const Vector& x, const Vector& y, const Vector& w, int n, Vector& b,
                                                Matrix& v);

// y = B[0] + B[1] x1 + ... + B[NVar] xNVar with X[j][i] variable j of
// observation i; without the constant term the parameters are B[1..NVar].
// The design (with the observations beside it) is reduced to its Householder
// triangle R (HouseholderTriangle: in blocks of observations on the worker
// pool, the same on any number of threads), and the small R is decomposed
// into singular values, which are those of the design: values below
// MachineEpsilon n times the largest are dropped (the minimum-norm solution).
// V receives the inverse of the normal matrix.
[[nodiscard]] FitStatus MultipleLinearFit(const Matrix& x, const Vector& y, int n, int nVar, bool constTerm, Vector& b,
                                          Matrix& v);
[[nodiscard]] FitStatus WeightedMultipleLinearFit(const Matrix& x, const Vector& y, const Vector& w, int n, int nVar,
                                                  bool constTerm, Vector& b, Matrix& v);

// y = B[0] + B[1] x + ... + B[Deg] x^Deg.
[[nodiscard]] FitStatus PolynomialFit(const Vector& x, const Vector& y, int n, int deg, Vector& b, Matrix& v);
[[nodiscard]] FitStatus WeightedPolynomialFit(const Vector& x, const Vector& y, const Vector& w, int n, int deg,
                                              Vector& b, Matrix& v);

// Refines B[Lb..Ub] (start values in) by minimising the (weighted) sum of
// squares with the Marquardt method; a parameter outside BMin..BMax makes the
// objective ObjectiveWall. The gradient and Gauss-Newton matrix are formed
// from the model values at the parameters where they are taken. V receives
// the inverse of the Gauss-Newton matrix as the minimiser leaves it.
[[nodiscard]] FitStatus NonlinearFit(ModelFunc func, ModelDerivProc deriv, const Vector& x, const Vector& y, int n,
                                     int lb, int ub, int maxIter, extended tol, Vector& b, const Vector& bMin,
                                     const Vector& bMax, Matrix& v);
[[nodiscard]] FitStatus WeightedNonlinearFit(ModelFunc func, ModelDerivProc deriv, const Vector& x, const Vector& y,
                                             const Vector& w, int n, int lb, int ub, int maxIter, extended tol,
                                             Vector& b, const Vector& bMin, const Vector& bMax, Matrix& v);

// Forward differences over B[Lb..Ub] with the step sqrt(MachineEpsilon) |B[j]|,
// or sqrt(MachineEpsilon) itself for a parameter at 0.
void NumericalModelDerivatives(ModelFunc func, extended x, extended y, Vector& b, Vector& d, int lb, int ub);

// The tests of a fit with parameters Lb..Ub, given the model values YCalc at
// the estimates; V is scaled in place into the covariance matrix. With no
// more observations than parameters: Vr 0, R2 1, R2a 0, F 0, Prob 1. A fit of
// one parameter has no regression degree of freedom: F 0, Prob 1.
void RegressionTests(const Vector& y, const Vector& yCalc, int n, int lb, int ub, Matrix& v,
                     RegressionTestResults& test);
void WeightedRegressionTests(const Vector& y, const Vector& yCalc, const Vector& w, int n, int lb, int ub, Matrix& v,
                             RegressionTestResults& test);

// Standard errors, t values and two-tailed probabilities from the covariance
// matrix V; a parameter without positive variance gets SE 0, T LargestReal
// and probability 0.
void ParameterTStatistics(const Vector& b, const Matrix& v, int n, int lb, int ub, Vector& se, Vector& t, Vector& prob);

// R[i][j] := V[i][j] / sqrt(V[i][i] V[j][j]), unit diagonal.
void CovarianceToCorrelation(const Matrix& v, int lb, int ub, Matrix& r);

}  // namespace numlib
