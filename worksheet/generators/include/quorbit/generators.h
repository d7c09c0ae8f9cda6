// The library's uniform and normal deviates behind one generator selector,
// and the exports that select, seed and switch them.
//
// RandUniform draws from the Mersenne Twister (GeneratorIndex 0, or any value
// but 1) or from the multiply-with-carry generator (1); every random export
// of the library draws through it. The state is the library's (library_state.h).
#pragma once

#include <cstdint>
#include <mutex>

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

// The selected generator for a loop inside the library: the generator's lock
// taken once for the whole loop and its own words drawn, with none of an
// export's frame (the exports are for hosts; the library's loops draw here).
class GeneratorDraws {
 public:
  GeneratorDraws() : lock_(GeneratorMutex()) {}
  // The next 32-bit word: the Mersenne Twister's, or the multiply-with-carry
  // generator's output + 2^31; RandUniform is this word / 2^32.
  std::uint32_t Next32();
  extended Uniform() { return static_cast<extended>(Next32()) * 0x1p-32L; }
  // dRandInt's draw for hi >= lo, lo + Trunc(U (hi + 1 - lo)), in integers.
  std::int64_t Integer(std::int32_t lo, std::int32_t hi) {
    const std::uint64_t span = static_cast<std::uint64_t>(std::int64_t{hi} - lo + 1);
    return lo + static_cast<std::int64_t>((static_cast<std::uint64_t>(Next32()) * span) >> 32);
  }

 private:
  std::unique_lock<std::recursive_mutex> lock_;
};

// Round(dRandInt(lo, hi)) for a loop of integer draws (random indices): the
// selected generator's integers, or in fixed mode the constant
// Round((hi - lo) / 2), as dRandInt gives it there.
class IntegerDraws {
 public:
  IntegerDraws() : fixed_(Library.fixedMode) {}
  std::int64_t Next(std::int32_t lo, std::int32_t hi);

 private:
  GeneratorDraws draws_;
  bool fixed_;
};

// The seed of one call's block generators (numlib::BlockGenerator): two
// words of the selected generator, the first in the high half. A call that
// spreads its random work over threads draws this once, so the library's
// stream moves on by two words whatever the number of threads.
std::uint64_t StreamSeed();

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
