# The comparison of mantel_bench: R's vegan on the same tables (1,000 sites, 8
# attributes, Euclidean against Bray-Curtis, 999 permutations, Pearson).
# Prints the time of one run as "seconds <s>" (bench/peer_ratios.sh reads
# it).
# Rscript bench/quorbit_distance/mantel_vegan.R
library(vegan)
n <- 1000
x <- outer(1:n, 1:8, function(i, j) ((131 * i + 71 * j + 17 * i * j) %% 997) / 8)
d1 <- dist(x)
d2 <- vegdist(x, "bray")
set.seed(2024)
t <- system.time(m <- mantel(d1, d2, permutations = 999, parallel = 1))
print(m$statistic)
print(m$signif)
cat("seconds", t[["elapsed"]], "\n")
