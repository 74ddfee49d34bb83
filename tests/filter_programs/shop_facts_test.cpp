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
        const double type = *run.node_ref(program->cardTypeKey[1]);
        // Every card advanced the type stream once.
        double expected = pseudohash_from(program->cardTypeKey[1], seed.pseudohash(4));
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
        double rarity = pseudohash_from(program->shopRarityKey[1], seed.pseudohash(10));
        for (int i = 0; i < drawnJokers; ++i) rarity = nextStreamState(rarity);
        EXPECT_EQ(*run.node_ref(program->shopRarityKey[1]), rarity);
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

}  // namespace
