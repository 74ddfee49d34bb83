// Stream arithmetic: fract, pseudohash, round13, the stream step and the bit helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "game_model/stream_arithmetic.h"

namespace {

// Compares bit patterns, so 0.0 and -0.0 differ and a NaN can match a NaN.
bool sameBits(double a, double b) { return doubleBits(a) == doubleBits(b); }

TEST(Fract, EdgeRows) {
    struct Case {
        double x, expected;
    } cases[] = {
        {-0.25, -0.25}, {-1.25, 0.25}, {2.75, 0.75}, {-3.0, 0.0}, {0x1p53, 0.0},
        {-0.0, -0.0},   {0.0, 0.0},    {0x1p52, 0.0}, {-0x1p53, 0.0}, {0x1p52 - 0.5, 0.5},
        {-(0x1p52 - 0.5), 0.5},
    };
    // Inputs below 1 in magnitude keep their sign (-0.25, -0.0), yet -1.25 gives 0.25. Integers
    // and values at 2^52 and 2^53 give +0, and half-integers just below 2^52 of either sign give
    // 0.5.
    for (const Case& c : cases) EXPECT_TRUE(sameBits(fract(c.x), c.expected)) << c.x;
    // Both infinities and NaN give the positive quiet NaN pattern.
    const double nonFinite[] = {INFINITY, -INFINITY, std::nan("")};
    for (double x : nonFinite)
        EXPECT_EQ(doubleBits(fract(x)), 0x7ff8000000000000ULL) << x;
}

TEST(Pseudohash, KnownValues) {
    EXPECT_EQ(pseudohash_from("1", 1.0), 0.15694342689690188);
    EXPECT_EQ(pseudohash("Tag11"), 0.9573338447373771);
    // An empty key takes no step and returns the start state.
    EXPECT_EQ(pseudohash_from("", 0.375), 0.375);
}

TEST(Pseudohash, HighBytesHashAsNegativeCodes) {
    // A byte of 128 or above must hash as its signed value on every platform.
    const std::string key = "\xC3\xA9";
    double state = 1.0;
    // The last byte is hashed first, at position 2, and the first byte then at position 1, each by
    // its signed code.
    state = fract(2 * PI + ((-87.0 * (PSEUDOHASH_FACTOR / state)) * PI));
    state = fract(1 * PI + ((-61.0 * (PSEUDOHASH_FACTOR / state)) * PI));
    EXPECT_TRUE(sameBits(pseudohash(key), state));
}

// 0.99999999999999 carries to 1.0 at 13 decimals.
TEST(Round13, KnownValues) {
    struct Case {
        double x, expected;
    } cases[] = {
        {0.5, 0.5},
        {1.0 / 3.0, 0.3333333333333},
        {0.12345678901234567, 0.1234567890123},
        {0.0, 0.0},
        {0.99999999999999, 1.0},
        {0.00000000000005, 0.0000000000001},  // exactly halfway in decimal rounds up
    };
    for (const Case& c : cases) EXPECT_EQ(round13(c.x), c.expected) << c.x;
}

TEST(StepNode, KnownStep) {
    double state = 0.9573338447373771;
    double draw = stepNode(state, 0.15694342689690188);
    // State is rewritten in place with 13 decimals, and the draw seed is returned; the inputs are
    // the "Tag1" start state and the hash of seed "1".
    EXPECT_EQ(state, 0.7851959911213);
    EXPECT_EQ(draw, 0.47106970900910095);
}

TEST(StepNode, FastPathEqualsRound13) {
    std::mt19937_64 gen(12345);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    for (int i = 0; i < 1000000; ++i) {
        double state = uni(gen);
        // Two separate statements keep the product rounded before the offset is added.
        double a = state * STEP_FACTOR;
        a = a + STEP_OFFSET;
        double v = fract(a);
        ASSERT_TRUE(sameBits(nextStreamState(state), round13(v))) << state;
    }
}

// States around the shortcut's edges: sums next to 2, 3 and 4, negative and
// large states, and states whose scaled fraction lies next to a half.
TEST(StepNode, ShortcutEdgesEqualRound13) {
    std::vector<double> states = {0.0, -0.0, 1e-300, 1.0, -1e-300, -0.5, 1.5, 7.25, 1e17, -3.0};
    for (double sum : {2.0, 3.0, 4.0}) {
        // The state whose sum lands on the integer, plus 40 neighbouring doubles on each side,
        // where the integer part of the sum changes.
        const double s = (sum - STEP_OFFSET) / STEP_FACTOR;
        double lo = s, hi = s;
        for (int k = 0; k < 40; ++k) {
            states.push_back(lo);
            states.push_back(hi);
            lo = std::nextafter(lo, -1.0);
            hi = std::nextafter(hi, 2.0);
        }
    }
    std::mt19937_64 gen(31337);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    int nearHalf = 0;
    while (nearHalf < 20000) {
        const double state = uni(gen);
        double a = state * STEP_FACTOR;
        a = a + STEP_OFFSET;
        // e is the part of d that round13 discards; near 0.5 the rounding direction is decided.
        const double d = 1e13 * fract(a);
        const double e = d - std::floor(d);
        if (std::fabs(e - 0.5) < 0.02) {
            states.push_back(state);
            ++nearHalf;
        }
    }
    for (double state : states) {
        double a = state * STEP_FACTOR;
        a = a + STEP_OFFSET;
        ASSERT_TRUE(sameBits(nextStreamState(state), round13(fract(a)))) << state;
    }
}

TEST(StepNode, NaNStaysNaN) {
    double state = std::nan("");
    stepNode(state, 0.5);
    EXPECT_TRUE(std::isnan(state));
    EXPECT_TRUE(std::isnan(round13(std::nan(""))));
}

// Covers the step from one digit to two.
TEST(AnteToString, Texts) {
    EXPECT_EQ(anteToString(0), "0");
    EXPECT_EQ(anteToString(8), "8");
    EXPECT_EQ(anteToString(9), "9");
    EXPECT_EQ(anteToString(10), "10");
    EXPECT_EQ(anteToString(99), "99");
}

TEST(LowestSetBit, EveryBit) {
    for (int b = 0; b < 64; ++b) {
        EXPECT_EQ(lowestSetBit(uint64_t{1} << b), b);
        // Set bits above b do not change the result.
        EXPECT_EQ(lowestSetBit(~uint64_t{0} << b), b);
    }
}

TEST(PortableClz, Values) {
    // A zero input gives the full width, 64.
    EXPECT_EQ(portable_clzll(0), 64);
    EXPECT_EQ(portable_clzll(1), 63);
    EXPECT_EQ(portable_clzll(~0ULL), 0);
    EXPECT_EQ(portable_clzll(1ULL << 40), 23);
}

}  // namespace
