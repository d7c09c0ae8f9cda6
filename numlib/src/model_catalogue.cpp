#include "numlib/model_catalogue.h"

#include <cmath>
#include <stdexcept>

#include "numlib/models/FitMint.h"
#include "numlib/models/fitexlin.h"
#include "numlib/models/fitexpo.h"
#include "numlib/models/fitfrac.h"
#include "numlib/models/fithill.h"
#include "numlib/models/fitiexpo.h"
#include "numlib/models/fitlin.h"
#include "numlib/models/fitlogis.h"
#include "numlib/models/fitmich.h"
#include "numlib/models/fitmult.h"
#include "numlib/models/fitpka.h"
#include "numlib/models/fitpoly.h"
#include "numlib/models/fitpower.h"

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

enum Model : int {
  Linear,
  MultipleLinear,
  Polynomial,
  RationalFraction,
  SumOfExponentials,
  IncreasingExponential,
  ExponentialLinear,
  Power,
  Michaelis,
  IntegratedMichaelis,
  Hill,
  Logistic,
  Titration
};

[[noreturn]] void NoScalarValue(const char* routine) {
  throw std::logic_error(std::string(routine) + ": not defined for the selected model");
}

}  // namespace

void SelectModel(int Model, int VarianceModel, const TVector& Settings) {
  if (Model < 0 || Model >= ModelCount) throw std::invalid_argument("SelectModel: no such model");
  if (VarianceModel < 0 || VarianceModel >= VarianceModelCount)
    throw std::invalid_argument("SelectModel: no such variance model");
  const int slots[ModelCount] = {0, 2, 1, 3, 2, 1, 0, 0, 0, 5, 0, 2, 0};  // settings read
  if (slots[Model] > 0) RequireSlice("SelectModel", Settings, 0, slots[Model] - 1);
  CurrentModel = Model;
  CurrentVarianceModel = VarianceModel;
  switch (Model) {
    case MultipleLinear: fitmult::Settings(Settings); break;
    case Polynomial: fitpoly::Settings(Settings); break;
    case RationalFraction: fitfrac::Settings(Settings); break;
    case SumOfExponentials: fitexpo::Settings(Settings); break;
    case IncreasingExponential: fitiexpo::Settings(Settings); break;
    case IntegratedMichaelis: FitMint::Settings(Settings); break;
    case Logistic: fitlogis::Settings(Settings); break;
    default: break;
  }
}

int ModelParamLow() {
  switch (CurrentModel) {
    case MultipleLinear: return fitmult::FirstParam();
    case Polynomial: return fitpoly::FirstParam();
    case RationalFraction: return fitfrac::FirstParam();
    case SumOfExponentials: return fitexpo::FirstParam();
    case IncreasingExponential: return fitiexpo::FirstParam();
    case ExponentialLinear: return fitexlin::FirstParam();
    case Power: return fitpower::FirstParam();
    case Michaelis: return fitmich::FirstParam();
    case IntegratedMichaelis: return FitMint::FirstParam();
    case Hill: return fithill::FirstParam();
    case Logistic: return fitlogis::FirstParam();
    case Titration: return fitpka::FirstParam();
    default: return fitlin::FirstParam();
  }
}

int ModelParamHigh() {
  switch (CurrentModel) {
    case MultipleLinear: return fitmult::LastParam();
    case Polynomial: return fitpoly::LastParam();
    case RationalFraction: return fitfrac::LastParam();
    case SumOfExponentials: return fitexpo::LastParam();
    case IncreasingExponential: return fitiexpo::LastParam();
    case ExponentialLinear: return fitexlin::LastParam();
    case Power: return fitpower::LastParam();
    case Michaelis: return fitmich::LastParam();
    case IntegratedMichaelis: return FitMint::LastParam();
    case Hill: return fithill::LastParam();
    case Logistic: return fitlogis::LastParam();
    case Titration: return fitpka::LastParam();
    default: return fitlin::LastParam();
  }
}

extended ModelValue(extended X, const TVector& B) {
  switch (CurrentModel) {
    case MultipleLinear: NoScalarValue("ModelValue");
    case Polynomial: return fitpoly::Value(X, B);
    case RationalFraction: return fitfrac::Value(X, B);
    case SumOfExponentials: return fitexpo::Value(X, B);
    case IncreasingExponential: return fitiexpo::Value(X, B);
    case ExponentialLinear: return fitexlin::Value(X, B);
    case Power: return fitpower::Value(X, B);
    case Michaelis: return fitmich::Value(X, B);
    case IntegratedMichaelis: return FitMint::Value(X, B);
    case Hill: return fithill::Value(X, B);
    case Logistic: return fitlogis::Value(X, B);
    case Titration: return fitpka::Value(X, B);
    default: return fitlin::Value(X, B);
  }
}

extended MultipleLinearValue(const TVector& X, const TVector& B) {
  if (CurrentModel != MultipleLinear) NoScalarValue("MultipleLinearValue");
  return fitmult::Value(X, B);
}

void ModelDerivatives(TModelFunc Func, extended X, extended Y, TVector& B, TVector& D) {
  switch (CurrentModel) {
    case RationalFraction: fitfrac::Derivatives(X, Y, B, D); break;
    case SumOfExponentials: fitexpo::Derivatives(X, Y, B, D); break;
    case IncreasingExponential: fitiexpo::Derivatives(X, Y, B, D); break;
    case ExponentialLinear: fitexlin::Derivatives(X, Y, B, D); break;
    case Power: fitpower::Derivatives(X, Y, B, D); break;
    case Michaelis: fitmich::Derivatives(X, Y, B, D); break;
    case IntegratedMichaelis: FitMint::Derivatives(X, Y, B, D); break;
    case Hill: fithill::Derivatives(X, Y, B, D); break;
    case Logistic: fitlogis::Derivatives(X, Y, B, D); break;
    case Titration: fitpka::Derivatives(X, Y, B, D); break;
    default: NumericalModelDerivatives(Func, X, Y, B, D, ModelParamLow(), ModelParamHigh());
  }
}

std::int32_t FitModelStart(int Mode, TVector& X, const TMatrix& U, TVector& Y, TVector& W, int N, TVector& B,
                           TMatrix& V) {
  switch (CurrentModel) {
    case MultipleLinear: return fitmult::Start(Mode, U, Y, W, N, B, V);
    case Polynomial: return fitpoly::Start(Mode, X, Y, W, N, B, V);
    case RationalFraction: return fitfrac::Start(Mode, X, Y, W, N, B);
    case SumOfExponentials: return fitexpo::Start(Mode, X, Y, W, N, B);
    case IncreasingExponential: return fitiexpo::Start(Mode, X, Y, W, N, B);
    case ExponentialLinear: return fitexlin::Start(X, Y, N, B);
    case Power: return fitpower::Start(Mode, X, Y, W, N, B);
    case Michaelis: return fitmich::Start(Mode, X, Y, W, N, B);
    case IntegratedMichaelis: return FitMint::Start(X, Y, N, B);
    case Hill: return fithill::Start(Mode, X, Y, W, N, B);
    case Logistic: return fitlogis::Start(Mode, X, Y, W, N, B);
    case Titration: return fitpka::Start(X, Y, W, N, Mode == 1, B);
    default: return fitlin::Start(Mode, X, Y, W, N, B, V);
  }
}

extended VarianceOfModel(const TVector& Theta, extended Y) {
  switch (CurrentVarianceModel) {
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
  return CurrentVarianceModel >= 0 && CurrentVarianceModel < VarianceModelCount ? counts[CurrentVarianceModel] : 0;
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
  if (CurrentModel == MultipleLinear)
    RequireBlock("RunModelFit", U, 1, high, 1, N);
  else
    RequireSlice("RunModelFit", X, 1, N);
  RequireSlice("RunModelFit", B, low, high);
  RequireBlock("RunModelFit", V, low, high, low, high);

  TVector w(N), work(high);
  const bool weighted = CurrentVarianceModel != 0;
  if (weighted)
    for (int i = 1; i <= N; ++i) w[i] = 1 / VarianceOfModel(Theta, Y[i]);

  std::int32_t code = ComputeStart ? FitModelStart(weighted ? 1 : 0, X, U, Y, w, N, B, V) : 0;
  if (CurrentModel >= RationalFraction && MaxIter >= 1 && code == 0) {
    code = weighted ? WeightedNonlinearFit(ModelValue, ModelDerivatives, X, Y, w, N, low, high, MaxIter, Tol, B, BMin,
                                           BMax, V)
                    : NonlinearFit(ModelValue, ModelDerivatives, X, Y, N, low, high, MaxIter, Tol, B, BMin, BMax, V);
  }
  if (code != 0) return code;

  for (int i = 1; i <= N; ++i) {
    if (CurrentModel == MultipleLinear) {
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
