#!/usr/bin/env bash
# Builds the library and the demo host, then searches for the first seed whose
# ante-1 Soul gives Perkeo and describes that seed's first two antes.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs" --target veltrane demo_host
seed=$(./build/demo_host ./build/libveltrane.so search --filter "soul legendary=j_perkeo")
echo "first seed whose ante-1 Soul gives Perkeo: $seed"
./build/demo_host ./build/libveltrane.so describe "$seed" 2 4 2
