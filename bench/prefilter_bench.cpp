// Benchmarks 1 and 5: the prefilter scan of 8-character seeds through scanRange
// (tag, voucher, pack, all three), the prefilter's verdicts alone, and the
// naive reference that every run prints beside them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench_common.h"
#include "game_model/lua_random.h"
#include "game_model/stream_arithmetic.h"

namespace {

// Per seed, from scratch: hash "Tag1" + seed text and the seed text, step,
// seed a full generator, pick; redraw on "Tag1_resample" + j + seed text.
// No cache, no 16-bit table, no batching. Same verdicts as the prefilter.
void BM_NaiveTagReference(benchmark::State& state) {
    FilterConfig config;
    config.tag = Charm_Tag;
    const Prefilter prefilter(config);
    const std::vector<int32_t>& pool = prefilter.tagPool;
    const int32_t wanted = prefilter.checks.at(0).id;
    const double m = static_cast<double>(pool.size());

    Seed walker(bench::firstPosition());
    int64_t survivors = 0;
    for (auto _ : state) {
        for (int64_t k = 0; k < bench::CHUNK; ++k) {
            char text[8];
            const int L = walker.length;
            for (int p = 0; p < L; ++p) text[L - 1 - p] = seedChars[walker.chars[p]];
            char joined[32] = "Tag1";
            std::memcpy(joined + 4, text, static_cast<size_t>(L));
            const double hashed = pseudohash_from(text, static_cast<size_t>(L), 1.0);
            double node = pseudohash_from(joined, 4 + static_cast<size_t>(L), 1.0);
            LuaRandom first(stepNode(node, hashed));
            int32_t id = pool[static_cast<size_t>(first.random() * m)];
            for (int j = 2; j <= 9 && id == -1; ++j) {
                char redraw[40] = "Tag1_resample";
                redraw[13] = static_cast<char>('0' + j);
                std::memcpy(redraw + 14, text, static_cast<size_t>(L));
                double resample = pseudohash_from(redraw, 14 + static_cast<size_t>(L), 1.0);
                LuaRandom again(stepNode(resample, hashed));
                id = pool[static_cast<size_t>(again.random() * m)];
            }
            survivors += id == -1 || id == wanted;
            walker.next();
        }
    }
    benchmark::DoNotOptimize(survivors);
    const double seeds = static_cast<double>(state.iterations()) * bench::CHUNK;
    state.SetItemsProcessed(static_cast<int64_t>(seeds));
    state.counters["ns/seed"] = bench::nsPerSeed(seeds);
}

// The fixed criteria of each variant of benchmark 1.
FilterConfig criteria(int variant) {
    FilterConfig config;
    if (variant == 0 || variant == 3) config.tag = Charm_Tag;
    if (variant == 1 || variant == 3) config.voucher = Telescope;
    if (variant == 2 || variant == 3) config.pack = Mega_Buffoon_Pack;
    return config;
}

const char* const VARIANT_NAMES[] = {"tag", "voucher", "pack", "all three"};

// Benchmark 1: scanRange, one thread, survivors fully checked, the scan going
// on after each match.
void BM_PrefilterScan(benchmark::State& state) {
    const FilterConfig config = criteria(static_cast<int>(state.range(0)));
    const Prefilter prefilter(config);
    bench::scanChunks(state, config, &prefilter);
    state.SetLabel(VARIANT_NAMES[state.range(0)]);
}

// Benchmark 1 as a search for every match runs it: one scanRangeEach per
// chunk, every survivor fully checked, no restart at a match.
void BM_PrefilterSearch(benchmark::State& state) {
    const FilterConfig config = criteria(static_cast<int>(state.range(0)));
    const Prefilter prefilter(config);
    bench::scanChunks(state, config, &prefilter, false);
    state.SetLabel(VARIANT_NAMES[state.range(0)]);
}

// The prefilter's verdicts alone, in stretches of 256 as scanRange asks for
// them once under way, without the full checks of the survivors.
void BM_PrefilterVerdicts(benchmark::State& state) {
    const FilterConfig config = criteria(static_cast<int>(state.range(0)));
    const Prefilter prefilter(config);
    Seed walker(bench::firstPosition());
    Prefilter::Stretch scratch;
    bool pass[Prefilter::MAX_STRETCH];
    int64_t survivors = 0;
    for (auto _ : state) {
        for (int64_t done = 0; done < bench::CHUNK; done += Prefilter::MAX_STRETCH) {
            prefilter.runStretch(walker, Prefilter::MAX_STRETCH, pass, scratch);
            for (bool p : pass) survivors += p;
        }
    }
    const double seeds = static_cast<double>(state.iterations()) * bench::CHUNK;
    state.SetItemsProcessed(static_cast<int64_t>(seeds));
    state.counters["ns/seed"] = bench::nsPerSeed(seeds);
    state.counters["survivors"] = static_cast<double>(survivors) / static_cast<double>(state.iterations());
    state.SetLabel(VARIANT_NAMES[state.range(0)]);
}

}  // namespace

BENCHMARK(BM_NaiveTagReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrefilterScan)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrefilterSearch)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrefilterVerdicts)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
