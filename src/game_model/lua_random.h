// Replica of the game's Lua random generator, the tables that give the top
// bits of its first draw, and the decision of a draw from its first number.
#pragma once

#include <array>
#include <cstdint>

#include "game_model/stream_arithmetic.h"

// Replica of the game's Lua generator: a combined Tausworthe generator of four
// 64-bit components (degrees 63, 58, 55, 47), seeded from one double.
class LuaRandom {
public:
    uint64_t gen[4];

    LuaRandom() = default;  // unset; the owner assigns a seeded generator
    explicit LuaRandom(double d);

    double random();
    uint64_t _randint();
    uint64_t randdblmem();
    int randint(int a, int b);

private:
    void step();
};

// The seed's start value of register g: the four registers chain d = d*pi + e.
inline uint64_t luaStartValue(double& d, int g) {
    static constexpr uint64_t MINIMUM[4] = {2, 64, 512, 131072};
    d = d * PI;
    d = d + EULER;  // two roundings on purpose: never fused
    uint64_t u = doubleBits(d);
    if (u < MINIMUM[g]) u += MINIMUM[g];
    return u;
}

// Top 16 mantissa bits of the first random() of LuaRandom(d), from a table:
// every register step is linear over single bits, so the first draw's bits are
// the XOR of each start byte's contribution.
uint16_t luaRandomTop16(double d);

// luaRandomTop16 of n draw seeds at once, the same values: the start values in
// one loop the compiler can vectorise, then the table reads.
void luaRandomTop16Many(const double* drawSeeds, uint16_t* top, int n);

// The two-bound rule: the first draw r of LuaRandom(d) lies in [lo, hi].
struct DrawBounds {
    double lo;
    double hi;
};

inline DrawBounds drawBounds(double drawSeed) {
    double lo = luaRandomTop16(drawSeed) * 0x1p-16;
    return {lo, (0x1p-16 - 0x1p-52) + lo};
}

// The first-draw decision: the value of `pick` at the first number r of
// LuaRandom(drawSeed), where pick is a monotone step function of r. It is
// evaluated at both 16-bit bounds of r; only when they disagree is the
// generator built. Never changes the result.
template <class Pick>
inline auto luaRandomDecide(double drawSeed, Pick pick) -> decltype(pick(0.0)) {
    DrawBounds b = drawBounds(drawSeed);
    auto atLo = pick(b.lo);
    auto atHi = pick(b.hi);
    if (atLo == atHi) return atLo;
    LuaRandom rng(drawSeed);
    return pick(rng.random());
}

// The top 8 bits of the first draw need only 16 of the table bytes: the byte
// tables of their share of the 16-bit table, in firstDrawTop8's order, and the
// share of the four constant top bytes.
using Top8Tables = std::array<std::array<uint8_t, 256>, 16>;
extern const Top8Tables TOP8;
extern const uint8_t TOP8_CONSTANT;

// The top 8 bits of the first draw from its four start values, when their
// top bytes are all 0x40.
inline int top8FromStartValues(uint64_t u0, uint64_t u1, uint64_t u2, uint64_t u3) {
    const auto byte = [](uint64_t v, int j) { return static_cast<size_t>((v >> (8 * j)) & 255); };
    return TOP8_CONSTANT ^ TOP8[0][byte(u0, 0)] ^ TOP8[1][byte(u0, 1)] ^ TOP8[2][byte(u0, 4)] ^
           TOP8[3][byte(u0, 5)] ^ TOP8[4][byte(u1, 0)] ^ TOP8[5][byte(u1, 1)] ^ TOP8[6][byte(u1, 2)] ^
           TOP8[7][byte(u1, 3)] ^ TOP8[8][byte(u1, 4)] ^ TOP8[9][byte(u2, 2)] ^ TOP8[10][byte(u2, 3)] ^
           TOP8[11][byte(u2, 4)] ^ TOP8[12][byte(u2, 6)] ^ TOP8[13][byte(u3, 4)] ^ TOP8[14][byte(u3, 5)] ^
           TOP8[15][byte(u3, 6)];
}

// The top 8 bits of the first random() of LuaRandom(d) for draw seeds in
// [0, 1]; -1 for any other.
inline int firstDrawTop8(double d) {
    // A seed in [0, 1] keeps every chained start value in [2, 256): top byte
    // 0x40 (see luaRandomTop16). NaN fails the test.
    if (!(d >= 0.0 && d <= 1.0)) return -1;
    uint64_t u[4];
    for (int g = 0; g < 4; ++g) {
        d = d * PI;
        d = d + EULER;  // two roundings on purpose: never fused
        u[g] = doubleBits(d);
    }
    return top8FromStartValues(u[0], u[1], u[2], u[3]);
}

// A pick that is monotone in the first draw, tabulated over the draw's top 8
// bits: the pick where both ends of the 1/256 interval agree, else UNDECIDED.
// A default table decides nothing.
class TopByteTable {
public:
    static constexpr int32_t UNDECIDED = INT32_MIN;

    constexpr TopByteTable() : outcome_() {
        for (int t = 0; t < 256; ++t) outcome_[static_cast<size_t>(t)] = UNDECIDED;
    }

    template <class Pick>
    constexpr explicit TopByteTable(Pick pick) : outcome_() {
        for (int t = 0; t < 256; ++t) {
            const double lo = t * 0x1p-8;
            const auto atLo = pick(lo);
            const auto atHi = pick(lo + (0x1p-8 - 0x1p-52));
            outcome_[static_cast<size_t>(t)] = atLo == atHi ? static_cast<int32_t>(atLo) : UNDECIDED;
        }
    }

    constexpr int32_t operator[](int top) const { return outcome_[static_cast<size_t>(top)]; }

private:
    std::array<int32_t, 256> outcome_;
};

// The first-draw decision with a table built from the same pick, when the
// draw's top 8 bits are known already (-1: not known): one read when they
// settle it (all but a few in 256 draws for picks with few steps).
template <class Pick>
inline int32_t luaRandomDecide(double drawSeed, const TopByteTable& table, Pick pick, int top8) {
    if (top8 >= 0) {
        const int32_t decided = table[top8];
        if (decided != TopByteTable::UNDECIDED) return decided;
    }
    return static_cast<int32_t>(luaRandomDecide(drawSeed, pick));
}

template <class Pick>
inline int32_t luaRandomDecide(double drawSeed, const TopByteTable& table, Pick pick) {
    return luaRandomDecide(drawSeed, table, pick, firstDrawTop8(drawSeed));
}

// firstDrawTop8 of n draw seeds at once: the start values in a loop the
// compiler can vectorise, then the table reads.
void firstDrawTop8Many(const double* drawSeeds, int* tops, int n);
