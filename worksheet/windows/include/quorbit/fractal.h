// A random fractal surface by spectral synthesis: a 64 x 64 spectrum whose
// coefficient of frequency (k, l) has amplitude (k l)^-(H + 1/2) and normal
// random phase parts from the run-time generator, transformed back and
// scaled to [0, 1].
#pragma once

#include <cstdint>

#include "quorbit/export.h"
#include "quorbit/host_value.h"

namespace quorbit {

// Frequencies used in each direction: 1..N, with N at most 63 (the largest
// that fits the 64 x 64 spectrum; a larger N is taken as 63).
inline constexpr std::int32_t kFractalMaxFrequency = 63;

// The surface [1..64, 1..64] of doubles, smallest value 0 and largest 1. No
// handler: N below 1 (no spectrum at all) throws std::invalid_argument, and
// a floating-point fault passes as MathError.
QUORBIT_EXPORT void kq2DFractal(HostValue& result, double h, std::int32_t n);

}  // namespace quorbit
