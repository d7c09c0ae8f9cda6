// Worksheet optimisers: the value of one worksheet cell (the objective, a
// formula the user writes) minimised over the values of a block of cells (the
// parameters). Each trial point is written into the parameter cells, the host
// recalculates, and the objective cell is read back. While a run lasts the
// objective's formula is wrapped in Protect, so that an error value at a
// trial point reads as 999999999999; afterwards the formula is put back.
// A parameter range that holds the objective cell, or a cell with a formula,
// is refused with a warning before anything is touched (the trial points
// would replace those formulas with numbers). When the user does not keep the
// fit (No, Cancel, or a run that fails part way) the parameter cells get back
// their values; Yes keeps the fitted values.
//
// The optimiser exports have no handler: a failure of the host or of a
// conversion passes to the caller, after the objective's formula has been put
// back. Only one run at a time (the run's records are library-wide).
#pragma once

#include <cstdint>
#include <string>

#include "numlib/matrices.h"
#include "quorbit/export.h"
#include "quorbit/host_value.h"

namespace quorbit {

// The warning, before anything is touched, when the parameter range holds the
// objective cell.
inline constexpr const char* kObjectiveInParameters =
    "The parameter range contains the objective cell: the fit would replace the objective's formula. Choose "
    "parameter cells apart from the objective.";

// The warning, before anything is touched, when cell (row, column) of the
// parameter range holds a formula.
std::string FormulaInParametersMessage(std::int32_t row, std::int32_t column);

// The constant the objective formula falls back to at a failing trial point.
inline constexpr const char* kProtectFallback = "999999999999";

// Reads the parameter range and the objective cell into the run's records,
// wraps the objective's formula in Protect, and returns the parameters' cell
// values, the parameter vector X[1..n] (row by row) and the objective's value.
// A parameter or objective that is not a number throws; the formula is then
// already put back.
void PrepareWorksheetFit(const HostValue& paramRange, const HostValue& objCell, HostValue& savedValues, long double& f,
                         numlib::Vector& x);
// The objective at X[1..n]: the parameter cells take X, the host
// recalculates, the objective cell's value; LargestReal when any of it fails.
long double WorksheetObjective(const numlib::Vector& x);

// AutoFitFlag := flag (nonzero: the optimisers keep their result without
// asking); returns the flag.
QUORBIT_EXPORT std::int16_t SetAutoFit(std::int16_t flag);
// X as a double, or a copy of Fallback when X does not convert to a number.
QUORBIT_EXPORT void Protect(HostValue& result, const HostValue& x, HostValue fallback);
// tan((x - lo) pi / (hi - lo) - pi/2) and its inverse
// (arctan(y) + pi/2) (hi - lo) / pi + lo, in extended precision; no handler.
QUORBIT_EXPORT double TanForm(double x, double lo, double hi);
QUORBIT_EXPORT double ArcTanForm(double y, double lo, double hi);

// Minimise ObjCell over ParamRange by the simplex, BFGS or Marquardt method,
// then ask whether to keep the fitted parameters (unless AutoFitFlag is set);
// No and Cancel put the saved values back. WS_BFGS and WS_Marquardt give the
// inverse Hessian [1..n, 1..n] of doubles when the method converged and the
// question was asked, else Empty.
QUORBIT_EXPORT void WS_Simplex(const HostValue& objCell, const HostValue& paramRange, std::int32_t maxIter, double tol);
QUORBIT_EXPORT void WS_BFGS(HostValue& result, const HostValue& objCell, const HostValue& paramRange,
                            std::int32_t maxIter, double tol);
QUORBIT_EXPORT void WS_Marquardt(HostValue& result, const HostValue& objCell, const HostValue& paramRange,
                                 std::int32_t maxIter, double tol);

}  // namespace quorbit
