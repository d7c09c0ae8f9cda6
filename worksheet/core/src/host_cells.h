// Cell tests shared by the host conversions (private to the core).
#pragma once

#include <cstdint>

#include "quorbit/export.h"
#include "quorbit/host_object.h"
#include "quorbit/host_value.h"

namespace quorbit {

inline bool IsNumericScalar(const HostValue& v) {
  const std::uint16_t t = v.Type();
  return t >= kVarSmallint && t <= kVarDouble;
}

inline const HostArray& ArrayOf(const HostValue& v) { return v.AsArray(); }

inline HostValue Cell2(const HostValue& array, std::int32_t i, std::int32_t j) { return ArrayOf(array).Get(i, j); }

}  // namespace quorbit
