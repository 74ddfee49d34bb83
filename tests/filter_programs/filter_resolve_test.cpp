// Tests of the resolved stream keys, id lists, voucher graph and weighted pools of a program.
#include <algorithm>
#include <string>
#include <vector>

#include "filter_fixtures.h"
#include "game_model/instance.h"
#include "game_model/seed.h"
#include "game_model/stream_arithmetic.h"

namespace {

// Every key of a StreamKeys and its redraws, checked against the texts
// written out by hand.
void expectKeys(const FilterProgram::StreamKeys& keys, const std::string& key) {
    // The base key must equal the given text exactly; each redraw key appends "_resample" and a
    // digit from 2 to 9, so for "Tag1" resample[0] is "Tag1_resample2" and resample[7] is
    // "Tag1_resample9".
    EXPECT_EQ(keys.key, key);
    const char* const redraws[8] = {"2", "3", "4", "5", "6", "7", "8", "9"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(keys.resample[i], key + "_resample" + redraws[i]);
}

// An empty program compiled against the built-in game data still fills every stream-key table. The
// names follow several patterns: the ante is appended after a stream name ("Tag1"), after a pool
// and source ("Joker1sho5"), or before a suffix ("rarity1sho").
TEST(FilterResolve, BuiltInKeysOfSomeAntes) {
    auto p = compile("");
    ASSERT_TRUE(p);
    expectKeys(p->tables.tagKeys[1], "Tag1");
    expectKeys(p->tables.voucherKeys[2], "Voucher2");
    expectKeys(p->tables.legendaryKeys, "Joker4");
    EXPECT_EQ(p->tables.packKey[1], "shop_pack1");
    EXPECT_EQ(p->tables.cardTypeKey[8], "cdt8");
    EXPECT_EQ(p->tables.shopRarityKey[1], "rarity1sho");
    EXPECT_EQ(p->tables.shopEditionKey[1], "edisho1");
    EXPECT_EQ(p->tables.soulTarotKey[3], "soul_Tarot3");
    EXPECT_EQ(p->tables.soulEditionKey[1], "edisou1");
    EXPECT_EQ(p->tables.soulSpectralKey[8], "soul_Spectral8");
    EXPECT_EQ(p->tables.buffoonRarityKey[4], "rarity4buf");
    EXPECT_EQ(p->tables.buffoonEditionKey[1], "edibuf1");
    // Ante 5 holds one key set per rarity pool of the built-in data (three, matching rarityIds).
    // Entry i is named "Joker" plus i+1, then "sho" and the ante, so entry 2 is "Joker3sho5".
    ASSERT_EQ(p->tables.shopPoolKeys[5].size(), 3u);
    expectKeys(p->tables.shopPoolKeys[5][0], "Joker1sho5");
    expectKeys(p->tables.shopPoolKeys[5][2], "Joker3sho5");
    expectKeys(p->tables.buffoonPoolKeys[1][1], "Joker2buf1");
    // The pack-card tables are indexed by ante and then by kind 1 to 3. The Tarot and Planet bases
    // carry "ar1" and "pl1" before the ante ("Tarotar11"), while the Spectral base adds only "spe"
    // and the ante ("Spectralspe8").
    expectKeys(p->tables.packCardKeys[1][1], "Tarotar11");
    expectKeys(p->tables.packCardKeys[1][2], "Planetpl11");
    expectKeys(p->tables.packCardKeys[8][3], "Spectralspe8");
    expectKeys(p->tables.shopCardKeys[1][0], "Tarotsho1");
    expectKeys(p->tables.shopCardKeys[7][2], "Spectralsho7");
    // Soul keys join "soul_", the card kind and the ante; the mod-soul table inserts "smods_"
    // after "soul_".
    EXPECT_EQ(p->tables.packSoulKey[1][1], "soul_Tarot1");
    EXPECT_EQ(p->tables.packSoulKey[2][2], "soul_Planet2");
    EXPECT_EQ(p->tables.packSoulKey[2][3], "soul_Spectral2");
    EXPECT_EQ(p->tables.modSoulKey[1][1], "soul_smods_Tarot1");
    EXPECT_EQ(p->tables.modSoulKey[6][3], "soul_smods_Spectral6");
    // Slot 0 of every per-ante table stays empty.
    EXPECT_EQ(p->tables.tagKeys[0].key, "");
    EXPECT_EQ(p->tables.packKey[0], "");
    EXPECT_TRUE(p->tables.shopPoolKeys[0].empty());
    EXPECT_TRUE(p->tables.tagIds[0].empty());
    // Outside weights mode the weights-mode members stay empty.
    EXPECT_EQ(p->tables.weightStartKey[1], "");
    EXPECT_EQ(p->tables.weightPackCardKeys[1][1], "");
    EXPECT_EQ(p->tables.weightBuffoonKey[1], "");
    EXPECT_TRUE(p->tables.weightTagPools[1].ids.empty());
    EXPECT_TRUE(p->tables.weightRarityPools.empty());
    EXPECT_TRUE(p->tables.weightShopTypeCumulative.empty());
}

// An id list keeps one slot per entry of the game data, in the data's order. An entry the
// program's assumptions rule out stays in place as -1 rather than being dropped, so positions
// still line up with the draws.
TEST(FilterResolve, BuiltInIdLists) {
    auto g = GameData::vanilla();
    auto plain = compile("");
    auto enhanced = compile("assume enhanced");
    ASSERT_TRUE(plain && enhanced);

    // Ante 1 keeps its nine locked tags as -1; later antes offer all 24.
    ASSERT_EQ(plain->tables.tagIds[1].size(), 24u);
    // At ante 1, 9 of the 24 tag slots are -1. From ante 2 on, no slot is -1.
    EXPECT_EQ(std::count(plain->tables.tagIds[1].begin(), plain->tables.tagIds[1].end(), -1), 9);
    EXPECT_EQ(plain->tables.tagIds[1][2], -1);  // tag_negative
    EXPECT_EQ(plain->tables.tagIds[1][0], vanillaId("tag_uncommon"));
    EXPECT_EQ(std::count(plain->tables.tagIds[2].begin(), plain->tables.tagIds[2].end(), -1), 0);

    ASSERT_EQ(plain->tables.rarityIds.size(), 3u);
    const auto& common = g->rarityPools[0].items;
    // Among the common jokers, j_ticket is -1 unless the program says "assume enhanced",
    // j_cavendish is -1 either way, and every other joker keeps its id.
    for (size_t i = 0; i < common.size(); ++i) {
        int32_t id = common[i].id;
        if (g->keyOf(id) == "j_ticket") {
            EXPECT_EQ(plain->tables.rarityIds[0][i], -1);
            EXPECT_EQ(enhanced->tables.rarityIds[0][i], id);
        } else if (g->keyOf(id) == "j_cavendish") {
            EXPECT_EQ(plain->tables.rarityIds[0][i], -1);
            EXPECT_EQ(enhanced->tables.rarityIds[0][i], -1);
        } else {
            EXPECT_EQ(plain->tables.rarityIds[0][i], id);
        }
    }
    EXPECT_EQ(plain->tables.legendaryIds.size(), 5u);
    EXPECT_EQ(plain->tables.legendaryIds[4], vanillaId("j_perkeo"));

    // cardIds[2] has 18 slots and its last two are -1; cardIds[0] has 22 slots.
    ASSERT_EQ(plain->tables.cardIds[2].size(), 18u);
    EXPECT_EQ(plain->tables.cardIds[2][16], -1);  // c_soul only comes from The Soul's own draw
    EXPECT_EQ(plain->tables.cardIds[2][17], -1);
    EXPECT_EQ(plain->tables.cardIds[0].size(), 22u);
    EXPECT_EQ(plain->tables.soulId, 121);
    EXPECT_EQ(plain->tables.blackHoleId, 122);
    // Without modsoul lines in the game data, all four mod-soul lists are empty.
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(plain->tables.modSouls[k].empty());

    // Voucher graph: each upgrade requires the base in the row before it.
    ASSERT_EQ(plain->tables.voucherIndex.size(), g->keys.size());
    EXPECT_EQ(plain->tables.voucherIndex[vanillaId("v_overstock_norm")], 0);
    EXPECT_EQ(plain->tables.voucherIndex[vanillaId("v_palette")], 31);
    EXPECT_EQ(plain->tables.voucherIndex[vanillaId("j_joker")], -1);
    ASSERT_EQ(plain->tables.voucherDependents.size(), 32u);
    // Voucher 10's only dependent is voucher 11, and 11 has none of its own.
    EXPECT_EQ(plain->tables.voucherDependents[10], (std::vector<int32_t>{11}));
    EXPECT_TRUE(plain->tables.voucherDependents[11].empty());
}

// Each ante holds one need-flag per rarity pool, all zero for a program with no conditions. Game
// data with no rarity lines leaves both the pools and their flags empty.
TEST(FilterResolve, PlanFlagsAreSizedPerRarityPool) {
    auto p = compile("");
    ASSERT_TRUE(p);
    for (int a = 1; a <= 8; ++a) {
        EXPECT_EQ(p->plan.shopRarityNeeded[a], (std::vector<uint8_t>{0, 0, 0}));
        EXPECT_EQ(p->plan.buffoonRarityNeeded[a], (std::vector<uint8_t>{0, 0, 0}));
    }
    auto bare = compile("tag tag_a", gameData("gamedata 1\ntags 1 tag_a\n"));
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->tables.rarityIds.empty());
    for (int a = 1; a <= 8; ++a) {
        EXPECT_TRUE(bare->tables.shopPoolKeys[a].empty());
        EXPECT_TRUE(bare->tables.buffoonPoolKeys[a].empty());
        EXPECT_TRUE(bare->plan.shopRarityNeeded[a].empty());
        EXPECT_TRUE(bare->plan.buffoonRarityNeeded[a].empty());
    }
}

// In these data lines a "?" entry becomes available only under "assume enhanced", a "!" entry is
// never available, and "-" is a slot whose id is always -1. The expected lists below show this for
// legendaries, rarity pools and tags.
TEST(FilterResolve, CustomNamesAndModSouls) {
    auto data = gameData(
        "gamedata 1\n"
        "soul 1\n"
        "editionstream myedi\n"
        "legendary Legends j_a j_b? j_c! -\n"
        "rarity 0 Joker4 j_x\n"
        "rarity 0.5 poolsho j_y? j_z!\n"
        "voucher v_base 1 1\n"
        "voucher v_up 0 1 v_base j_x v_base\n"
        "modsoul c_one 0.01 0 Tarot Spectral\n"
        "modsoul c_two 0.02 1 Planet\n"
        "tags 1 tag_a tag_b? - tag_c!\n");
    auto plain = compile("", data);
    auto enhanced = compile("assume enhanced", data);
    ASSERT_TRUE(plain && enhanced);
    const GameData& g = *data;

    // A custom edition stream gets the ante appended for the shop ("myedi2") and "buf" plus the
    // ante for the buffoon ("myedibuf2").
    EXPECT_EQ(plain->tables.shopEditionKey[2], "myedi2");
    EXPECT_EQ(plain->tables.buffoonEditionKey[2], "myedibuf2");
    expectKeys(plain->tables.legendaryKeys, "Legends");
    // A pool name not ending in "sho" gets the ante appended for the shop ("Joker4" gives
    // "Joker41") and "buf" plus the ante for the buffoon. A name ending in "sho", such as
    // "poolsho", has that ending replaced by "buf" for the buffoon ("poolbuf3").
    expectKeys(plain->tables.shopPoolKeys[1][0], "Joker41");
    expectKeys(plain->tables.buffoonPoolKeys[1][0], "Joker4buf1");
    expectKeys(plain->tables.shopPoolKeys[3][1], "poolsho3");
    expectKeys(plain->tables.buffoonPoolKeys[3][1], "poolbuf3");

    const int32_t a = g.idOf("j_a"), b = g.idOf("j_b"), y = g.idOf("j_y");
    EXPECT_EQ(plain->tables.legendaryIds, (std::vector<int32_t>{a, -1, -1, -1}));
    EXPECT_EQ(enhanced->tables.legendaryIds, (std::vector<int32_t>{a, b, -1, -1}));
    EXPECT_EQ(plain->tables.rarityIds[1], (std::vector<int32_t>{-1, -1}));
    EXPECT_EQ(enhanced->tables.rarityIds[1], (std::vector<int32_t>{y, -1}));
    EXPECT_EQ(enhanced->tables.tagIds[1], (std::vector<int32_t>{g.idOf("tag_a"), g.idOf("tag_b"), -1, -1}));
    // The tags line covers only ante 1, so ante 2 has no tag ids at all.
    EXPECT_TRUE(plain->tables.tagIds[2].empty());

    // A requirement that is no voucher adds nothing; one listed twice, twice.
    EXPECT_EQ(plain->tables.voucherDependents[0], (std::vector<int32_t>{1, 1}));

    // A mod soul of several pack kinds stands in each of their lists.
    ASSERT_EQ(plain->tables.modSouls[1].size(), 1u);
    EXPECT_EQ(plain->tables.modSouls[1][0].id, g.idOf("c_one"));
    ASSERT_EQ(plain->tables.modSouls[2].size(), 1u);
    EXPECT_EQ(plain->tables.modSouls[2][0].id, g.idOf("c_two"));
    EXPECT_DOUBLE_EQ(plain->tables.modSouls[2][0].rate, 0.02);
    EXPECT_TRUE(plain->tables.modSouls[2][0].repeatable);
    ASSERT_EQ(plain->tables.modSouls[3].size(), 1u);
    EXPECT_EQ(plain->tables.modSouls[3][0].id, g.idOf("c_one"));
    EXPECT_TRUE(plain->tables.modSouls[0].empty());
}

// Unavailable entries leave the id lists as -1 whether the draws pad or
// remove them: removing is the draw's business.
TEST(FilterResolve, IdListsDoNotDependOnPad) {
    // "pad 1" and "pad 0" differ only in that flag, yet both compilations must yield equal tag and
    // rarity id lists.
    const std::string text = "gamedata 1\ntags 1 tag_a tag_b! - tag_c?\nrarity 0 Joker1sho j_a! j_b\n";
    auto padded = compile("", gameData(text + "pad 1\n"));
    auto removed = compile("", gameData(text + "pad 0\n"));
    ASSERT_TRUE(padded && removed);
    EXPECT_EQ(padded->tables.tagIds[1].size(), 4u);
    EXPECT_EQ(removed->tables.tagIds[1], padded->tables.tagIds[1]);
    EXPECT_EQ(removed->tables.rarityIds, padded->tables.rarityIds);
    EXPECT_EQ(removed->tables.rarityIds[0][0], -1);
}

// Game data built by hand interns only "tag_a", so the key space holds neither soul key.
TEST(FilterResolve, WithoutSoulKeysTheIdsStayUnset) {
    auto data = std::make_shared<GameData>();
    data->intern("tag_a");
    data->tags[1].push_back({0, 0, 10});
    auto p = compile("tag tag_a", data);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->tables.soulId, -1);
    EXPECT_EQ(p->tables.blackHoleId, -1);
    // Without the key in the key space, "c_soul" names no card at all.
    EXPECT_EQ(compileError("card c_soul", data), "line 1: unknown card 'c_soul'");
}

// Weight markers: every entry starts at 10, and "*N" sets the weight of the entries after it. Thus
// "tag_a *5 tag_b? - tag_c!" gives {10, 0, 5, 0} plain: tag_b? gets 0 until "assume enhanced"
// gives it 5, and the "-" slot keeps weight 5 with id -1. The cumulative sums run 10, 10, 15, 15.
TEST(FilterResolve, WeightedPools) {
    auto data = gameData(
        "gamedata 1\n"
        "weights 1\n"
        "streams typ sho sou\n"
        "tags 1 tag_a *5 tag_b? - tag_c!\n"
        "packlist p_a *2 p_b\n"
        "legendary Joker4 j_a *3 j_b j_a *0 j_c\n"
        "rarity 0 Joker1sho j_x j_y?\n"
        "shoptype Joker 20\n"
        "shoptype Tarot 4.5 c_fool\n"
        "shoptype Planet 0.25\n"
        "cards Tarot c_fool\n"
        "link j_d *7 j_b j_zz\n"
        "link c_fool j_c\n");
    auto plain = compile("", data);
    auto enhanced = compile("assume enhanced", data);
    ASSERT_TRUE(plain && enhanced);
    const GameData& g = *data;
    const int32_t ta = g.idOf("tag_a"), tb = g.idOf("tag_b"), tc = g.idOf("tag_c");

    // A "sho" shop stream leaves an empty pack base.
    EXPECT_EQ(plain->tables.weightPackCardKeys[1][1], "ar11");
    EXPECT_EQ(plain->tables.weightPackCardKeys[2][2], "pl12");
    EXPECT_EQ(plain->tables.weightPackCardKeys[8][3], "spe8");
    EXPECT_EQ(plain->tables.weightBuffoonKey[3], "buf3");
    EXPECT_EQ(plain->tables.weightStartKey[1], "typ1");
    EXPECT_EQ(plain->tables.weightShopKey[4], "sho4");
    EXPECT_EQ(plain->tables.weightSoulKey[8], "sou8");

    const auto& tags = plain->tables.weightTagPools[1];
    EXPECT_EQ(tags.ids, (std::vector<int32_t>{ta, tb, -1, tc}));
    EXPECT_EQ(tags.weights, (std::vector<double>{10, 0, 5, 0}));
    EXPECT_EQ(tags.cumulative, (std::vector<double>{10, 10, 15, 15}));
    // The tag pool and the pack pool get no position index here; the legendary, shop-type and card
    // pools below do.
    EXPECT_TRUE(tags.index.empty());
    EXPECT_EQ(enhanced->tables.weightTagPools[1].weights, (std::vector<double>{10, 5, 5, 0}));
    EXPECT_TRUE(plain->tables.weightTagPools[2].ids.empty());

    EXPECT_EQ(plain->tables.weightPackPool.weights, (std::vector<double>{10, 2}));
    EXPECT_TRUE(plain->tables.weightPackPool.index.empty());

    // An id listed twice: both positions keep their weights, the index the later one.
    const auto& legends = plain->tables.weightLegendaryPool;
    const int32_t ja = g.idOf("j_a"), jb = g.idOf("j_b"), jc = g.idOf("j_c");
    EXPECT_EQ(legends.ids, (std::vector<int32_t>{ja, jb, ja, jc}));
    EXPECT_EQ(legends.weights, (std::vector<double>{10, 3, 3, 0}));
    EXPECT_EQ(legends.cumulative, (std::vector<double>{10, 13, 16, 16}));
    // The index holds each id of the pool once, with its later position.
    EXPECT_EQ(legends.index.size(), 3u);
    // positionOf returns -1 for an id not in the pool, for -1 itself, and for an id one past the
    // end of the key space.
    EXPECT_EQ(legends.positionOf(ja), 2);
    EXPECT_EQ(legends.positionOf(jb), 1);
    EXPECT_EQ(legends.positionOf(jc), 3);
    EXPECT_EQ(legends.positionOf(ta), -1);
    EXPECT_EQ(legends.positionOf(-1), -1);
    EXPECT_EQ(legends.positionOf(static_cast<int32_t>(g.keys.size())), -1);

    // The single rarity pool weighs j_x at 10; j_y? is 0 plain and 10 under "assume enhanced".
    ASSERT_EQ(plain->tables.weightRarityPools.size(), 1u);
    EXPECT_EQ(plain->tables.weightRarityPools[0].weights, (std::vector<double>{10, 0}));
    EXPECT_EQ(enhanced->tables.weightRarityPools[0].weights, (std::vector<double>{10, 10}));
    // One pool per shoptype line, in order Joker, Tarot, Planet. Only Tarot lists a card, and the
    // cumulative type weights add 20, then 4.5, then 0.25.
    ASSERT_EQ(plain->tables.weightShopTypePools.size(), 3u);
    EXPECT_TRUE(plain->tables.weightShopTypePools[0].ids.empty());
    EXPECT_EQ(plain->tables.weightShopTypePools[1].ids, (std::vector<int32_t>{g.idOf("c_fool")}));
    EXPECT_EQ(plain->tables.weightShopTypePools[1].positionOf(g.idOf("c_fool")), 0);
    EXPECT_EQ(plain->tables.weightShopTypeCumulative, (std::vector<double>{20, 24.5, 24.75}));
    // One card pool per kind: Tarot holds c_fool from the cards line, and the Spectral pool has
    // neither ids nor index.
    ASSERT_EQ(plain->tables.weightCardPools.size(), 3u);
    EXPECT_EQ(plain->tables.weightCardPools[0].ids, (std::vector<int32_t>{g.idOf("c_fool")}));
    EXPECT_TRUE(plain->tables.weightCardPools[2].ids.empty());
    EXPECT_TRUE(plain->tables.weightCardPools[2].index.empty());
}

// With the default stream names the shop stream is "std_smods_pollsho", so the pack base is
// "std_smods_poll". With a shop stream "shop", which does not end in "sho", the whole name stays
// as the base ("shopar11").
TEST(FilterResolve, WeightsModePackBaseDropsOnlyAFinalSho) {
    auto def = compile("", gameData("gamedata 1\nweights 1\n"));
    ASSERT_TRUE(def);
    EXPECT_EQ(def->tables.weightPackCardKeys[1][1], "std_smods_pollar11");
    EXPECT_EQ(def->tables.weightPackCardKeys[1][2], "std_smods_pollpl11");
    EXPECT_EQ(def->tables.weightPackCardKeys[1][3], "std_smods_pollspe1");
    EXPECT_EQ(def->tables.weightBuffoonKey[1], "std_smods_pollbuf1");
    EXPECT_EQ(def->tables.weightStartKey[1], "std_smods_polltype1");
    EXPECT_EQ(def->tables.weightShopKey[1], "std_smods_pollsho1");
    EXPECT_EQ(def->tables.weightSoulKey[1], "std_smods_pollsou1");
    auto other = compile("", gameData("gamedata 1\nweights 1\nstreams a shop c\n"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->tables.weightPackCardKeys[1][1], "shopar11");
    EXPECT_EQ(other->tables.weightBuffoonKey[5], "shopbuf5");
}

// Keys built from long game-data names pass the seed's hash cache: their
// stream states must still be the pseudohash of key and seed.
TEST(FilterResolve, LongKeysHashLikeShortOnes) {
    // A 44-character prefix makes most of these keys long, while tagKeys[1] stays a short built-in
    // key, so both lengths go through the same checks.
    const std::string longName(44, 'q');
    auto data = gameData(
        "gamedata 1\n"
        "weights 1\n"
        "editionstream " + longName + "sho\n"
        "legendary " + longName + "L j_a\n"
        "rarity 0 " + longName + "sho j_x\n"
        "streams " + longName + "T " + longName + "sho " + longName + "S\n");
    auto p = compile("", data);
    ASSERT_TRUE(p);
    const std::vector<std::string> keys = {
        p->tables.shopPoolKeys[1][0].key,      p->tables.shopPoolKeys[8][0].resample[7],
        p->tables.buffoonPoolKeys[3][0].key,   p->tables.shopEditionKey[2],
        p->tables.buffoonEditionKey[7],        p->tables.legendaryKeys.key,
        p->tables.legendaryKeys.resample[0],   p->tables.weightStartKey[1],
        p->tables.weightShopKey[5],            p->tables.weightSoulKey[8],
        p->tables.weightPackCardKeys[4][2],    p->tables.weightBuffoonKey[6],
        p->tables.tagKeys[1].key,
    };
    EXPECT_EQ(p->tables.shopPoolKeys[1][0].key, longName + "sho1");
    EXPECT_EQ(p->tables.buffoonPoolKeys[3][0].key, longName + "buf3");
    EXPECT_EQ(p->tables.weightPackCardKeys[4][2], longName + "pl14");
    // The three seed texts have different lengths, so the hash cache is tried with more than one
    // seed length.
    for (const std::string text : {"1", "ZZZZZZZZ", "A1B2C3"}) {
        Seed seed(text);
        Instance run(seed);
        for (const auto& key : keys) {
            SCOPED_TRACE(key + " " + text);
            const double expected = pseudohash(key + text);
            // Comparing bit patterns demands exact equality. Both the run's stream state and
            // pseudohash_from, started from the seed's hash for the key's length, must match
            // hashing the joined text directly.
            EXPECT_EQ(doubleBits(*run.node_ref(key)), doubleBits(expected));
            EXPECT_EQ(doubleBits(pseudohash_from(key, seed.pseudohash(static_cast<int>(key.size())))),
                      doubleBits(expected));
        }
    }
}

}  // namespace
