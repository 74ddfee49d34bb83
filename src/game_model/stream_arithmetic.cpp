// The slow paths of fract and round13, ante texts and the bit helpers.
#include "game_model/stream_arithmetic.h"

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
        if (d < 0.5 - STEP_FAST_MARGIN || d > 0.5 + STEP_FAST_MARGIN) return (b + (d > 0.5 ? 1.0 : 0.0)) / inv_prec;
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
