#!/usr/bin/env bash
# Builds the filter-program fuzzer with clang (libFuzzer, ASan, UBSan) and runs it
# for a bounded time on a copy of its seed corpus:
#   fuzz/run_filter_program_fuzz.sh [seconds, default 60] [build dir]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
seconds="${1:-60}"
out="${2:-$root/build-fuzz-filter}"
mkdir -p "$out/corpus"

# The library's own flags (no contraction, no fast-math) plus the sanitizers.
flags=(-std=c++17 -O1 -g -ffp-contract=off -fno-fast-math
       -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root/src" -I"$root/include" -I"$root/tests/filter_programs")
# The compiler needs the game model and the game data, nothing of the search.
mapfile -t sources < <(find "$root/src/game_model" "$root/src/game_data" \
    "$root/src/filter_programs" -name '*.cpp' | sort)
clang++ "${flags[@]}" "${sources[@]}" "$here/filter_program_fuzz.cpp" -pthread \
    -o "$out/filter_program_fuzz"

cp "$here"/corpus/filter_program/* "$out/corpus/"
"$out/filter_program_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -rss_limit_mb=2048 -dict="$here/filter_program.dict" "$out/corpus"
