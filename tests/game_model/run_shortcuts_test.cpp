// Tests of the shop-joker scan and the Arcana-soul test against the full draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_model/run_shortcuts.h"
#include "game_model/instance.h"
#include "game_model/pools.h"
#include "game_model/seed.h"
#include "game_model/stream_probe.h"

namespace {

TEST(RunShortcuts, JokerRarity) {
    struct Case {
        Item item;
        int64_t version;
        Item rarity;
    };
    // Non-jokers, The_Soul, J_C_END and RETRY give RETRY. Some jokers change rarity between
    // versions 10000 and 10103, while the legendaries keep Legendary.
    const Case cases[] = {
        {Reserved_Parking, 10103, Common},  {Reserved_Parking, 10000, Uncommon}, {Perkeo, 10103, Legendary},
        {Perkeo, 10000, Legendary},         {Canio, 10103, Legendary},          {Red_Deck, 10103, RETRY},
        {Red_Deck, 10000, RETRY},           {Turtle_Bean, 10103, Uncommon},     {Burglar, 10103, Uncommon},
        {Blueprint, 10103, Rare},           {Stuntman, 10103, Rare},            {Stuntman, 10000, Uncommon},
        {Sixth_Sense, 10103, Uncommon},     {Sixth_Sense, 10000, Rare},         {Seance, 10000, Rare},
        {Vagabond, 10000, Uncommon},        {Burnt_Joker, 10000, Uncommon},     {Joker, 10103, Common},
        {Shoot_the_Moon, 10103, Common},    {The_Soul, 10103, RETRY},           {J_C_END, 10103, RETRY},
        {RETRY, 10103, RETRY},
    };
    for (const Case& c : cases) EXPECT_EQ(jokerRarity(c.item, c.version), c.rarity) << c.item << " " << c.version;
}

TEST(RunShortcuts, ShopRarityBit) {
    // Common, Uncommon and Rare get the bits 1, 2 and 4 of the mask that ShopJokerScan uses to set
    // up pools. Everything else gets 0.
    EXPECT_EQ(shopRarityBit(Common), 1u);
    EXPECT_EQ(shopRarityBit(Uncommon), 2u);
    EXPECT_EQ(shopRarityBit(Rare), 4u);
    EXPECT_EQ(shopRarityBit(Legendary), 0u);
    EXPECT_EQ(shopRarityBit(RETRY), 0u);
    EXPECT_EQ(shopRarityBit(Joker), 0u);
}

// The first of the slots that holds the joker (with the edition, unless 0).
int firstIndex(const std::vector<ShopSlot>& slots, Item joker, Item edition) {
    // Edition RETRY matches any edition. The -1 on no match is the same value findShopJoker
    // returns on a miss.
    for (size_t i = 0; i < slots.size(); ++i) {
        const ShopSlot& s = slots[i];
        if (s.type == T_Joker && s.item == joker && (edition == RETRY || s.joker.edition == edition))
            return static_cast<int>(i);
    }
    return -1;
}

// run is taken by value, so the caller's streams are untouched.
std::vector<ShopSlot> fullShop(Instance run, int ante, int n) {
    std::vector<ShopSlot> slots;
    for (int i = 0; i < n; ++i) slots.push_back(run.nextShopItem(ante));
    return slots;
}

// Targets taken from the shop itself, so that most searches hit: a joker of
// each rarity that shows, one with its drawn edition and one with an edition
// it does not carry, a legendary and a non-joker.
std::vector<std::pair<Item, Item>> targetsOf(const std::vector<ShopSlot>& slots) {
    // The fixed targets are a legendary, a non-joker, RETRY and two named jokers. The scan must
    // report -1 for the first three and may miss the last two.
    std::vector<std::pair<Item, Item>> targets = {{Perkeo, RETRY}, {The_Fool, RETRY}, {RETRY, RETRY},
                                                  {Blueprint, RETRY}, {Turtle_Bean, RETRY}};
    bool rarityTaken[3] = {};
    bool editionTaken = false;
    for (size_t i = 0; i < slots.size(); ++i) {
        const ShopSlot& s = slots[i];
        if (s.type != T_Joker) continue;
        // r indexes the three flags, 0 to 2, by rarity counted from Common.
        int r = s.joker.rarity - Common;
        // Only jokers at position 3 or later are taken, so the scan must get past earlier cards.
        // An earlier copy of the same joker makes firstIndex report that copy instead.
        if (!rarityTaken[r] && i >= 3) {
            rarityTaken[r] = true;
            targets.push_back({s.item, RETRY});
            targets.push_back({s.item, No_Edition});
        }
        if (!editionTaken && s.joker.edition != No_Edition) {
            editionTaken = true;
            targets.push_back({s.item, s.joker.edition});
            // The second edition target is one the card does not carry: Negative when it has Foil,
            // Foil otherwise.
            targets.push_back({s.item, s.joker.edition == Foil ? Negative : Foil});
        }
    }
    return targets;
}

TEST(RunShortcuts, FindShopJokerAgreesWithTheFullShop) {
    constexpr int CARDS = 40;
    struct States {
        double cardType, rarity, edition;
    };
    Seed seed(271828LL);
    long hits = 0, misses = 0;
    for (int s = 0; s < 2000; ++s, seed.next()) {
        Instance run(seed);
        applyFreshRunLocks(run);
        for (int ante = 1; ante <= 8; ++ante) {
            const std::string A = anteToString(ante);
            // The full shop, with the shared streams' states after each card.
            Instance full(run);
            std::vector<ShopSlot> slots;
            std::vector<States> after;
            for (int i = 0; i < CARDS; ++i) {
                slots.push_back(full.nextShopItem(ante));
                // node_ref gives a pointer to a stream's state. The three values are copied after
                // each card.
                after.push_back({*full.node_ref("cdt" + A), *full.node_ref("rarity" + A + "sho"),
                                 *full.node_ref("edisho" + A)});
            }
            for (const auto& target : targetsOf(slots)) {
                // Each target gets its own copy so that one scan cannot move another's streams.
                Instance scan(run);
                int found = findShopJoker(scan, ante, target.first, CARDS, target.second);
                ASSERT_EQ(found, firstIndex(slots, target.first, target.second))
                    << seed.tostring() << " ante " << ante << " joker " << target.first << " edition "
                    << target.second;
                (found < 0 ? misses : hits) += 1;

                // The scan advanced the card-type and rarity streams (and the
                // edition stream when it asked for one) exactly as far as the
                // full shop after the cards it read.
                const States& expected = after[static_cast<size_t>(found < 0 ? CARDS - 1 : found)];
                ASSERT_EQ(*scan.node_ref("cdt" + A), expected.cardType);
                ASSERT_EQ(*scan.node_ref("rarity" + A + "sho"), expected.rarity);
                // The edition stream is compared only when the target names an edition.
                if (target.second != RETRY) {
                    ASSERT_EQ(*scan.node_ref("edisho" + A), expected.edition);
                }
            }
        }
    }
    // Across 2000 seeds × 8 antes, both outcomes must be common, so neither path goes untested.
    EXPECT_GT(hits, 10000);
    EXPECT_GT(misses, 10000);
}

TEST(RunShortcuts, TurtleBeanOverManyCardsOfAnteEight) {
    Seed seed(1LL);
    for (int s = 0; s < 300; ++s, seed.next()) {
        Instance run(seed);
        applyFreshRunLocks(run);
        Instance scan(run);
        // 150 cards check that the scan stays in step with the full shop over a long run.
        ASSERT_EQ(findShopJoker(scan, 8, Turtle_Bean, 150, RETRY),
                  firstIndex(fullShop(run, 8, 150), Turtle_Bean, RETRY))
            << seed.tostring();
    }
}

TEST(RunShortcuts, NothingButScannableJokersIsFound) {
    Seed seed("LEGEND");
    Instance run(seed);
    Instance full(run);
    // All three scans run on the same run, so together they read 3 × 60 = 180 cards.
    EXPECT_EQ(findShopJoker(run, 3, Perkeo, 60, RETRY), -1);
    EXPECT_EQ(findShopJoker(run, 3, RETRY, 60, RETRY), -1);
    EXPECT_EQ(findShopJoker(run, 3, The_Fool, 60, No_Edition), -1);
    // Each scan read all its cards; no pool stream moved.
    for (int i = 0; i < 180; ++i) full.nextShopItem(3);
    EXPECT_EQ(*run.node_ref("cdt3"), *full.node_ref("cdt3"));
    EXPECT_EQ(*run.node_ref("rarity3sho"), *full.node_ref("rarity3sho"));
    // The pool streams were never created: the scan decides rarity without picking a joker that
    // cannot match.
    EXPECT_FALSE(hasStream(run, "Joker1sho3"));
    EXPECT_FALSE(hasStream(run, "Joker2sho3"));
    EXPECT_FALSE(hasStream(run, "Joker3sho3"));
    // With zero cards to read, even an ordinary joker is not found.
    EXPECT_EQ(findShopJoker(run, 3, Joker, 0, RETRY), -1);
}

TEST(RunShortcuts, ConsecutiveScansContinueEachOther) {
    Seed seed(161803LL);
    int checked = 0;
    for (int s = 0; s < 1000; ++s, seed.next()) {
        Instance run(seed);
        applyFreshRunLocks(run);
        std::vector<ShopSlot> slots = fullShop(run, 5, 80);
        // The first joker that shows, then the first joker after it.
        int first = -1;
        // The loop ends at the first card whose type is T_Joker.
        for (int i = 0; i < 80 && first < 0; ++i)
            if (slots[static_cast<size_t>(i)].type == T_Joker) first = i;
        if (first < 0) continue;
        Item a = slots[static_cast<size_t>(first)].item;
        std::vector<ShopSlot> rest(slots.begin() + first + 1, slots.end());
        // b stays Burglar when no joker follows. Otherwise it is the last joker in rest, so
        // firstIndex may find an earlier copy.
        Item b = Burglar;
        for (const ShopSlot& slot : rest)
            if (slot.type == T_Joker) b = slot.item;

        // The first scan stops right after the card at first, and the second scan reads on from
        // there.
        ASSERT_EQ(findShopJoker(run, 5, a, 80, RETRY), first);
        int second = findShopJoker(run, 5, b, static_cast<int>(rest.size()), RETRY);
        ASSERT_EQ(second, firstIndex(rest, b, RETRY)) << seed.tostring();
        ++checked;
    }
    // At least 900 of 1000 seeds must have a joker within 80 cards.
    EXPECT_GT(checked, 900);
}

TEST(RunShortcuts, LockedJokersAreRedrawnOnTheDecimalKeys) {
    Seed seed(4096LL);
    for (int s = 0; s < 200; ++s, seed.next()) {
        Instance run(seed);
        // Only Turtle Bean is free among the Uncommon jokers: picks need redraws,
        // many past the ninth.
        for (Item j : UNCOMMON_JOKERS) run.locked[j] = true;
        run.locked[Turtle_Bean] = false;
        Instance scan(run);
        std::vector<ShopSlot> slots = fullShop(run, 8, 30);
        ASSERT_EQ(findShopJoker(scan, 8, Turtle_Bean, 30, RETRY), firstIndex(slots, Turtle_Bean, RETRY));
    }

    // A redraw needing ten or more draws writes the number in full.
    Seed deep("REDRAW");
    Instance run(deep);
    for (Item j : UNCOMMON_JOKERS) run.locked[j] = true;
    ShopJokerScan scan(run, 8, 2, false);
    Instance full(run);
    // With every Uncommon joker locked, the pick runs to at least a thousand redraws. The keys
    // show each redraw count appended in full decimal.
    Item item = scan.pick(scan.pools[1]);
    EXPECT_EQ(item, full.randchoice("Joker2sho8", UNCOMMON_JOKERS));
    EXPECT_TRUE(hasStream(run, "Joker2sho8_resample10"));
    EXPECT_TRUE(hasStream(run, "Joker2sho8_resample100"));
    EXPECT_TRUE(hasStream(run, "Joker2sho8_resample1000"));
    // After the pick, every slot in redrawStates holds a state.
    for (double* state : scan.pools[1].redrawStates) EXPECT_NE(state, nullptr);
    // A second pick continues every redraw stream, as Instance::randchoice does.
    EXPECT_EQ(scan.pick(scan.pools[1]), full.randchoice("Joker2sho8", UNCOMMON_JOKERS));
    // A redraw stream in the middle is in step with Instance::randchoice.
    EXPECT_EQ(*run.node_ref("Joker2sho8_resample500"), *full.node_ref("Joker2sho8_resample500"));
}

TEST(RunShortcuts, ScanSetUp) {
    Seed seed("SETUP");
    Instance run(seed);
    run.activateVoucher(Tarot_Merchant);
    run.activateVoucher(Planet_Tycoon);
    run.activateVoucher(Hone);
    run.deck = Ghost_Deck;
    ShopJokerScan scan(run, 4, 1 | 4, true);
    // The sum is grouped as written so that the doubles add in the same order. EXPECT_EQ compares
    // the exact values.
    EXPECT_EQ(scan.totalRate, (((20.0 + 9.6) + 32.0) + 0.0) + 2.0);
    EXPECT_EQ(scan.jokerRate, 20.0);
    EXPECT_EQ(scan.editionThresholds[0], 0.997);
    EXPECT_EQ(scan.editionThresholds[1], 0.988);
    EXPECT_EQ(scan.editionThresholds[3], 0.92);
    // 61 and 20 are the row counts of COMMON_JOKERS and RARE_JOKERS. Each key is type, source and
    // ante.
    EXPECT_EQ(scan.pools[0].count, 61);
    EXPECT_EQ(scan.pools[0].key, "Joker1sho4");
    EXPECT_EQ(scan.pools[1].items, nullptr);
    EXPECT_EQ(scan.pools[2].count, 20);
    EXPECT_EQ(scan.pools[2].key, "Joker3sho4");
    // The scan holds pointers into the run's own stream states, so scanning advances the run
    // itself.
    EXPECT_EQ(scan.cardTypeState, run.node_ref("cdt4"));
    EXPECT_EQ(scan.rarityState, run.node_ref("rarity4sho"));
    EXPECT_EQ(scan.editionState, run.node_ref("edisho4"));
    EXPECT_FALSE(hasStream(run, "Joker2sho4"));
    EXPECT_EQ(scan.pick(scan.pools[1]), RETRY);  // outside the mask: never set up

    // Version 10014 gets 60, 66 and 19 rows, the row counts of the _100 pools.
    Instance older(seed);
    older.version = 10014;
    ShopJokerScan old(older, 1, 7, false);
    EXPECT_EQ(old.pools[0].count, 60);
    EXPECT_EQ(old.pools[1].count, 66);
    EXPECT_EQ(old.pools[2].count, 19);
    // This scan has no edition state, and it creates no edition stream.
    EXPECT_EQ(old.editionState, nullptr);
    EXPECT_FALSE(hasStream(older, "edisho1"));
}

TEST(RunShortcuts, FindShopJokerWithVouchersAndDeck) {
    Seed seed(900LL);
    for (int s = 0; s < 1000; ++s, seed.next()) {
        Instance run(seed);
        run.activateVoucher(Glow_Up);
        run.activateVoucher(Magic_Trick);
        run.activateVoucher(Tarot_Tycoon);
        run.deck = Ghost_Deck;
        // The vouchers and deck change rates and editions. The scan must still agree with the full
        // shop.
        std::vector<ShopSlot> slots = fullShop(run, 2, 40);
        for (const auto& target : targetsOf(slots)) {
            Instance scan(run);
            ASSERT_EQ(findShopJoker(scan, 2, target.first, 40, target.second),
                      firstIndex(slots, target.first, target.second))
                << seed.tostring();
        }
    }
}

TEST(RunShortcuts, ArcanaSoulAgreesWithTheFullPack) {
    Seed seed(314159LL);
    int souls = 0;
    for (int s = 0; s < 3000; ++s, seed.next()) {
        Instance run(seed);
        applyFreshRunLocks(run);
        for (int ante = 1; ante <= 8; ++ante) {
            Instance full(run);
            // The soul stream for this ante, whose state the shortcut must leave where the full
            // pack leaves it.
            std::string key = "soul_Tarot" + anteToString(ante);
            // Two packs in a row: the second continues the first.
            for (int pack = 0; pack < 2; ++pack) {
                // A pack of 5 followed by one of 3 checks that the second continues the first.
                int size = pack == 0 ? 5 : 3;
                std::vector<Item> cards = full.nextArcanaPack(size, ante);
                bool expected = std::find(cards.begin(), cards.end(), The_Soul) != cards.end();
                ASSERT_EQ(arcanaPackHasSoul(run, size, ante), expected) << seed.tostring() << " ante " << ante;
                ASSERT_EQ(*run.node_ref(key), *full.node_ref(key));
                // The shortcut leaves The_Soul unlocked in run, even after it finds one.
                ASSERT_FALSE(run.locked[The_Soul]);
                souls += expected;
            }
            // The Arcana tarot stream is never created: the shortcut decides without drawing the
            // cards.
            ASSERT_FALSE(hasStream(run, "Tarotar1" + anteToString(ante)));
        }
    }
    EXPECT_GT(souls, 100);
}

TEST(RunShortcuts, ArcanaSoulTakesTheFullPackWhenItMust) {
    Seed seed(2718LL);
    for (int s = 0; s < 500; ++s, seed.next()) {
        // Each variant takes the full-pack path. Only Omen_Globe creates the omen_globe stream.
        for (int variant = 0; variant < 3; ++variant) {
            Instance run(seed);
            if (variant == 0) run.activateVoucher(Omen_Globe);
            if (variant == 1) run.locked[The_Star] = true;
            if (variant == 2) run.showman = true;
            Instance full(run);
            std::vector<Item> cards = full.nextArcanaPack(5, 2);
            bool expected = std::find(cards.begin(), cards.end(), The_Soul) != cards.end();
            ASSERT_EQ(arcanaPackHasSoul(run, 5, 2), expected);
            ASSERT_EQ(hasStream(run, "omen_globe"), variant == 0);
            // The shortcut must create as many streams as the full pack.
            ASSERT_EQ(streamCount(run), streamCount(full));
        }
    }
}

TEST(RunShortcuts, LockedSoulMeansNoSoulAndNoDraw) {
    Seed seed("1");
    Instance run(seed);
    run.locked[The_Soul] = true;
    // A locked Soul answers false and creates no streams.
    EXPECT_FALSE(arcanaPackHasSoul(run, 5, 1));
    EXPECT_EQ(streamCount(run), 0);
    Instance empty(seed);
    // A pack of size 0 also draws nothing.
    EXPECT_FALSE(arcanaPackHasSoul(empty, 0, 1));
    EXPECT_EQ(streamCount(empty), 0);
}

}  // namespace
