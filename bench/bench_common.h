// Shared pieces of the benchmarks: requests, seed ranges and a scan that goes
// on past each match.
#pragma once

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "filter_programs/filter_program.h"
#include "game_model/items.h"
#include "game_model/seed.h"
#include "search_api/prefilter.h"
#include "search_api/request.h"
#include "search_api/search_job.h"

namespace bench {

// Positions scanned by one benchmark iteration; a multiple of 256 and 36.
constexpr int64_t CHUNK = 36 * 4096;

// The first position of the scanned ranges: 8-character seeds, apart from the
// one shorter seed in every 36 positions that the walk visits between them.
inline int64_t firstPosition() { return Seed(std::string("1111A111")).getID(); }

// A compiled program, or null with the benchmark marked as failed.
inline std::shared_ptr<const FilterProgram> compile(benchmark::State& state, const char* text) {
    std::string error;
    std::shared_ptr<const FilterProgram> program = FilterProgram::parse(text, error, nullptr);
    if (!program) state.SkipWithError(("filter: " + error).c_str());
    return program;
}

// Scans count positions from first with scanRange, going on after each match
// as a search for every match would; returns the number of matches.
inline int64_t scanAll(const FilterConfig& config, const Prefilter* prefilter, int64_t first, int64_t count) {
    static const std::atomic<bool> never{false};
    std::atomic<uint64_t> progress{0};
    int64_t matches = 0;
    const int64_t end = first + count;
    while (first < end) {
        const int64_t found = scanRange(config, prefilter, first, end - first, never, progress);
        if (found < 0) break;
        ++matches;
        first = found + 1;
    }
    return matches;
}

// Scans count positions from first in one scanRangeEach call that goes on
// past every match, so the scan never restarts; returns the number of matches.
inline int64_t scanEach(const FilterConfig& config, const Prefilter* prefilter, int64_t first, int64_t count) {
    static const std::atomic<bool> never{false};
    std::atomic<uint64_t> progress{0};
    int64_t matches = 0;
    auto count1 = [](int64_t, void* context) {
        ++*static_cast<int64_t*>(context);
        return true;
    };
    scanRangeEach(config, prefilter, first, count, never, progress, count1, &matches);
    return matches;
}

// A counter that shows the time per seed.
inline benchmark::Counter nsPerSeed(double seeds) {
    return benchmark::Counter(seeds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Runs scanAll (or scanEach) over consecutive chunks, one per iteration; items are seeds.
// With restart false, each chunk is one scanEach instead.
inline void scanChunks(benchmark::State& state, const FilterConfig& config, const Prefilter* prefilter,
                       bool restart = true) {
    int64_t first = firstPosition();
    int64_t matches = 0;
    for (auto _ : state) {
        matches += restart ? scanAll(config, prefilter, first, CHUNK) : scanEach(config, prefilter, first, CHUNK);
        first += CHUNK;
    }
    const double seeds = static_cast<double>(state.iterations()) * CHUNK;
    state.SetItemsProcessed(static_cast<int64_t>(seeds));
    state.counters["ns/seed"] = nsPerSeed(seeds);
    state.counters["matches"] = static_cast<double>(matches) / static_cast<double>(state.iterations());
}

}  // namespace bench
