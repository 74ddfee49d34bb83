#!/usr/bin/env bash
# Builds the library and runs its benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs" --target veltrane veltrane_bench
./build/bench/veltrane_bench --benchmark_min_time=0.5
