// Fuzz target: the calculator's typed fields. The input is split at newlines
// into sensitivity, specificity, prevalence, type I and type II texts; three
// more bytes give a small population, sample size and reactor count. A valid
// set runs the analysis and the sample-size search; every failure must be a
// calc::InvalidInput, never a crash, a hang or another exception.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/errors.h"
#include "calc/sample_size_search.h"
#include "calc/survey_analysis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> parts(1);
  size_t i = 0;
  for (; i < size && parts.size() <= 5; ++i) {
    if (data[i] == '\n') {
      parts.emplace_back();
    } else {
      parts.back().push_back(static_cast<char>(data[i]));
    }
  }
  parts.resize(5);
  auto byte = [&](size_t k) { return i + k < size ? static_cast<int>(data[i + k]) : 0; };
  const int populationSize = 1 + byte(0) % 120, n = byte(1) % (populationSize + 1), x = n == 0 ? 0 : byte(2) % (n + 1);

  calc::Options options;
  options.typeIText = parts[3];
  options.typeIIText = parts[4];
  options.formula = static_cast<calc::Formula>(byte(3) % 3);
  try {
    calc::AnalysisFields f;
    f.sensitivityText = parts[0];
    f.specificityText = parts[1];
    f.prevalenceText = parts[2];
    f.populationSize = populationSize;
    f.sampleSize = n;
    f.reactorCount = x;
    f.diseasedCount = calc::DiseasedCountFromPrevalence(populationSize, parts[2]).value_or(0);
    calc::CalcState state;
    calc::AnalyseResults(f, options, state);
    (void)calc::MakeAnalysisTexts(state, options);
  } catch (const calc::InvalidInput&) {}
  try {
    calc::SampleSizeFields f{parts[0], parts[1], parts[2], populationSize,
                             calc::DiseasedCountFromPrevalence(populationSize, parts[2]).value_or(0)};
    const calc::SearchInput input = calc::ReadSampleSizeFields(f, options);
    calc::SearchSink sink;
    (void)calc::SearchSampleSize(input, false, sink);
  } catch (const calc::InvalidInput&) {}
  return 0;
}
