// The range scan: consecutive positions through the Prefilter (when it has
// checks) and the full check, with progress counted in batches.
#include "game_model/instance.h"
#include "search_api/legacy_filter.h"
#include "search_api/search_job.h"

namespace {

// The full check of one fresh run.
struct FullCheck {
    const FilterConfig& config;
    bool programOnly;

    explicit FullCheck(const FilterConfig& c) : config(c), programOnly(!c.hasFixedCriteria() && c.program) {}

    bool operator()(Instance& run) const {
        if (programOnly) return config.program->matches(run);
        return zarnithFilter(run, config) > 0;
    }
};

// Moves a run to its seed's next position: only what a check can change is
// reset; the matcher writes only stream states, zarnithFilter works on a copy.
void advanceRun(Instance& run, Seed& seed) {
    seed.next();
    run.hashedSeed = seed.pseudohash(0);
    run.deck = Red_Deck;
    run.stake = White_Stake;
    run.showman = false;
    run.version = 10103;
    for (bool& active : run.voucherActive) active = false;
    run.nodeCount = 0;
    run.nodeMap.clear();
    run.generatedFirstPack = false;
}

int64_t scanBatches(const FullCheck& check, const Prefilter& prefilter, int64_t first, int64_t count,
                    const std::atomic<bool>& stop, std::atomic<uint64_t>& progress) {
    Seed walker(first);
    uint64_t pending = 0;
    for (int64_t done = 0;;) {
        if (stop.load(std::memory_order_relaxed) || done >= count) {
            progress.fetch_add(pending, std::memory_order_relaxed);
            return -1;
        }
        const int n = static_cast<int>(std::min<int64_t>(Prefilter::MAX_LANES, count - done));
        bool pass[Prefilter::MAX_LANES];
        prefilter.run(walker, n, pass);
        for (int i = 0; i < n; ++i) {
            if (!pass[i]) continue;
            Seed seed(first + done + i);
            Instance run(seed);
            if (check(run)) {
                progress.fetch_add(pending + static_cast<uint64_t>(i), std::memory_order_relaxed);
                return first + done + i;
            }
        }
        pending += static_cast<uint64_t>(n);
        if (pending >= PROGRESS_BATCH) {
            progress.fetch_add(pending, std::memory_order_relaxed);
            pending = 0;
        }
        done += n;
    }
}

int64_t scanPlain(const FullCheck& check, int64_t first, int64_t count, const std::atomic<bool>& stop,
                  std::atomic<uint64_t>& progress) {
    Seed seed(first);
    Instance run(seed);
    uint64_t pending = 0;
    for (int64_t i = 0; i < count; ++i) {
        if (stop.load(std::memory_order_relaxed)) {
            progress.fetch_add(pending, std::memory_order_relaxed);
            return -1;
        }
        if (check(run)) {
            progress.fetch_add(pending, std::memory_order_relaxed);
            return first + i;
        }
        if (++pending == PROGRESS_BATCH) {
            progress.fetch_add(PROGRESS_BATCH, std::memory_order_relaxed);
            pending = 0;
        }
        advanceRun(run, seed);
    }
    progress.fetch_add(pending, std::memory_order_relaxed);
    return -1;
}

}  // namespace

int64_t scanRange(const FilterConfig& config, const Prefilter* prefilter, int64_t first, int64_t count,
                  const std::atomic<bool>& stop, std::atomic<uint64_t>& progress) {
    const FullCheck check(config);
    if (prefilter && !prefilter->checks.empty())
        return scanBatches(check, *prefilter, first, count, stop, progress);
    return scanPlain(check, first, count, stop, progress);
}
