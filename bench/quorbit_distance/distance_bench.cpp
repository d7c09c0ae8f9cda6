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

}  // namespace

BENCHMARK_MAIN();
