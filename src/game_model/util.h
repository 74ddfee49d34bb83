// The game's stream arithmetic: fractional part, pseudohash, 13-place rounding,
// the stream step and the replica of the Lua random generator.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

static_assert(std::numeric_limits<double>::is_iec559, "the streams need IEEE doubles");

constexpr double PI = 3.141592653589793;
constexpr double EULER = 2.718281828459045;
constexpr double PSEUDOHASH_FACTOR = 1.1239285023;
constexpr double STEP_FACTOR = 1.72431234;
constexpr double STEP_OFFSET = 2.134453429141;

// 10^13 and its two factors 2^13 and 5^13: round13's exact tie decision splits
// the product with 10^13 so that neither factor rounds.
constexpr double inv_prec = 1e13;
constexpr double two_inv_prec = 8192.0;
constexpr double five_inv_prec = 1220703125.0;

inline uint64_t doubleBits(double d) {
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

inline double bitsDouble(uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

double fractSlow(double x);

// Fractional part as the game's runtime computes it; see fractSlow for the
// negative, huge and non-finite cases.
inline double fract(double x) {
    // Below 2^52 the conversion to a 64-bit integer truncates exactly, in two
    // instructions where std::trunc needs a long sequence before SSE4.1.
    if (x > 0.0 && x < 4503599627370496.0)  // 2^52
        return x - static_cast<double>(static_cast<int64_t>(x));
    return fractSlow(x);
}

// One pseudohash step. The character code is signed (bytes from 128 on hash as
// negative numbers) whatever the platform's char signedness.
inline double pseudostep(char ch, int position, double state) {
    double q = PSEUDOHASH_FACTOR / state;
    double u = static_cast<double>(static_cast<signed char>(ch)) * q;
    u = u * PI;
    double v = static_cast<double>(position) * PI;
    return fract(v + u);
}

// Continues a pseudohash over s, last character first.
inline double pseudohash_from(const char* s, size_t length, double state) {
    for (size_t i = length; i >= 1; --i)
        state = pseudostep(s[i - 1], static_cast<int>(i), state);
    return state;
}

inline double pseudohash_from(const std::string& s, double state) {
    return pseudohash_from(s.data(), s.size(), state);
}

inline double pseudohash(const std::string& s) { return pseudohash_from(s, 1.0); }

double round13(double x);

// The stream step rounds v in (0, 1) to 13 places by rounding d = 10^13 * v to
// the nearest integer when d's fraction lies more than this from a half, and
// by round13 otherwise. d is below 2^44, so it is off the exact product by at
// most 2^-10, far within the margin: such a d rounds as the exact product does
// and the short way gives round13's value. Every stepper, scalar or by lanes,
// uses this one margin.
constexpr double STEP_FAST_MARGIN = 0.01;

// nextStreamState's steps for any sum a = state * factor + offset.
inline double nextStreamStateGeneral(double a) {
    double v = fract(a);
    if (v > 0.0 && v < 1.0) {
        double d = 1e13 * v;
        double c = static_cast<double>(static_cast<int64_t>(d));  // floor: 0 < d < 10^13
        double e = d - c;
        if (std::fabs(-0.5 + e) > STEP_FAST_MARGIN) return (c + (e > 0.5 ? 1.0 : 0.0)) / 1e13;
    }
    return round13(v);
}

// The state that follows `state`: fract(state * factor + offset) rounded to 13
// places. For states in [0, 1) the sum lies in [2, 4), so fract is one exact
// subtraction of 2 or 3, and d = 10^13 * fract rounds to the nearest integer by
// adding and subtracting 2^52; away from a half (by STEP_FAST_MARGIN) that is
// round13's value without its nextafter. The other states and the near-halves
// take the general steps.
inline double nextStreamState(double state) {
    double a = state * STEP_FACTOR;
    a = a + STEP_OFFSET;  // two roundings on purpose: never fused
    if (a >= 2.0 && a < 4.0) {
        const double v = a - (a >= 3.0 ? 3.0 : 2.0);
        if (v > 0.0) {
            const double d = 1e13 * v;
            const double nearest = (d + 0x1p52) - 0x1p52;
            if (std::fabs(d - nearest) < 0.5 - STEP_FAST_MARGIN) return nearest / 1e13;
        }
    }
    return nextStreamStateGeneral(a);
}

// Advances a stream state in place and returns the draw seed.
inline double stepNode(double& state, double hashedSeed) {
    state = nextStreamState(state);
    return (state + hashedSeed) * 0.5;
}

// Decimal text of 0..99: antes and redraw numbers below 10 in stream keys.
std::string anteToString(int n);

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

int portable_clzll(unsigned long long x);

// Index of the lowest set bit of a nonzero x (de Bruijn multiplication:
// portable and branch-free).
inline int lowestSetBit(uint64_t x) {
    static constexpr uint8_t INDEX[64] = {
        0, 1, 48, 2, 57, 49, 28, 3, 61, 58, 50, 42, 38, 29, 17, 4,
        62, 55, 59, 36, 53, 51, 43, 22, 45, 39, 33, 30, 24, 18, 12, 5,
        63, 47, 56, 27, 60, 41, 37, 16, 54, 35, 52, 21, 44, 32, 23, 11,
        46, 26, 40, 15, 34, 20, 31, 10, 25, 14, 19, 9, 13, 8, 7, 6,
    };
    return INDEX[((x & (~x + 1)) * 0x03f79d71b4cb0a89ULL) >> 58];
}
