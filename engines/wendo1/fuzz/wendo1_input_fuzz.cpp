// libFuzzer target: "ninput.txt" read and computed as wendo1 does. Every input
// must end in records or a clean EngineError, without crash or hang.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/engine_error.h"
#include "wendo1/wendo1.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace engines;
  FreeFormatReader reader(wendo1::kInputFile, std::string(reinterpret_cast<const char*>(data), size));
  try {
    wendo1::Input input = wendo1::ReadInput(reader);
    // Large samples and long tables are allowed but slow to fuzz.
    input.mc = std::min(input.mc, 2000);
    input.lines.to = std::min(input.lines.to, 2000);
    RandomSource random(1);
    const std::string text = FormatSampleSizeRecords(wendo1::Rows(input, random));
    if (text.size() % 47 != 0) __builtin_trap();
  } catch (const EngineError&) {}
  return 0;
}
