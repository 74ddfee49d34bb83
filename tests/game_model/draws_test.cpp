// Tests of the run simulator's draws: packs, tags, vouchers, jokers, shop cards, consumables, bosses.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game_model/instance.h"
#include "game_model/pools.h"
#include "game_model/stream_keys.h"
#include "game_model/seed.h"
#include "game_model/stream_probe.h"

namespace {

// A linear search of a fixed pool.
template <size_t N>
bool inPool(const std::array<Item, N>& pool, Item item) {
    return std::find(pool.begin(), pool.end(), item) != pool.end();
}

// The first call at ante 1 returns the Buffoon pack, sets generatedFirstPack and draws from no
// stream. The next call draws once from shop_pack1, so that stream's state is the seed's state
// advanced one step.
TEST(Draws, FirstPackIsTheFixedBuffoonPack) {
    Seed seed("1");
    Instance run(seed);
    EXPECT_EQ(run.nextPack(1), Buffoon_Pack);
    EXPECT_TRUE(run.generatedFirstPack);
    EXPECT_EQ(streamCount(run), 0);
    Item second = run.nextPack(1);
    EXPECT_GE(second, Arcana_Pack);
    EXPECT_LE(second, Mega_Spectral_Pack);
    EXPECT_EQ(*findStream(run, "shop_pack1"), advancedState(seed, "shop_pack1", 1));

    // A first call at ante 3 draws at once and leaves the fixed pack for later.
    Instance late(seed);
    // A first call at ante 3 draws at once and leaves the flag unset. A later call at ante 2 still
    // gets the fixed pack without drawing from shop_pack2.
    late.nextPack(3);
    EXPECT_TRUE(hasStream(late, "shop_pack3"));
    EXPECT_FALSE(late.generatedFirstPack);
    EXPECT_EQ(late.nextPack(2), Buffoon_Pack);
    EXPECT_FALSE(hasStream(late, "shop_pack2"));

    // Older versions have no fixed first pack.
    Instance older(seed);
    // Version 10014 has no fixed pack, so even the first ante-1 call draws from shop_pack1.
    older.version = 10014;
    older.nextPack(1);
    EXPECT_TRUE(hasStream(older, "shop_pack1"));
}

// The soul source gives a legendary straight from the legendary stream, and no rarity stream is
// drawn. The edition stream and etperpoll1 are drawn, but no sticker is set at the default stake.
TEST(Draws, SoulJokerIsLegendaryWithoutARarityDraw) {
    Seed seed("1");
    Instance run(seed);
    JokerData soul = run.nextJoker(ItemSource::Soul, 1, true);
    EXPECT_EQ(soul.rarity, Legendary);
    EXPECT_TRUE(inPool(LEGENDARY_JOKERS, soul.joker));
    EXPECT_FALSE(hasStream(run, "rarity1sou"));
    EXPECT_TRUE(hasStream(run, "edisou1"));
    EXPECT_TRUE(hasStream(run, "Joker4"));
    EXPECT_FALSE(hasStream(run, "Joker4sou1"));
    EXPECT_TRUE(hasStream(run, "etperpoll1"));
    EXPECT_FALSE(soul.eternal || soul.perishable || soul.rental);

    // Before version 10100 the legendary stream carries source and ante.
    Instance older(seed);
    older.version = 10014;
    older.nextJoker(ItemSource::Soul, 1, true);
    EXPECT_TRUE(hasStream(older, "Joker4sou1"));
    EXPECT_FALSE(hasStream(older, "Joker4"));
    EXPECT_FALSE(hasStream(older, "etperpoll1"));  // no Eternal draw below Black Stake
}

// These three sources fix the rarity, so no rarity stream is drawn. Exactly two streams are used,
// edition and joker, and none for stickers.
TEST(Draws, SourcesFixingTheRarity) {
    Seed seed("QQ");
    struct Case {
        const std::string* source;
        Item rarity;
    };
    for (Case c : {Case{&ItemSource::Wraith, Rare}, Case{&ItemSource::Rare_Tag, Rare},
                   Case{&ItemSource::Uncommon_Tag, Uncommon}}) {
        Instance run(seed);
        JokerData j = run.nextJoker(*c.source, 2, false);
        EXPECT_EQ(j.rarity, c.rarity) << *c.source;
        EXPECT_FALSE(hasStream(run, "rarity2" + *c.source));
        EXPECT_EQ(streamCount(run), 2);  // edition and joker only: no sticker streams
    }
}

// The first draw sets the edition order: above t[0] gives Negative, then above t[1] Polychrome,
// above t[2] Holographic, above t[3] Foil. Every test is strict, so a draw equal to a threshold
// falls to the next edition down; 0.96 at m=1 is no edition. At m=2, 0.95 is above t[3]=0.92 but
// not above t[2]=0.96, so it is Foil.
TEST(Draws, EditionThresholds) {
    struct Case {
        double m;
        double draw;
        Item edition;
    };
    const Case cases[] = {
        {1, 0.997, Polychrome},  {1, 0.9971, Negative}, {1, 0.994, Holographic}, {1, 0.9941, Polychrome},
        {1, 0.98, Foil},         {1, 0.96, No_Edition}, {1, 0.9, No_Edition},    {2, 0.9, No_Edition},
        {2, 0.95, Foil},         {2, 0.97, Holographic}, {2, 0.99, Polychrome},  {4, 0.9, Foil},
        {4, 0.84, No_Edition},   {4, 0.93, Holographic}, {4, 0.98, Polychrome},  {4, 0.999, Negative},
    };
    for (const Case& c : cases) {
        double t[4];
        editionThresholdsFor(c.m, t);
        EXPECT_EQ(editionFromDraw(c.draw, t), c.edition) << c.m << " " << c.draw;
    }
    // The checked values fit t[1]=1-0.006m, t[2]=1-0.02m and t[3]=1-0.04m. For m=4 these are
    // 0.976, 0.92 and 0.84.
    double t[4];
    editionThresholdsFor(1, t);
    EXPECT_EQ(t[1], 0.994);
    EXPECT_EQ(t[2], 0.98);
    EXPECT_EQ(t[3], 0.96);
    editionThresholdsFor(2, t);
    EXPECT_EQ(t[1], 0.988);
    EXPECT_EQ(t[2], 0.96);
    EXPECT_EQ(t[3], 0.92);
    editionThresholdsFor(4, t);
    EXPECT_EQ(t[1], 0.976);
    EXPECT_EQ(t[2], 0.92);
    EXPECT_EQ(t[3], 0.84);
}

// The joker draw replayed from its streams: rarity, edition, pool, stickers.
TEST(Draws, JokerFollowsItsStreamsAtEveryStakeAndVoucher) {
    Seed seed(777LL);
    int eternal = 0, perishable = 0, rental = 0, editions = 0;
    for (int s = 0; s < 1500; ++s, seed.next()) {
        for (Item stake : {White_Stake, Black_Stake, Orange_Stake, Gold_Stake}) {
            Instance run(seed);
            applyFreshRunLocks(run);
            run.stake = stake;
            int voucher = s % 3;
            if (voucher == 1) run.activateVoucher(Hone);
            if (voucher == 2) run.activateVoucher(Glow_Up);
            const std::string& source = s % 2 ? ItemSource::Shop : ItemSource::Buffoon_Pack;
            const bool buffoon = source == ItemSource::Buffoon_Pack;
            Instance replay(run);

            JokerData j = run.nextJoker(source, 4, true);

            double r = replay.random("rarity4" + source);
            // Rarity cut-offs: above 0.95 is Rare, above 0.7 is Uncommon, anything else is Common.
            Item rarity = r > 0.95 ? Rare : r > 0.7 ? Uncommon : Common;
            double t[4];
            editionThresholdsFor(voucher == 2 ? 4.0 : voucher == 1 ? 2.0 : 1.0, t);
            Item edition = editionFromDraw(replay.random("edi" + source + "4"), t);
            Item joker = rarity == Common     ? replay.randchoice("Joker1" + source + "4", COMMON_JOKERS)
                         : rarity == Uncommon ? replay.randchoice("Joker2" + source + "4", UNCOMMON_JOKERS)
                                              : replay.randchoice("Joker3" + source + "4", RARE_JOKERS);
            // One poll p decides both Eternal and Perishable. A pack joker polls packetper4, a
            // shop joker polls etperpoll4.
            double p = replay.random(buffoon ? "packetper4" : "etperpoll4");
            ASSERT_EQ(j.rarity, rarity);
            ASSERT_EQ(j.edition, edition);
            ASSERT_EQ(j.joker, joker);
            ASSERT_FALSE(run.locked[j.joker]);

            bool noEternal = joker == Gros_Michel || joker == Ice_Cream || joker == Cavendish || joker == Popcorn ||
                             joker == Luchador || joker == Turtle_Bean || joker == Diet_Cola || joker == Ramen ||
                             joker == Seltzer || joker == Mr_Bones || joker == Invisible_Joker;
            bool noPerishable = joker == Ride_the_Bus || joker == Runner || joker == Green_Joker ||
                                joker == Red_Card || joker == Square_Joker || joker == Ceremonial_Dagger ||
                                joker == Constellation || joker == Madness || joker == Rocket ||
                                joker == Lucky_Cat || joker == Flash_Card || joker == Spare_Trousers ||
                                joker == Castle || joker == Vampire || joker == Obelisk || joker == Wee_Joker;
            // Eternal needs p > 0.7, Black Stake or higher, and a joker outside the no-Eternal
            // list. Perishable needs p in (0.4, 0.7], Orange Stake or higher, and a joker outside
            // its own list. Stakes compare by their enum order.
            ASSERT_EQ(j.eternal, p > 0.7 && stake >= Black_Stake && !noEternal);
            ASSERT_EQ(j.perishable, p > 0.4 && p <= 0.7 && stake >= Orange_Stake && !noPerishable);
            const std::string rentalKey = buffoon ? "packssjr4" : "ssjr4";
            // Rental has its own stream and is polled only at Gold Stake; below Gold that stream
            // must stay untouched.
            if (stake == Gold_Stake) {
                ASSERT_EQ(j.rental, replay.random(rentalKey) > 0.7);
            } else {
                ASSERT_FALSE(j.rental);
                ASSERT_FALSE(hasStream(run, rentalKey));
            }
            // Equal stream counts show the run opened no stream beyond those the replay drew.
            ASSERT_EQ(streamCount(run), streamCount(replay));
            eternal += j.eternal;
            perishable += j.perishable;
            rental += j.rental;
            editions += j.edition != No_Edition;
        }
    }
    // Each sticker and some edition must occur at least once, so the checks above were not passed
    // only by values that were always false.
    EXPECT_GT(eternal, 0);
    EXPECT_GT(perishable, 0);
    EXPECT_GT(rental, 0);
    EXPECT_GT(editions, 0);
}

// At version 10014 the pools are the older tables. The edition stream is drawn, but its value goes
// unchecked here. Even at Gold Stake only Eternal is polled, from stake_shop_joker_eternal1, and
// that stream is not drawn at all for the no-Eternal jokers.
TEST(Draws, OlderVersionDrawsFromTheOlderPoolsAndOnlyEternal) {
    Seed seed(4242LL);
    for (int s = 0; s < 500; ++s, seed.next()) {
        Instance run(seed);
        run.version = 10014;
        run.stake = Gold_Stake;
        Instance replay(run);
        JokerData j = run.nextJoker(ItemSource::Shop, 1, true);
        double r = replay.random("rarity1sho");
        replay.random("edisho1");
        Item joker = r > 0.95   ? replay.randchoice("Joker3sho1", RARE_JOKERS_100)
                     : r > 0.7 ? replay.randchoice("Joker2sho1", UNCOMMON_JOKERS_100)
                               : replay.randchoice("Joker1sho1", COMMON_JOKERS_100);
        ASSERT_EQ(j.joker, joker);
        ASSERT_FALSE(j.perishable || j.rental);
        ASSERT_FALSE(hasStream(run, "etperpoll1"));
        ASSERT_FALSE(hasStream(run, "ssjr1"));
        bool neverEternal = joker == Gros_Michel || joker == Ice_Cream || joker == Cavendish || joker == Popcorn ||
                            joker == Luchador || joker == Turtle_Bean || joker == Diet_Cola || joker == Ramen ||
                            joker == Seltzer || joker == Mr_Bones || joker == Invisible_Joker;
        if (neverEternal) {
            ASSERT_FALSE(hasStream(run, "stake_shop_joker_eternal1"));
            ASSERT_FALSE(j.eternal);
        } else {
            ASSERT_EQ(j.eternal, replay.random("stake_shop_joker_eternal1") > 0.7);
        }
    }
}

// A fresh run splits a total of 28: x below 20 is a joker, the next 4 is a Tarot, and the last 8
// is a Planet. For example, a draw of 0.8 gives x=22.4, a Tarot. A joker slot must match what
// nextJoker on the copy gives.
TEST(Draws, ShopCardsOfAFreshRun) {
    Seed seed(31337LL);
    int counts[6] = {};
    for (int s = 0; s < 2000; ++s, seed.next()) {
        Instance run(seed);
        applyFreshRunLocks(run);
        for (int ante = 1; ante <= 8; ++ante) {
            Instance replay(run);
            ShopSlot slot = run.nextShopItem(ante);
            std::string A = anteToString(ante);
            double x = 28.0 * replay.random("cdt" + A);
            ASSERT_GE(slot.type, T_Joker);
            ASSERT_LE(slot.type, T_Planet);
            ++counts[slot.type - T_Joker];
            if (x < 20) {
                ASSERT_EQ(slot.type, T_Joker);
                JokerData j = replay.nextJoker(ItemSource::Shop, ante, true);
                ASSERT_EQ(slot.item, j.joker);
                ASSERT_EQ(slot.joker.joker, j.joker);
                ASSERT_EQ(slot.joker.edition, j.edition);
            } else if (x - 20 < 4) {
                ASSERT_EQ(slot.type, T_Tarot);
                ASSERT_EQ(slot.item, replay.randchoice("Tarotsho" + A, TAROTS));
                ASSERT_FALSE(hasStream(run, "soul_Tarot" + A));
            } else {
                ASSERT_EQ(slot.type, T_Planet);
                ASSERT_EQ(slot.item, replay.randchoice("Planetsho" + A, PLANETS));
                ASSERT_FALSE(hasStream(run, "soul_Planet" + A));
            }
            // Slots that are not jokers carry default joker data.
            if (slot.type != T_Joker) {
                ASSERT_EQ(slot.joker.joker, Joker);
                ASSERT_EQ(slot.joker.rarity, Common);
                ASSERT_EQ(slot.joker.edition, No_Edition);
            }
        }
    }
    // Only the three fresh-run types are counted, so counts[3] to counts[5] stay zero.
    EXPECT_GT(counts[0], 0);
    EXPECT_GT(counts[1], 0);
    EXPECT_GT(counts[2], 0);
}

// With these vouchers and the Ghost Deck, the shares total 62: joker 20, Tarot 32, Planet 4,
// playing card 4, Spectral 2. A draw of 0.5 gives x=31, which lands in the Tarot share.
TEST(Draws, ShopSharesFollowVouchersAndDeck) {
    Seed seed(99LL);
    int playing = 0, spectral = 0, tarot = 0, all = 0;
    for (int s = 0; s < 2000; ++s, seed.next()) {
        Instance run(seed);
        run.activateVoucher(Magic_Trick);
        run.activateVoucher(Tarot_Merchant);
        run.activateVoucher(Tarot_Tycoon);
        run.deck = Ghost_Deck;
        Instance replay(run);
        int before = streamCount(run);
        ShopSlot slot = run.nextShopItem(1);
        double total = (((20.0 + 32.0) + 4.0) + 4.0) + 2.0;
        double x = total * replay.random("cdt1");
        ++all;
        if (x < 20) {
            ASSERT_EQ(slot.type, T_Joker);
        } else if (x - 20 < 32) {
            ASSERT_EQ(slot.type, T_Tarot);
            ++tarot;
        } else if (x - 20 - 32 < 4) {
            ASSERT_EQ(slot.type, T_Planet);
        } else if (x - 20 - 32 - 4 < 4) {
            // A playing-card slot takes only its card-type draw.
            ASSERT_EQ(slot.type, T_Playing_Card);
            // A playing-card slot returns RETRY and draws only cdt1, one stream more than before.
            ASSERT_EQ(slot.item, RETRY);
            ASSERT_EQ(slot.joker.joker, Joker);
            ASSERT_EQ(streamCount(run), before + 1);
            ++playing;
        } else {
            ASSERT_EQ(slot.type, T_Spectral);
            ASSERT_EQ(slot.item, replay.randchoice("Spectralsho1", SPECTRALS));
            ASSERT_FALSE(hasStream(run, "soul_Spectral1"));
            ++spectral;
        }
    }
    EXPECT_GT(playing, 0);
    EXPECT_GT(spectral, 0);
    // The Tarot share is 32/62, more than half, so over 2000 shops a third is a loose lower bound.
    EXPECT_GT(tarot, all / 3);
}

// The first soul draw tests The Soul and the second tests Black Hole, which wins when both pass.
// The soul stream moves two steps and the Spectral pool stream is not drawn.
TEST(Draws, SoulAndBlackHole) {
    // Both soul draws of this seed lie above 0.997: Black Hole wins.
    Seed both("ER111111");
    Instance run(both);
    EXPECT_EQ(run.nextSpectral(ItemSource::Spectral_Pack, 1, true), Black_Hole);
    EXPECT_EQ(*findStream(run, "soul_Spectral1"), advancedState(both, "soul_Spectral1", 2));
    EXPECT_FALSE(hasStream(run, "Spectralspe1"));

    // With Black Hole locked only The Soul is tested, once.
    Instance noHole(both);
    noHole.locked[Black_Hole] = true;
    EXPECT_EQ(noHole.nextSpectral(ItemSource::Spectral_Pack, 1, true), The_Soul);
    EXPECT_EQ(*findStream(noHole, "soul_Spectral1"), advancedState(both, "soul_Spectral1", 1));

    // Showman tests both however they are locked.
    Instance showman(both);
    showman.locked[Black_Hole] = true;
    showman.locked[The_Soul] = true;
    showman.showman = true;
    EXPECT_EQ(showman.nextSpectral(ItemSource::Spectral_Pack, 1, true), Black_Hole);

    // The rule over many seeds; the pool never yields either card.
    Seed seed(123LL);
    // Both soul draws are made on every call here, and the pool is drawn only when neither passes.
    // A call with the soul test off never returns The Soul, Black Hole or RETRY.
    for (int s = 0; s < 3000; ++s, seed.next()) {
        Instance a(seed);
        Instance replay(a);
        Item card = a.nextSpectral(ItemSource::Spectral_Pack, 3, true);
        double r1 = replay.random("soul_Spectral3");
        double r2 = replay.random("soul_Spectral3");
        Item expected = r2 > 0.997   ? Black_Hole
                        : r1 > 0.997 ? The_Soul
                                     : replay.randchoice("Spectralspe3", SPECTRALS);
        ASSERT_EQ(card, expected) << seed.tostring();
        Item plain = a.nextSpectral(ItemSource::Spectral_Pack, 3, false);
        ASSERT_NE(plain, The_Soul);
        ASSERT_NE(plain, Black_Hole);
        ASSERT_NE(plain, RETRY);
    }
}

// A locked The Soul means no soul_Tarot1 draw; the card comes straight from the Tarot pool stream.
// A locked Black Hole skips soul_Planet1 the same way, and with nothing locked that stream is
// drawn.
TEST(Draws, LockedSoulIsNotTested) {
    Seed seed("1");
    Instance run(seed);
    run.locked[The_Soul] = true;
    Item card = run.nextTarot(ItemSource::Arcana_Pack, 1, true);
    EXPECT_TRUE(inPool(TAROTS, card));
    EXPECT_FALSE(hasStream(run, "soul_Tarot1"));
    EXPECT_TRUE(hasStream(run, "Tarotar11"));

    Instance planets(seed);
    planets.locked[Black_Hole] = true;
    EXPECT_TRUE(inPool(PLANETS, planets.nextPlanet(ItemSource::Celestial_Pack, 1, true)));
    EXPECT_FALSE(hasStream(planets, "soul_Planet1"));

    Instance open(seed);
    open.nextPlanet(ItemSource::Celestial_Pack, 1, true);
    EXPECT_TRUE(hasStream(open, "soul_Planet1"));
}

// An arcana pack of five holds five distinct cards, each a Tarot or The Soul, and none of them
// locked. Without the voucher there is no omen_globe stream.
TEST(Draws, ArcanaPacksAndOmenGlobe) {
    Seed seed(2024LL);
    for (int s = 0; s < 1000; ++s, seed.next()) {
        Instance run(seed);
        applyFreshRunLocks(run);
        std::vector<Item> pack = run.nextArcanaPack(5, 2);
        ASSERT_EQ(pack.size(), 5u);
        ASSERT_FALSE(hasStream(run, "omen_globe"));
        std::set<Item> distinct(pack.begin(), pack.end());
        ASSERT_EQ(distinct.size(), 5u) << seed.tostring();
        for (Item card : pack) {
            ASSERT_TRUE(inPool(TAROTS, card) || card == The_Soul);
            ASSERT_FALSE(run.locked[card]);
        }

        Instance globe(seed);
        // With Omen Globe the omen_globe stream moves once per card, three steps for three cards.
        // Cards may then also come from the Familiar to Black_Hole range.
        globe.activateVoucher(Omen_Globe);
        std::vector<Item> cards = globe.nextArcanaPack(3, 2);
        ASSERT_EQ(*findStream(globe, "omen_globe"), advancedState(seed, "omen_globe", 3));
        for (Item card : cards) {
            ASSERT_TRUE(inPool(TAROTS, card) || (card >= Familiar && card <= Black_Hole));
            ASSERT_FALSE(globe.locked[card]);
        }
    }
    // A size of 0 or less gives an empty pack and opens no stream.
    Instance empty(seed);
    EXPECT_TRUE(empty.nextArcanaPack(0, 1).empty());
    EXPECT_TRUE(empty.nextBuffoonPack(-1, 1).empty());
    EXPECT_EQ(streamCount(empty), 0);
}

// Cards in a pack are kept distinct, yet the locked table after both packs equals the copy taken
// before them, so the packs leave no lasting lock. At the default stake the pack sticker poll is
// drawn, but the pack rental stream is not.
TEST(Draws, BuffoonAndSpectralPacksHoldNoCardTwice) {
    Seed seed(8080LL);
    for (int s = 0; s < 1000; ++s, seed.next()) {
        Instance run(seed);
        applyFreshRunLocks(run);
        Instance locksBefore(run);
        std::vector<JokerData> jokers = run.nextBuffoonPack(4, 1);
        std::set<Item> distinct;
        for (const JokerData& j : jokers) {
            distinct.insert(j.joker);
            ASSERT_FALSE(j.eternal || j.perishable || j.rental);
        }
        ASSERT_EQ(distinct.size(), 4u);
        ASSERT_TRUE(hasStream(run, "packetper1"));
        ASSERT_FALSE(hasStream(run, "packssjr1"));

        std::vector<Item> spectrals = run.nextSpectralPack(4, 1);
        ASSERT_EQ(std::set<Item>(spectrals.begin(), spectrals.end()).size(), 4u);
        for (int i = 0; i < ITEM_COUNT; ++i) ASSERT_EQ(run.locked[i], locksBefore.locked[i]) << i;
    }
}

// With Showman on, common jokers can come although all are locked. The pack neither clears those
// locks nor sets new ones on the uncommons.
TEST(Draws, ShowmanPacksRepeatCardsAndKeepEarlierLocks) {
    // With every common joker locked and Showman on, a locked joker may come,
    // and it is still locked after the pack.
    Seed seed(55LL);
    bool sawLocked = false;
    for (int s = 0; s < 300; ++s, seed.next()) {
        Instance run(seed);
        run.showman = true;
        for (Item j : COMMON_JOKERS) run.locked[j] = true;
        for (const JokerData& j : run.nextBuffoonPack(4, 1)) {
            if (j.rarity == Common) sawLocked = true;
        }
        for (Item j : COMMON_JOKERS) ASSERT_TRUE(run.locked[j]);
        for (Item j : UNCOMMON_JOKERS) ASSERT_FALSE(run.locked[j]);
    }
    EXPECT_TRUE(sawLocked);
}

// Five ante-8 draws give each finisher once, and a sixth repeats one. The boss stream moves one
// step per call, six in all.
TEST(Draws, BossesFinishersAndLeastUsed) {
    Seed seed("BOSS");
    Instance run(seed);
    std::set<Item> finishers;
    for (int i = 0; i < 5; ++i) finishers.insert(run.nextBoss(8));
    EXPECT_EQ(finishers, (std::set<Item>{Amber_Acorn, Verdant_Leaf, Violet_Vessel, Crimson_Heart, Cerulean_Bell}));
    Item sixth = run.nextBoss(16);
    EXPECT_EQ(finishers.count(sixth), 1u);
    EXPECT_EQ(*findStream(run, "boss"), advancedState(seed, "boss", 6));

    // Ante 1 (and below) offers the eight bosses of minimum ante 1, least used first.
    std::set<Item> first;
    // Antes 0 and 1 share the same eight bosses. After eight calls each has been used once, so a
    // ninth repeats one.
    for (int i = 0; i < 8; ++i) first.insert(run.nextBoss(i % 2 ? 1 : 0));
    EXPECT_EQ(first, (std::set<Item>{The_Club, The_Goad, The_Head, The_Hook, The_Manacle, The_Pillar, The_Psychic,
                                     The_Window}));
    EXPECT_EQ(first.count(run.nextBoss(1)), 1u);

    // Ante 3 adds the bosses of minimum antes 2 and 3, the unused ones first.
    std::set<Item> third;
    // The twelve bosses of minimum antes 2 and 3 are unused, so they come before any of the first
    // eight. Afterwards each of them has a use count of 1, and bosses of higher minimum ante still
    // have 0.
    for (int i = 0; i < 12; ++i) {
        Item boss = run.nextBoss(3);
        third.insert(boss);
        EXPECT_EQ(first.count(boss), 0u);
    }
    EXPECT_EQ(third.size(), 12u);
    for (size_t row = 0; row < BOSSES.size(); ++row) {
        int minAnte = BOSS_MIN_ANTE[row];
        if (minAnte == 2 || minAnte == 3) {
            EXPECT_EQ(run.bossUsed[row], 1) << row;
        } else if (minAnte > 3) {
            EXPECT_EQ(run.bossUsed[row], 0) << row;
        }
    }

    // Over many seeds every eligible boss turns up.
    std::set<Item> seen;
    Seed many(1LL);
    // On fresh runs, ante 5 draws only bosses with a minimum ante from 1 to 5, and 500 seeds reach
    // 22 distinct ones.
    for (int s = 0; s < 500; ++s, many.next()) {
        Instance r(many);
        Item boss = r.nextBoss(5);
        seen.insert(boss);
        size_t row = static_cast<size_t>(std::find(BOSSES.begin(), BOSSES.end(), boss) - BOSSES.begin());
        ASSERT_GE(BOSS_MIN_ANTE[row], 1);
        ASSERT_LE(BOSS_MIN_ANTE[row], 5);
    }
    EXPECT_EQ(seen.size(), 22u);
}

// Use counts stop at 255 and do not wrap. Amber Acorn goes from 254 to 255, after which every
// finisher is at 255 and the next ante-8 draw is again a boss of minimum ante 0.
TEST(Draws, BossCountsSaturate) {
    Seed seed("SAT");
    Instance run(seed);
    for (size_t row = 0; row < BOSSES.size(); ++row) run.bossUsed[row] = 255;
    run.bossUsed[3] = 254;  // Amber Acorn is the least used finisher
    EXPECT_EQ(run.nextBoss(8), Amber_Acorn);
    EXPECT_EQ(run.bossUsed[3], 255);
    Item next = run.nextBoss(8);
    size_t row = static_cast<size_t>(std::find(BOSSES.begin(), BOSSES.end(), next) - BOSSES.begin());
    EXPECT_EQ(BOSS_MIN_ANTE[row], 0);
    EXPECT_EQ(run.bossUsed[row], 255);
}

// Each nextTag(2) call continues the one Tag2 stream. Six calls equal six successive randchoice
// calls on a copy of the run.
TEST(Draws, RepeatedCallsContinueTheStreams) {
    Seed seed("7");
    Instance run(seed);
    Instance replay(run);
    std::vector<Item> tags;
    for (int i = 0; i < 6; ++i) tags.push_back(run.nextTag(2));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tags[static_cast<size_t>(i)], replay.randchoice("Tag2", TAGS));
}

}  // namespace
