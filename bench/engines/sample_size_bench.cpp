// The binomial and normal-approximation sample-size engines with a fixed seed:
// at the front-end's defaults (MCx 30000, MC 20000, burn-in 5000, Se Beta(90,
// 10), Sp Beta(98, 2), a disease-free herd, prevalence prior Beta(1, 1), prev0
// 0.05, p1 0.95, p2 0.9, sizes 1..2000), and mastik1 and mastik1a on the
// user guide's example (the priors of its "Engine files" section, p2 0.95). The
// argument of the mastik1 and mastik1a cases is how many sizes' chains are
// run together ahead of the decisions: 1 none (one size at a time), 0 as the
// programs do (WorkerThreads()); the herds and chains run on the engines'
// pool of WorkerThreads() threads (ENGINE_THREADS or the processors) either
// way. The ratio to an earlier build is measured by compare_builds.sh beside
// this file (whole programs, side by side).
#include <benchmark/benchmark.h>

#include <string>

#include "mastik1/mastik1.h"
#include "wendo1/wendo1.h"

namespace {

const std::string kLines2To7 =
    " 0     0     1 \r\n 1     1 \r\n 90     10 \r\n 98     2 \r\n .05     .95     .9 \r\n 1     2000     1 \r\n";
const std::string kReadmeLines2To7 =
    " 0     0     1 \r\n 1.1366     14.5219 \r\n 42.5732     5.6192 \r\n 212.1178     3.1325 \r\n"
    " .05     .95     .95 \r\n 1     2000     1 \r\n";

// The search as the program runs it, or deciding every count by its chain
// (the same rows for the seed: the search without its shortcut).
void Mastik1Search(benchmark::State& state, const std::string& lines2To7, engines::mastik1::CountDecisions which) {
  engines::FreeFormatReader reader("binput.txt", " 0     30000     20000     5000 \r\n" + lines2To7);
  const auto input = engines::mastik1::ReadInput(reader, true);
  for (auto _ : state) {
    engines::RandomSource random(1);
    engines::mastik1::SearchEffort effort;
    const auto rows =
        engines::mastik1::SearchRows(input, random, static_cast<unsigned>(state.range(0)), which, &effort);
    state.counters["rows"] = static_cast<double>(rows.size());
    state.counters["counts"] = static_cast<double>(effort.counts);
    state.counters["chains"] = static_cast<double>(effort.chains);
    state.counters["unused"] = static_cast<double>(effort.unused);
    benchmark::DoNotOptimize(rows.data());
  }
}
void Mastik1Defaults(benchmark::State& state) {
  Mastik1Search(state, kLines2To7, engines::mastik1::CountDecisions::UncertainCounts);
}
BENCHMARK(Mastik1Defaults)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
void Mastik1DefaultsEveryChain(benchmark::State& state) {
  Mastik1Search(state, kLines2To7, engines::mastik1::CountDecisions::EveryCount);
}
BENCHMARK(Mastik1DefaultsEveryChain)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
void Mastik1ReadmeExample(benchmark::State& state) {
  Mastik1Search(state, kReadmeLines2To7, engines::mastik1::CountDecisions::UncertainCounts);
}
BENCHMARK(Mastik1ReadmeExample)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void Mastik1aSearch(benchmark::State& state, const std::string& lines2To7) {
  engines::FreeFormatReader reader("binputa.txt", " 0     30000     20000     5000     1 \r\n" + lines2To7);
  const auto input = engines::mastik1::ReadInput(reader, false);
  for (auto _ : state) {
    engines::RandomSource random(1);
    const auto row = engines::mastik1::ApproximateRow(input, random, static_cast<unsigned>(state.range(0)));
    state.counters["n"] = row.sampleSize;
  }
}
void Mastik1aDefaults(benchmark::State& state) { Mastik1aSearch(state, kLines2To7); }
BENCHMARK(Mastik1aDefaults)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
void Mastik1aReadmeExample(benchmark::State& state) { Mastik1aSearch(state, kReadmeLines2To7); }
BENCHMARK(Mastik1aReadmeExample)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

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
