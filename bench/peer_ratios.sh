#!/bin/sh
# Quorbit's exports against what their users would pick instead: each
# benchmark's time (from the JSON files `make bench` writes into
# BUILD/bench/results/) over the peer's time on the same work. A peer is a
# script beside the benchmark (R, Python), run now when the peer is
# installed, or else the figure last measured on the development machine
# (said so); or another benchmark of the results (the Mantel test's
# yardstick). A ratio below 1 means Quorbit is faster. The peers are not
# needed to build or test anything; `make bench-peers` installs them
# (Debian's r-cran-boot, r-cran-vegan, python3-scipy).
#
#   sh bench/peer_ratios.sh BUILD
set -u
build=${1:-build}
results=$build/bench/results
here=$(cd "$(dirname "$0")" && pwd)

# One comparison a line, fields separated by "|":
#   work | results file | benchmark | peer | peer | peer's key | last measured peer seconds | goal (ratio at most, or -)
# The peer field is a script (bench/<path>) whose output lines are
# "<key> <seconds>", or "results:<results file>" with the key a benchmark
# there (no last measured figure: it runs with the others).
comparisons() {
  cat <<'EOF'
dMultReg, 100,000 x 10|quorbit_regression_regression_bench|BM_MultReg/100000/10/min_time:2.000|R lm + summary|quorbit_regression/lm_summary.R|seconds|0.063|1
dCYD, 3,000 sites x 40 (eighths)|quorbit_distance_distance_bench|BM_CYD/3000/40/8/min_time:2.000|vegan vegdist "cao"|quorbit_distance/distance_peers.R|cao8|2.29|0.5
dCYD, 3,000 sites x 40 (sevenths)|quorbit_distance_distance_bench|BM_CYD/3000/40/7/min_time:2.000|vegan vegdist "cao"|quorbit_distance/distance_peers.R|cao7|2.29|0.5
dBrayCurtis, 3,000 sites x 40|quorbit_distance_distance_bench|BM_BrayCurtis/3000/40/8/min_time:2.000|scipy pdist|quorbit_distance/distance_peers.py|braycurtis|0.123|1
dEuclidean, 3,000 sites x 40|quorbit_distance_distance_bench|BM_Euclidean/3000/40/8/min_time:2.000|scipy pdist|quorbit_distance/distance_peers.py|euclidean|0.064|-
dMatInv, 500 x 500|quorbit_matrix_matrix_bench|BM_MatInv/500/min_time:2.000|R solve|quorbit_matrix/solve_eigen.R|solve|0.056|-
dEigVal, 500 x 500|quorbit_matrix_matrix_bench|BM_EigVal/500/min_time:2.000|R eigen (values)|quorbit_matrix/solve_eigen.R|eigen|0.253|-
dBootstrapMean, 10,000 rows x 10,000 replicates|quorbit_resampling_resampling_bench|BM_BootstrapMean/10000/10000/min_time:2.000/real_time|R boot + boot.ci|quorbit_resampling/bootstrap_boot.R|seconds|7.4|0.1
dBootstrapMean, 10,000 rows x 10,000 replicates|quorbit_resampling_resampling_bench|BM_BootstrapMean/10000/10000/min_time:2.000/real_time|scipy BCa bootstrap|quorbit_resampling/bootstrap_scipy.py|seconds|5.1|-
dMantel, 1,000 sites x 999 permutations|quorbit_distance_mantel_bench|BM_Mantel/min_time:2.000/real_time|vegan mantel (one core)|quorbit_distance/mantel_vegan.R|seconds|11.2|-
dMantel, 1,000 sites x 999 permutations|quorbit_distance_mantel_bench|BM_Mantel/min_time:2.000/real_time|yardstick, all threads|results:quorbit_distance_mantel_bench|BM_MantelYardstick/min_time:2.000/real_time|-|2
dMantel, 1,000 sites x 999 permutations|quorbit_distance_mantel_bench|BM_Mantel/min_time:2.000/real_time|yardstick, one thread|results:quorbit_distance_mantel_bench|BM_MantelYardstickOneThread/min_time:2.000/real_time|-|-
EOF
}

# True when the peer of a script is installed: Rscript with every package
# the script loads, or Debian's python3 with scipy.
peer_installed() {
  case $1 in
    *.R)
      command -v Rscript >/dev/null 2>&1 || return 1
      for package in $(sed -n 's/.*library(\([A-Za-z0-9.]*\)).*/\1/p' "$here/$1"); do
        Rscript -e "quit(status = !requireNamespace('$package', quietly = TRUE))" >/dev/null 2>&1 || return 1
      done
      ;;
    *.py) /usr/bin/python3 -c 'import scipy' >/dev/null 2>&1 ;;
    *) return 1 ;;
  esac
}

# The output of a peer's script, run once: its "<key> <seconds>" lines, or
# one line "missing" (not installed) or "failed" (it did not run through).
peer_output() {
  script=$1
  cache=$results/peer_$(echo "$script" | tr '/.' '__').txt
  if [ ! -f "$cache" ]; then
    if ! peer_installed "$script"; then
      echo missing >"$cache"
    else
      case $script in
        *.R) Rscript "$here/$script" 2>/dev/null >"$cache.out" ;;
        *.py) /usr/bin/python3 "$here/$script" 2>/dev/null >"$cache.out" ;;
      esac
      if [ $? -eq 0 ]; then mv "$cache.out" "$cache"; else rm -f "$cache.out" && echo failed >"$cache"; fi
    fi
  fi
  cat "$cache"
}

# A benchmark's seconds per call: its real time in its (first) JSON record,
# one field a line as Google Benchmark writes them; fails when the record is
# missing or says the benchmark failed.
bench_seconds() {
  awk -v name="$2" '
    /"name":/ {
      if (found) exit
      v = $0; sub(/^[^:]*: *"/, "", v); sub(/",? *$/, "", v); current = v }
    current != name { next }
    /"error_occurred": *true/ { failed = 1 }
    /"real_time":/ { v = $0; sub(/^[^:]*: */, "", v); sub(/,? *$/, "", v); time = v; found = 1 }
    /"time_unit":/ {
      v = $0; sub(/^[^:]*: *"/, "", v); sub(/",? *$/, "", v)
      unit = v == "ns" ? 1e-9 : v == "us" ? 1e-6 : v == "ms" ? 1e-3 : 1 }
    END {
      if (!found || failed || unit == "") exit 1
      printf "%.4g", time * unit }' "$results/$1.json" 2>/dev/null
}

rm -f "$results"/peer_*.txt
status=0
missing=""
printf '%-48s %10s   %-24s %10s  %7s  %s\n' "work" "Quorbit s" "peer" "peer s" "ratio" "goal"
while IFS='|' read -r work file bench peer source key last goal; do
  if ! ours=$(bench_seconds "$file" "$bench"); then
    echo "$work: no result for $bench in $results/$file.json (missing, or the benchmark failed)" >&2
    status=1
    continue
  fi
  note=""
  case $source in
    results:*)
      if ! theirs=$(bench_seconds "${source#results:}" "$key"); then
        echo "$work: no result for $key in $results/${source#results:}.json (missing, or the benchmark failed)" >&2
        status=1
        continue
      fi
      ;;
    *)
      output=$(peer_output "$source")
      theirs=$(echo "$output" | awk -v key="$key" '$1 == key { print $2 }')
      if [ -z "$theirs" ]; then
        theirs=$last
        if [ "$output" = missing ]; then
          note=" ($peer not installed: last measured figure)"
          missing=yes
        else
          note=" ($peer failed to run: last measured figure)"
        fi
      fi
      ;;
  esac
  awk -v w="$work" -v o="$ours" -v p="$peer" -v t="$theirs" -v g="$goal" -v n="$note" 'BEGIN {
    r = o / t
    verdict = g == "-" ? "-" : (r <= g ? "at most " g ": met" : "at most " g ": missed")
    printf "%-48s %10.3f   %-24s %10.3f  %7.3g  %s%s\n", w, o, p, t, r, verdict, n }'
done <<EOF
$(comparisons)
EOF
if [ -n "$missing" ]; then
  echo "make bench-peers installs the peers that are not installed (R's boot and vegan, scipy)."
fi
exit $status
