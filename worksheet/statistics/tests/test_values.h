// Cells of the statistics tests' results.
#pragma once

#include <cstdint>

#include "quorbit/host_value.h"

namespace quorbit::testing_support {

// Cell (i, j) of a result array as a number (HostError when it is not one).
inline double Num(const HostValue& array, std::int32_t i, std::int32_t j) {
  return NumericValue(array.AsArray().Get(i, j));
}
inline HostValue Cell(const HostValue& array, std::int32_t i, std::int32_t j) { return array.AsArray().Get(i, j); }
inline ArrayBound Bound(const HostValue& array, int dim) { return array.AsArray().Bound(dim); }

}  // namespace quorbit::testing_support
