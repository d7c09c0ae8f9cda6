#pragma once
// The regression model catalogue: thirteen curve families (one module each,
// numlib/models/) and six variance models. The selected model, the variance
// model and every model's settings persist between fits; SelectModel is
// their only writer. RunModelFit runs a complete fit: weights from the
// variance model, start estimate, nonlinear refinement by the regression
// engine (models 3 to 12), fitted values, residual standard deviations and the
// regression tests.
//
// Error convention: the fits return the code of the regression engine (or -2
// from the sum of exponentials' start); a model or variance index outside the
// catalogue is refused by SelectModel with std::invalid_argument, and a slice
// outside the caller's arrays throws std::out_of_range.
#include <cstdint>

#include "numlib/regression.h"

namespace numlib {

inline constexpr int ModelCount = 13;
inline constexpr int VarianceModelCount = 6;

extern const char* const ModelNameTable[ModelCount];
extern const char* const VarianceModelNameTable[VarianceModelCount];

// The selection: 0 (linear, constant variance) when the library loads.
inline std::int32_t CurrentModel = 0;
inline std::int32_t CurrentVarianceModel = 0;

// Stores both indices and hands Settings (indices 0..4) to the settings
// reader of models 1, 2, 3, 4, 5, 9 and 11; other models do not read it.
void SelectModel(int Model, int VarianceModel, const TVector& Settings);

// First and last index of B fitted for the selected model.
[[nodiscard]] int ModelParamLow();
[[nodiscard]] int ModelParamHigh();

// The selected model at X (every model but the multiple linear one, which
// throws std::logic_error). The TModelFunc of the nonlinear fits.
[[nodiscard]] extended ModelValue(extended X, const TVector& B);
// The multiple linear model at the point X[1..NVar]; other models throw
// std::logic_error.
[[nodiscard]] extended MultipleLinearValue(const TVector& X, const TVector& B);
// The partial derivatives at X into D[Low..High], Y being the model value
// there: the model's own for models 3 to 12, forward differences of Func
// otherwise. The TModelDerivProc of the nonlinear fits.
void ModelDerivatives(TModelFunc Func, extended X, extended Y, TVector& B, TVector& D);

// The start estimate of the selected model: Mode 0 unweighted, Mode 1 with
// W[1..N]. Models 0 to 2 leave the covariance matrix of their fit in V. The
// logistic and titration models sort X and Y (and W in Mode 1) by X.
[[nodiscard]] std::int32_t FitModelStart(int Mode, TVector& X, const TMatrix& U, TVector& Y, TVector& W, int N,
                                         TVector& B, TMatrix& V);

// v(Y) of the selected variance model.
[[nodiscard]] extended VarianceOfModel(const TVector& Theta, extended Y);
[[nodiscard]] int VarianceParamCount();

// The complete fit (see above). X, Y: observations 1..N (U: the variables of
// the multiple linear model, U[j][i]); B: start values in when ComputeStart is
// false, estimates out; V: covariance matrix out; YCalc, S: fitted values and
// residual standard deviations; Theta[0] receives the residual variance.
// Returns 0 or the first nonzero code, in which case YCalc, S, Theta and Test
// are not written.
[[nodiscard]] std::int32_t RunModelFit(TVector& X, const TMatrix& U, TVector& Y, int N, bool ComputeStart, int MaxIter,
                                       extended Tol, TVector& Theta, TVector& B, const TVector& BMin,
                                       const TVector& BMax, TMatrix& V, TVector& YCalc, TVector& S,
                                       TRegressionTests& Test);

}  // namespace numlib
