// Multiple regression export: the model chosen by its code, fitted by the
// model catalogue, laid out as a table of host values with lines from 0.
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>

#include "numlib/model_catalogue.h"
#include "numlib/regression.h"
#include "numlib/special_functions.h"
#include "numlib/vector_statistics.h"
#include "quorbit/regression_exports.h"
#include "quorbit/services.h"

namespace quorbit {

namespace {

// Fitting constants of the export.
constexpr int kMaxIter = 100;
constexpr extended kTolerance = 1E-16L;
constexpr extended kParameterBound = 1E100L;

// A number for a cell. Extended values beyond the range of a double (the t
// value of a parameter without variance, the F of an exact fit) are written
// as the largest double of their sign.
HostValue NumberCell(extended x) {
  constexpr double kTop = std::numeric_limits<double>::max();
  if (x > kTop) return HostValue::Double(kTop);
  if (x < -kTop) return HostValue::Double(-kTop);
  return HostValue::Double(static_cast<double>(x));
}

// R2 and adjusted R2: the value within [0, 1], else a note. An exact fit's
// R2 of 1 computed as 1 - (a rounding residue) / SSy may come out a few
// units in the last place above 1 (or a fit's 0 just below 0): within 2^-40
// of the bound it is the bound.
HostValue FractionCell(extended x) {
  constexpr extended kRounding = 0x1p-40L;
  if (x > 1 && x <= 1 + kRounding) x = 1;
  if (x < 0 && x >= -kRounding) x = 0;
  return ChooseHostValue(x > 1, HostValue::Text("NA(>1)"),
                         ChooseHostValue(x < 0, HostValue::Text("NA(<0)"), NumberCell(x)));
}

// The tests of a one-variable fit through the origin: R2 is the share of the
// uncentred sum of squares that the fit explains, F has 1 and N - 1 degrees
// of freedom. An exact fit gets F LargestReal and probability 0, as the
// regression engine gives it.
void ThroughOriginTests(const Vector& y, const Vector& yCalc, std::int32_t n, numlib::RegressionTestResults& test) {
  const extended ssy = numlib::VectorSumSquares(y, 1, n);
  const extended ssc = numlib::VectorSumSquares(yCalc, 1, n);
  const extended ssr = ssy - ssc;
  if (ssr > 0) {
    test.f = ssc / (ssr / (n - 1));
    test.prob = numlib::FDistUpperTail(1, n - 1, test.f);
  } else {
    test.f = numlib::kLargestReal;
    test.prob = 0;
  }
  test.r2 = (ssy - ssr) / ssy;
  test.r2a = 1 - (1 - test.r2) * (n - 1) / (n - 1);
}

struct FitOutcome {
  std::int32_t n, nVar, paramLow, paramHigh;
  std::int32_t lines;  // parameter lines b0..b(lines): max(NVar, the model's last parameter)
  bool intercept;
  const Vector& y;  // as the fit left it (the logistic start sorts it by x)
  const Vector& yCalc;
  const Vector& b;
  const Matrix& v;
  numlib::RegressionTestResults test;
};

// Lines 0 to P + 6 and, with returnAll, the observations and the covariance
// matrix, P being fit.lines: a line for every parameter of the model, and
// for every column of X. Lines beyond the model's last parameter (columns of
// X a univariate model does not read) keep only their label; a parameter
// below the model's first (b0 without the constant term) shows 0 without
// variance. The t values have the fit's degrees of freedom: observations
// less fitted parameters.
void WriteFitTable(HostArray& table, FitOutcome fit, bool returnAll, const std::string& equation) {
  const std::int32_t nVar = fit.lines;
  const std::int32_t n = fit.n;
  const int size = std::max(n, nVar);
  Vector se(size), t(size), prob(size);
  numlib::ParameterTStatistics(fit.b, fit.v, n, fit.paramLow, fit.paramHigh, se, t, prob);
  for (std::int32_t k = 0; k < fit.paramLow; ++k) {
    se[k] = 0;
    t[k] = numlib::kLargestReal;
    prob[k] = 0;
  }
  if (!fit.intercept && nVar == 1) ThroughOriginTests(fit.y, fit.yCalc, n, fit.test);

  auto text = [&](std::int32_t line, std::int32_t col, const std::string& s) {
    table.Set(line, col, HostValue::Text(s));
  };
  auto number = [&](std::int32_t line, std::int32_t col, extended x) { table.Set(line, col, NumberCell(x)); };

  const char* const titles[5] = {"Parameter", "Est value", "St dev", "t student", "Prob(>|t|)"};
  for (std::int32_t j = 0; j < 5; ++j) text(0, j + 1, titles[j]);
  for (std::int32_t k = 0; k <= nVar; ++k) {
    text(1 + k, 1, "b" + std::to_string(k));
    if (k > fit.paramHigh) continue;
    number(1 + k, 2, fit.b[k]);
    number(1 + k, 3, se[k]);
    number(1 + k, 4, t[k]);
    number(1 + k, 5, prob[k]);
  }
  text(nVar + 2, 1, "Residual St dev");
  number(nVar + 2, 2, std::sqrt(fit.test.vr));
  text(nVar + 2, 5, equation);
  text(nVar + 3, 1, "R2");
  table.Set(nVar + 3, 2, FractionCell(fit.test.r2));
  text(nVar + 4, 1, "R2(adj)");
  table.Set(nVar + 4, 2, FractionCell(fit.test.r2a));
  text(nVar + 5, 1, "F");
  number(nVar + 5, 2, fit.test.f);
  text(nVar + 6, 1, "Prob(>F)");
  number(nVar + 6, 2, fit.test.prob);
  if (!returnAll) return;

  const char* const columns[4] = {"i", "Yobs", "Ycalc", "Resid"};
  for (std::int32_t j = 0; j < 4; ++j) text(nVar + 7, j + 1, columns[j]);
  for (std::int32_t i = 1; i <= n; ++i) {
    table.Set(nVar + 7 + i, 1, HostValue::Integer(i));
    number(nVar + 7 + i, 2, fit.y[i]);
    number(nVar + 7 + i, 3, fit.yCalc[i]);
    number(nVar + 7 + i, 4, fit.y[i] - fit.yCalc[i]);
  }
  text(nVar + 8 + n, 1, "VC matrix");
  const std::int32_t last = std::min(nVar, fit.paramHigh);
  for (std::int32_t k = 0; k <= last; ++k)
    for (std::int32_t j = 0; j <= last; ++j) number(nVar + 9 + n + k, j + 1, fit.v[k][j]);
}

}  // namespace

namespace {

std::string B(int k) { return "b" + std::to_string(k); }

// The power x^k as the equation texts write it: x, x^2, ...
std::string XPower(int k) { return k == 1 ? "x" : "x^" + std::to_string(k); }

// b(first).x^first + ... + b(last).x^last, the constant b0 written alone.
std::string PolynomialTerms(int first, int last, int shift) {
  std::string text;
  for (int k = first; k <= last; ++k) {
    if (!text.empty()) text += " + ";
    text += k == 0 ? B(shift) : B(k + shift) + "." + XPower(k);
  }
  return text;
}

}  // namespace

std::string ModelEquationText(std::int32_t model, std::int32_t nVar) {
  const numlib::ModelSettings& s = numlib::CurrentSelection().settings;
  switch (model) {
    case 1: return RegressionEquationText(nVar, s.multipleLinear.constTerm);
    case 2: return "y = " + PolynomialTerms(0, numlib::ModelParamHigh(), 0);
    case 3: {
      const auto& f = s.rationalFraction;
      return "y = (" + PolynomialTerms(f.constTerm ? 0 : 1, f.deg1, 0) + ") / (1 + " +
             PolynomialTerms(1, f.deg2, f.deg1) + ")";
    }
    case 4: {
      std::string text = "y = ";
      if (s.sumOfExponentials.constTerm) text += "b0 + ";
      for (int i = 1; i <= s.sumOfExponentials.nExp; ++i)
        text += (i > 1 ? " + " : "") + B(2 * i - 1) + ".exp(-" + B(2 * i) + ".x)";
      return text;
    }
    case 5: return std::string("y = ") + (s.increasingExponential.constTerm ? "b0 + " : "") + "b1.(1 - exp(-b2.x))";
    case 7: return "y = b0.x^b1";
    case 11: {
      const std::string d = s.logistic.general ? "(1 + exp(-b2.x + b3))^b4" : "(1 + exp(-b2.x + b3))";
      return s.logistic.constTerm ? "y = b0 + (b1 - b0) / " + d : "y = b1 / " + d;
    }
    default: return RegressionEquationText(1, true);
  }
}

std::string RegressionEquationText(std::int32_t nVar, bool intercept) {
  std::string text = "y = ";
  if (intercept) text += "b0 + ";
  text += "b1.x1";
  for (std::int32_t k = 2; k <= nVar; ++k) text += " + b" + std::to_string(k) + ".x" + std::to_string(k);
  return text;
}

RegressionModelChoice ChooseRegressionModel(std::int32_t model, std::int32_t nVar, bool intercept, std::int32_t order,
                                            std::int32_t order2) {
  RegressionModelChoice choice{0, Vector(4)};
  Vector& s = choice.settings;
  const extended flag = intercept ? 1 : 0;
  switch (model) {
    case 0:
    case 1:
      choice.catalogueModel = 1;
      s[0] = nVar;
      s[1] = flag;
      break;
    case 2:
      choice.catalogueModel = 2;
      s[0] = order;
      break;
    case 3:
      choice.catalogueModel = 3;
      s[0] = order;
      s[1] = order2;
      s[2] = flag;
      break;
    case 4:
      choice.catalogueModel = 4;
      s[0] = order;
      s[1] = flag;
      break;
    case 5:
      choice.catalogueModel = 5;
      s[0] = flag;
      break;
    case 6: choice.catalogueModel = 7; break;
    case 7:
      choice.catalogueModel = 11;  // S[1] stays 0: the four-parameter form
      s[0] = flag;
      break;
    default: break;  // the straight line
  }
  return choice;
}

// ---- export ----------------------------------------------------------------------------

QUORBIT_EXPORT void dMultReg(HostValue& result, const HostValue& x, const HostValue& y, std::int32_t intercept,
                             std::int32_t returnAll, std::int32_t model, std::int32_t order, std::int32_t order2) {
  // The conversions and the fit have no handler: their failures pass on.
  Unhandled([&] {
    Matrix regressors;
    std::int32_t n = 0, nVar = 0;
    if (!RangeToMatrix(x, regressors, n, nVar)) {
      result = ErrorResult(kDllMemError);
      return;
    }
    Vector response;
    std::int32_t yRows = 0, yCols = 0;
    if (!RangeToVector(y, response, yRows, yCols)) {
      result = ErrorResult(kDllMemError);
      return;
    }
    // Y must have one value per row of X; a block without observations or
    // variables has nothing to fit.
    if (yRows != n || n < 1 || nVar < 1) {
      result = ErrorResult(kDllDimError);
      return;
    }
    // The orders of the polynomial, the rational fraction and the sum of
    // exponentials size the fit's parameters: it holds their covariance and
    // works as params^2 (params + n) steps.
    if (model >= 2 && model <= 4) {
      const std::int64_t params =
          (model == 4 ? 2 : 1) * std::int64_t{std::max(order, 0)} + (model == 3 ? std::max(order2, 0) : 0) + 1;
      if (!WithinWorkLimit(params, params) || !WithinWorkLimit(params * params, params + n)) {
        result = ErrorResult(kDllMemError);
        return;
      }
    }
    Matrix u;  // one row per variable, as the catalogue takes them
    numlib::AllocMatrix(u, nVar, n);
    numlib::TransposeMatrix(regressors, 1, 1, n, nVar, u);
    Vector abscissa(n);
    for (std::int32_t i = 1; i <= n; ++i) abscissa[i] = u[1][i];

    const bool withIntercept = intercept != 0;
    const RegressionModelChoice choice = ChooseRegressionModel(model, nVar, withIntercept, order, order2);
    // The catalogue's selected model is the process's: one fit at a time.
    static std::mutex catalogue;
    const std::lock_guard catalogueLock(catalogue);
    numlib::SelectModel(choice.catalogueModel, 0, choice.settings);
    const int paramLow = numlib::ModelParamLow();
    const int paramHigh = numlib::ModelParamHigh();
    const int top = std::max(paramHigh, nVar);  // the table's parameter lines
    Vector theta(numlib::VarianceParamCount());
    Matrix v(top, top);
    Vector b(top), bMin(top), bMax(top), yCalc(n), sd(n);

    const std::int64_t lastLine = returnAll != 0 ? 2 * std::int64_t{top} + n + 9 : std::int64_t{top} + 9;
    if (lastLine > std::numeric_limits<std::int32_t>::max()) throw std::length_error("dMultReg: table too large");
    HostArray table(kVarVariant, {{0, static_cast<std::int32_t>(lastLine)}, {1, std::max(top + 1, 5)}});
    for (std::int32_t i = 0; i <= lastLine; ++i)
      for (std::int32_t j = 1; j <= std::max(top + 1, 5); ++j) table.Set(i, j, HostValue::Text(""));

    numlib::SetNonlinearOptimiser(0);
    std::fill(bMin.begin(), bMin.end(), -kParameterBound);
    std::fill(bMax.begin(), bMax.end(), kParameterBound);
    numlib::RegressionTestResults test{};
    CallProgress progress("Ravellon: Fitting regression");
    const numlib::FitStatus status = numlib::RunModelFit(abscissa, u, response, n, true, kMaxIter, kTolerance, theta, b,
                                                         bMin, bMax, v, yCalc, sd, test);
    progress.Close();
    CheckFloatingPoint();

    result = HostValue::Array(std::move(table));
    // A singular fit fills every cell with -1.
    if (status == numlib::FitStatus::Singular) {
      FillHostValueArray(result, -1);
      return;
    }
    if (status != numlib::FitStatus::Ok) return;  // every cell the empty text
    const FitOutcome fit{n, nVar, paramLow, paramHigh, top, withIntercept, response, yCalc, b, v, test};
    const std::string equation = ModelEquationText(choice.catalogueModel, nVar);
    RunHandled([&] { WriteFitTable(result.AsArray(), fit, returnAll != 0, equation); },
               [&](const std::string&) { FillHostValueArray(result, kDllMemError); });
  });
}

}  // namespace quorbit
