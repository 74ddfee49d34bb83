// The fixed criteria against the run simulator, criterion by criterion.
#include <gtest/gtest.h>

#include <functional>

#include "game_model/instance.h"
#include "game_model/pools.h"
#include "game_model/stream_keys.h"
#include "search_api/legacy_filter.h"

namespace {

// A fresh run of the seed at the position, with the fresh-run locks set.
struct FreshRun {
    // The seed is declared before the run, so it is built first and is ready when the run is
    // constructed from it; reordering these two fields would hand the run an unbuilt seed.
    Seed seed;
    Instance run;
    explicit FreshRun(long long position) : seed(position), run(seed) {
        // judge gives the filter an Instance with no locks, yet its verdicts must match draws made
        // under these locks; LeavesTheCallersInstanceUntouched checks that the filter never sets
        // locks on the caller's instance.
        for (Item item : FRESH_RUN_LOCKS) run.locked[item] = true;
    }
};

// A fresh Instance is built on each call, so draws the expected predicate made on its own run
// cannot shift the filter's streams.
int judge(long long position, const FilterConfig& config) {
    Seed seed(position);
    Instance run(seed);
    return zarnithFilter(run, config);
}

// Over a stretch of seeds, zarnithFilter holds exactly where the simulator's
// own draws say so, and the stretch holds some seeds of each answer.
void expectAgreement(const FilterConfig& config, const std::function<bool(Instance&)>& holds,
                     long long first, int count, int minimumHits) {
    int hits = 0;
    for (long long p = first; p < first + count; ++p) {
        FreshRun r(p);
        // The predicate may advance the run's streams, which is why each seed gets its own
        // FreshRun.
        bool expected = holds(r.run);
        hits += expected;
        // The filter's int verdict must be exactly 1 or 0. The assertion stops at the first
        // disagreement and prints the seed's string.
        ASSERT_EQ(judge(p, config), expected ? 1 : 0) << Seed(p).tostring();
    }
    // Both answers must occur. With count 3000 and minimumHits 20, anywhere from 20 to 2999 hits
    // passes.
    EXPECT_GE(hits, minimumHits);
    EXPECT_LT(hits, count);
}

const long long START = 40000000;

TEST(LegacyFilter, NoCriteriaMatchesEverySeed) {
    FilterConfig none;
    // A default FilterConfig sets no criterion, so every position from 1 to 199 must give 1.
    for (long long p = 1; p < 200; ++p) EXPECT_EQ(judge(p, none), 1);
}

TEST(LegacyFilter, TagIsTheSmallBlindTag) {
    FilterConfig config;
    config.tag = Charm_Tag;
    // The expected tag is the first tag drawn for ante 1.
    expectAgreement(config, [](Instance& run) { return run.nextTag(1) == Charm_Tag; }, START, 3000, 20);
}

TEST(LegacyFilter, VoucherAndObservatoryOverride) {
    FilterConfig config;
    config.voucher = Clearance_Sale;
    // The expected voucher is the first voucher drawn for ante 1.
    expectAgreement(config, [](Instance& run) { return run.nextVoucher(1) == Clearance_Sale; }, START, 2000, 20);

    // With observatory set the voucher criterion is ignored.
    config.observatory = true;
    // Clearance_Sale stays set but plays no part. The chain is rare, so 40000 seeds are scanned
    // and only 2 hits are required.
    expectAgreement(
        config,
        [](Instance& run) {
            if (run.nextVoucher(1) != Telescope) return false;
            // The ante-2 voucher is drawn only after Telescope is active, in the same order as
            // ante 1 then ante 2.
            run.activateVoucher(Telescope);
            return run.nextVoucher(2) == Observatory;
        },
        START, 40000, 2);
}

TEST(LegacyFilter, PackIsTheFirstDrawnPack) {
    FilterConfig config;
    config.pack = Mega_Arcana_Pack;
    expectAgreement(
        config,
        [](Instance& run) {
            // The flag is set before the draw, as in the prefilter's first-roll comparison.
            run.generatedFirstPack = true;
            return run.nextPack(1) == Mega_Arcana_Pack;
        },
        START, 3000, 5);
}

TEST(LegacyFilter, SoulsAreConsecutiveArcanaPacks) {
    FilterConfig config;
    config.souls = 1;
    // An empty pack gives false.
    auto soulIn = [](const std::vector<Item>& pack) {
        for (Item card : pack)
            if (card == The_Soul) return true;
        return false;
    };
    // The expected outcome is that the first 5-card Arcana pack of ante 1 holds The Soul.
    expectAgreement(config, [&](Instance& run) { return soulIn(run.nextArcanaPack(5, 1)); }, START, 4000, 5);

    // This two-Soul config is judged inside the scan below, and only on seeds whose first pack
    // holds a Soul.
    config.souls = 2;
    config.perkeo = true;
    // Scan for the first seeds whose ante-1 Souls give Perkeo from one pack.
    FilterConfig one;
    one.souls = 1;
    one.perkeo = true;
    int found = 0;
    // The scan ends after three Perkeo seeds or 400000 positions, whichever comes first.
    for (long long p = START; p < START + 400000 && found < 3; ++p) {
        FreshRun r(p);
        if (!soulIn(r.run.nextArcanaPack(5, 1))) continue;
        // The draw order is: first pack, its Soul joker, second pack, its Soul joker.
        bool perkeo = r.run.nextJoker(ItemSource::Soul, 1, true).joker == Perkeo;
        EXPECT_EQ(judge(p, one), perkeo ? 1 : 0) << Seed(p).tostring();
        found += perkeo;
        // The second pack must hold The Soul too, with Perkeo again.
        bool both = perkeo && soulIn(r.run.nextArcanaPack(5, 1)) &&
                    r.run.nextJoker(ItemSource::Soul, 1, true).joker == Perkeo;
        EXPECT_EQ(judge(p, config), both ? 1 : 0);
    }
    // Exactly three means the scan must find them before its 400000-position limit.
    EXPECT_EQ(found, 3);
}

TEST(LegacyFilter, BuffoonComboOneJokerPerPack) {
    FilterConfig config;
    config.buffoonCombo = true;
    auto combo = [](Instance& run) {
        // Slot 0 stands for any of the six listed jokers, slot 1 for Blueprint and slot 2 for
        // Zarnith.
        bool part[3] = {false, false, false};
        for (int i = 0; i < 4; ++i) {
            Item pack = run.nextPack(1);
            const Pack& info = PACK_INFO[pack - Arcana_Pack];
            // Contents are drawn only for Buffoon packs; other packs consume no joker draws.
            if (info.kind != Buffoon_Pack) continue;
            for (const JokerData& j : run.nextBuffoonPack(info.size, 1)) {
                int which = (j.joker == Blueprint) ? 1 : (j.joker == Zarnith) ? 2 : -1;
                if (j.joker == Business_Card || j.joker == To_Do_List || j.joker == Reserved_Parking ||
                    j.joker == Mail_In_Rebate || j.joker == Midas_Mask || j.joker == Trading_Card)
                    which = 0;
                // At most one part is filled per pack. A pack showing Blueprint then Zarnith fills
                // only slot 1, so Zarnith must come from another pack.
                if (which >= 0 && !part[which]) {
                    part[which] = true;
                    break;
                }
            }
        }
        // All three slots are needed, so at least three of the four packs must be Buffoon packs.
        return part[0] && part[1] && part[2];
    };
    // Matches are rare; the agreement over many seeds is what counts here.
    for (long long p = START; p < START + 3000; ++p) {
        FreshRun r(p);
        ASSERT_EQ(judge(p, config), combo(r.run) ? 1 : 0) << Seed(p).tostring();
    }
}

// The first index among the ante's next n shop cards that shows the joker.
bool shopShows(Instance& run, int ante, Item joker, int n) {
    // The loop draws up to n slots and returns true at the first joker slot showing this joker,
    // drawing no more after a hit. It returns false after n misses.
    for (int i = 0; i < n; ++i) {
        ShopSlot slot = run.nextShopItem(ante);
        if (slot.type == T_Joker && slot.joker.joker == joker) return true;
    }
    return false;
}

TEST(LegacyFilter, TurtleBeanAndBurglarScanTheShops) {
    FilterConfig turtle;
    turtle.turtleBean = true;
    expectAgreement(turtle, [](Instance& run) { return shopShows(run, 8, Turtle_Bean, 150); }, START, 300, 10);

    FilterConfig burglar;
    burglar.burglar = true;
    expectAgreement(
        burglar,
        [](Instance& run) {
            // Because || short-circuits, ante 7 and ante 8 slots are drawn only when the earlier
            // scans miss.
            return shopShows(run, 6, Burglar, 50) || shopShows(run, 7, Burglar, 100) ||
                   shopShows(run, 8, Burglar, 100);
        },
        START, 300, 10);
}

TEST(LegacyFilter, DirectorsCutBeforeRetcon) {
    FilterConfig config;
    config.directorsCutRetcon = true;
    expectAgreement(
        config,
        [](Instance& run) {
            int cut = 0, retcon = 0;
            for (int ante = 1; ante <= 8; ++ante) {
                Item v = run.nextVoucher(ante);
                // Every drawn voucher is activated, so each later ante's draw sees the earlier
                // ones.
                run.activateVoucher(v);
                if (v == Directors_Cut && !cut) cut = ante;
                if (v == Retcon && !retcon) retcon = ante;
            }
            // Retcon must come in a strictly later ante. For example, cut=3 with retcon=5 is true,
            // while retcon=0 (never drawn) is false.
            return cut && retcon > cut;
        },
        START, 3000, 3);
}

TEST(LegacyFilter, LeavesTheCallersInstanceUntouched) {
    Seed seed(START);
    Instance run(seed);
    FilterConfig config;
    config.tag = Charm_Tag;
    config.directorsCutRetcon = true;
    zarnithFilter(run, config);
    // The filter must do its work on its own copy: the caller's node count stays 0 and no lock is
    // set.
    EXPECT_EQ(run.nodeCount, 0);
    for (bool locked : run.locked) ASSERT_FALSE(locked);
}

}  // namespace
