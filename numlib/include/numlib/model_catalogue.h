#pragma once
// The regression model catalogue: thirteen curve families (one module each,
// numlib/models/) and six variance models, one table of model operations
// over them. The selection (model, variance model and every model's settings)
// persists between fits; SelectModel is its only writer. RunModelFit runs a
// complete fit: weights from the variance model, start estimate, nonlinear
// refinement by the regression engine (models 3 to 12), fitted values,
// residual standard deviations and the regression tests.
//
// Error convention: the fits return the code of the regression engine (or -2
// from the sum of exponentials' start); a model or variance index outside the
// catalogue is refused by SelectModel with std::invalid_argument, and a slice
// outside the caller's arrays throws std::out_of_range.
#include <cstdint>

#include "numlib/models/increasing_exponential.h"
#include "numlib/models/integrated_michaelis.h"
#include "numlib/models/logistic.h"
#include "numlib/models/multiple_linear.h"
#include "numlib/models/polynomial.h"
#include "numlib/models/rational_fraction.h"
#include "numlib/models/sum_of_exponentials.h"
#include "numlib/regression.h"

namespace numlib {

inline constexpr int ModelCount = 13;
inline constexpr int VarianceModelCount = 6;

extern const char* const ModelNameTable[ModelCount];
extern const char* const VarianceModelNameTable[VarianceModelCount];

// The settings of the models that take any; each model's stay as its last
// selection left them.
struct ModelSettings {
  models::multiple_linear::Settings MultipleLinear;
  models::polynomial::Settings Polynomial;
  models::rational_fraction::Settings RationalFraction;
  models::sum_of_exponentials::Settings SumOfExponentials;
  models::increasing_exponential::Settings IncreasingExponential;
  models::integrated_michaelis::Settings IntegratedMichaelis;
  models::logistic::Settings Logistic;
};

// The model, the variance model and the models' settings: model 0 (linear),
// constant variance and every model's first settings when the library loads.
struct ModelSelection {
  std::int32_t Model = 0;
  std::int32_t VarianceModel = 0;
  ModelSettings Settings;
};

// The selection the catalogue's operations below use.
[[nodiscard]] const ModelSelection& CurrentSelection();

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
