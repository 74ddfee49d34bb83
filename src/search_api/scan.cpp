// The range scan: consecutive positions through the Prefilter (when it has
// checks) and the full check, with progress counted in batches.
#include <algorithm>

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

// Makes a run a fresh run of its seed's current position: only what a check
// can change is reset; the matcher writes only stream states, zarnithFilter
// works on a copy.
void resetRun(Instance& run, Seed& seed) {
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

void advanceRun(Instance& run, Seed& seed) {
    seed.next();
    resetRun(run, seed);
}

// Moves a seed forward to the target position; within a run of 8-character
// seeds that share their last seven characters it jumps in one step.
void walkTo(Seed& seed, int64_t& at, int64_t target) {
    while (at < target) {
        if (seed.length == SEED_MAX_LENGTH) {
            const int64_t room = SEED_ALPHABET - 1 - seed.chars[SEED_MAX_LENGTH - 1];
            const int64_t steps = std::min(room, target - at);
            if (steps > 0) {
                seed.raiseFirst(static_cast<int>(steps));
                at += steps;
                continue;
            }
        }
        seed.next();
        ++at;
    }
}

// The fresh runs of the prefilter's survivors: one Seed that follows them
// (its pseudohash cache stays warm across neighbours) and one Instance reset
// for each, as the plain path resets its run.
class SurvivorRuns {
public:
    explicit SurvivorRuns(int64_t first) : seed_(static_cast<long long>(first)), at_(first), run_(seed_) {}

    Instance& at(int64_t position) {
        if (position != at_) {
            walkTo(seed_, at_, position);
            resetRun(run_, seed_);
        }
        return run_;
    }

private:
    Seed seed_;
    int64_t at_;
    Instance run_;
};

static_assert(PROGRESS_BATCH % Prefilter::MAX_STRETCH == 0 && Prefilter::MAX_STRETCH % Prefilter::MAX_LANES == 0,
              "stretches gather progress where batches of eight would");

int64_t scanBatches(const FullCheck& check, const Prefilter& prefilter, int64_t first, int64_t count,
                    const std::atomic<bool>& stop, std::atomic<uint64_t>& progress) {
    Seed walker(first);
    Prefilter::Stretch scratch;
    bool pass[Prefilter::MAX_STRETCH];
    SurvivorRuns survivors(first);
    uint64_t pending = 0;
    // Stretches of 8, 8, 16, 32, 64, 128 and then 256 positions: a range that
    // ends at an early match computes few verdicts past it, the stop flag is
    // tested once per stretch, and every stretch ends where a batch of eight
    // would, so 4096 seeds of progress gather at the same positions.
    for (int64_t done = 0;;) {
        if (stop.load(std::memory_order_relaxed) || done >= count) {
            progress.fetch_add(pending, std::memory_order_relaxed);
            return -1;
        }
        const int64_t stretch = std::min<int64_t>(Prefilter::MAX_STRETCH, std::max<int64_t>(done, Prefilter::MAX_LANES));
        const int n = static_cast<int>(std::min<int64_t>(stretch, count - done));
        prefilter.runStretch(walker, n, pass, scratch);
        for (int i = 0; i < n; ++i) {
            if (!pass[i]) continue;
            if (check(survivors.at(first + done + i))) {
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
