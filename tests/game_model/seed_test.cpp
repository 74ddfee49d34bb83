// Seeds: positions, the seed-space walk, the pseudohash cache and reference stream vectors.
#include <gtest/gtest.h>

#include <random>

#include "game_model/seed.h"
#include "game_model/lua_random.h"
#include "game_model/stream_arithmetic.h"

namespace {

// Positions number a walk over texts of 1 to 8 characters. "1" is 1, and each step grows the text
// until it has 8 characters, so "11111111" is 8. The first character then steps 34 times to reach
// "Z1111111" at 42. After that it is dropped and the next character advances, giving "2111111" at
// 43.
TEST(Seed, KnownPositions) {
    struct Case {
        const char* text;
        long long position;
    } cases[] = {
        {"1", 1},
        {"11", 2},
        {"11111111", 8},
        {"21111111", 9},
        {"Z1111111", 42},
        {"2111111", 43},
        {"2", 66231629137LL},
        {"Z", 2251875390625LL},
        {"ZZZZZZZY", 2251875390624LL},
        {"ZZZZZZZZ", 2318107019760LL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Seed(std::string(c.text)).getID(), c.position) << c.text;
        EXPECT_EQ(Seed(c.position).tostring(), c.text) << c.position;
    }
}

TEST(Seed, EmptySeed) {
    for (long long p : {0LL, -5LL}) {
        Seed s(p);
        EXPECT_EQ(s.tostring(), "");
        EXPECT_EQ(s.getID(), 0);
        // Position 0 and negative positions give the empty seed, whose part of every hash stays at
        // the start value 1.0 for each key length.
        for (int k = 0; k < 60; ++k) EXPECT_EQ(s.pseudohash(k), 1.0);
    }
}

TEST(Seed, InvalidInputGivesEmptySeed) {
    // Nine characters, lowercase letters, the character 0, a space and a high byte are all
    // rejected.
    for (const char* text : {"123456789", "abc", "10", "A B", "\xFF"})
        EXPECT_EQ(Seed(std::string(text)).getID(), 0) << text;
    // One past the last position is rejected rather than wrapped.
    EXPECT_EQ(Seed(SEED_SPACE_SIZE + 1).getID(), 0);
    EXPECT_EQ(Seed(std::string(8, 'Z')).getID(), SEED_SPACE_SIZE);
}

TEST(Seed, NextSteps) {
    struct Case {
        const char* from;
        const char* to;
    } cases[] = {
        {"1", "11"}, {"11111111", "21111111"}, {"Z1111111", "2111111"},
        {"ZZZZZZZY", "Z"}, {"ZZZZZZZZ", ""}, {"", "1"},
    };
    // "ZZZZZZZY" shows the carry: each leading Z that cannot advance is dropped until "Y" is left,
    // and "Y" advances to "Z". The last seed wraps to empty, and empty steps to "1".
    for (const Case& c : cases) {
        Seed s{std::string(c.from)};
        s.next();
        EXPECT_EQ(s.tostring(), c.to) << c.from;
    }
}

TEST(Seed, NextCountsPositionsAndRoundTrips) {
    std::mt19937_64 gen(4242);
    for (int run = 0; run < 200; ++run) {
        // Run 0 starts 3000 positions before the end, so its 5000 steps cross the wrap through
        // position 0.
        long long start = run == 0 ? SEED_SPACE_SIZE - 3000 : 1 + static_cast<long long>(gen() % SEED_SPACE_SIZE);
        Seed s(start);
        for (int i = 0; i < 5000; ++i) {
            long long before = s.getID();
            s.next();
            long long after = s.getID();
            // Only the last position wraps, to 0; every other step, including 0 to 1, adds exactly
            // one.
            if (before == SEED_SPACE_SIZE) ASSERT_EQ(after, 0);
            else ASSERT_EQ(after, before + 1) << s.tostring();
            ASSERT_EQ(Seed(after).tostring(), s.tostring());
            ASSERT_EQ(Seed(s.tostring()).getID(), after);
        }
    }
}

TEST(Seed, NextClearsOnlyChangedRows) {
    Seed s{std::string("21111111")};
    for (int k = 0; k <= 40; ++k) s.pseudohash(k);
    Seed before = s;
    s.next();
    ASSERT_EQ(s.tostring(), "31111111");
    // Going from "21111111" to "31111111" changes only the first character. Only cache row 7
    // returns to -1, and rows 0 to 6 keep their values, which must still match a freshly built
    // seed.
    for (int c = 0; c < SEED_CACHE_COLUMNS; ++c) {
        EXPECT_EQ(s.cache[7][c], -1.0);
        for (int p = 0; p < 7; ++p) EXPECT_EQ(s.cache[p][c], before.cache[p][c]);
    }
    Seed fresh{std::string("31111111")};
    for (int k = 0; k <= 40; ++k) EXPECT_EQ(s.pseudohash(k), fresh.pseudohash(k));
}

TEST(Seed, SecondPseudohashCallComputesNothing) {
    Seed s{std::string("7NQ1Z")};
    double first = s.pseudohash(6);
    Seed copy = s;
    EXPECT_EQ(s.pseudohash(6), first);
    // Comparing raw bytes shows the second call wrote nothing to the cache, not even an equal
    // value.
    EXPECT_EQ(0, std::memcmp(copy.cache, s.cache, sizeof s.cache));
}

TEST(Seed, CachedPartContinuesAnyKey) {
    const std::string keys[] = {"", "T", "Tag1", "rarity1sho", "Joker1sho1_resample12",
                                "a_key_of_exactly_forty_characters_long!!", std::string(47, 'k'),
                                std::string(90, 'q')};
    std::mt19937_64 gen(2026);
    for (int run = 0; run < 40; ++run) {
        Seed s(1 + static_cast<long long>(gen() % SEED_SPACE_SIZE));
        for (int i = 0; i < 3000; ++i, s.next()) {
            const std::string text = s.tostring();
            for (const std::string& key : keys) {
                // The cached part for the key's length, continued over the key by pseudohash_from,
                // must equal the hash of key and seed text joined. Lengths run from 0 to 90.
                double cached = pseudohash_from(key, s.pseudohash(static_cast<int>(key.size())));
                ASSERT_EQ(doubleBits(cached), doubleBits(pseudohash(key + text))) << key << text;
            }
        }
    }
}

// The part before the first character, continued by it, is the seed's part;
// asked before or after pseudohash, for cached and uncached key lengths.
TEST(Seed, SuffixPartContinuedByTheFirstCharacter) {
    std::mt19937_64 gen(77);
    for (int run = 0; run < 200; ++run) {
        Seed s(1 + static_cast<long long>(gen() % SEED_SPACE_SIZE));
        for (int i = 0; i < 50; ++i, s.next()) {
            if (s.length < 2) continue;
            for (int keyLength : {0, 4, 11, 40, 60}) {
                // The fresh seed asks suffixPart with an empty cache, while s asks it after
                // pseudohash has filled its cache.
                Seed fresh(s.getID());
                const double before = fresh.suffixPart(keyLength);
                const double whole = s.pseudohash(keyLength);
                const double after = s.suffixPart(keyLength);
                const double continued = pseudostep(seedChars[s.chars[s.length - 1]], keyLength + 1, before);
                ASSERT_EQ(doubleBits(before), doubleBits(after)) << s.tostring() << " " << keyLength;
                ASSERT_EQ(doubleBits(continued), doubleBits(whole)) << s.tostring() << " " << keyLength;
            }
        }
    }
}

TEST(Seed, SeedOneMatchesJoinedText) {
    Seed one{std::string("1")};
    // These are pseudohash_from("1", 1.0) and pseudohash("Tag11") from the arithmetic tests.
    EXPECT_EQ(one.pseudohash(0), 0.15694342689690188);
    EXPECT_EQ(pseudohash_from("Tag1", one.pseudohash(4)), 0.9573338447373771);
    for (const std::string key : {"Voucher1", "boss", "soul_Tarot3"})
        EXPECT_EQ(pseudohash_from(key, one.pseudohash(static_cast<int>(key.size()))), pseudohash(key + "1"));
}

TEST(Seed, NextByCount) {
    Seed s{std::string("ZZZZZZZZ")};
    // Five steps from the last seed: the empty seed, then "1", "11", "111" and "1111".
    s.next(5);
    EXPECT_EQ(s.tostring(), "1111");
    Seed t{std::string("1")};
    // A negative count from "1" ends at the empty seed.
    t.next(-3);
    EXPECT_EQ(t.getID(), 0);
}

// The included rows fill these fields by position, so their order must match the rows.
struct StreamVector {
    const char* seed;
    const char* key;
    double firstState, stateAfterThree, drawSeed, firstRandom;
};

const StreamVector STREAM_VECTORS[] = {
#include "game_model/stream_vectors.inc"
};

// Reference values from an independent model whose arithmetic rounds every
// operation: a build that fuses or reassociates fails here.
TEST(StreamVectors, MatchIndependentModel) {
    for (const StreamVector& v : STREAM_VECTORS) {
        Seed seed{std::string(v.seed)};
        std::string key = v.key;
        double state = pseudohash_from(key, seed.pseudohash(static_cast<int>(key.size())));
        ASSERT_EQ(doubleBits(state), doubleBits(v.firstState)) << v.seed << " " << v.key;
        double hashed = seed.pseudohash(0);
        double draw = stepNode(state, hashed);
        EXPECT_EQ(doubleBits(draw), doubleBits(v.drawSeed)) << v.seed << " " << v.key;
        EXPECT_EQ(doubleBits(LuaRandom(draw).random()), doubleBits(v.firstRandom));
        // Two more steps, with their draws discarded, leave the state after three steps.
        stepNode(state, hashed);
        stepNode(state, hashed);
        EXPECT_EQ(doubleBits(state), doubleBits(v.stateAfterThree)) << v.seed << " " << v.key;
    }
}

}  // namespace
