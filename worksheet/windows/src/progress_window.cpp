#include "quorbit/progress_window.h"

namespace quorbit {

std::int32_t ProgressPosition(std::int32_t value, std::int32_t maximum) noexcept {
  if (maximum == 0) return 0;
  if (maximum == -1) return 0;  // INT32_MIN mod -1 would trap
  return value % maximum;
}

}  // namespace quorbit
