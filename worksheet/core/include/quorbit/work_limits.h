// The bound of one call's work.
#pragma once

#include <cstdint>
#include <string>

#include "quorbit/export.h"
#include "quorbit/host_object.h"
#include "quorbit/host_value.h"
#include "quorbit/worksheet_types.h"

namespace quorbit {

// The bound of one call's work: a count an export is given that would size
// a result, or a loop, of more than HostArray::kMaxCells (2^24) cells or
// steps makes the export give TooLargeResult (a scalar export 999996) at
// once, before anything is allocated or drawn. True when rows x cols, counts
// below 1 taken as 1, stays within the bound.
bool WithinWorkLimit(std::int64_t rows, std::int64_t cols = 1);
// Lowers the bound of WithinWorkLimit to `cells` (1..2^24) for the rest of
// the process. Only the exports' fuzz target calls it: under the sanitizers a
// call at 2^24 draws takes seconds, and a lower bound keeps every path at and
// past the limit taken while each call stays short. No export calls it.
void LowerWorkLimit(std::int64_t cells) noexcept;
// The number 999996.
inline HostValue TooLargeResult() { return HostValue::Integer(DLL_MEM_ERROR); }

}  // namespace quorbit
