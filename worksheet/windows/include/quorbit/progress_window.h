// The progress window that long runs show (ProgressWindowForm): caption "Progress",
// one bar from 0 to the run's maximum. The window itself lives in the window
// build (the factory of services.h); the rule for the bar's position is here,
// so it runs headless.
#pragma once

#include <cstdint>

namespace quorbit {

// The bar's position for SetProgress(value): value mod maximum, so a value
// past the maximum wraps round. A maximum of 0 (nothing to count) gives 0.
std::int32_t ProgressPosition(std::int32_t value, std::int32_t maximum) noexcept;

}  // namespace quorbit
