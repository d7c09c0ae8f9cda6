# The comparison of BM_MultReg: R's lm and its summary (estimates, standard
# errors, t values and probabilities, R2, F) on the tables of
# regression_bench.cpp (100,000 observations, 10 variables, a constant term).
# Prints the best of five runs as "seconds <s>" (bench/peer_ratios.sh reads it).
# Rscript bench/quorbit_regression/lm_summary.R
n <- 100000
p <- 10
x <- outer(1:n, 1:p, function(i, j) ((131 * i + 71 * j + 17 * i * j) %% 997) / 8)
y <- drop(x %*% (1:p)) + ((37 * (1:n)) %% 101) / 10
best <- Inf
for (run in 1:5) best <- min(best, system.time(s <- summary(lm(y ~ x)))[["elapsed"]])
cat("seconds", best, "\n")
