// Integration of differential equations (and iteration of difference
// equations) whose right-hand sides the user writes as formulas in the state
// names, the parameter names and the time "T".
//
// Steps selects the integrator: one number s gives round(s) fixed fourth-order
// Runge-Kutta steps; a column of five numbers (accuracy, first step, save
// interval, most stored points, smallest step) the adaptive Runge-Kutta
// scheme with step doubling; anything else 100 fixed steps. Method 0 keeps
// Runge-Kutta; any other value iterates difference equations in unit steps
// between the rounded times (unless the adaptive scheme is selected).
//
// The result is the table [0..N, 1..n+1] of host values: "T" and the state
// names in row 0, then one row per stored point (time, states); or a message
// in [1..1, 1..1].
#pragma once

#include <cstdint>

#include "quorbit/export.h"
#include "quorbit/host_value.h"

namespace quorbit {

QUORBIT_EXPORT void dODEIntegrate(HostValue& result, const HostValue& states, const HostValue& equations,
                                  const HostValue& initialValues, const HostValue& paramNames,
                                  const HostValue& paramValues, double t0, double t1, const HostValue& steps,
                                  std::int32_t method);

// The Runge-Kutta solution (Method 0) from the first to the last of the
// requested times, interpolated by the cubic spline at every requested time,
// sorted: [0..M, 1..n+1]; all cells empty when the integration gives a
// message ([0..M, 1..1]). No handler.
QUORBIT_EXPORT void dODEIntegrateX(HostValue& result, const HostValue& states, const HostValue& equations,
                                   const HostValue& initialValues, const HostValue& paramNames,
                                   const HostValue& paramValues, const HostValue& xValues, const HostValue& steps);

}  // namespace quorbit
