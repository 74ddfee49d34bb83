// Benchmark of the matcher: seeds matched per second against two typical filter programs.
#include <benchmark/benchmark.h>

#include <string>

#include "filter_programs/filter_program.h"
#include "game_model/instance.h"
#include "game_model/seed.h"

namespace {

// Seeds in the order a search visits them, one fresh run each; items = seeds.
void matchSeeds(benchmark::State& state, const char* text) {
    std::string error;
    auto program = FilterProgram::parse(text, error, nullptr);
    if (!program) {
        state.SkipWithError(error.c_str());
        return;
    }
    Seed seed("1111111");
    long long matched = 0;
    for (auto _ : state) {
        seed.next();
        Instance run(seed);
        matched += program->matches(run);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["matched"] = static_cast<double>(matched);
    state.SetLabel("items = seeds");
}

void BM_MatchLegendaryFromTheSoul(benchmark::State& state) {
    matchSeeds(state, "soul legendary=j_perkeo ante=1");
}
BENCHMARK(BM_MatchLegendaryFromTheSoul);

void BM_MatchShopJokerWithinTen(benchmark::State& state) {
    matchSeeds(state, "joker j_blueprint within=10 ante=2");
}
BENCHMARK(BM_MatchShopJokerWithinTen);

}  // namespace
