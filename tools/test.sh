#!/usr/bin/env bash
# Builds the library and runs the whole test suite on every target this machine
# reaches; each target must also print the committed draw signature
# (tests/signature/expected.txt). Stages, each in its own build directory:
#   standalone     the library and the demo host alone, as a   (temporary)
#                  new user builds them: GoogleTest and Google
#                  Benchmark unfindable, installed to a prefix,
#                  the demo host run on the installed library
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
# Arguments pick stages (default: all). Set-up comes first: run as root on
# Debian, it installs the packages the picked stages need and lack, and makes
# the de_DE and fr_FR UTF-8 locales the tests use; elsewhere it prints what to
# install. Stops at the first failing stage and names its target. A missing
# compiler, emulator or package fails the run under CI (CI set) and only skips
# the stage elsewhere; -march=native is skipped wherever the compiler rejects it.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
expected=$(head -n 1 tests/signature/expected.txt)
all_stages=(standalone gcc clang gcc-native aarch64-gcc aarch64-clang sanitize tsan)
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

# stage_packages <stage>: the Debian packages the stage needs.
stage_packages() {
    case $1 in
    standalone) echo cmake g++ ;;
    gcc) echo cmake g++ libgtest-dev libbenchmark-dev locales ;;
    clang) echo cmake clang libgtest-dev libbenchmark-dev locales ;;
    gcc-native) echo cmake g++ libgtest-dev locales ;;
    aarch64-gcc) echo cmake g++-aarch64-linux-gnu qemu-user libgtest-dev locales ;;
    aarch64-clang) echo cmake clang g++-aarch64-linux-gnu qemu-user libgtest-dev locales ;;
    sanitize | tsan) echo cmake clang libgtest-dev locales ;;
    esac
}

# The locales some tests run under.
test_locales=(de_DE fr_FR)

# missing_locales: those of test_locales that `locale -a` lacks.
missing_locales() {
    local available name
    available=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]')
    for name in "${test_locales[@]}"; do
        grep -qx "$(echo "$name" | tr '[:upper:]' '[:lower:]')\.utf-\?8" <<<"$available" || echo "$name"
    done
}

# installed <package>: whether what the package provides is here.
installed() {
    case $1 in
    cmake | g++) command -v "$1" ;;
    clang) command -v clang++ ;;
    g++-aarch64-linux-gnu) command -v aarch64-linux-gnu-g++ ;;
    qemu-user) command -v qemu-aarch64 || command -v qemu-aarch64-static ;;
    # The headers, and the sources a cross build compiles.
    libgtest-dev) [ -f /usr/include/gtest/gtest.h ] && [ -f /usr/src/googletest/CMakeLists.txt ] ;;
    libbenchmark-dev) [ -f /usr/include/benchmark/benchmark.h ] ;;
    # The locale definitions, wanted only to make missing locales.
    locales) [ -z "$(missing_locales)" ] || [ -f /usr/share/i18n/charmaps/UTF-8.gz ] ;;
    esac >/dev/null
}

# missing_packages <stage>: the stage's packages that are not installed.
missing_packages() {
    local package
    for package in $(stage_packages "$1"); do
        installed "$package" || echo "$package"
    done
}

# Set-up, before the first stage: what the picked stages need and lack.
wanted=()
for stage in "${stages[@]}"; do
    for package in $(missing_packages "$stage"); do
        case " ${wanted[*]} " in *" $package "*) ;; *) wanted+=("$package") ;; esac
    done
done
locales_wanted=()
for stage in "${stages[@]}"; do
    case " $(stage_packages "$stage") " in *" locales "*)
        mapfile -t locales_wanted < <(missing_locales)
        break
        ;;
    esac
done
# The compilers and the emulator come without their recommended packages.
plain=() bare=()
for package in "${wanted[@]}"; do
    case $package in
    clang | g++-aarch64-linux-gnu | qemu-user) bare+=("$package") ;;
    *) plain+=("$package") ;;
    esac
done
# install_wanted: the missing packages from Debian's archive.
install_wanted() {
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q &&
        { [ ${#plain[@]} -eq 0 ] || apt-get install -y -q "${plain[@]}"; } &&
        { [ ${#bare[@]} -eq 0 ] || apt-get install -y -q --no-install-recommends "${bare[@]}"; }
}
# setup_failed <what>: a failure under CI, a notice elsewhere.
setup_failed() {
    if $in_ci; then fail set-up "$1"; fi
    echo "=== set-up: $1 failed; the stages that need it are skipped or run without it"
}
if [ ${#wanted[@]} -gt 0 ] || [ ${#locales_wanted[@]} -gt 0 ]; then
    echo "=================== set-up"
    if [ "$(id -u)" = 0 ] && [ -f /etc/debian_version ] && command -v apt-get >/dev/null; then
        [ ${#wanted[@]} -eq 0 ] || install_wanted || setup_failed "apt-get install ${wanted[*]}"
        for name in "${locales_wanted[@]}"; do
            echo "making the locale $name.UTF-8"
            localedef -i "$name" -f UTF-8 "$name.UTF-8" || setup_failed "localedef $name.UTF-8"
        done
    else
        echo "The picked stages need what is missing here; on Debian, as root:"
        [ ${#plain[@]} -eq 0 ] || echo "    apt-get install ${plain[*]}"
        [ ${#bare[@]} -eq 0 ] || echo "    apt-get install --no-install-recommends ${bare[*]}"
        for name in "${locales_wanted[@]}"; do echo "    localedef -i $name -f UTF-8 $name.UTF-8"; done
        echo "(or run this script as root). Stages that lack a package are skipped."
    fi
fi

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
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVELTRANE_TESTS=ON "$@" ||
        fail "$target" "cmake configure"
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
        -DCMAKE_CXX_COMPILER=clang++ -DVELTRANE_TESTS=ON -DVELTRANE_BENCH=OFF "$@" ||
        fail "$target" "cmake configure"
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

# header_version <part>: the MAJOR, MINOR or PATCH number of include/veltrane.h.
header_version() { sed -n "s/^#define VELTRANE_VERSION_$1 \([0-9]*\)$/\1/p" include/veltrane.h; }

# The library alone as a new user builds it, in a clean directory with GoogleTest
# and Google Benchmark unfindable and the parts left at their defaults; then
# installed, and loaded from the install prefix by the demo host.
run_standalone() {
    local target=standalone start tmp
    start=$(date +%s)
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/veltrane-standalone.XXXXXX")
    echo
    echo "=================== target $target ($tmp) ==================="
    local unfindable=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
    cmake -S . -B "$tmp/build" "${unfindable[@]}" || fail $target "cmake configure"
    cmake --build "$tmp/build" -j "$jobs" || fail $target "build"
    [ ! -e "$tmp/build/tests" ] && [ ! -e "$tmp/build/bench" ] ||
        fail $target "tests or benchmarks configured although their packages cannot be found"
    cmake --install "$tmp/build" --prefix "$tmp/prefix" || fail $target "install"

    local major version library soname
    major=$(header_version MAJOR)
    version=$major.$(header_version MINOR).$(header_version PATCH)
    [ -f "$tmp/prefix/include/veltrane.h" ] || fail $target "veltrane.h not installed"
    library=$(find "$tmp/prefix" -name "libveltrane.so.$major")
    local unversioned=${library%".$major"}
    [ -n "$library" ] && [ -f "$unversioned.$version" ] && [ -e "$unversioned" ] ||
        fail $target "libveltrane.so, .so.$major and .so.$version not all installed"
    soname=$(objdump -p "$library" | awk '$1 == "SONAME" { print $2 }')
    [ "$soname" = "libveltrane.so.$major" ] || fail $target "soname '$soname', not libveltrane.so.$major"

    # The README's first example: seed C3111111's ante-1 Soul gives Perkeo.
    local host=("$tmp/build/demo_host" "$library") got
    got=$("${host[@]}" check C3111111 --filter "soul legendary=j_perkeo" 2>"$tmp/banner") ||
        fail $target "demo host check on the installed library"
    [ "$got" = match ] || fail $target "demo host check printed '$got', not match"
    grep -qx "Veltrane $version (cpu, [0-9]* threads), interface 4" "$tmp/banner" ||
        fail $target "banner '$(cat "$tmp/banner")' does not carry the header's version $version"
    got=$("${host[@]}" describe C3111111 1 2 1 2>/dev/null) ||
        fail $target "demo host describe on the installed library"
    case $got in "ante=1 "*" legend=j_perkeo,"*) ;; *) fail $target "describe printed '$got'" ;; esac

    # A part asked for whose package is missing stops configure and says why.
    local option package
    for option in VELTRANE_TESTS:libgtest-dev VELTRANE_BENCH:libbenchmark-dev; do
        package=${option#*:} option=${option%:*}
        if cmake -S . -B "$tmp/asked-$option" "${unfindable[@]}" "-D$option=ON" >"$tmp/asked.log" 2>&1; then
            fail $target "configure with -D$option=ON succeeded without $package"
        fi
        grep -q "$package" "$tmp/asked.log" && grep -q -- "-D$option=OFF" "$tmp/asked.log" ||
            fail $target "configure with -D$option=ON failed without naming $package and -D$option=OFF"
    done
    rm -rf "$tmp"
    local took=$(($(date +%s) - start))
    echo "=================== target $target passed in $(seconds_text $took)"
    summary+=("$(printf '%-14s %s' "$target" "$(seconds_text $took)")")
}

for stage in "${stages[@]}"; do
    # The locales only make some tests meaningful; a stage needs its other packages.
    lacking=()
    for package in $(missing_packages "$stage"); do
        [ "$package" = locales ] || lacking+=("$package")
    done
    if [ ${#lacking[@]} -gt 0 ]; then
        skip "$stage" "${lacking[*]} missing"
        continue
    fi
    case $stage in
    standalone)
        run_standalone
        ;;
    gcc)
        # The long differential runs (millions of seeds) run on this target.
        VELTRANE_LONG_TESTS=1 run_stage gcc build -DVELTRANE_BENCH=ON
        ;;
    clang)
        run_stage clang build-clang -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELTRANE_BENCH=ON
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
    aarch64-gcc)
        run_stage aarch64-gcc build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DVELTRANE_BENCH=OFF
        ;;
    aarch64-clang)
        run_stage aarch64-clang build-aarch64-clang -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu-clang.cmake \
            -DVELTRANE_BENCH=OFF
        ;;
    sanitize)
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
            run_plain_stage sanitize build-sanitize "" "" -DVELTRANE_SANITIZE=address,undefined -DVELTRANE_FUZZ=ON
        ;;
    tsan)
        # Only the search and C-interface binary: ThreadSanitizer's runtime owns
        # the global operator new, so the test binaries that replace it to count
        # or fail allocations cannot link against it.
        TSAN_OPTIONS=halt_on_error=1 run_plain_stage tsan build-tsan \
            "^(Exports|ScanRange|Search|LastError|Stress)" test_search_api -DVELTRANE_SANITIZE=thread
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
