// The binomial and normal-approximation sample-size engines at the front-end's
// defaults: MCx 30000, MC 20000, burn-in 5000, Se Beta(90, 10), Sp Beta(98, 2),
// a disease-free herd, prevalence prior Beta(1, 1), prev0 0.05, p1 0.95,
// p2 0.9, sizes 1..2000. A fixed seed; the Gibbs chains of one sample size on
// the given number of threads. The ratio to an earlier build is measured by
// compare_builds.sh beside this file (whole programs, side by side).
#include <benchmark/benchmark.h>

#include <string>

#include "mastik1/mastik1.h"
#include "wendo1/wendo1.h"

namespace {

const std::string kLines2To7 =
    " 0     0     1 \r\n 1     1 \r\n 90     10 \r\n 98     2 \r\n .05     .95     .9 \r\n 1     2000     1 \r\n";

// The search as the program runs it, and deciding every count by its chain
// (the same rows for the seed: the search without its shortcut), on the given
// number of threads.
void Mastik1Search(benchmark::State& state, engines::mastik1::CountDecisions which) {
  engines::FreeFormatReader reader("binput.txt", " 0     30000     20000     5000 \r\n" + kLines2To7);
  const auto input = engines::mastik1::ReadInput(reader, true);
  for (auto _ : state) {
    engines::RandomSource random(1);
    engines::mastik1::SearchEffort effort;
    const auto rows =
        engines::mastik1::SearchRows(input, random, static_cast<unsigned>(state.range(0)), which, &effort);
    state.counters["rows"] = static_cast<double>(rows.size());
    state.counters["counts"] = static_cast<double>(effort.counts);
    state.counters["chains"] = static_cast<double>(effort.chains);
    benchmark::DoNotOptimize(rows.data());
  }
}
void Mastik1Defaults(benchmark::State& state) {
  Mastik1Search(state, engines::mastik1::CountDecisions::UncertainCounts);
}
BENCHMARK(Mastik1Defaults)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
void Mastik1DefaultsEveryChain(benchmark::State& state) {
  Mastik1Search(state, engines::mastik1::CountDecisions::EveryCount);
}
BENCHMARK(Mastik1DefaultsEveryChain)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void Mastik1aDefaults(benchmark::State& state) {
  engines::FreeFormatReader reader("binputa.txt", " 0     30000     20000     5000     1 \r\n" + kLines2To7);
  const auto input = engines::mastik1::ReadInput(reader, false);
  for (auto _ : state) {
    engines::RandomSource random(1);
    const auto row = engines::mastik1::ApproximateRow(input, random);
    state.counters["n"] = row.sampleSize;
  }
}
BENCHMARK(Mastik1aDefaults)->Unit(benchmark::kSecond)->Iterations(1);

void Wendo1Defaults(benchmark::State& state) {
  engines::FreeFormatReader reader("ninput.txt", " 0     20000 \r\n" + kLines2To7);
  const auto input = engines::wendo1::ReadInput(reader);
  for (auto _ : state) {
    engines::RandomSource random(1);
    const auto rows = engines::wendo1::Rows(input, random);
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(Wendo1Defaults)->Unit(benchmark::kMillisecond);

}  // namespace
