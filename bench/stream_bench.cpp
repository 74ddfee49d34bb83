// Seed-walk benchmark: the first draw of the stream "Tag1" for consecutive 8-character seeds.
#include <benchmark/benchmark.h>

#include "game_model/seed.h"
#include "game_model/util.h"

namespace {

// The seed advances before the draw, so the first seed measured is the one after "11111111".
void BM_Tag1FirstDraw(benchmark::State& state) {
    Seed seed{std::string("11111111")};
    const std::string key = "Tag1";
    unsigned sink = 0;
    for (auto _ : state) {
        seed.next();
        double hashed = seed.pseudohash(0);
        // The key is hashed on top of the seed's hash taken at the key's length. One step with the
        // seed's own hash then gives the value whose top 16 bits are drawn.
        double node = pseudohash_from(key, seed.pseudohash(static_cast<int>(key.size())));
        // Summing into sink, and passing sink to DoNotOptimize after the loop, keeps the draws
        // from being optimised away.
        sink += luaRandomTop16(stepNode(node, hashed));
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations());
    state.counters["seeds/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Tag1FirstDraw);

}  // namespace
