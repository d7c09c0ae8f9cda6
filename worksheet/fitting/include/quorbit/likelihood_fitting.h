// Maximum-likelihood fitting of the parameters of user formulas to observed
// series: dFit.
//
// Each expression predicts one series (one column of the data) at every
// observation time, directly (ModelKind 0), as the right-hand side of a
// differential equation integrated by fourth-order Runge-Kutta in unit steps
// (ModelKind 1), or of a difference equation (any other ModelKind). Each
// series has an observation model ("NOR", "POI", "GAM", "LOG", "NEG": the
// first three letters of its code, any case); a parameter named "STAT"
// followed by the series' number is that series' dispersion parameter. The
// first NFit parameters are fitted by the simplex (Method 0), Marquardt (1),
// simulated annealing (2) or BFGS (3) minimiser; bounded ones on a tangent
// scale. The result is a labelled table of estimates, standard errors, 95 %
// limits, the covariance matrix, AIC and AICc; a message; or empty when the
// inputs do not fit together.
#pragma once

#include <cstdint>

#include "quorbit/export.h"
#include "quorbit/host_value.h"

namespace quorbit {

QUORBIT_EXPORT void dFit(HostValue& result, const HostValue& exprNames, const HostValue& expressions,
                         const HostValue& initialValues, const HostValue& obsModels, const HostValue& paramNames,
                         const HostValue& paramValues, const HostValue& lowerBounds, const HostValue& upperBounds,
                         const HostValue& times, const HostValue& data, std::int32_t nFit, std::int32_t method,
                         std::int32_t missingCode, std::int32_t maxIter, double tol, std::int32_t modelKind,
                         std::int32_t unused1, std::int32_t unused2, std::int32_t unused3);

}  // namespace quorbit
