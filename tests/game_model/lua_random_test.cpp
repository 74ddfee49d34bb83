// The Lua generator, its first-draw tables and the two-bound decision.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "game_model/instance.h"
#include "game_model/lua_random.h"
#include "game_model/stream_arithmetic.h"

namespace {

// Each expected value pins the generator's output for one seed. The second draw from seed 0 checks
// that state carries from one call to the next. Each luaRandomTop16 value is floor(first draw ×
// 65536) for the same seed, as a later test asserts: 0.09657393438653461 × 65536 ≈ 6329.06 gives
// 6329.
TEST(LuaRandom, KnownDraws) {
    LuaRandom zero(0.0);
    EXPECT_EQ(zero.random(), 0.794206292431241);
    EXPECT_EQ(zero.random(), 0.698852465637164);
    EXPECT_EQ(luaRandomTop16(0.0), 52049);
    EXPECT_EQ(LuaRandom(0.5).random(), 0.09657393438653461);
    EXPECT_EQ(luaRandomTop16(0.5), 6329);
    EXPECT_EQ(LuaRandom(0.47106970900910095).random(), 0.7673158708276633);
    EXPECT_EQ(luaRandomTop16(0.47106970900910095), 50286);
}

TEST(LuaRandom, StartValuesBeforeWarmUp) {
    // Seeding chains d = d*pi + e through the four registers.
    double d = 0.0;
    // luaStartValue takes the chain by reference and advances it, so register 1 starts from the
    // updated chain value e rather than from 0. Each start value is the bit pattern of the chain's
    // double.
    EXPECT_EQ(luaStartValue(d, 0), doubleBits(EULER));
    EXPECT_EQ(luaStartValue(d, 1), doubleBits(EULER * PI + EULER));
}

TEST(LuaRandom, StartValueBelowMinimumIsRaised) {
    // -0.8652559794322651 * pi + e rounds to +0.0: register 0 starts at its minimum 2.
    const double d = -0.8652559794322651;
    // A copy is taken because luaStartValue rewrites its argument, and the generator below needs
    // the untouched seed.
    double chain = d;
    EXPECT_EQ(luaStartValue(chain, 0), 2u);
    // The chain is left at the rounded value +0.0, and only the register's start value is raised.
    EXPECT_EQ(chain, 0.0);
    LuaRandom rng(d);
    // Even with a raised start value, the top-16 shortcut must match the generator's first draw.
    EXPECT_EQ(static_cast<uint16_t>(std::floor(rng.random() * 65536.0)), luaRandomTop16(d));
}

TEST(LuaRandom, Top16AgreesWithFirstDrawAndBounds) {
    std::mt19937_64 gen(777);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    for (int i = 0; i < 1000000; ++i) {
        // The first sixteen seeds are 0, 0.0625, …, 0.9375, which cover [0, 1) in even steps. The
        // rest are uniform.
        double d = i < 16 ? i * 0.0625 : uni(gen);
        double r = LuaRandom(d).random();
        uint16_t top = luaRandomTop16(d);
        // Streaming d names the failing seed. ASSERT stops the loop at the first mismatch instead
        // of reporting a million failures.
        ASSERT_EQ(static_cast<uint16_t>(std::floor(r * 65536.0)), top) << d;
        // The bounds must enclose the first draw, inclusive at both ends, because luaRandomDecide
        // tries the two ends first.
        DrawBounds b = drawBounds(d);
        ASSERT_LE(b.lo, r);
        ASSERT_LE(r, b.hi);
    }
}

TEST(LuaRandom, OtherOutputs) {
    LuaRandom a(0.25), b(0.25), c(0.25);
    // _randint returns the raw 64-bit output. A second generator with the same seed must give
    // randdblmem equal to its low 52 bits under exponent bits 0x3FF, which is a double in [1, 2).
    uint64_t raw = a._randint();
    EXPECT_EQ(b.randdblmem(), (raw & 0xFFFFFFFFFFFFFULL) | 0x3FF0000000000000ULL);
    double r = LuaRandom(0.25).random();
    // randint(3, 12) maps the first draw r to 3 + floor(10r), so r = 0.5 would give 8. Each output
    // uses its own fresh generator because every call uses up the first draw.
    EXPECT_EQ(c.randint(3, 12), 3 + static_cast<int>(10.0 * r));
}

TEST(TwoBound, PickAgreesWithGenerator) {
    std::mt19937_64 gen(99);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    int built = 0;
    for (int i = 0; i < 200000; ++i) {
        double d = uni(gen);
        // n cycles through 1..150, so indices over many pool sizes are checked.
        int n = 1 + i % 150;
        auto index = [n](double r) { return static_cast<int>(r * n); };
        bool needed = false;
        // The callback records a seed as needing the generator when it is handed a value other
        // than the two bounds. Whatever path luaRandomDecide takes, its result must equal the
        // index of the real first draw.
        int fast = luaRandomDecide(d, [&](double r) {
            if (r != drawBounds(d).lo && r != drawBounds(d).hi) needed = true;
            return index(r);
        });
        built += needed;
        ASSERT_EQ(fast, index(LuaRandom(d).random()));
    }
    // Fewer than 4000 of the 200000 seeds, under 2%, may reach past the bounds.
    EXPECT_LT(built, 200000 / 50);  // the generator is rarely needed
}

TEST(LuaRandom, Top8IsTheTopOfTheFirstDraw) {
    std::mt19937_64 gen(4242);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    for (int i = 0; i < 1000000; ++i) {
        // The fixed seeds 0, 0.5 and 1.0 include the closed upper end of [0, 1].
        const double d = i < 3 ? i * 0.5 : uni(gen);
        ASSERT_EQ(firstDrawTop8(d), static_cast<int>(std::floor(LuaRandom(d).random() * 256.0))) << d;
    }
    // Outside [0, 1] the start values may leave the table's range.
    for (double d : {-0.25, 1.5, 1e300, std::nan("")}) EXPECT_EQ(firstDrawTop8(d), -1) << d;
}

TEST(LuaRandom, Top8ManyEqualsOneAtATime) {
    std::mt19937_64 gen(99);
    // The range reaches past [0, 1], so some seeds must come back -1, as they do from the one-seed
    // version.
    std::uniform_real_distribution<double> uni(-0.1, 1.1);
    std::vector<double> seeds(1000);
    for (double& d : seeds) d = uni(gen);
    seeds[7] = std::nan("");
    seeds[8] = 0.0;
    seeds[9] = 1.0;
    // The counts cover empty, single and full inputs, and the counts on either side of 32.
    for (int n : {0, 1, 31, 32, 33, 1000}) {
        // One extra slot holds the sentinel 12345 so that a write past n is caught. With n = 0,
        // nothing at all may be written.
        std::vector<int> tops(static_cast<size_t>(n) + 1, 12345);
        firstDrawTop8Many(seeds.data(), tops.data(), n);
        for (int i = 0; i < n; ++i) ASSERT_EQ(tops[static_cast<size_t>(i)], firstDrawTop8(seeds[static_cast<size_t>(i)])) << i;
        EXPECT_EQ(tops[static_cast<size_t>(n)], 12345);  // nothing past n written
    }
}

// Picks of every kind the matcher tabulates: thresholds, uniform indices and a
// pick with many outcomes that the table mostly leaves undecided.
TEST(TopByteTable, DecisionsAgreeWithTheGenerator) {
    const auto soul = [](double r) { return r > 0.997; };
    const auto steps = [](double r) { return (r >= 0.7 ? 1 : 0) + (r >= 0.95 ? 1 : 0); };
    const auto wide = [](double r) { return static_cast<int>(r * 1000.0); };
    // A default-constructed table must still let luaRandomDecide reach the generator's answer
    // through the callback.
    const TopByteTable soulTable(soul), stepTable(steps), wideTable(wide), empty;
    std::mt19937_64 gen(17);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    int decidedByTable = 0;
    for (int i = 0; i < 300000; ++i) {
        // Seeds whose first draw lies next to a threshold's interval, and any seeds.
        const double d = i % 4 == 0 ? static_cast<double>(i) / 300000.0 : uni(gen);
        const double r = LuaRandom(d).random();
        ASSERT_EQ(luaRandomDecide(d, soulTable, soul), soul(r) ? 1 : 0) << d;
        ASSERT_EQ(luaRandomDecide(d, stepTable, steps), steps(r)) << d;
        ASSERT_EQ(luaRandomDecide(d, wideTable, wide), wide(r)) << d;
        ASSERT_EQ(luaRandomDecide(d, empty, steps), steps(r)) << d;
        const int n = 1 + i % 40;
        const auto index = [n](double x) { return static_cast<int>(x * n); };
        // uniformIndex(d, n) must equal floor(r·n) for the real first draw r.
        ASSERT_EQ(uniformIndex(d, n), index(r)) << d << " " << n;
        // This counts the seeds whose top byte the step table settles without the callback.
        // firstDrawTop8 stays in 0..255 because every seed here is in [0, 1).
        decidedByTable += stepTable[firstDrawTop8(d)] != TopByteTable::UNDECIDED;
    }
    // The 0.7 and 0.95 steps fall inside intervals 179 (0.7 × 256 = 179.2) and 243 (0.95 × 256 =
    // 243.2), so 2/256 ≈ 0.8% of seeds stay open. That is under the 2% allowed, so more than
    // 294000 must be decided.
    EXPECT_GT(decidedByTable, 300000 - 300000 / 50);  // two steps leave 2 of 256 intervals open
}

TEST(TopByteTable, UndecidedWhereTheEndsDiffer) {
    const TopByteTable table([](double r) { return r > 0.997; });
    // 0.997 × 256 ≈ 255.2, so intervals 0..254 lie wholly below the threshold and decide 0.
    for (int t = 0; t < 255; ++t) EXPECT_EQ(table[t], 0) << t;
    EXPECT_EQ(table[255], TopByteTable::UNDECIDED);  // [255/256, 1) holds 0.997
}

}  // namespace
