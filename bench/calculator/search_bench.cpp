// Whole sample-size searches (Se 90 %; N = 9999 at p = 1 % and Sp 99 %, N = 5000 at
// p = 1 % and Sp 98 %, the simple binomial at N = 100000), the exact formula in
// large populations (the infinite-population threshold raised above N: N =
// 100000 at p = 2 % and Sp 98 %, N = 1000000 at p = 2 % and Sp 99 %, and at p = 1 %
// and Sp 98 %, which ends with the underflow error at n = 3200) and a 100-row table.
#include <benchmark/benchmark.h>

#include <sstream>

#include "calc/errors.h"

#include "calc/sample_size_search.h"
#include "calc/table_files.h"

namespace {

calc::SearchInput Input(int n, double p, double se, double sp, calc::Formula f, int threshold = 10000) {
  calc::SearchInput in;
  in.model.infinitePopulationThreshold = threshold;
  in.model.populationSize = n;
  in.model.prevalence = p;
  in.model.diseasedCount = calc::TableDiseasedCount(n, p);
  in.model.sensitivity = se;
  in.model.specificity = sp;
  in.model.formula = f;
  return in;
}

void RunSearch(benchmark::State& state, const calc::SearchInput& in) {
  calc::BuildLogFactorialTable();
  calc::SearchSink sink;
  for (auto _ : state) benchmark::DoNotOptimize(calc::SearchSampleSize(in, false, sink));
}

void BM_SearchExact9999(benchmark::State& state) {
  RunSearch(state, Input(9999, 0.01, 0.9, 0.99, calc::Formula::HypergeometricExact));
}
BENCHMARK(BM_SearchExact9999)->Unit(benchmark::kMillisecond);

void BM_SearchExact5000(benchmark::State& state) {
  RunSearch(state, Input(5000, 0.01, 0.9, 0.98, calc::Formula::HypergeometricExact));
}
BENCHMARK(BM_SearchExact5000)->Unit(benchmark::kMillisecond);

void BM_SearchSimpleBinomial100000(benchmark::State& state) {
  RunSearch(state, Input(100000, 0.01, 0.9, 0.98, calc::Formula::SimpleBinomial));
}
BENCHMARK(BM_SearchSimpleBinomial100000)->Unit(benchmark::kMillisecond);

void BM_SearchExact100000(benchmark::State& state) {
  RunSearch(state, Input(100000, 0.02, 0.9, 0.98, calc::Formula::HypergeometricExact, 1000000));
}
BENCHMARK(BM_SearchExact100000)->Unit(benchmark::kMillisecond);

void BM_SearchExact1000000(benchmark::State& state) {
  RunSearch(state, Input(1000000, 0.02, 0.9, 0.99, calc::Formula::HypergeometricExact, 2000000));
}
BENCHMARK(BM_SearchExact1000000)->Unit(benchmark::kMillisecond);

// Until the underflow error ends the search (its answer).
void BM_SearchExact1000000Underflow(benchmark::State& state) {
  calc::BuildLogFactorialTable();
  const calc::SearchInput in = Input(1000000, 0.01, 0.9, 0.98, calc::Formula::HypergeometricExact, 2000000);
  calc::SearchSink sink;
  for (auto _ : state) {
    try {
      calc::SearchSampleSize(in, false, sink);
      state.SkipWithError("the search did not underflow");
    } catch (const calc::InvalidInput& e) {
      benchmark::DoNotOptimize(e.ErrorKind());
    }
  }
}
BENCHMARK(BM_SearchExact1000000Underflow)->Unit(benchmark::kMillisecond);

void BM_SampleSizeTable100Rows(benchmark::State& state) {
  calc::BuildLogFactorialTable();
  calc::TableFields f;
  f.sensitivityText = "90";
  f.specificityText = "98";
  f.prevalenceText = "5";
  f.from = 100;
  f.to = 10000;
  f.by = 100;
  const calc::TableRequest request = calc::ReadTableFields(f, calc::Options{});
  for (auto _ : state) {
    std::ostringstream out;
    calc::WriteTable(request, out);
    benchmark::DoNotOptimize(out.str().size());
  }
}
BENCHMARK(BM_SampleSizeTable100Rows)->Unit(benchmark::kMillisecond);

}  // namespace
