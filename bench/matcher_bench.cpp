// Benchmarks 2 and 3: scanRange without prefilter checks, every seed fully
// checked: three filter programs (the matcher) and two fixed criteria of the
// older interface (zarnithFilter).
#include <benchmark/benchmark.h>

#include "bench_common.h"

namespace {

const char* const PROGRAMS[] = {
    "soul legendary=j_perkeo ante=1",
    "joker j_blueprint within=10 ante=1-2",
    ("boss bl_club ante=2; voucher v_grabber ante=1; tag tag_double blind=big ante=1; "
     "joker j_egg from=buffoon packs=2 ante=1"),
};
const char* const PROGRAM_NAMES[] = {"(a) soul perkeo", "(b) blueprint within 10", "(c) four conditions"};

void BM_Matcher(benchmark::State& state) {
    FilterConfig config;
    config.program = bench::compile(state, PROGRAMS[state.range(0)]);
    if (!config.program) return;
    bench::scanChunks(state, config, nullptr);
    state.SetLabel(PROGRAM_NAMES[state.range(0)]);
}

void BM_Legacy(benchmark::State& state) {
    FilterConfig config;
    if (state.range(0) == 0) {
        config.souls = 1;
        config.perkeo = true;
    } else {
        config.observatory = true;
    }
    bench::scanChunks(state, config, nullptr);
    state.SetLabel(state.range(0) == 0 ? "souls=1 perkeo" : "observatory");
}

}  // namespace

BENCHMARK(BM_Matcher)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Legacy)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
