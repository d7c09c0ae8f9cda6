// The bound of one call's work.
#include "quorbit/work_limits.h"

#include <algorithm>
#include <cstdint>

namespace quorbit {

namespace {
std::int64_t workLimit = HostArray::kMaxCells;
}  // namespace

void LowerWorkLimit(std::int64_t cells) noexcept {
  workLimit = std::clamp<std::int64_t>(cells, 1, HostArray::kMaxCells);
}

bool WithinWorkLimit(std::int64_t rows, std::int64_t cols) {
  const std::int64_t limit = workLimit;
  rows = std::clamp<std::int64_t>(rows, 1, limit + 1);
  cols = std::clamp<std::int64_t>(cols, 1, limit + 1);
  return rows * cols <= limit;
}

}  // namespace quorbit
