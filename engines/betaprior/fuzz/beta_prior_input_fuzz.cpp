// libFuzzer target: the Beta-prior engines' parameter and input files, read and
// fitted as the programs do. Every input must end in an output text or a clean
// EngineError, without crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "betaprior/beta_prior_engine.h"
#include "engines/engine_error.h"
#include "engines/free_format_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace engines;
  using namespace engines::betaprior;
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The first line as a parameter file, the whole text as either engine's input.
  SearchSettings settings;
  try {
    FreeFormatReader parameters("QKVinpar.txt", text);
    settings = ReadSearchSettings(parameters);
  } catch (const EngineError&) {}
  // Tables of up to a hundred thousand rows are allowed but are slow to fuzz.
  if (settings.nPoints > 1000) settings.nPoints = 1000;
  for (const bool tableFlag : {false, true}) {
    try {
      FreeFormatReader input("ZWGinput.txt", text);
      const std::string output = BetaPriorOutput(ReadEngineInput(input, tableFlag), settings);
      if (output.size() < 2 || output.compare(output.size() - 2, 2, "\r\n") != 0) __builtin_trap();
    } catch (const EngineError&) {}
  }
  return 0;
}
