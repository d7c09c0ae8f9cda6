// dBootstrapMean of 10,000 values with 10,000 replicates, as a worksheet
// calls it, against R's boot + boot.ci (bootstrap_boot.R) and scipy's BCa
// bootstrap (bootstrap_scipy.py) on the same sample. The goal: at most a
// tenth of R's time. `make bench` runs it; the peers are installed by
// `make bench-peers`.
#include <cstdio>

#include "peer_runs.h"
#include "quorbit/bootstrap_exports.h"
#include "quorbit/generators.h"
#include "quorbit/library_state.h"

int main() {
  using quorbit::HostArray;
  using quorbit::HostValue;
  quorbit::QuorbitLoad();
  const std::int32_t n = 10000;
  HostArray column = HostArray::Doubles(n, 1);
  for (std::int32_t i = 1; i <= n; ++i) column.SetDouble(i, 1, ((i * 7919) % 1000) / 10.0);
  const HostValue data = HostValue::Array(std::move(column));
  quorbit::dSetSeed(2024);
  HostValue result;
  const double ours = bench::BestSeconds(3, [&] { quorbit::dBootstrapMean(result, data, 10000, 0.05, 0); });
  if (!result.IsArray()) {
    std::printf("dBootstrapMean failed\n");
    return 1;
  }
  const std::string work = "dBootstrapMean, 10,000 replicates of 10,000 rows";
  bench::CompareWithPeer(work, ours,
                         {"R boot + boot.ci", "Rscript -e 'library(boot)'",
                          "Rscript " + bench::SourcePath("quorbit_resampling/bootstrap_boot.R"), "r-cran-boot", 7.4});
  bench::CompareWithPeer(
      work, ours,
      {"scipy BCa bootstrap", "/usr/bin/python3 -c 'import scipy.stats'",
       "/usr/bin/python3 " + bench::SourcePath("quorbit_resampling/bootstrap_scipy.py"), "python3-scipy", 5.1});
  quorbit::QuorbitUnload();
  return 0;
}
