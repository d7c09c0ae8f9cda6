#pragma once
// ln k! as running sums of ln k in extended precision: the log-factorial
// tables of the calculator and of the engines' binomial deviates, which both
// read their values from tables of this one construction.
#include <cmath>
#include <cstddef>
#include <span>

#include "platform/extended.h"

namespace platform {

// table[k] := ln k! for k = 0..table.size() - 1.
inline void FillLogFactorials(std::span<extended> table) {
  extended sum = 0.0L;
  if (!table.empty()) table[0] = 0.0L;
  for (std::size_t k = 1; k < table.size(); ++k) {
    sum += std::log(static_cast<extended>(k));
    table[k] = sum;
  }
}

}  // namespace platform
