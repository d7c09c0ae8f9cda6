#pragma once
// The computations are specified in 80-bit extended precision. On x86-64 Linux
// `long double` is the x87 extended format: refuse to build anywhere else.
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the 80-bit extended format (64-bit significand)");
static_assert(std::numeric_limits<long double>::max_exponent == 16384,
              "long double must have the 15-bit exponent of the extended format");

namespace platform {
using extended = long double;
}  // namespace platform
