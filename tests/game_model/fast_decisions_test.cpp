// Tests of the fast paths' shared decisions against the run simulator's own draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game_model/fast_decisions.h"
#include "game_model/instance.h"
#include "game_model/pools.h"
#include "game_model/stream_keys.h"
#include "game_model/seed.h"
#include "game_model/stream_probe.h"

namespace {

// A uniform pick through the shared redraw loop, on the streams of `run`.
template <size_t N>
Item sharedPick(Instance& run, const std::string& key, const std::array<Item, N>& pool) {
    const int count = static_cast<int>(N);
    auto accepts = [&run, &pool](int row) {
        const Item item = pool[static_cast<size_t>(row)];
        return item != RETRY && (run.showman || !run.locked[item]);
    };
    const int first = uniformIndex(stepNode(*run.node_ref(key), run.hashedSeed), count);
    if (accepts(first)) return pool[static_cast<size_t>(first)];
    auto nearState = [&run, &key](int n) { return run.node_ref(key + "_resample" + std::to_string(n)); };
    return pool[static_cast<size_t>(redrawRow(run, key.data(), key.size(), count, nearState, accepts).row)];
}

// The redraw loop picks what Instance::randchoice picks, draw for draw: two
// picks in a row on the same streams, over locked tag and voucher pools.
TEST(FastDecisions, RedrawsAgreeWithTheSimulator) {
    int redrawn = 0;
    for (long long position = 4000; position < 7000; ++position) {
        Seed seed(position);
        Instance literal(seed), shared(seed);
        applyFreshRunLocks(literal);
        applyFreshRunLocks(shared);
        for (int ante : {1, 3}) {
            const std::string tagKey = "Tag" + std::to_string(ante);
            const std::string voucherKey = "Voucher" + std::to_string(ante);
            for (int draw = 0; draw < 2; ++draw) {
                const Item tag = literal.randchoice(tagKey, TAGS);
                ASSERT_EQ(sharedPick(shared, tagKey, TAGS), tag) << position << " " << ante;
                const Item voucher = literal.randchoice(voucherKey, VOUCHERS);
                ASSERT_EQ(sharedPick(shared, voucherKey, VOUCHERS), voucher) << position << " " << ante;
            }
            redrawn += hasStream(literal, tagKey + "_resample2");
            for (int n = 2; n <= 9; ++n) {
                const std::string key = tagKey + "_resample" + std::to_string(n);
                const double* a = findStream(literal, key);
                const double* b = findStream(shared, key);
                ASSERT_EQ(a == nullptr, b == nullptr) << key;
                if (a) {
                    ASSERT_EQ(*a, *b) << key;
                }
            }
        }
    }
    EXPECT_GT(redrawn, 1000);  // the fresh-run locks refuse a good share of tags
}

// Past the ready-made redraws: every row locked, so both run the whole way
// and keep the last row of redraw 1000.
TEST(FastDecisions, RedrawsRunToTheLimitLikeTheSimulator) {
    for (long long position : {7LL, 123456LL, 2318107019760LL}) {
        Seed seed(position);
        Instance literal(seed), shared(seed);
        for (Item tag : TAGS) {
            literal.locked[tag] = true;
            shared.locked[tag] = true;
        }
        ASSERT_EQ(sharedPick(shared, "Tag2", TAGS), literal.randchoice("Tag2", TAGS)) << position;
        for (const char* key : {"Tag2_resample10", "Tag2_resample999", "Tag2_resample1000"}) {
            ASSERT_NE(findStream(literal, key), nullptr) << key;
            ASSERT_NE(findStream(shared, key), nullptr) << key;
            EXPECT_EQ(*findStream(literal, key), *findStream(shared, key)) << key;
        }
        EXPECT_FALSE(hasStream(shared, "Tag2_resample1001"));
    }
}

// The Soul walk answers as the full Arcana pack does and leaves the soul
// stream where the pack leaves it, with and without Showman.
TEST(FastDecisions, SoulInPackAgreesWithTheFullPack) {
    int souls = 0;
    for (bool showman : {false, true}) {
        for (long long position = 90000; position < 96000; ++position) {
            Seed seed(position);
            Instance literal(seed), shared(seed);
            literal.showman = showman;
            const int ante = 1 + static_cast<int>(position % 8);
            const int size = 1 + static_cast<int>(position % 5);
            const std::string soulKey = "soul_Tarot" + std::to_string(ante);
            const std::vector<Item> pack = literal.nextArcanaPack(size, ante);
            const bool full = std::find(pack.begin(), pack.end(), The_Soul) != pack.end();
            const bool walked = soulInPack(*shared.node_ref(soulKey), shared.hashedSeed, size, showman);
            ASSERT_EQ(walked, full) << position << " showman " << showman;
            ASSERT_EQ(*shared.node_ref(soulKey), *findStream(literal, soulKey)) << position;
            souls += full;
        }
    }
    EXPECT_GT(souls, 20);
}

TEST(FastDecisions, SoulTestIsTheFirstDrawAboveTheThreshold) {
    int above = 0;
    for (int i = 0; i <= 400000; ++i) {
        const double d = i / 400000.0;
        const bool expected = LuaRandom(d).random() > 0.997;
        ASSERT_EQ(soulFromDrawSeed(d), expected) << d;
        above += expected;
    }
    EXPECT_GT(above, 400);
}

// The weighted row agrees with the simulator's pack pick, first draw for
// first draw, and takes the first row whose running sum reaches the poll.
TEST(FastDecisions, WeightedRowAgreesWithThePackPick) {
    const auto sums = runningSums(PACKS);
    const int rows = static_cast<int>(sums.size());
    EXPECT_EQ(sums[0], 0.0);
    EXPECT_EQ(sums[1], 4.0);
    EXPECT_EQ(sums[rows - 1], 22.42);
    struct Case {
        double poll;
        int row;
    };
    const Case cases[] = {{0.0, 1}, {4.0, 1}, {4.000001, 2}, {6.0, 2}, {6.25, 3}, {22.42, 15}, {30.0, 15}};
    for (const Case& c : cases) EXPECT_EQ(weightedRow(sums.data(), rows, c.poll), c.row) << c.poll;

    for (long long position = 1; position < 20000; position += 3) {
        Seed seed(position);
        Instance literal(seed), shared(seed);
        const Item expected = literal.randweightedchoice("shop_pack1", PACKS);
        const double total = PACKS[0].weight;
        const double drawSeed = stepNode(*shared.node_ref("shop_pack1"), shared.hashedSeed);
        const int row = luaRandomDecide(drawSeed, [&sums, total](double r) {
            return weightedRow(sums.data(), static_cast<int>(sums.size()), r * total);
        });
        ASSERT_EQ(PACKS[static_cast<size_t>(row)].item, expected) << position;
    }
}

// Steps: the last threshold not above the value, by search and by count.
TEST(FastDecisions, StepIsTheLastThresholdNotAbove) {
    const double rarity[] = {0.0, std::nextafter(0.7, 2.0), std::nextafter(0.95, 2.0)};
    const double late[] = {0.5, 0.75};
    struct Case {
        const double* thresholds;
        size_t n;
        double x;
        int step;
    };
    const Case cases[] = {
        {rarity, 3, 0.0, 0},  {rarity, 3, 0.7, 0},  {rarity, 3, std::nextafter(0.7, 2.0), 1},
        {rarity, 3, 0.95, 1}, {rarity, 3, 0.99, 2}, {late, 2, 0.25, 0},
        {late, 2, 0.5, 0},    {late, 2, 0.8, 1},    {rarity, 1, 0.99, 0},
        {rarity, 0, 0.5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stepIndex(c.thresholds, c.n, c.x), c.step) << c.n << " " << c.x;
        const int atMost = static_cast<int>(std::count_if(c.thresholds, c.thresholds + c.n,
                                                          [&c](double t) { return t <= c.x; }));
        EXPECT_EQ(stepFromCount(atMost), c.step) << c.n << " " << c.x;
    }
}

}  // namespace
