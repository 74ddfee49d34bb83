// Stream arithmetic: the slow paths of fract and round13, the Lua generator and
// its 16-bit first-draw table.
#include "game_model/util.h"

#include <array>

double fractSlow(double x) {
    uint64_t bits = doubleBits(x);
    int e = static_cast<int>((bits >> 52) & 0x7FF);
    if (e == 2047) return bitsDouble(0x7ff8000000000000ULL);
    if (e < 1023) return x;  // |x| < 1, signed zeros and negatives kept as they are
    if (e >= 1075) return 0.0;
    // 1 <= |x| < 2^52: the fraction of the magnitude, exact.
    double a = std::fabs(x);
    return a - std::floor(a);
}

double round13(double x) {
    double a = x * inv_prec;
    if (x > 0.0 && x < 1.0) {
        double b = std::trunc(a);
        double d = a - b;
        if (d < 0.49 || d > 0.51) return (b + (d > 0.5 ? 1.0 : 0.0)) / inv_prec;
    }
    constexpr double HALF_BELOW = 0.49999999999999994;
    double n = std::nextafter(x, -1.0);
    double m = n * inv_prec;
    double r1 = std::trunc(a + std::copysign(HALF_BELOW, a)) / inv_prec;
    double r2 = std::trunc(m + std::copysign(HALF_BELOW, m)) / inv_prec;
    if (r1 == r2) return r1;
    // Exact tie decision: x * 2^13 is exact, and so the fraction that 5^13
    // then scales decides whether x * 10^13 reaches the half.
    double g = fract(fract(x * two_inv_prec) * five_inv_prec);
    double fl = std::floor(a);
    if (g >= 0.5) return (fl + 1.0) / inv_prec;
    return fl / inv_prec;
}

std::string anteToString(int n) {
    if (n < 10) return std::string(1, static_cast<char>('0' + n));
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

/* -- Lua generator ------------------------------------------------------- */

namespace {

struct Component {
    int k, q, s;
    uint64_t mask;
};

constexpr Component COMPONENTS[4] = {
    {63, 31, 18, 0xFFFFFFFFFFFFFFFEULL},
    {58, 19, 28, 0xFFFFFFFFFFFFFFC0ULL},
    {55, 24, 7, 0xFFFFFFFFFFFFFE00ULL},
    {47, 21, 8, 0xFFFFFFFFFFFE0000ULL},
};

constexpr uint64_t stepRegister(uint64_t z, const Component& c) {
    return (((z << c.q) ^ z) >> (c.k - c.s)) ^ ((z & c.mask) << c.s);
}

using Top16Table = std::array<std::array<std::array<uint16_t, 256>, 8>, 4>;

// TOP16[g][j][v]: bits 51..36 of register g after 11 steps (10 warm-up steps
// and the first draw) from the start value v << 8j.
constexpr Top16Table buildTop16() {
    Top16Table t{};
    for (int g = 0; g < 4; ++g)
        for (int j = 0; j < 8; ++j)
            for (int v = 0; v < 256; ++v) {
                uint64_t z = static_cast<uint64_t>(v) << (8 * j);
                for (int i = 0; i < 11; ++i) z = stepRegister(z, COMPONENTS[g]);
                t[g][j][v] = static_cast<uint16_t>((z >> 36) & 0xFFFF);
            }
    return t;
}

constexpr Top16Table TOP16 = buildTop16();

// Known first draw: luaRandomTop16(0.0) is 52049 (first random() 0.794206292431241).
static_assert(TOP16[0][0][0] == 0 && TOP16[3][7][0] == 0, "zero bytes contribute nothing");

}  // namespace

LuaRandom::LuaRandom(double d) {
    for (int g = 0; g < 4; ++g) gen[g] = luaStartValue(d, g);
    for (int i = 0; i < 10; ++i) step();
}

void LuaRandom::step() {
    for (int g = 0; g < 4; ++g) gen[g] = stepRegister(gen[g], COMPONENTS[g]);
}

uint64_t LuaRandom::_randint() {
    step();
    return gen[0] ^ gen[1] ^ gen[2] ^ gen[3];
}

uint64_t LuaRandom::randdblmem() {
    return (_randint() & 0xFFFFFFFFFFFFFULL) | 0x3FF0000000000000ULL;
}

double LuaRandom::random() { return bitsDouble(randdblmem()) - 1.0; }

int LuaRandom::randint(int a, int b) {
    double r = random();
    // The width wraps as a 32-bit integer would, without signed overflow.
    int32_t width = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(b) - a + 1));
    return static_cast<int>(a + static_cast<int64_t>(static_cast<double>(width) * r));
}

uint16_t luaRandomTop16(double d) {
    uint16_t top = 0;
    for (int g = 0; g < 4; ++g) {
        uint64_t u = luaStartValue(d, g);
        for (int j = 0; j < 8; ++j) top ^= TOP16[g][j][(u >> (8 * j)) & 255];
    }
    return top;
}

int portable_clzll(unsigned long long x) {
    if (x == 0) return 64;
    int n = 0;
    for (int shift = 32; shift > 0; shift >>= 1) {
        if ((x >> (64 - shift)) == 0) {
            n += shift;
            x <<= shift;
        }
    }
    return n;
}
