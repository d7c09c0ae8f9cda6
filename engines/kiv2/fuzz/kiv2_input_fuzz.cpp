// libFuzzer target: "bhinput.txt" read and computed as kiv2 does (with small
// sizes). Every input must end in a record or a clean EngineError, without
// crash or hang.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/engine_error.h"
#include "kiv2/kiv2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace engines;
  FreeFormatReader reader(kiv2::kInputFile, std::string(reinterpret_cast<const char*>(data), size));
  try {
    kiv2::Input input = kiv2::ReadInput(reader);
    // Large herds and long chains are allowed but slow to fuzz.
    if (input.herd > 300) return 0;
    input.kept = std::min(input.kept, 200);
    input.burnIn = std::min(input.burnIn, 20);
    input.tested = std::min(input.tested, 1000);
    input.reactors = std::min(input.reactors, input.tested);
    RandomSource random(1);
    if (kiv2::FormatResult(kiv2::Compute(input, random)).size() != 38) __builtin_trap();
  } catch (const EngineError&) {}
  return 0;
}
