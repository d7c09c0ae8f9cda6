/*
 * Runs the regression models through one table of function pointers per model, indexed by the same
 * model number as the name table. SelectModel validates a model, a variance model and the model's
 * settings and stores them in one shared selection, which every other entry point here reads.
 * RunModelFit derives weights from the variance model, calls the model's start estimate, refines
 * it with the nonlinear fit when the model supplies derivatives, then computes fitted values in
 * parallel blocks, runs the regression tests and sets the residual standard deviation of each
 * observation.
 */
#include "numlib/model_catalogue.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "numlib/models/exponential_linear.h"
#include "numlib/models/hill_equation.h"
#include "numlib/models/michaelis_menten.h"
#include "numlib/models/power_law.h"
#include "numlib/models/straight_line.h"
#include "numlib/models/titration.h"
#include "platform/parallel.h"
#include "platform/progress.h"

namespace numlib {

// Indexed by the model number that SelectModel takes; entry 1 is the multiple linear model,
// matching kMultipleLinear.
const char* const kModelNameTable[kModelCount] = {"Linear",
                                                  "Multiple linear",
                                                  "Polynomial",
                                                  "Rational fraction",
                                                  "Sum of exponentials",
                                                  "Increasing exponential",
                                                  "Exponential + linear",
                                                  "Power",
                                                  "Michaelis",
                                                  "Integrated Michaelis",
                                                  "Hill",
                                                  "Logistic",
                                                  "Acid/Base titration curve"};

// Indexed by the variance model number, in the order of the cases in VarianceOfModel and of the
// counts in VarianceParamCount; 0, constant variance, means an unweighted fit.
const char* const kVarianceModelNameTable[kVarianceModelCount] = {
    "Constant", "Linear", "2nd degree polynomial", "3rd degree polynomial", "Exponential", "Power"};

namespace {

using namespace models;

// Catalogue index of the one model whose value takes a vector of variables rather than a scalar X.
constexpr int kMultipleLinear = 1;

// The inputs of a start estimate: the observations X (or the variables U of
// the multiple linear model) and Y, the weights W in Mode 1, the parameters B
// it sets and V, which the linear models fill with their covariance matrix.
struct StartData {
  // 1 for a weighted fit and 0 otherwise, as RunModelFit passes it; the titration start receives
  // it as the flag mode == 1.
  int mode;
  // References, not copies: a StartData lives only for the FitModelStart call that builds it, and
  // the start routines write B and V straight into the caller's objects.
  Vector& x;
  const Matrix& u;
  Vector& y;
  Vector& w;
  // Observations are indexed 1..n.
  int n;
  Vector& b;
  Matrix& v;
};

// What the catalogue does with one model.
struct ModelOperations {
  // SelectModel requires the settings vector to cover indices 0..settingsRead-1 before it calls
  // readSettings; zero for models whose readSettings stays nullptr.
  int settingsRead = 0;  // entries of the settings vector read
  void (*readSettings)(const Vector& s, ModelSettings& settings) = nullptr;
  // The bounds low..high of the parameter vector B; RunModelFit checks B and V against them.
  int (*firstParam)(const ModelSettings& settings);
  int (*lastParam)(const ModelSettings& settings);
  // nullptr: no value at a scalar X (the multiple linear model).
  extended (*value)(const ModelSettings& settings, extended x, const Vector& b) = nullptr;
  // nullptr: a linear model, fitted at once and differentiated numerically;
  // the others are refined by the nonlinear fit with these derivatives.
  void (*derivatives)(const ModelSettings& settings, extended x, extended y, const Vector& b, Vector& d) = nullptr;
  // Set in every catalogue entry, like firstParam and lastParam, and called without a null check.
  FitStatus (*start)(const ModelSettings& settings, const StartData& data);
};

// A module's operation that reads no settings.
template <auto Operation, class... Args>
auto Plain(const ModelSettings&, Args... args) {
  // The parameter pack is deduced from the function-pointer field the instantiation is assigned
  // to, so one template fits each signature of ModelOperations; the settings are dropped.
  return Operation(args...);
}

// A module's operation given that module's own settings.
template <auto Member, auto Operation, class... Args>
auto Own(const ModelSettings& settings, Args... args) {
  // Passes settings.*Member, the module's own part of ModelSettings, ahead of the remaining
  // arguments.
  return Operation(settings.*Member, args...);
}

// A module's settings reader writing that module's own settings.
template <auto Member, auto Reader>
void Read(const Vector& s, ModelSettings& settings) {
  // Only the module's own part of ModelSettings is written; the parts of other models keep their
  // values.
  Reader(s, settings.*Member);
}

// Pointers to members as constexpr values, so that they can serve as the template arguments of Own
// and Read.
constexpr auto kMultipleLinearSettings = &ModelSettings::multipleLinear;
constexpr auto kPolynomialSettings = &ModelSettings::polynomial;
constexpr auto kFractionSettings = &ModelSettings::rationalFraction;
constexpr auto kExponentialsSettings = &ModelSettings::sumOfExponentials;
constexpr auto kIncreasingSettings = &ModelSettings::increasingExponential;
constexpr auto kIntegratedSettings = &ModelSettings::integratedMichaelis;
constexpr auto kLogisticSettings = &ModelSettings::logistic;

// In the order of ModelNameTable.
const ModelOperations kCatalogue[kModelCount] = {
    {.firstParam = Plain<straight_line::FirstParam>,
     .lastParam = Plain<straight_line::LastParam>,
     .value = Plain<straight_line::Value>,
     .start = [](const ModelSettings&,
                 const StartData& d) { return straight_line::Start(d.mode, d.x, d.y, d.w, d.n, d.b, d.v); }},
    {.settingsRead = 2,
     .readSettings = Read<kMultipleLinearSettings, multiple_linear::ReadSettings>,
     .firstParam = Own<kMultipleLinearSettings, multiple_linear::FirstParam>,
     .lastParam = Own<kMultipleLinearSettings, multiple_linear::LastParam>,
     .start =
         [](const ModelSettings& s, const StartData& d) {
           return multiple_linear::Start(s.multipleLinear, d.mode, d.u, d.y, d.w, d.n, d.b, d.v);
         }},
    {.settingsRead = 1,
     .readSettings = Read<kPolynomialSettings, polynomial::ReadSettings>,
     .firstParam = Plain<polynomial::FirstParam>,
     .lastParam = Own<kPolynomialSettings, polynomial::LastParam>,
     .value = Own<kPolynomialSettings, polynomial::Value>,
     .start = [](const ModelSettings& s,
                 const StartData& d) { return polynomial::Start(s.polynomial, d.mode, d.x, d.y, d.w, d.n, d.b, d.v); }},
    {.settingsRead = 3,
     .readSettings = Read<kFractionSettings, rational_fraction::ReadSettings>,
     .firstParam = Own<kFractionSettings, rational_fraction::FirstParam>,
     .lastParam = Own<kFractionSettings, rational_fraction::LastParam>,
     .value = Own<kFractionSettings, rational_fraction::Value>,
     .derivatives = Own<kFractionSettings, rational_fraction::Derivatives>,
     .start =
         [](const ModelSettings& s, const StartData& d) {
           return rational_fraction::Start(s.rationalFraction, d.mode, d.x, d.y, d.w, d.n, d.b);
         }},
    {.settingsRead = 2,
     .readSettings = Read<kExponentialsSettings, sum_of_exponentials::ReadSettings>,
     .firstParam = Own<kExponentialsSettings, sum_of_exponentials::FirstParam>,
     .lastParam = Own<kExponentialsSettings, sum_of_exponentials::LastParam>,
     .value = Own<kExponentialsSettings, sum_of_exponentials::Value>,
     .derivatives = Own<kExponentialsSettings, sum_of_exponentials::Derivatives>,
     .start =
         [](const ModelSettings& s, const StartData& d) {
           return sum_of_exponentials::Start(s.sumOfExponentials, d.mode, d.x, d.y, d.w, d.n, d.b);
         }},
    {.settingsRead = 1,
     .readSettings = Read<kIncreasingSettings, increasing_exponential::ReadSettings>,
     .firstParam = Own<kIncreasingSettings, increasing_exponential::FirstParam>,
     .lastParam = Plain<increasing_exponential::LastParam>,
     .value = Own<kIncreasingSettings, increasing_exponential::Value>,
     .derivatives = Plain<increasing_exponential::Derivatives>,
     .start =
         [](const ModelSettings& s, const StartData& d) {
           return increasing_exponential::Start(s.increasingExponential, d.mode, d.x, d.y, d.w, d.n, d.b);
         }},
    {.firstParam = Plain<exponential_linear::FirstParam>,
     .lastParam = Plain<exponential_linear::LastParam>,
     .value = Plain<exponential_linear::Value>,
     .derivatives = Plain<exponential_linear::Derivatives>,
     .start = [](const ModelSettings&, const StartData& d) { return exponential_linear::Start(d.x, d.y, d.n, d.b); }},
    {.firstParam = Plain<power_law::FirstParam>,
     .lastParam = Plain<power_law::LastParam>,
     .value = Plain<power_law::Value>,
     .derivatives = Plain<power_law::Derivatives>,
     .start = [](const ModelSettings&,
                 const StartData& d) { return power_law::Start(d.mode, d.x, d.y, d.w, d.n, d.b); }},
    {.firstParam = Plain<michaelis_menten::FirstParam>,
     .lastParam = Plain<michaelis_menten::LastParam>,
     .value = Plain<michaelis_menten::Value>,
     .derivatives = Plain<michaelis_menten::Derivatives>,
     .start = [](const ModelSettings&,
                 const StartData& d) { return michaelis_menten::Start(d.mode, d.x, d.y, d.w, d.n, d.b); }},
    {.settingsRead = 5,
     .readSettings = Read<kIntegratedSettings, integrated_michaelis::ReadSettings>,
     .firstParam = Own<kIntegratedSettings, integrated_michaelis::FirstParam>,
     .lastParam = Plain<integrated_michaelis::LastParam>,
     .value = Own<kIntegratedSettings, integrated_michaelis::Value>,
     .derivatives = Own<kIntegratedSettings, integrated_michaelis::Derivatives>,
     .start =
         [](const ModelSettings& s, const StartData& d) {
           return integrated_michaelis::Start(s.integratedMichaelis, d.x, d.y, d.n, d.b);
         }},
    {.firstParam = Plain<hill_equation::FirstParam>,
     .lastParam = Plain<hill_equation::LastParam>,
     .value = Plain<hill_equation::Value>,
     .derivatives = Plain<hill_equation::Derivatives>,
     .start = [](const ModelSettings&,
                 const StartData& d) { return hill_equation::Start(d.mode, d.x, d.y, d.w, d.n, d.b); }},
    {.settingsRead = 2,
     .readSettings = Read<kLogisticSettings, logistic::ReadSettings>,
     .firstParam = Own<kLogisticSettings, logistic::FirstParam>,
     .lastParam = Own<kLogisticSettings, logistic::LastParam>,
     .value = Own<kLogisticSettings, logistic::Value>,
     .derivatives = Own<kLogisticSettings, logistic::Derivatives>,
     .start = [](const ModelSettings& s,
                 const StartData& d) { return logistic::Start(s.logistic, d.mode, d.x, d.y, d.w, d.n, d.b); }},
    {.firstParam = Plain<titration::FirstParam>,
     .lastParam = Plain<titration::LastParam>,
     .value = Plain<titration::Value>,
     .derivatives = Plain<titration::Derivatives>,
     .start = [](const ModelSettings&,
                 const StartData& d) { return titration::Start(d.x, d.y, d.w, d.n, d.mode == 1, d.b); }},
};

// The shared selection: SelectModel writes it, and every other entry point, including the worker
// blocks of RunModelFit through ModelValue, reads it, so it must not change during a fit.
ModelSelection Selection;

// Indexes without a check; within this file only SelectModel changes Selection.model, and only
// after validating the index.
const ModelOperations& Selected() { return kCatalogue[Selection.model]; }

[[noreturn]] void NoScalarValue(const char* routine) {
  // Reached for the multiple linear model, which has no value at a scalar X.
  throw std::logic_error(std::string(routine) + ": not defined for the selected model");
}

}  // namespace

const ModelSelection& CurrentSelection() { return Selection; }

// All checks come before the first write to Selection, so a call they reject leaves the previous
// selection in place.
void SelectModel(int modelIndex, int varianceModel, const Vector& settings) {
  if (modelIndex < 0 || modelIndex >= kModelCount) throw std::invalid_argument("SelectModel: no such model");
  if (varianceModel < 0 || varianceModel >= kVarianceModelCount)
    throw std::invalid_argument("SelectModel: no such variance model");
  const ModelOperations& model = kCatalogue[modelIndex];
  // A model that reads no settings accepts any settings vector, even an empty one.
  if (model.settingsRead > 0) RequireSlice("SelectModel", settings, 0, model.settingsRead - 1);
  Selection.model = modelIndex;
  Selection.varianceModel = varianceModel;
  if (model.readSettings) model.readSettings(settings, Selection.settings);
}

int ModelParamLow() { return Selected().firstParam(Selection.settings); }
int ModelParamHigh() { return Selected().lastParam(Selection.settings); }

extended ModelValue(extended x, const Vector& b) {
  const ModelOperations& model = Selected();
  if (!model.value) NoScalarValue("ModelValue");
  return model.value(Selection.settings, x, b);
}

extended MultipleLinearValue(const Vector& x, const Vector& b) {
  if (Selection.model != kMultipleLinear) NoScalarValue("MultipleLinearValue");
  return multiple_linear::Value(Selection.settings.multipleLinear, x, b);
}

// The models without their own derivatives (straight line, multiple linear, polynomial) are
// differentiated numerically with func over the current parameter range.
void ModelDerivatives(ModelFunc func, extended x, extended y, Vector& b, Vector& d) {
  const ModelOperations& model = Selected();
  if (model.derivatives)
    model.derivatives(Selection.settings, x, y, b, d);
  else
    NumericalModelDerivatives(func, x, y, b, d, ModelParamLow(), ModelParamHigh());
}

// Each module takes only the parts of StartData it needs; only the straight line, multiple linear
// and polynomial starts receive V, and the exponential + linear start ignores the weights and the
// mode.
FitStatus FitModelStart(int mode, Vector& x, const Matrix& u, Vector& y, Vector& w, int n, Vector& b, Matrix& v) {
  return Selected().start(Selection.settings, StartData{mode, x, u, y, w, n, b, v});
}

// The variance as a function of the observed Y; RunModelFit uses its reciprocal as the weight. For
// example, the linear model with theta[1] = 0.5 at y = 4 gives 1 + 0.5 * 4 = 3, a weight of 1/3;
// theta[0] is not read here.
extended VarianceOfModel(const Vector& theta, extended y) {
  switch (Selection.varianceModel) {
    case 1: return 1 + theta[1] * y;
    case 2: return (theta[2] * y + theta[1]) * y + 1;
    case 3: return ((theta[3] * y + theta[2]) * y + theta[1]) * y + 1;
    case 4: return CheckedExp(theta[1] * y);
    case 5: return RealPower(y, theta[1]);
    // Variance model 0, constant variance.
    default: return 1;
  }
}

int VarianceParamCount() {
  // Counts theta[1..count]; theta[0] holds the residual variance that RunModelFit writes.
  static constexpr int kCounts[kVarianceModelCount] = {0, 1, 2, 3, 1, 1};
  return kCounts[Selection.varianceModel];
}

FitStatus RunModelFit(Vector& x, const Matrix& u, Vector& y, int n, bool computeStart, int maxIter, extended tol,
                      Vector& theta, Vector& b, const Vector& bMin, const Vector& bMax, Matrix& v, Vector& yCalc,
                      Vector& s, RegressionTestResults& test) {
  if (n < 1) detail::ThrowOutOfRange("RunModelFit");
  RequireSlice("RunModelFit", y, 1, n);
  RequireSlice("RunModelFit", yCalc, 1, n);
  RequireSlice("RunModelFit", s, 1, n);
  RequireSlice("RunModelFit", theta, 0, VarianceParamCount());
  const int low = ModelParamLow(), high = ModelParamHigh();
  const bool multipleLinear = Selection.model == kMultipleLinear;
  // For the multiple linear model U holds the variables as rows 1..high and the observations as
  // columns 1..n, and X is neither checked nor read.
  if (multipleLinear)
    RequireBlock("RunModelFit", u, 1, high, 1, n);
  else
    RequireSlice("RunModelFit", x, 1, n);
  RequireSlice("RunModelFit", b, low, high);
  RequireBlock("RunModelFit", v, low, high, low, high);

  Vector w(n);
  // With the constant variance model the loop is skipped and mode 0 is passed, so the start
  // estimate is unweighted.
  const bool weighted = Selection.varianceModel != 0;
  if (weighted)
    for (int i = 1; i <= n; ++i) w[i] = 1 / VarianceOfModel(theta, y[i]);

  // A model fitted by iterations reports its start and its iterations as two
  // stages of the caller's progress.
  const bool iterates = Selected().derivatives && maxIter >= 1;
  platform::ProgressStages stages(iterates ? 2 : 1);
  // With computeStart false the caller's B is taken as it stands and the start routine does not
  // touch V.
  FitStatus code = computeStart ? FitModelStart(weighted ? 1 : 0, x, u, y, w, n, b, v) : FitStatus::Ok;
  if (iterates && code == FitStatus::Ok) {
    stages.Next();
    // The fit receives ModelValue and ModelDerivatives, which read the shared selection.
    code = weighted ? WeightedNonlinearFit(ModelValue, ModelDerivatives, x, y, w, n, low, high, maxIter, tol, b, bMin,
                                           bMax, v)
                    : NonlinearFit(ModelValue, ModelDerivatives, x, y, n, low, high, maxIter, tol, b, bMin, bMax, v);
  }
  // On a failed start or fit, yCalc, S, theta and the test results are left unchanged.
  if (code != FitStatus::Ok) return code;

  // The fitted values, in blocks of observations on the worker pool (each
  // value computed alone: the same on any number of threads).
  constexpr int kObservationsPerBlock = 4096;
  // Ceiling division: n = 10000 gives (10000 + 4095) / 4096 = 3 blocks, covering 1..4096,
  // 4097..8192 and 8193..10000.
  const int blocks = (n + kObservationsPerBlock - 1) / kObservationsPerBlock;
  // Each block writes only its own range of yCalc, so the blocks share no output.
  platform::ParallelFor(blocks, static_cast<double>(n) * (high + 1), [&](int block) {
    const int first = 1 + block * kObservationsPerBlock;
    const int last = std::min(n, first + kObservationsPerBlock - 1);
    // One observation's variables, column i of U, copied into a vector indexed 1..high; an empty
    // vector for the other models.
    Vector work(multipleLinear ? high : 0);
    for (int i = first; i <= last; ++i) {
      if (multipleLinear) {
        for (int j = 1; j <= high; ++j) work[j] = u[j][i];
        yCalc[i] = MultipleLinearValue(work, b);
      } else {
        yCalc[i] = ModelValue(x[i], b);
      }
    }
  });
  // The tests work on the fitted values just computed and on the covariance matrix V filled by the
  // start or the fit.
  if (weighted)
    WeightedRegressionTests(y, yCalc, w, n, low, high, v, test);
  else
    RegressionTests(y, yCalc, n, low, high, v, test);
  // Slot 0 of theta is an output: the residual variance from the tests.
  theta[0] = test.vr;
  const extended sd = std::sqrt(test.vr);
  // In a weighted fit sd / sqrt(w) equals sd times the square root of the variance; for example vr
  // = 4 and w = 0.25 give sd = 2 and s = 2 / 0.5 = 4.
  for (int i = 1; i <= n; ++i) s[i] = weighted ? sd / std::sqrt(w[i]) : sd;
  return code;
}

}  // namespace numlib
