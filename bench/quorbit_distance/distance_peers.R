# The comparison of BM_CYD: R's vegan, vegdist(x, "cao"), on the tables of
# distance_bench.cpp (3,000 sites, 40 attributes, abundances in eighths and
# in sevenths). Prints the best of five runs of each as "cao8 <s>" and
# "cao7 <s>" (bench/peer_ratios.sh reads them).
# Rscript bench/quorbit_distance/distance_peers.R
suppressMessages(library(vegan))
for (units in c(8, 7)) {
  x <- outer(1:3000, 1:40, function(i, j) ((131 * i + 71 * j + 17 * i * j) %% 997) / units)
  best <- Inf
  for (run in 1:5) best <- min(best, system.time(d <- suppressWarnings(vegdist(x, "cao")))[["elapsed"]])
  cat(paste0("cao", units), best, "\n")
}
