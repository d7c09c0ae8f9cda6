/*
 * Implements dFit, a maximum-likelihood fit of formula parameters to observed series. dFit runs
 * Fit inside ExportHandler. Fit reads the ranges in a fixed order into one FitRun (series,
 * parameters, names, times, data) and returns early, leaving the result empty, at the first read
 * or check that fails. RunFit then creates one parser per expression and hands FitObjective to the
 * chosen minimiser. Evaluate maps the trial point back to parameter values, computes predictions
 * directly, by Runge-Kutta or by differences, and sums ObservationNegLogLik over every series and
 * time. Except after annealing, a finite-difference Hessian is inverted for the covariance, and
 * BuildFitResultTable lays out the 1-based results.
 */
#include "quorbit/likelihood_fitting.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "numlib/elementary_functions.h"
#include "numlib/minimisers.h"
#include "numlib/simulated_annealing.h"
#include "numlib/special_functions.h"
#include "platform/expression_parser.h"
#include "quorbit/distribution_values.h"
#include "quorbit/formula_system.h"
#include "quorbit/host_conversions.h"
#include "quorbit/library_state.h"
#include "quorbit/rounding.h"
#include "quorbit/services.h"

namespace quorbit {
namespace {

// Keeps start values, bounds, clamped series values and the returned objective finite.
constexpr extended kClamp = 1E100L;
constexpr extended kSmallestDispersion = 1E-10L;
// Added to the term of an impossible observation, so any such trial point scores far worse than a
// possible one.
constexpr extended kPenalty = 99999999.0L;
// ln √(2π), the constant of the normal log-density.
constexpr extended kLnSqrtTwoPi = 0.9189385332046727L;
// The two-sided 95 % normal quantile, used for the confidence limits.
constexpr extended kQuantile = 1.96L;
// Upper limit applied to the caller's maxIter.
constexpr std::int32_t kIterationCap = 100000;
constexpr extended kSmallestTol = 1E-20L;
// The progress window moves once per this many objective evaluations.
constexpr std::int32_t kProgressStep = 20;
// Annealing uses these fixed settings in place of maxIter and tol.
constexpr int kAnnealIter = 500;
constexpr extended kAnnealTol = 1E-8L;
constexpr extended kPi = 3.14159265358979323846L;
constexpr extended kPiDiv2 = 1.57079632679489661923L;
// Work buffers beyond this many values would only exhaust memory.
constexpr std::int64_t kMaxBufferValues = std::int64_t{1} << 26;

// Stored in obsModel. kNormal is also the default for any code that is not recognised.
enum ObsModelCode { kNormal = 0, kPoisson = 1, kGamma = 2, kLognormal = 3, kNegBinomial = 4 };

// The bounded parameter's own value from its tangent-scale value, in doubles.
extended ArcTanValue(extended y, extended lo, extended hi) {
  // atan maps any real y into (−π/2, π/2); shifting that to (0, π) and scaling gives (lo, hi).
  // Example: lo 0, hi 10, y 0 gives (π/2)·10/π = 5. The cast rounds the value to double precision.
  return static_cast<double>((std::atan(y) + kPiDiv2) * (hi - lo) / kPi + lo);
}
// The inverse of ArcTanValue, given range = hi − lo: x 5 in (0, 10) gives tan(5π/10 − π/2) = tan 0
// = 0.
extended TanValue(extended x, extended lo, extended range) { return std::tan((x - lo) * kPi / range - kPiDiv2); }

extended LognormalNegLogLik(extended y, extended m, extended s, extended fallback) {
  // Computes the normal negative log-density of ln y about ln m with standard deviation s.
  if (y > 0 && m > 0 && s > 0) {
    const extended d = std::log(y) - std::log(m);
    return std::log(s) + kLnSqrtTwoPi + d * d / (2 * s * s);
  }
  // A y, m or s that is not positive has no lognormal law and gets the caller's fallback.
  return fallback;
}

// The number formed by every decimal digit of the name, 9999 when none.
std::int32_t DispersionIndexFromName(const std::string& name) {
  // Digits anywhere in the name are joined, so "STAT2" gives 2 and "S1TAT3" gives 13. Capping at
  // 999999999 keeps the int32 cast from overflowing.
  std::int64_t k = 0;
  bool any = false;
  for (const char c : name) {
    if (c < '0' || c > '9') continue;
    any = true;
    k = std::min<std::int64_t>(k * 10 + (c - '0'), 999999999);
  }
  return any ? static_cast<std::int32_t>(k) : 9999;
}

bool IsDispersionName(const std::string& name) {
  // The check is case-insensitive and needs at least one character after "STAT", so "stat1" is a
  // dispersion name but "STAT" alone is not.
  if (name.size() <= 4) return false;
  std::string head = name.substr(0, 4);
  for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return head == "STAT";
}

// Damping is the procedure's non-convergence; an exhausted iteration limit
// has no text of its own.
std::string FitStatusText(numlib::OptimStatus status, std::int32_t method) {
  const char* nonConvergence = "Non-convergence of iterative procedure";
  const char* unspecified = "Unspecified error";
  // Checks run in this order: method range first, then success, then annealing, which has no
  // specific failure text.
  if (method < 0 || method > 3) return unspecified;
  if (status == numlib::OptimStatus::Ok) return "Matrix OK";
  if (method == 2) return unspecified;
  if (status == numlib::OptimStatus::Damping) return nonConvergence;
  // A singular matrix is named only for Marquardt; for BFGS it falls through to "Unspecified
  // error".
  if (status == numlib::OptimStatus::Singular && method == 1) return "Singular matrix encountered";
  return unspecified;
}

// Hides and frees the progress window however the call ends.
struct ProgressGuard {
  std::unique_ptr<ProgressWindow> window;
  ~ProgressGuard() {
    // Closing in the destructor closes the window even when the fit throws; the unique_ptr then
    // frees it.
    if (window) window->Close();
  }
};

// One dFit call's state.
struct FitRun {
  // Settings.
  std::int32_t nExpr = 0, nParams = 0, nFit = 0, nTimes = 0, modelKind = 0, method = 0, maxIter = 0;
  // These are set only when modelKind is not 0: the first and last times rounded to integers, and
  // nSteps = tLast − tFirst.
  std::int32_t tFirst = 0, tLast = 0, nSteps = 0;
  // An observation counts as missing in the likelihood when its rounded value equals missingCode.
  extended tol = 0, missingCode = 0;
  // Set once the Hessian has been inverted; it selects the longer table layout.
  bool covarianceFlag = false;
  // Series.
  StringVector exprNames, expressions, dispersionLabel;
  // exprValues holds each series' current value as seen by the parsers; initialValues keeps the
  // start values that every evaluation restarts from.
  Vector exprValues, initialValues;
  // Indexed 1..nExpr; element 0 is unused.
  std::vector<int> obsModel;
  // Parameters.
  StringVector paramNames;
  // x0 is the minimiser's working point, on the tangent scale for bounded parameters. startParams
  // holds the start values used for the penalty distance.
  Vector params, lowerBounds, upperBounds, boundRange, startParams, x0;
  // True when a fitted parameter's start lies strictly between its bounds.
  std::vector<bool> bounded;
  Vector dispersion;
  // Maps series k to its dispersion parameter's index, with 0 meaning none.
  std::vector<std::int32_t> dispersionParamIndex;
  // Data.
  Vector times, stepTimes;
  // data is indexed series then time after Fit transposes it; predictions is series by step;
  // negLogLikTable is series by time.
  Matrix data, predictions, negLogLikTable, covariance;
  // Counts the non-missing data cells, used for AICc.
  std::int32_t nObs = 0;
  // Evaluation.
  FormulaSystem formulas;  // one parser per expression
  extended totalNegLogLik = 0;
  // Reset by MinimiseByMethod and shown in the result as "Evals".
  std::int32_t evalCount = 0;
  // These are the integration state, the next state and the derivatives, each nExpr long.
  Vector v, vOut, d;
  // Not owned here; the ProgressGuard in Fit owns the window.
  ProgressWindow* progress = nullptr;

  // ---- set-up ----

  void ReadDispersionParameters() {
    // This must run after params, x0 and the bounds are set, because it overwrites them for
    // dispersion parameters.
    dispersion = Vector(nExpr);
    dispersionParamIndex.assign(static_cast<std::size_t>(nExpr) + 1, 0);
    for (std::int32_t j = 1; j <= nParams; ++j) {
      if (!IsDispersionName(paramNames[j])) continue;
      const std::int32_t k = DispersionIndexFromName(paramNames[j]);
      // A number that names no series makes an ordinary parameter.
      if (k < 1 || k > nExpr) continue;
      // When two names give the same series number, the later parameter wins.
      dispersionParamIndex[k] = j;
      // The floor keeps every dispersion start positive.
      params[j] = std::max(params[j], kSmallestDispersion);
      x0[j] = bounded[j] ? TanValue(params[j], lowerBounds[j], boundRange[j]) : params[j];
      // A dispersion parameter beyond nFit keeps this value, since Evaluate updates only fitted
      // ones.
      dispersion[k] = params[j];
    }
  }

  // ---- the objective ----

  extended SumAbsDifferences() const {
    extended s = 0;
    // The L1 distance from the start. Added to the penalty, it grows as a trial point wanders,
    // giving the minimiser a slope back.
    for (std::int32_t i = 1; i <= nFit; ++i) s += std::fabs(params[i] - startParams[i]);
    return s;
  }

  // The observation's term: -ln of its likelihood L, or the penalty where L
  // is 0 or the trial point leaves the model's law (a negative or undefined
  // mean, a dispersion outside the law, a value that fails): such a point is
  // bad, never good.
  extended ObservationNegLogLik(std::int32_t t, std::int32_t e, extended m) const {
    const extended y = data[e][t];
    // A missing observation adds nothing; the comparison is made after numlib::Round.
    if (numlib::Round(y) == missingCode) return 0;
    // The lognormal has its own formula, and its fallback is the bare penalty, without the
    // distance terms.
    if (obsModel[e] == kLognormal) return LognormalNegLogLik(y, m, dispersion[e], kPenalty);
    const extended l = Likelihood(y, m, obsModel[e], dispersion[e]);
    if (l > 0 && std::isfinite(l)) return -std::log(l);
    // Example: a Poisson y of 3 with m of −1 gives 4 + 99999999 + the distance from the start.
    return std::fabs(y - m) + kPenalty + SumAbsDifferences();
  }

  // L of observation y with prediction m under the model, from the
  // distributions' kernels; 0 where it has none.
  static extended Likelihood(extended y, extended m, int model, extended dispersion) {
    constexpr double kNone = 0;
    // A non-finite mean or dispersion has no law.
    if (!std::isfinite(m) || !std::isfinite(dispersion)) return kNone;
    switch (model) {
      case kPoisson: {
        if (m < 0) return kNone;
        // The Poisson count is y rounded to an integer.
        const std::int32_t x = RoundToInt32OrThrow(y);
        // kNone is given to HandledValue as the value to use in place of the kernel's.
        return HandledValue(kNone, [&] { return PoissonValue(x, static_cast<double>(m), 0); });
      }
      case kGamma: {
        // Here the dispersion is the CV: sd = CV·m, scale = sd²/m and shape = m/scale. Example: m
        // 10 and CV 0.5 give sd 5, scale 2.5 and shape 4, and shape·scale = 10.
        const extended sd = dispersion * m;
        if (!(sd > 0 && m > 0)) return kNone;
        const extended scale = sd * sd / m;
        return HandledValue(kNone, [&] {
          return GammaDistValue(static_cast<double>(y), static_cast<double>(m / scale), static_cast<double>(scale));
        });
      }
      case kNegBinomial:
        // A negative count has probability 0; a negative mean or a K that
        // is not positive has no law.
        if (!(m >= 0 && dispersion > 0 && y >= 0)) return kNone;
        return HandledValue(kNone, [&] {
          return NegBinomialValue(static_cast<double>(y), static_cast<double>(m), static_cast<double>(dispersion));
        });
      default: {
        // The normal dispersion is the standard deviation; a negative one is refused, but zero is
        // passed on.
        if (dispersion < 0) return kNone;
        const double x = static_cast<double>(y), mean = static_cast<double>(m);
        return HandledValue(kNone, [&] { return NormalDistValue(x, mean, static_cast<double>(dispersion), 0); });
      }
    }
  }

  void FitDerivatives(const Vector& y, Vector& dy, extended t) { formulas.Derivatives(exprNames, y, dy, t); }

  // Prediction column 1 holds the start values at tFirst, and column k + 1 the values after k
  // steps.
  void FitIntegrateUnitSteps() {
    for (std::int32_t i = 1; i <= nExpr; ++i) {
      v[i] = initialValues[i];
      predictions[i][1] = v[i];
    }
    extended x = tFirst;
    stepTimes[1] = x;
    // h is always 1, since nSteps = tLast − tFirst: times 0..10 give 10 steps of 1.
    const extended h = static_cast<extended>(tLast - tFirst) / nSteps;
    for (std::int32_t k = 1; k <= nSteps; ++k) {
      FitDerivatives(v, d, x);
      formulas.RungeKuttaStep(exprNames, v, d, vOut, h, x, kClamp);
      x += h;
      stepTimes[k + 1] = x;
      for (std::int32_t i = 1; i <= nExpr; ++i) {
        v[i] = vOut[i];
        predictions[i][k + 1] = v[i];
      }
    }
  }

  void FitIterateDifferences() {
    for (std::int32_t i = 1; i <= nExpr; ++i) {
      // The formulas see clamped values, while predictions keep the unclamped sums.
      v[i] = ClampValue(initialValues[i], -kClamp, kClamp);
      predictions[i][1] = v[i];
    }
    stepTimes[1] = tFirst;
    std::int32_t k = 1;
    // Each step adds the formulas' value at the new time, computed from the previous state, to the
    // previous prediction.
    for (std::int32_t t = tFirst + 1; t <= tLast; ++t) {
      ++k;
      FitDerivatives(v, d, t);
      stepTimes[k] = t;
      for (std::int32_t i = 1; i <= nExpr; ++i) {
        predictions[i][k] = predictions[i][k - 1] + d[i];
        v[i] = ClampValue(predictions[i][k], -kClamp, kClamp);
      }
    }
  }

  extended Evaluate(const Vector& x) {
    for (std::int32_t i = 1; i <= nFit; ++i)
      params[i] = bounded[i] ? ArcTanValue(x[i], lowerBounds[i], upperBounds[i]) : x[i];
    totalNegLogLik = 0;
    for (std::int32_t e = 1; e <= nExpr; ++e)
      for (std::int32_t i = 1; i <= nFit; ++i) formulas.Parser(e).SetVariable(paramNames[i], params[i]);
    for (std::int32_t k = 1; k <= nExpr; ++k) {
      const std::int32_t j = dispersionParamIndex[k];
      // Fitted dispersion parameters refresh the dispersions on every evaluation.
      if (j > 0 && j <= nFit) dispersion[k] = params[j];
    }
    if (modelKind == 0) {
      // exprValues[e] is updated in series order, so at one time a later series sees this time's
      // earlier values, and an earlier series sees the previous time's.
      for (std::int32_t t = 1; t <= nTimes; ++t) {
        for (std::int32_t e = 1; e <= nExpr; ++e) {
          platform::ExpressionParser& p = formulas.Parser(e);
          p.SetVariable("T", times[t]);
          for (std::int32_t j = 1; j <= nExpr; ++j) p.SetVariable(exprNames[j], exprValues[j]);
          const extended v = p.Value();
          exprValues[e] = v;
          negLogLikTable[e][t] = ObservationNegLogLik(t, e, v);
          totalNegLogLik += negLogLikTable[e][t];
        }
      }
    } else {
      if (modelKind == 1)
        FitIntegrateUnitSteps();
      else
        FitIterateDifferences();
      // Data row t is compared with prediction column t, which is t − 1 unit steps after tFirst.
      // The times are not consulted here, which is why Fit requires nTimes ≤ nSteps + 1.
      for (std::int32_t t = 1; t <= nTimes; ++t)
        for (std::int32_t e = 1; e <= nExpr; ++e) {
          negLogLikTable[e][t] = ObservationNegLogLik(t, e, predictions[e][t]);
          totalNegLogLik += negLogLikTable[e][t];
        }
    }
    // The clamp keeps the value handed to the minimiser finite.
    return ClampValue(totalNegLogLik, -kClamp, kClamp);
  }

  extended FitObjective(const Vector& x) {
    // numlib::kLargestReal is ScalarHandler's fallback value for this evaluation.
    const extended value = ScalarHandler<extended>(numlib::kLargestReal, [&] { return Evaluate(x); });
    ++evalCount;
    if (progress && evalCount % kProgressStep == 0) progress->SetPosition(evalCount);
    return value;
  }

  // ---- the fit ----

  numlib::OptimStatus MinimiseByMethod(const numlib::ObjectiveFunc& func, extended& fMin) {
    // The Hessian taken after the minimisation also calls the objective, so "Evals" includes those
    // calls.
    evalCount = 0;
    // A method outside 0..3 runs the simplex.
    switch (method) {
      case 1:
        // Marquardt and BFGS fill covariance themselves, but RunFit recomputes it for every method
        // except annealing.
        return numlib::MarquardtMinimise(func, numlib::FiniteDifferenceHessian, x0, 1, nFit, maxIter, tol, fMin,
                                         covariance);
      case 2:
        return numlib::SimulatedAnnealing(func, x0, lowerBounds, upperBounds, 1, nFit, kAnnealIter, kAnnealTol, fMin);
      case 3:
        return numlib::BfgsMinimise(func, numlib::GradientByDifferences, x0, 1, nFit, maxIter, tol, fMin, covariance);
      default: return numlib::SimplexMinimise(func, x0, 1, nFit, maxIter, tol, fMin);
    }
  }

  HostValue RunFit() {
    // Frees the parsers on every way out, including the creation-error return and exceptions.
    struct FreeParsers {
      FormulaSystem& formulas;
      ~FreeParsers() { formulas.Free(); }
    } freeParsers{formulas};
    // The parsers know the series names bound to exprValues and the parameter names bound to
    // params, starting at times[1]; a nonzero rc is put in the message.
    if (const std::int32_t rc = formulas.Create(
            nExpr, expressions, {{exprNames, exprValues, nExpr}, {paramNames, params, nParams}}, times[1]);
        rc != 0) {
      char text[64];
      std::snprintf(text, sizeof text, "Error in creation of expression %d", rc);
      return SingleCell(HostValue::Text(text));
    }
    const numlib::ObjectiveFunc func = [this](const Vector& x) { return FitObjective(x); };
    extended fMin = 0;
    const numlib::OptimStatus status = MinimiseByMethod(func, fMin);
    // params is recomputed from the final x0, since the last Evaluate may have been at another
    // trial point.
    for (std::int32_t i = 1; i <= nFit; ++i)
      params[i] = bounded[i] ? ArcTanValue(x0[i], lowerBounds[i], upperBounds[i]) : x0[i];
    if (method != 2) {
      // Clearing bounded makes Evaluate read x as the parameter values themselves, so the Hessian
      // and covariance are on the parameters' own scale.
      for (std::int32_t i = 1; i <= nParams; ++i) bounded[i] = false;
      Vector at = params, gradient(nFit);
      Matrix hessian(nFit, nFit);
      numlib::FiniteDifferenceHessian(func, at, 1, nFit, gradient, hessian);
      (void)numlib::InvertMatrix(hessian, 1, nFit, covariance);
      covarianceFlag = true;
    }
    return BuildFitResultTable(status, fMin);
  }

  HostValue BuildFitResultTable(numlib::OptimStatus status, extended nll) const {
    if (status != numlib::OptimStatus::Ok) return SingleCell(HostValue::Text(FitStatusText(status, method)));
    // At least 5 columns hold the headers; there are more when over 5 parameters are fitted, to
    // fit the covariance rows.
    const std::int32_t c = std::max(5, nFit);
    // With covariance, row 0 is the header, rows 1..nParams the parameters, then a label row, nFit
    // covariance rows and the AIC row. Example: nParams 3 and nFit 2 give r = 7.
    const std::int32_t r = covarianceFlag ? nParams + nFit + 2 : nParams + 1;
    HostArray a(kVarVariant, {ArrayBound{0, r}, ArrayBound{1, c}});
    const HostValue blank = HostValue::Text("");
    auto number = [](extended v) { return HostValue::Double(static_cast<double>(v)); };
    // The corner cell holds the minimised −ln L.
    a.Set(0, 1, number(nll));
    a.Set(0, 2, HostValue::Text("Estimate"));
    for (std::int32_t i = 1; i <= nParams; ++i) {
      std::string label = paramNames[i];
      if (IsDispersionName(label)) {
        const std::int32_t k = DispersionIndexFromName(label);
        // Dispersion parameters get the model's label, e.g. "STAT1 (StDev)".
        if (k >= 1 && k <= nExpr) label += dispersionLabel[k];
      }
      a.Set(i, 1, HostValue::Text(label));
      if (i <= nFit) {
        a.Set(i, 2, number(params[i]));
      } else {
        a.Set(i, 2, HostValue::Text("Not estimated"));
        for (std::int32_t j = 3; j <= c; ++j) a.Set(i, j, blank);
      }
    }
    if (!covarianceFlag) return HostValue::Array(std::move(a));
    a.Set(0, 3, HostValue::Text("Est. SE (based on VC matrix)"));
    a.Set(0, 4, HostValue::Text("95% LCL"));
    a.Set(0, 5, HostValue::Text("95% UCL"));
    for (std::int32_t i = 1; i <= nFit; ++i) {
      if (!(covariance[i][i] > 0)) continue;
      const extended se = std::sqrt(covariance[i][i]);
      a.Set(i, 3, number(se));
      // Example: an estimate of 2 with SE 0.5 gives limits 1.02 and 2.98.
      a.Set(i, 4, number(params[i] - kQuantile * se));
      a.Set(i, 5, number(params[i] + kQuantile * se));
    }
    a.Set(nParams + 1, 1, HostValue::Text("Est. VC matrix (EXPERIMENTAL IN THIS VERSION)"));
    for (std::int32_t j = 2; j <= c; ++j) a.Set(nParams + 1, j, blank);
    for (std::int32_t i = 1; i <= nFit; ++i)
      for (std::int32_t j = 1; j <= nFit; ++j) a.Set(nParams + 1 + i, j, number(covariance[i][j]));
    // This blanks columns 6..nFit of the header and parameter rows, which only happens when nFit >
    // 5.
    for (std::int32_t row = 0; row <= nParams + 1; ++row)
      for (std::int32_t j = 6; j <= nFit; ++j) a.Set(row, j, blank);
    for (std::int32_t row = nParams + 2; row <= r; ++row)
      for (std::int32_t j = nFit + 1; j <= c; ++j) a.Set(row, j, blank);
    // AICc adds 2k(k + 1)/(n − k − 1). Example: nll 10 and nFit 2 give AIC 24; with nObs 8 that
    // adds 12/5, giving 26.4.
    const extended aic = 2 * nll + 2 * nFit;
    a.Set(r, 1, HostValue::Text("AIC"));
    a.Set(r, 2, number(aic));
    a.Set(r, 3, HostValue::Text("AICc"));
    // AICc is undefined when the observations number exactly NFit + 1.
    const extended denominator = static_cast<extended>(nObs) - nFit - 1;
    if (denominator != 0) a.Set(r, 4, number(aic + 2.0L * nFit * (nFit + 1) / denominator));
    char evals[48];
    std::snprintf(evals, sizeof evals, "Evals = %d", evalCount);
    a.Set(r, 5, HostValue::Text(evals));
    return HostValue::Array(std::move(a));
  }
};

void ReadObsModels(FitRun& run, const HostValue& obsModels) {
  StringVector codes;
  std::int32_t rows = 0, cols = 0;
  // When the row count does not match, every series keeps the normal model and an empty label.
  if (!RangeToStrings(obsModels, codes, rows, cols) || rows != run.nExpr) return;
  struct Model {
    const char* code;
    int model;
    const char* label;
  };
  static const Model kModels[] = {{"NOR", kNormal, " (StDev)"},
                                  {"POI", kPoisson, " (no extra params)"},
                                  {"GAM", kGamma, " (CV)"},
                                  {"LOG", kLognormal, " [StDev of ln(variable)]"},
                                  {"NEG", kNegBinomial, " (K)"}};
  for (std::int32_t i = 1; i <= run.nExpr; ++i) {
    // Only the first three letters are compared, in upper case, so "poisson" gives POI; unknown
    // codes stay normal.
    std::string code = codes[i].substr(0, 3);
    for (char& ch : code) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const Model& m : kModels)
      if (code == m.code) {
        run.obsModel[i] = m.model;
        run.dispersionLabel[i] = m.label;
      }
  }
}

void Allocate(Matrix& m, std::int64_t rows, std::int64_t cols) {
  // The product is taken in 64 bits, and an oversized request throws before anything is allocated.
  if (rows * cols > kMaxBufferValues) throw std::length_error("too many values");
  m.Alloc(static_cast<int>(rows), static_cast<int>(cols));
}

// The whole of dFit inside its handler; `result` is replaced only when the
// first list has been read.
void Fit(HostValue& result, const HostValue& exprNames, const HostValue& expressions, const HostValue& initialValues,
         const HostValue& obsModels, const HostValue& paramNames, const HostValue& paramValues,
         const HostValue& lowerBounds, const HostValue& upperBounds, const HostValue& times, const HostValue& data,
         std::int32_t nFit, std::int32_t method, std::int32_t missingCode, std::int32_t maxIter, double tol,
         std::int32_t modelKind) {
  FitRun run;
  bool ok = true;
  run.covarianceFlag = false;
  // tol is floored and maxIter capped before use.
  run.tol = std::max<extended>(tol, kSmallestTol);
  run.maxIter = std::min(maxIter, kIterationCap);
  run.modelKind = modelKind;
  run.nFit = nFit;
  run.missingCode = missingCode;
  run.method = method;
  std::int32_t rows = 0, cols = 0;

  // Series.
  if (!RangeToVector(initialValues, run.exprValues, rows, cols)) return;
  result = HostValue();
  run.nExpr = rows;
  run.initialValues = run.exprValues;
  run.obsModel.assign(static_cast<std::size_t>(run.nExpr) + 1, kNormal);
  run.dispersionLabel.assign(static_cast<std::size_t>(run.nExpr) + 1, std::string());
  std::int32_t nameRows = 0, exprRows = 0;
  if (!RangeToStrings(exprNames, run.exprNames, nameRows, cols) ||
      !RangeToStrings(expressions, run.expressions, exprRows, cols) || nameRows != run.nExpr || exprRows != run.nExpr)
    return;
  for (std::int32_t i = 1; i <= run.nExpr; ++i) run.expressions[i] = NormaliseFormula(run.expressions[i]);
  ReadObsModels(run, obsModels);

  // Parameters.
  std::int32_t lowerRows = 0, upperRows = 0;
  if (!RangeToVector(paramValues, run.params, run.nParams, cols) ||
      !RangeToVector(lowerBounds, run.lowerBounds, lowerRows, cols) ||
      !RangeToVector(upperBounds, run.upperBounds, upperRows, cols))
    return;
  if (lowerRows != run.nParams || upperRows != run.nParams) return;
  // A bad nFit only marks the run as failed; reading continues, but no parameter gets the
  // per-parameter set-up.
  if (run.nFit > run.nParams || run.nFit < 0) ok = false;
  const std::int32_t np = run.nParams;
  run.x0 = Vector(np);
  run.boundRange = Vector(np);
  run.startParams = Vector(np);
  run.bounded.assign(static_cast<std::size_t>(np) + 1, false);
  const std::int32_t nFitted = ok ? run.nFit : 0;
  for (std::int32_t i = 1; i <= nFitted; ++i)
    run.bounded[i] = run.lowerBounds[i] < run.params[i] && run.params[i] < run.upperBounds[i];
  for (std::int32_t i = 1; i <= nFitted; ++i) {
    extended& p = run.params[i];
    p = ClampValue(p, -kClamp, kClamp);
    if (p == 0) p = 1;
    run.upperBounds[i] = std::min(run.upperBounds[i], kClamp);
    // A bound on the wrong side of the start is replaced by ±kClamp, e.g. a start of 5 with upper
    // bound 3 gets an upper bound of 1E100.
    if (run.upperBounds[i] <= p) run.upperBounds[i] = kClamp;
    run.lowerBounds[i] = std::max(run.lowerBounds[i], -kClamp);
    if (run.lowerBounds[i] >= p) run.lowerBounds[i] = -kClamp;
    run.boundRange[i] = run.upperBounds[i] - run.lowerBounds[i];
    run.startParams[i] = p;
    run.x0[i] = run.bounded[i] ? TanValue(p, run.lowerBounds[i], run.boundRange[i]) : p;
  }
  std::int32_t paramNameRows = 0;
  if (!RangeToStrings(paramNames, run.paramNames, paramNameRows, cols) || paramNameRows != np) return;
  run.ReadDispersionParameters();

  // Times and data.
  if (!RangeToVector(times, run.times, run.nTimes, cols)) return;
  if (run.modelKind != 0) {
    // The first and last times are rounded to integers to count the unit steps.
    run.tFirst = RoundToInt32OrThrow(run.times[1]);
    run.tLast = RoundToInt32OrThrow(run.times[run.nTimes]);
    run.nSteps = run.tLast - run.tFirst;
  }
  if (!RangeToMatrix(data, run.data, rows, cols)) return;
  if (rows != run.nTimes || cols != run.nExpr) ok = false;
  if (run.modelKind != 0) {
    for (std::int32_t i = 2; i <= run.nTimes; ++i)
      if (run.times[i] - run.times[i - 1] <= 0) ok = false;
    // The solutions are matched to the data rows by position, one per unit
    // of time: more rows than unit steps would read beyond them.
    if (run.tLast <= run.tFirst || run.nTimes == 0 || run.nTimes > std::int64_t{run.nSteps} + 1) ok = false;
  }
  if (!ok) return;
  Matrix byTime = std::move(run.data);
  run.data.Alloc(run.nExpr, run.nTimes);
  for (std::int32_t t = 1; t <= run.nTimes; ++t)
    for (std::int32_t e = 1; e <= run.nExpr; ++e) {
      run.data[e][t] = byTime[t][e];
      // nObs compares exactly, with no rounding.
      if (byTime[t][e] != run.missingCode) ++run.nObs;
    }
  Allocate(run.negLogLikTable, run.nExpr, run.nTimes);
  run.covariance.Alloc(run.nFit, run.nFit);
  if (run.modelKind != 0) {
    // There is one column per unit of time, including the start.
    Allocate(run.predictions, run.nExpr, std::int64_t{run.nSteps} + 1);
    run.stepTimes = Vector(run.nSteps + 1);
  }
  for (Vector* v : {&run.v, &run.vOut, &run.d}) *v = Vector(run.nExpr);

  ProgressGuard progress;
  if (Library.showProgress) {
    progress.window = MakeProgressWindow();
    progress.window->Start("Ravellon: Fitting expressions", run.maxIter);
    run.progress = progress.window.get();
  }
  // result becomes either the table or a single-cell message.
  result = run.RunFit();
}

}  // namespace

QUORBIT_EXPORT void dFit(HostValue& result, const HostValue& exprNames, const HostValue& expressions,
                         const HostValue& initialValues, const HostValue& obsModels, const HostValue& paramNames,
                         const HostValue& paramValues, const HostValue& lowerBounds, const HostValue& upperBounds,
                         const HostValue& times, const HostValue& data, std::int32_t nFit, std::int32_t method,
                         std::int32_t missingCode, std::int32_t maxIter, double tol, std::int32_t modelKind,
                         std::int32_t, std::int32_t, std::int32_t) {
  // Fit runs inside ExportHandler, with kDllMemError's value as the handler's answer; the three
  // trailing int32 arguments are not read.
  ExportHandler(result, HandlerValue(kDllMemError), [&] {
    Fit(result, exprNames, expressions, initialValues, obsModels, paramNames, paramValues, lowerBounds, upperBounds,
        times, data, nFit, method, missingCode, maxIter, tol, modelKind);
  });
}

}  // namespace quorbit
