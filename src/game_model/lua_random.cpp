// The Lua generator and its first-draw tables (top 16 and top 8 bits).
#include "game_model/lua_random.h"

#include <array>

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

namespace {
uint16_t top16General(double d);
uint16_t top16InRange(uint64_t u0, uint64_t u1, uint64_t u2, uint64_t u3);
}  // namespace

uint16_t luaRandomTop16(double d) {
    // The usual case, a draw seed in [0, 1]: 21 reads and no minimum rule.
    double x = d * PI;
    x = x + EULER;  // two roundings on purpose: never fused
    const uint64_t u0 = doubleBits(x);
    x = x * PI;
    x = x + EULER;
    const uint64_t u1 = doubleBits(x);
    x = x * PI;
    x = x + EULER;
    const uint64_t u2 = doubleBits(x);
    x = x * PI;
    x = x + EULER;
    const uint64_t u3 = doubleBits(x);
    if ((((u0 >> 56) ^ 0x40) | ((u1 >> 56) ^ 0x40) | ((u2 >> 56) ^ 0x40) | ((u3 >> 56) ^ 0x40)) == 0)
        return top16InRange(u0, u1, u2, u3);
    return top16General(d);
}

namespace {

uint16_t top16General(double d) {
    uint16_t top = 0;
    for (int g = 0; g < 4; ++g) {
        uint64_t u = luaStartValue(d, g);
        for (int j = 0; j < 8; ++j) top ^= TOP16[g][j][(u >> (8 * j)) & 255];
    }
    return top;
}

}  // namespace

namespace {

// Draw seeds in [0, 1] make every start value d * pi + e (chained) lie in
// [2, 256), so its top byte (sign and upper exponent bits) is 0x40 and the
// minimum rule never applies; that byte's four contributions fold into one
// constant. Bytes that only hold bits a register drops (the low 64 - k) and
// bytes whose bits never reach bits 36..51 have all-zero tables and are not
// read: 21 of the 32 tables are.
constexpr uint16_t TOP_BYTE_CONSTANT =
    TOP16[0][7][0x40] ^ TOP16[1][7][0x40] ^ TOP16[2][7][0x40] ^ TOP16[3][7][0x40];

constexpr bool zeroTable(int g, int j) {
    for (int v = 0; v < 256; ++v)
        if (TOP16[g][j][v] != 0) return false;
    return true;
}
static_assert(zeroTable(2, 0) && zeroTable(3, 0) && zeroTable(3, 1), "bytes below the registers' degrees");
// Bytes whose bits never reach bits 36..51 in 11 steps.
static_assert(zeroTable(0, 2) && zeroTable(0, 6) && zeroTable(1, 6) && zeroTable(3, 2), "bytes that miss the top bits");

// The top 16 bits from start values whose top bytes are all 0x40.
uint16_t top16InRange(uint64_t u0, uint64_t u1, uint64_t u2, uint64_t u3) {
    uint32_t t = TOP_BYTE_CONSTANT;
    t ^= TOP16[0][0][u0 & 255] ^ TOP16[0][1][(u0 >> 8) & 255] ^ TOP16[0][3][(u0 >> 24) & 255] ^
         TOP16[0][4][(u0 >> 32) & 255] ^ TOP16[0][5][(u0 >> 40) & 255];
    t ^= TOP16[1][0][u1 & 255] ^ TOP16[1][1][(u1 >> 8) & 255] ^ TOP16[1][2][(u1 >> 16) & 255] ^
         TOP16[1][3][(u1 >> 24) & 255] ^ TOP16[1][4][(u1 >> 32) & 255] ^ TOP16[1][5][(u1 >> 40) & 255];
    t ^= TOP16[2][1][(u2 >> 8) & 255] ^ TOP16[2][2][(u2 >> 16) & 255] ^ TOP16[2][3][(u2 >> 24) & 255] ^
         TOP16[2][4][(u2 >> 32) & 255] ^ TOP16[2][5][(u2 >> 40) & 255] ^ TOP16[2][6][(u2 >> 48) & 255];
    t ^= TOP16[3][3][(u3 >> 24) & 255] ^ TOP16[3][4][(u3 >> 32) & 255] ^ TOP16[3][5][(u3 >> 40) & 255] ^
         TOP16[3][6][(u3 >> 48) & 255];
    return static_cast<uint16_t>(t);
}

}  // namespace

namespace {

constexpr int START_CHUNK = 64;

// The four start values of LuaRandom for m (at most START_CHUNK) draw seeds,
// by register, and whether each seed lies in [0, 1] (then every start value's
// top byte is 0x40), in a loop the compiler can vectorise.
void startValuesMany(const double* d, int m, uint64_t (&u)[4][START_CHUNK], uint8_t (&inRange)[START_CHUNK]) {
    for (int i = 0; i < m; ++i) {
        double x = d[i];
        inRange[i] = static_cast<uint8_t>((x >= 0.0) & (x <= 1.0));
        for (int g = 0; g < 4; ++g) {
            x = x * PI;
            x = x + EULER;  // two roundings on purpose: never fused
            u[g][i] = doubleBits(x);
        }
    }
}

}  // namespace

void luaRandomTop16Many(const double* drawSeeds, uint16_t* top, int n) {
    uint64_t u[4][START_CHUNK];
    uint8_t inRange[START_CHUNK];
    for (int base = 0; base < n; base += START_CHUNK) {
        const int m = n - base < START_CHUNK ? n - base : START_CHUNK;
        const double* d = drawSeeds + base;
        startValuesMany(d, m, u, inRange);
        uint16_t* out = top + base;
        for (int i = 0; i < m; ++i) out[i] = top16InRange(u[0][i], u[1][i], u[2][i], u[3][i]);
        // Seeds outside [0, 1] (a NaN stream, say) take the general path.
        for (int i = 0; i < m; ++i)
            if (!inRange[i]) out[i] = luaRandomTop16(d[i]);
    }
}

namespace {

// The (register, byte) pairs whose tables reach the top 8 bits, in the order
// firstDrawTop8 reads them; every other byte below the top one adds nothing.
constexpr int TOP8_SLOT_REGISTER[16] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3};
constexpr int TOP8_SLOT_BYTE[16] = {0, 1, 4, 5, 0, 1, 2, 3, 4, 2, 3, 4, 6, 4, 5, 6};

constexpr bool reachesTop8(int g, int j) {
    for (int v = 0; v < 256; ++v)
        if ((TOP16[g][j][v] >> 8) != 0) return true;
    return false;
}

constexpr bool top8SlotsComplete() {
    int slots = 0;
    for (int g = 0; g < 4; ++g)
        for (int j = 0; j < 7; ++j)
            if (reachesTop8(g, j)) {
                if (slots >= 16 || TOP8_SLOT_REGISTER[slots] != g || TOP8_SLOT_BYTE[slots] != j) return false;
                ++slots;
            }
    return slots == 16;
}
static_assert(top8SlotsComplete(), "the top 8 bits read exactly these bytes");

constexpr Top8Tables buildTop8() {
    Top8Tables t{};
    for (int k = 0; k < 16; ++k)
        for (int v = 0; v < 256; ++v)
            t[k][v] = static_cast<uint8_t>(TOP16[TOP8_SLOT_REGISTER[k]][TOP8_SLOT_BYTE[k]][v] >> 8);
    return t;
}

}  // namespace

extern constexpr Top8Tables TOP8 = buildTop8();
extern constexpr uint8_t TOP8_CONSTANT = static_cast<uint8_t>(TOP_BYTE_CONSTANT >> 8);

void firstDrawTop8Many(const double* drawSeeds, int* tops, int n) {
    uint64_t u[4][START_CHUNK];
    uint8_t inRange[START_CHUNK];
    for (int base = 0; base < n; base += START_CHUNK) {
        const int m = n - base < START_CHUNK ? n - base : START_CHUNK;
        startValuesMany(drawSeeds + base, m, u, inRange);
        int* out = tops + base;
        for (int i = 0; i < m; ++i) {
            const int top = top8FromStartValues(u[0][i], u[1][i], u[2][i], u[3][i]);
            out[i] = inRange[i] ? top : -1;
        }
    }
}
