// dMantel of two distance matrices of 1,000 sites with 999 permutations, the
// correlation statistic, as a worksheet calls it, against R's vegan on the
// same tables (mantel_vegan.R, one core) and against a yardstick: the same
// permutations in plain double-precision C++ with OpenMP, written only to
// measure the machine, on one thread and on all. The goal: within twice the
// yardstick on all threads. `make bench` runs it.
#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

#include "peer_runs.h"
#include "quorbit/distance_matrices.h"
#include "quorbit/library_state.h"
#include "quorbit/mantel_statistics.h"
#include "site_table.h"

namespace {

using quorbit::HostArray;
using quorbit::HostValue;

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

}  // namespace

int main() {
  quorbit::QuorbitLoad();
  const std::int32_t n = 1000;
  const HostValue sites = bench::SiteTable(n, 8);
  HostValue first, second, result;
  quorbit::dEuclidean(first, sites, 0);
  quorbit::dBrayCurtis(second, sites, 0);
  const double ours = bench::BestSeconds(3, [&] { quorbit::dMantel(result, first, second, 999, 0, 0); });
  if (result.Type() != quorbit::kVarDouble) {
    std::printf("dMantel failed\n");
    return 1;
  }
  const std::vector<double> a = Whole(first, n), b = Whole(second, n);
  const int threads = omp_get_max_threads();
  omp_set_num_threads(1);
  const double one = bench::BestSeconds(1, [&] { Yardstick(a, b, n, 999); });
  omp_set_num_threads(threads);
  const double all = bench::BestSeconds(3, [&] { Yardstick(a, b, n, 999); });
  const std::string work = "dMantel, 1,000 sites x 999 permutations";
  std::printf(
      "%s: %.3f s (P = %.4g); yardstick %.3f s on 1 thread, %.3f s on %d; ratio to the yardstick on %d: %.2f"
      " (goal <= 2)\n",
      work.c_str(), ours, result.AsDouble(), one, all, threads, threads, ours / all);
  bench::CompareWithPeer(work, ours,
                         {"vegan mantel (one core)", "Rscript -e 'library(vegan)'",
                          "Rscript " + bench::SourcePath("quorbit_distance/mantel_vegan.R"), "r-cran-vegan", 11.2});
  quorbit::QuorbitUnload();
  return 0;
}
