// Any bytes given to the engines' input reader must end in values or an
// EngineError, never in a crash or another exception.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engines/engine_error.h"
#include "engines/free_format_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engines::FreeFormatReader reader("input.txt", std::string(reinterpret_cast<const char*>(data), size));
  try {
    int i1 = 0, i2 = 0, i3 = 0;
    std::optional<int> flag;
    double d1 = 0, d2 = 0;
    float f1 = 0;
    for (int statement = 0; statement < 8; ++statement) {
      switch (statement % 3) {
        case 0: reader.Read(i1, i2, i3, flag); break;
        case 1: reader.Read(d1, d2, i1); break;
        default: reader.Read(f1, d1); break;
      }
    }
  } catch (const engines::EngineError&) {}
  return 0;
}
