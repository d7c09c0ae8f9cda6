// Grid files are outside input: any bytes must be read, filtered and laid
// side by side without a crash.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "quorbit/grid_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::istringstream in(text);
    std::string line;
    while (quorbit::ReadGridLine(in, line)) (void)quorbit::FilterGridLine(line, -1.0, 1e300, "-9999");
  }
  std::istringstream in(text);
  const auto cells = quorbit::ReadGridCells(in);
  std::ostringstream out;
  quorbit::WriteCommaTable(out, {"a", "b"}, {cells, cells}, "-9999");
  return 0;
}
