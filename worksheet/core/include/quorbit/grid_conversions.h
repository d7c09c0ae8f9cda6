// Host arrays to grids of texts and back.
#pragma once

#include <cstdint>
#include <string>

#include "platform/text_grid.h"
#include "quorbit/export.h"
#include "quorbit/host_object.h"
#include "quorbit/host_value.h"
#include "quorbit/worksheet_types.h"

namespace quorbit {

// A host array into a grid of texts (row 0 holds the array's first row as
// labels); 0, or 999997 when filling fails.
std::int32_t HostValueToGrid(const HostValue& value, std::int32_t rows, std::int32_t cols, bool lowerTriangleOnly,
                             platform::TextGrid& grid) noexcept;
// The grid without its label row and column into [1..rows-1, 1..cols-1] of
// host values (numbers where the trimmed text is one); 0, or 999997.
std::int32_t GridToHostValue(const platform::TextGrid& grid, HostValue& value) noexcept;

}  // namespace quorbit
