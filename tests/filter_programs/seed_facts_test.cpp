// Per-seed facts on the built-in game data against the run simulator's replay of the same seeds.
#include <gtest/gtest.h>

#include "facts_fixtures.h"
#include "filter_fixtures.h"
#include "filter_programs/seed_facts.h"

namespace {

// Seeds walked by each comparison test; a few tests multiply it to gather enough rare cards to
// compare.
constexpr int SEEDS = 2000;

// Shares one game data set, one program that asks for every fact, and one SeedFacts that each test
// rebinds to a new Instance for every seed through reset.
class FactsVsSimulator : public ::testing::Test {
protected:
    std::shared_ptr<const GameData> data = GameData::vanilla();
    std::unique_ptr<FilterProgram> program = everythingProgram(data);
    SeedFacts facts;

    // Turns an id held by the facts back into the simulator's Item, so that both sides are
    // compared in the simulator's terms.
    Item item(int32_t id) const { return itemOfId(*data, id); }
};

TEST_F(FactsVsSimulator, TagsWithTheAnteOneLocks) {
    for (long long position : spreadSeeds(SEEDS, 1)) {
        Seed seed(position);
        Instance run(seed);
        Instance factsRun(seed);
        // Only the simulator gets the fresh-run locks; the facts must apply the same locks
        // themselves for the tags to agree.
        applyFreshLocks(run);
        facts.reset(program.get(), &factsRun);
        facts.needTags();
        // Antes run 1 to 8 for every seed, so any drift between the facts and the simulator shows
        // up at the first ante where the two disagree.
        for (int a = 1; a <= 8; ++a) {
            // From ante 2 on the fresh-run tags are free.
            if (a == 2)
                for (Item tag : FRESH_RUN_LOCKS)
                    if (tag >= Uncommon_Tag && tag <= Economy_Tag) run.locked[tag] = false;
            // Each nextTag call advances the simulator's tag stream, so the small tag must equal
            // the first draw of the ante and the big tag the second.
            ASSERT_EQ(item(facts.smallTag[a]), run.nextTag(a)) << seed.tostring() << " ante " << a;
            ASSERT_EQ(item(facts.bigTag[a]), run.nextTag(a)) << seed.tostring() << " ante " << a;
        }
    }
}

// The voucher each ante offers depends on the vouchers already owned, so the facts are checked
// against a run that buys every voucher it is shown.
TEST_F(FactsVsSimulator, VouchersWithEarlierAntesOwned) {
    for (long long position : spreadSeeds(SEEDS, 2)) {
        Seed seed(position);
        Instance run(seed);
        Instance factsRun(seed);
        applyFreshLocks(run);
        facts.reset(program.get(), &factsRun);
        facts.needVouchers();
        for (int a = 1; a <= 8; ++a) {
            Item v = run.nextVoucher(a);
            ASSERT_EQ(item(facts.voucherOf[a]), v) << seed.tostring() << " ante " << a;
            // Activating after the comparison makes ante a+1 see the vouchers of antes 1 to a as
            // owned, which matches what the facts assume.
            run.activateVoucher(v);
        }
    }
}

// No fresh-run locks are applied here, so boss choice is compared with the simulator's default
// state.
TEST_F(FactsVsSimulator, Bosses) {
    for (long long position : spreadSeeds(SEEDS, 3)) {
        Seed seed(position);
        Instance run(seed);
        Instance factsRun(seed);
        facts.reset(program.get(), &factsRun);
        facts.needBosses();
        for (int a = 1; a <= 8; ++a)
            ASSERT_EQ(item(facts.bossOf[a]), run.nextBoss(a)) << seed.tostring() << " ante " << a;
    }
}

// Each ante is simulated on its own new Instance, while the facts keep one Instance for all antes;
// agreement shows that one ante's shop draws do not disturb another's.
TEST_F(FactsVsSimulator, ShopCardsAndEditions) {
    constexpr int CARDS = 12;
    for (long long position : spreadSeeds(SEEDS, 4)) {
        Seed seed(position);
        Instance factsRun(seed);
        facts.reset(program.get(), &factsRun);
        for (int a = 1; a <= 8; ++a) {
            Instance run(seed);
            applyFreshLocks(run);
            // The first CARDS slots that the simulator's shop produces for ante a, using the slot
            // weights from the game data.
            std::vector<ShopSlot> expected = simulatedShop(run, a, CARDS, data->shopSlots);
            const auto& cards = facts.needShop(a, CARDS);
            ASSERT_EQ(cards.size(), static_cast<size_t>(CARDS));
            for (int k = 0; k < CARDS; ++k) {
                const ShopSlot& slot = expected[static_cast<size_t>(k)];
                ASSERT_EQ(item(cards[k].id), slot.item) << seed.tostring() << " ante " << a << " card " << k;
                // Only jokers carry an edition, so any other slot type, such as a tarot card, must
                // have edition -1 in the facts.
                const int32_t edition = slot.type == T_Joker ? editionIdOf(*data, slot.joker.edition) : -1;
                ASSERT_EQ(cards[k].edition, edition) << seed.tostring() << " ante " << a << " card " << k;
            }
        }
    }
}

// Six packs per ante are compared against consecutive nextPack draws from a new Instance for that
// ante.
TEST_F(FactsVsSimulator, ShopPacksWithTheFixedFirstPack) {
    constexpr int PACKS = 6;
    for (long long position : spreadSeeds(SEEDS, 5)) {
        Seed seed(position);
        Instance factsRun(seed);
        facts.reset(program.get(), &factsRun);
        for (int a = 1; a <= 8; ++a) {
            Instance run(seed);
            // The fixed first pack belongs to ante 1 only.
            run.generatedFirstPack = a >= 2;
            // One call fetches all PACKS packs of the ante, while the loop below draws the
            // simulator's packs one at a time.
            const auto& packs = facts.needPacks(a, PACKS);
            ASSERT_EQ(packs.size(), static_cast<size_t>(PACKS));
            for (int k = 0; k < PACKS; ++k)
                ASSERT_EQ(item(packs[k]), run.nextPack(a)) << seed.tostring() << " ante " << a << " pack " << k;
        }
    }
}

// The facts keep every pack's jokers in one flat list, two to a pack: pack p holds entries 2p and
// 2p+1.
TEST_F(FactsVsSimulator, BuffoonJokers) {
    constexpr int PACKS = 3;
    for (long long position : spreadSeeds(SEEDS, 6)) {
        Seed seed(position);
        Instance factsRun(seed);
        // One simulator run spans all antes here, so any lock or stream state it carries from one
        // ante into the next is part of what the facts must reproduce.
        Instance run(seed);
        applyFreshLocks(run);
        facts.reset(program.get(), &factsRun);
        for (int a = 1; a <= 8; ++a) {
            const auto& jokers = facts.needBuffoon(a, 2 * PACKS);
            for (int pack = 0; pack < PACKS; ++pack) {
                std::vector<JokerData> expected = run.nextBuffoonPack(2, a);
                for (int i = 0; i < 2; ++i) {
                    const SeedFacts::Card& card = jokers[static_cast<size_t>(2 * pack + i)];
                    ASSERT_EQ(item(card.id), expected[i].joker) << seed.tostring() << " ante " << a;
                    ASSERT_EQ(card.edition, editionIdOf(*data, expected[i].edition)) << seed.tostring();
                }
            }
        }
    }
}

// The Souls of an ante's soul packs, counted from the first until a pack lacks it.
template <class OpenPack>
int simulatedSouls(int n, OpenPack open) {
    int count = 0;
    while (count < n) {
        std::vector<Item> pack = open();
        if (std::find(pack.begin(), pack.end(), The_Soul) == pack.end()) break;
        ++count;
    }
    return count;
}

// Both Showman settings are checked, since Showman changes whether cards may repeat and so alters
// pack contents.
TEST_F(FactsVsSimulator, SoulsInArcanaAndSpectralPacks) {
    for (bool showman : {false, true}) {
        // The third argument picks whether the program's soul count reads Arcana or Spectral
        // packs.
        auto arcana = everythingProgram(data, showman, false);
        auto spectral = everythingProgram(data, showman, true);
        int seen = 0;
        // Four times the usual seeds, because The Soul is rare and the final check needs more than
        // 100 of them.
        for (long long position : spreadSeeds(SEEDS * 4, 7)) {
            Seed seed(position);
            for (int a = 1; a <= 8; ++a) {
                Instance run(seed);
                run.showman = showman;
                Instance factsRun(seed);
                facts.reset(arcana.get(), &factsRun);
                // Arcana packs of five cards and Spectral packs of four, each drawn in turn until
                // one lacks The Soul.
                int expected = simulatedSouls(3, [&] { return run.nextArcanaPack(5, a); });
                ASSERT_EQ(facts.needSouls(a, 3), expected) << seed.tostring() << " ante " << a;
                seen += expected;

                Instance spectralRun(seed);
                spectralRun.showman = showman;
                // Rebinding to the same factsRun gives the spectral program a fresh set of facts
                // for the same seed.
                facts.reset(spectral.get(), &factsRun);
                expected = simulatedSouls(3, [&] { return spectralRun.nextSpectralPack(4, a); });
                ASSERT_EQ(facts.needSouls(a, 3), expected) << seed.tostring() << " ante " << a;
                seen += expected;
            }
        }
        EXPECT_GT(seen, 100) << "the sample must hold Souls to compare";
    }
}

// Compares the run-wide sequence of legendaries from Soul cards and the editions Soul draws give
// in each ante.
TEST_F(FactsVsSimulator, LegendariesAndTheirEditions) {
    for (long long position : spreadSeeds(SEEDS, 8)) {
        Seed seed(position);
        Instance factsRun(seed);
        facts.reset(program.get(), &factsRun);
        // The legendary stream runs through the whole run; the edition stream is per ante.
        Instance run(seed);
        // Locks each drawn legendary so the next draw cannot repeat it, as a run without Showman
        // would.
        TemporaryLocks drawn(run, run.showman);
        for (int i = 1; i <= 5; ++i) {
            JokerData joker = run.nextJoker(ItemSource::Soul, 1, true);
            ASSERT_EQ(item(facts.legend(i)), joker.joker) << seed.tostring() << " soul " << i;
            drawn.lock(joker.joker);
        }
        // Where the simulator would give a legendary again, the facts give none.
        EXPECT_EQ(facts.legend(6), -1);
        for (int a = 1; a <= 8; ++a) {
            // Editions come from a new Instance for every ante, because the edition stream is per
            // ante and must not carry draws over from earlier antes.
            Instance editions(seed);
            for (int i = 1; i <= 2; ++i) {
                Item edition = editions.nextJoker(ItemSource::Soul, a, true).edition;
                ASSERT_EQ(facts.soulEdition(a, i), editionIdOf(*data, edition)) << seed.tostring();
            }
        }
    }
}

// Kind 1 is Arcana, 2 Celestial and 3 Spectral; two packs of each kind are compared in every ante.
TEST_F(FactsVsSimulator, ArcanaCelestialAndSpectralPackContents) {
    int specials = 0;
    for (long long position : spreadSeeds(SEEDS * 2, 9)) {
        Seed seed(position);
        Instance factsRun(seed);
        facts.reset(program.get(), &factsRun);
        for (int a = 1; a <= 8; ++a) {
            Instance run(seed);
            applyFreshLocks(run);
            for (int kind = 1; kind <= 3; ++kind) {
                const auto& packs = facts.needCardPacks(a, kind, 2);
                ASSERT_EQ(packs.size(), 2u);
                for (int pack = 0; pack < 2; ++pack) {
                    // Arcana and Celestial packs hold five cards, Spectral packs four, matching
                    // the sizes the facts must produce.
                    std::vector<Item> expected = kind == 1   ? run.nextArcanaPack(5, a)
                                                 : kind == 2 ? simulatedCelestialPack(run, 5, a)
                                                             : run.nextSpectralPack(4, a);
                    const auto& cards = packs[static_cast<size_t>(pack)];
                    ASSERT_EQ(cards.size(), expected.size());
                    for (size_t i = 0; i < cards.size(); ++i) {
                        ASSERT_EQ(item(cards[i]), expected[i])
                            << seed.tostring() << " ante " << a << " kind " << kind << " pack " << pack;
                        // Counts The Soul and Black Hole so the final check proves that the sample
                        // reached these rare cards.
                        specials += expected[i] == The_Soul || expected[i] == Black_Hole;
                    }
                }
            }
        }
    }
    EXPECT_GT(specials, 20) << "the sample must hold The Soul and Black Hole";
}

/* -- Lazy filling and reset -- */

TEST(SeedFactsLazy, ExtendingAListGivesTheSameEntriesAsAskingAtOnce) {
    // Asking for 3 entries and then 7 must give the same 7 as asking for 7 at once; the facts must
    // extend a list from where it stopped, without redrawing it.
    auto program = everythingProgram();
    for (long long position : spreadSeeds(200, 10)) {
        Seed seed(position);
        Instance onceRun(seed);
        Instance stepsRun(seed);
        SeedFacts once;
        SeedFacts steps;
        once.reset(program.get(), &onceRun);
        steps.reset(program.get(), &stepsRun);
        for (int a = 1; a <= 8; ++a) {
            steps.needShop(a, 3);
            const auto& all = once.needShop(a, 7);
            const auto& grown = steps.needShop(a, 7);
            ASSERT_EQ(grown.size(), 7u);
            for (size_t i = 0; i < 7; ++i) {
                EXPECT_EQ(grown[i].id, all[i].id);
                EXPECT_EQ(grown[i].edition, all[i].edition);
            }
            steps.needPacks(a, 1);
            EXPECT_EQ(steps.needPacks(a, 5), once.needPacks(a, 5));
            steps.needBuffoon(a, 1);
            const auto& jokers = once.needBuffoon(a, 6);
            const auto& grownJokers = steps.needBuffoon(a, 6);
            for (size_t i = 0; i < 6; ++i) EXPECT_EQ(grownJokers[i].id, jokers[i].id);
            steps.needCardPacks(a, 1, 1);
            EXPECT_EQ(steps.needCardPacks(a, 1, 3), once.needCardPacks(a, 1, 3));
            // Soul editions, like the lists above, are first asked at index 1 and then extended to
            // 3.
            steps.soulEdition(a, 1);
            EXPECT_EQ(steps.soulEdition(a, 3), once.soulEdition(a, 3));
        }
        // The run's legendaries come in order whatever index is asked first.
        EXPECT_EQ(steps.legend(3), once.legend(3));
        EXPECT_EQ(steps.legend(1), once.legend(1));
    }
}

// One SeedFacts fills antes 8 down to 1, the other 1 up to 8; equal results show that no ante's
// facts depend on which antes were filled before.
TEST(SeedFactsLazy, AntesAskedInAnyOrderGiveTheSameFacts) {
    auto program = everythingProgram();
    Seed seed("FACTS42");
    Instance upRun(seed);
    Instance downRun(seed);
    SeedFacts up;
    SeedFacts down;
    up.reset(program.get(), &upRun);
    down.reset(program.get(), &downRun);
    for (int a = 8; a >= 1; --a) {
        down.needShop(a, 6);
        down.needPacks(a, 4);
        down.needCardPacks(a, 3, 2);
    }
    for (int a = 1; a <= 8; ++a) {
        const auto& u = up.needShop(a, 6);
        const auto& d = down.needShop(a, 6);
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(u[i].id, d[i].id);
        EXPECT_EQ(up.needPacks(a, 4), down.needPacks(a, 4));
        EXPECT_EQ(up.needCardPacks(a, 3, 2), down.needCardPacks(a, 3, 2));
    }
}

// What one fact function yields for ante 3, as a list of numbers.
using Probe = std::vector<int32_t> (*)(SeedFacts&);

// Interleaves each card's id with its edition, so two lists compare equal only when both ids and
// editions match.
std::vector<int32_t> cardIds(const std::vector<SeedFacts::Card>& cards) {
    std::vector<int32_t> out;
    for (const SeedFacts::Card& card : cards) {
        out.push_back(card.id);
        out.push_back(card.edition);
    }
    return out;
}

// Joins the packs end to end so that a probe can return one flat list of numbers.
std::vector<int32_t> flatten(const std::vector<std::vector<int32_t>>& packs) {
    std::vector<int32_t> out;
    for (const auto& pack : packs) out.insert(out.end(), pack.begin(), pack.end());
    return out;
}

// A SeedFacts reset to a second seed must answer every probe exactly as a new SeedFacts bound only
// to that seed does.
TEST(SeedFactsLazy, ResetLeavesNothingOfThePreviousSeed) {
    // Each fact function alone, so that no other one can hide what it leaves behind.
    const Probe probes[] = {
        [](SeedFacts& f) { return cardIds(f.needShop(3, 7)); },
        [](SeedFacts& f) { return f.needPacks(3, 4); },
        [](SeedFacts& f) { return cardIds(f.needBuffoon(3, 6)); },
        [](SeedFacts& f) { return std::vector<int32_t>{f.needSouls(3, 3)}; },
        [](SeedFacts& f) { return std::vector<int32_t>{f.needSpectralSouls(3, 3)}; },
        [](SeedFacts& f) { return std::vector<int32_t>{f.soulEdition(3, 3)}; },
        [](SeedFacts& f) { return std::vector<int32_t>{f.legend(3), f.legend(1)}; },
        [](SeedFacts& f) { return flatten(f.needCardPacks(3, 1, 2)); },
        [](SeedFacts& f) { return flatten(f.needCardPacks(3, 3, 3)); },
        [](SeedFacts& f) {
            f.needTags();
            f.needVouchers();
            f.needBosses();
            return std::vector<int32_t>{f.smallTag[3], f.bigTag[3], f.voucherOf[3], f.bossOf[3]};
        },
    };
    auto program = everythingProgram();
    // LT111111's ante 3 soul packs hold The Soul (Arcana and Spectral), ZZ9's do not.
    for (const char* first : {"LT111111", "AAAA1111"}) {
        // The array length divided by the element size gives the number of probes.
        for (size_t i = 0; i < sizeof probes / sizeof probes[0]; ++i) {
            Seed one{std::string(first)};
            Seed two("ZZ9");
            Instance oneRun(one);
            Instance twoRun(two);
            Instance cleanRun(two);
            SeedFacts reused;
            SeedFacts clean;
            reused.reset(program.get(), &oneRun);
            // The probe fills caches for the first seed, which the reset below must clear.
            probes[i](reused);
            reused.reset(program.get(), &twoRun);
            clean.reset(program.get(), &cleanRun);
            EXPECT_EQ(probes[i](reused), probes[i](clean)) << "probe " << i;
        }
    }
    // Unbinding forgets too.
    Seed seed("UNBIND");
    Instance run(seed);
    SeedFacts facts;
    facts.reset(program.get(), &run);
    // Every probe runs first so that every cache is filled before the reset to null.
    for (const Probe probe : probes) probe(facts);
    facts.reset(nullptr, nullptr);
    EXPECT_EQ(facts.program, nullptr);
    EXPECT_EQ(facts.data, nullptr);
    EXPECT_EQ(facts.instance, nullptr);
    EXPECT_TRUE(facts.legends.empty());
    EXPECT_FALSE(facts.tagsDone || facts.vouchersDone || facts.bossesDone);
    for (int a = 1; a <= 8; ++a) {
        EXPECT_TRUE(facts.shop[a].cards.empty());
        EXPECT_FALSE(facts.shop[a].started);
        EXPECT_FALSE(facts.buffoon[a].started);
        EXPECT_TRUE(facts.packs[a].empty());
        EXPECT_EQ(facts.packNode[a], nullptr);
        EXPECT_EQ(facts.soulCount[a], 0);
        EXPECT_FALSE(facts.soulsExhausted[a]);
        EXPECT_EQ(facts.soulNode[a], nullptr);
        EXPECT_TRUE(facts.soulEditions[a].empty());
        for (int kind = 1; kind <= 3; ++kind) {
            EXPECT_TRUE(facts.cardPacks[a][kind].packs.empty());
            EXPECT_FALSE(facts.cardPacks[a][kind].started);
        }
    }
}

/* -- Plan-dependent draws and edge cases -- */

TEST(SeedFactsPlan, UnneededPoolsAndKindsAreNotIdentifiedAndNotDrawn) {
    // Only common jokers of ante 2 are asked for.
    auto data = GameData::vanilla();
    // A program compiled from one filter that asks only for the common joker j_joker in the first
    // 40 shop slots of ante 2.
    auto program = compile("joker j_joker ante=2 within=40", data);
    auto full = everythingProgram(data);
    int uncommon = 0;
    for (long long position : spreadSeeds(100, 11)) {
        Seed seed(position);
        Instance planRun(seed);
        Instance fullRun(seed);
        SeedFacts planned;
        SeedFacts everything;
        planned.reset(program.get(), &planRun);
        everything.reset(full.get(), &fullRun);
        const auto& some = planned.needShop(2, 40);
        const auto& all = everything.needShop(2, 40);
        for (size_t i = 0; i < 40; ++i) {
            // The program's list of common joker ids; slots outside it are left unidentified by
            // the plan.
            const std::vector<int32_t>& commons = program->tables.rarityIds[0];
            bool common = std::find(commons.begin(), commons.end(), all[i].id) != commons.end();
            if (common) {
                EXPECT_EQ(some[i].id, all[i].id);
            } else {
                // A slot that is not common keeps id -1 in the planned facts, and each such slot
                // is counted.
                EXPECT_EQ(some[i].id, -1);
                uncommon += !common;
            }
            EXPECT_EQ(some[i].edition, -1) << "no edition asked for";
        }
        // The uncommon and rare pool streams were never created.
        EXPECT_TRUE(planRun.nodeMap.empty());
        bool touched = false;
        // No stream whose key begins with Joker2 or Tarot may have been created by the planned
        // facts.
        for (int n = 0; n < planRun.nodeCount; ++n)
            touched |= std::string(planRun.nodes[n].key, planRun.nodes[n].keyLength).rfind("Joker2", 0) == 0 ||
                       std::string(planRun.nodes[n].key, planRun.nodes[n].keyLength).rfind("Tarot", 0) == 0;
        EXPECT_FALSE(touched);
    }
    // Ensures the sample held non-common slots, so the -1 check above was actually exercised.
    EXPECT_GT(uncommon, 0);
}

// The fixed first pack of ante 1 is known without drawing, so asking for it creates no stream.
TEST(SeedFactsPlan, FirstPackTakesNoDraw) {
    auto program = everythingProgram();
    Seed seed("1");
    Instance run(seed);
    SeedFacts facts;
    facts.reset(program.get(), &run);
    const auto& packs = facts.needPacks(1, 1);
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0], GameData::vanilla()->idOf("p_buffoon_normal"));
    EXPECT_EQ(run.nodeCount, 0) << "no stream is touched";
    // Asking for fewer packs than are already held keeps the held list unchanged.
    facts.needPacks(1, 0);
    EXPECT_EQ(facts.needPacks(1, 0).size(), 1u);
    // The first pack of ante 2 is drawn, so exactly one stream comes into being.
    facts.needPacks(2, 1);
    EXPECT_EQ(run.nodeCount, 1);
}

// Shop cards are checked in pairs (0,1), (2,3) and so on as one shop; only pairs that straddle two
// shops, (1,2), (3,4) and so on, may hold the same card without Showman.
TEST(SeedFactsPlan, ShopJokersNeverRepeatWithinAShopUnlessShowman) {
    auto plain = everythingProgram(nullptr, false);
    auto showman = everythingProgram(nullptr, true);
    int repeatsAcrossShops = 0;
    int repeatsWithShowman = 0;
    for (long long position : spreadSeeds(400, 12)) {
        Seed seed(position);
        Instance run(seed);
        Instance showRun(seed);
        SeedFacts facts;
        SeedFacts showFacts;
        facts.reset(plain.get(), &run);
        showFacts.reset(showman.get(), &showRun);
        for (int a = 1; a <= 8; ++a) {
            const auto& cards = facts.needShop(a, 40);
            for (size_t i = 0; i + 1 < cards.size(); i += 2) EXPECT_NE(cards[i].id, cards[i + 1].id);
            for (size_t i = 1; i + 1 < cards.size(); i += 2) repeatsAcrossShops += cards[i].id == cards[i + 1].id;
            const auto& shown = showFacts.needShop(a, 40);
            for (size_t i = 0; i + 1 < shown.size(); i += 2) repeatsWithShowman += shown[i].id == shown[i + 1].id;
        }
    }
    // Both counts must be positive, so repeats across shops and repeats with Showman really occur
    // in the sample.
    EXPECT_GT(repeatsAcrossShops, 0) << "the next shop may repeat the last card";
    EXPECT_GT(repeatsWithShowman, 0) << "Showman lets a shop repeat a card";
}

// Each Buffoon pack holds two jokers: the two within a pack must differ, while the last joker of
// one pack may equal the first of the next.
TEST(SeedFactsPlan, BuffoonJokersRepeatOnlyAcrossPacks) {
    auto program = everythingProgram();
    int acrossPacks = 0;
    for (long long position : spreadSeeds(600, 13)) {
        Seed seed(position);
        Instance run(seed);
        SeedFacts facts;
        facts.reset(program.get(), &run);
        for (int a = 1; a <= 8; ++a) {
            const auto& jokers = facts.needBuffoon(a, 8);
            for (size_t i = 0; i < 8; i += 2) EXPECT_NE(jokers[i].id, jokers[i + 1].id);
            for (size_t i = 1; i + 1 < 8; i += 2) acrossPacks += jokers[i].id == jokers[i + 1].id;
        }
    }
    EXPECT_GT(acrossPacks, 0);
}

// Without Showman the five legendaries are all distinct and every later index gives -1.
TEST(SeedFactsPlan, LegendariesNeverRepeatWithoutShowman) {
    auto program = everythingProgram();
    auto showman = everythingProgram(nullptr, true);
    int repeats = 0;
    for (long long position : spreadSeeds(300, 14)) {
        Seed seed(position);
        Instance run(seed);
        SeedFacts facts;
        facts.reset(program.get(), &run);
        std::vector<int32_t> seen;
        for (int i = 1; i <= 5; ++i) {
            int32_t id = facts.legend(i);
            EXPECT_NE(id, -1);
            EXPECT_EQ(std::count(seen.begin(), seen.end(), id), 0);
            seen.push_back(id);
        }
        EXPECT_EQ(facts.legend(6), -1);
        EXPECT_EQ(facts.legend(7), -1);

        Instance showRun(seed);
        SeedFacts showFacts;
        showFacts.reset(showman.get(), &showRun);
        std::vector<int32_t> drawn;
        for (int i = 1; i <= 6; ++i) drawn.push_back(showFacts.legend(i));
        std::sort(drawn.begin(), drawn.end());
        // After sorting, adjacent_find finds any two equal ids among the six Showman draws.
        repeats += std::adjacent_find(drawn.begin(), drawn.end()) != drawn.end();
        // The smallest of the six Showman draws is not -1, so Showman never runs out of
        // legendaries.
        EXPECT_EQ(drawn.front() == -1, false);
    }
    // At least 250 of the 300 seeds must show a repeat among six Showman draws.
    EXPECT_GT(repeats, 250) << "six legendaries out of five always repeat one with Showman";
}

TEST(SeedFactsPlan, PacksOfSizeZeroAreEmpty) {
    auto program = everythingProgram();
    // Celestial packs of ante 3 and soul packs of ante 3 are set to size zero in the plan.
    program->plan.cardPackSize[3][2] = 0;
    program->plan.soulPackSize[3] = 0;
    Seed seed("ZERO");
    Instance run(seed);
    SeedFacts facts;
    facts.reset(program.get(), &run);
    const auto& packs = facts.needCardPacks(3, 2, 2);
    // Packs of size zero are still listed, one empty list for each pack asked for.
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_TRUE(packs[0].empty());
    EXPECT_TRUE(packs[1].empty());
    // An empty soul pack cannot hold The Soul, so the count stops at zero before the first pack.
    EXPECT_EQ(facts.needSouls(3, 1), 0);
}

}  // namespace
