#pragma once
// Local minimisers of a real function of the parameters X[Lb..Ub]: the
// Nelder-Mead simplex, the Marquardt method (Newton steps on a damped Hessian,
// each followed by a line search) and the BFGS quasi-Newton method, with the
// golden-section line minimisation, the bracketing behind it, and
// finite-difference estimates of the gradient and the Hessian.
//
// Error convention: the minimisers return an OptimStatus (Ok, Singular,
// Damping, IterLimit); nothing is raised of their own, and an exception
// raised by the objective passes through. A slice that lies outside one of
// the caller's arrays throws std::out_of_range before any evaluation. The
// caller allocates every vector with indices 0..Ub at least.
#include <cstdint>
#include <functional>

#include "numlib/matrices.h"

namespace numlib {

// Value of the objective at X[Lb..Ub]. It may be called with the caller's X
// or with the minimiser's own work vectors, which are reused afterwards; these
// are copies of the caller's X, so elements outside Lb..Ub (parameters held
// fixed) keep the caller's values.
using ObjectiveFunc = std::function<extended(const Vector& x)>;
// Writes the gradient of Func at X into G[Lb..Ub]; X is unchanged on return.
using GradientProc = std::function<void(const ObjectiveFunc& func, Vector& x, int lb, int ub, Vector& g)>;
// Writes the gradient into G[Lb..Ub] and the Hessian into H[Lb..Ub][Lb..Ub];
// X is unchanged on return.
using HessianProc = std::function<void(const ObjectiveFunc& func, Vector& x, int lb, int ub, Vector& g, Matrix& h)>;
// A function of one variable (the line search's view of the objective).
using LineFunc = std::function<extended(extended r)>;

enum class OptimStatus : std::int32_t {
  Ok = 0,
  Singular = -1,   // the Marquardt system is singular
  Damping = -2,    // the Marquardt damping factor exceeded 1000
  IterLimit = -3,  // an iteration or step limit was reached
};

// Relative step of both finite-difference routines: MachineEpsilon^0.333
// (the decimal 0.333), about 4.8383e-7; the absolute step for a zero parameter.
extern const extended kDerivativeStep;

// Initial offset of a simplex vertex along a parameter that starts at 0 (the
// others move by half their value).
inline constexpr extended kSimplexZeroStep = 0.5L;

// Largest number of expansion steps of BracketMinimum: beyond it the
// direction is taken as unbounded below.
inline constexpr int kMaxBracketSteps = 200;

// Largest |V[i]|, i = Lb..Ub.
[[nodiscard]] extended LargestAbsolute(const Vector& v, int lb, int ub);

// True when |X[i] - OldX[i]| < max(Tol, Tol |OldX[i]|) for every i in Lb..Ub.
[[nodiscard]] bool ParametersConverged(const Vector& oldX, const Vector& x, int lb, int ub, extended tol);

// Brackets a minimum of F, starting from A and B and stepping downhill by the
// golden ratio: on return A < C (in either order of B) with F(B) <= F(A),
// F(B) <= F(C). Returns IterLimit when MaxBracketSteps steps still went
// downhill; A, B, C and their values then hold the last three points.
[[nodiscard]] OptimStatus BracketMinimum(const LineFunc& f, extended& a, extended& b, extended& c, extended& fa,
                                         extended& fb, extended& fc);

// Golden-section minimisation of F from the bracket grown from A and B. XMin
// and YMin receive the best point in every case. Tol below sqrt(MachineEpsilon)
// is raised to it. Returns Ok, or IterLimit when MaxIter steps ran out
// (tested before the tolerance) or the bracketing found no minimum.
[[nodiscard]] OptimStatus GoldenSectionSearch(const LineFunc& f, extended a, extended b, int maxIter, extended tol,
                                              extended& xMin, extended& yMin);

// Minimises Func(X + R DeltaX) over R by golden section from R = 0 and 1. On
// success X moves to X + R DeltaX; on failure X is unchanged. FMin receives
// the best value found. Returns the code of GoldenSectionSearch.
[[nodiscard]] OptimStatus LineMinimise(const ObjectiveFunc& func, Vector& x, const Vector& deltaX, int lb, int ub,
                                       int maxIter, extended tol, extended& fMin);

// Central differences with step DerivativeStep |X[i]| (DerivativeStep when
// X[i] = 0); 2n evaluations. A GradientProc.
void GradientByDifferences(const ObjectiveFunc& func, Vector& x, int lb, int ub, Vector& g);

// Central differences for the gradient and the diagonal, forward differences
// for the mixed terms; 1 + 2n + n(n - 1)/2 evaluations. A HessianProc.
void FiniteDifferenceHessian(const ObjectiveFunc& func, Vector& x, int lb, int ub, Vector& g, Matrix& h);

// Nelder-Mead simplex. X: start point in, best vertex of the last ordering
// out; FMin its value. Tol is an absolute tolerance on the parameters.
// Returns Ok or IterLimit (MaxIter < 1 still performs one iteration).
[[nodiscard]] OptimStatus SimplexMinimise(const ObjectiveFunc& func, Vector& x, int lb, int ub, int maxIter,
                                          extended tol, extended& fMin);

// Marquardt's method. Tol is the relative tolerance of ParametersConverged;
// HInv receives the inverse of the last matrix solved. Returns Ok, Singular,
// Damping or IterLimit.
[[nodiscard]] OptimStatus MarquardtMinimise(const ObjectiveFunc& func, const HessianProc& hessProc, Vector& x, int lb,
                                            int ub, int maxIter, extended tol, extended& fMin, Matrix& hInv);

// BFGS quasi-Newton method; HInv receives the final inverse-Hessian
// approximation. Returns Ok when the run converged: a step within Tol
// (ParametersConverged), a gradient that vanishes, or no point lower than X
// along the steepest descent from X (a minimum as far as the objective's
// values tell; FMin is then X's value). Returns IterLimit when the iteration
// limit ended the run, when a line search found no minimum along its
// direction (the objective falls without bound; X is left where it was), or
// when the steepest descent is too short to reach any point but X.
[[nodiscard]] OptimStatus BfgsMinimise(const ObjectiveFunc& func, const GradientProc& gradProc, Vector& x, int lb,
                                       int ub, int maxIter, extended tol, extended& fMin, Matrix& hInv);

}  // namespace numlib
