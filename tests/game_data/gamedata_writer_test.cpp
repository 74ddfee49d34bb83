// Tests of the "gamedata 1" writer and of reading its texts back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "game_data/gamedata.h"
#include "gamedata_checks.h"
#include "gamedata_test_helpers.h"

namespace {

// Splits the text at '\n' with getline, which drops the newline; a text that ends in '\n' gives no
// empty last line, so "gamedata 1\n" yields one line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Matches whole lines only, so a record is checked word for word: "tags 1 a" does not match a line
// "tags 1 a b".
bool hasLine(const std::string& text, const std::string& line) {
    auto lines = linesOf(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Interns each key in order and pairs it with flag 0 and weights[i]; weights must be at least as
// long as keys. New keys are added to g's key space as a side effect.
std::vector<GameData::Entry> entries(GameData& g, const std::vector<std::string>& keys,
                                     const std::vector<double>& weights) {
    std::vector<GameData::Entry> out;
    for (std::size_t i = 0; i < keys.size(); ++i) out.push_back({g.intern(keys[i]), 0, weights[i]});
    return out;
}

// Only the header is read, yet the writer puts out every fixed record, including all eight tags
// lines, and the shop values of the parsed tables are 0 0.
TEST(GameDataWriter, TablesOfTheHeaderAloneAndWhyTheyFailToReadBack) {
    std::string error;
    auto g = GameData::parse("gamedata 1\n", error);
    ASSERT_TRUE(g);
    const std::string expected =
        "gamedata 1\npad 1\ntags 1\ntags 2\ntags 3\ntags 4\ntags 5\ntags 6\ntags 7\ntags 8\n"
        "shop 0 0 2\nraritypolls 1\nsoul 0\nblackhole 1\nlegendary Joker4\n";
    EXPECT_EQ(g->toText(), expected);
    EXPECT_EQ(linesOf(expected).size(), 15u);
    EXPECT_FALSE(GameData::parse(g->toText(), error));
    EXPECT_EQ(error, "game data, line 11: bad shop rates");
}

// The list starts at weight 10 here. a and b need no word, c changes to 5 and gets *5, d keeps 5,
// e goes back to *10, and the first placeholder gets *7. The second placeholder keeps 7 and gets
// none. Outside weights mode no '*' word is written at all, and a placeholder is "-" whatever its
// flag.
TEST(GameDataWriter, WeightWordsOnlyInWeightsModeAndOnlyWhereTheWeightChanges) {
    GameData g;
    g.tags[1] = entries(g, {"a", "b", "c", "d", "e"}, {10, 10, 5, 5, 10});
    g.tags[1].push_back({-1, 0, 7});  // a placeholder of any flag is "-"
    g.tags[1].push_back({-1, 1, 7});
    EXPECT_TRUE(hasLine(g.toText(), "tags 1 a b c d e - -")) << g.toText();
    g.weights = true;
    EXPECT_TRUE(hasLine(g.toText(), "tags 1 a b *5 c d *10 e *7 - -")) << g.toText();
    // NaN compares unequal even to NaN, so each NaN entry counts as a change and gets its own *nan
    // word.
    g.tags[1] = {{g.intern("a"), 0, std::nan("")}, {g.intern("b"), 0, std::nan("")}};
    EXPECT_TRUE(hasLine(g.toText(), "tags 1 *nan a *nan b")) << g.toText();
}

// Bits 1 to 8 of anteMask are written as ascending digits: (1<<3)|(1<<1) gives "13", and 0x1FE
// gives "12345678". An empty mask is written "-". In weights mode a boss line always ends with its
// weight word, even at 10, unlike the lists above.
TEST(GameDataWriter, BossAntesWords) {
    GameData g;
    g.bosses = {{g.intern("bl_a"), (1u << 3) | (1u << 1), 10},
                {g.intern("bl_b"), 0, 10},
                {g.intern("bl_c"), 0x1FEu | 1u | (1u << 9), 2.5}};
    std::string text = g.toText();
    EXPECT_TRUE(hasLine(text, "boss bl_a 13"));
    EXPECT_TRUE(hasLine(text, "boss bl_b -"));
    EXPECT_TRUE(hasLine(text, "boss bl_c 12345678"));  // bits 0 and 9 are not written
    g.weights = true;
    text = g.toText();
    EXPECT_TRUE(hasLine(text, "boss bl_a 13 *10"));
    EXPECT_TRUE(hasLine(text, "boss bl_c 12345678 *2.5"));
}

// The first step, at threshold 0, has no line, so one step writes nothing. Each later step is
// written with its threshold and its key, or "-" for id -1.
TEST(GameDataWriter, EditionLinesStartAtTheSecondStep) {
    GameData g;
    g.editionSteps.thresholds = {0};
    g.editionSteps.ids = {-1};
    EXPECT_EQ(g.toText().find("edition "), std::string::npos);
    g.editionSteps.thresholds = {0, 0.5, 0.75};
    g.editionSteps.ids = {g.intern("e_first"), -1, g.intern("e_foil")};
    std::string text = g.toText();
    EXPECT_TRUE(hasLine(text, "edition 0.5 -"));
    EXPECT_TRUE(hasLine(text, "edition 0.75 e_foil"));
    EXPECT_EQ(text.find("e_first"), std::string::npos);
}

// Numbers are written with 17 significant digits, so 0.1+0.2 keeps its last digit and reads back
// as the same double. In names, a space is written as %20 and a percent sign as %25.
TEST(GameDataWriter, NumbersKeysAndNamesAreWrittenSoTheyReadBack) {
    GameData g;
    g.shopTotalRate = 0.1 + 0.2;
    g.shopJokerRate = 1e-300;
    g.shopRates = {0, 0, 0, 1.0 / 3};
    g.legendaryStream = "with space%";
    // The first flag is written as a 0 or 1 digit. Each of the next three flags that is set adds
    // its card-set word, here Tarot and Spectral.
    g.modSouls.push_back({g.intern("m y"), 0.003, true, true, false, true});
    std::string text = g.toText();
    EXPECT_TRUE(hasLine(text, "shop 0.30000000000000004 1e-300 2")) << text;
    EXPECT_TRUE(hasLine(text, "shoprates 0 0 0 0.33333333333333331")) << text;
    EXPECT_TRUE(hasLine(text, "legendary with%20space%25")) << text;
    EXPECT_TRUE(hasLine(text, "modsoul m%20y 0.0030000000000000001 1 Tarot Spectral")) << text;
    auto back = readValid(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->shopTotalRate, 0.1 + 0.2);
    EXPECT_EQ(back->shopJokerRate, 1e-300);
    EXPECT_EQ(back->shopRates[3], 1.0 / 3);
    EXPECT_EQ(back->legendaryStream, "with space%");
    EXPECT_EQ(back->keyOf(back->modSouls[0].id), "m y");
}

// Consecutive lines with the same keyword are folded into one entry, so seen lists each record
// kind once in order. If a kind came back later it would show up twice, and the equality would
// fail.
TEST(GameDataWriter, BuiltinTextHasTheRecordsInOrder) {
    std::string text = GameData::vanilla()->toText();
    auto lines = linesOf(text);
    const std::vector<std::string> kinds = {
        "gamedata", "pad",     "tags", "voucher",   "firstpack", "pack", "shop",      "raritypolls",
        "rarity",   "edition", "soul", "blackhole", "legendary", "boss", "shoprates", "cards"};
    std::vector<std::string> seen;
    for (const auto& l : lines) {
        std::string kw = l.substr(0, l.find(' '));
        if (seen.empty() || seen.back() != kw) seen.push_back(kw);
    }
    EXPECT_EQ(seen, kinds);
    // 102 lines in all.
    EXPECT_EQ(lines.size(), 1u + 1 + 8 + 32 + 1 + 15 + 1 + 1 + 3 + 4 + 1 + 1 + 1 + 28 + 3 + 1);
    EXPECT_EQ(lines[1], "pad 1");
    EXPECT_EQ(lines[2].rfind("tags 1 tag_uncommon tag_rare tag_negative! tag_foil ", 0), 0u);
    EXPECT_EQ(lines[3].find('!'), std::string::npos);
    EXPECT_TRUE(hasLine(text, "voucher v_overstock_norm 1 1"));
    EXPECT_TRUE(hasLine(text, "voucher v_overstock_plus 0 1 v_overstock_norm"));
    EXPECT_TRUE(hasLine(text, "firstpack p_buffoon_normal"));
    EXPECT_TRUE(hasLine(text, "pack 0 p_arcana_normal"));
    EXPECT_TRUE(hasLine(text, "pack 0.86975914362176621 p_buffoon_normal"));
    EXPECT_TRUE(hasLine(text, "shop 28 20 2"));
    EXPECT_TRUE(hasLine(text, "edition 0.96000000000000008 e_foil"));
    EXPECT_TRUE(hasLine(text, "legendary Joker4 j_caino j_triboulet j_yorick j_chicot j_perkeo"));
    EXPECT_TRUE(hasLine(text, "boss bl_ox 67"));
    EXPECT_TRUE(hasLine(text, "boss bl_final_acorn 8"));
    EXPECT_TRUE(hasLine(text, "shoprates 4 4 0 0"));
    EXPECT_NE(text.find("\nrarity 0.70000000000000007 Joker2sho j_stencil "), std::string::npos);
    EXPECT_NE(text.find(" j_cavendish! "), std::string::npos);
    EXPECT_NE(text.find(" j_ticket? "), std::string::npos);
    EXPECT_NE(text.find(" c_cryptid c_soul! c_black_hole!\n"), std::string::npos);
}

// dumpByKeys compares the tables through their keys, so the different ids do not matter. The key
// sets match once sorted, but the reader interns keys in text order, so the first word of the
// first tags line gets id 0.
TEST(GameDataWriter, BuiltinTablesReadBackUpToTheirIds) {
    auto builtin = GameData::vanilla();
    auto back = readValid(builtin->toText());
    ASSERT_TRUE(back);
    EXPECT_EQ(dumpByKeys(*back), dumpByKeys(*builtin));
    std::vector<std::string> a = builtin->keys, b = back->keys;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    EXPECT_NE(back->keys, builtin->keys);  // the text names the cards after the bosses
    EXPECT_EQ(back->idOf("tag_uncommon"), 0);
}

// After one pass through the reader the writer's text is a fixed point: writing the re-read tables
// gives the same bytes again.
TEST(GameDataWriter, WeightsModeTablesReadBackUpToTheirIds) {
    auto first = readValid(WEIGHTS_FIXTURE);
    ASSERT_TRUE(first);
    std::string text = first->toText();
    auto second = readValid(text);
    ASSERT_TRUE(second);
    EXPECT_EQ(dumpByKeys(*second), dumpByKeys(*first)) << text;
    EXPECT_EQ(second->toText(), text);
}

TEST(GameDataWriter, WeightsOnlyRecordsAreLostOutsideWeightsMode) {
    std::string fixture = WEIGHTS_FIXTURE;
    // 9 is the length of "weights 1", which is replaced in place.
    fixture.replace(fixture.find("weights 1"), 9, "weights 0");
    auto first = readValid(fixture);
    ASSERT_TRUE(first);
    std::string text = first->toText();
    // A record is caught either as a bare keyword line or as a line starting with the keyword and
    // a space.
    for (const char* kw : {"weights", "streams", "vouchersperante", "packlist", "shoptype", "link"})
        EXPECT_FALSE(hasLine(text, kw) ||
                     text.find(std::string("\n") + kw + " ") != std::string::npos)
            << kw;
    // The text carries no weight word at all, so on reading back each weight falls to the Entry
    // default of 10.
    EXPECT_EQ(text.find('*'), std::string::npos);
    auto second = readValid(text);
    ASSERT_TRUE(second);
    const GameData defaults;
    EXPECT_EQ(second->streams, defaults.streams);
    EXPECT_EQ(second->vouchersPerAnte, 1);
    EXPECT_TRUE(second->packList.empty());
    EXPECT_TRUE(second->shopTypes.empty());
    EXPECT_TRUE(second->links.empty());
    EXPECT_EQ(second->tags[1][1].weight, 10);
    EXPECT_EQ(second->vouchers[0].weight, 10);
    EXPECT_EQ(second->bosses[0].weight, 10);
    // Everything else survives.
    EXPECT_EQ(second->bosses[0].anteMask, first->bosses[0].anteMask);
    // The stored stream name is the decoded one, since %25 decodes to %.
    EXPECT_EQ(second->editionStream, "edi%x");
    EXPECT_EQ(second->modSouls.size(), 2u);
}

// Each block sets up a value that the text format cannot give back unchanged.
TEST(GameDataWriter, WhatATextCannotCarryBack) {
    GameData g;
    g.shopTotalRate = 28;
    g.shopJokerRate = 20;
    // The first edition step is never written.
    g.editionSteps.thresholds = {0, 0.5};
    g.editionSteps.ids = {g.intern("e_zero"), g.intern("e_half")};
    // Keys that the list rules take for something else.
    g.legendary = {{g.intern("-"), 0, 10},
                   {g.intern("j_x!"), 0, 10},
                   {g.intern("*5"), 0, 10},
                   {g.intern("*-5"), 0, 10}};
    // A pool named by no step is lost, one named twice is written twice.
    g.raritySteps.thresholds = {0, 0.5};
    g.raritySteps.ids = {0, 0};
    g.rarityPools = {{"P0", {{g.intern("j_a"), 0, 10}}}, {"P1", {}}};
    g.intern("unused");
    auto back = readValid(g.toText());
    ASSERT_TRUE(back);
    // The unwritten first step reads back as id -1.
    EXPECT_EQ(back->editionSteps.ids[0], -1);
    EXPECT_EQ(back->keyOf(back->editionSteps.ids[1]), "e_half");
    // Four keys give three entries. "-" reads as a placeholder with id -1, "j_x!" reads as key j_x
    // with flag 2, and "*5" is taken as a weight word for the next key. "*-5" stays a key. Weight
    // words are read here even though weights mode is off.
    ASSERT_EQ(back->legendary.size(), 3u);
    EXPECT_EQ(back->legendary[0].id, -1);
    EXPECT_EQ(back->keyOf(back->legendary[1].id), "j_x");
    EXPECT_EQ(back->legendary[1].flag, 2);
    EXPECT_EQ(back->keyOf(back->legendary[2].id), "*-5");
    EXPECT_EQ(back->legendary[2].weight, 5);  // "*5" became a weight word
    ASSERT_EQ(back->rarityPools.size(), 2u);
    // The text names pool P0 on both rarity lines, and the reader makes a new pool for each line.
    // That gives two pools named P0 with ids 0 and 1, and P1 is gone.
    EXPECT_EQ(back->rarityPools[1].name, "P0");
    EXPECT_EQ(back->raritySteps.ids, (std::vector<int32_t>{0, 1}));
    // A key that no record uses is not written, so it is absent after reading back.
    EXPECT_EQ(back->idOf("unused"), -1);
}

// Each case changes one field of a default GameData. The writer still writes the value, but the
// reader rejects the text.
TEST(GameDataWriter, ValuesTheReaderRejectsAreWrittenAllTheSame) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        void (*change)(GameData&);
        std::string line;
    };
    const std::vector<Case> cases = {
        {[](GameData& g) { g.shopRates[1] = nan; }, "shoprates 0 nan 0 0"},
        {[](GameData& g) { g.shopRates[0] = -1; }, "shoprates -1 0 0 0"},
        {[](GameData& g) { g.shopTotalRate = inf; }, "shop inf 20 2"},
        {[](GameData& g) { g.shopSlots = 9; }, "shop 28 20 9"},
        {[](GameData& g) { g.rarityPolls = 0; }, "raritypolls 0"},
        {[](GameData& g) {
             g.modSouls.push_back({g.intern("m"), 2, false, true, false, false});
         },
         "modsoul m 2 0 Tarot"},
        {[](GameData& g) {
             g.modSouls.push_back({g.intern("m"), 0.5, false, false, false, false});
         },
         "modsoul m 0.5 0"},
    };
    for (const auto& c : cases) {
        GameData g;
        c.change(g);
        std::string text = g.toText();
        EXPECT_TRUE(hasLine(text, c.line)) << text;
        std::string error;
        EXPECT_FALSE(GameData::parse(text, error)) << text;
        auto lines = linesOf(text);
        // A 1-based line number, found from the position of the expected line. hasLine has already
        // checked that the line is there.
        auto at = std::find(lines.begin(), lines.end(), c.line) - lines.begin() + 1;
        // rfind with position 0 is a prefix test: the error must name the very line that holds the
        // bad value.
        EXPECT_EQ(error.rfind("game data, line " + std::to_string(at) + ": ", 0), 0u) << error;
    }
}

}  // namespace
