// Worksheet optimisers: the value of one worksheet cell (the objective, a
// formula the user writes) minimised over the values of a block of cells (the
// parameters). Each trial point is written into the parameter cells, the host
// recalculates, and the objective cell is read back. The objective's formula
// is never rewritten: where it gives an error value at a trial point, the
// minimiser reads 999999999999, as Protect(formula, 999999999999) would give.
// A parameter range that holds the objective cell, or a cell with a formula,
// and an empty objective cell are refused with a warning before anything is
// touched (the trial points would replace those formulas with numbers; an
// empty objective is a constant). When the user does not keep the fit (No,
// Cancel, or a run that fails part way) the parameter cells get back their
// values, empty cells empty; Yes keeps the fitted values.
//
// The optimiser exports have no handler: a failure of the host or of a
// conversion passes to the caller. Only one run at a time (the run's records
// are library-wide).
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

// The warning, before anything is touched, when the objective cell (named
// "F5", or nothing when the host does not tell) is empty.
std::string EmptyObjectiveMessage(const std::string& cellName);

// What the minimiser reads where the objective's formula gives no number.
inline constexpr long double kProtectedObjectiveFallback = 999999999999.0L;

// Reads the parameter range and the objective cell into the run's records
// and returns the parameters' cell values, the parameter vector X[1..n] (row
// by row) and the objective's value. A parameter that is not a number, or an
// objective constant that is not one, throws; nothing has been touched then.
void PrepareWorksheetFit(const HostValue& paramRange, const HostValue& objCell, HostValue& savedValues, long double& f,
                         numlib::Vector& x);
// The objective at X[1..n]: the parameter cells take X, the host
// recalculates, the objective cell's value (999999999999 where its formula
// gives no number); LargestReal when any of it fails.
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
