/*
 * Uses the same shape as the multiply-with-carry routines, built on the capitalised fields of
 * MwcState and GaussSpare. Seeding resets the carries. MwcGauss produces Box–Muller pairs and
 * returns one member per call. RuntimeRandomize stores a clock-based 32-bit seed.
 */
#include "numlib/randnum.h"

#include <cmath>
#include <ctime>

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
      // The draw is repeated until positive so that the logarithm stays finite.
      u1 = MwcUniform();
    } while (u1 <= 0.0L);
    const long double r = std::sqrt(-2.0L * std::log(u1));
    const long double theta = 6.283185307179586477L * MwcUniform();
    result = r * std::cos(theta);
    GaussSpare.Value = r * std::sin(theta);
  }
  // Alternates between computing a pair and replaying its stored sine half.
  GaussSpare.Valid = !GaussSpare.Valid;
  return result;
}

long double MwcNormal(long double Mean, long double SD) noexcept { return Mean + SD * MwcGauss(); }

void RuntimeRandomize() noexcept {
  timespec ts{};
  if (clock_gettime(CLOCK_MONOTONIC, &ts) == 0) {
    const std::uint64_t ns =
        static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u + static_cast<std::uint64_t>(ts.tv_nsec);
    // The monotonic clock's nanoseconds, truncated to 32 bits. If the clock call fails, seconds
    // times 1000 are used instead.
    RuntimeRandomSeed = static_cast<std::uint32_t>(ns);
  } else {
    RuntimeRandomSeed = static_cast<std::uint32_t>(std::time(nullptr) * 1000);
  }
}

}  // namespace numlib
