#!/usr/bin/env bash
# Runs the benchmarks matching a filter in several builds in turn, several
# times over, and prints each benchmark's fastest time per seed (ns), so that
# builds compared are measured under the same load.
#   tools/bench_compare.sh FILTER ROUNDS BUILD_DIR...
# e.g. tools/bench_compare.sh 'Matcher|Legacy' 7 build-first build
set -euo pipefail
filter=$1
rounds=$2
shift 2
for _ in $(seq "$rounds"); do
  for dir in "$@"; do
    "$dir/bench/veltrane_bench" --benchmark_min_time=0.2 --benchmark_filter="$filter" 2>/dev/null |
      grep '^BM_' | awk -v d="$dir" '{ v = ""; for (i = 1; i <= NF; i++) if ($i ~ /^[0-9.]+(ns|us)$/) v = $i; print d, $1, v }'
  done
done | awk '{
  v = $3
  if (v ~ /us$/) { sub(/us$/, "", v); v = v * 1000 } else sub(/ns$/, "", v)
  k = $1 " " $2
  if (!(k in best) || v + 0 < best[k]) best[k] = v + 0
  if (!(k in order)) { order[k] = ++n; keys[n] = k }
} END { for (i = 1; i <= n; i++) printf "%-48s %9.1f\n", keys[i], best[keys[i]] }'
