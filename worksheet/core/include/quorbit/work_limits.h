// The bound of one call's work.
#pragma once

#include <cstdint>
#include <string>

#include "quorbit/export.h"
#include "quorbit/host_object.h"
#include "quorbit/host_value.h"
#include "quorbit/worksheet_types.h"

namespace quorbit {

// The bounds of one call. Two kinds: the cells of one array (memory) and the
// steps of a loop (time).
//
// Cells: a count an export is given that would size a result of more than
// HostArray::kMaxCells (2^24) cells makes the export give TooLargeResult (a
// scalar export 999996) at once, before anything is allocated. True when
// rows x cols, counts below 1 taken as 1, stays within the bound.
bool WithinWorkLimit(std::int64_t rows, std::int64_t cols = 1);

// Steps: the elementary steps of a loop (a permutation's cell products, a
// replicate's rows, an iteration's evaluations) count against kWorkBudget,
// about a minute of one desktop core. A call past it gives TooMuchWorkResult
// (999998, "too much work") at once, before anything is drawn. True when
// repeats x stepsEach, counts below 1 taken as 1, stays within the budget.
inline constexpr std::int64_t kWorkBudget = std::int64_t{1} << 36;
bool WithinWorkBudget(std::int64_t repeats, std::int64_t stepsEach = 1);

// Lowers both bounds to `cells` (1..2^24) for the rest of the process. Only
// the exports' fuzz target calls it: under the sanitizers a call at 2^24
// draws takes seconds, and a lower bound keeps every path at and past the
// limits taken while each call stays short. No export calls it.
void LowerWorkLimit(std::int64_t cells) noexcept;
// The number 999996.
inline HostValue TooLargeResult() { return HostValue::Integer(kDllMemError); }
// The number 999998.
inline HostValue TooMuchWorkResult() { return HostValue::Integer(kDllWorkError); }

}  // namespace quorbit
