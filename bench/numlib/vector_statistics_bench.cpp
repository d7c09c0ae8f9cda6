// Sorting and the edit distance.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "numlib/edit_distance.h"
#include "numlib/vector_statistics.h"

namespace {

using numlib::Vector;

// Both strings draw from the letters a to d with a fixed seed, so every run times the same pair;
// each iteration computes the full distance of two n-letter strings.
void BM_EditDistance(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::mt19937 gen(5);
  std::string a(n, ' '), b(n, ' ');
  for (auto& c : a) c = static_cast<char>('a' + gen() % 4);
  for (auto& c : b) c = static_cast<char>('a' + gen() % 4);
  for (auto _ : state) benchmark::DoNotOptimize(numlib::Tdistance::EditDistance(a, b));
}
BENCHMARK(BM_EditDistance)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_QuickSortAscending(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::mt19937 gen(9);
  Vector v0(n);
  // The vector is filled at indices 1 through n, the same range the sort is given.
  for (int i = 1; i <= n; ++i) v0[i] = gen();
  for (auto _ : state) {
    // The copy from v0 is untimed, so each iteration sorts the same unsorted data and only the
    // sort is measured.
    state.PauseTiming();
    Vector v = v0;
    state.ResumeTiming();
    numlib::QuickSortAscending(v, 1, n);
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_QuickSortAscending)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// An organ-pipe profile: the middle pivot picks the maximum every time.
void BM_QuickSortOrganPipe(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Vector v0(n);
  // Rises, then falls: for n = 6 the values are 1, 2, 3, 2, 1, 0.
  for (int i = 1; i <= n; ++i) v0[i] = i <= n / 2 ? i : n - i;
  for (auto _ : state) {
    state.PauseTiming();
    Vector v = v0;
    state.ResumeTiming();
    numlib::QuickSortAscending(v, 1, n);
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_QuickSortOrganPipe)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
