#!/usr/bin/env bash
# Builds the library and runs the whole test suite on every target this machine
# reaches; each target must also print the committed draw signature
# (tests/signature/expected.txt). Stages, each in its own build directory:
#   gcc            GCC, Release (-O3), with the long tests     build/
#   clang          Clang, Release (-O3), baseline x86-64       build-clang/
#   gcc-native     GCC, -O3 -march=native (FMA if the CPU has) build-native/
#   aarch64-gcc    GCC cross build, tests under qemu-aarch64   build-aarch64/
#   aarch64-clang  Clang cross build (the compiler Android     build-aarch64-clang/
#                  uses), tests under qemu-aarch64
#   sanitize       Clang with AddressSanitizer and             build-sanitize/
#                  UndefinedBehaviorSanitizer; then each fuzz
#                  target for FUZZ_SECONDS (default 60)
#   tsan           Clang with ThreadSanitizer, the search and  build-tsan/
#                  C-interface tests
# Arguments pick stages (default: all). Stops at the first failing stage and
# names its target. A missing compiler or emulator fails the run under CI
# (CI set) and only skips the stage elsewhere; -march=native is skipped
# wherever the compiler rejects it.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
expected=$(head -n 1 tests/signature/expected.txt)
all_stages=(gcc clang gcc-native aarch64-gcc aarch64-clang sanitize tsan)
stages=("${all_stages[@]}")
[ $# -eq 0 ] || stages=("$@")
for stage in "${stages[@]}"; do
    case " ${all_stages[*]} " in *" $stage "*) ;; *)
        echo "unknown stage $stage (stages: ${all_stages[*]})" >&2
        exit 2
        ;;
    esac
done
in_ci=false
case "${CI:-}" in "" | false | 0) ;; *) in_ci=true ;; esac

summary=()
skipped=0
run_start=$(date +%s)

seconds_text() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

report() {
    [ ${#summary[@]} -eq 0 ] || printf '  %s\n' "${summary[@]}"
    echo "  total          $(seconds_text $(($(date +%s) - run_start)))"
}

fail() {
    echo >&2
    echo "*** FAILED on target $1: $2" >&2
    report >&2
    exit 1
}

# skip <target> <reason>: a notice outside CI, a failure under it.
skip() {
    if $in_ci; then fail "$1" "$2"; fi
    echo "=== SKIPPED target $1: $2"
    skipped=$((skipped + 1))
    summary+=("$(printf '%-14s skipped (%s)' "$1" "$2")")
}

qemu=$(command -v qemu-aarch64 || command -v qemu-aarch64-static || true)

# run_stage <target> <build-dir> [cmake arguments...]
run_stage() {
    local target=$1 dir=$2
    shift 2
    local runner=()
    case $target in aarch64*) runner=("$qemu" -L /usr/aarch64-linux-gnu) ;; esac
    echo
    echo "=================== target $target ($dir) ==================="
    local start
    start=$(date +%s)
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" || fail "$target" "cmake configure"
    cmake --build "$dir" -j "$jobs" || fail "$target" "build"
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error || fail "$target" "tests"
    local got
    got=$("${runner[@]}" "$dir/tests/veltrane_signature") || fail "$target" "signature program"
    [ "$got" = "$expected" ] ||
        fail "$target" "signature $got differs from the committed $expected (tests/signature/expected.txt)"
    local took=$(($(date +%s) - start))
    echo "=================== target $target passed in $(seconds_text $took), signature $got"
    summary+=("$(printf '%-14s %s' "$target" "$(seconds_text $took)")")
}

# run_fuzzers <build-dir>: each fuzz target for a bounded time on a copy of its corpus.
run_fuzzers() {
    local dir=$1 seconds=${FUZZ_SECONDS:-60} target
    for target in gamedata filter_program request; do
        local corpus="$dir/fuzz-corpus/$target"
        rm -rf "$corpus"
        mkdir -p "$corpus"
        cp fuzz/corpus/$target/* "$corpus/"
        local dict=()
        [ ! -f fuzz/$target.dict ] || dict=(-dict=fuzz/$target.dict)
        echo "--- fuzzing $target for ${seconds}s"
        local log="$dir/fuzz-$target.log"
        if ! "$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
            "${dict[@]}" "$corpus" >"$log" 2>&1; then
            tail -n 60 "$log"
            fail sanitize "fuzz target $target found a fault"
        fi
        grep -E "^#[0-9]+ +DONE|^Done [0-9]+ runs" "$log" || tail -n 3 "$log"
    done
}

# run_plain_stage <target> <build-dir> <ctest regex or ''> <build target or ''>
# [cmake arguments...]: a sanitizer build (of one target, or all) whose tests run
# without the signature comparison.
run_plain_stage() {
    local target=$1 dir=$2 regex=$3 only=$4
    shift 4
    echo
    echo "=================== target $target ($dir) ==================="
    local start
    start=$(date +%s)
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ -DVELTRANE_BENCH=OFF "$@" || fail "$target" "cmake configure"
    local build=()
    [ -z "$only" ] || build=(--target "$only")
    cmake --build "$dir" -j "$jobs" "${build[@]}" || fail "$target" "build"
    local filter=()
    [ -z "$regex" ] || filter=(-R "$regex")
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error "${filter[@]}" ||
        fail "$target" "tests"
    [ "$target" != sanitize ] || run_fuzzers "$dir"
    local took=$(($(date +%s) - start))
    echo "=================== target $target passed in $(seconds_text $took)"
    summary+=("$(printf '%-14s %s' "$target" "$(seconds_text $took)")")
}

cross_missing() {
    command -v aarch64-linux-gnu-g++ >/dev/null || { echo "aarch64-linux-gnu-g++ missing"; return; }
    [ -n "$qemu" ] || { echo "qemu-aarch64 missing"; return; }
    [ -f /usr/src/googletest/CMakeLists.txt ] || echo "GoogleTest sources missing"
}

for stage in "${stages[@]}"; do
    case $stage in
    gcc)
        # The long differential runs (millions of seeds) run on this target.
        VELTRANE_LONG_TESTS=1 run_stage gcc build
        ;;
    clang)
        if command -v clang++ >/dev/null; then
            run_stage clang build-clang -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
        else
            skip clang "clang++ missing"
        fi
        ;;
    gcc-native)
        if echo 'int main() { return 0; }' | g++ -march=native -x c++ -o /dev/null - 2>/dev/null; then
            run_stage gcc-native build-native -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
                "-DCMAKE_C_FLAGS=-O3 -march=native" "-DCMAKE_CXX_FLAGS=-O3 -march=native" -DVELTRANE_BENCH=OFF
        else
            echo "=== SKIPPED target gcc-native: g++ rejects -march=native here"
            skipped=$((skipped + 1))
            summary+=("$(printf '%-14s skipped (-march=native rejected)' gcc-native)")
        fi
        ;;
    aarch64-gcc | aarch64-clang)
        missing=$(cross_missing)
        if [ $stage = aarch64-clang ] && ! command -v clang++ >/dev/null; then missing="clang++ missing"; fi
        if [ -n "$missing" ]; then
            skip $stage "$missing"
        else
            if [ $stage = aarch64-gcc ]; then
                run_stage $stage build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DVELTRANE_BENCH=OFF
            else
                run_stage $stage build-aarch64-clang -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu-clang.cmake \
                    -DVELTRANE_BENCH=OFF
            fi
        fi
        ;;
    sanitize | tsan)
        if ! command -v clang++ >/dev/null; then
            skip $stage "clang++ missing"
        elif [ $stage = sanitize ]; then
            ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
                run_plain_stage sanitize build-sanitize "" "" -DVELTRANE_SANITIZE=address,undefined -DVELTRANE_FUZZ=ON
        else
            # Only the search and C-interface binary: ThreadSanitizer's runtime owns
            # the global operator new, so the test binaries that replace it to count
            # or fail allocations cannot link against it.
            TSAN_OPTIONS=halt_on_error=1 run_plain_stage tsan build-tsan \
                "^(Exports|ScanRange|Search|LastError|Stress)" test_search_api -DVELTRANE_SANITIZE=thread
        fi
        ;;
    esac
done

echo
if [ $skipped -eq 0 ]; then
    echo "=================== all stages passed ($jobs jobs)"
else
    echo "=================== every stage run passed, $skipped skipped ($jobs jobs)"
fi
report
