// Host arrays to grids of texts and back.
#include "quorbit/grid_conversions.h"

#include <cstdint>
#include <string_view>

#include "host_cells.h"
#include "platform/number_text.h"
#include "platform/progress.h"
#include "quorbit/host_scalars.h"
#include "quorbit/text_routines.h"

namespace quorbit {

std::int32_t HostValueToGrid(const HostValue& value, std::int32_t rows, std::int32_t cols, bool lowerTriangleOnly,
                             platform::TextGrid& grid) noexcept {
  try {
    grid.Resize(cols, rows);
    try {  // labels from the first row; a value that is not an array has none
      for (std::int32_t j = 0; j < cols; ++j) grid.SetCell(j, 0, HostValueToText(Cell2(value, 1, j + 1)));
    } catch (...) {}
    const std::uint16_t t = value.Type();
    const platform::StandardNumberWriter numbers;  // the user's symbols, looked up once for every cell
    if (IsNumericValue(value)) {
      grid.SetCell(0, 0, numbers.Text(NumericValue(value)));
    } else if (t == kVarText || t == kVarLibText) {
      grid.SetCell(0, 0, value.AsText());
    }
    if (value.IsArray() && value.AsArray().Dimensions() == 2) {
      const HostArray& a = value.AsArray();
      auto text = [&a, &numbers](std::int32_t i, std::int32_t j) {
        const HostValue cell = a.Get(i, j);
        return cell.Type() == kVarDouble ? numbers.Text(cell.AsDouble()) : HostValueToText(cell);
      };
      // Row by row, reported to the calling thread's progress.
      const platform::ProgressLoop progress;
      if (lowerTriangleOnly) {
        for (std::int32_t i = 0; i < rows; ++i) {
          progress.Report(std::int64_t{i} * i, std::int64_t{rows} * rows);
          for (std::int32_t j = 0; j < i; ++j) grid.SetCell(j, i, text(i + 1, j + 1));
        }
      } else {
        for (std::int32_t i = 1; i < rows; ++i) {
          progress.Report(i, rows);
          for (std::int32_t j = 0; j < cols; ++j) grid.SetCell(j, i, text(i + 1, j + 1));
        }
      }
    }
    return 0;
  } catch (...) {
    return kDllNumError;
  }
}

namespace {
// Delphi-style trimming: every character up to the blank counts as blank.
std::string_view Trimmed(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}
}  // namespace

std::int32_t GridToHostValue(const platform::TextGrid& grid, HostValue& value) noexcept {
  try {
    const std::int32_t rows = grid.RowCount() - 1;
    const std::int32_t cols = grid.ColCount() - 1;
    HostArray a = HostArray::HostValues(rows, cols);
    for (std::int32_t i = 1; i <= rows; ++i)
      for (std::int32_t j = 1; j <= cols; ++j) a.Set(i, j, TextToHostValueNumber(Trimmed(grid.Cell(j, i))));
    value = HostValue::Array(std::move(a));
    return 0;
  } catch (...) {
    return kDllNumError;
  }
}

}  // namespace quorbit
