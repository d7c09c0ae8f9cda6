// The sites of the distance benchmarks (and of mantel_vegan.R): r rows of c
// attributes, values without a simple structure, a few decimals each.
#pragma once

#include <cstdint>
#include <utility>

#include "quorbit/host_value.h"

namespace bench {

inline quorbit::HostValue SiteTable(std::int32_t r, std::int32_t c) {
  quorbit::HostArray a = quorbit::HostArray::Doubles(r, c);
  for (std::int32_t i = 1; i <= r; ++i)
    for (std::int32_t j = 1; j <= c; ++j) a.SetDouble(i, j, ((131 * i + 71 * j + 17 * i * j) % 997) / 8.0);
  return quorbit::HostValue::Array(std::move(a));
}

}  // namespace bench
