// Tests of the GameData key space and the pack test.
#include <gtest/gtest.h>

#include "game_data/gamedata.h"

namespace {

// intern returns the existing id for a repeated key and gives a new key the next free id,
// keys.size(). So ids stay 0..n-1 with no gaps, and keys and index grow together.
TEST(KeySpace, InternNumbersNewKeysDensely) {
    GameData g;
    EXPECT_EQ(g.intern("a"), 0);
    EXPECT_EQ(g.intern("b"), 1);
    EXPECT_EQ(g.intern("a"), 0);
    EXPECT_EQ(g.intern("c"), 2);
    EXPECT_EQ(g.keys, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(g.index.size(), 3u);
    EXPECT_EQ(g.idOf("b"), 1);
    EXPECT_EQ(g.idOf("d"), -1);
    EXPECT_EQ(g.keys.size(), 3u);  // idOf never adds
}

// keyOf returns a reference. Every id outside 0..keys.size()-1, including negatives and INT32_MIN,
// gets the same empty string. The address check across two objects shows that string is shared,
// not held by each GameData.
TEST(KeySpace, KeyOfOutsideTheSpaceIsOneSharedEmptyText) {
    GameData g;
    g.intern("x");
    EXPECT_EQ(g.keyOf(0), "x");
    EXPECT_EQ(g.keyOf(-1), "");
    EXPECT_EQ(g.keyOf(1), "");
    EXPECT_EQ(g.keyOf(INT32_MIN), "");
    EXPECT_EQ(&g.keyOf(-1), &GameData().keyOf(7));
}

// randomPack is true for an id in packSteps.ids or in packList. The placeholder entry in packList
// does not make -1 a pack.
TEST(KeySpace, RandomPackLooksAtStepsAndPackList) {
    GameData g;
    int32_t stepPack = g.intern("p_step");
    int32_t listPack = g.intern("p_list");
    int32_t other = g.intern("p_other");
    g.packSteps.thresholds = {0};
    g.packSteps.ids = {stepPack};
    g.packList = {{-1, 2, 10}, {listPack, 0, 10}};
    EXPECT_TRUE(g.randomPack(stepPack));
    EXPECT_TRUE(g.randomPack(listPack));
    EXPECT_FALSE(g.randomPack(other));
    EXPECT_FALSE(g.randomPack(-1));  // the placeholder is no pack
}

// The default shop split is 20 of 28, shopRates are all zero and weights mode is off. ModSoul and
// Entry defaults are checked too: rate 0.003 and weight 10.
TEST(KeySpace, DefaultsOfAFreshGameData) {
    GameData g;
    EXPECT_TRUE(g.pad);
    EXPECT_EQ(g.firstPack, -1);
    EXPECT_EQ(g.shopTotalRate, 28);
    EXPECT_EQ(g.shopJokerRate, 20);
    EXPECT_EQ(g.shopSlots, 2);
    EXPECT_EQ(g.rarityPolls, 1);
    EXPECT_TRUE(g.soul);
    EXPECT_TRUE(g.blackHole);
    EXPECT_EQ(g.legendaryStream, "Joker4");
    EXPECT_EQ(g.editionStream, "edisho");
    EXPECT_EQ(g.shopRates, (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_FALSE(g.weights);
    EXPECT_EQ(g.streams, (std::array<std::string, 3>{"std_smods_polltype", "std_smods_pollsho",
                                                     "std_smods_pollsou"}));
    EXPECT_EQ(g.vouchersPerAnte, 1);
    EXPECT_TRUE(g.editionSteps.ids.empty());
    GameData::ModSoul s;
    EXPECT_EQ(s.rate, 0.003);
    GameData::Entry e;
    EXPECT_EQ(e.weight, 10);
    EXPECT_EQ(std::string(GameData::CARD_SET_NAMES[2]), "Spectral");
}

}  // namespace
