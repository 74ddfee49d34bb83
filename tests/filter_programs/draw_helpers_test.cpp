// The matcher's draw routines: redraw keys, exclusions, links, placeholders and the 16-bit decisions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter_fixtures.h"
#include "filter_programs/draw_helpers.h"

namespace {

bool none(int) { return false; }

FilterProgram::StreamKeys keysFor(const std::string& key) {
    FilterProgram::StreamKeys keys;
    keys.set(key);
    return keys;
}

// The first number of the generator for the node's next draw, the long way.
double nextDraw(double state, double hashedSeed) {
    double copy = state;
    LuaRandom rng(stepNode(copy, hashedSeed));
    return rng.random();
}

TEST(DrawHelpers, PickWithPadOnAnEmptyListDrawsNothing) {
    Seed seed("PICK");
    Instance run(seed);
    auto keys = keysFor("Tag1");
    double* node = run.node_ref(keys.key);
    const double before = *node;
    EXPECT_EQ(pick(run, keys, node, {}, true, &none), -1);
    EXPECT_EQ(*node, before);
}

TEST(DrawHelpers, PickWithPadRedrawsUpToAThousandTimes) {
    Seed seed("PICK");
    Instance run(seed);
    auto keys = keysFor("Tag1");
    double* node = run.node_ref(keys.key);
    const double before = *node;
    EXPECT_EQ(pick(run, keys, node, {-1, -1, -1}, true, &none), -1);
    EXPECT_NE(*node, before);
    // Every redraw stream 2..1000 was drawn once; keys from 10 on are written in decimal.
    for (const char* suffix : {"_resample2", "_resample9", "_resample10", "_resample100", "_resample1000"}) {
        std::string key = std::string("Tag1") + suffix;
        double expected = pseudohash_from(key, seed.pseudohash(static_cast<int>(key.size())));
        expected = nextStreamState(expected);
        EXPECT_EQ(*run.node_ref(key), expected) << key;
    }
    std::string beyond = "Tag1_resample1001";
    EXPECT_EQ(run.nodeMap.count(beyond), 0u);
}

TEST(DrawHelpers, PickWithPadContinuesTheRedrawStreams) {
    // The second pick with the same keys continues where the first left its
    // redraw streams: as the big-blind tag after the small-blind tag.
    Seed seed("AB12");
    Instance run(seed);
    auto keys = keysFor("Joker1sho1");
    std::vector<int32_t> pool = {7, -1, -1, -1, -1, -1, -1, -1};
    double* node = run.node_ref(keys.key);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(pick(run, keys, node, pool, true, &none), 7);
    // An excluded candidate is redrawn like a placeholder.
    std::vector<int32_t> two = {3, 4};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(pick(run, keys, node, two, true, [](int x) { return x == 3; }), 4);
}

TEST(DrawHelpers, PickWithoutPadDrawsOnceFromWhatIsLeft) {
    Seed seed("PICK2");
    Instance run(seed);
    auto keys = keysFor("Voucher1");
    double* node = run.node_ref(keys.key);
    const double before = *node;
    EXPECT_EQ(pick(run, keys, node, {-1, 5, -1}, false, [](int x) { return x == 5; }), -1);
    EXPECT_EQ(*node, before) << "nothing left: the node stays";

    const double r = nextDraw(*node, run.hashedSeed);
    const std::vector<int32_t> left = {10, 12, 13};
    int32_t got = pick(run, keys, node, {10, -1, 11, 12, 13}, false, [](int x) { return x == 11; });
    EXPECT_EQ(got, left[static_cast<size_t>(r * 3.0)]);
    EXPECT_EQ(run.nodeCount, 1) << "no redraw key without pad";
}

TEST(DrawHelpers, DrawWeightedReadsTheTableFromItsEnd) {
    Seed seed("WEIGH");
    Instance run(seed);
    double* node = run.node_ref("w");
    const int32_t ids[4] = {1, 2, 3, 4};
    const double cumulative[4] = {10, 20, 30, 40};
    for (int i = 0; i < 200; ++i) {
        const double r = nextDraw(*node, run.hashedSeed);
        const double target = 40 - 40 * r;
        int expected = target <= 10 ? 1 : target < 20 ? 2 : target < 30 ? 3 : 4;
        ASSERT_EQ(drawWeighted(run, node, ids, cumulative, 4), expected) << "r " << r;
    }
}

TEST(DrawHelpers, DrawWeightedEdgeCases) {
    Seed seed("EDGE");
    Instance run(seed);
    double* node = run.node_ref("w");
    const double before = *node;
    EXPECT_EQ(drawWeighted(run, node, nullptr, nullptr, 0), -1);
    EXPECT_EQ(*node, before);

    // Total 0: every target is 0, so position 0 always.
    const int32_t ids[3] = {8, 9, 10};
    const double zeros[3] = {0, 0, 0};
    EXPECT_EQ(drawWeighted(run, node, ids, zeros, 3), 8);
    const int32_t placeholderFirst[3] = {-1, 9, 10};
    const double advanced = *node;
    EXPECT_EQ(drawWeighted(run, node, placeholderFirst, zeros, 3), -1);
    double expected = advanced;
    for (int i = 0; i < 1000; ++i) expected = nextStreamState(expected);
    EXPECT_EQ(*node, expected) << "a thousand attempts on the same node";

    // A weighted placeholder is drawn again on the same node.
    const int32_t withPlaceholder[2] = {-1, 5};
    const double sums[2] = {30, 40};
    for (int i = 0; i < 50; ++i) EXPECT_EQ(drawWeighted(run, node, withPlaceholder, sums, 2), 5);
}

TEST(DrawHelpers, WeightedPoolExclusionsAndLinks) {
    // "x" is not in the pool but links into it; "b" links to "a" and is in it.
    auto data = gameData(
        "gamedata 1\nweights 1\n"
        "legendary Joker4 a *20 b *30 c d\n"
        "link x *0 a *100 c\n"
        "link b *50 a\n");
    auto program = compile("", data);
    ASSERT_TRUE(program);
    const FilterProgram::WPool& pool = program->tables.weightLegendaryPool;
    const int32_t a = data->idOf("a"), b = data->idOf("b"), c = data->idOf("c"), x = data->idOf("x");
    Seed seed("LINKS");

    // Draws of the pool with `excluded` equal draws over the table `weights`.
    auto expectSame = [&](std::vector<int32_t> excluded, std::vector<double> weights) {
        Instance one(seed);
        Instance two(seed);
        double* n1 = one.node_ref("k");
        double* n2 = two.node_ref("k");
        std::vector<double> cumulative;
        double sum = 0;
        for (double w : weights) cumulative.push_back(sum = sum + w);
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(drawWeighted(one, n1, pool, *data, excluded.data(), static_cast<int32_t>(excluded.size())),
                      drawWeighted(two, n2, pool.ids.data(), cumulative.data(), 4));
    };
    expectSame({}, {10, 20, 30, 30});
    expectSame({x}, {0, 20, 100, 30});   // links replace the weights
    expectSame({b}, {50, 0, 30, 30});    // ... and the excluded one drops out
    expectSame({x, a}, {0, 20, 100, 30});
    expectSame({b, x}, {0, 0, 100, 30});  // later links win
    expectSame({a, c}, {0, 20, 0, 30});
    expectSame({x, b, a}, {0, 0, 100, 30});  // an excluded item stays at 0 though linked to

    // x and b reach the pool through their links; c_soul links nowhere.
    EXPECT_TRUE(poolReaches(pool, *data, x));
    EXPECT_TRUE(poolReaches(pool, *data, b));
    EXPECT_TRUE(poolReaches(pool, *data, a));
    EXPECT_FALSE(poolReaches(pool, *data, data->idOf("c_soul")));
    EXPECT_FALSE(poolReaches(pool, *data, -1));
    EXPECT_FALSE(poolReaches(pool, *data, data->idOf("d") + 1000));

    // An exclusion that cannot reach the pool leaves it as it is, uncopied.
    const int32_t unreachable[3] = {data->idOf("c_soul"), -1, data->idOf("d") + 1000};
    Instance one(seed);
    Instance two(seed);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(drawWeighted(one, one.node_ref("k"), pool, *data, unreachable, 3),
                  drawWeighted(two, two.node_ref("k"), pool, *data, nullptr, 0));
}

TEST(DrawHelpers, LuaRandomDecideAgreesWithTheGenerator) {
    Seed seed("DECIDE");
    Instance run(seed);
    double* node = run.node_ref("d");
    for (int i = 0; i < 2000; ++i) {
        const double v = stepNode(*node, run.hashedSeed);
        LuaRandom rng(v);
        const double r = rng.random();
        auto decide = [](double x) { return static_cast<int>(x * 37.0); };
        ASSERT_EQ(luaRandomDecide(v, decide), decide(r));
        ASSERT_EQ(luaRandomDecide(v, [](double x) { return x > 0.5; }), r > 0.5);
    }
    EXPECT_EQ(luaRandomDecide(0.25, [](double x) { return static_cast<int>(x * 0.0); }), 0);
}

TEST(DrawHelpers, StepPositionTakesTheLargestThresholdAtOrBelow) {
    GameData::Steps steps;
    steps.thresholds = {0, 0.25, 0.5, 0.75};
    steps.ids = {10, 11, 12, 13};
    struct Case {
        double x;
        int32_t position;
    };
    for (Case c : {Case{0, 0}, Case{0.1, 0}, Case{0.25, 1}, Case{0.4999, 1}, Case{0.5, 2}, Case{0.9999, 3}})
        EXPECT_EQ(stepPosition(steps, c.x), c.position) << c.x;
    // The built-in edition table: exactly 0.997 is Polychrome, not Negative.
    const auto& editions = GameData::vanilla()->editionSteps;
    EXPECT_EQ(editions.ids[static_cast<size_t>(stepPosition(editions, 0.997))], vanillaId("e_polychrome"));
    EXPECT_EQ(editions.ids[static_cast<size_t>(stepPosition(editions, 0.96))], -1);
}

}  // namespace
