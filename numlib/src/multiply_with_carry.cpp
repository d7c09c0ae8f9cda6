/*
 * Provides Gaussian deviates built on the multiply-with-carry state MwcState, shared with
 * MwcUniform. SeedMwc sets that state. MwcGauss turns uniform pairs into normal pairs by the
 * Box–Muller method and caches one value of each pair in GaussSpare, so calls alternate between
 * computing and replaying. The vector routines draw one deviate per index. The correlated one
 * combines the deviates through the lower triangle of a factor. RuntimeRandomize stores a
 * clock-based seed in RuntimeRandomSeed.
 */
#include "numlib/multiply_with_carry.h"

#include <cmath>
#include <ctime>
#include <stdexcept>
#include <string>

namespace numlib {

void SeedMwc(std::int32_t s1, std::int32_t s2) noexcept {
  MwcState.x1 = static_cast<std::uint32_t>(s1);
  MwcState.x2 = static_cast<std::uint32_t>(s2);
  // Both carries restart at 0, so equal seeds reproduce the same sequence.
  MwcState.c1 = 0u;
  MwcState.c2 = 0u;
}

long double MwcGauss() noexcept {
  long double result;
  // The spare is the sine half of the pair computed on the previous call.
  if (GaussSpare.valid) {
    result = GaussSpare.value;
  } else {
    long double u1;
    // Zero is rejected because log(0) would make r infinite.
    do {
      u1 = MwcUniform();
    } while (u1 <= 0.0L);
    const long double r = std::sqrt(-2.0L * std::log(u1));
    const long double theta = 6.283185307179586477L * MwcUniform();
    result = r * std::cos(theta);
    GaussSpare.value = r * std::sin(theta);
  }
  // Each call flips the flag: a computing call leaves the spare valid, and a replaying call
  // consumes it.
  GaussSpare.valid = !GaussSpare.valid;
  return result;
}

long double MwcNormal(long double mean, long double sd) noexcept { return mean + sd * MwcGauss(); }

namespace {

// A slice Lb..Ub (non-empty) must lie inside indices 0..ub of each array.
void CheckSlice(const char* routine, int lb, int sliceUb, int ub) {
  // An empty slice, where lb > sliceUb, passes whatever its bounds.
  if (lb <= sliceUb && (lb < 0 || sliceUb > ub))
    throw std::out_of_range(std::string(routine) + ": index range outside the array");
}

}  // namespace

void CorrelatedNormalVector(const Vector& m, const Matrix& l, int lb, int ub, Vector& x) {
  CheckSlice("CorrelatedNormalVector", lb, ub, m.Ub());
  CheckSlice("CorrelatedNormalVector", lb, ub, x.Ub());
  CheckSlice("CorrelatedNormalVector", lb, ub, l.RowUb());
  CheckSlice("CorrelatedNormalVector", lb, ub, l.ColUb());
  if (ub < lb) return;
  Vector z(ub);
  // All deviates are drawn before any are combined, so x[i] uses z[lb..i] from the same draw.
  for (int j = lb; j <= ub; ++j) z[j] = MwcGauss();
  for (int i = lb; i <= ub; ++i) {
    long double sum = 0.0L;
    const long double* row = l[i];
    // Only the entries of l with j ≤ i are read, so x = m + L·z has covariance L·Lᵀ.
    for (int j = lb; j <= i; ++j) sum += row[j] * z[j];
    x[i] = m[i] + sum;
  }
}

void IndependentNormalVector(const Vector& m, const Vector& s, int lb, int ub, Vector& x) {
  CheckSlice("IndependentNormalVector", lb, ub, m.Ub());
  CheckSlice("IndependentNormalVector", lb, ub, s.Ub());
  CheckSlice("IndependentNormalVector", lb, ub, x.Ub());
  for (int i = lb; i <= ub; ++i) x[i] = MwcNormal(m[i], s[i]);
}

void RuntimeRandomize() noexcept {
  timespec ts{};
  if (clock_gettime(CLOCK_MONOTONIC, &ts) == 0) {
    // Nanoseconds of the monotonic clock, truncated to 32 bits when stored.
    const std::uint64_t ns =
        static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u + static_cast<std::uint64_t>(ts.tv_nsec);
    RuntimeRandomSeed = static_cast<std::uint32_t>(ns);
  } else {
    // Fallback when the clock fails: seconds times 1000.
    RuntimeRandomSeed = static_cast<std::uint32_t>(std::time(nullptr) * 1000);
  }
}

}  // namespace numlib
