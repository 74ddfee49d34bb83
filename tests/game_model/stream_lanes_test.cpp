// The lane-wise stream arithmetic against the scalar functions, lane by lane,
// over many seeds, keys and states, including the lanes the short forms flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "game_model/seed.h"
#include "game_model/stream_lanes.h"

namespace {

bool sameBits(double a, double b) { return doubleBits(a) == doubleBits(b); }

// Lane counts that leave vector remainders of every size.
const int LANE_COUNTS[] = {1, 2, 3, 5, 7, 8, 13, 64, 255, 256};

std::string randomKey(std::mt19937_64& gen, size_t length) {
    std::string key(length, ' ');
    for (char& c : key) c = static_cast<char>(gen() & 255);  // bytes from 128 on hash as negative codes
    return key;
}

// Start states the lanes meet (pseudohashes in (0, 1)) and the ones they
// must flag: zero, tiny, negative, large, non-finite.
std::vector<double> startStates(std::mt19937_64& gen, size_t count) {
    std::vector<double> states = {0.0, -0.0, 1e-300, 5e-324, 1e-9, 1.5e-7, 1e-6, 1.0, -0.25, -1e-7, 3.5, 1e9,
                                  std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    while (states.size() < count) states.push_back(uni(gen));
    return states;
}

// Seeds of every length side by side: each lane's start state is the
// pseudohash of key + seed text, and its first draw seed stepNode's.
TEST(StreamLanes, StartStatesAndFirstDrawsOfSeeds) {
    std::mt19937_64 gen(77);
    const int lanes = 256;
    std::vector<Seed> seeds;
    for (int i = 0; i < lanes; ++i) {
        const long long position = static_cast<long long>(gen() % static_cast<uint64_t>(SEED_SPACE_SIZE)) + 1;
        seeds.emplace_back(i % 5 == 0 ? position % 50000 + 1 : position);  // short seeds among them
    }
    std::vector<double> code(lanes), eight(lanes), hashed(lanes);
    for (int i = 0; i < lanes; ++i) {
        const Seed& s = seeds[static_cast<size_t>(i)];
        eight[i] = s.length == SEED_MAX_LENGTH ? 1.0 : 0.0;
        code[i] = eight[i] != 0.0 ? static_cast<double>(seedChars[s.chars[SEED_MAX_LENGTH - 1]]) : 0.0;
        hashed[i] = pseudohash(s.tostring());
    }
    for (size_t keyLength : {0u, 1u, 4u, 9u, 14u, 18u, 39u}) {
        const std::string key = randomKey(gen, keyLength);
        std::vector<double> suffix(lanes), whole(lanes);
        for (int i = 0; i < lanes; ++i) {
            Seed& s = seeds[static_cast<size_t>(i)];
            suffix[i] = eight[i] != 0.0 ? s.suffixPart(static_cast<int>(keyLength)) : 0.5;
            whole[i] = eight[i] != 0.0 ? 0.0 : s.pseudohash(static_cast<int>(keyLength));
        }
        const SeedPartLanes parts{code.data(), suffix.data(), whole.data(), eight.data()};
        for (int count : LANE_COUNTS) {
            std::vector<double> start(lanes), state(lanes), drawSeed(lanes), flag(lanes), flag2(lanes);
            streamStartLanes(key.data(), key.size(), parts, start.data(), flag.data(), count);
            streamFirstDrawLanes(key.data(), key.size(), parts, hashed.data(), state.data(), drawSeed.data(),
                                 flag.data(), flag2.data(), count);
            for (int i = 0; i < count; ++i) {
                const std::string text = seeds[static_cast<size_t>(i)].tostring();
                double expected = pseudohash(key + text);
                ASSERT_TRUE(sameBits(start[i], expected)) << text << ", key length " << keyLength;
                ASSERT_TRUE(sameBits(state[i], expected)) << text << ", key length " << keyLength;
                ASSERT_TRUE(sameBits(drawSeed[i], stepNode(expected, hashed[i]))) << text;
            }
        }
    }
}

// Seed parts and key states the short forms cannot take (zero, tiny,
// negative, large, non-finite) come out as the scalar steps give them.
TEST(StreamLanes, FlaggedLanesEqualTheScalarSteps) {
    std::mt19937_64 gen(5);
    const std::vector<double> states = startStates(gen, 64);
    const int count = static_cast<int>(states.size());
    std::vector<double> code(states.size()), eight(states.size()), hashed(states.size(), 0.25);
    for (int i = 0; i < count; ++i) {
        code[i] = static_cast<double>(seedChars[i % SEED_ALPHABET]);
        eight[i] = i % 2 == 0 ? 1.0 : 0.0;
    }
    // Even lanes continue the state as an 8-character seed's suffix, odd
    // lanes take it as the whole seed part.
    const SeedPartLanes parts{code.data(), states.data(), states.data(), eight.data()};
    for (size_t keyLength : {0u, 3u, 18u}) {
        const std::string key = randomKey(gen, keyLength);
        std::vector<double> state(states.size()), drawSeed(states.size()), flag(states.size()), flag2(states.size());
        streamFirstDrawLanes(key.data(), key.size(), parts, hashed.data(), state.data(), drawSeed.data(), flag.data(),
                             flag2.data(), count);
        for (int i = 0; i < count; ++i) {
            const double part = i % 2 == 0 ? pseudostep(seedChars[i % SEED_ALPHABET], static_cast<int>(keyLength) + 1,
                                                        states[static_cast<size_t>(i)])
                                           : states[static_cast<size_t>(i)];
            double expected = pseudohash_from(key, part);
            ASSERT_TRUE(sameBits(state[i], expected)) << "state " << states[static_cast<size_t>(i)] << ", lane " << i;
            ASSERT_TRUE(sameBits(drawSeed[i], stepNode(expected, 0.25))) << "state " << states[static_cast<size_t>(i)];
        }
    }
}

// The first step's draw seed equals stepNode's, also for states whose scaled
// fraction lies next to a half on either side of STEP_FAST_MARGIN, where the
// lanes switch between the short form and stepNode.
TEST(StreamLanes, DrawSeedEqualsStepNodeAcrossTheMargin) {
    std::mt19937_64 gen(4242);
    std::vector<double> states = startStates(gen, 0);
    for (double s : {2.0, 3.0, 4.0}) {  // sums next to the integers
        double lo = (s - STEP_OFFSET) / STEP_FACTOR, hi = lo;
        for (int k = 0; k < 20; ++k) {
            states.push_back(lo = std::nextafter(lo, -1.0));
            states.push_back(hi = std::nextafter(hi, 2.0));
        }
    }
    // Stream states have 13 decimals; take those whose d's fraction lies
    // within 10^-3 of 0.5 -+ margin (both sides of each edge), and others.
    std::uniform_int_distribution<int64_t> digits(0, 9999999999999);
    int inner = 0, outer = 0, plain = 0;
    const double edge = 0.5 - STEP_FAST_MARGIN;
    while (inner < 1000 || outer < 1000 || plain < 1000) {
        const double state = static_cast<double>(digits(gen)) / 1e13;
        double a = state * STEP_FACTOR;
        a = a + STEP_OFFSET;
        const double d = 1e13 * fract(a);
        const double offHalf = std::fabs(d - std::floor(d) - 0.5);
        const double fromEdge = offHalf - (0.5 - edge);
        int& side = std::fabs(fromEdge) < 1e-3 ? (fromEdge < 0 ? inner : outer) : plain;
        if (side < 1000 && (&side != &plain || offHalf > 0.1)) {
            states.push_back(state);
            ++side;
        }
    }
    std::vector<double> hashed(states.size());
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    for (double& h : hashed) h = uni(gen);
    // As whole seed parts of short seeds with an empty key, the states are
    // the streams' start states.
    const std::vector<double> none(states.size(), 0.0);
    std::vector<double> state(states.size()), drawSeed(states.size()), flag(states.size()), flag2(states.size());
    for (size_t from = 0; from < states.size(); from += 256) {
        const int count = static_cast<int>(std::min<size_t>(256, states.size() - from));
        const SeedPartLanes parts{none.data(), none.data(), states.data() + from, none.data()};
        streamFirstDrawLanes("", 0, parts, hashed.data() + from, state.data(), drawSeed.data(), flag.data(),
                             flag2.data(), count);
        for (int i = 0; i < count; ++i) {
            double next = states[from + static_cast<size_t>(i)];
            const double expected = stepNode(next, hashed[from + static_cast<size_t>(i)]);
            ASSERT_TRUE(sameBits(drawSeed[i], expected)) << "state " << states[from + static_cast<size_t>(i)];
        }
    }
}

}  // namespace
