// Souls and mod souls in card packs on game-data fixtures: placement, precedence, repeats and the 16-candidate cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "facts_fixtures.h"
#include "filter_fixtures.h"
#include "filter_programs/seed_facts.h"

namespace {

// A private stream read the long way.
class Stream {
public:
    // The state starts as the pseudohash of the key followed by the seed's string, and hashed_ as
    // the pseudohash of the seed's string alone, both computed here rather than read from an
    // Instance.
    Stream(const Seed& seed, const std::string& key)
        : state_(pseudohash(key + seed.tostring())), hashed_(pseudohash(seed.tostring())) {}
    double draw() {
        // Each draw first advances the state (multiply, add, keep the fraction, round13), then
        // seeds a fresh LuaRandom with the mean of the new state and the seed hash and returns its
        // first number, so only the state carries the stream from one draw to the next.
        state_ = round13(fract(state_ * 1.72431234 + 2.134453429141));
        LuaRandom rng((state_ + hashed_) * 0.5);
        return rng.random();
    }

private:
    double state_;
    double hashed_;
};

// Eight Tarots fill the packs, so a slot without a special card still holds a real card, which the
// tests check against -1.
const char* TAROTS = "cards Tarot c_t1 c_t2 c_t3 c_t4 c_t5 c_t6 c_t7 c_t8\n";

TEST(ModSouls, OneModSoulOfRateThreeThousandthsTakesDrawsAbove0997) {
    auto data = gameData(std::string("gamedata 1\nsoul 1\n") + TAROTS + "modsoul c_mod 0.003 0 Tarot\n");
    auto program = everythingProgram(data);
    const int32_t mod = data->idOf("c_mod"), soul = data->idOf("c_soul");
    // The threshold of a lone mod soul is exactly 0.997.
    EXPECT_EQ(1 - ((0.003 / 0.003) * (1 - (1 * (1 - 0.003)))), 0.997);
    int mods = 0, souls = 0;
    for (long long position : spreadSeeds(2000, 31)) {
        Seed seed(position);
        Instance run(seed);
        SeedFacts facts;
        facts.reset(program.get(), &run);
        for (int a = 1; a <= 8; ++a) {
            // Two kind-1 packs of the ante; both streams are made once per ante and run on across
            // the two packs, while the came flags reset for each pack.
            const auto& packs = facts.needCardPacks(a, 1, 2);
            Stream modStream(seed, program->tables.modSoulKey[a][1]);
            Stream soulStream(seed, program->tables.packSoulKey[a][1]);
            for (const auto& pack : packs) {
                ASSERT_EQ(pack.size(), 5u);
                bool soulCame = false;
                bool modCame = false;
                for (int32_t card : pack) {
                    // The mod stream is drawn for every card, even after the mod soul came, while
                    // the soul stream is no longer drawn once The Soul came; the operand order
                    // keeps exactly that. When both pass on one card The Soul wins and that mod
                    // draw is spent.
                    const bool modDraw = modStream.draw() > 0.997 && !modCame;
                    const bool soulDraw = !soulCame && soulStream.draw() > 0.997;
                    if (soulDraw) {
                        ASSERT_EQ(card, soul) << seed.tostring();
                        soulCame = true;
                        ++souls;
                    } else if (modDraw) {
                        ASSERT_EQ(card, mod) << seed.tostring();
                        modCame = true;
                        ++mods;
                    } else {
                        ASSERT_NE(card, mod);
                        ASSERT_NE(card, soul);
                        ASSERT_NE(card, -1);
                    }
                }
            }
        }
    }
    // 2000 seeds, 8 antes and 2 packs of 5 give 160000 cards; at about 0.003 each some 480 are
    // expected, so 100 is a loose floor.
    EXPECT_GT(mods, 100);
    EXPECT_GT(souls, 100);
}

// How many times id occurs in the pack.
int countIn(const std::vector<int32_t>& pack, int32_t id) {
    return static_cast<int>(std::count(pack.begin(), pack.end(), id));
}

TEST(ModSouls, RepeatsWithinAPackOnlyWhenRepeatableOrShowman) {
    struct Case {
        const char* repeatable;
        bool showman;
        bool repeats;
    };
    // Rate 0.5 makes the mod soul frequent, so within 100 seeds a pack should hold it twice
    // whenever the repeatable flag or the showman setting passed to everythingProgram allows it.
    for (Case c : {Case{"0", false, false}, Case{"1", false, true}, Case{"0", true, true}}) {
        auto data = gameData(std::string("gamedata 1\nsoul 1\n") + TAROTS + "modsoul c_mod 0.5 " + c.repeatable +
                             " Tarot\n");
        auto program = everythingProgram(data, c.showman);
        const int32_t mod = data->idOf("c_mod");
        int twice = 0, inBothPacks = 0;
        for (long long position : spreadSeeds(100, 32)) {
            Seed seed(position);
            Instance run(seed);
            SeedFacts facts;
            facts.reset(program.get(), &run);
            const auto& packs = facts.needCardPacks(1, 1, 2);
            // The booleans add as 0 or 1: one per seed whose first or second pack holds the mod
            // soul more than once.
            twice += countIn(packs[0], mod) > 1 || countIn(packs[1], mod) > 1;
            inBothPacks += countIn(packs[0], mod) > 0 && countIn(packs[1], mod) > 0;
        }
        EXPECT_EQ(twice > 0, c.repeats) << c.repeatable << " " << c.showman;
        EXPECT_GT(inBothPacks, 0) << "the next pack may hold it again";
    }
}

TEST(ModSouls, OnlyTheFirstSixteenCandidatesCanAppear) {
    std::string text = std::string("gamedata 1\nsoul 1\n") + TAROTS;
    // Repeatable, so all seventeen are eligible for every card.
    for (int i = 1; i <= 17; ++i) text += "modsoul c_m" + std::to_string(i) + " 0.5 1 Tarot Planet\n";
    auto data = gameData(text);
    auto program = everythingProgram(data);
    int sixteenth = 0, seventeenth = 0;
    for (long long position : spreadSeeds(300, 33)) {
        Seed seed(position);
        Instance run(seed);
        SeedFacts facts;
        facts.reset(program.get(), &run);
        // Kinds 1 and 2 in ante 2, since every mod soul is listed for Tarot and Planet.
        for (int kind = 1; kind <= 2; ++kind)
            for (const auto& pack : facts.needCardPacks(2, kind, 2)) {
                sixteenth += countIn(pack, data->idOf("c_m16"));
                seventeenth += countIn(pack, data->idOf("c_m17"));
            }
    }
    EXPECT_GT(sixteenth, 0);
    // c_m17, listed last, never shows while c_m16 does, so candidates past the sixteenth are
    // dropped.
    EXPECT_EQ(seventeenth, 0);
}

TEST(ModSouls, WithoutTheSoulNothingSpecialIsDrawn) {
    // A game-data text starts without The Soul; Black Hole alone does not bring it back.
    auto data = gameData(std::string("gamedata 1\nblackhole 1\n") + TAROTS +
                         "cards Spectral c_s1 c_s2 c_s3 c_s4 c_s5\n"
                         "cards Planet c_p1 c_p2 c_p3 c_p4 c_p5 c_p6\n"
                         "modsoul c_mod 1 1 Tarot Planet Spectral\n");
    auto program = everythingProgram(data);
    for (long long position : spreadSeeds(200, 34)) {
        Seed seed(position);
        Instance run(seed);
        SeedFacts facts;
        facts.reset(program.get(), &run);
        // needSouls gives 0 when the data holds no Soul.
        EXPECT_EQ(facts.needSouls(1, 3), 0);
        for (int kind = 1; kind <= 3; ++kind)
            for (const auto& pack : facts.needCardPacks(1, kind, 2))
                for (int32_t card : pack) {
                    EXPECT_NE(card, data->idOf("c_mod"));
                    EXPECT_NE(card, data->idOf("c_soul"));
                    EXPECT_NE(card, data->idOf("c_black_hole"));
                    EXPECT_NE(card, -1);
                }
        // rfind from 0 is a prefix test: no stream key in the run may begin with soul.
        for (int n = 0; n < run.nodeCount; ++n)
            EXPECT_NE(std::string(run.nodes[n].key, run.nodes[n].keyLength).rfind("soul", 0), 0u)
                << "no soul stream is touched";
    }
}

TEST(SoulCounting, ArcanaPacksNeverHoldBlackHoleNorCelestialPacksTheSoul) {
    auto program = everythingProgram();
    const GameData& g = *program->data;
    int arcanaSouls = 0, celestialHoles = 0, spectralSpecials = 0;
    for (long long position : spreadSeeds(3000, 35)) {
        Seed seed(position);
        Instance run(seed);
        SeedFacts facts;
        facts.reset(program.get(), &run);
        for (int a = 1; a <= 4; ++a) {
            // Kind 1 packs may hold The Soul but never Black Hole, kind 2 the reverse, and kind 3
            // either; 3000 seeds over antes 1 to 4 give each rare card room to show.
            for (const auto& pack : facts.needCardPacks(a, 1, 2)) {
                EXPECT_EQ(countIn(pack, program->tables.blackHoleId), 0);
                arcanaSouls += countIn(pack, program->tables.soulId);
            }
            for (const auto& pack : facts.needCardPacks(a, 2, 2)) {
                EXPECT_EQ(countIn(pack, program->tables.soulId), 0);
                celestialHoles += countIn(pack, program->tables.blackHoleId);
            }
            for (const auto& pack : facts.needCardPacks(a, 3, 2))
                spectralSpecials += countIn(pack, program->tables.soulId) + countIn(pack, program->tables.blackHoleId);
        }
    }
    EXPECT_GT(arcanaSouls, 0);
    EXPECT_GT(celestialHoles, 0);
    EXPECT_GT(spectralSpecials, 0);
    // The tables' soulId is the id the data gives c_soul, so the counts above are of that card.
    EXPECT_EQ(program->tables.soulId, g.idOf("c_soul"));
}

}  // namespace
