#include "numlib/model_catalogue.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "numlib/models/exponential_linear.h"
#include "numlib/models/hill_equation.h"
#include "numlib/models/michaelis_menten.h"
#include "numlib/models/power_law.h"
#include "numlib/models/straight_line.h"
#include "numlib/models/titration.h"

namespace numlib {

const char* const ModelNameTable[ModelCount] = {"Linear",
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

const char* const VarianceModelNameTable[VarianceModelCount] = {
    "Constant", "Linear", "2nd degree polynomial", "3rd degree polynomial", "Exponential", "Power"};

namespace {

using namespace models;

constexpr int MultipleLinear = 1;

// The inputs of a start estimate: the observations X (or the variables U of
// the multiple linear model) and Y, the weights W in Mode 1, the parameters B
// it sets and V, which the linear models fill with their covariance matrix.
struct StartData {
  int Mode;
  TVector& X;
  const TMatrix& U;
  TVector& Y;
  TVector& W;
  int N;
  TVector& B;
  TMatrix& V;
};

// What the catalogue does with one model.
struct ModelOperations {
  int SettingsRead = 0;  // entries of the settings vector read
  void (*ReadSettings)(const TVector& S, ModelSettings& settings) = nullptr;
  int (*FirstParam)(const ModelSettings& settings);
  int (*LastParam)(const ModelSettings& settings);
  // nullptr: no value at a scalar X (the multiple linear model).
  extended (*Value)(const ModelSettings& settings, extended X, const TVector& B) = nullptr;
  // nullptr: a linear model, fitted at once and differentiated numerically;
  // the others are refined by the nonlinear fit with these derivatives.
  void (*Derivatives)(const ModelSettings& settings, extended X, extended Y, const TVector& B, TVector& D) = nullptr;
  std::int32_t (*Start)(const ModelSettings& settings, const StartData& data);
};

// A module's operation that reads no settings.
template <auto Operation, class... Args>
auto Plain(const ModelSettings&, Args... args) {
  return Operation(args...);
}

// A module's operation given that module's own settings.
template <auto Member, auto Operation, class... Args>
auto Own(const ModelSettings& settings, Args... args) {
  return Operation(settings.*Member, args...);
}

// A module's settings reader writing that module's own settings.
template <auto Member, auto Reader>
void Read(const TVector& S, ModelSettings& settings) {
  Reader(S, settings.*Member);
}

constexpr auto MultipleLinearSettings = &ModelSettings::MultipleLinear;
constexpr auto PolynomialSettings = &ModelSettings::Polynomial;
constexpr auto FractionSettings = &ModelSettings::RationalFraction;
constexpr auto ExponentialsSettings = &ModelSettings::SumOfExponentials;
constexpr auto IncreasingSettings = &ModelSettings::IncreasingExponential;
constexpr auto IntegratedSettings = &ModelSettings::IntegratedMichaelis;
constexpr auto LogisticSettings = &ModelSettings::Logistic;

// In the order of ModelNameTable.
const ModelOperations Catalogue[ModelCount] = {
    {.FirstParam = Plain<straight_line::FirstParam>,
     .LastParam = Plain<straight_line::LastParam>,
     .Value = Plain<straight_line::Value>,
     .Start = [](const ModelSettings&,
                 const StartData& d) { return straight_line::Start(d.Mode, d.X, d.Y, d.W, d.N, d.B, d.V); }},
    {.SettingsRead = 2,
     .ReadSettings = Read<MultipleLinearSettings, multiple_linear::ReadSettings>,
     .FirstParam = Own<MultipleLinearSettings, multiple_linear::FirstParam>,
     .LastParam = Own<MultipleLinearSettings, multiple_linear::LastParam>,
     .Start =
         [](const ModelSettings& s, const StartData& d) {
           return multiple_linear::Start(s.MultipleLinear, d.Mode, d.U, d.Y, d.W, d.N, d.B, d.V);
         }},
    {.SettingsRead = 1,
     .ReadSettings = Read<PolynomialSettings, polynomial::ReadSettings>,
     .FirstParam = Plain<polynomial::FirstParam>,
     .LastParam = Own<PolynomialSettings, polynomial::LastParam>,
     .Value = Own<PolynomialSettings, polynomial::Value>,
     .Start = [](const ModelSettings& s,
                 const StartData& d) { return polynomial::Start(s.Polynomial, d.Mode, d.X, d.Y, d.W, d.N, d.B, d.V); }},
    {.SettingsRead = 3,
     .ReadSettings = Read<FractionSettings, rational_fraction::ReadSettings>,
     .FirstParam = Own<FractionSettings, rational_fraction::FirstParam>,
     .LastParam = Own<FractionSettings, rational_fraction::LastParam>,
     .Value = Own<FractionSettings, rational_fraction::Value>,
     .Derivatives = Own<FractionSettings, rational_fraction::Derivatives>,
     .Start =
         [](const ModelSettings& s, const StartData& d) {
           return rational_fraction::Start(s.RationalFraction, d.Mode, d.X, d.Y, d.W, d.N, d.B);
         }},
    {.SettingsRead = 2,
     .ReadSettings = Read<ExponentialsSettings, sum_of_exponentials::ReadSettings>,
     .FirstParam = Own<ExponentialsSettings, sum_of_exponentials::FirstParam>,
     .LastParam = Own<ExponentialsSettings, sum_of_exponentials::LastParam>,
     .Value = Own<ExponentialsSettings, sum_of_exponentials::Value>,
     .Derivatives = Own<ExponentialsSettings, sum_of_exponentials::Derivatives>,
     .Start =
         [](const ModelSettings& s, const StartData& d) {
           return sum_of_exponentials::Start(s.SumOfExponentials, d.Mode, d.X, d.Y, d.W, d.N, d.B);
         }},
    {.SettingsRead = 1,
     .ReadSettings = Read<IncreasingSettings, increasing_exponential::ReadSettings>,
     .FirstParam = Own<IncreasingSettings, increasing_exponential::FirstParam>,
     .LastParam = Plain<increasing_exponential::LastParam>,
     .Value = Own<IncreasingSettings, increasing_exponential::Value>,
     .Derivatives = Plain<increasing_exponential::Derivatives>,
     .Start =
         [](const ModelSettings& s, const StartData& d) {
           return increasing_exponential::Start(s.IncreasingExponential, d.Mode, d.X, d.Y, d.W, d.N, d.B);
         }},
    {.FirstParam = Plain<exponential_linear::FirstParam>,
     .LastParam = Plain<exponential_linear::LastParam>,
     .Value = Plain<exponential_linear::Value>,
     .Derivatives = Plain<exponential_linear::Derivatives>,
     .Start = [](const ModelSettings&, const StartData& d) { return exponential_linear::Start(d.X, d.Y, d.N, d.B); }},
    {.FirstParam = Plain<power_law::FirstParam>,
     .LastParam = Plain<power_law::LastParam>,
     .Value = Plain<power_law::Value>,
     .Derivatives = Plain<power_law::Derivatives>,
     .Start = [](const ModelSettings&,
                 const StartData& d) { return power_law::Start(d.Mode, d.X, d.Y, d.W, d.N, d.B); }},
    {.FirstParam = Plain<michaelis_menten::FirstParam>,
     .LastParam = Plain<michaelis_menten::LastParam>,
     .Value = Plain<michaelis_menten::Value>,
     .Derivatives = Plain<michaelis_menten::Derivatives>,
     .Start = [](const ModelSettings&,
                 const StartData& d) { return michaelis_menten::Start(d.Mode, d.X, d.Y, d.W, d.N, d.B); }},
    {.SettingsRead = 5,
     .ReadSettings = Read<IntegratedSettings, integrated_michaelis::ReadSettings>,
     .FirstParam = Own<IntegratedSettings, integrated_michaelis::FirstParam>,
     .LastParam = Plain<integrated_michaelis::LastParam>,
     .Value = Own<IntegratedSettings, integrated_michaelis::Value>,
     .Derivatives = Own<IntegratedSettings, integrated_michaelis::Derivatives>,
     .Start =
         [](const ModelSettings& s, const StartData& d) {
           return integrated_michaelis::Start(s.IntegratedMichaelis, d.X, d.Y, d.N, d.B);
         }},
    {.FirstParam = Plain<hill_equation::FirstParam>,
     .LastParam = Plain<hill_equation::LastParam>,
     .Value = Plain<hill_equation::Value>,
     .Derivatives = Plain<hill_equation::Derivatives>,
     .Start = [](const ModelSettings&,
                 const StartData& d) { return hill_equation::Start(d.Mode, d.X, d.Y, d.W, d.N, d.B); }},
    {.SettingsRead = 2,
     .ReadSettings = Read<LogisticSettings, logistic::ReadSettings>,
     .FirstParam = Own<LogisticSettings, logistic::FirstParam>,
     .LastParam = Own<LogisticSettings, logistic::LastParam>,
     .Value = Own<LogisticSettings, logistic::Value>,
     .Derivatives = Own<LogisticSettings, logistic::Derivatives>,
     .Start = [](const ModelSettings& s,
                 const StartData& d) { return logistic::Start(s.Logistic, d.Mode, d.X, d.Y, d.W, d.N, d.B); }},
    {.FirstParam = Plain<titration::FirstParam>,
     .LastParam = Plain<titration::LastParam>,
     .Value = Plain<titration::Value>,
     .Derivatives = Plain<titration::Derivatives>,
     .Start = [](const ModelSettings&,
                 const StartData& d) { return titration::Start(d.X, d.Y, d.W, d.N, d.Mode == 1, d.B); }},
};

ModelSelection Selection;

const ModelOperations& Selected() { return Catalogue[Selection.Model]; }

[[noreturn]] void NoScalarValue(const char* routine) {
  throw std::logic_error(std::string(routine) + ": not defined for the selected model");
}

}  // namespace

const ModelSelection& CurrentSelection() { return Selection; }

void SelectModel(int Model, int VarianceModel, const TVector& Settings) {
  if (Model < 0 || Model >= ModelCount) throw std::invalid_argument("SelectModel: no such model");
  if (VarianceModel < 0 || VarianceModel >= VarianceModelCount)
    throw std::invalid_argument("SelectModel: no such variance model");
  const ModelOperations& model = Catalogue[Model];
  if (model.SettingsRead > 0) RequireSlice("SelectModel", Settings, 0, model.SettingsRead - 1);
  Selection.Model = Model;
  Selection.VarianceModel = VarianceModel;
  if (model.ReadSettings) model.ReadSettings(Settings, Selection.Settings);
}

int ModelParamLow() { return Selected().FirstParam(Selection.Settings); }
int ModelParamHigh() { return Selected().LastParam(Selection.Settings); }

extended ModelValue(extended X, const TVector& B) {
  const ModelOperations& model = Selected();
  if (!model.Value) NoScalarValue("ModelValue");
  return model.Value(Selection.Settings, X, B);
}

extended MultipleLinearValue(const TVector& X, const TVector& B) {
  if (Selection.Model != MultipleLinear) NoScalarValue("MultipleLinearValue");
  return multiple_linear::Value(Selection.Settings.MultipleLinear, X, B);
}

void ModelDerivatives(TModelFunc Func, extended X, extended Y, TVector& B, TVector& D) {
  const ModelOperations& model = Selected();
  if (model.Derivatives)
    model.Derivatives(Selection.Settings, X, Y, B, D);
  else
    NumericalModelDerivatives(Func, X, Y, B, D, ModelParamLow(), ModelParamHigh());
}

std::int32_t FitModelStart(int Mode, TVector& X, const TMatrix& U, TVector& Y, TVector& W, int N, TVector& B,
                           TMatrix& V) {
  return Selected().Start(Selection.Settings, StartData{Mode, X, U, Y, W, N, B, V});
}

extended VarianceOfModel(const TVector& Theta, extended Y) {
  switch (Selection.VarianceModel) {
    case 1: return 1 + Theta[1] * Y;
    case 2: return (Theta[2] * Y + Theta[1]) * Y + 1;
    case 3: return ((Theta[3] * Y + Theta[2]) * Y + Theta[1]) * Y + 1;
    case 4: return CheckedExp(Theta[1] * Y);
    case 5: return RealPower(Y, Theta[1]);
    default: return 1;
  }
}

int VarianceParamCount() {
  static constexpr int counts[VarianceModelCount] = {0, 1, 2, 3, 1, 1};
  return counts[Selection.VarianceModel];
}

std::int32_t RunModelFit(TVector& X, const TMatrix& U, TVector& Y, int N, bool ComputeStart, int MaxIter, extended Tol,
                         TVector& Theta, TVector& B, const TVector& BMin, const TVector& BMax, TMatrix& V,
                         TVector& YCalc, TVector& S, TRegressionTests& Test) {
  if (N < 1) detail::ThrowOutOfRange("RunModelFit");
  RequireSlice("RunModelFit", Y, 1, N);
  RequireSlice("RunModelFit", YCalc, 1, N);
  RequireSlice("RunModelFit", S, 1, N);
  RequireSlice("RunModelFit", Theta, 0, VarianceParamCount());
  const int low = ModelParamLow(), high = ModelParamHigh();
  const bool multipleLinear = Selection.Model == MultipleLinear;
  if (multipleLinear)
    RequireBlock("RunModelFit", U, 1, high, 1, N);
  else
    RequireSlice("RunModelFit", X, 1, N);
  RequireSlice("RunModelFit", B, low, high);
  RequireBlock("RunModelFit", V, low, high, low, high);

  TVector w(N), work(high);
  const bool weighted = Selection.VarianceModel != 0;
  if (weighted)
    for (int i = 1; i <= N; ++i) w[i] = 1 / VarianceOfModel(Theta, Y[i]);

  std::int32_t code = ComputeStart ? FitModelStart(weighted ? 1 : 0, X, U, Y, w, N, B, V) : 0;
  if (Selected().Derivatives && MaxIter >= 1 && code == 0) {
    code = weighted ? WeightedNonlinearFit(ModelValue, ModelDerivatives, X, Y, w, N, low, high, MaxIter, Tol, B, BMin,
                                           BMax, V)
                    : NonlinearFit(ModelValue, ModelDerivatives, X, Y, N, low, high, MaxIter, Tol, B, BMin, BMax, V);
  }
  if (code != 0) return code;

  for (int i = 1; i <= N; ++i) {
    if (multipleLinear) {
      for (int j = 1; j <= high; ++j) work[j] = U[j][i];
      YCalc[i] = MultipleLinearValue(work, B);
    } else {
      YCalc[i] = ModelValue(X[i], B);
    }
  }
  if (weighted)
    WeightedRegressionTests(Y, YCalc, w, N, low, high, V, Test);
  else
    RegressionTests(Y, YCalc, N, low, high, V, Test);
  Theta[0] = Test.Vr;
  const extended sd = std::sqrt(Test.Vr);
  for (int i = 1; i <= N; ++i) S[i] = weighted ? sd / std::sqrt(w[i]) : sd;
  return code;
}

}  // namespace numlib
