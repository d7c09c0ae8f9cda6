#!/bin/sh
# Times the sample-size engines of two builds side by side on two processors:
#
#   bench/engines/compare_builds.sh OLD_BUILD NEW_BUILD [PAIRS]
#
# OLD_BUILD and NEW_BUILD are build directories holding bin/mastik1 and
# bin/tovrel4 (for example a build of the previous commit made in a second
# worktree). Each pair runs an engine of the old build and then of the new
# one, pinned to processors 0 and 1 (taskset) with ENGINE_SEED=1, at the
# settings of engines_bench: mastik1 at the front-end's defaults (MCx 30000,
# MC 20000, burn-in 5000, Se Beta(90, 10), Sp Beta(98, 2), a disease-free herd,
# prev0 0.05, p1 0.95, p2 0.9, sizes 1..2000) and tovrel4 at N 2000,
# MCx 30000, sizes 1..2000 (p1 = p2 = 0.95). Alternating the two keeps a
# machine whose load drifts fair to both. Prints every run's wall and CPU
# seconds and, for each engine, the median and range of the new/old ratios of
# wall time and of CPU time, and the load average before and after.
set -eu
if [ $# -lt 2 ]; then
  echo "usage: $0 OLD_BUILD NEW_BUILD [PAIRS]" >&2
  exit 2
fi
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
pairs=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf ' 0     30000     20000     5000 \r\n 0     0     1 \r\n 1     1 \r\n 90     10 \r\n 98     2 \r\n .05     .95     .9 \r\n 1     2000     1 \r\n' \
  > "$work/binput.txt"
printf ' 0     30000     2000 \r\n 0     0     1 \r\n 1     1 \r\n 90     10 \r\n 98     2 \r\n .05     .95     .95 \r\n 1     2000     1 \r\n 0 \r\n' \
  > "$work/hinput.txt"

# run BUILD ENGINE: one timed run in the scratch directory; prints "wall cpu".
run() {
  (cd "$work" && ENGINE_SEED=1 /usr/bin/time -f '%e %U %S' -o "$work/time" taskset -c 0,1 "$1/bin/$2" > /dev/null)
  awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$work/time"
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for engine in mastik1 tovrel4; do
  : > "$work/wall"
  : > "$work/cpu"
  i=1
  while [ "$i" -le "$pairs" ]; do
    set -- $(run "$old" "$engine")
    old_wall=$1 old_cpu=$2
    set -- $(run "$new" "$engine")
    echo "$engine pair $i: old ${old_wall} s wall (${old_cpu} s cpu), new $1 s wall ($2 s cpu)"
    awk -v a="$1" -v b="$old_wall" 'BEGIN { printf "%.4f\n", a / b }' >> "$work/wall"
    awk -v a="$2" -v b="$old_cpu" 'BEGIN { printf "%.4f\n", a / b }' >> "$work/cpu"
    i=$((i + 1))
  done
  for kind in wall cpu; do
    sort -n "$work/$kind" | awk -v engine="$engine" -v kind="$kind" '
      { r[NR] = $1 }
      END { m = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
            printf "%s new/old %s: median %.3f, range %.3f to %.3f (%d pairs)\n", engine, kind, m, r[1], r[NR], NR }'
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
