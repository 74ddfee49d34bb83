// Warm matching allocates nothing: counts every heap allocation of this test binary.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "facts_fixtures.h"
#include "filter_fixtures.h"
#include "filter_programs/seed_facts.h"

// The one replacement of the global allocation functions in this binary.
#include "support/allocation_counter.h"

namespace {

// A run keeps its first 64 streams inline and only further ones in a map of
// its own; the facts must allocate nothing, so every seed whose run kept its
// streams inline must have allocated nothing at all.
struct Tally {
    long allocations = 0;  // over the seeds whose runs stayed inline
    int inlineSeeds = 0;
    int allocatingSeeds = 0;
};

template <class Fill>
Tally allocationsOf(const std::vector<long long>& seeds, Fill fill) {
    Tally tally;
    for (long long position : seeds) {
        Seed seed(position);
        Instance run(seed);
        const long before = allocation_counter::count.load();
        fill(run);
        const long made = allocation_counter::count.load() - before;
        if (run.nodeMap.empty()) {
            tally.allocations += made;
            ++tally.inlineSeeds;
            tally.allocatingSeeds += made > 0;
        }
    }
    return tally;
}

TEST(MatcherAllocations, WarmMatchingAllocatesNothing) {
    const char* programs[] = {
        "soul legendary=j_perkeo ante=1",
        "joker j_joker within=10 ante=2",
        "joker j_joker within=10 ante=2 edition=e_foil\ncard c_fool from=shop within=10 ante=2",
        "tag tag_double ante=1-8 blind=big\nvoucher v_hone ante=1-8\nboss bl_wall ante=2-8",
        "pack p_arcana_mega within=6 ante=1-8\njoker j_greedy_joker from=buffoon packs=3 ante=1-8",
        ("card c_fool from=arcana packs=3 ante=1-8\ncard c_jupiter packs=2 ante=1-8\n"
         "card c_soul from=spectral packs=2 ante=1-8"),
        "assume showman\nsoul packs=1 ante=1-8\nsoul legendary=j_caino edition=e_base ante=3",
    };
    const std::vector<long long> warm = spreadSeeds(3000, 61);
    const std::vector<long long> seeds = spreadSeeds(3000, 62);
    for (const char* text : programs) {
        auto program = compile(text);
        ASSERT_TRUE(program) << text;
        auto match = [&program](Instance& run) { program->matches(run); };
        allocationsOf(warm, match);
        // Lists grow only when a seed needs more of them than every seed
        // before it; once grown, they serve any seed without allocating.
        Tally fresh = allocationsOf(seeds, match);
        EXPECT_LE(fresh.allocatingSeeds, 2) << text;
        EXPECT_GT(fresh.inlineSeeds, 2900) << text;
        EXPECT_EQ(allocationsOf(seeds, match).allocations, 0) << text;
    }
}

TEST(MatcherAllocations, ReusedFactsRefillInPlace) {
    // What the description asks for in ante 1, on facts reused seed after seed.
    auto program = everythingProgram();
    SeedFacts facts;
    auto fill = [&](Instance& run) {
        facts.reset(program.get(), &run);
        facts.needTags();
        facts.needVouchers();
        facts.needBosses();
        facts.needShop(1, 10);
        facts.needPacks(1, 4);
        facts.needBuffoon(1, 4);
        facts.needSouls(1, 2);
        facts.soulEdition(1, 2);
        for (int kind = 1; kind <= 3; ++kind) facts.needCardPacks(1, kind, 2);
        facts.legend(2);
        facts.reset(nullptr, nullptr);
    };
    allocationsOf(spreadSeeds(1000, 63), fill);
    Tally fresh = allocationsOf(spreadSeeds(1000, 64), fill);
    EXPECT_LE(fresh.allocatingSeeds, 2);
    EXPECT_GT(fresh.inlineSeeds, 100);
    EXPECT_EQ(allocationsOf(spreadSeeds(1000, 64), fill).allocations, 0);
}

}  // namespace
