// Engine output files are outside input: any bytes must give items or a
// DataFileError, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "frontends/data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  frontends::DataReader reader("houtput.txt", std::string(reinterpret_cast<const char*>(data), size));
  try {
    for (std::size_t i = 0; !reader.AtEnd(); ++i) {
      switch (i % 3) {
        case 0: (void)reader.ReadDouble(); break;
        case 1: (void)reader.ReadInt32(); break;
        default: (void)reader.ReadNumberOrText(); break;
      }
    }
  } catch (const frontends::DataFileError&) {}
  return 0;
}
