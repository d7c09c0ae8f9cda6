#pragma once
// The regression model catalogue: thirteen curve families (one module each,
// numlib/models/) and six variance models, one table of model operations
// over them. The selection (model, variance model and every model's settings)
// persists between fits; SelectModel is its only writer. RunModelFit runs a
// complete fit: weights from the variance model, start estimate, nonlinear
// refinement by the regression engine (models 3 to 12), fitted values,
// residual standard deviations and the regression tests.
//
// Error convention: the fits return the regression engine's FitStatus
// (TooFewRealRoots from the sum of exponentials' start); a model or variance
// index outside the catalogue is refused by SelectModel with
// std::invalid_argument, and a slice outside the caller's arrays throws
// std::out_of_range.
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

inline constexpr int kModelCount = 13;
inline constexpr int kVarianceModelCount = 6;

extern const char* const kModelNameTable[kModelCount];
extern const char* const kVarianceModelNameTable[kVarianceModelCount];

// The settings of the models that take any; each model's stay as its last
// selection left them.
struct ModelSettings {
  models::multiple_linear::Settings multipleLinear;
  models::polynomial::Settings polynomial;
  models::rational_fraction::Settings rationalFraction;
  models::sum_of_exponentials::Settings sumOfExponentials;
  models::increasing_exponential::Settings increasingExponential;
  models::integrated_michaelis::Settings integratedMichaelis;
  models::logistic::Settings logistic;
};

// The model, the variance model and the models' settings: model 0 (linear),
// constant variance and every model's first settings when the library loads.
struct ModelSelection {
  std::int32_t model = 0;
  std::int32_t varianceModel = 0;
  ModelSettings settings;
};

// The selection the catalogue's operations below use.
[[nodiscard]] const ModelSelection& CurrentSelection();

// Stores both indices and hands Settings (indices 0..4) to the settings
// reader of models 1, 2, 3, 4, 5, 9 and 11; other models do not read it.
void SelectModel(int model, int varianceModel, const Vector& settings);

// First and last index of B fitted for the selected model.
[[nodiscard]] int ModelParamLow();
[[nodiscard]] int ModelParamHigh();

// The selected model at X (every model but the multiple linear one, which
// throws std::logic_error). The ModelFunc of the nonlinear fits.
[[nodiscard]] extended ModelValue(extended x, const Vector& b);
// The multiple linear model at the point X[1..NVar]; other models throw
// std::logic_error.
[[nodiscard]] extended MultipleLinearValue(const Vector& x, const Vector& b);
// The partial derivatives at X into D[Low..High], Y being the model value
// there: the model's own for models 3 to 12, forward differences of Func
// otherwise. The ModelDerivProc of the nonlinear fits.
void ModelDerivatives(ModelFunc func, extended x, extended y, Vector& b, Vector& d);

// The start estimate of the selected model: Mode 0 unweighted, Mode 1 with
// W[1..N]. Models 0 to 2 leave the covariance matrix of their fit in V. The
// logistic and titration models sort X and Y (and W in Mode 1) by X.
[[nodiscard]] FitStatus FitModelStart(int mode, Vector& x, const Matrix& u, Vector& y, Vector& w, int n, Vector& b,
                                      Matrix& v);

// v(Y) of the selected variance model.
[[nodiscard]] extended VarianceOfModel(const Vector& theta, extended y);
[[nodiscard]] int VarianceParamCount();

// The complete fit (see above). X, Y: observations 1..N (U: the variables of
// the multiple linear model, U[j][i]); B: start values in when ComputeStart is
// false, estimates out; V: covariance matrix out; YCalc, S: fitted values and
// residual standard deviations; Theta[0] receives the residual variance.
// Returns Ok or the first failure, in which case YCalc, S, Theta and Test
// are not written.
[[nodiscard]] FitStatus RunModelFit(Vector& x, const Matrix& u, Vector& y, int n, bool computeStart, int maxIter,
                                    extended tol, Vector& theta, Vector& b, const Vector& bMin, const Vector& bMax,
                                    Matrix& v, Vector& yCalc, Vector& s, RegressionTestResults& test);

}  // namespace numlib
