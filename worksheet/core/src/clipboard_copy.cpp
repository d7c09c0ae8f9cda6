// The clipboard export of result arrays.
#include "platform/text_grid.h"
#include "quorbit/host_conversions.h"
#include "quorbit/services.h"

namespace quorbit {

void CopyMatrixToClipboard(const HostValue& array) {
  const std::int32_t rows = UpperBoundOf(array, 1);
  const std::int32_t cols = UpperBoundOf(array, 2);
  platform::TextGrid grid;
  if (VariantToGrid(array, rows, cols, false, grid) != 0) throw HostError("The array cannot be copied as text");
  LibraryClipboard().set_text(grid.TabText());
}

}  // namespace quorbit
