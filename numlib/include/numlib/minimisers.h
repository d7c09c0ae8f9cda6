#pragma once
// Local minimisers of a real function of the parameters X[Lb..Ub]: the
// Nelder-Mead simplex, the Marquardt method (Newton steps on a damped Hessian,
// each followed by a line search) and the BFGS quasi-Newton method, with the
// golden-section line minimisation, the bracketing behind it, and
// finite-difference estimates of the gradient and the Hessian.
//
// Error convention: the minimisers return an integer code (OptimOk,
// OptimSingular, OptimDamping, OptimIterLimit); nothing is raised of their
// own, and an exception raised by the objective passes through. A slice that
// lies outside one of the caller's arrays throws std::out_of_range before any
// evaluation. The caller allocates every vector with indices 0..Ub at least.
#include <cstdint>
#include <functional>

#include "numlib/matrices.h"

namespace numlib {

// Value of the objective at X[Lb..Ub]. It may be called with the caller's X
// or with the minimiser's own work vectors, which are reused afterwards; these
// are copies of the caller's X, so elements outside Lb..Ub (parameters held
// fixed) keep the caller's values.
using TObjectiveFunc = std::function<extended(const TVector& X)>;
// Writes the gradient of Func at X into G[Lb..Ub]; X is unchanged on return.
using TGradientProc = std::function<void(const TObjectiveFunc& Func, TVector& X, int Lb, int Ub, TVector& G)>;
// Writes the gradient into G[Lb..Ub] and the Hessian into H[Lb..Ub][Lb..Ub];
// X is unchanged on return.
using THessianProc =
    std::function<void(const TObjectiveFunc& Func, TVector& X, int Lb, int Ub, TVector& G, TMatrix& H)>;
// A function of one variable (the line search's view of the objective).
using TLineFunc = std::function<extended(extended R)>;

inline constexpr std::int32_t OptimOk = 0;
inline constexpr std::int32_t OptimSingular = -1;   // the Marquardt system is singular
inline constexpr std::int32_t OptimDamping = -2;    // the Marquardt damping factor exceeded 1000
inline constexpr std::int32_t OptimIterLimit = -3;  // an iteration or step limit was reached

// Relative step of both finite-difference routines: MachineEpsilon^0.333
// (the decimal 0.333), about 4.8383e-7; the absolute step for a zero parameter.
extern const extended DerivativeStep;

// Initial offset of a simplex vertex along a parameter that starts at 0 (the
// others move by half their value).
inline constexpr extended SimplexZeroStep = 0.5L;

// Largest number of expansion steps of BracketMinimum: beyond it the
// direction is taken as unbounded below.
inline constexpr int MaxBracketSteps = 200;

// Largest |V[i]|, i = Lb..Ub.
[[nodiscard]] extended LargestAbsolute(const TVector& V, int Lb, int Ub);

// True when |X[i] - OldX[i]| < max(Tol, Tol |OldX[i]|) for every i in Lb..Ub.
[[nodiscard]] bool ParametersConverged(const TVector& OldX, const TVector& X, int Lb, int Ub, extended Tol);

// Brackets a minimum of F, starting from A and B and stepping downhill by the
// golden ratio: on return A < C (in either order of B) with F(B) <= F(A),
// F(B) <= F(C). Returns OptimIterLimit when MaxBracketSteps steps still went
// downhill; A, B, C and their values then hold the last three points.
std::int32_t BracketMinimum(const TLineFunc& F, extended& A, extended& B, extended& C, extended& FA, extended& FB,
                            extended& FC);

// Golden-section minimisation of F from the bracket grown from A and B. XMin
// and YMin receive the best point in every case. Tol below sqrt(MachineEpsilon)
// is raised to it. Returns 0, or OptimIterLimit when MaxIter steps ran out
// (tested before the tolerance) or the bracketing found no minimum.
std::int32_t GoldenSectionSearch(const TLineFunc& F, extended A, extended B, int MaxIter, extended Tol, extended& XMin,
                                 extended& YMin);

// Minimises Func(X + R DeltaX) over R by golden section from R = 0 and 1. On
// success X moves to X + R DeltaX; on failure X is unchanged. FMin receives
// the best value found. Returns the code of GoldenSectionSearch.
std::int32_t LineMinimise(const TObjectiveFunc& Func, TVector& X, const TVector& DeltaX, int Lb, int Ub, int MaxIter,
                          extended Tol, extended& FMin);

// Central differences with step DerivativeStep |X[i]| (DerivativeStep when
// X[i] = 0); 2n evaluations. A TGradientProc.
void GradientByDifferences(const TObjectiveFunc& Func, TVector& X, int Lb, int Ub, TVector& G);

// Central differences for the gradient and the diagonal, forward differences
// for the mixed terms; 1 + 2n + n(n - 1)/2 evaluations. A THessianProc.
void FiniteDifferenceHessian(const TObjectiveFunc& Func, TVector& X, int Lb, int Ub, TVector& G, TMatrix& H);

// Nelder-Mead simplex. X: start point in, best vertex of the last ordering
// out; FMin its value. Tol is an absolute tolerance on the parameters.
// Returns 0 or OptimIterLimit (MaxIter < 1 still performs one iteration).
std::int32_t SimplexMinimise(const TObjectiveFunc& Func, TVector& X, int Lb, int Ub, int MaxIter, extended Tol,
                             extended& FMin);

// Marquardt's method. Tol is the relative tolerance of ParametersConverged;
// HInv receives the inverse of the last matrix solved. Returns 0,
// OptimSingular, OptimDamping or OptimIterLimit.
std::int32_t MarquardtMinimise(const TObjectiveFunc& Func, const THessianProc& HessProc, TVector& X, int Lb, int Ub,
                               int MaxIter, extended Tol, extended& FMin, TMatrix& HInv);

// BFGS quasi-Newton method; HInv receives the final inverse-Hessian
// approximation. Returns 0, or OptimIterLimit when the iteration limit ended
// the run or a line search failed (X is then left where it was).
std::int32_t BfgsMinimise(const TObjectiveFunc& Func, const TGradientProc& GradProc, TVector& X, int Lb, int Ub,
                          int MaxIter, extended Tol, extended& FMin, TMatrix& HInv);

}  // namespace numlib
