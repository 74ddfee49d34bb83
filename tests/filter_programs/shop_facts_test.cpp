// Shop cards and packs on game-data fixtures: card types without a card, missing tables, set-up without draws.
#include <gtest/gtest.h>

#include <string>

#include "facts_fixtures.h"
#include "filter_fixtures.h"
#include "filter_programs/seed_facts.h"

namespace {

// The stream names a run holds, in order of first use.
std::vector<std::string> streamsOf(const Instance& run) {
    std::vector<std::string> keys;
    for (int i = 0; i < run.nodeCount; ++i) keys.emplace_back(run.nodes[i].key, run.nodes[i].keyLength);
    for (const auto& entry : run.nodeMap) keys.push_back(entry.first);
    return keys;
}

TEST(ShopFacts, CardsWithoutACardAdvanceOnlyTheTypeStream) {
    // Total 40 over joker 20, playing cards 10 and nothing for the last 10.
    auto data = gameData(
        "gamedata 1\nshop 40 20 2\nshoprates 0 0 10 0\n"
        "rarity 0 Joker1sho j_a j_b j_c\n");
    auto program = everythingProgram(data);
    int empty = 0, jokers = 0;
    for (long long position : spreadSeeds(200, 71)) {
        Seed seed(position);
        Instance run(seed);
        SeedFacts facts;
        facts.reset(program.get(), &run);
        const auto& cards = facts.needShop(1, 12);
        const double type = *run.node_ref(program->tables.cardTypeKey[1]);
        // Every card advanced the type stream once.
        double expected = pseudohash_from(program->tables.cardTypeKey[1], seed.pseudohash(4));
        for (int i = 0; i < 12; ++i) expected = nextStreamState(expected);
        EXPECT_EQ(type, expected);
        int drawnJokers = 0;
        for (const SeedFacts::Card& card : cards) {
            if (card.id == -1) {
                EXPECT_EQ(card.edition, -1);
                ++empty;
            } else {
                ++drawnJokers;
            }
        }
        jokers += drawnJokers;
        // The rarity stream advanced once per joker and no more.
        double rarity = pseudohash_from(program->tables.shopRarityKey[1], seed.pseudohash(10));
        for (int i = 0; i < drawnJokers; ++i) rarity = nextStreamState(rarity);
        EXPECT_EQ(*run.node_ref(program->tables.shopRarityKey[1]), rarity);
    }
    EXPECT_GT(empty, 0);
    EXPECT_GT(jokers, 0);
}

TEST(ShopFacts, MissingTablesGiveNoCardsAndNoPacks) {
    auto data = gameData("gamedata 1\nshop 28 20 2\nfirstpack p_first\n");
    auto program = everythingProgram(data);
    Seed seed("EMPTY1");
    Instance run(seed);
    SeedFacts facts;
    facts.reset(program.get(), &run);
    const auto& cards = facts.needShop(2, 4);
    for (const SeedFacts::Card& card : cards) {
        EXPECT_EQ(card.id, -1);
        EXPECT_EQ(card.edition, -1);
    }
    const auto& first = facts.needPacks(1, 3);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], data->idOf("p_first"));
    EXPECT_EQ(first[1], -1);
    EXPECT_EQ(first[2], -1);
    const auto& later = facts.needPacks(2, 2);
    EXPECT_EQ(later, (std::vector<int32_t>{-1, -1}));
    for (const SeedFacts::Card& joker : facts.needBuffoon(2, 2)) EXPECT_EQ(joker.id, -1);
}

TEST(ShopFacts, AskingForNothingSetsUpWithoutDrawing) {
    auto program = everythingProgram();
    Seed seed("NOTHING");
    Instance run(seed);
    SeedFacts facts;
    facts.reset(program.get(), &run);
    EXPECT_TRUE(facts.needShop(3, 0).empty());
    EXPECT_TRUE(facts.shop[3].started);
    EXPECT_EQ(streamsOf(run), (std::vector<std::string>{"cdt3", "rarity3sho", "edisho3"}));
    for (int i = 0; i < run.nodeCount; ++i) {
        const std::string key(run.nodes[i].key, run.nodes[i].keyLength);
        EXPECT_EQ(run.nodes[i].state, pseudohash_from(key, seed.pseudohash(static_cast<int>(key.size()))));
    }
    EXPECT_TRUE(facts.needBuffoon(3, 0).empty());
    EXPECT_TRUE(facts.needPacks(3, 0).empty());
    EXPECT_EQ(facts.needPacks(1, 0).size(), 1u) << "ante 1 still places its first pack";
}

// The ante's shop streams drawn ahead give the cards, and leave the streams,
// exactly as one card at a time: several polls, editions needed or not, pools
// needed or not, requests that grow across the batch size.
TEST(ShopFacts, DrawsAheadAgreeWithOneCardAtATime) {
    const std::shared_ptr<const GameData> datas[] = {
        GameData::vanilla(),
        gameData("gamedata 1\nshop 30 12 3\nshoprates 4 4 5 5\nraritypolls 3\n"
                 "rarity 0 Joker1sho j_a j_b j_c\nrarity 0.6 Joker2sho j_d j_e\nrarity 0.9 Joker3sho j_f\n"
                 "edition 0.5 e_foil\nedition 0.9 e_holo\ncards Tarot c_a c_b c_c\ncards Spectral c_s c_t\n"),
        gameData("gamedata 1\nshop 28 20 2\nraritypolls 2\nrarity 0 Joker1sho j_a j_b\n"),
    };
    for (const auto& data : datas) {
        for (int variant = 0; variant < 3; ++variant) {
            auto ahead = everythingProgram(data);
            auto single = everythingProgram(data);
            for (auto* p : {ahead.get(), single.get()}) {
                for (int a = 1; a <= 8; ++a) {
                    if (variant >= 1) p->plan.shopEditionNeeded[a] = false;
                    if (variant == 2 && !p->plan.shopRarityNeeded[a].empty()) p->plan.shopRarityNeeded[a][0] = 0;
                }
            }
            for (int a = 1; a <= 8; ++a) {
                ASSERT_TRUE(ahead->plan.shopDrawsAhead[a]);
                single->plan.shopDrawsAhead[a] = false;
            }
            for (long long position : spreadSeeds(150, 5 + variant)) {
                Seed s1(position), s2(position);
                Instance r1(s1), r2(s2);
                SeedFacts f1, f2;
                f1.reset(ahead.get(), &r1);
                f2.reset(single.get(), &r2);
                for (int a : {1, 3}) {
                    for (int n : {1, 3, 20, 41}) {
                        const auto& c1 = f1.needShop(a, n);
                        const auto& c2 = f2.needShop(a, n);
                        ASSERT_EQ(c1.size(), c2.size());
                        for (size_t i = 0; i < c1.size(); ++i) {
                            ASSERT_EQ(c1[i].id, c2[i].id) << position << " ante " << a << " card " << i;
                            ASSERT_EQ(c1[i].edition, c2[i].edition) << position << " ante " << a << " card " << i;
                        }
                    }
                }
                for (const std::string& key : streamsOf(r2)) {
                    ASSERT_EQ(doubleBits(*r1.node_ref(key)), doubleBits(*r2.node_ref(key))) << key << " " << position;
                }
            }
        }
    }
}

// Streams that coincide (through game-data names) keep one card at a time, so
// draws on a shared stream stay in their order.
TEST(ShopFacts, CoincidingShopStreamsAreNotDrawnAhead) {
    struct Case {
        const char* text;
        bool apart;
    };
    const Case cases[] = {
        {"gamedata 1\neditionstream cdt\nrarity 0 Joker1sho j_a\n", false},                 // edition = card type
        {"gamedata 1\nrarity 0 cdt j_a\n", false},                                          // pool = card type
        {"gamedata 1\neditionstream Joker1sho1_resample\nrarity 0 Joker1sho j_a\n", false},  // edition = a redraw
        {"gamedata 1\neditionstream Joker1sho1_resampl\nrarity 0 Joker1sho j_a\n", true},    // near miss
    };
    for (const Case& c : cases)
        EXPECT_EQ(everythingProgram(gameData(c.text))->plan.shopDrawsAhead[1], c.apart) << c.text;
    EXPECT_TRUE(everythingProgram()->plan.shopDrawsAhead[1]);
}

// A shop condition over two antes steps the second ante's first chains with
// the first's. They are used only while that ante's streams hold the states
// they started from: here a draw on its card-type stream in between (which no
// program makes, but a stream two antes share would) must be seen.
TEST(ShopFacts, NextAnteDrawnAheadOnlyWhileItsStreamsStay) {
    auto program = compile("joker j_blueprint within=10 edition=e_foil ante=1-2; card c_magician from=shop within=10 ante=1-2");
    ASSERT_TRUE(program);
    ASSERT_TRUE(program->plan.shopAheadNext[1]);
    ASSERT_FALSE(program->plan.shopAheadNext[2]);
    for (bool disturb : {false, true}) {
        for (long long position : spreadSeeds(300, disturb ? 9 : 8)) {
            Seed s1(position), s2(position);
            Instance r1(s1), r2(s2);
            SeedFacts ahead, alone;
            ahead.reset(program.get(), &r1);
            alone.reset(program.get(), &r2);
            ahead.needShop(1, 10);
            if (disturb) {
                for (Instance* run : {&r1, &r2}) {
                    double* type = run->node_ref(program->tables.cardTypeKey[2]);
                    *type = nextStreamState(*type);
                }
            }
            // A first request for fewer cards takes part of the chains.
            for (int n : {4, 10, 13}) {
                const auto& c1 = ahead.needShop(2, n);
                const auto& c2 = alone.needShop(2, n);
                for (int i = 0; i < n; ++i) {
                    ASSERT_EQ(c1[static_cast<size_t>(i)].id, c2[static_cast<size_t>(i)].id) << position << " " << i;
                    ASSERT_EQ(c1[static_cast<size_t>(i)].edition, c2[static_cast<size_t>(i)].edition) << position;
                }
            }
            const FilterProgram::Tables& tables = program->tables;
            for (const std::string& key : {tables.cardTypeKey[2], tables.shopRarityKey[2], tables.shopEditionKey[2]})
                ASSERT_EQ(doubleBits(*r1.node_ref(key)), doubleBits(*r2.node_ref(key))) << key << " " << position;
        }
    }
}

}  // namespace
