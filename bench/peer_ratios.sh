#!/bin/sh
# The Quorbit kernels against what their users would pick instead: each
# benchmark's time (from the JSON files `make bench` writes into
# BUILD/bench/results/) over the peer's time on the same work, measured now
# by the peer's script beside the benchmark when the peer is installed, or
# else the figure last measured on the reference machine (said so). A ratio
# below 1 means Quorbit is faster. The peers are not needed to build or test
# anything: R is Debian's r-base-core with r-cran-vegan, scipy is
# python3-scipy.
#
#   sh bench/peer_ratios.sh BUILD
set -u
build=${1:-build}
results=$build/bench/results
here=$(cd "$(dirname "$0")" && pwd)

# One comparison a line, fields separated by "|":
#   work | results file | benchmark | peer | peer's script | peer's key | last measured peer seconds | goal (ratio at most, or -)
comparisons() {
  cat <<'EOF'
dMultReg, 100,000 x 10|quorbit_regression_regression_bench|BM_MultReg/100000/10/min_time:2.000|R lm + summary|quorbit_regression/lm_summary.R|seconds|0.063|1
dCYD, 3,000 sites x 40 (eighths)|quorbit_distance_distance_bench|BM_CYD/3000/40/8/min_time:2.000|vegan vegdist "cao"|quorbit_distance/distance_peers.R|cao8|2.29|0.5
dCYD, 3,000 sites x 40 (sevenths)|quorbit_distance_distance_bench|BM_CYD/3000/40/7/min_time:2.000|vegan vegdist "cao"|quorbit_distance/distance_peers.R|cao7|2.29|0.5
dBrayCurtis, 3,000 sites x 40|quorbit_distance_distance_bench|BM_BrayCurtis/3000/40/8/min_time:2.000|scipy pdist|quorbit_distance/distance_peers.py|braycurtis|0.123|1
dEuclidean, 3,000 sites x 40|quorbit_distance_distance_bench|BM_Euclidean/3000/40/8/min_time:2.000|scipy pdist|quorbit_distance/distance_peers.py|euclidean|0.064|-
dMatInv, 500 x 500|quorbit_matrix_matrix_bench|BM_MatInv/500/min_time:2.000|R solve|quorbit_matrix/solve_eigen.R|solve|0.056|-
dEigVal, 500 x 500|quorbit_matrix_matrix_bench|BM_EigVal/500/min_time:2.000|R eigen (values)|quorbit_matrix/solve_eigen.R|eigen|0.253|-
EOF
}

# The peer's output of a script, run once: "<key> <seconds>" lines; empty
# when the peer is not installed.
peer_output() {
  script=$1
  cache=$results/peer_$(echo "$script" | tr '/.' '__').txt
  if [ ! -f "$cache" ]; then
    case $script in
      *.R)
        # vegan only for the scripts that load it.
        if command -v Rscript >/dev/null 2>&1 && { ! grep -q 'library(vegan)' "$here/$script" ||
          Rscript -e 'quit(status = !requireNamespace("vegan", quietly = TRUE))' >/dev/null 2>&1; }; then
          Rscript "$here/$script" 2>/dev/null >"$cache" || : >"$cache"
        else
          : >"$cache"
        fi
        ;;
      *.py)
        if /usr/bin/python3 -c 'import scipy' >/dev/null 2>&1; then
          /usr/bin/python3 "$here/$script" 2>/dev/null >"$cache" || : >"$cache"
        else
          : >"$cache"
        fi
        ;;
    esac
  fi
  cat "$cache"
}

# Our seconds per call: the benchmark's real time in its JSON record (one
# field a line, as Google Benchmark writes them).
our_seconds() {
  awk -v name="$2" '
    /"name":/ { v = $0; sub(/^[^:]*: *"/, "", v); sub(/",? *$/, "", v); current = v }
    current == name && /"real_time":/ { v = $0; sub(/^[^:]*: */, "", v); sub(/,? *$/, "", v); time = v }
    current == name && /"time_unit":/ {
      v = $0; sub(/^[^:]*: *"/, "", v); sub(/",? *$/, "", v)
      f = v == "ns" ? 1e-9 : v == "us" ? 1e-6 : v == "ms" ? 1e-3 : 1
      printf "%.4g", time * f; found = 1; exit }
    END { if (!found) exit 1 }' "$results/$1.json" 2>/dev/null
}

rm -f "$results"/peer_*.txt
status=0
printf '%-36s %10s   %-22s %10s  %7s  %s\n' "work" "Quorbit s" "peer" "peer s" "ratio" "goal"
while IFS='|' read -r work file bench peer script key last goal; do
  if ! ours=$(our_seconds "$file" "$bench"); then
    echo "$work: no result for $bench in $results/$file.json" >&2
    status=1
    continue
  fi
  measured=$(peer_output "$script" | awk -v key="$key" '$1 == key { print $2 }')
  if [ -n "$measured" ]; then
    theirs=$measured note=""
  else
    theirs=$last note=" ($peer not installed: last measured figure)"
  fi
  awk -v w="$work" -v o="$ours" -v p="$peer" -v t="$theirs" -v g="$goal" -v n="$note" 'BEGIN {
    r = o / t
    verdict = g == "-" ? "-" : (r <= g ? "at most " g ": met" : "at most " g ": missed")
    printf "%-36s %10.3f   %-22s %10.3f  %7.2f  %s%s\n", w, o, p, t, r, verdict, n }'
done <<EOF
$(comparisons)
EOF
exit $status
