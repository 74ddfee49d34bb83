// Benchmark of a fresh ante 1 as the shop shows it: seeds simulated per second.
#include <benchmark/benchmark.h>

#include "game_model/instance.h"
#include "game_model/pools.h"
#include "game_model/seed.h"

namespace {

// Per seed: the two tags, the voucher, the boss, the first two shop packs and
// ten shop cards of ante 1, on a run with the fresh-run locks.
void BM_AnteOneDraws(benchmark::State& state) {
    Seed seed("1111111");
    for (auto _ : state) {
        seed.next();
        Instance run(seed);
        for (Item item : FRESH_RUN_LOCKS) run.locked[item] = true;
        benchmark::DoNotOptimize(run.nextTag(1));
        benchmark::DoNotOptimize(run.nextTag(1));
        benchmark::DoNotOptimize(run.nextVoucher(1));
        benchmark::DoNotOptimize(run.nextBoss(1));
        benchmark::DoNotOptimize(run.nextPack(1));
        benchmark::DoNotOptimize(run.nextPack(1));
        for (int i = 0; i < 10; ++i) {
            ShopSlot slot = run.nextShopItem(1);
            benchmark::DoNotOptimize(slot);
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("items = seeds");
}
BENCHMARK(BM_AnteOneDraws);

}  // namespace
