// Tests of the "gamedata 1" reader: records, every error with its line, the word
// codec and hostile input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game_data/gamedata.h"
#include "gamedata_checks.h"
#include "gamedata_test_helpers.h"

namespace {

using namespace std::string_literals;

// The error starts as "untouched", so a refusal that never sets the message fails the comparison,
// and any text that is wrongly accepted is reported along with the text itself.
std::string failure(const std::string& text) {
    std::string error = "untouched";
    auto g = GameData::parse(text, error);
    EXPECT_FALSE(g) << "accepted:\n" << text;
    return error;
}

const std::string H = "gamedata 1\n";

struct ErrorCase {
    std::string text;
    std::string error;
};

// Builds the message the reader gives when a keyword is unknown or a record's fixed fields do not
// fit. The keyword is quoted after decoding, as the last two cases show.
std::string malformed(int line, const std::string& keyword) {
    return "game data, line " + std::to_string(line) + ": unknown or malformed record '" + keyword +
           "'";
}

// Builds any other error, prefixed with the line it names.
std::string at(int line, const std::string& message) {
    return "game data, line " + std::to_string(line) + ": " + message;
}

TEST(GameDataReader, EveryErrorWithItsLine) {
    const std::string header = "expected 'gamedata 1'";
    const std::string version = "expected 'gamedata 1' (unsupported game data version?)";
    const std::string voucher = "expected: voucher <key> <0|1> <0|1> [required keys]";
    const std::string cards = "expected: cards <Tarot|Planet|Spectral> <list>";
    const std::string modsoul = "expected: modsoul <key> <rate> <0|1> <Tarot|Planet|Spectral>...";
    const std::string shoptype = "expected: shoptype <name> <rate> [items]";
    const std::string boss = "expected: boss <key> <antes as digits, or ->";
    // The cases are grouped by record kind. Within a group, a malformed() message means the shape
    // of the record was wrong, while an at() message means the shape was right but a value broke a
    // rule of that record.
    const std::vector<ErrorCase> cases = {
        // Header
        {"", at(1, header)},
        {"# only a comment\n\n   \t\n", at(1, header)},
        {"\n\n\n\n", at(1, header)},
        {"# a\n\ngamedata 2\npad 1\n", at(3, version)},
        {"gamedata 1 extra\n", at(1, version)},
        {"gamedata\n", at(1, version)},
        {"gamedata 1.0\n", at(1, version)},
        {"pad 1\ngamedata 1\n", at(1, version)},
        {"#c\n#c\ngamedata 1\nbogus\n", malformed(4, "bogus")},
        {H + "gamedata 1\n", malformed(2, "gamedata")},
        {H + "\n\n# comment\nfoo bar\n", malformed(5, "foo")},
        {H + "pad 1\r\npad 2\r\n", malformed(3, "pad")},
        // Flags and counts
        {H + "pad 2\n", malformed(2, "pad")},
        {H + "pad 1 1\n", malformed(2, "pad")},
        {H + "pad\n", malformed(2, "pad")},
        {H + "pad nan\n", malformed(2, "pad")},
        {H + "pad 0.5\n", malformed(2, "pad")},
        {H + "soul -1\n", malformed(2, "soul")},
        {H + "blackhole inf\n", malformed(2, "blackhole")},
        {H + "weights 1e999\n", malformed(2, "weights")},
        {H + "raritypolls 5\n", malformed(2, "raritypolls")},
        {H + "raritypolls 0\n", malformed(2, "raritypolls")},
        {H + "vouchersperante 9\n", malformed(2, "vouchersperante")},
        {H + "vouchersperante 1 2\n", malformed(2, "vouchersperante")},
        // tags
        {H + "tags\n", malformed(2, "tags")},
        {H + "tags 0 tag_charm\n", malformed(2, "tags")},
        {H + "tags 9\n", malformed(2, "tags")},
        {H + "tags 1.5 tag_charm\n", malformed(2, "tags")},
        {H + "tags 99999999999999999999 a\n", malformed(2, "tags")},
        {H + "tags 1 tag_charm !\n", at(2, "bad list")},
        {H + "tags 1 ?\n", at(2, "bad list")},
        // voucher
        {H + "voucher v_a 1\n", malformed(2, "voucher")},
        {H + "voucher v_a 2 0\n", at(2, voucher)},
        {H + "voucher v_a 1 x\n", at(2, voucher)},
        {H + "voucher v_a 1 nan v_b\n", at(2, voucher)},
        // firstpack, pack
        {H + "firstpack\n", malformed(2, "firstpack")},
        {H + "firstpack a b\n", malformed(2, "firstpack")},
        {H + "pack 0\n", malformed(2, "pack")},
        {H + "pack x p_a\n", malformed(2, "pack")},
        {H + "pack 0 p_a extra\n", malformed(2, "pack")},
        {H + "pack 0.5 p_a\n", at(2, "pack steps must start at 0 and rise")},
        {H + "pack 0 p_a\npack 0 p_b\n", at(3, "pack steps must start at 0 and rise")},
        {H + "pack 0 p_a\npack 0.5 p_b\npack 0.25 p_c\n",
         at(4, "pack steps must start at 0 and rise")},
        {H + "pack 0 p_a\npack 1 p_b\n", at(3, "pack steps must start at 0 and rise")},
        {H + "pack -0.5 p_a\n", at(2, "pack steps must start at 0 and rise")},
        // shop, shoprates
        {H + "shop 28 20\n", malformed(2, "shop")},
        {H + "shop 28 20 9\n", malformed(2, "shop")},
        {H + "shop 28 20 0\n", malformed(2, "shop")},
        {H + "shop nan 20 2\n", malformed(2, "shop")},
        {H + "shop 0 0 2\n", at(2, "bad shop rates")},
        {H + "shop 10 11 2\n", at(2, "bad shop rates")},
        {H + "shop 10 -1 2\n", at(2, "bad shop rates")},
        {H + "shoprates 1 1 1\n", malformed(2, "shoprates")},
        {H + "shoprates 1 1 1 x\n", malformed(2, "shoprates")},
        {H + "shoprates 1 1 -1 0\n", at(2, "bad shop rates")},
        // cards
        {H + "cards\n", malformed(2, "cards")},
        {H + "cards tarot c_fool\n", at(2, cards)},
        {H + "cards Tarot c_fool !\n", at(2, "bad list")},
        // modsoul
        {H + "modsoul m 0.5 1\n", malformed(2, "modsoul")},
        {H + "modsoul m x 1 Tarot\n", malformed(2, "modsoul")},
        {H + "modsoul m 0.5 2 Tarot\n", malformed(2, "modsoul")},
        {H + "modsoul m 0.5 1 Tarot tarot\n", at(2, modsoul)},
        {H + "modsoul m 1.5 1 Joker\n", at(2, modsoul)},
        {H + "modsoul m 1.5 1 Tarot\n", at(2, "bad modsoul rate")},
        {H + "modsoul m -0.1 0 Planet\n", at(2, "bad modsoul rate")},
        // rarity
        {H + "rarity 0\n", malformed(2, "rarity")},
        {H + "rarity x Joker1\n", malformed(2, "rarity")},
        {H + "rarity 0.5 Joker1 j_joker\n", at(2, "rarity steps must start at 0 and rise")},
        {H + "rarity 0 Joker1\nrarity 0 Joker2\n", at(3, "rarity steps must start at 0 and rise")},
        {H + "rarity 0 Joker1 j_joker!!  !\n", at(2, "bad list")},
        // edition
        {H + "edition 0.5\n", malformed(2, "edition")},
        {H + "edition x e_foil\n", malformed(2, "edition")},
        {H + "edition 0 e_foil\n", at(2, "edition steps must be above 0 and rise")},
        {H + "edition -0.5 e_foil\n", at(2, "edition steps must be above 0 and rise")},
        {H + "edition 1 -\n", at(2, "edition steps must be above 0 and rise")},
        {H + "edition 0.5 a\nedition 0.5 b\n", at(3, "edition steps must be above 0 and rise")},
        // names
        {H + "legendary\n", malformed(2, "legendary")},
        {H + "legendary Joker4 j_caino ?\n", at(2, "bad list")},
        {H + "editionstream\n", malformed(2, "editionstream")},
        {H + "editionstream a b\n", malformed(2, "editionstream")},
        {H + "streams a b\n", malformed(2, "streams")},
        {H + "streams a b c d\n", malformed(2, "streams")},
        // packlist, shoptype, link
        {H + "packlist p_a !\n", at(2, "bad list")},
        {H + "shoptype Joker\n", malformed(2, "shoptype")},
        {H + "shoptype Tarot x\n", at(2, shoptype)},
        {H + "shoptype Tarot -1 c_fool\n", at(2, shoptype)},
        {H + "shoptype Tarot inf\n", at(2, shoptype)},
        {H + "shoptype Tarot 1 c_fool !\n", at(2, "bad list")},
        {H + "link\n", malformed(2, "link")},
        {H + "link k a !\n", at(2, "bad list")},
        // boss
        {H + "boss bl_x\n", malformed(2, "boss")},
        {H + "boss bl_x 1 x\n", malformed(2, "boss")},
        {H + "boss bl_x 1 *-1\n", malformed(2, "boss")},
        {H + "boss bl_x 1 *2 *3\n", malformed(2, "boss")},
        {H + "boss bl_x 9\n", at(2, boss)},
        {H + "boss bl_x 0\n", at(2, boss)},
        {H + "boss bl_x 12a\n", at(2, boss)},
        {H + "boss bl_x -- *2\n", at(2, boss)},
        // The keyword in the message is the decoded one.
        {H + "pa%64 2\n", malformed(2, "pad")},
        {H + "%47o\n", malformed(2, "Go")},
    };
    // Each message is compared whole, so both the line number and the wording are pinned.
    for (const auto& c : cases) EXPECT_EQ(failure(c.text), c.error) << "text:\n" << c.text;
}

// On success the reader writes nothing to the error string.
TEST(GameDataReader, ErrorTextIsLeftAloneOnSuccess) {
    std::string error = "before";
    EXPECT_TRUE(GameData::parse(H, error));
    EXPECT_EQ(error, "before");
}

// A bare header still gives a full table. The two soul keys are already in place as ids 0 and 1,
// and the edition table starts with one step at threshold 0 whose id is -1.
TEST(GameDataReader, HeaderAloneGivesTheStartingValues) {
    auto g = readValid("gamedata 1");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->keys, (std::vector<std::string>{"c_soul", "c_black_hole"}));
    EXPECT_FALSE(g->soul);
    EXPECT_TRUE(g->blackHole);
    EXPECT_TRUE(g->pad);
    EXPECT_EQ(g->shopTotalRate, 0);
    EXPECT_EQ(g->shopJokerRate, 0);
    EXPECT_EQ(g->shopSlots, 2);
    EXPECT_EQ(g->editionSteps.thresholds, std::vector<double>{0});
    EXPECT_EQ(g->editionSteps.ids, std::vector<int32_t>{-1});
    EXPECT_TRUE(g->packSteps.ids.empty());
    EXPECT_EQ(g->firstPack, -1);
    EXPECT_EQ(g->legendaryStream, "Joker4");
    EXPECT_FALSE(g->weights);
}

TEST(GameDataReader, CommentsBlankLinesAndCarriageReturns) {
    // "#" later on a line is an ordinary word: "pad" gets five words.
    EXPECT_EQ(failure("# first\r\n\r\n  # indented comment\r\n\tgamedata\t1 \r\n"
                      "pad 0 # not a comment\r\n"),
              malformed(5, "pad"));
    // The escaped first word decodes to "#", and the line is still skipped before the header. The
    // last line ends in a bare CR with no newline, and it is still read.
    auto h = readValid("%23 escaped comment\ngamedata 1\r\npad 0\r\nsoul 1\r");
    ASSERT_TRUE(h);
    EXPECT_FALSE(h->pad);
    EXPECT_TRUE(h->soul);
}

TEST(GameDataReader, CountsAcceptEveryWayOfWritingAWholeNumber) {
    // Each spelling is tried both as a 0|1 flag and as a count. All of them are accepted as long
    // as the value is exactly 1.
    for (const char* one : {"1", "1.0", "1e0", "+1", "0x1", "0x1p0", "10e-1"}) {
        auto g = readValid(H + "soul " + one + "\nraritypolls " + one + "\n");
        ASSERT_TRUE(g) << one;
        EXPECT_TRUE(g->soul) << one;
        EXPECT_EQ(g->rarityPolls, 1) << one;
    }
    // "-0" counts as zero. 0x1p-3 is 1/8, which is 0.125. 1e-400 underflows to 0 and is kept,
    // while 1e999, which overflows, is refused in the error cases.
    auto g = readValid(H + "pad -0\nshop 0x1p-3 1e-400 8\n");
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->pad);
    EXPECT_EQ(g->shopTotalRate, 0.125);
    EXPECT_EQ(g->shopJokerRate, 0);  // underflow is finite
    EXPECT_EQ(g->shopSlots, 8);
}

TEST(GameDataReader, ListsWithWeightsPlaceholdersAndSuffixes) {
    // The default weight is 10. A "*5" word is not an entry: it sets the weight for every entry
    // after it. "-" is a placeholder with id -1. A trailing "!" is stripped from the key and gives
    // flag 2.
    auto g = readValid(H + "tags 1 tag_charm *5 tag_double - tag_boss!\n");
    ASSERT_TRUE(g);
    const auto& t = g->tags[1];
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(g->keyOf(t[0].id), "tag_charm");
    EXPECT_EQ(t[0].weight, 10);
    EXPECT_EQ(t[0].flag, 0);
    EXPECT_EQ(g->keyOf(t[1].id), "tag_double");
    EXPECT_EQ(t[1].weight, 5);
    EXPECT_EQ(t[1].flag, 0);
    EXPECT_EQ(t[2].id, -1);
    EXPECT_EQ(t[2].weight, 5);
    EXPECT_EQ(t[2].flag, 2);
    EXPECT_EQ(g->keyOf(t[3].id), "tag_boss");
    EXPECT_EQ(t[3].weight, 5);
    EXPECT_EQ(t[3].flag, 2);
    // Ids follow the first appearance in the text; soul keys come last.
    EXPECT_EQ(g->keys, (std::vector<std::string>{"tag_charm", "tag_double", "tag_boss", "c_soul",
                                                 "c_black_hole"}));
}

TEST(GameDataReader, WordsThatLookLikeWeightsButAreKeys) {
    // A weight word is recognised from the raw text. It must be "*" followed by a finite,
    // non-negative number. "*-1", a bare "*" and "*nan" fail this test and become keys with
    // whatever weight is current. "%2A5" decodes to "*5" but stays a key.
    auto g = readValid(H + "cards Tarot *-1 * c_fool? c_x?! %2A5 *0x1p1 c_y *nan c_z\n");
    ASSERT_TRUE(g);
    const auto& l = g->cards[0];
    ASSERT_EQ(l.size(), 8u);
    EXPECT_EQ(g->keyOf(l[0].id), "*-1");
    EXPECT_EQ(l[0].weight, 10);
    EXPECT_EQ(g->keyOf(l[1].id), "*");
    EXPECT_EQ(g->keyOf(l[2].id), "c_fool");
    EXPECT_EQ(l[2].flag, 1);
    EXPECT_EQ(g->keyOf(l[3].id), "c_x?");  // one suffix only
    EXPECT_EQ(l[3].flag, 2);
    EXPECT_EQ(g->keyOf(l[4].id), "*5");  // escaped: not a weight word
    EXPECT_EQ(l[4].weight, 10);
    EXPECT_EQ(g->keyOf(l[5].id), "c_y");
    EXPECT_EQ(l[5].weight, 2);             // hexadecimal weight word
    EXPECT_EQ(g->keyOf(l[6].id), "*nan");  // not finite: a key
    EXPECT_EQ(l[6].weight, 2);
    EXPECT_EQ(g->keyOf(l[7].id), "c_z");
    EXPECT_EQ(l[7].weight, 2);
    // A weight word whose digits are escaped is no weight word either.
    auto h = readValid(H + "cards Planet *%35 c_a\n");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->keyOf(h->cards[1][0].id), "*5");
    EXPECT_EQ(h->cards[1][1].weight, 10);
}

TEST(GameDataReader, ReplacingAndAppendingRecords) {
    // The text checks which records replace and which append. The second tags 2, cards Spectral,
    // packlist and legendary records each replace the earlier one. Voucher and boss records
    // append. pad and shop take their last value.
    auto g = readValid(H +
                  "tags 2 a b\ntags 2 c\ncards Spectral x\ncards Spectral y z\n"
                  "packlist p1 p2\npacklist p3\nlegendary L1 j_a\nlegendary L2 j_b\n"
                  "voucher v1 1 0\nvoucher v2 0 1 v1\nboss b1 -\nboss b2 81 *2.5\n"
                  "pad 0\npad 1\nshop 10 5 3\nshop 28 20 2\n");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->tags[2].size(), 1u);
    EXPECT_EQ(g->keyOf(g->tags[2][0].id), "c");
    EXPECT_EQ(g->cards[2].size(), 2u);
    EXPECT_EQ(g->packList.size(), 1u);
    EXPECT_EQ(g->legendaryStream, "L2");
    ASSERT_EQ(g->legendary.size(), 1u);
    EXPECT_EQ(g->keyOf(g->legendary[0].id), "j_b");
    ASSERT_EQ(g->vouchers.size(), 2u);
    EXPECT_TRUE(g->vouchers[0].unlockedAtStart);
    EXPECT_FALSE(g->vouchers[0].unlockable);
    EXPECT_EQ(g->vouchers[1].required, std::vector<int32_t>{g->idOf("v1")});
    ASSERT_EQ(g->bosses.size(), 2u);
    EXPECT_EQ(g->bosses[0].anteMask, 0u);
    EXPECT_EQ(g->bosses[0].weight, 10);
    // Each ante digit sets the bit of its own value, so "81" gives bits 8 and 1.
    EXPECT_EQ(g->bosses[1].anteMask, (1u << 8) | (1u << 1));
    EXPECT_EQ(g->bosses[1].weight, 2.5);
    EXPECT_TRUE(g->pad);
    EXPECT_EQ(g->shopTotalRate, 28);
    EXPECT_EQ(g->shopSlots, 2);
}

TEST(GameDataReader, VoucherWeightsAndRequiredKeysTakenWhole) {
    // After the two flags, weight words set the voucher's weight, and the last one wins. Every
    // other word is a required key taken as written, so "-", "x!" and "y?" are keys, not
    // placeholders or suffixed keys.
    auto g = readValid(H + "voucher v_a 1 0 *3 v_telescope\nvoucher v_b 0 0 - x! *1 *2 y?\n");
    ASSERT_TRUE(g);
    const auto& a = g->vouchers[0];
    EXPECT_TRUE(a.unlockedAtStart);
    EXPECT_FALSE(a.unlockable);
    EXPECT_EQ(a.weight, 3);
    EXPECT_EQ(a.required, std::vector<int32_t>{g->idOf("v_telescope")});
    const auto& b = g->vouchers[1];
    EXPECT_EQ(b.weight, 2);  // the last weight word counts
    EXPECT_EQ(b.required, (std::vector<int32_t>{g->idOf("-"), g->idOf("x!"), g->idOf("y?")}));
    EXPECT_NE(g->idOf("-"), -1);
}

TEST(GameDataReader, BossAntesAndWeight) {
    // In the antes field, "-" stands for no antes. A suffixed "-!" is neither digits nor "-", so
    // it is refused.
    EXPECT_EQ(failure(H + "boss bl_c -!\n"), at(2, "expected: boss <key> <antes as digits, or ->"));
    // "31" sets bits 3 and 1, giving 0x0A. The repeated 8s in "8881" set bit 8 only once, giving
    // 0x102.
    auto h = readValid(H + "boss bl_a 31 *2.5\nboss bl_b 8881\nboss - -\n");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->bosses[0].anteMask, 0x0Au);
    EXPECT_EQ(h->bosses[0].weight, 2.5);
    EXPECT_EQ(h->bosses[1].anteMask, 0x102u);
    EXPECT_EQ(h->keyOf(h->bosses[2].id), "-");  // a key like any other here
    EXPECT_EQ(h->bosses[2].anteMask, 0u);
}

TEST(GameDataReader, StepTables) {
    // Pack steps start at 0 and rise strictly below 1. The pack case of 1 is refused in the error
    // cases, while 0.9999999999999999 is accepted. Each rarity step creates its own pool, and a
    // pool may be empty. Edition steps come after the built-in threshold-0 step, and "-" gives id
    // -1.
    auto g = readValid(H +
                  "pack 0 p_a\npack 0.25 p_b\npack 0.9999999999999999 p_c\n"
                  "rarity 0 Joker1 j_a\nrarity 0.5 Joker2\nrarity 0.75 Joker%203 j_b?\n"
                  "edition 0.5 e_foil\nedition 0.75 -\nedition 0.8 e_x!\n");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->packSteps.thresholds, (std::vector<double>{0, 0.25, 0.9999999999999999}));
    EXPECT_EQ(g->keyOf(g->packSteps.ids[2]), "p_c");
    EXPECT_EQ(g->raritySteps.ids, (std::vector<int32_t>{0, 1, 2}));
    ASSERT_EQ(g->rarityPools.size(), 3u);
    EXPECT_TRUE(g->rarityPools[1].items.empty());
    // The pool name is decoded, so "Joker%203" becomes "Joker 3".
    EXPECT_EQ(g->rarityPools[2].name, "Joker 3");
    EXPECT_EQ(g->rarityPools[2].items[0].flag, 1);
    EXPECT_EQ(g->editionSteps.thresholds, (std::vector<double>{0, 0.5, 0.75, 0.8}));
    EXPECT_EQ(g->editionSteps.ids[0], -1);
    EXPECT_EQ(g->editionSteps.ids[2], -1);
    EXPECT_EQ(g->keyOf(g->editionSteps.ids[3]), "e_x!");  // no suffix rule outside lists
}

TEST(GameDataReader, ShopAndModSouls) {
    // The joker rate may equal the total rate; the error cases refuse it only when it is above the
    // total or negative. Each modsoul names the card types it appears in, a repeated type name is
    // accepted, and the 0|1 field becomes the repeatable flag.
    auto g = readValid(H +
                  "shop 40 40 8\nshoprates 1 0 2.5 0\n"
                  "modsoul m_a 0 0 Spectral Spectral\nmodsoul m_b 1 1 Planet Tarot\n");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->shopTotalRate, 40);
    EXPECT_EQ(g->shopJokerRate, 40);
    EXPECT_EQ(g->shopRates, (std::array<double, 4>{1, 0, 2.5, 0}));
    ASSERT_EQ(g->modSouls.size(), 2u);
    EXPECT_EQ(g->modSouls[0].rate, 0);
    EXPECT_FALSE(g->modSouls[0].repeatable);
    EXPECT_TRUE(g->modSouls[0].inSpectral);
    EXPECT_FALSE(g->modSouls[0].inTarot);
    EXPECT_TRUE(g->modSouls[1].repeatable);
    EXPECT_TRUE(g->modSouls[1].inTarot);
    EXPECT_TRUE(g->modSouls[1].inPlanet);
    EXPECT_FALSE(g->modSouls[1].inSpectral);
}

TEST(GameDataReader, WeightsModeRecords) {
    // In these records, "streams" takes exactly three decoded names, "shoptype Joker" marks the
    // joker type, and "*0" gives the links that follow it weight 0.
    auto g = readValid(H +
                  "weights 1\nstreams s%20one two three\nvouchersperante 2\n"
                  "shoptype Joker 20\nshoptype Tarot 4 *2 c_fool c_magician?\n"
                  "link j_a j_b *0 j_c? -\nlink j_a j_d\nlink c_soul\n");
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->weights);
    EXPECT_EQ(g->streams, (std::array<std::string, 3>{"s one", "two", "three"}));
    EXPECT_EQ(g->vouchersPerAnte, 2);
    ASSERT_EQ(g->shopTypes.size(), 2u);
    EXPECT_TRUE(g->shopTypes[0].isJoker);
    EXPECT_FALSE(g->shopTypes[1].isJoker);
    EXPECT_EQ(g->shopTypes[1].rate, 4);
    EXPECT_EQ(g->shopTypes[1].items[1].weight, 2);
    EXPECT_EQ(g->shopTypes[1].items[1].flag, 1);
    // The links table is indexed by the id of the first key in each link record.
    int32_t a = g->idOf("j_a");
    ASSERT_GT(static_cast<int32_t>(g->links.size()), a);
    const auto& links = g->links[static_cast<std::size_t>(a)];
    ASSERT_EQ(links.size(), 3u);  // placeholder dropped, second record appended
    EXPECT_EQ(links[0].id, g->idOf("j_b"));
    EXPECT_EQ(links[0].weight, 10);
    EXPECT_EQ(links[1].id, g->idOf("j_c"));
    EXPECT_EQ(links[1].weight, 0);
    EXPECT_EQ(links[2].id, g->idOf("j_d"));
    // "link c_soul" lengthens the table to its key even without links.
    EXPECT_EQ(g->links.size(), static_cast<std::size_t>(g->idOf("c_soul")) + 1);
}

TEST(GameDataReader, SoulKeysKeepTheIdsTheTextGaveThem) {
    // When the text names the soul keys first, they keep the ids the text gave them and are not
    // added again, so only three keys exist.
    auto g = readValid(H + "cards Spectral c_black_hole c_soul c_x\n");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->idOf("c_black_hole"), 0);
    EXPECT_EQ(g->idOf("c_soul"), 1);
    EXPECT_EQ(g->keys.size(), 3u);
}

TEST(GameDataReader, ParseListAppendsWithoutClearing) {
    // parseList reads from the given word index to the end and appends to the list it is given, so
    // the earlier entry stays in place. The weight set by "*3" carries on to the placeholder.
    GameData g;
    std::vector<GameData::Entry> list = {{-1, 2, 1}};
    std::vector<std::string> raw = {"kw", "*3", "a%21", "-"};
    std::vector<std::string> words;
    for (const auto& w : raw) words.push_back(GameData::decodeWord(w));
    // Suffixes are read from the decoded word, so "a%21" becomes key "a" with flag 2, whereas
    // weight words are recognised from the raw word.
    ASSERT_TRUE(g.parseList(words, raw, 1, list));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(g.keyOf(list[1].id), "a");  // "a!" decoded: flag 2
    EXPECT_EQ(list[1].flag, 2);
    EXPECT_EQ(list[1].weight, 3);
    EXPECT_EQ(list[2].id, -1);
    EXPECT_EQ(list[2].weight, 3);
    // A start index equal to the word count reads nothing and still succeeds.
    EXPECT_TRUE(g.parseList(words, raw, 4, list));  // empty list
    EXPECT_EQ(list.size(), 3u);
    std::vector<std::string> bad = {"!"};
    EXPECT_FALSE(g.parseList(bad, bad, 0, list));
}

TEST(WordCodec, Decode) {
    // "%" followed by two hex digits in either case decodes to that byte. Any other "%" is kept as
    // it is. Decoding runs once, left to right, so in "%%41" the first "%" stays and "%41" becomes
    // "A".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a%20b", "a b"},
        {"%25", "%"},
        {"%4a%4A", "JJ"},
        {"100%", "100%"},
        {"x%4", "x%4"},
        {"%G1", "%G1"},
        {"%1G", "%1G"},
        {"%%41", "%A"},
        {"%2541", "%41"},  // decoded once only
        {"%00z", std::string("\0z", 2)},
        {"%FF%c3", "\xFF\xC3"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(GameData::decodeWord(c.first), c.second) << c.first;
}

TEST(WordCodec, EncodeEscapesBlanksPercentAndControlBytes) {
    // Spaces, "%", bytes 0x00 to 0x1F and 0x7F are escaped. Bytes from 0x80 up and the list marks
    // "*-!?#" pass through unchanged.
    EXPECT_EQ(GameData::encodeWord(" "), "%20");
    EXPECT_EQ(GameData::encodeWord("%"), "%25");
    EXPECT_EQ(GameData::encodeWord("\xC3"), "\xC3");
    EXPECT_EQ(GameData::encodeWord(std::string("a\0\n\x1F\x7F", 5)), "a%00%0A%1F%7F");
    EXPECT_EQ(GameData::encodeWord("*-!?#"), "*-!?#");
    // Every byte survives the round trip and no white space is left.
    std::string all;
    // Encoding all 256 byte values at once checks that no white space survives and that decoding
    // restores every byte.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    std::string enc = GameData::encodeWord(all);
    for (char c : enc)
        EXPECT_FALSE(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f');
    EXPECT_EQ(GameData::decodeWord(enc), all);
}

TEST(GameDataReader, HostileInputNeverBreaksTheTables) {
    // These cover embedded NULs, numbers thousands of digits long, keys up to 100000 bytes,
    // dangling "%" escapes, counts just outside the 32-bit range, a nan step and a byte-order
    // mark. Each must give a table that keeps its invariants or an error starting with the line
    // prefix.
    const std::vector<std::string> texts = {
        "gamedata 1\n\0pad 1\n"s,
        "gamedata 1\npad 1\0\n"s,
        "gamedata\0 1\n"s,
        "gamedata 1\ntags 1 a\0b c\0\n"s,
        H + "tags 1 " + std::string(100000, 'x') + "\n",
        H + "shop 1" + std::string(5000, '0') + " 1 2\n",
        H + "shop 0." + std::string(5000, '0') + "1 0 2\n",
        H + "pad " + std::string(5000, '0') + "1\n",
        H + "tags 1 %\ntags 2 %4\ntags 3 a%\n",
        H + "cards Tarot *" + std::string(400, '9') + " c_fool\n",
        H + "link " + std::string(70000, 'k') + " a\n",
        H + "vouchersperante 2147483648\n",
        H + "raritypolls -2147483649\n",
        H + "pack 0 a\npack nan b\n",
        H + "boss b " + std::string(10000, '8') + "\n",
        H + std::string(20000, ' ') + "pad 1\n" + std::string(20000, '\n'),
        "\xEF\xBB\xBFgamedata 1\n",
    };
    for (const auto& t : texts) {
        std::string error;
        auto g = GameData::parse(t, error);
        if (g) {
            EXPECT_EQ(brokenInvariant(*g, true), "");
        } else {
            EXPECT_EQ(error.rfind("game data, line ", 0), 0u) << error;
        }
    }
}

// Random texts made by mutating sound records: every result is either a table
// that keeps its invariants or an error that names a line of the text.
TEST(GameDataReader, MutatedTextsGiveSoundTablesOrALineError) {
    // Sound records, plus a comment line and an empty line, to be mutated below.
    const std::vector<std::string> records = {"pad 0",
                                              "tags 1 a *2.5 b? - c!",
                                              "tags 8 d",
                                              "voucher v_a 1 1 *4",
                                              "voucher v_b 0 1 v_a",
                                              "firstpack p_a",
                                              "pack 0 p_a",
                                              "pack 0.5 p_b",
                                              "pack 0.75 p_c",
                                              "shop 30 15.5 3",
                                              "raritypolls 2",
                                              "rarity 0 Joker1 j_a *3 j_b? j_c!",
                                              "rarity 0.7 Joker2 j_d",
                                              "edition 0.9 e_foil",
                                              "edition 0.95 -",
                                              "soul 1",
                                              "blackhole 0",
                                              "legendary Joker4 j_l",
                                              "boss bl_a 1357 *2",
                                              "boss bl_b -",
                                              "editionstream edi",
                                              "shoprates 1 2 3 4",
                                              "cards Tarot c_a c_b?",
                                              "cards Spectral *6 c_s - c_t!",
                                              "modsoul c_m 0.5 0 Tarot Planet",
                                              "streams s1 s%202 s3",
                                              "vouchersperante 3",
                                              "packlist p_a *0.25 p_c - p_d?",
                                              "shoptype Joker 20",
                                              "shoptype Tarot 4.5 *2 c_a c_b",
                                              "link j_a j_b *0 j_c",
                                              "weights 1",
                                              "# comment",
                                              ""};
    // Junk words aimed at the reader's special cases: suffixes, placeholders, weight words,
    // out-of-range and non-finite numbers, broken escapes, type names and the header keyword.
    const std::vector<std::string> junk = {
        "-",   "!",    "?", "a!",     "b?",    "*",   "*5",  "*-1",    "*nan",  "0",       "1",
        "0.5", "2",    "8", "9",      "1e999", "nan", "inf", "0x1p-3", "-0",    "%",       "%2",
        "%20", "%2A5", "#", "c_soul", "x",     "12",  "81",  "Tarot",  "Joker", "gamedata"};
    // The fixed seed makes every run build the same 5000 texts, so a failure can be reproduced.
    std::mt19937 rng(12345);
    int accepted = 0;
    for (int round = 0; round < 5000; ++round) {
        // About one text in 16 has no header, so header errors are exercised too.
        std::string text = (rng() % 16) ? "gamedata 1\n" : "";
        int lines = 1 + static_cast<int>(rng() % 10);
        for (int l = 0; l < lines; ++l) {
            std::string line = records[rng() % records.size()];
            // About one line in three is mutated in one of four ways: a junk word is appended, the
            // last word is dropped, one byte is replaced with a random byte, or a junk word is
            // inserted right after the keyword.
            if (rng() % 3 == 0) {  // mutate one word or byte
                switch (rng() % 4) {
                case 0: line += " " + junk[rng() % junk.size()]; break;
                case 1:
                    line =
                        line.substr(0, line.rfind(' ') == std::string::npos ? 0 : line.rfind(' '));
                    break;
                case 2:
                    if (!line.empty()) line[rng() % line.size()] = static_cast<char>(rng() % 256);
                    break;
                default: {
                    std::size_t cut = line.find(' ');
                    if (cut != std::string::npos)
                        line =
                            line.substr(0, cut + 1) + junk[rng() % junk.size()] + line.substr(cut);
                }
                }
            }
            // About one line in six ends in CRLF.
            text += line + ((rng() % 6) ? "\n" : "\r\n");
        }
        std::string error;
        auto g = GameData::parse(text, error);
        if (g) {
            ++accepted;
            ASSERT_EQ(brokenInvariant(*g, true), "") << text;
            std::string again;
            // Reading the written text back may fail; the invariants are checked only when it
            // succeeds.
            auto h = GameData::parse(g->toText(), again);
            if (h) {
                ASSERT_EQ(brokenInvariant(*h, true), "") << text;
            }
        } else {
            ASSERT_EQ(error.rfind("game data, line ", 0), 0u) << error;
            // The line prefix is 16 characters long, so the number starts right after it, and
            // stoul stops at the ": " that follows.
            std::size_t n = std::stoul(error.substr(16));
            // A text has one more line than it has newlines, so the last line counts even when it
            // has no newline.
            std::size_t lineCount =
                1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
            ASSERT_GE(n, 1u);
            ASSERT_LE(n, lineCount) << error;
        }
    }
    // Requiring more than 1000 accepted texts keeps the mutations from making almost every text
    // fail, which would leave the invariant checks barely exercised.
    EXPECT_GT(accepted, 1000);
}

}  // namespace
