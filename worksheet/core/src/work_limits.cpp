// The bounds of one call: the cells of an array and the steps of its loops.
#include "quorbit/work_limits.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace quorbit {

namespace {
std::atomic<std::int64_t> CellLimit{HostArray::kMaxCells};
std::atomic<std::int64_t> StepBudget{kWorkBudget};

// True when a x b, counts below 1 taken as 1, stays within limit.
bool ProductWithin(std::int64_t a, std::int64_t b, std::int64_t limit) {
  a = std::clamp<std::int64_t>(a, 1, limit + 1);
  b = std::clamp<std::int64_t>(b, 1, limit + 1);
  return a <= limit / b;
}
}  // namespace

void LowerWorkLimit(std::int64_t cells) noexcept {
  const std::int64_t bound = std::clamp<std::int64_t>(cells, 1, HostArray::kMaxCells);
  CellLimit = bound;
  StepBudget = bound;
}

bool WithinWorkLimit(std::int64_t rows, std::int64_t cols) { return ProductWithin(rows, cols, CellLimit); }

bool WithinWorkBudget(std::int64_t repeats, std::int64_t stepsEach) {
  return ProductWithin(repeats, stepsEach, StepBudget);
}

}  // namespace quorbit
