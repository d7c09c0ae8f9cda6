// The library's uniform and normal deviates behind one generator selector,
// and the exports that select, seed and switch them.
//
// RandUniform draws from the Mersenne Twister (GeneratorIndex 0, or any value
// but 1) or from the multiply-with-carry generator (1); every random export
// of the library draws through it. The state is the library's (library_state.h).
#pragma once

#include <cstdint>

#include "quorbit/host_conversions.h"
#include "quorbit/library_state.h"

namespace quorbit {

// A uniform deviate in [0, 1) from the selected generator.
extended RandUniform();
// Mean + SD z, z a standard normal deviate by the polar method; the second
// deviate of each pair is kept for the next call, until a library generator
// is seeded.
extended RandNormal(extended mean, extended sd);
// v[1..n] := RandUniform() x c when random is true, else c.
void FillVector(Vector& v, std::int32_t n, bool random, extended c);

// The test file of Diehard: 100 blocks of 28,800 32-bit words.
inline constexpr int kDiehardBlocks = 100;
inline constexpr int kDiehardBlockWords = 28800;

// ---- exports ----------------------------------------------------------------

// which 0: the Mersenne Twister, 1: multiply-with-carry, else unchanged; the
// result is [1..1, 1..1] holding "Marsaglia" for 1, else "Mersenne Twister".
QUORBIT_EXPORT void SetRan(HostValue& result, std::int32_t which);
// Both 0: the run-time generator seeded from the clock, 0 returned. Else the
// selected generator seeded (the Mersenne Twister with seed1 only) and the
// kept normal deviate dropped, -1.
QUORBIT_EXPORT std::int32_t dRandSeed(std::int32_t seed1, std::int32_t seed2);
// LastSeed := seed, then dRandSeed(seed, seed).
QUORBIT_EXPORT std::int32_t dSetSeed(std::int32_t seed);
QUORBIT_EXPORT std::int32_t dGetSeed();
// Fixed mode and the progress window on (flag <> 0) or off; 1 or 0 as now.
QUORBIT_EXPORT std::int32_t dRandFix(std::int32_t flag);
QUORBIT_EXPORT std::int32_t dRandState();
QUORBIT_EXPORT std::int32_t ShowProg(std::int32_t flag);
// The next raw 32-bit output of the multiply-with-carry generator.
QUORBIT_EXPORT std::int32_t RandLongMarsaglia();
// Asks, then writes the Mersenne Twister test file for the DIEHARD battery.
QUORBIT_EXPORT void Diehard();

}  // namespace quorbit
