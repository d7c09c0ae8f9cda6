// dEuclidean of a 2000 x 20 table, the result 4 million cells: returned to a
// host that takes arrays of that size (registered major version 16), and the
// large-result path of a host that does not (no host registered: the array
// is returned and also copied to the clipboard as text). The two run
// alternately; the ratio of their times is the clipboard copy's cost.
#include <benchmark/benchmark.h>

#include <QLocale>

#include "quorbit/distance_matrices.h"
#include "quorbit/generators.h"
#include "quorbit/library_state.h"
#include "quorbit/services.h"
#include "site_table.h"

namespace {

using quorbit::HostArray;
using quorbit::HostValue;

void RunEuclidean(benchmark::State& state, std::int32_t hostMajorVersion) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  quorbit::Library.hostMajorVersion = hostMajorVersion;
  const HostValue data = bench::SiteTable(static_cast<std::int32_t>(state.range(0)), 20);
  HostValue result;
  for (auto _ : state) {
    quorbit::dEuclidean(result, data, 0);
    benchmark::DoNotOptimize(result);
  }
  if (!result.IsArray()) state.SkipWithError("dEuclidean failed");
  state.counters["clipboard_MB"] = static_cast<double>(quorbit::LibraryClipboard().Text().size()) / 1e6;
  quorbit::LibraryClipboard().SetText({});
}

void BM_EuclideanModernHost(benchmark::State& state) { RunEuclidean(state, 16); }
void BM_EuclideanViaClipboard(benchmark::State& state) { RunEuclidean(state, 0); }

BENCHMARK(BM_EuclideanModernHost)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_EuclideanViaClipboard)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_EuclideanModernHost)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_EuclideanViaClipboard)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2);

// Distances between 3,000 sites of 40 attributes, the table as a host hands
// a range's values (an array of host values): abundances in eighths, and
// for dCYD also in sevenths, which its tables of logarithms cannot take
// (the slower case). R's vegan (vegdist, "cao") and scipy's pdist
// ("braycurtis", "euclidean") on the same tables are the comparison:
// distance_peers.R and distance_peers.py beside this file, and
// bench/peer_ratios.sh for the ratios.
HostValue SiteTable(std::int32_t r, std::int32_t c, double unitsPerAbundance) {
  HostArray a = HostArray::HostValues(r, c);
  for (std::int32_t i = 1; i <= r; ++i)
    for (std::int32_t j = 1; j <= c; ++j)
      a.Set(i, j, HostValue::Double(((131 * i + 71 * j + 17 * i * j) % 997) / unitsPerAbundance));
  return HostValue::Array(std::move(a));
}

template <void (*Export)(HostValue&, const HostValue&, std::int32_t)>
void RunDistance(benchmark::State& state) {
  quorbit::Library.hostMajorVersion = 16;
  const auto n = static_cast<std::int32_t>(state.range(0));
  const HostValue data = SiteTable(n, static_cast<std::int32_t>(state.range(1)), static_cast<double>(state.range(2)));
  HostValue result;
  for (auto _ : state) {
    Export(result, data, 0);
    benchmark::DoNotOptimize(result);
  }
  if (!result.IsArray() || result.AsArray().Bound(1).upper != n) state.SkipWithError("export failed");
}

void BM_CYD(benchmark::State& state) { RunDistance<quorbit::dCYD>(state); }
void BM_BrayCurtis(benchmark::State& state) { RunDistance<quorbit::dBrayCurtis>(state); }
void BM_Euclidean(benchmark::State& state) { RunDistance<quorbit::dEuclidean>(state); }

// Arguments: sites, attributes, units per abundance.
BENCHMARK(BM_CYD)->Args({3000, 40, 8})->Args({3000, 40, 7})->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BrayCurtis)->Args({3000, 40, 8})->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Euclidean)->Args({3000, 40, 8})->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
