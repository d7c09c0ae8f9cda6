// libFuzzer target: the hypergeometric engines' input ("hinput.txt" and
// "hinputa.txt" share the layout) read and computed as tovrel4 and tovrel4a
// do, with small sizes. Every input must end in records or a clean
// EngineError, without crash or hang.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/engine_error.h"
#include "engines/sample_size_input.h"
#include "tovrel4/tovrel4.h"
#include "tovrel4a/tovrel4a.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace engines;
  FreeFormatReader reader("hinput.txt", std::string(reinterpret_cast<const char*>(data), size));
  try {
    tovrel4::Input input = tovrel4::ReadInput(reader, tovrel4::Layout::Search);
    // The programs' own checks on the input as read: the budget, the size after the range.
    tovrel4::CheckWork(input, "hinput.txt", tovrel4::Layout::Search);
    tovrel4::CheckWork(input, "hinput.txt", tovrel4::Layout::Approximate);
    CheckSizeAfterRange("hinput.txt", input.from, input.to, input.step);
    // Large sizes are accepted but slow to fuzz: keep the run small.
    input.mcx = std::min(input.mcx, 40);
    input.herdSize = std::min(input.herdSize, 60);
    input.to = std::min({input.to, input.from + 4, input.herdSize});
    tovrel4::CheckInput(input, "hinput.txt", tovrel4::Layout::Search);
    RandomSource random(1);
    const auto rows = tovrel4::SearchSampleSize(input, random);
    if (FormatSampleSizeRecords(rows).size() != 47 * rows.size()) __builtin_trap();
    const SampleSizeRow row = tovrel4a::FindSampleSize(input, random);
    if (row.cutPoint < -1) __builtin_trap();
  } catch (const EngineError&) {}
  return 0;
}
