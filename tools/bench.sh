#!/usr/bin/env bash
# Builds the library and runs every benchmark (bench/*.cpp), which prints its
# table and then a summary of the ratios the performance targets are stated in;
# last, the deterministic draw signature, compared with the committed one
# (tests/signature/expected.txt; a different number means changed results).
#   BUILD_DIR   build directory (default build)
#   CMAKE_ARGS  extra cmake arguments, e.g. "-DCMAKE_CXX_COMPILER=clang++
#               -DCMAKE_CXX_FLAGS=-march=native"
# Further arguments go to the benchmark program, e.g. --benchmark_filter=Prefilter.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
dir=${BUILD_DIR:-build}

# shellcheck disable=SC2086
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release ${CMAKE_ARGS:-} >/dev/null
cmake --build "$dir" -j "$jobs" --target veltrane veltrane_bench veltrane_signature >/dev/null
echo "machine: $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo 2>/dev/null | cut -d: -f2 | sed 's/^ //')"
"./$dir/bench/veltrane_bench" --benchmark_min_time=0.5 "$@"
echo
echo "signature: $("./$dir/tests/veltrane_signature" tests/signature/expected.txt) (committed: $(head -n 1 tests/signature/expected.txt))"
