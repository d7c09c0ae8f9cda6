// Host-driven procedures: the host's own recalculation does the computing.
// pMatrixMetric randomises a data block in place many times and records a
// metric block after each; pTimeIteration copies one block into another many
// times and summarises an output block by its mean and variance. Both rely on
// the host recalculating after each write.
#pragma once

#include <cstdint>

#include "quorbit/export.h"
#include "quorbit/host_value.h"

namespace quorbit {

// Method: 2 rows shuffled, 3 columns shuffled, 4 cells resampled, 5 rows
// resampled, 6 columns resampled, anything else cells shuffled. Result:
// [1..Iterations, 1..K] of the metric block's cells row by row (K its cells),
// also put on the clipboard; [1..1, 1..1] holding "Error in randomisation"
// when a step fails. The data block gets its values back.
QUORBIT_EXPORT void pMatrixMetric(const HostValue& dataRange, const HostValue& metricRange, std::int32_t method,
                                  std::int32_t iterations, HostValue& result);
// Iterations times: InputRange takes NextRange's values; the output block's
// cells are recorded. Means and Variances (divisor Iterations) become arrays
// of the output block's shape, Third and Fourth zero arrays of that shape. Any
// failure ends it silently with the outputs untouched.
QUORBIT_EXPORT void pTimeIteration(const HostValue& inputRange, const HostValue& nextRange,
                                   const HostValue& outputRange, std::int32_t iterations, HostValue& means,
                                   HostValue& variances, HostValue& third, HostValue& fourth);

}  // namespace quorbit
