// No heap allocation per seed: every benchmarked path, once warm, scans
// 100,000 seeds without one. Counts every allocation of this test binary.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "search_api/legacy_filter.h"
#include "search_api/prefilter.h"
#include "search_api/search_job.h"
#include "veltrane.h"

// The one replacement of the global allocation functions in this binary.
#include "support/allocation_counter.h"

namespace {

// Positions per measured scan.
constexpr int64_t SEEDS = 100000;
// The measured ranges start at an 8-character seed's position.
const int64_t FIRST = Seed(std::string("1111A111")).getID();

// Scans count positions, going on after each match as the benchmarks do.
int64_t scanAll(const FilterConfig& config, const Prefilter* prefilter, int64_t first, int64_t count) {
    // The stop flag is never raised and the progress count is thrown away; only allocations matter
    // here.
    const std::atomic<bool> never{false};
    std::atomic<uint64_t> progress{0};
    int64_t matches = 0;
    // Each match restarts the scan one past it, and a break skips the increment. Matches at
    // first+5 and first+9 give two calls returning them, then a third returning -1, for 2.
    for (const int64_t end = first + count; first < end; ++matches) {
        const int64_t found = scanRange(config, prefilter, first, end - first, never, progress);
        if (found < 0) break;
        first = found + 1;
    }
    return matches;
}

// Allocations over SEEDS seeds after a warm-up scan of the same length.
long allocationsOfScan(const FilterConfig& config, const Prefilter* prefilter) {
    // The warm-up lets one-time allocations happen uncounted, such as the static key arrays
    // fixedCriteriaStreams builds on first use.
    scanAll(config, prefilter, FIRST, SEEDS);
    const long before = allocation_counter::count.load();
    // The counted scan covers the next SEEDS positions, not the warm-up's.
    scanAll(config, prefilter, FIRST + SEEDS, SEEDS);
    return allocation_counter::count.load() - before;
}

// Everything else keeps its default: no souls, every flag false, no program.
FilterConfig fixedCriteria(Item tag, Item voucher, Item pack) {
    FilterConfig config;
    config.tag = tag;
    config.voucher = voucher;
    config.pack = pack;
    return config;
}

// A 100-character string exceeds any common small-string buffer, so a zero delta here would mean
// the counter is not wired in.
TEST(Allocations, TheCounterSeesAllocations) {
    const long before = allocation_counter::count.load();
    std::string text(100, 'x');
    EXPECT_GT(allocation_counter::count.load() - before, 0);
    EXPECT_EQ(text.size(), 100u);
}

TEST(Allocations, PrefilterScanThroughScanRange) {
    const FilterConfig configs[] = {
        fixedCriteria(Charm_Tag, RETRY, RETRY),
        fixedCriteria(RETRY, Telescope, RETRY),
        fixedCriteria(RETRY, RETRY, Mega_Buffoon_Pack),
        fixedCriteria(Charm_Tag, Telescope, Mega_Buffoon_Pack),
    };
    for (const FilterConfig& config : configs) {
        const Prefilter prefilter(config);
        // Without checks scanRange would take the plain path, and the test would not measure the
        // batch scan.
        ASSERT_FALSE(prefilter.checks.empty());
        EXPECT_EQ(allocationsOfScan(config, &prefilter), 0);
    }
}

// There is no warm-up, so the stretches must not allocate from the first call. `done` steps by
// whole stretches, so the last one may run past SEEDS.
TEST(Allocations, PrefilterVerdictsAlone) {
    const FilterConfig config = fixedCriteria(Charm_Tag, Telescope, Mega_Buffoon_Pack);
    const Prefilter prefilter(config);
    Seed walker(static_cast<long long>(FIRST));
    Prefilter::Stretch scratch;
    bool pass[Prefilter::MAX_STRETCH];
    const long before = allocation_counter::count.load();
    for (int64_t done = 0; done < SEEDS; done += Prefilter::MAX_STRETCH)
        prefilter.runStretch(walker, Prefilter::MAX_STRETCH, pass, scratch);
    EXPECT_EQ(allocation_counter::count.load() - before, 0);
}

// With no prefilter and no fixed criteria, every text takes the plain path as a program-only
// check, with the primer learning its keys.
TEST(Allocations, MatcherAndLegacyCriteriaThroughScanRange) {
    const char* programs[] = {
        "soul legendary=j_perkeo ante=1",
        "joker j_blueprint within=10 ante=1-2",
        ("boss bl_club ante=2; voucher v_grabber ante=1; tag tag_double blind=big ante=1; "
         "joker j_egg from=buffoon packs=2 ante=1"),
    };
    for (const char* text : programs) {
        std::string error;
        FilterConfig config;
        config.program = FilterProgram::parse(text, error, nullptr);
        ASSERT_TRUE(config.program) << error;
        EXPECT_EQ(allocationsOfScan(config, nullptr), 0) << text;
    }
    // These go through zarnithFilter on the plain path; souls primes the soul key and observatory
    // the voucher keys.
    FilterConfig souls;
    souls.souls = 1;
    souls.perkeo = true;
    EXPECT_EQ(allocationsOfScan(souls, nullptr), 0) << "souls=1 perkeo";
    FilterConfig observatory;
    observatory.observatory = true;
    EXPECT_EQ(allocationsOfScan(observatory, nullptr), 0) << "observatory";
}

// A running search's workers: between two readings of the progress at least
// 100,000 seeds apart, nothing is allocated (the polling thread included).
TEST(Allocations, SearchWorkersInTheirSteadyState) {
    // Zero-initialised, so unset texts are null and unset flags are off.
    zn_params params{};
    params.apiVersion = 4;
    params.threads = 2;
    params.tag = "tag_charm";
    params.voucher = "v_telescope";
    params.pack = "p_buffoon_mega";
    params.souls = 2;
    params.perkeo = 1;
    zn_job* job = zn_search_start(&params);
    ASSERT_NE(job, nullptr);
    uint64_t progress = 0;
    // Returns when the search leaves ZN_RUNNING, progress reaches `target`, or 60 seconds pass;
    // each poll refreshes `progress`.
    auto waitFor = [&](uint64_t target) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (zn_search_poll(job, nullptr, &progress) == ZN_RUNNING && progress < target &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    waitFor(2 * SEEDS);
    const uint64_t from = progress;
    const long before = allocation_counter::count.load();
    // The window includes the polling thread's own poll, clock and sleep calls.
    waitFor(from + SEEDS);
    const long made = allocation_counter::count.load() - before;
    // Workers publish progress in batches of PROGRESS_BATCH, so `scanned` usually exceeds SEEDS.
    const uint64_t scanned = progress - from;
    // Freeing raises the stop flag and joins both workers before the checks.
    zn_search_free(job);
    // A match or the deadline can end the window early; this catches a window too short to mean
    // anything.
    EXPECT_GE(scanned, static_cast<uint64_t>(SEEDS));
    EXPECT_EQ(made, 0);
}

}  // namespace
