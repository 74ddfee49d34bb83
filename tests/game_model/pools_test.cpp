// Tests of the item pools, boss table, pack tables, lock set and stream-key texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game_model/items.h"
#include "game_model/pools.h"
#include "game_model/stream_keys.h"

namespace {

// A pool written as runs of consecutive values, the way the game's lists read.
std::vector<int32_t> runs(std::initializer_list<std::pair<int32_t, int32_t>> spans) {
    // Pairs are inclusive ranges: {{3, 5}, {8, 8}} gives 3, 4, 5, 8.
    std::vector<int32_t> out;
    for (const auto& s : spans)
        for (int32_t v = s.first; v <= s.second; ++v) out.push_back(v);
    return out;
}

template <size_t N>
std::vector<int32_t> rows(const std::array<Item, N>& pool) {
    // The pool is copied into a vector so that EXPECT_EQ can compare it with runs() and print both
    // on failure.
    return std::vector<int32_t>(pool.begin(), pool.end());
}

template <size_t N>
void addAll(std::multiset<int32_t>& into, const std::array<Item, N>& pool) {
    // A multiset keeps duplicates, so a joker that sits in two pools is counted twice and fails
    // the comparison.
    into.insert(pool.begin(), pool.end());
}

std::multiset<int32_t> everyJokerOnce() {
    // 61 + 64 + 20 + 5 = 150 values. 64, 65, 130, 131, 152 and 153 are left out.
    std::vector<int32_t> v = runs({{3, 63}, {66, 129}, {132, 151}, {154, 158}});
    return std::multiset<int32_t>(v.begin(), v.end());
}

}  // namespace

TEST(Pools, RowsInGameOrder) {
    // Order matters, since picks index rows by position. UNCOMMON_JOKERS puts 133 after 85 and
    // leaves out 125, which RARE_JOKERS holds. COMMON_JOKERS_100 leaves out 50, which
    // UNCOMMON_JOKERS_100 holds. The two trailing zeros of SPECTRALS are the rows checked as RETRY
    // below.
    const std::pair<std::vector<int32_t>, std::vector<int32_t>> cases[] = {
        {rows(COMMON_JOKERS), runs({{3, 63}})},
        {rows(COMMON_JOKERS_100), runs({{3, 49}, {51, 63}})},
        {rows(UNCOMMON_JOKERS), runs({{66, 85}, {133, 133}, {86, 124}, {126, 129}})},
        {rows(UNCOMMON_JOKERS_100),
         runs({{66, 79}, {81, 84}, {133, 133}, {86, 87}, {134, 134}, {88, 94}, {50, 50},
               {95, 128}, {151, 151}, {129, 129}})},
        {rows(RARE_JOKERS), runs({{132, 132}, {134, 147}, {125, 125}, {148, 151}})},
        {rows(RARE_JOKERS_100), runs({{132, 132}, {80, 80}, {85, 85}, {135, 150}})},
        {rows(LEGENDARY_JOKERS), runs({{154, 158}})},
        {rows(TAROTS), runs({{196, 217}})},
        {rows(PLANETS), runs({{220, 231}})},
        {rows(SPECTRALS), runs({{248, 263}, {0, 0}, {0, 0}})},
        {rows(TAGS), runs({{310, 333}})},
        {rows(VOUCHERS), runs({{162, 193}})},
    };
    // The index printed follows the order of cases, so a failure names its pool.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].first, cases[i].second) << "pool " << i;
}

// A uniform pick over N rows gives each item 1/N only when no item fills two
// rows; the ends are named as the game's lists begin and end.
TEST(Pools, DistinctItemsAndNamedEnds) {
    struct Case {
        const char* pool;
        std::vector<int32_t> rows;
        size_t distinct;
        Item first;
        Item last;
    };
    // Every pool but SPECTRALS has as many distinct items as rows. Its 18 rows hold 17 distinct
    // values because its two RETRY rows are equal.
    const Case cases[] = {
        {"COMMON_JOKERS", rows(COMMON_JOKERS), 61, Joker, Shoot_the_Moon},
        {"COMMON_JOKERS_100", rows(COMMON_JOKERS_100), 60, Joker, Shoot_the_Moon},
        {"UNCOMMON_JOKERS", rows(UNCOMMON_JOKERS), 64, Joker_Stencil, Bootstraps},
        {"UNCOMMON_JOKERS_100", rows(UNCOMMON_JOKERS_100), 66, Joker_Stencil, Bootstraps},
        {"RARE_JOKERS", rows(RARE_JOKERS), 20, DNA, Burnt_Joker},
        {"RARE_JOKERS_100", rows(RARE_JOKERS_100), 19, DNA, Drivers_License},
        {"LEGENDARY_JOKERS", rows(LEGENDARY_JOKERS), 5, Canio, Perkeo},
        {"TAROTS", rows(TAROTS), 22, The_Fool, The_World},
        {"PLANETS", rows(PLANETS), 12, Mercury, Eris},
        // Sixteen cards and the two RETRY rows that stand for The Soul and Black Hole.
        {"SPECTRALS", rows(SPECTRALS), 17, Familiar, RETRY},
        {"TAGS", rows(TAGS), 24, Uncommon_Tag, Economy_Tag},
        {"VOUCHERS", rows(VOUCHERS), 32, Overstock, Palette},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::set<int32_t>(c.rows.begin(), c.rows.end()).size(), c.distinct) << c.pool;
        EXPECT_EQ(c.rows.front(), c.first) << c.pool;
        EXPECT_EQ(c.rows.back(), c.last) << c.pool;
    }
    // Index 15 is the last of the sixteen cards 248..263, just before the RETRY rows.
    EXPECT_EQ(SPECTRALS[15], Cryptid);
}

TEST(Pools, NamedRows) {
    // These positions follow from the runs above. Index 7 of RARE_JOKERS falls in 134..147, and
    // index 15 is the moved row 125.
    EXPECT_EQ(RARE_JOKERS[7], Blueprint);
    EXPECT_EQ(RARE_JOKERS[15], Stuntman);
    EXPECT_EQ(RARE_JOKERS[17], Zarnith);
    // Index 20 is the row holding 133, placed right after the first run of twenty.
    EXPECT_EQ(UNCOMMON_JOKERS[20], Vampire);
    EXPECT_EQ(UNCOMMON_JOKERS[63], Bootstraps);
    // Index 29 is the row holding 50, the joker that COMMON_JOKERS_100 leaves out.
    EXPECT_EQ(UNCOMMON_JOKERS_100[29], Reserved_Parking);
    EXPECT_EQ(SPECTRALS[16], RETRY);
    EXPECT_EQ(SPECTRALS[17], RETRY);
    EXPECT_EQ(SPECTRALS[9], Veltrane);
}

TEST(Pools, EachGenerationOfJokerPoolsHoldsEveryJokerOnce) {
    // The legendary pool is shared by both generations. Each set must still hold all 150 jokers
    // exactly once.
    std::multiset<int32_t> current, older;
    addAll(current, COMMON_JOKERS);
    addAll(current, UNCOMMON_JOKERS);
    addAll(current, RARE_JOKERS);
    addAll(current, LEGENDARY_JOKERS);
    addAll(older, COMMON_JOKERS_100);
    addAll(older, UNCOMMON_JOKERS_100);
    addAll(older, RARE_JOKERS_100);
    addAll(older, LEGENDARY_JOKERS);
    EXPECT_EQ(current, everyJokerOnce());
    EXPECT_EQ(older, everyJokerOnce());
}

TEST(Pools, NoPoolDrawsTheSoulOrBlackHole) {
    // Every row is checked, including the RETRY rows.
    for (Item s : SPECTRALS) {
        EXPECT_NE(s, The_Soul);
        EXPECT_NE(s, Black_Hole);
    }
}

TEST(Pools, VouchersComeInBaseAndUpgradePairs) {
    // Stepping by two reads the 32 vouchers as 16 pairs. The base sits at an even offset from 162,
    // and its upgrade follows it.
    for (size_t i = 0; i < VOUCHERS.size(); i += 2) {
        EXPECT_EQ((VOUCHERS[i] - 162) % 2, 0) << i;
        EXPECT_EQ(VOUCHERS[i + 1], VOUCHERS[i] + 1) << i;
    }
}

TEST(Bosses, EveryBossOnceInKeyOrderWithItsMinimumAnte) {
    std::vector<int32_t> sorted(BOSSES.begin(), BOSSES.end());
    std::sort(sorted.begin(), sorted.end());
    // 23 + 5 = 28 bosses, with 361 left out.
    EXPECT_EQ(sorted, runs({{338, 360}, {362, 366}}));
    // The table is sorted by gameKeyOf, not by item value.
    for (size_t i = 1; i < BOSSES.size(); ++i) EXPECT_LT(gameKeyOf(BOSSES[i - 1]), gameKeyOf(BOSSES[i]));

    // Any boss missing from this map makes at() throw, which fails the test.
    const std::map<int32_t, int32_t> minAnte = {
        {The_Arm, 2},   {The_Club, 1},    {The_Eye, 3},     {The_Fish, 2},    {The_Flint, 2},
        {The_Goad, 1},  {The_Head, 1},    {The_Hook, 1},    {The_House, 2},   {The_Manacle, 1},
        {The_Mark, 2},  {The_Mouth, 2},   {The_Needle, 2},  {The_Ox, 6},      {The_Pillar, 1},
        {The_Plant, 4}, {The_Psychic, 1}, {The_Serpent, 5}, {The_Tooth, 3},   {The_Wall, 2},
        {The_Water, 2}, {The_Wheel, 2},   {The_Window, 1},  {Amber_Acorn, 0}, {Verdant_Leaf, 0},
        {Violet_Vessel, 0}, {Crimson_Heart, 0}, {Cerulean_Bell, 0},
    };
    // BOSS_MIN_ANTE runs parallel to BOSSES, entry for entry.
    for (size_t i = 0; i < BOSSES.size(); ++i)
        EXPECT_EQ(BOSS_MIN_ANTE[i], minAnte.at(BOSSES[i])) << itemName(BOSSES[i]);
}

TEST(Packs, WeightsInRowOrderAddUpToTheTotal) {
    // Row 0 holds RETRY with the total weight. Rows 1..15 hold items 293..307.
    EXPECT_EQ(PACKS[0].item, RETRY);
    EXPECT_EQ(PACKS[0].weight, 22.42);
    const double weights[] = {4, 2, 0.5, 4, 2, 0.5, 4, 2, 0.5, 1.2, 0.6, 0.15, 0.6, 0.3, 0.07};
    double sum = 0;
    for (size_t i = 1; i < PACKS.size(); ++i) {
        EXPECT_EQ(PACKS[i].item, 292 + static_cast<int32_t>(i));
        EXPECT_EQ(PACKS[i].weight, weights[i - 1]);
        sum += PACKS[i].weight;
        // Before the last row, every partial sum stays strictly below the total, so no earlier row
        // takes up the space of the rows after it.
        if (i < 15) {
            EXPECT_LT(sum, 22.42) << i;
        }
    }
    // Exact: a poll just below the total must still find row 15.
    EXPECT_EQ(sum, 22.42);
}

TEST(Packs, InfoGivesFamilySizeAndChoices) {
    // Rows come in families of three tiers. For example, i = 10 gives family 3 and tier 1, so kind
    // 302, size 5 − 1 = 4 and one choice.
    for (size_t i = 0; i < PACK_INFO.size(); ++i) {
        int32_t family = static_cast<int32_t>(i) / 3;
        int32_t tier = static_cast<int32_t>(i) % 3;
        bool small = family >= 3;  // Buffoon and Spectral packs show one card fewer
        EXPECT_EQ(PACK_INFO[i].kind, 293 + 3 * family) << i;
        EXPECT_EQ(PACK_INFO[i].size, (tier == 0 ? 3 : 5) - (small ? 1 : 0)) << i;
        EXPECT_EQ(PACK_INFO[i].choices, tier == 2 ? 2 : 1) << i;
    }
    // A pack's row is its item minus 293.
    const Pack& jumboBuffoon = PACK_INFO[Jumbo_Buffoon_Pack - 293];
    EXPECT_EQ(jumboBuffoon.kind, Buffoon_Pack);
    EXPECT_EQ(jumboBuffoon.size, 4);
    EXPECT_EQ(jumboBuffoon.choices, 1);
    const Pack& megaSpectral = PACK_INFO[Mega_Spectral_Pack - 293];
    EXPECT_EQ(megaSpectral.kind, Spectral_Pack);
    EXPECT_EQ(megaSpectral.size, 4);
    EXPECT_EQ(megaSpectral.choices, 2);
}

TEST(FreshRunLocks, HoldsTheLockedItemsOfAnte1) {
    std::set<int32_t> locks(FRESH_RUN_LOCKS.begin(), FRESH_RUN_LOCKS.end());
    // 52 = 21 named items + 15 bosses with a minimum ante of at least 2 + the 16 upgrade vouchers.
    EXPECT_EQ(locks.size(), 52u);

    std::set<int32_t> bossesFromTable;
    for (size_t i = 0; i < BOSSES.size(); ++i)
        if (BOSS_MIN_ANTE[i] >= 2) bossesFromTable.insert(BOSSES[i]);
    std::set<int32_t> upgrades;
    // The odd rows of VOUCHERS are the upgrades, following the pairing checked above.
    for (size_t i = 1; i < VOUCHERS.size(); i += 2) upgrades.insert(VOUCHERS[i]);

    std::set<int32_t> expected = {Cavendish,      Golden_Ticket, Steel_Joker, Stone_Joker,
                                  Lucky_Cat,      Glass_Joker,   Planet_X,    Ceres,
                                  Eris,           Five_of_a_Kind, Flush_House, Flush_Five,
                                  Negative_Tag,   Standard_Tag,  Meteor_Tag,  Buffoon_Tag,
                                  Handy_Tag,      Garbage_Tag,   Ethereal_Tag, Top_up_Tag,
                                  Orbital_Tag};
    EXPECT_EQ(bossesFromTable.size(), 15u);
    expected.insert(bossesFromTable.begin(), bossesFromTable.end());
    expected.insert(upgrades.begin(), upgrades.end());
    EXPECT_EQ(locks, expected);

    // No item from the ranges named in the messages may be locked.
    for (int32_t v : locks) {
        EXPECT_FALSE(v >= 196 && v <= 217) << "tarot " << v;
        EXPECT_FALSE(v >= 248 && v <= 265) << "spectral " << v;
        EXPECT_FALSE(v >= 154 && v <= 158) << "legendary " << v;
    }
}

TEST(StreamKeys, SourceCodes) {
    // Purple_Seal and _8_Ball share "8ba", so keys built from either are identical.
    const std::pair<const std::string*, const char*> sources[] = {
        {&ItemSource::Shop, "sho"},           {&ItemSource::Emperor, "emp"},
        {&ItemSource::High_Priestess, "pri"}, {&ItemSource::Judgement, "jud"},
        {&ItemSource::Wraith, "wra"},         {&ItemSource::Arcana_Pack, "ar1"},
        {&ItemSource::Omen_Globe, "ar2"},     {&ItemSource::Celestial_Pack, "pl1"},
        {&ItemSource::Spectral_Pack, "spe"},  {&ItemSource::Standard_Pack, "sta"},
        {&ItemSource::Buffoon_Pack, "buf"},   {&ItemSource::Vagabond, "vag"},
        {&ItemSource::Superposition, "sup"},  {&ItemSource::_8_Ball, "8ba"},
        {&ItemSource::Seance, "sea"},         {&ItemSource::Sixth_Sense, "sixth"},
        {&ItemSource::Top_Up, "top"},         {&ItemSource::Rare_Tag, "rta"},
        {&ItemSource::Uncommon_Tag, "uta"},   {&ItemSource::Purple_Seal, "8ba"},
        {&ItemSource::Soul, "sou"},           {&ItemSource::Riff_Raff, "rif"},
        {&ItemSource::Cartomancer, "car"},
    };
    int fiveLetter = 0;
    for (const auto& s : sources) {
        EXPECT_EQ(*s.first, s.second);
        // Only Sixth_Sense has five letters. Every other code has three.
        fiveLetter += s.first->size() == 5;
    }
    EXPECT_EQ(fiveLetter, 1);
    EXPECT_EQ(ItemSource::Sixth_Sense.size(), 5u);
    EXPECT_EQ(ItemSource::Purple_Seal, ItemSource::_8_Ball);
}

TEST(StreamKeys, DrawTypes) {
    // Each type is joined with a source and an ante to make a stream key.
    const std::pair<const std::string*, const char*> types[] = {
        {&RandomType::Joker_Common, "Joker1"},
        {&RandomType::Joker_Uncommon, "Joker2"},
        {&RandomType::Joker_Rare, "Joker3"},
        {&RandomType::Joker_Legendary, "Joker4"},
        {&RandomType::Joker_Rarity, "rarity"},
        {&RandomType::Joker_Edition, "edi"},
        {&RandomType::Shop_Pack, "shop_pack"},
        {&RandomType::Tarot, "Tarot"},
        {&RandomType::Spectral, "Spectral"},
        {&RandomType::Tags, "Tag"},
        {&RandomType::Card_Type, "cdt"},
        {&RandomType::Planet, "Planet"},
        {&RandomType::Voucher, "Voucher"},
        {&RandomType::Soul, "soul_"},
        {&RandomType::Eternal, "stake_shop_joker_eternal"},
        {&RandomType::Rental, "ssjr"},
        {&RandomType::Eternal_Perishable, "etperpoll"},
        {&RandomType::Rental_Pack, "packssjr"},
        {&RandomType::Eternal_Perishable_Pack, "packetper"},
        {&RandomType::Boss, "boss"},
        {&RandomType::Omen_Globe, "omen_globe"},
    };
    // The types the draws read; a changed letter would move every stream.
    for (const auto& t : types) EXPECT_EQ(*t.first, t.second);
    // A shop joker's key: type, source, ante.
    EXPECT_EQ(RandomType::Joker_Common + ItemSource::Shop + "1", "Joker1sho1");
}
