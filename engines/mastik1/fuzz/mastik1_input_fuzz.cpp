// libFuzzer target: the binomial engines' input files read and computed as
// mastik1 and mastik1a do (with small sizes). Every input must end in records
// or a clean EngineError, without crash or hang.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/engine_error.h"
#include "engines/sample_size_input.h"
#include "mastik1/mastik1.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace engines;
  FreeFormatReader reader("binput.txt", std::string(reinterpret_cast<const char*>(data), size));
  try {
    mastik1::Input input = mastik1::ReadInput(reader, true);
    // The programs' own checks on the input as read: the budget, the size after the range.
    mastik1::CheckWork(input, "binput.txt", true);
    mastik1::CheckWork(input, "binput.txt", false);
    CheckSizeAfterRange("binput.txt", input.lines.from, input.lines.to, input.lines.step);
    // Large sizes are allowed but slow to fuzz.
    input.mcx = std::min(input.mcx, 200);
    input.mc = std::min(input.mc, 50);
    input.burnIn = std::min(input.burnIn, 10);
    input.lines.to = std::min(input.lines.to, input.lines.from + 5);
    RandomSource random(1);
    const auto rows = mastik1::SearchRows(input, random, 1);
    const SampleSizeRow row = mastik1::ApproximateRow(input, random);
    if (FormatSampleSizeRecords(rows).size() != 47 * rows.size()) __builtin_trap();
    if (row.cutPoint < -1 || row.cutPoint > row.sampleSize) __builtin_trap();
  } catch (const EngineError&) {}
  return 0;
}
