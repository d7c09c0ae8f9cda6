// The regression family of the library's exports: dMultReg fits one column
// of observations on the columns of a block through the model catalogue of
// the numerical library (multiple linear, polynomial, rational fraction, sum
// of exponentials, increasing exponential, power, logistic, or the straight
// line) and returns a labelled table whose lines are numbered from 0.
//
// Error convention: the conversions and the fit pass their exceptions to the
// caller; a failure while the table is written fills the table with 999996.
#pragma once

#include <cstdint>
#include <string>

#include "quorbit/host_conversions.h"

namespace quorbit {

// "y = b0 + b1.x1 + b2.x2 ..." over nVar variables, without "b0 + " when
// there is no constant term: the text of the linear models.
std::string RegressionEquationText(std::int32_t nVar, bool intercept);
// The equation of the catalogue model just selected, in its own parameters:
// "y = b0 + b1.x + b2.x^2" for the polynomial of order 2, "y = b0 +
// b1.exp(-b2.x)" for one exponential with a constant, the linear text for
// the linear models (catalogue models 0 and 1).
std::string ModelEquationText(std::int32_t catalogueModel, std::int32_t nVar);

// The catalogue model of a model code (0, 1 multiple linear; 2 polynomial; 3
// rational fraction; 4 sum of exponentials; 5 increasing exponential; 6
// power; 7 logistic; any other the straight line) and the settings it takes.
struct RegressionModelChoice {
  int catalogueModel;
  Vector settings;  // indices 0..4
};
RegressionModelChoice ChooseRegressionModel(std::int32_t model, std::int32_t nVar, bool intercept, std::int32_t order,
                                            std::int32_t order2);

// ---- export ------------------------------------------------------------------

// Result lines 0..R by columns 1..max(P + 1, 5), P the larger of NVar and
// the model's last parameter: estimates with standard
// errors, t values and probabilities, the residual standard deviation, R2,
// adjusted R2, F and its probability, the equation text; with ReturnAll the
// observed and fitted values and the covariance matrix of the estimates.
QUORBIT_EXPORT void dMultReg(HostValue& result, const HostValue& x, const HostValue& y, std::int32_t intercept,
                             std::int32_t returnAll, std::int32_t model, std::int32_t order, std::int32_t order2);

}  // namespace quorbit
