#pragma once
// Least-squares fits of observations (X[i], Y[i]), i = FirstPoint..N, with or
// without weights (a weight multiplies the squared residual: the reciprocal
// of an observation's variance): the straight line, the multiple linear model
// by singular values, the polynomial, and any nonlinear model refined by the
// Marquardt minimiser. Also the regression tests, the parameter t statistics
// and the correlation matrix of a covariance matrix.
//
// Error convention: the fits return an integer code (0, RegSingular, the
// codes of SingularValueDecompose, or those of MarquardtMinimise for the
// nonlinear fits) and leave B and V unwritten when a linear fit fails. A
// slice outside one of the caller's arrays throws std::out_of_range.
#include <cstdint>

#include "numlib/matrices.h"

namespace numlib {

// The value at X of a model with parameters B.
using TModelFunc = extended (*)(extended X, const TVector& B);
// The partial derivatives D of the model Func with respect to its parameters
// at X, given Y, the model value at X. B may be changed during the call but
// is restored.
using TModelDerivProc = void (*)(TModelFunc Func, extended X, extended Y, TVector& B, TVector& D);

struct TRegressionTests {
  extended Vr;    // residual variance
  extended R2;    // coefficient of determination (regression over total sum of squares)
  extended R2a;   // adjusted coefficient of determination
  extended F;     // variance ratio
  extended Prob;  // its upper-tail probability
};

// The first observation index.
inline constexpr int FirstPoint = 1;
// A nonlinear objective outside the parameter bounds, and its ceiling.
inline constexpr extended ObjectiveWall = 1e30L;
// Code of a straight-line fit whose normal matrix has a non-positive determinant.
inline constexpr std::int32_t RegSingular = -1;

// The minimiser of the nonlinear fits: 0 is the Marquardt method (the only
// one). Kept between fits.
inline std::uint8_t FitOptimiser = 0;
void SetNonlinearOptimiser(std::uint8_t Code);

// y = B[0] + B[1] x; V[0..1][0..1] receives the inverse of the normal matrix.
[[nodiscard]] std::int32_t StraightLineFit(const TVector& X, const TVector& Y, int N, TVector& B, TMatrix& V);
[[nodiscard]] std::int32_t WeightedStraightLineFit(const TVector& X, const TVector& Y, const TVector& W, int N,
                                                   TVector& B, TMatrix& V);

// y = B[0] + B[1] x1 + ... + B[NVar] xNVar with X[j][i] variable j of
// observation i; without the constant term the parameters are B[1..NVar].
// Singular values below MachineEpsilon n times the largest are dropped (the
// minimum-norm solution). V receives the inverse of the normal matrix.
[[nodiscard]] std::int32_t MultipleLinearFit(const TMatrix& X, const TVector& Y, int N, int NVar, bool ConstTerm,
                                             TVector& B, TMatrix& V);
[[nodiscard]] std::int32_t WeightedMultipleLinearFit(const TMatrix& X, const TVector& Y, const TVector& W, int N,
                                                     int NVar, bool ConstTerm, TVector& B, TMatrix& V);

// y = B[0] + B[1] x + ... + B[Deg] x^Deg.
[[nodiscard]] std::int32_t PolynomialFit(const TVector& X, const TVector& Y, int N, int Deg, TVector& B, TMatrix& V);
[[nodiscard]] std::int32_t WeightedPolynomialFit(const TVector& X, const TVector& Y, const TVector& W, int N, int Deg,
                                                 TVector& B, TMatrix& V);

// Refines B[Lb..Ub] (start values in) by minimising the (weighted) sum of
// squares with the Marquardt method; a parameter outside BMin..BMax makes the
// objective ObjectiveWall. The gradient and Gauss-Newton matrix are formed
// from the model values at the parameters where they are taken. V receives
// the inverse of the Gauss-Newton matrix as the minimiser leaves it.
[[nodiscard]] std::int32_t NonlinearFit(TModelFunc Func, TModelDerivProc Deriv, const TVector& X, const TVector& Y,
                                        int N, int Lb, int Ub, int MaxIter, extended Tol, TVector& B,
                                        const TVector& BMin, const TVector& BMax, TMatrix& V);
[[nodiscard]] std::int32_t WeightedNonlinearFit(TModelFunc Func, TModelDerivProc Deriv, const TVector& X,
                                                const TVector& Y, const TVector& W, int N, int Lb, int Ub, int MaxIter,
                                                extended Tol, TVector& B, const TVector& BMin, const TVector& BMax,
                                                TMatrix& V);

// Forward differences over B[Lb..Ub] with the step sqrt(MachineEpsilon) |B[j]|,
// or sqrt(MachineEpsilon) itself for a parameter at 0.
void NumericalModelDerivatives(TModelFunc Func, extended X, extended Y, TVector& B, TVector& D, int Lb, int Ub);

// The tests of a fit with parameters Lb..Ub, given the model values YCalc at
// the estimates; V is scaled in place into the covariance matrix. With no
// more observations than parameters: Vr 0, R2 1, R2a 0, F 0, Prob 1. A fit of
// one parameter has no regression degree of freedom: F 0, Prob 1.
void RegressionTests(const TVector& Y, const TVector& YCalc, int N, int Lb, int Ub, TMatrix& V, TRegressionTests& Test);
void WeightedRegressionTests(const TVector& Y, const TVector& YCalc, const TVector& W, int N, int Lb, int Ub,
                             TMatrix& V, TRegressionTests& Test);

// Standard errors, t values and two-tailed probabilities from the covariance
// matrix V; a parameter without positive variance gets SE 0, T LargestReal
// and probability 0.
void ParameterTStatistics(const TVector& B, const TMatrix& V, int N, int Lb, int Ub, TVector& SE, TVector& T,
                          TVector& Prob);

// R[i][j] := V[i][j] / sqrt(V[i][i] V[j][j]), unit diagonal.
void CovarianceToCorrelation(const TMatrix& V, int Lb, int Ub, TMatrix& R);

}  // namespace numlib
