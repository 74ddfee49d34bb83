// Benchmark 4: whole searches through the exported functions: seeds per second
// with 1, 2, 4 and the default number of workers, and the time to the first
// match of the example search.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "search_api/search_job.h"
#include "veltrane.h"

namespace {

using Clock = std::chrono::steady_clock;

// The example search of bench/README.md: four ante-1 conditions, the tag and the voucher prefiltered.
constexpr const char* EXAMPLE_FILTER =
    "tag tag_charm blind=small ante=1; voucher v_telescope ante=1; soul legendary=j_perkeo ante=1; "
    "boss bl_club ante=1";

// Rare enough that no match ends a measurement: the three ante-1 first draws
// (all prefiltered) and two Souls giving Perkeo.
zn_params rateRequest(int32_t threads) {
    zn_params p{};
    p.apiVersion = 4;
    p.seed = "1111A111";
    p.threads = threads;
    p.tag = "tag_charm";
    p.voucher = "v_telescope";
    p.pack = "p_buffoon_mega";
    p.souls = 2;
    p.perkeo = 1;
    return p;
}

// Each iteration runs a search for half a second and reads its progress.
void BM_SearchRate(benchmark::State& state) {
    const int32_t threads = static_cast<int32_t>(state.range(0));
    const zn_params params = rateRequest(threads);
    uint64_t seeds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        zn_job* job = zn_search_start(&params);
        if (!job) {
            state.SkipWithError(zn_last_error());
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        uint64_t progress = 0;
        const int status = zn_search_poll(job, nullptr, &progress);
        const Clock::time_point end = Clock::now();
        zn_search_free(job);
        if (status != ZN_RUNNING) {
            state.SkipWithError("the rate search ended early");
            return;
        }
        seeds += progress;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["seeds/s"] = benchmark::Counter(static_cast<double>(seeds), benchmark::Counter::kIsRate);
    state.counters["workers"] = threads > 0 ? threads : defaultWorkerCount();
}

// The example search: start to the poll that first reports the match.
void BM_TimeToFirstMatch(benchmark::State& state) {
    zn_params params{};
    params.apiVersion = 4;
    params.threads = 0;
    params.filterText = EXAMPLE_FILTER;
    char seed[9] = {};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        zn_job* job = zn_search_start(&params);
        if (!job) {
            state.SkipWithError(zn_last_error());
            return;
        }
        int status;
        while ((status = zn_search_poll(job, seed, nullptr)) == ZN_RUNNING)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const Clock::time_point end = Clock::now();
        zn_search_free(job);
        if (status != ZN_FOUND) {
            state.SkipWithError("the example search found nothing");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.SetLabel(std::string("found ") + seed);
}

}  // namespace

BENCHMARK(BM_SearchRate)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeToFirstMatch)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
