// The game's stream arithmetic: fractional part, pseudohash, 13-place rounding
// and the stream step, with the bit helpers they use.
#pragma once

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
// and round13's own short way use this one margin.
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
