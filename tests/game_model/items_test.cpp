// Tests of the Item catalogue: display names, blocks, key tables and conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game_model/items.h"
#include "game_model/pools.h"

namespace {

// Casts any integer, out-of-range ones included, so lookups can be probed beyond the catalogue.
Item item(int32_t v) { return static_cast<Item>(v); }

// A run of catalogue values bracketed by two named marker values, with the expected names at both
// ends.
struct Block {
    int32_t begin;  // the opening marker
    int32_t end;    // the closing marker
    // Equals end - begin - 1; for example, 64 - 2 - 1 = 61 common jokers.
    int32_t count;  // values between them
    const char* beginName;
    const char* endName;
    const char* firstName;
    const char* lastName;
};

// Boss blinds have no closing marker of their own: the finishers' opening
// marker follows them directly, so the blinds block ends at 361.
const Block BLOCKS[] = {
    {2, 64, 61, "J C BEGIN", "J C END", "Joker", "Shoot the Moon"},
    {65, 130, 64, "J U BEGIN", "J U END", "Joker Stencil", "Bootstraps"},
    {131, 152, 20, "J R BEGIN", "J R END", "DNA", "Burnt Joker"},
    {153, 159, 5, "J L BEGIN", "J L END", "Canio", "Perkeo"},
    {161, 194, 32, "V BEGIN", "V END", "Overstock", "Palette"},
    {195, 218, 22, "T BEGIN", "T END", "The Fool", "The World"},
    {219, 232, 12, "P BEGIN", "P END", "Mercury", "Eris"},
    {233, 246, 12, "H BEGIN", "H END", "Pair", "Flush Five"},
    {247, 266, 18, "S BEGIN", "S END", "Familiar", "Black Hole"},
    {267, 277, 9, "ENHANCEMENT BEGIN", "ENHANCEMENT END", "No Enhancement", "Lucky Card"},
    {278, 284, 5, "SEAL BEGIN", "SEAL END", "No Seal", "Purple Seal"},
    {285, 291, 5, "E BEGIN", "E END", "No Edition", "Negative"},
    {292, 308, 15, "PACK BEGIN", "PACK END", "Arcana Pack", "Mega Spectral Pack"},
    {309, 334, 24, "TAG BEGIN", "TAG END", "Uncommon Tag", "Economy Tag"},
    {335, 361, 25, "B BEGIN", "B F BEGIN", "Small Blind", "The Mark"},
    {361, 367, 5, "B F BEGIN", "B F END", "Amber Acorn", "Cerulean Bell"},
    {369, 374, 4, "SUIT BEGIN", "SUIT END", "Hearts", "Spades"},
    {375, 389, 13, "RANK BEGIN", "RANK END", "2", "Ace"},
    {390, 443, 52, "C BEGIN", "C END", "C 2", "S T"},
    {444, 461, 16, "D BEGIN", "D END", "Red Deck", "Challenge Deck"},
    {462, 483, 20, "CHAL BEGIN", "CHAL END", "The Omelette", "Jokerless"},
    {484, 493, 8, "STAKE BEGIN", "STAKE END", "White Stake", "Gold Stake"},
    {494, 499, 4, "RARITY BEGIN", "RARITY END", "Common", "Legendary"},
    {500, 506, 5, "TYPE BEGIN", "TYPE END", "T Joker", "T Playing Card"},
};

// Markers that close or open more than one block.
const std::pair<int32_t, const char*> OUTER_MARKERS[] = {
    {1, "J BEGIN"}, {160, "J END"}, {368, "B END"}};

// A value is a marker if it is an outer marker or any block's begin or end. 361 counts both as the
// end of the blinds and as the start of the finishers.
bool isMarker(int32_t v) {
    for (const auto& m : OUTER_MARKERS)
        if (m.first == v) return true;
    for (const Block& b : BLOCKS)
        if (b.begin == v || b.end == v) return true;
    return false;
}

// The values that carry a game key, by block, with the key's prefix.
struct KeyedRange {
    // Inclusive bounds; the ranges leave out markers and every block whose values have no game
    // key.
    int32_t first;
    int32_t last;
    const char* prefix;
};
// Tarot, planet and spectral ranges share "c_". Blinds start at 338, so Small Blind and Big Blind
// carry no key.
const KeyedRange KEYED[] = {
    {3, 63, "j_"},       {66, 129, "j_"},     {132, 151, "j_"},  {154, 158, "j_"},
    {162, 193, "v_"},    {196, 217, "c_"},    {220, 231, "c_"},  {248, 265, "c_"},
    {286, 290, "e_"},    {293, 307, "p_"},    {310, 333, "tag_"}, {338, 360, "bl_"},
    {362, 366, "bl_final_"},
};

// Returns the prefix of the first range holding the value, or nullptr for unkeyed and out-of-range
// values.
const char* keyPrefix(int32_t v) {
    for (const KeyedRange& r : KEYED)
        if (v >= r.first && v <= r.last) return r.prefix;
    return nullptr;
}

// Collects the five key tables in one list, so counts, uniqueness and round trips can be checked
// across all of them.
std::vector<std::string> allTableKeys() {
    std::vector<std::string> keys;
    for (const auto& r : KEY_TABLE) keys.push_back(r.key);
    for (const auto& r : JOKER_KEYS) keys.push_back(r.key);
    for (const auto& r : EDITION_KEYS) keys.push_back(r.key);
    for (const auto& r : CARD_KEYS) keys.push_back(r.key);
    for (const char* k : BOSS_KEYS) keys.push_back(k);
    return keys;
}

}  // namespace

// set::insert reports false for a name already seen, which catches duplicates across the whole
// catalogue.
TEST(ItemNames, EveryValueHasADistinctName) {
    std::set<std::string> seen;
    for (int32_t v = 0; v < ITEM_COUNT; ++v) {
        std::string name = ITEM_NAMES[static_cast<size_t>(v)];
        EXPECT_FALSE(name.empty()) << v;
        EXPECT_TRUE(seen.insert(name).second) << "duplicate name " << name << " at " << v;
    }
    EXPECT_STREQ(ITEM_NAMES[0], "RETRY");
    EXPECT_STREQ(itemName(RETRY), "RETRY");
}

TEST(ItemNames, OnlySeanceLeavesAscii) {
    for (int32_t v = 0; v < ITEM_COUNT; ++v) {
        // Only this value's name is exempt from the ASCII check; all others must stay below 0x80
        // in every byte.
        if (v == Seance) continue;
        for (const char* p = ITEM_NAMES[static_cast<size_t>(v)]; *p; ++p)
            EXPECT_LT(static_cast<unsigned char>(*p), 0x80) << v;
    }
    const unsigned char expected[] = {0x53, 0xCE, 0x98, 0x61, 0x6E, 0x63, 0x65};
    // The length is checked first, so the byte comparison covers the whole name and a longer name
    // cannot pass.
    ASSERT_EQ(std::strlen(ITEM_NAMES[85]), sizeof expected);
    EXPECT_EQ(std::memcmp(ITEM_NAMES[85], expected, sizeof expected), 0);
}

TEST(ItemNames, BlocksSitBetweenTheirMarkers) {
    for (const Block& b : BLOCKS) {
        SCOPED_TRACE(b.beginName);
        EXPECT_STREQ(ITEM_NAMES[static_cast<size_t>(b.begin)], b.beginName);
        EXPECT_STREQ(ITEM_NAMES[static_cast<size_t>(b.end)], b.endName);
        EXPECT_EQ(b.end - b.begin - 1, b.count);
        EXPECT_STREQ(ITEM_NAMES[static_cast<size_t>(b.begin + 1)], b.firstName);
        EXPECT_STREQ(ITEM_NAMES[static_cast<size_t>(b.end - 1)], b.lastName);
        // No marker may sit strictly inside a block, so blocks do not nest.
        for (int32_t v = b.begin + 1; v < b.end; ++v) EXPECT_FALSE(isMarker(v)) << v;
    }
    for (const auto& m : OUTER_MARKERS)
        EXPECT_STREQ(ITEM_NAMES[static_cast<size_t>(m.first)], m.second);
    // Every value is RETRY, a marker or inside exactly one block.
    for (int32_t v = 1; v < ITEM_COUNT; ++v) {
        int inside = 0;
        for (const Block& b : BLOCKS) inside += v > b.begin && v < b.end;
        EXPECT_EQ(inside, isMarker(v) ? 0 : 1) << v;
    }
    // Markers spell their role: upper case with BEGIN or END.
    for (int32_t v = 1; v < ITEM_COUNT; ++v) {
        std::string name = ITEM_NAMES[static_cast<size_t>(v)];
        bool looksLikeMarker = name.find(" BEGIN") != std::string::npos ||
                               name.find(" END") != std::string::npos;
        EXPECT_EQ(looksLikeMarker, isMarker(v)) << v << " " << name;
    }
}

TEST(ItemNames, SpotValuesAcrossTheCatalogue) {
    const std::pair<Item, const char*> cases[] = {
        {Gluttonous_Joker, "Gluttonous Joker"}, {Riff_raff, "Riff-raff"},
        {Vampire, "Vampire"},                   {Showman, "Showman"},
        {Oops_All_6s, "Oops! All 6s"},          {Zarnith, "Zarnith"},
        {Drivers_License, "Driver's License"},  {Overstock, "Overstock"},
        {Overstock_Plus, "Overstock Plus"},     {Telescope, "Telescope"},
        {The_Hierophant, "The Hierophant"},     {Planet_X, "Planet X"},
        {Veltrane, "Veltrane"},                 {The_Soul, "The Soul"},
        {Black_Hole, "Black Hole"},             {Charm_Tag, "Charm Tag"},
        {D6_Tag, "D6 Tag"},                     {Top_up_Tag, "Top-up Tag"},
        {Big_Blind, "Big Blind"},               {The_Hook, "The Hook"},
        {Ten, "10"},                            {Red_Deck, "Red Deck"},
        {Fifteen_Minute_City, "15 Minute City"}, {On_a_Knifes_Edge, "On a Knife's Edge"},
        {White_Stake, "White Stake"},           {T_Joker, "T Joker"},
    };
    for (const auto& c : cases) EXPECT_STREQ(itemName(c.first), c.second) << c.first;
    // Exact values are pinned so that inserting values ahead of them is caught.
    EXPECT_EQ(Zarnith, 149);
    EXPECT_EQ(Veltrane, 257);
    // Values just outside the catalogue give an empty name rather than failing.
    EXPECT_STREQ(itemName(item(-1)), "");
    EXPECT_STREQ(itemName(item(ITEM_COUNT)), "");
}

TEST(ItemNames, PlayingCardsFollowSuitAndRankOrder) {
    const char suits[] = "CDHS";
    // Ranks are in character order rather than play order, so the index is 391 + 13 * suit + rank.
    // For example, suit H (2) with rank J (9) gives 426, named "H J".
    const char ranks[] = "23456789AJKQT";
    for (int s = 0; s < 4; ++s)
        for (int r = 0; r < 13; ++r) {
            std::string expected{suits[s], ' ', ranks[r]};
            EXPECT_EQ(ITEM_NAMES[static_cast<size_t>(391 + 13 * s + r)], expected);
        }
}

TEST(ItemNames, StringToItemFindsEveryName) {
    // Every name, markers and RETRY included, maps back to its value; this relies on the names
    // being distinct.
    for (int32_t v = 0; v < ITEM_COUNT; ++v)
        EXPECT_EQ(stringToItem(ITEM_NAMES[static_cast<size_t>(v)]), v);
    EXPECT_EQ(stringToItem("TYPE END"), 506);
    // Unknown and empty text give 0, the value of RETRY.
    EXPECT_EQ(stringToItem("nothing"), 0);
    EXPECT_EQ(stringToItem(""), 0);
}

TEST(ItemNames, SeanceMatchesOnlyItsExactBytes) {
    EXPECT_EQ(stringToItem("S\xCE\x98" "ance"), Seance);
    bool ok = false;
    EXPECT_EQ(itemFromKey("S\xCE\x98" "ance", ok), Seance);
    EXPECT_TRUE(ok);
    // Other byte sequences, a truncated spelling and a trailing space must all miss. itemFromKey
    // must also clear ok on each miss.
    for (const char* lookAlike : {"Seance", "S\xC3\xA9" "ance", "S\xCE\x98" "anc", "S\xCE\x98" "ance "}) {
        EXPECT_EQ(stringToItem(lookAlike), 0) << lookAlike;
        EXPECT_EQ(itemFromKey(lookAlike, ok), 0) << lookAlike;
        EXPECT_FALSE(ok);
    }
}

TEST(ItemKeys, AllKeysAreDistinctLowerCaseAscii) {
    std::vector<std::string> keys = allTableKeys();
    // 71 tags, vouchers and packs, 150 jokers, 5 editions, 52 consumables and 28 bosses.
    EXPECT_EQ(keys.size(), 71u + 150u + 5u + 52u + 28u);
    std::set<std::string> seen;
    for (const std::string& k : keys) {
        EXPECT_TRUE(seen.insert(k).second) << "duplicate key " << k;
        EXPECT_FALSE(k.empty());
        for (char c : k) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') << k;
    }
}

TEST(ItemKeys, ExactlyTheKeyedItemsHaveKeys) {
    // The range runs two past each end, so out-of-range values are checked to give an empty key
    // too.
    for (int32_t v = -2; v < ITEM_COUNT + 2; ++v) {
        std::string key = gameKeyOf(item(v));
        const char* prefix = keyPrefix(v);
        if (!prefix) {
            EXPECT_EQ(key, "") << v;
            continue;
        }
        EXPECT_EQ(key.compare(0, std::strlen(prefix), prefix), 0) << v << " " << key;
    }
}

TEST(ItemKeys, GameKeysRoundTrip) {
    for (int32_t v = 0; v < ITEM_COUNT; ++v) {
        std::string key = gameKeyOf(item(v));
        if (!key.empty()) {
            EXPECT_EQ(itemFromGameKey(key), v) << key;
        }
    }
    // The reverse direction: every table key yields an item whose key is that same text.
    for (const std::string& k : allTableKeys()) EXPECT_EQ(gameKeyOf(itemFromGameKey(k)), k);
}

TEST(ItemKeys, KeyTableRoundTripsTagsVouchersAndPacks) {
    // Tags, then vouchers, then packs, each in value order.
    std::vector<int32_t> expected;
    // 24 tags, 32 vouchers and 15 packs make 71 rows, the expected table size.
    for (int32_t v = 310; v <= 333; ++v) expected.push_back(v);
    for (int32_t v = 162; v <= 193; ++v) expected.push_back(v);
    for (int32_t v = 293; v <= 307; ++v) expected.push_back(v);
    ASSERT_EQ(expected.size(), KEY_TABLE.size());
    for (size_t i = 0; i < KEY_TABLE.size(); ++i) {
        EXPECT_EQ(KEY_TABLE[i].item, expected[i]) << i;
        std::string key = keyFromItem(item(expected[i]));
        EXPECT_EQ(key, KEY_TABLE[i].key);
        bool ok = false;
        EXPECT_EQ(itemFromKey(key, ok), expected[i]);
        EXPECT_TRUE(ok);
    }
    // keyFromItem knows nothing else, in range or out of it.
    for (int32_t v = -2; v < ITEM_COUNT + 2; ++v) {
        bool inTable = std::find(expected.begin(), expected.end(), v) != expected.end();
        if (!inTable) {
            EXPECT_EQ(keyFromItem(item(v)), "") << v;
        }
    }
}

TEST(ItemKeys, JokerKeysAreSortedAndCoverEveryJoker) {
    // Strict order also rules out duplicate joker keys.
    for (size_t i = 1; i < JOKER_KEYS.size(); ++i)
        EXPECT_LT(std::strcmp(JOKER_KEYS[i - 1].key, JOKER_KEYS[i].key), 0) << JOKER_KEYS[i].key;
    std::set<int32_t> jokers;
    for (const auto& row : JOKER_KEYS) jokers.insert(row.item);
    std::set<int32_t> expected;
    // 3 to 158 minus the six inner joker markers leaves 61 + 64 + 20 + 5 = 150 jokers.
    for (int32_t v = 3; v <= 158; ++v)
        if (!isMarker(v)) expected.insert(v);
    EXPECT_EQ(jokers, expected);
}

TEST(ItemKeys, CardEditionAndBossTablesFollowTheirOrder) {
    std::vector<int32_t> cards;
    // 22 tarots, 12 planets and 18 spectrals give the 52 card keys. The last two rows are the last
    // two spectrals.
    for (int32_t v = 196; v <= 217; ++v) cards.push_back(v);
    for (int32_t v = 220; v <= 231; ++v) cards.push_back(v);
    for (int32_t v = 248; v <= 265; ++v) cards.push_back(v);
    ASSERT_EQ(cards.size(), CARD_KEYS.size());
    for (size_t i = 0; i < CARD_KEYS.size(); ++i) EXPECT_EQ(CARD_KEYS[i].item, cards[i]) << i;
    EXPECT_STREQ(CARD_KEYS[50].key, "c_soul");
    EXPECT_STREQ(CARD_KEYS[51].key, "c_black_hole");

    const char* editions[] = {"e_base", "e_foil", "e_holo", "e_polychrome", "e_negative"};
    for (size_t i = 0; i < EDITION_KEYS.size(); ++i) {
        EXPECT_STREQ(EDITION_KEYS[i].key, editions[i]);
        EXPECT_EQ(EDITION_KEYS[i].item, 286 + static_cast<int32_t>(i));
    }

    for (size_t i = 1; i < BOSS_KEYS.size(); ++i)
        EXPECT_LT(std::strcmp(BOSS_KEYS[i - 1], BOSS_KEYS[i]), 0) << BOSS_KEYS[i];
    // BOSSES lines up with BOSS_KEYS index for index, so it is in key order too.
    for (size_t i = 0; i < BOSS_KEYS.size(); ++i) EXPECT_EQ(gameKeyOf(BOSSES[i]), BOSS_KEYS[i]);
}

TEST(ItemKeys, KeysThatDoNotFollowTheirNames) {
    const std::pair<Item, const char*> cases[] = {
        {Joker, "j_joker"},
        {Gluttonous_Joker, "j_gluttenous_joker"},
        {To_Do_List, "j_todo_list"},
        {Golden_Ticket, "j_ticket"},
        {Spare_Trousers, "j_trousers"},
        {Seltzer, "j_selzer"},
        {Showman, "j_ring_master"},
        {Canio, "j_caino"},
        {Seance, "j_seance"},
        {Zarnith, "j_zarnith"},
        {The_Hierophant, "c_heirophant"},
        {Veltrane, "c_veltrane"},
        {Holographic_Tag, "tag_holo"},
        {D6_Tag, "tag_d_six"},
        {Top_up_Tag, "tag_top_up"},
        {Speed_Tag, "tag_skip"},
        {Overstock, "v_overstock_norm"},
        {Overstock_Plus, "v_overstock_plus"},
        {Directors_Cut, "v_directors_cut"},
        {Buffoon_Pack, "p_buffoon_normal"},
        {Amber_Acorn, "bl_final_acorn"},
    };
    // Each spelling is checked in both directions, so a table row and the reverse lookup must both
    // use it exactly.
    for (const auto& c : cases) {
        EXPECT_EQ(gameKeyOf(c.first), c.second);
        EXPECT_EQ(itemFromGameKey(c.second), c.first) << c.second;
    }
}

TEST(ItemKeys, ItemFromKeyCases) {
    struct Case {
        const char* text;
        int32_t item;
        bool ok;
    };
    // Table keys and display names are accepted only as exact, case-sensitive matches. Empty text
    // gives 0 with ok true, while "RETRY" and unknown text give 0 with ok false. Joker game keys
    // are not in this table.
    const Case cases[] = {
        {"", 0, true},
        {"RETRY", 0, false},
        {"no such thing", 0, false},
        {"tag_charm", 320, true},
        {"Charm Tag", 320, true},
        {"charm tag", 0, false},
        {"Charm Tag ", 0, false},
        {" tag_charm", 0, false},
        {"TAG_CHARM", 0, false},
        {"p_buffoon_normal", 302, true},
        {"Buffoon Pack", 302, true},
        {"p_buffoon_normalx", 0, false},
        {"p_buffoon_normal ", 0, false},
        {"J BEGIN", 1, true},
        {"j_joker", 0, false},
        {"Joker", 3, true},
        {"v_overstock_norm", 162, true},
        {"Telescope", 172, true},
        {"The Hook", 338, true},  // any display name, not only tags, vouchers and packs
        {"bl_hook", 0, false},
    };
    for (const Case& c : cases) {
        // ok starts opposite to the expected result, so each case shows itemFromKey really sets
        // it.
        bool ok = !c.ok;
        EXPECT_EQ(itemFromKey(c.text, ok), c.item) << '"' << c.text << '"';
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
    }
    // A key followed by its terminator is still a different text.
    bool ok = true;
    // The 10-character string carries a trailing NUL, so a match on the full length must fail.
    EXPECT_EQ(itemFromKey(std::string("tag_charm\0", 10), ok), 0);
    EXPECT_FALSE(ok);
}

TEST(ItemKeys, ItemFromGameKeyCases) {
    // Game keys from every table and display names are both accepted. Lookups are exact, so case
    // or trailing-space variants give 0.
    const std::pair<const char*, int32_t> cases[] = {
        {"j_joker", 3},
        {"e_base", 286},
        {"bl_final_acorn", 362},
        {"c_soul", 264},
        {"v_telescope", 172},
        {"Telescope", 172},
        {"tag_charm", 320},
        {"p_arcana_normal", 293},
        {"Small Blind", 336},
        {"bl_small", 0},
        {"bl_big", 0},
        {"", 0},
        {"RETRY", 0},
        {"J_JOKER", 0},
        {"j_joker ", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(itemFromGameKey(c.first), c.second) << '"' << c.first << '"';
    // Small Blind and Big Blind have no key: only the 28 boss keys yield a blind.
    for (const std::string& k : allTableKeys()) {
        Item got = itemFromGameKey(k);
        if (got >= 336 && got <= 366) {
            EXPECT_EQ(k.compare(0, 3, "bl_"), 0) << k;
        }
        if (k.compare(0, 3, "bl_") == 0) {
            EXPECT_TRUE(got >= 338 && got <= 366 && got != 361) << k;
        }
    }
}

TEST(ItemKeys, GameKeyOfItemsWithoutKeys) {
    // These cover RETRY, markers, hands, enhancements, seals, Small and Big Blind, suits, ranks,
    // playing cards, decks, challenges, stakes, rarities, types and values past the end.
    for (int32_t v : {0, 1, 160, 234, 268, 279, 336, 337, 361, 367, 368, 370, 388, 391, 445, 463,
                      485, 495, 501, 506, 507, -1, 100000})
        EXPECT_EQ(gameKeyOf(item(v)), "") << v;
    EXPECT_EQ(gameKeyOf(item(149)), "j_zarnith");
    EXPECT_EQ(gameKeyOf(item(331)), "tag_skip");
    // gameKeyOf knows joker 3 and voucher 162, but keyFromItem answers only for its tag, voucher
    // and pack table.
    EXPECT_EQ(keyFromItem(item(3)), "");
    EXPECT_EQ(keyFromItem(item(162)), "v_overstock_norm");
}
