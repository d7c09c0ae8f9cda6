#include "numlib/multiply_with_carry.h"

#include <cmath>
#include <ctime>
#include <stdexcept>
#include <string>

namespace numlib {

void SeedMwc(std::int32_t S1, std::int32_t S2) noexcept {
  MwcState.X1 = static_cast<std::uint32_t>(S1);
  MwcState.X2 = static_cast<std::uint32_t>(S2);
  MwcState.C1 = 0u;
  MwcState.C2 = 0u;
}

long double MwcGauss() noexcept {
  long double result;
  if (GaussSpare.Valid) {
    result = GaussSpare.Value;
  } else {
    long double u1;
    do {
      u1 = MwcUniform();
    } while (u1 <= 0.0L);
    const long double r = std::sqrt(-2.0L * std::log(u1));
    const long double theta = 6.283185307179586477L * MwcUniform();
    result = r * std::cos(theta);
    GaussSpare.Value = r * std::sin(theta);
  }
  GaussSpare.Valid = !GaussSpare.Valid;
  return result;
}

long double MwcNormal(long double Mean, long double SD) noexcept { return Mean + SD * MwcGauss(); }

namespace {

// A slice Lb..Ub (non-empty) must lie inside indices 0..ub of each array.
void CheckSlice(const char* routine, int Lb, int Ub, int ub) {
  if (Lb <= Ub && (Lb < 0 || Ub > ub))
    throw std::out_of_range(std::string(routine) + ": index range outside the array");
}

}  // namespace

void CorrelatedNormalVector(const TVector& M, const TMatrix& L, int Lb, int Ub, TVector& X) {
  CheckSlice("CorrelatedNormalVector", Lb, Ub, M.Ub());
  CheckSlice("CorrelatedNormalVector", Lb, Ub, X.Ub());
  CheckSlice("CorrelatedNormalVector", Lb, Ub, L.RowUb());
  CheckSlice("CorrelatedNormalVector", Lb, Ub, L.ColUb());
  if (Ub < Lb) return;
  TVector z(Ub);
  for (int j = Lb; j <= Ub; ++j) z[j] = MwcGauss();
  for (int i = Lb; i <= Ub; ++i) {
    long double sum = 0.0L;
    const long double* row = L[i];
    for (int j = Lb; j <= i; ++j) sum += row[j] * z[j];
    X[i] = M[i] + sum;
  }
}

void IndependentNormalVector(const TVector& M, const TVector& S, int Lb, int Ub, TVector& X) {
  CheckSlice("IndependentNormalVector", Lb, Ub, M.Ub());
  CheckSlice("IndependentNormalVector", Lb, Ub, S.Ub());
  CheckSlice("IndependentNormalVector", Lb, Ub, X.Ub());
  for (int i = Lb; i <= Ub; ++i) X[i] = MwcNormal(M[i], S[i]);
}

void RuntimeRandomize() noexcept {
  timespec ts{};
  if (clock_gettime(CLOCK_MONOTONIC, &ts) == 0) {
    const std::uint64_t ns =
        static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u + static_cast<std::uint64_t>(ts.tv_nsec);
    RuntimeRandomSeed = static_cast<std::uint32_t>(ns);
  } else {
    RuntimeRandomSeed = static_cast<std::uint32_t>(std::time(nullptr) * 1000);
  }
}

}  // namespace numlib
