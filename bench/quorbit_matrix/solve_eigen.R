# The comparison of BM_MatInv and BM_EigVal: R's solve and eigen (values
# only, as dEigVal gives) on the matrix of matrix_bench.cpp (500 x 500).
# Prints the best of five runs of each as "solve <s>" and "eigen <s>"
# (bench/peer_ratios.sh reads them).
# Rscript bench/quorbit_matrix/solve_eigen.R
n <- 500
a <- outer(1:n, 1:n, function(i, j) ((131 * i + 71 * j + 17 * i * j) %% 997) / 997 - 0.5) + diag(10, n)
best <- function(f) min(sapply(1:5, function(run) system.time(f())[["elapsed"]]))
cat("solve", best(function() solve(a)), "\n")
cat("eigen", best(function() eigen(a, only.values = TRUE)), "\n")
