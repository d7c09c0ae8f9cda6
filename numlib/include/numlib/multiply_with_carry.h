#pragma once
// Marsaglia's multiply-with-carry generator (two 16-bit lags with carries),
// its [0, 1) deviate, a Box-Muller normal deviate that keeps its second
// value, and the run-time linear congruential generator that supplies seeds
// (library load, clock reseeding of the annealing minimiser, fractal surface).
//
// All state here is process-wide and unguarded: one thread draws at a time.
#include <cstdint>

#include "numlib/matrices.h"

namespace numlib {

// ---- multiply-with-carry ---------------------------------------------------

struct MwcGeneratorState {
  std::uint32_t x1, x2;  // lag values, below 2^16 after the first draw
  std::uint32_t c1, c2;  // their carries
};

struct GaussSpareState {
  long double value;  // the saved second Box-Muller deviate
  bool valid;         // the next MwcGauss returns Value
};

// Module start: no saved deviate, SeedMwc(1802, 9373).
inline MwcGeneratorState MwcState{1802u, 9373u, 0u, 0u};
inline GaussSpareState GaussSpare{0.0L, false};

// X1 := S1, X2 := S2, both carries 0. The saved Box-Muller value is kept.
void SeedMwc(std::int32_t s1, std::int32_t s2) noexcept;

// Advances both halves once; (X1 shl 16) + (X2 and $FFFF) as a signed word.
inline std::int32_t NextMwc32() noexcept {
  MwcGeneratorState& s = MwcState;
  std::uint32_t t = 18000u * s.x1 + s.c1;
  s.x1 = t & 0xFFFFu;
  s.c1 = t >> 16;
  t = 30903u * s.x2 + s.c2;
  s.x2 = t & 0xFFFFu;
  s.c2 = t >> 16;
  return static_cast<std::int32_t>((s.x1 << 16) + (s.x2 & 0xFFFFu));
}

// (NextMwc32 + 2^31) / 2^32, in [0, 1).
inline long double MwcUniform() noexcept { return (static_cast<long double>(NextMwc32()) + 2147483648.0L) * 0x1p-32L; }

// Standard normal deviate (Box-Muller; the sine value is kept for the next call).
long double MwcGauss() noexcept;

// Mean + SD x MwcGauss.
long double MwcNormal(long double mean, long double sd) noexcept;

// X[i] := M[i] + sum over j = Lb..i of L[i][j] Z[j], i = Lb..Ub, where
// Z[Lb..Ub] are MwcGauss draws taken in index order before any X is formed
// and L is a lower-triangular factor of the covariance (CholeskyFactor).
// A slice outside one of the arrays throws std::out_of_range before any draw.
void CorrelatedNormalVector(const Vector& m, const Matrix& l, int lb, int ub, Vector& x);

// X[i] := MwcNormal(M[i], S[i]) for i = Lb..Ub in order. A slice outside one
// of the arrays throws std::out_of_range before any draw.
void IndependentNormalVector(const Vector& m, const Vector& s, int lb, int ub, Vector& x);

// ---- run-time generator ----------------------------------------------------

// Seed of the run-time generator: 0 until RuntimeRandomize or an explicit set.
inline std::uint32_t RuntimeRandomSeed = 0u;

// Seeds the run-time generator from the low 32 bits of the monotonic
// high-resolution clock.
void RuntimeRandomize() noexcept;

// Seed := seed x 134775813 + 1 (mod 2^32); returns the high 32 bits of the
// 64-bit product seed x n, an integer in 0..n-1. n <= 0 gives 0 (the seed
// still advances).
inline std::int32_t RuntimeRandomBelow(std::int32_t n) noexcept {
  RuntimeRandomSeed = RuntimeRandomSeed * 134775813u + 1u;
  if (n <= 0) return 0;
  return static_cast<std::int32_t>((static_cast<std::uint64_t>(RuntimeRandomSeed) * static_cast<std::uint32_t>(n)) >>
                                   32);
}

// Advances the seed by the same rule and returns the new seed times 2^-32.
inline long double RuntimeRandomReal() noexcept {
  RuntimeRandomSeed = RuntimeRandomSeed * 134775813u + 1u;
  return static_cast<long double>(RuntimeRandomSeed) * 0x1p-32L;
}

}  // namespace numlib
