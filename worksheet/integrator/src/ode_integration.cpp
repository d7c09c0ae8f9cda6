/*
 * Integrates a system of differential equations, or iterates difference equations, whose
 * right-hand sides are user formulas, and returns the path as a host table. `Integrate` reads the
 * step settings, states, equations and parameters, sizes the output buffers for the chosen scheme
 * under the work limit, builds the formula parsers, and then runs one of three schemes in
 * `OdeSystem`: fixed-step Runge-Kutta, adaptive step doubling, or unit-step differences.
 * `dODEIntegrate` wraps this in a handler that turns failures into a message. `dODEIntegrateX`
 * sorts the requested times, integrates from the first to the last of them, and splines each state
 * column at every requested time.
 */
#include "quorbit/ode_integration.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "numlib/elementary_functions.h"
#include "numlib/vector_statistics.h"
#include "quorbit/formula_system.h"
#include "quorbit/host_conversions.h"
#include "quorbit/rounding.h"
#include "quorbit/services.h"
#include "quorbit/statistics_exports.h"

namespace quorbit {
namespace {

// Adaptive scheme.
constexpr extended kSafety = 0.9L;
// When the error is small, the next step grows by kSafety * errMax^-0.2; for errMax = 0.5 that is
// about 1.034 h.
constexpr extended kGrowExponent = -0.2L;
// A failed step shrinks by kSafety * errMax^-0.25; for errMax = 2 that is about 0.757 h before the
// retry.
constexpr extended kShrinkExponent = -0.25L;
// The fraction of the half-step minus full-step difference added to the accepted result.
constexpr extended kErrorCorrection = 0.06666666L;
// When the scaled error is at or below this, the next step is four times the current one.
constexpr extended kGrowLimit = 6.0E-4L;
// Keeps each error scale above zero when a state and its change are both zero.
constexpr extended kScaleFloor = 1E-30L;
// The most adaptive steps allowed; reaching this count marks the run as failed.
constexpr int kStepLimit = 10000;
constexpr std::int64_t kPerMille = 1000;
// The step count used when Steps has neither accepted shape.
constexpr std::int32_t kDefaultSteps = 100;

// One call's state: the states, the parsers and the output buffers.
class OdeSystem {
 public:
  // The number of states; vectors and columns are indexed 1..n.
  std::int32_t n = 0;
  StringVector stateNames;  // [1..n]
  FormulaSystem formulas;   // one parser per equation
  // The adaptive scheme's cap on stored points; 0 stores none.
  std::int32_t maxPoints = 0;
  std::int32_t pointCount = 0;
  extended saveInterval = 0;
  Vector xp;  // [1..maxPoints]
  Matrix yp;  // [1..n][1..maxPoints]
  // Cleared when a step no longer advances time, when the next adaptive step falls below the
  // smallest step, or when the step limit is reached.
  bool ok = true;
  ProgressReport* progress = nullptr;  // in per mille of the steps or of the time span

  // Work vectors [1..n] of the adaptive scheme.
  void AllocateWork() {
    for (Vector* v : {&ySave_, &dSave_, &yTemp_, &dHalf_}) numlib::AllocVector(*v, n);
  }

  void Derivatives(const Vector& y, Vector& dy, extended t) { formulas.Derivatives(stateNames, y, dy, t); }
  void RungeKuttaStep(const Vector& y, const Vector& dydx, Vector& yout, extended h, extended t) {
    formulas.RungeKuttaStep(stateNames, y, dydx, yout, h, t, std::numeric_limits<extended>::infinity());
  }

  void Store(std::int32_t k, extended x, const Vector& v) {
    xp[k] = x;
    for (std::int32_t i = 1; i <= n; ++i) yp[i][k] = v[i];
  }

  // Produces nSteps + 1 points at equal spacing h. For example, t0 = 0, t1 = 1 and 4 steps give h
  // = 0.25 and points at 0, 0.25, 0.5, 0.75 and 1.
  void FixedStepIntegrate(const Vector& y0, std::int32_t nSteps, extended t1, extended t0) {
    Vector v = y0, vout(n), d(n);
    Store(1, t0, v);
    extended x = t0;
    const extended h = (t1 - t0) / nSteps;
    for (std::int32_t k = 1; k <= nSteps; ++k) {
      Tell(std::int64_t{k - 1} * kPerMille / nSteps);
      Derivatives(v, d, x);
      RungeKuttaStep(v, d, vout, h, x);
      // A step too small to change x in extended precision means time would stall.
      if (x + h == x) ok = false;
      x += h;
      v = vout;
      Store(k + 1, x, v);
    }
    pointCount = nSteps + 1;
  }

  // One adaptive step by step doubling from (t, y) with derivatives dydx.
  void QualityStep(Vector& y, const Vector& dydx, extended& hNext, extended& hDid, const Vector& yScale, extended eps,
                   extended hTry, extended& t) {
    // Each try restarts from the saved state and derivatives, so a rejected step leaves no trace.
    const extended xSave = t;
    Vector& ySave = ySave_;
    Vector& dSave = dSave_;
    Vector& yTemp = yTemp_;
    Vector& d = dHalf_;
    ySave = y;
    dSave = dydx;
    extended h = hTry;
    for (;;) {
      const extended hh = h / 2;
      // Two half steps into `y`, one full step into `yTemp`; their difference estimates the step's
      // error.
      RungeKuttaStep(ySave, dSave, yTemp, hh, xSave);
      t = xSave + hh;
      Derivatives(yTemp, d, t);
      RungeKuttaStep(yTemp, d, y, hh, t);
      t = xSave + h;
      if (t == xSave) ok = false;
      RungeKuttaStep(ySave, dSave, yTemp, h, xSave);
      extended errMax = 0;
      for (std::int32_t i = 1; i <= n; ++i) {
        yTemp[i] = y[i] - yTemp[i];
        // Each state's error is measured relative to its scale, and the largest one decides.
        errMax = std::max(errMax, std::fabs(yTemp[i] / yScale[i]));
      }
      errMax /= eps;
      // An error above eps shrinks h and retries; otherwise h is accepted and hNext is chosen.
      if (errMax > 1) {
        h = kSafety * h * std::pow(errMax, kShrinkExponent);
        continue;
      }
      hDid = h;
      hNext = errMax > kGrowLimit ? kSafety * h * std::pow(errMax, kGrowExponent) : 4 * h;
      break;
    }
    // Uses the error vector left in `yTemp` to correct the two-half-step result.
    for (std::int32_t i = 1; i <= n; ++i) y[i] += kErrorCorrection * yTemp[i];
  }

  void AdaptiveIntegrate(const Vector& y0, extended hMin, extended h1, extended eps, extended t1, extended t0) {
    ok = true;
    extended x = t0;
    // The first step points toward t1, so a run with t1 < t0 steps backwards.
    extended h = t1 > t0 ? std::fabs(h1) : -std::fabs(h1);
    pointCount = 0;
    Vector y = y0, d(n), yScale(n);
    // Starts two intervals back, so with a nonzero save interval the initial point is stored on
    // the first pass.
    extended xSave = x - 2 * saveInterval;
    extended hNext = 0, hDid = 0;
    for (int step = 1; step <= kStepLimit; ++step) {
      if (t1 != t0) Tell(static_cast<std::int64_t>(std::fabs((x - t0) / (t1 - t0)) * kPerMille));
      Derivatives(y, d, x);
      for (std::int32_t i = 1; i <= n; ++i) yScale[i] = std::fabs(y[i]) + std::fabs(d[i] * h) + kScaleFloor;
      // Stops at maxPoints - 1 stored points, keeping one slot for the end point.
      if (maxPoints > 0 && std::fabs(x - xSave) > std::fabs(saveInterval) && pointCount < maxPoints - 1) {
        Store(++pointCount, x, y);
        xSave = x;
      }
      // Clips a step that would leave [t0, t1]. For example, with t0 = 0, t1 = 1, x = 0.9 and h =
      // 0.2, (1.1 - 1)(1.1 - 0) > 0, so h becomes 0.1.
      if ((x + h - t1) * (x + h - t0) > 0) h = t1 - x;
      QualityStep(y, d, hNext, hDid, yScale, eps, h, x);
      // True once x has reached or passed t1 in the direction of travel; the end point is stored
      // and the run ends.
      if ((x - t1) * (t1 - t0) >= 0) {
        if (maxPoints != 0) Store(++pointCount, x, y);
        return;
      }
      if (std::fabs(hNext) < hMin) {
        ok = false;
        return;
      }
      h = hNext;
    }
    ok = false;
  }

  // Each new point is the previous one plus the formulas' value at integer time t. For example,
  // tFirst = 0 and tLast = 3 give points at 0, 1, 2 and 3.
  void IterateDifferences(const Vector& y0, std::int32_t tFirst, std::int32_t tLast) {
    Vector v = y0, d(n);
    Store(1, tFirst, v);
    std::int32_t k = 1;
    for (std::int64_t t = std::int64_t{tFirst} + 1; t <= tLast; ++t) {
      // The loop runs only when tLast > tFirst, so the divisor is never zero.
      Tell((t - tFirst - 1) * kPerMille / (std::int64_t{tLast} - tFirst));
      ++k;
      Derivatives(v, d, static_cast<extended>(t));
      xp[k] = static_cast<extended>(t);
      for (std::int32_t i = 1; i <= n; ++i) {
        yp[i][k] = yp[i][k - 1] + d[i];
        v[i] = yp[i][k];
      }
    }
    pointCount = tLast < tFirst ? 0 : tLast - tFirst + 1;
    // A last time more than one before the first leaves no table to build.
    if (std::int64_t{tLast} < std::int64_t{tFirst} - 1) throw std::range_error("times in the wrong order");
  }

  // Progress is reported only when a report is attached.
  void Tell(std::int64_t perMille) const {
    if (progress) progress->Step(perMille);
  }

  // Buffers for `points` stored points (at least one).
  // The caller has held points x (n + 1), the result table's cells, to the
  // work limit.
  void AllocateOutput(std::int64_t points) {
    // At least one slot, because every scheme except the adaptive one stores point 1 before
    // stepping.
    points = std::max<std::int64_t>(points, 1);
    numlib::AllocVector(xp, static_cast<int>(points));
    numlib::AllocMatrix(yp, n, static_cast<int>(points));
  }

  HostValue ResultTable() const {
    // Row 0 holds the header and rows 1..pointCount hold time in column 1 and the states after it.
    HostArray a(kVarVariant, {ArrayBound{0, pointCount}, ArrayBound{1, n + 1}});
    a.Set(0, 1, HostValue::Text("T"));
    for (std::int32_t k = 1; k <= n; ++k) a.Set(0, k + 1, HostValue::Text(stateNames[k]));
    for (std::int32_t i = 1; i <= pointCount; ++i) {
      a.Set(i, 1, HostValue::Double(static_cast<double>(xp[i])));
      for (std::int32_t k = 1; k <= n; ++k) a.Set(i, k + 1, HostValue::Double(static_cast<double>(yp[k][i])));
    }
    return HostValue::Array(std::move(a));
  }

 private:
  Vector ySave_, dSave_, yTemp_, dHalf_;
};

HostValue Integrate(const HostValue& states, const HostValue& equations, const HostValue& initialValues,
                    const HostValue& paramNames, const HostValue& paramValues, extended t0, extended t1,
                    const HostValue& steps, std::int32_t method) {
  OdeSystem ode;
  // The steps: one count, or a list of step settings.
  std::int32_t nSteps = kDefaultSteps;
  bool adaptive = false;
  extended eps = 0, h1 = 0, hMin = 0;
  {
    Vector spec;
    std::int32_t rows = 0, cols = 0;
    // Steps must read as numbers; a 1 x 1 block is a step count, a 5 x 1 column selects the
    // adaptive scheme, and any other shape keeps 100 fixed steps.
    if (!RangeToVector(steps, spec, rows, cols)) return SingleCell(HostValue::Text("Error in step specifications"));
    if (rows == 1 && cols == 1) {
      nSteps = RoundToInt32OrThrow(spec[1]);
    } else if (rows == 5 && cols == 1) {
      adaptive = true;
      eps = spec[1];
      h1 = spec[2];
      ode.saveInterval = spec[3];
      ode.maxPoints = RoundToInt32OrThrow(spec[4]);
      hMin = spec[5];
    }
  }
  // States, equations and initial values.
  Vector y0;
  StringVector eqs;
  {
    std::int32_t rows = 0, cols = 0, eqRows = 0, nameRows = 0;
    // `cols` is overwritten by each read, so only the three row counts are compared.
    const bool read = RangeToVector(initialValues, y0, rows, cols) && RangeToTexts(equations, eqs, eqRows, cols) &&
                      RangeToTexts(states, ode.stateNames, nameRows, cols);
    if (!read || eqRows != rows || nameRows != rows)
      return SingleCell(
          HostValue::Text("Dimension Error: State variables, ODE's, InitConds must be same size vectors"));
    ode.n = rows;
    // Every equation's text is normalised before parsing.
    for (std::int32_t i = 1; i <= ode.n; ++i) eqs[i] = NormaliseFormula(eqs[i]);
  }
  // Parameters.
  Vector pValues;
  StringVector pNames;
  std::int32_t p = 0;
  {
    std::int32_t cols = 0, nameRows = 0;
    // The parameter values set p, and the names must have the same row count.
    if (!RangeToVector(paramValues, pValues, p, cols) || !RangeToTexts(paramNames, pNames, nameRows, cols) ||
        nameRows != p)
      return SingleCell(HostValue::Text("Dimension Error: Parameter names and values must be same size vectors"));
  }
  // Output buffers, sized for the scheme that runs; a table past the work
  // limit is refused before anything is allocated.
  std::int32_t tFirst = 0, tLast = 0;
  std::int64_t points = 0;
  // Fixed steps store nSteps + 1 points and differences tLast - tFirst + 1, one slot short of each
  // count here. For example, times 0.4 and 5.6 round to 0 and 6, giving 8 slots with 7 used.
  if (adaptive) {
    points = ode.maxPoints;
  } else if (method == 0) {
    points = std::int64_t{nSteps} + 2;
  } else {
    tFirst = RoundToInt32OrThrow(t0);
    tLast = RoundToInt32OrThrow(t1);
    points = std::int64_t{tLast} - tFirst + 2;
  }
  // The limit is tested on points x (n + 1), the size of the result table, before any buffer
  // exists.
  if (!WithinWorkLimit(points, std::int64_t{ode.n} + 1)) return TooLargeResult();
  ode.AllocateWork();
  ode.AllocateOutput(points);
  // The parsers see the states bound to their initial values, the parameters bound to their
  // values, and time at t0; a nonzero return is the number of the equation that failed.
  if (const std::int32_t rc = ode.formulas.Create(ode.n, eqs, {{ode.stateNames, y0, ode.n}, {pNames, pValues, p}}, t0);
      rc != 0)
    return SingleCell(HostValue::Text("Equation " + std::to_string(rc) + " can't be evaluated"));
  // The report counts in per mille, matching `Tell`.
  ProgressReport progress("Ravellon: Integrating equations", static_cast<int>(kPerMille));
  ode.progress = &progress;
  if (adaptive)
    ode.AdaptiveIntegrate(y0, hMin, h1, eps, t1, t0);
  else if (method != 0)
    ode.IterateDifferences(y0, tFirst, tLast);
  else
    ode.FixedStepIntegrate(y0, nSteps, t1, t0);
  progress.Close();
  // The parsers are released before either result is built.
  ode.formulas.Free();
  // The fixed scheme and the adaptive scheme set `ok`; the difference iteration leaves it true.
  if (!ode.ok) return SingleCell(HostValue::Text("Min step size too large"));
  return ode.ResultTable();
}

}  // namespace

QUORBIT_EXPORT void dODEIntegrate(HostValue& result, const HostValue& states, const HostValue& equations,
                                  const HostValue& initialValues, const HostValue& paramNames,
                                  const HostValue& paramValues, double t0, double t1, const HostValue& steps,
                                  std::int32_t method) {
  // The handler replaces the result with a one-cell message.
  RunHandled(
      [&] { result = Integrate(states, equations, initialValues, paramNames, paramValues, t0, t1, steps, method); },
      [&](const std::string&) { result = SingleCell(HostValue::Text("Unknown integration error")); });
}

QUORBIT_EXPORT void dODEIntegrateX(HostValue& result, const HostValue& states, const HostValue& equations,
                                   const HostValue& initialValues, const HostValue& paramNames,
                                   const HostValue& paramValues, const HostValue& xValues, const HostValue& steps) {
  Unhandled([&] {
    // The requested times, ascending (only the first column counts).
    Matrix xm;
    std::int32_t m = 0, cols = 0;
    if (!RangeToMatrix(xValues, xm, m, cols)) return;  // times that are not numbers: 999996 from the frame
    // A block without a first row or column (bounds ending below 1) holds no times.
    if (m < 1 || cols < 1) throw HostError("there are no requested times");
    Vector x(m);
    // Only the first column supplies times.
    for (std::int32_t i = 1; i <= m; ++i) x[i] = xm[i][1];
    CallProgress sorting("Ravellon: Integrating equations");
    // After sorting, x[1] and x[m] are the earliest and latest times, which become t0 and t1
    // below.
    numlib::QuickSortAscending(x, 1, m);
    sorting.Close();

    HostValue r;
    // Method 0 selects Runge-Kutta; a five-number Steps column still selects the adaptive scheme.
    dODEIntegrate(r, states, equations, initialValues, paramNames, paramValues, static_cast<double>(x[1]),
                  static_cast<double>(x[m]), steps, 0);
    if (!r.IsArray()) {  // a table past the work limit
      result = r;
      return;
    }
    const HostArray& table = r.AsArray();
    // Row 0 is the header, so the upper bound equals the number of stored points.
    const std::int32_t n = table.Bound(1).upper;  // point rows
    const std::int32_t c = table.Bound(2).upper;
    HostArray out(kVarVariant, {ArrayBound{0, m}, ArrayBound{1, c}});
    // A message comes back as a [1..1, 1..1] table, which fails the lower-bound test and leaves
    // `out` as [0..m, 1..1] with every cell empty. A spline needs at least two knots.
    if (table.Bound(1).lower == 0 && n >= 2 && c >= 1) {
      HostArray newTimes = HostArray::Doubles(m, 1), knots = HostArray::Doubles(n, 1),
                values = HostArray::Doubles(n, 1);
      for (std::int32_t i = 1; i <= m; ++i) {
        newTimes.SetDouble(i, 1, static_cast<double>(x[i]));
        out.Set(i, 1, HostValue::Double(static_cast<double>(x[i])));
      }
      // The stored times are the spline's knots for every state.
      for (std::int32_t i = 1; i <= n; ++i) knots.Set(i, 1, table.Get(i, 1));
      const HostValue newTimesValue = HostValue::Array(std::move(newTimes)), knotsValue = HostValue::Array(knots);
      // The header row is copied unchanged from the integration table.
      for (std::int32_t j = 1; j <= c; ++j) out.Set(0, j, table.Get(0, j));
      // Each state column is splined on its own; a column whose spline gives no array stays empty.
      for (std::int32_t j = 2; j <= c; ++j) {
        for (std::int32_t i = 1; i <= n; ++i) values.Set(i, 1, table.Get(i, j));
        HostValue interpolated;
        Spline(interpolated, newTimesValue, knotsValue, HostValue::Array(values));
        if (!interpolated.IsArray()) continue;
        for (std::int32_t i = 1; i <= m; ++i) out.Set(i, j, interpolated.AsArray().Get(i, 1));
      }
    }
    result = HostValue::Array(std::move(out));
  });
}

}  // namespace quorbit
