// dMantel of two distance matrices of 1,000 sites with 999 permutations, the
// correlation statistic, as a worksheet calls it, and a yardstick: the same
// permutations in plain double-precision C++ with OpenMP, written only to
// measure the machine, on one thread and on all. R's vegan on the same tables
// (mantel_vegan.R, one core) and the yardstick are the comparison, and
// bench/peer_ratios.sh prints the ratios (the goal: within twice the
// yardstick on all threads).
#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "quorbit/distance_matrices.h"
#include "quorbit/library_state.h"
#include "quorbit/mantel_statistics.h"
#include "site_table.h"

namespace {

using quorbit::HostValue;

constexpr std::int32_t kSites = 1000;
constexpr int kPermutations = 999;

// The two matrices: Euclidean and Bray-Curtis distances between the sites.
struct Distances {
  HostValue euclidean, brayCurtis;
};

Distances SiteDistances() {
  const HostValue sites = bench::SiteTable(kSites, 8);
  Distances d;
  quorbit::dEuclidean(d.euclidean, sites, 0);
  quorbit::dBrayCurtis(d.brayCurtis, sites, 0);
  return d;
}

void BM_Mantel(benchmark::State& state) {
  quorbit::QuorbitLoad();
  const Distances d = SiteDistances();
  HostValue result;
  for (auto _ : state) {
    quorbit::dMantel(result, d.euclidean, d.brayCurtis, kPermutations, 0, 0);
    benchmark::DoNotOptimize(result);
  }
  if (result.Type() == quorbit::kVarDouble)
    state.counters["P"] = result.AsDouble();
  else
    state.SkipWithError("dMantel failed");
  quorbit::QuorbitUnload();
}

// The yardstick: both matrices whole in doubles, each permutation a
// Fisher-Yates shuffle and the products below the diagonal.
double Yardstick(const std::vector<double>& a, const std::vector<double>& b, int n, int permutations) {
  int reached = 0;
  double observed = 0;
  for (int i = 1; i < n; ++i)
    for (int j = 0; j < i; ++j) observed += a[i * n + j] * b[i * n + j];
#pragma omp parallel for schedule(dynamic, 4) reduction(+ : reached)
  for (int t = 0; t < permutations; ++t) {
    std::mt19937 random(static_cast<unsigned>(t) + 1);
    std::vector<int> p(static_cast<std::size_t>(n));
    std::iota(p.begin(), p.end(), 0);
    for (int i = n - 1; i > 0; --i) std::swap(p[i], p[std::uniform_int_distribution<int>(0, i)(random)]);
    double sum = 0;
    for (int i = 1; i < n; ++i) {
      const double* row = &b[static_cast<std::size_t>(p[i]) * n];
      for (int j = 0; j < i; ++j) sum += a[i * n + j] * row[p[j]];
    }
    reached += sum >= observed;
  }
  return double(reached + 1) / (permutations + 1);
}

std::vector<double> Whole(const HostValue& m, int n) {
  std::vector<double> w(static_cast<std::size_t>(n) * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) w[i * n + j] = m.AsArray().Get(i + 1, j + 1).AsDouble();
  return w;
}

// The yardstick on `threads` threads (0: every thread OpenMP offers).
void RunYardstick(benchmark::State& state, int threads) {
  const Distances d = SiteDistances();
  const std::vector<double> a = Whole(d.euclidean, kSites), b = Whole(d.brayCurtis, kSites);
  const int offered = omp_get_max_threads();
  omp_set_num_threads(threads == 0 ? offered : threads);
  double p = 0;
  for (auto _ : state) {
    p = Yardstick(a, b, kSites, kPermutations);
    benchmark::DoNotOptimize(p);
  }
  state.counters["P"] = p;
  state.counters["omp_threads"] = threads == 0 ? offered : threads;
  omp_set_num_threads(offered);
}

void BM_MantelYardstickOneThread(benchmark::State& state) { RunYardstick(state, 1); }
void BM_MantelYardstick(benchmark::State& state) { RunYardstick(state, 0); }

BENCHMARK(BM_Mantel)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_MantelYardstickOneThread)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_MantelYardstick)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
