// The stream arithmetic over many lanes side by side: a stream's start state
// from the seed's cached part and the key, and its first step, with exactly
// the values of the scalar functions in stream_arithmetic.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game_model/stream_arithmetic.h"

// The loops are written for what GCC and Clang vectorise on every target: no
// std::trunc or std::floor (GCC 12 keeps such loops scalar), no 64-bit integer
// conversions of doubles (baseline x86-64 has none), no branches; flags are
// the doubles 0 and 1, chosen by a comparison. A lane outside the range where
// the short forms are exact is flagged in the vector loop and recomputed with
// the scalar functions in a loop of its own afterwards. The flag arrays are
// the caller's scratch; their contents mean nothing after a call.

// pseudostep in a form loops over many states vectorise: fract by a 32-bit
// truncation, exact for a sum in (0, 2^31) (every state above 1.5e-7), and no
// branch. `bad` becomes nonzero outside that range, where the result is not
// pseudostep's and the caller recomputes it with pseudostep.
inline double pseudostepFlagged(double code, double positionTimesPi, double state, double& bad) {
    constexpr double TWO31 = 2147483648.0;
    double q = PSEUDOHASH_FACTOR / state;
    double u = code * q;
    u = u * PI;
    const double x = positionTimesPi + u;
    const bool inRange = (x > 0.0) & (x < TWO31);
    bad = bad + (inRange ? 0.0 : 1.0);
    // A lane out of range converts 0 instead, so the conversion never overflows.
    const double safe = inRange ? x : 0.0;
    return x - static_cast<double>(static_cast<int32_t>(safe));
}

// Where each lane's part of a pseudohash from the seed comes from, for keys of
// one length. Lanes with an 8-character seed (eight 1) continue `suffix`, the
// state after all characters but the first, with the first character (its
// code); the other lanes (eight 0) take `whole`, the seed part itself.
struct SeedPartLanes {
    const double* firstCode;
    const double* suffix;
    const double* whole;
    const double* eight;
};

// The seed part of the lanes' key of `length` characters, then the key, last
// character first: the flagged steps, no recomputation.
inline void startStatesFlagged(const char* key, size_t length, const SeedPartLanes& seed, double* state,
                               double* flag, int count) {
    const double partPosition = static_cast<double>(static_cast<int>(length) + 1) * PI;
    for (int i = 0; i < count; ++i) {
        double bad = 0.0;
        state[i] = pseudostepFlagged(seed.firstCode[i], partPosition, seed.suffix[i], bad);
        flag[i] = bad;
    }
    // A loop of its own, so that the step is not moved under the choice and
    // the choice is no conditional store.
    for (int i = 0; i < count; ++i) {
        const double stepped = state[i], bad = flag[i];
        const bool isEight = seed.eight[i] > 0.5;
        state[i] = isEight ? stepped : seed.whole[i];
        flag[i] = isEight ? bad : 0.0;
    }
    for (size_t j = length; j >= 1; --j) {
        const double code = static_cast<double>(static_cast<signed char>(key[j - 1]));
        const double position = static_cast<double>(static_cast<int>(j)) * PI;
        for (int i = 0; i < count; ++i) {
            double bad = flag[i];
            state[i] = pseudostepFlagged(code, position, state[i], bad);
            flag[i] = bad;
        }
    }
}

// The start state of lane i's stream of the key, computed with the scalar steps.
inline double startStateScalar(const char* key, size_t length, const SeedPartLanes& seed, int i) {
    const double part = seed.eight[i] > 0.5 ? pseudostep(static_cast<char>(seed.firstCode[i]),
                                                         static_cast<int>(length) + 1, seed.suffix[i])
                                            : seed.whole[i];
    return pseudohash_from(key, length, part);
}

// The start state of each lane's stream of the key: pseudohash_from(key, the
// lane's seed part), that is the pseudohash of key + seed text. An empty key
// gives the seed part itself.
inline void streamStartLanes(const char* key, size_t length, const SeedPartLanes& seed, double* state,
                             double* flag, int count) {
    startStatesFlagged(key, length, seed, state, flag, count);
    for (int i = 0; i < count; ++i)
        if (flag[i] != 0.0) state[i] = startStateScalar(key, length, seed, i);
}

// streamStartLanes, and the draw seed of each stream's first step:
// stepNode(state, hashedSeed) without storing the advanced state. Where the
// step's fast path holds (see STEP_FAST_MARGIN), c + (e > 0.5) is d rounded
// to the nearest integer, which adding and subtracting 2^52 gives; the other
// lanes take stepNode.
inline void streamFirstDrawLanes(const char* key, size_t length, const SeedPartLanes& seed,
                                 const double* hashedSeed, double* state, double* drawSeed, double* hashFlag,
                                 double* stepFlag, int count) {
    constexpr double TWO31 = 2147483648.0;
    constexpr double TWO52 = 4503599627370496.0;
    startStatesFlagged(key, length, seed, state, hashFlag, count);
    for (int i = 0; i < count; ++i) {
        double a = state[i] * STEP_FACTOR;
        a = a + STEP_OFFSET;  // two roundings on purpose: never fused
        const bool inRange = (a > 0.0) & (a < TWO31);
        const double v = a - static_cast<double>(static_cast<int32_t>(inRange ? a : 0.0));
        const double d = 1e13 * v;
        const double nearest = (d + TWO52) - TWO52;
        const bool fast = inRange & (v > 0.0) & (v < 1.0) & (std::fabs(d - nearest) < 0.5 - STEP_FAST_MARGIN);
        stepFlag[i] = fast ? 0.0 : 1.0;
        drawSeed[i] = (nearest / 1e13 + hashedSeed[i]) * 0.5;
    }
    for (int i = 0; i < count; ++i) {
        const bool badHash = hashFlag[i] != 0.0;
        if (!badHash && stepFlag[i] == 0.0) continue;
        if (badHash) state[i] = startStateScalar(key, length, seed, i);
        double next = state[i];
        drawSeed[i] = stepNode(next, hashedSeed[i]);
    }
}
