// Tests of the run simulator's core: stream table, plain draw, picks, vouchers, copies.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "game_model/run_shortcuts.h"
#include "game_model/instance.h"
#include "game_model/pools.h"
#include "game_model/stream_keys.h"
#include "game_model/seed.h"
#include "game_model/stream_probe.h"

// Counts heap allocations so that the draws' hot path can be shown to make none.
#include "support/allocation_counter.h"

namespace {

// The uniform pick computed the long way: always with the full generator.
template <size_t N>
Item referenceChoice(Instance& run, const std::string& key, const std::array<Item, N>& pool) {
    // The loop runs at least once, so this starting value is always overwritten. If all 1000 draws
    // are refused, the row of the last draw is returned, whether it is locked or RETRY.
    Item item = RETRY;
    // Draw 1 uses the bare key. Redraw n uses key + "_resample" + n, so the first redraw stream is
    // "_resample2" and no "_resample1" is ever made. The limit of 1000 matches what the simulator
    // is expected to keep.
    for (int n = 1; n <= 1000; ++n) {
        std::string k = n == 1 ? key : key + "_resample" + std::to_string(n);
        // stepNode advances the key's stored state in place, so a later call with the same key
        // continues that stream instead of repeating the draw. A fresh LuaRandom is seeded from
        // the stepped value for each draw.
        LuaRandom rng(stepNode(*run.node_ref(k), run.hashedSeed));
        // random() lies in [0, 1). Scaling by N and truncating gives a row from 0 to N-1; for
        // example, r = 0.77 with N = 24 gives row 18.
        item = pool[static_cast<size_t>(rng.random() * static_cast<double>(N))];
        // RETRY rows are always refused. Locked items are refused unless Showman is set.
        if (item != RETRY && (run.showman || !run.locked[item])) return item;
    }
    return item;
}

// A fresh run's defaults; the exact floating-point equalities are deliberate, since draws must
// match bit for bit.
TEST(Instance, FreshRunOfSeedOne) {
    Seed seed("1");
    Instance run(seed);
    EXPECT_EQ(run.hashedSeed, 0.15694342689690188);
    EXPECT_EQ(run.seed, &seed);
    // The stream table starts empty; entries appear only through node_ref or a draw.
    EXPECT_EQ(run.nodeCount, 0);
    EXPECT_TRUE(run.nodeMap.empty());
    EXPECT_FALSE(run.generatedFirstPack);
    EXPECT_EQ(run.deck, Red_Deck);
    EXPECT_EQ(run.stake, White_Stake);
    EXPECT_FALSE(run.showman);
    EXPECT_EQ(run.version, 10103);
    for (bool b : run.locked) EXPECT_FALSE(b);
    for (bool b : run.voucherActive) EXPECT_FALSE(b);
    for (uint8_t c : run.bossUsed) EXPECT_EQ(c, 0);

    // random returns the draw, while the node keeps the stepped stream state, so the two values
    // differ.
    EXPECT_EQ(run.random("Tag1"), 0.7673158708276633);
    EXPECT_EQ(*run.node_ref("Tag1"), 0.7851959911213);
    // Instance::rng holds the generator of that draw: its next number follows.
    LuaRandom expected(0.47106970900910095);
    // One number is skipped to stand for the draw random() already returned, so run.rng must give
    // the following one.
    expected.random();
    EXPECT_EQ(run.rng.random(), expected.random());
}

TEST(Instance, TagAndVoucherPicksOfSeedOneUnderFreshRunLocks) {
    Seed seed("1");
    Instance run(seed);
    applyFreshRunLocks(run);

    // The first tag is settled by the 16-bit bounds alone.
    Instance probe(run);
    DrawBounds b = drawBounds(stepNode(*probe.node_ref("Tag1"), probe.hashedSeed));
    // 24 is the tag pool size. Both bounds truncate to row 18, so the pick is known without
    // running the full generator, and row 18 is Juggle Tag.
    EXPECT_EQ(static_cast<int>(b.lo * 24.0), 18);
    EXPECT_EQ(static_cast<int>(b.hi * 24.0), 18);

    EXPECT_EQ(run.randchoice("Tag1", TAGS), Juggle_Tag);
    // An accepted first draw creates no redraw stream.
    EXPECT_FALSE(hasStream(run, "Tag1_resample2"));

    // Top-up, Handy and Standard Tag are locked: three redraws to Double Tag.
    EXPECT_EQ(run.randchoice("Tag1", TAGS), Double_Tag);
    EXPECT_TRUE(hasStream(run, "Tag1_resample2"));
    EXPECT_TRUE(hasStream(run, "Tag1_resample3"));
    EXPECT_TRUE(hasStream(run, "Tag1_resample4"));
    EXPECT_FALSE(hasStream(run, "Tag1_resample5"));

    // Observatory is locked; the first redraw gives Crystal Ball.
    EXPECT_EQ(run.randchoice("Voucher1", VOUCHERS), Crystal_Ball);
    EXPECT_TRUE(hasStream(run, "Voucher1_resample2"));
    EXPECT_FALSE(hasStream(run, "Voucher1_resample3"));

    // nextTag and nextVoucher for ante 1 give the same sequence as randchoice on "Tag1" and
    // "Voucher1" in a fresh run with the same locks.
    Instance again(seed);
    applyFreshRunLocks(again);
    EXPECT_EQ(again.nextTag(1), Juggle_Tag);
    EXPECT_EQ(again.nextTag(1), Double_Tag);
    EXPECT_EQ(again.nextVoucher(1), Crystal_Ball);
}

TEST(Instance, ShowmanAcceptsLockedPicksButNeverRetry) {
    Seed seed("1");
    Instance run(seed);
    applyFreshRunLocks(run);
    run.showman = true;
    // The second tag pick lands on the locked Top-up Tag first.
    run.randchoice("Tag1", TAGS);
    EXPECT_EQ(run.randchoice("Tag1", TAGS), Top_up_Tag);
    // With Showman, the locked Top-up Tag is accepted at once, so no redraw stream is opened.
    EXPECT_FALSE(hasStream(run, "Tag1_resample2"));

    // A pool of nothing but RETRY rows is redrawn to the limit, Showman or not,
    // and the last row stands.
    const std::array<Item, 3> empty = {RETRY, RETRY, RETRY};
    // RETRY is refused even under Showman, so all 1000 draws run and RETRY itself is returned.
    EXPECT_EQ(run.randchoice("empty", empty), RETRY);
    EXPECT_TRUE(hasStream(run, "empty_resample1000"));
    EXPECT_FALSE(hasStream(run, "empty_resample1001"));
}

// Both rows are locked and Showman is off, so every draw is refused and the limit is reached.
TEST(Instance, RedrawLimitKeepsALockedLastPick) {
    Seed seed("ABCD");
    Instance run(seed);
    const std::array<Item, 2> pool = {Joker, Greedy_Joker};
    run.locked[Joker] = true;
    run.locked[Greedy_Joker] = true;
    Item item = run.randchoice("pool", pool);
    EXPECT_TRUE(item == Joker || item == Greedy_Joker);
    EXPECT_TRUE(hasStream(run, "pool_resample10"));
    EXPECT_TRUE(hasStream(run, "pool_resample100"));
    EXPECT_TRUE(hasStream(run, "pool_resample1000"));
    // 1000 keys: the first 64 inline, the rest in the map.
    EXPECT_EQ(run.nodeCount, 64);
    EXPECT_EQ(run.nodeMap.size(), 1000u - 64u);
}

TEST(Instance, PicksAgreeWithTheFullGenerator) {
    Seed seed(1000LL);
    for (int s = 0; s < 3000; ++s, seed.next()) {
        Instance run(seed);
        applyFreshRunLocks(run);
        // The copy starts from the same streams and locks. Each pair of calls advances both runs
        // in step, so later antes compare from equal stream positions.
        Instance reference(run);
        for (int ante = 1; ante <= 8; ++ante) {
            std::string A = anteToString(ante);
            ASSERT_EQ(run.randchoice("Tag" + A, TAGS), referenceChoice(reference, "Tag" + A, TAGS))
                << seed.tostring() << " ante " << ante;
            ASSERT_EQ(run.randchoice("Voucher" + A, VOUCHERS), referenceChoice(reference, "Voucher" + A, VOUCHERS));
            ASSERT_EQ(run.randchoice("Joker2sho" + A, UNCOMMON_JOKERS),
                      referenceChoice(reference, "Joker2sho" + A, UNCOMMON_JOKERS));
            ASSERT_EQ(run.randchoice("Spectralspe" + A, SPECTRALS),
                      referenceChoice(reference, "Spectralspe" + A, SPECTRALS));
        }
    }
}

TEST(Instance, WeightedPackPickMatchesTheRunningSum) {
    Seed seed(5000LL);
    int seen[16] = {};
    for (int s = 0; s < 5000; ++s, seed.next()) {
        Instance run(seed);
        Instance reference(run);
        for (int ante = 1; ante <= 8; ++ante) {
            std::string key = "shop_pack" + anteToString(ante);
            Item pack = run.randweightedchoice(key, PACKS);
            LuaRandom rng(stepNode(*reference.node_ref(key), reference.hashedSeed));
            // Row 0 holds the total weight rather than a pick, so the poll is a draw scaled to
            // that total.
            double poll = rng.random() * PACKS[0].weight;
            double sum = 0.0;
            size_t row = 1;
            for (; row < PACKS.size(); ++row) {
                sum = sum + PACKS[row].weight;
                // The first row whose running sum reaches the poll is taken, ties included. With
                // the first weight of 4, a poll of 4.0 picks row 1 and 4.000001 moves on.
                if (sum >= poll) break;
            }
            // A row equal to the size would mean the sums never reached the poll.
            ASSERT_LT(row, PACKS.size());
            ASSERT_EQ(pack, PACKS[row].item) << seed.tostring() << " ante " << ante;
            ++seen[row];
        }
    }
    // Row 0 can never be picked, since the search starts at row 1. Across 40000 picks, every real
    // row is seen at least once.
    EXPECT_EQ(seen[0], 0);
    for (int row = 1; row < 16; ++row) EXPECT_GT(seen[row], 0) << row;
}

TEST(Instance, StreamTableSpillsToTheMapAndKeepsAddresses) {
    Seed seed("ZZZZZZZZ");
    Instance run(seed);
    double* first[64];
    // These 64 keys fill the inline table exactly, leaving the map empty.
    for (int i = 0; i < 64; ++i) first[i] = run.node_ref("k" + std::to_string(i));
    EXPECT_EQ(run.nodeCount, 64);
    EXPECT_TRUE(run.nodeMap.empty());

    double* late = run.node_ref("k64");
    const std::string longKey(40, 'x');  // 40 + 8 = 48 characters with the seed
    // With the inline slots full, both this key and "k64" go to the map, whatever their length.
    double* inlineLong = run.node_ref(longKey);
    EXPECT_EQ(run.nodeMap.size(), 2u);

    Instance other(seed);
    // Even with an empty inline table, a 48-character key (56 with the seed) goes to the map, so
    // inline entries have a length limit below that.
    const std::string tooLong(48, 'y');
    double* mapped = other.node_ref(tooLong);
    EXPECT_EQ(other.nodeCount, 0);
    EXPECT_EQ(other.nodeMap.size(), 1u);
    EXPECT_EQ(other.node_ref(tooLong), mapped);
    // A new stream's state starts at the pseudohash of the key followed by the seed text.
    EXPECT_EQ(*mapped, pseudohash(tooLong + "ZZZZZZZZ"));

    // 200 more map entries are added. The earlier inline and map addresses must stay valid and
    // keep their values.
    for (int i = 0; i < 200; ++i) run.node_ref("m" + std::to_string(i));
    for (int i = 0; i < 64; ++i) {
        std::string key = "k" + std::to_string(i);
        EXPECT_EQ(run.node_ref(key), first[i]);
        EXPECT_EQ(*first[i], pseudohash(key + "ZZZZZZZZ"));
    }
    EXPECT_EQ(run.node_ref("k64"), late);
    EXPECT_EQ(run.node_ref(longKey), inlineLong);
    EXPECT_EQ(*late, pseudohash("k64ZZZZZZZZ"));
}

TEST(Instance, ActivateVoucher) {
    Seed seed("1");
    Instance run(seed);
    applyFreshRunLocks(run);
    run.activateVoucher(Telescope);
    // The voucher flag index is the value minus V_BEGIN minus 1: Telescope is 172 and V_BEGIN is
    // 161, giving 10. Observatory gives 11.
    EXPECT_TRUE(run.voucherActive[10]);
    EXPECT_TRUE(run.locked[Telescope]);
    // Under fresh-run locks, activating Telescope clears Observatory's lock and sets its own.
    EXPECT_FALSE(run.locked[Observatory]);

    run.locked[Grabber] = false;
    run.activateVoucher(Observatory);
    EXPECT_TRUE(run.voucherActive[11]);
    EXPECT_TRUE(run.locked[Observatory]);
    // Activating Observatory leaves Grabber's manually cleared lock as it was.
    EXPECT_FALSE(run.locked[Grabber]);

    Instance before(run);
    // Values outside the voucher block (RETRY, both voucher markers, a joker and a spectral)
    // change neither the flags nor the locks.
    for (Item outside : {RETRY, V_BEGIN, V_END, Joker, The_Soul}) run.activateVoucher(outside);
    for (size_t i = 0; i < 32; ++i) EXPECT_EQ(run.voucherActive[i], before.voucherActive[i]);
    for (int i = 0; i < ITEM_COUNT; ++i) EXPECT_EQ(run.locked[i], before.locked[i]) << i;
}

TEST(Instance, CopiesAreIndependent) {
    Seed seed("7QX");
    Instance run(seed);
    double* tag = run.node_ref("Tag1");
    // A key long enough to land in the map, so the copy is checked for map streams as well as
    // inline ones.
    run.node_ref(std::string(50, 'q'));
    Instance copy(run);
    EXPECT_EQ(copy.seed, run.seed);
    EXPECT_EQ(copy.nodeCount, run.nodeCount);

    copy.random("Tag1");
    copy.random(std::string(50, 'q'));
    copy.locked[Joker] = true;
    // Drawing in the copy moves only the copy's streams, so the copy holds its own stream storage
    // for both inline and map keys.
    EXPECT_NE(*copy.node_ref("Tag1"), *tag);
    EXPECT_NE(*copy.node_ref(std::string(50, 'q')), *run.node_ref(std::string(50, 'q')));
    EXPECT_FALSE(run.locked[Joker]);
    EXPECT_EQ(run.node_ref("Tag1"), tag);

    // Assignment gives the same draws from then on.
    Instance assigned(seed);
    // Assignment replaces the streams and locks with the copy's, so draws continue from the copy's
    // positions.
    assigned = copy;
    EXPECT_EQ(assigned.random("Tag1"), copy.random("Tag1"));
    EXPECT_TRUE(assigned.locked[Joker]);
}

// A run reused from seed to seed, as the range scan does, draws what a fresh
// run of each seed draws, whatever the previous seed left in it.
TEST(Instance, ResetForSeedGivesTheNextSeedsFreshRun) {
    Seed seed("ZZZZZZY1");
    Instance reused(seed);
    for (int s = 0; s < 300; ++s) {
        // A separate Seed is used so that building the fresh run does not move the scanning seed.
        Seed own(seed.getID());
        Instance fresh(own);
        EXPECT_EQ(reused.hashedSeed, fresh.hashedSeed) << seed.tostring();
        EXPECT_EQ(reused.deck, Red_Deck);
        EXPECT_EQ(reused.stake, White_Stake);
        EXPECT_FALSE(reused.showman);
        EXPECT_EQ(reused.version, 10103);
        EXPECT_FALSE(reused.generatedFirstPack);
        EXPECT_EQ(streamCount(reused), 0);
        for (bool b : reused.voucherActive) EXPECT_FALSE(b);
        for (const char* key : {"Tag1", "Voucher1", "shop_pack1", "Joker2sho1"})
            ASSERT_EQ(reused.random(key), fresh.random(key)) << seed.tostring() << " " << key;
        // What a check may leave behind: streams past the inline table and in
        // the map, run parameters, owned vouchers, the first pack given out.
        for (int k = 0; k < 70; ++k) reused.node_ref("key" + std::to_string(k));
        reused.node_ref(std::string(50, 'q'));
        reused.showman = true;
        reused.version = 10014;
        reused.deck = Ghost_Deck;
        reused.voucherActive[3] = true;
        reused.generatedFirstPack = true;
        seed.next();
        // Both reset forms are exercised. The bare form must re-read the Seed the run was built
        // with, which seed.next() has just advanced. The other form takes that seed's
        // pseudohash(0) ready-made. Either way, the next iteration checks the result against a
        // fresh run.
        if (s % 2 == 0) {
            reused.resetForSeed();
        } else {
            Seed next(seed.getID());
            reused.resetForSeed(next.pseudohash(0));
        }
    }
}

// Streams primed into a reset run are the ones its draws then use.
TEST(Instance, PrimedNodesAreTheRunsStreams) {
    Seed seed("4KQ");
    Instance run(seed);
    // This leaves a stream behind that the reset has to clear before priming.
    run.random("Tag1");
    run.resetForSeed();
    const double start = pseudohash_from("Voucher1", seed.pseudohash(8));
    // primeNewNode puts the stream into the next inline slot with a given start state, skipping
    // the hash node_ref would otherwise compute.
    run.primeNewNode("Voucher1", 8, Instance::keyHead("Voucher1", 8), start);
    EXPECT_EQ(run.inlineNodeCount(), 1);
    // node_ref must find the primed slot rather than create a second entry.
    EXPECT_EQ(run.node_ref("Voucher1"), &run.inlineNode(0).state);
    EXPECT_EQ(run.inlineNode(0).state, start);
    Seed same("4KQ");
    Instance fresh(same);
    // The draw matching a fresh run shows the precomputed start equals the hashed one.
    EXPECT_EQ(run.random("Voucher1"), fresh.random("Voucher1"));
}

TEST(Instance, AnteOneDrawsAllocateNothing) {
    Seed seed("K3L9");
    for (int s = 0; s < 200; ++s, seed.next()) {
        Instance run(seed);
        applyFreshRunLocks(run);
        // Everything between these two reads must allocate nothing. A draw key built on the heap,
        // or a stream spilled into the map, would raise the count.
        long before = allocation_counter::count.load();
        run.nextTag(1);
        run.nextTag(1);
        run.nextVoucher(1);
        run.nextBoss(1);
        run.nextPack(1);
        run.nextPack(1);
        for (int i = 0; i < 10; ++i) run.nextShopItem(1);
        findShopJoker(run, 2, Blueprint, 20, RETRY);
        arcanaPackHasSoul(run, 5, 1);
        long after = allocation_counter::count.load();
        ASSERT_EQ(after, before) << seed.tostring();
    }
    // The counter does see allocations.
    long before = allocation_counter::count.load();
    Instance run(seed);
    // A 60-character key cannot go inline, so it is stored in the map, and that allocation must
    // show in the count.
    run.node_ref(std::string(60, 'z'));
    EXPECT_GT(allocation_counter::count.load(), before);
}

}  // namespace
