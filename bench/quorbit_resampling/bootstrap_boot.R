# The comparison of the bootstrap benchmark (resampling_bench): R's boot
# (Debian's r-cran-boot) on the same sample, 10,000 values, 10,000 replicates
# of the mean, the percentile and BCa intervals of boot.ci with the
# jackknife's empirical influence. Prints the time of one run as
# "seconds <s>" (bench/peer_ratios.sh reads it).
# Rscript bench/quorbit_resampling/bootstrap_boot.R
library(boot)
n <- 10000
x <- ((1:n * 7919) %% 1000) / 10
set.seed(2024)
t <- system.time({
  b <- boot(x, function(d, i) mean(d[i]), R = 10000)
  # The acceleration from the jackknife, as dBootstrapMean forms it (boot.ci's
  # own default for R >= n, a regression on the 10,000 x 10,000 frequencies,
  # takes minutes).
  ci <- boot.ci(b, conf = 0.95, type = c("perc", "bca"), L = empinf(b, type = "jack"))
})
print(ci)
cat("seconds", t[["elapsed"]], "\n")
