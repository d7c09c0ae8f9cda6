// The binomial and normal-approximation sample-size engines at the front-end's
// defaults: MCx 30000, MC 20000, burn-in 5000, Se Beta(90, 10), Sp Beta(98, 2),
// a disease-free herd, prevalence prior Beta(1, 1), prev0 0.05, p1 0.95,
// p2 0.9, sizes 1..2000. A fixed seed; the Gibbs chains of one sample size on
// the given number of threads.
#include <benchmark/benchmark.h>

#include <string>

#include "mastik1/mastik1.h"
#include "wendo1/wendo1.h"

namespace {

const std::string kLines2To7 =
    " 0     0     1 \r\n 1     1 \r\n 90     10 \r\n 98     2 \r\n .05     .95     .9 \r\n 1     2000     1 \r\n";

void Mastik1Defaults(benchmark::State& state) {
  engines::FreeFormatReader reader("binput.txt", " 0     30000     20000     5000 \r\n" + kLines2To7);
  const auto input = engines::mastik1::ReadInput(reader);
  for (auto _ : state) {
    engines::RandomSource random(1);
    const auto rows = engines::mastik1::SearchRows(input, random, static_cast<unsigned>(state.range(0)));
    state.counters["rows"] = static_cast<double>(rows.size());
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(Mastik1Defaults)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void Mastik1aDefaults(benchmark::State& state) {
  engines::FreeFormatReader reader("binputa.txt", " 0     30000     20000     5000     1 \r\n" + kLines2To7);
  const auto input = engines::mastik1::ReadInput(reader);
  for (auto _ : state) {
    engines::RandomSource random(1);
    const auto row = engines::mastik1::ApproximateRow(input, random);
    state.counters["n"] = row.sample_size;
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
