// The block arithmetic of the worker loop and the range scan.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "filter_programs/filter_program.h"
#include "game_model/instance.h"
#include "search_api/legacy_filter.h"
#include "search_api/search_job.h"

namespace {

// From nearEnd below, BLOCK_SIZE is 10 + 1048566 = 1048576, and since the counts must add up to N,
// N = 2210719 * 1048576 + 133616. For N - BLOCK_SIZE + 1, the seeds up to N fill exactly one
// block, so the wrap falls on a boundary; for N - 133615, the first block holds 133616 seeds
// before the wrap; 1048577 is BLOCK_SIZE + 1.
TEST(Blocks, CoverTheWalkOnceWithTheWrapSplit) {
    EXPECT_EQ(BLOCK_COUNT, 2210720);
    const int64_t N = SEED_SPACE_SIZE;
    // The first and last seeds, seeds near the end (one whose wrap falls on a
    // block boundary, one whose first block is as short as the last block), and
    // seeds elsewhere.
    const int64_t starts[] = {1, 2, N - 9, N, N - BLOCK_SIZE + 1, N - 133615, 1048577, N / 2 + 12345};
    for (int64_t start : starts) {
        int64_t total = 0, splits = 0;
        // Follows the walk independently of blockRanges; after N it goes on from 1, so each part
        // must begin where the last one ended.
        int64_t expectedNext = start;  // the walk's next position
        for (int64_t b = 0; b < BLOCK_COUNT; ++b) {
            BlockRanges r = blockRanges(start, b);
            ASSERT_TRUE(r.parts == 1 || r.parts == 2);
            // Every block holds BLOCK_SIZE seeds except the last one, which holds the 133616 left
            // over, whatever the start.
            ASSERT_EQ(r.count[0] + (r.parts == 2 ? r.count[1] : 0), b < BLOCK_COUNT - 1 ? BLOCK_SIZE : 133616);
            // A wrapped block must end its first part at N and start its second at 1.
            if (r.parts == 2) {
                // A wrapped block: up to the last seed, then on from the first.
                ASSERT_EQ(r.first[0] + r.count[0] - 1, N) << "start " << start << " block " << b;
                ASSERT_EQ(r.first[1], 1);
                ++splits;
            }
            for (int part = 0; part < r.parts; ++part) {
                ASSERT_EQ(r.first[part], expectedNext) << "start " << start << " block " << b;
                ASSERT_GE(r.count[part], 1);
                ASSERT_LE(r.first[part] + r.count[part] - 1, N);
                total += r.count[part];
                expectedNext = r.first[part] + r.count[part];
                if (expectedNext > N) expectedNext = 1;
            }
        }
        // Seeing N seeds in all and arriving back at the start proves that each seed was covered
        // once.
        EXPECT_EQ(total, N);
        EXPECT_EQ(expectedNext, start);
        // Only a walk whose wrap falls inside a block splits one.
        EXPECT_EQ(splits, start == 1 || (N - start + 1) % BLOCK_SIZE == 0 ? 0 : 1) << start;
    }
    // From N - 9, the first block takes the 10 seeds N-9 to N, then 1048566 from seed 1, for
    // BLOCK_SIZE in total.
    BlockRanges nearEnd = blockRanges(N - 9, 0);
    ASSERT_EQ(nearEnd.parts, 2);
    EXPECT_EQ(nearEnd.first[0], N - 9);
    EXPECT_EQ(nearEnd.count[0], 10);
    EXPECT_EQ(nearEnd.first[1], 1);
    EXPECT_EQ(nearEnd.count[1], 1048566);
    // From start 1 no block wraps, so the last block is one part of 133616 seeds.
    EXPECT_EQ(blockRanges(1, BLOCK_COUNT - 1).count[0], 133616);
}

// The first position of the range that the full check accepts, found plainly.
int64_t firstMatch(const FilterConfig& config, int64_t first, int64_t count) {
    // The reference answer: a fresh Seed and Instance for each position and the full check, or -1
    // when nothing in the range matches.
    for (int64_t p = first; p < first + count; ++p) {
        Seed seed(static_cast<long long>(p));
        Instance run(seed);
        if (zarnithFilter(run, config) > 0) return p;
    }
    return -1;
}

// The batch path (with a prefilter) and the plain path (NULL) must both return the first match;
// progress counts the seeds examined before the match, so a match at first + k gives k, and no
// match gives count. The last range ends at N - 1.
TEST(ScanRange, BatchAndPlainPathsFindTheFirstMatch) {
    FilterConfig config;
    config.tag = Charm_Tag;
    config.voucher = Hieroglyph;
    Prefilter prefilter(config);
    ASSERT_FALSE(prefilter.checks.empty());
    for (int64_t first : {int64_t{1}, int64_t{77777}, int64_t{SEED_SPACE_SIZE - 3000}}) {
        const int64_t count = 3000;
        const int64_t expected = firstMatch(config, first, count);
        std::atomic<bool> stop{false};
        std::atomic<uint64_t> batchProgress{0}, plainProgress{0};
        EXPECT_EQ(scanRange(config, &prefilter, first, count, stop, batchProgress), expected);
        EXPECT_EQ(scanRange(config, nullptr, first, count, stop, plainProgress), expected);
        const uint64_t examined = expected < 0 ? count : static_cast<uint64_t>(expected - first);
        EXPECT_EQ(batchProgress.load(), examined);
        EXPECT_EQ(plainProgress.load(), examined);
    }
}

// Every position whose fresh run the config matches, one run per seed.
std::vector<int64_t> everyMatch(const FilterConfig& config, int64_t first, int64_t count) {
    // One Seed is advanced with next() instead of being rebuilt from each position, so it walks in
    // the same order as the scan.
    std::vector<int64_t> found;
    Seed seed(static_cast<long long>(first));
    for (int64_t p = first; p < first + count; ++p, seed.next()) {
        // A program without fixed criteria is decided by the program alone; otherwise a fresh
        // Instance goes through the full check, as in firstMatch.
        const bool match = config.program && !config.hasFixedCriteria() ? config.program->matches(seed)
                                                                        : zarnithFilter(Instance(seed), config) > 0;
        if (match) found.push_back(p);
    }
    return found;
}

// A sink that records every reported position and returns true so that the scan goes on.
bool collect(int64_t position, void* context) {
    static_cast<std::vector<int64_t>*>(context)->push_back(position);
    return true;
}

// The plain path computes the first streams of several seeds ahead and the
// matcher draws shop streams ahead; neither may change a verdict, whatever
// keys the previous seeds opened.
TEST(ScanRangeEach, ReportsEveryMatchOfTheFreshRuns) {
    // Programs that draw from souls, shops, bosses, vouchers, tags and packs, across one or two
    // antes, to reach each kind of stream that is drawn ahead.
    const char* const programs[] = {
        "soul legendary=j_perkeo ante=1",
        "joker j_blueprint within=10 ante=1-2",
        ("boss bl_club ante=2; voucher v_grabber ante=1; tag tag_double blind=big ante=1; "
         "joker j_egg from=buffoon packs=2 ante=1"),
        "tag tag_charm ante=1",
        "joker j_joker within=4 ante=1; card c_mercury from=shop within=6 ante=1-2",
        "joker j_blueprint edition=e_foil within=12 ante=2",
    };
    for (const char* text : programs) {
        std::string error;
        FilterConfig config;
        config.program = FilterProgram::parse(text, error, nullptr);
        ASSERT_TRUE(config.program) << text << ": " << error;
        // The second range starts at the position of seed 1111A111.
        for (int64_t first : {int64_t{1}, static_cast<int64_t>(Seed(std::string("1111A111")).getID())}) {
            const int64_t count = 2500;
            std::vector<int64_t> found;
            std::atomic<bool> stop{false};
            std::atomic<uint64_t> progress{0};
            // The sink never stops the scan, so it returns -1 and counts all 2500 seeds as
            // examined.
            EXPECT_EQ(scanRangeEach(config, nullptr, first, count, stop, progress, collect, &found), -1);
            EXPECT_EQ(found, everyMatch(config, first, count)) << text;
            EXPECT_EQ(progress.load(), static_cast<uint64_t>(count));
        }
    }
}

// With a fixed tag, both the prefilter path and the plain path must report the same matches as the
// fresh runs.
TEST(ScanRangeEach, FixedCriteriaOnBothPathsAndTheStopAtAMatch) {
    FilterConfig config;
    config.tag = Charm_Tag;
    Prefilter prefilter(config);
    const int64_t first = 77777;
    const int64_t count = 3000;
    const std::vector<int64_t> expected = everyMatch(config, first, count);
    ASSERT_GT(expected.size(), 2u);
    for (const Prefilter* path : {static_cast<const Prefilter*>(&prefilter), static_cast<const Prefilter*>(nullptr)}) {
        std::vector<int64_t> found;
        std::atomic<bool> stop{false};
        std::atomic<uint64_t> progress{0};
        EXPECT_EQ(scanRangeEach(config, path, first, count, stop, progress, collect, &found), -1);
        EXPECT_EQ(found, expected);
        EXPECT_EQ(progress.load(), static_cast<uint64_t>(count));
        // A sink that says stop ends the scan there, as scanRange does.
        auto stopAtSecond = [](int64_t, void* context) { return ++*static_cast<int*>(context) < 2; };
        // The lambda returns false on its second call, so the scan ends at the second match and
        // returns it; progress counts only the seeds before it, expected[1] - first.
        int seen = 0;
        std::atomic<uint64_t> stopped{0};
        EXPECT_EQ(scanRangeEach(config, path, first, count, stop, stopped, stopAtSecond, &seen), expected[1]);
        EXPECT_EQ(stopped.load(), static_cast<uint64_t>(expected[1] - first));
    }
}

// With no criteria the first position matches at once, and a match is not counted as progress, so
// progress stays 0.
TEST(ScanRange, NoCriteriaMatchesTheFirstPosition) {
    FilterConfig none;
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> progress{0};
    EXPECT_EQ(scanRange(none, nullptr, 500, 10, stop, progress), 500);
    EXPECT_EQ(progress.load(), 0u);
}

// A stop flag that is already set ends both paths before any seed is examined.
TEST(ScanRange, StopFlagEndsTheScan) {
    FilterConfig never;
    never.voucher = Petroglyph;  // locked at the start of a run
    Prefilter prefilter(never);
    std::atomic<bool> stop{true};
    std::atomic<uint64_t> progress{0};
    EXPECT_EQ(scanRange(never, &prefilter, 1, 100000, stop, progress), -1);
    EXPECT_EQ(scanRange(never, nullptr, 1, 100000, stop, progress), -1);
    EXPECT_EQ(progress.load(), 0u);
}

// A criterion that never holds lets the scan examine all 20000 seeds, and each one is counted.
TEST(ScanRange, CountsEveryExaminedSeedWithoutAMatch) {
    FilterConfig never;
    never.voucher = Petroglyph;
    Prefilter prefilter(never);
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> progress{0};
    EXPECT_EQ(scanRange(never, &prefilter, 1000, 20000, stop, progress), -1);
    EXPECT_EQ(progress.load(), 20000u);
}

// The poll's state table on a job whose workers have all left.
TEST(SearchPoll, StatesOfAFinishedJob) {
    // A default job with no active workers and progress at the full space reads as exhausted, and
    // the poll writes the progress out.
    zn_job exhausted;
    exhausted.progress.store(SEED_SPACE_SIZE);
    uint64_t progress = 0;
    EXPECT_EQ(zn_search_poll(&exhausted, nullptr, &progress), ZN_EXHAUSTED);
    EXPECT_EQ(progress, static_cast<uint64_t>(SEED_SPACE_SIZE));

    zn_job cancelled;
    cancelled.cancelled.store(true);
    EXPECT_EQ(zn_search_poll(&cancelled, nullptr, nullptr), ZN_CANCELLED);

    // The 6 bytes copy "7NQ1Z" with its terminator; with both found and cancelled set, the poll
    // reports found and writes the seed into out.
    zn_job found;
    std::memcpy(found.result, "7NQ1Z", 6);
    found.found.store(true);
    found.cancelled.store(true);  // found outranks cancelled
    char out[9];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(zn_search_poll(&found, out, nullptr), ZN_FOUND);
    EXPECT_STREQ(out, "7NQ1Z");

    // Active workers keep a job running, whatever the other fields hold.
    zn_job running;
    running.activeWorkers.store(2);
    EXPECT_EQ(zn_search_poll(&running, nullptr, nullptr), ZN_RUNNING);
}

}  // namespace
