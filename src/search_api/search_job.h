// The search job behind the host's handle, its worker loop and the range scan.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "search_api/prefilter.h"
#include "search_api/request.h"

constexpr int64_t BLOCK_SIZE = 1048576;  // 2^20 positions handed out at a time
constexpr int64_t BLOCK_COUNT = (SEED_SPACE_SIZE + BLOCK_SIZE - 1) / BLOCK_SIZE;
constexpr uint64_t PROGRESS_BATCH = 4096;

// One or two ranges of consecutive positions that a block of the walk covers.
struct BlockRanges {
    int64_t first[2];
    int64_t count[2];
    int parts;
};

// Block b of the walk that starts at startId: its positions, split in two
// where the walk passes from the last seed to the first.
BlockRanges blockRanges(int64_t startId, int64_t block);

// The default worker count: processors less one, at least one.
int defaultWorkerCount();

// Scans positions first .. first + count - 1; the first matching position, or
// -1 when none matched or the stop flag was raised.
int64_t scanRange(const FilterConfig& config, const Prefilter* prefilter, int64_t first, int64_t count,
                  const std::atomic<bool>& stop, std::atomic<uint64_t>& progress);

// Called with each matching position of scanRangeEach; true goes on scanning.
using MatchSink = bool (*)(int64_t position, void* context);

// scanRange that hands every matching position to onMatch and goes on past it
// while onMatch returns true (a search for every match, as the benchmarks
// measure it); returns the position at which onMatch said stop, else -1.
// Progress counts every position scanned, as scanRange's does.
int64_t scanRangeEach(const FilterConfig& config, const Prefilter* prefilter, int64_t first, int64_t count,
                      const std::atomic<bool>& stop, std::atomic<uint64_t>& progress, MatchSink onMatch,
                      void* context);

struct zn_job {
    FilterConfig config;
    int64_t startId = 1;
    std::atomic<int64_t> nextBlock{0};
    std::atomic<uint64_t> progress{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> found{false};
    std::atomic<int32_t> activeWorkers{0};
    std::mutex mutex;
    char result[9] = {};
    std::vector<std::thread> workers;
    std::unique_ptr<Prefilter> prefilter;

    void scanBlock(int64_t first, int64_t count);
    void work();
};
