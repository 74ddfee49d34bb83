// Weights-mode facts on game-data fixtures: the ante starts on their shared stream, packs, shop cards and legendaries.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "facts_fixtures.h"
#include "filter_fixtures.h"
#include "filter_programs/seed_facts.h"

namespace {

// A stream read the long way: every draw builds the whole generator.
class Stream {
public:
    // Rebuilt from the seed and key as in the game: state from the key followed by the seed's
    // string, hashed_ from the seed's string alone.
    Stream(const Seed& seed, const std::string& key)
        : state_(pseudohash(key + seed.tostring())), hashed_(pseudohash(seed.tostring())) {}
    // Advances the state as a draw does without building a generator; used where a step is spent
    // but its value is never read.
    void skip() { state_ = round13(fract(state_ * 1.72431234 + 2.134453429141)); }
    double draw() {
        skip();
        LuaRandom rng((state_ + hashed_) * 0.5);
        return rng.random();
    }
    // The bare state, compared against the node the facts leave in the run.
    double state() const { return state_; }

private:
    double state_;
    double hashed_;
};

// A weighted draw the long way: the list read from its end, -1 drawn again.
int32_t weightedDraw(Stream& s, const std::vector<int32_t>& ids, const std::vector<double>& weights) {
    // An empty list gives -1 without touching the stream, so a draw with nothing to choose from
    // costs no step.
    if (ids.empty()) return -1;
    // Every attempt spends one draw; landing on a -1 entry draws again, and after 1000 misses the
    // result is -1.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const double r = s.draw();
        double total = 0;
        for (double w : weights) total = total + w;
        // The target counts down from the total: with weights 10, 10, 30 (total 50) and r 0.3 the
        // target is 35, and the running sums 10, 20, 50 pass it at index 2. With every weight 0
        // the total and target are 0, and index 0 is taken by its >=.
        const double target = total - total * r;
        // If rounding leaves no sum past the target, the last entry is taken.
        size_t position = ids.size() - 1;
        double sum = 0;
        for (size_t j = 0; j < ids.size(); ++j) {
            sum = sum + weights[j];
            if (j == 0 ? sum >= target : sum > target) {
                position = j;
                break;
            }
        }
        if (ids[position] != -1) return ids[position];
    }
    return -1;
}

// Shared by the start tests: tag lists per ante, vouchers with requirements, bosses limited to
// some antes and a weighted pack list. The boss lines leave ante 7 without an allowed boss, and
// the vouchers run out before the last antes, as the first test counts.
const char* START_FIXTURE =
    "gamedata 1\n"
    "weights 1\n"
    "vouchersperante 2\n"
    "tags 1 *30 tag_a *10 tag_b tag_c! -\n"
    "tags 2 tag_a tag_b *25 tag_c\n"
    "tags 3 tag_c\n"
    "tags 4 tag_a tag_b\n"
    "tags 5 tag_a tag_b\n"
    "tags 6 tag_a tag_b\n"
    "tags 7 tag_a tag_b\n"
    "tags 8 tag_a -\n"
    "voucher v_a 1 1\n"
    "voucher v_b 1 1 *5\n"
    "voucher v_c 1 1 *20\n"
    "voucher v_up 0 1 v_a\n"
    "voucher v_both 0 1 v_a v_b\n"
    "voucher v_never 0 0 v_c\n"
    "boss bl_one 123456\n"
    "boss bl_two 12 *30\n"
    "boss bl_late 456\n"
    "boss bl_end 8\n"
    "packlist *5 p_a p_b - *2 p_c\n";

// The start of every ante drawn the long way, in the order of the game.
struct ExpectedStart {
    // Indexed by ante 1 to 8; index 0 stays zeroed and unused.
    int32_t small[9], big[9], voucher[9], boss[9];
    std::vector<int32_t> packs[9];
};

// Each ante reads its own stream from a fresh start: ante 1 draws blinds, vouchers, tags, later
// antes vouchers, tags, blinds, and the packs follow on that stream. Voucher availability and boss
// uses carry from ante to ante, so antes must be drawn in order.
ExpectedStart expectedStart(const GameData& g, const FilterProgram& p, const Seed& seed, int packCount) {
    ExpectedStart out{};
    std::vector<int32_t> available;
    std::vector<uint8_t> owned(g.vouchers.size(), 0);
    // available holds a voucher's id while it may be drawn and -1 otherwise, by index in
    // g.vouchers; at first only those unlocked at start are open.
    for (const auto& v : g.vouchers) available.push_back(v.unlockedAtStart ? v.id : -1);
    std::vector<int> uses(g.bosses.size(), 0);

    for (int a = 1; a <= 8; ++a) {
        Stream s(seed, p.tables.weightStartKey[a]);
        auto blinds = [&] {
            // Two steps are spent before the boss draw.
            s.skip();
            s.skip();
            // Only bosses allowed in this ante (bit a of anteMask) and used least so far are
            // candidates, so a boss taken in ante 1 is passed over in ante 2 while another allowed
            // one is still unused.
            int least = 255;
            for (size_t i = 0; i < g.bosses.size(); ++i)
                if (g.bosses[i].anteMask & (1u << a)) least = std::min(least, uses[i]);
            std::vector<int32_t> ids;
            std::vector<double> weights;
            for (size_t i = 0; i < g.bosses.size(); ++i)
                if ((g.bosses[i].anteMask & (1u << a)) && uses[i] == least) {
                    ids.push_back(static_cast<int32_t>(i));
                    weights.push_back(g.bosses[i].weight);
                }
            out.boss[a] = -1;
            // With no candidate one step is still spent and the ante has no boss.
            if (ids.empty()) {
                s.skip();
                return;
            }
            // ids here are indices into g.bosses, so the draw gives an index, counted in uses and
            // then turned into an id.
            int32_t pos = weightedDraw(s, ids, weights);
            ++uses[static_cast<size_t>(pos)];
            out.boss[a] = g.bosses[static_cast<size_t>(pos)].id;
        };
        auto vouchers = [&] {
            std::vector<int32_t> ids;
            std::vector<double> weights;
            for (size_t i = 0; i < g.vouchers.size(); ++i)
                if (available[i] != -1) {
                    ids.push_back(static_cast<int32_t>(i));
                    weights.push_back(g.vouchers[i].weight);
                }
            out.voucher[a] = -1;
            // No available voucher still spends one step.
            if (ids.empty()) {
                s.skip();
                return;
            }
            // Up to vouchersPerAnte are drawn; each drawn entry becomes -1 with weight 10, so a
            // later draw landing on it redraws. Only the first drawn becomes the ante's voucher
            // and is owned, yet with two or more available the second draw still moves the stream.
            const size_t k = std::min(static_cast<size_t>(g.vouchersPerAnte), ids.size());
            for (size_t j = 0; j < k; ++j) {
                int32_t pos = weightedDraw(s, ids, weights);
                if (pos == -1) break;
                if (j == 0) out.voucher[a] = g.vouchers[static_cast<size_t>(pos)].id;
                for (size_t e = 0; e < ids.size(); ++e)
                    if (ids[e] == pos) {
                        ids[e] = -1;
                        weights[e] = 10;
                    }
            }
            if (out.voucher[a] == -1) return;
            // voucherIndex maps the id back to its place in g.vouchers.
            const size_t q = static_cast<size_t>(p.tables.voucherIndex[static_cast<size_t>(out.voucher[a])]);
            owned[q] = 1;
            available[q] = -1;
            // An unlockable voucher not yet owned opens when the newly owned one is among its
            // requirements and all of them are owned, so one needing two opens only when the
            // second of them comes. A requirement absent from the index (-1) keeps it shut.
            for (size_t d = 0; d < g.vouchers.size(); ++d) {
                const auto& v = g.vouchers[d];
                if (!v.unlockable || owned[d]) continue;
                bool needsQ = false;
                bool ready = true;
                for (int32_t r : v.required) {
                    int32_t j = p.tables.voucherIndex[static_cast<size_t>(r)];
                    needsQ |= j == static_cast<int32_t>(q);
                    ready &= j >= 0 && owned[static_cast<size_t>(j)];
                }
                if (needsQ && ready) available[d] = v.id;
            }
        };
        auto tags = [&] {
            std::vector<int32_t> ids;
            std::vector<double> weights;
            for (const auto& e : g.tags[a]) {
                ids.push_back(e.id);
                // Flagged tags get weight 0 but -1 entries keep theirs, so landing on a -1
                // redraws. Small and big tags use the same weights, with no exclusion between
                // them.
                weights.push_back(e.flag == 0 || e.id == -1 ? e.weight : 0.0);
            }
            out.small[a] = weightedDraw(s, ids, weights);
            out.big[a] = weightedDraw(s, ids, weights);
        };
        if (a == 1) {
            blinds();
            vouchers();
            tags();
        } else {
            vouchers();
            tags();
            blinds();
        }
        // The shop packs follow on the same stream.
        std::vector<int32_t> ids;
        std::vector<double> weights;
        for (const auto& e : g.packList) {
            ids.push_back(e.id);
            weights.push_back(e.weight);
        }
        // packCount pack draws from the same list, with no exclusion between packs.
        for (int k = 0; k < packCount; ++k) out.packs[a].push_back(weightedDraw(s, ids, weights));
    }
    return out;
}

TEST(WeightsStart, AnteStartsAndPacksFollowTheOrderOfTheSharedStream) {
    auto data = gameData(START_FIXTURE);
    auto program = compile("", data);
    ASSERT_TRUE(program);
    std::map<int32_t, int> voucherCounts;
    int noBoss = 0;
    for (long long position : spreadSeeds(400, 21)) {
        Seed seed(position);
        // The expected start comes from expectedStart, built without SeedFacts, for the same seed
        // and program.
        ExpectedStart expected = expectedStart(*data, *program, seed, 3);
        Instance run(seed);
        SeedFacts facts;
        facts.reset(program.get(), &run);
        // Packs asked for first: the ante's start is drawn before them anyway.
        for (int a = 8; a >= 1; --a) {
            const auto& packs = facts.needPacks(a, 3);
            ASSERT_EQ(packs, expected.packs[a]) << seed.tostring() << " ante " << a;
        }
        for (int a = 1; a <= 8; ++a) {
            ASSERT_EQ(facts.smallTag[a], expected.small[a]) << seed.tostring() << " ante " << a;
            ASSERT_EQ(facts.bigTag[a], expected.big[a]) << seed.tostring() << " ante " << a;
            ASSERT_EQ(facts.voucherOf[a], expected.voucher[a]) << seed.tostring() << " ante " << a;
            ASSERT_EQ(facts.bossOf[a], expected.boss[a]) << seed.tostring() << " ante " << a;
            // Counts per voucher id, -1 included, and antes without a boss, across all seeds.
            ++voucherCounts[facts.voucherOf[a]];
            noBoss += facts.bossOf[a] == -1;
        }
    }
    // Antes without an allowed boss (ante 7) give none.
    EXPECT_EQ(noBoss, 400);
    // The unlockable upgrades come, the locked one never; every voucher ran out by ante 6.
    EXPECT_GT(voucherCounts[data->idOf("v_up")], 0);
    EXPECT_GT(voucherCounts[data->idOf("v_both")], 0);
    EXPECT_EQ(voucherCounts.count(data->idOf("v_never")), 0u);
    // Three antes per seed end without a voucher: 400 seeds give 1200.
    EXPECT_EQ(voucherCounts[-1], 400 * 3);
}

TEST(WeightsStart, StartingALaterAnteStartsEveryEarlierOneOnce) {
    auto data = gameData(START_FIXTURE);
    auto program = compile("", data);
    Seed seed("START3");
    Instance run(seed);
    SeedFacts facts;
    facts.reset(program.get(), &run);
    // Asking for ante 3 starts antes 1 to 3 in order, as the carried voucher and boss state
    // requires.
    facts.needStart(3);
    EXPECT_EQ(facts.antesStarted, 3);
    // Index 0 is a filler so states[a] lines up with ante a.
    const double states[4] = {0, *facts.startNode[1], *facts.startNode[2], *facts.startNode[3]};
    // Asking again for started antes must leave their stream nodes where they were.
    facts.needStart(2);
    facts.needStart(3);
    for (int a = 1; a <= 3; ++a) EXPECT_EQ(*facts.startNode[a], states[a]) << "drawn again in ante " << a;
    // Ante 4 was never started, so it has no node.
    EXPECT_EQ(facts.startNode[4], nullptr);
    // Only the first voucher of an ante is owned.
    int owned = 0;
    // With two voucher draws per ante only the first is owned, so the owned count equals the antes
    // that got a voucher.
    for (uint8_t o : facts.ownedVouchers) owned += o;
    int drawn = 0;
    for (int a = 1; a <= 3; ++a) drawn += facts.voucherOf[a] != -1;
    EXPECT_EQ(owned, drawn);
}

TEST(WeightsStart, EveryBlindDrawAdvancesTheStreamTwiceBeforeTheBoss) {
    // One voucher, no tags and no bosses: ante 1 advances twice and once more
    // (no boss), then draws its one voucher; ante 2 has no voucher left.
    auto data = gameData("gamedata 1\nweights 1\nvoucher v_only 1 1\n");
    auto program = compile("", data);
    Seed seed("PLAIN");
    Instance run(seed);
    SeedFacts facts;
    facts.reset(program.get(), &run);
    facts.needStart(2);
    // Three skips: two before the boss and one for the missing boss; then the one voucher, index
    // 0, is drawn with weight 10. No tags: the empty draws spend nothing, which leaves smallTag at
    // -1.
    Stream one(seed, program->tables.weightStartKey[1]);
    one.skip();
    one.skip();
    one.skip();
    EXPECT_EQ(weightedDraw(one, {0}, {10}), 0);
    EXPECT_EQ(*facts.startNode[1], one.state());
    EXPECT_EQ(facts.voucherOf[1], data->idOf("v_only"));
    EXPECT_EQ(facts.voucherOf[2], -1);
    EXPECT_EQ(facts.smallTag[1], -1);
    EXPECT_EQ(facts.bossOf[2], -1);
    Stream two(seed, program->tables.weightStartKey[2]);
    for (int i = 0; i < 4; ++i) two.skip();  // no voucher, then three for the blinds
    EXPECT_EQ(*facts.startNode[2], two.state());
}

TEST(WeightsStart, BossWeightsAndTheLeastUsedRule) {
    auto data = gameData("gamedata 1\nweights 1\nboss bl_light 12\nboss bl_heavy 12 *30\n");
    auto program = compile("", data);
    // The test expects both bosses in antes 1 and 2, heavy at weight 30 against light's 10.
    const int32_t light = data->idOf("bl_light"), heavy = data->idOf("bl_heavy");
    int heavyFirst = 0;
    const int seeds = 4000;
    for (long long position : spreadSeeds(seeds, 22)) {
        Seed seed(position);
        Instance run(seed);
        SeedFacts facts;
        facts.reset(program.get(), &run);
        facts.needStart(2);
        heavyFirst += facts.bossOf[1] == heavy;
        // By the least-used rule, ante 2 must take whichever boss ante 1 did not.
        ASSERT_EQ(facts.bossOf[2], facts.bossOf[1] == heavy ? light : heavy);
    }
    // Weight 30 against 10: three times the chance.
    EXPECT_GT(heavyFirst, seeds * 0.70);
    // Expected share 30/40 = 0.75, about 3000 of 4000 seeds; the bounds allow 2800 to 3200.
    EXPECT_LT(heavyFirst, seeds * 0.80);
}

TEST(WeightsShop, CardTypeFromTheTypeStreamAndCardFromTheShopStream) {
    auto data = gameData(
        "gamedata 1\nweights 1\nshop 30 20 2\n"
        "rarity 0 Joker1sho *10 j_a j_b *40 j_c\n"
        "rarity 0.5 Joker2sho j_d\n"
        "raritypolls 2\n"
        "shoptype Joker 20\n"
        "shoptype Tarot 8 c_t1 c_t2 c_t3\n"
        "shoptype Planet 0 c_p1\n"
        "shoptype Empty 2\n");
    auto program = compile("", data);
    ASSERT_TRUE(program);
    int jokers = 0, tarots = 0, empties = 0;
    for (long long position : spreadSeeds(300, 23)) {
        Seed seed(position);
        Instance run(seed);
        SeedFacts facts;
        facts.reset(program.get(), &run);
        const auto& cards = facts.needShop(1, 12);
        Stream types(seed, program->tables.cardTypeKey[1]);
        Stream rarity(seed, program->tables.shopRarityKey[1]);
        Stream shop(seed, program->tables.weightShopKey[1]);
        // Ids already drawn in the current pair of cards; cleared every second card, they get
        // weight 0 so a pair holds no repeat.
        std::vector<int32_t> window;
        for (size_t k = 0; k < cards.size(); ++k) {
            if (k % 2 == 0) window.clear();
            // Type weights 20, 8, 0, 2 sum to 30, so the cut-offs are 20 and 28 and the
            // zero-weight Planet is never chosen: a draw of 0.7 gives poll 21, a Tarot; 0.95 gives
            // 28.5, Empty.
            const double poll = types.draw() * 30.0;
            // Small draws take the first types.
            const int type = poll <= 20 ? 0 : poll < 28 ? 1 : 3;
            int32_t id = -1;
            if (type == 0) {
                // Two rarity draws per joker: the first is spent, the second picks the pool, 0.5
                // or more giving the Joker2sho pool.
                rarity.draw();
                const int pool = rarity.draw() >= 0.5 ? 1 : 0;
                const auto& items = data->rarityPools[static_cast<size_t>(pool)].items;
                std::vector<int32_t> ids;
                std::vector<double> weights;
                for (const auto& e : items) {
                    bool taken = std::find(window.begin(), window.end(), e.id) != window.end();
                    ids.push_back(e.id);
                    weights.push_back(taken ? 0.0 : e.weight);
                }
                // The card comes from the shop stream, apart from the type and rarity streams; an
                // Empty slot draws nothing from it.
                id = weightedDraw(shop, ids, weights);
                ++jokers;
            } else if (type == 1) {
                std::vector<int32_t> ids;
                std::vector<double> weights;
                for (const auto& e : data->shopTypes[1].items) {
                    bool taken = std::find(window.begin(), window.end(), e.id) != window.end();
                    ids.push_back(e.id);
                    weights.push_back(taken ? 0.0 : e.weight);
                }
                id = weightedDraw(shop, ids, weights);
                ++tarots;
            } else {
                ++empties;
            }
            if (id != -1) window.push_back(id);
            ASSERT_EQ(cards[k].id, id) << seed.tostring() << " card " << k;
            // The data has no edition lines, so every edition is -1.
            ASSERT_EQ(cards[k].edition, -1);
        }
    }
    EXPECT_GT(jokers, 0);
    EXPECT_GT(tarots, 0);
    EXPECT_GT(empties, 0);
}

TEST(WeightsBuffoon, JokersOfAPackExcludeEachOther) {
    auto data = gameData(
        "gamedata 1\nweights 1\n"
        "rarity 0 Joker1sho j_a j_b\n");
    auto program = compile("joker j_a from=buffoon packs=3", data);
    ASSERT_TRUE(program);
    int repeatsAcrossPacks = 0;
    for (long long position : spreadSeeds(300, 24)) {
        Seed seed(position);
        Instance run(seed);
        SeedFacts facts;
        facts.reset(program.get(), &run);
        // Six jokers are three packs of two, read off the one buffoon stream.
        const auto& jokers = facts.needBuffoon(1, 6);
        Stream s(seed, program->tables.weightBuffoonKey[1]);
        for (size_t k = 0; k < 6; ++k) {
            // The second joker of a pack of two can only be the other one.
            int32_t expected = k % 2 == 0 ? weightedDraw(s, {data->idOf("j_a"), data->idOf("j_b")}, {10, 10})
                                          : weightedDraw(s, {data->idOf("j_a"), data->idOf("j_b")},
                                                         {jokers[k - 1].id == data->idOf("j_a") ? 0.0 : 10.0,
                                                          jokers[k - 1].id == data->idOf("j_b") ? 0.0 : 10.0});
            ASSERT_EQ(jokers[k].id, expected) << seed.tostring() << " joker " << k;
        }
        // Pairs across a pack boundary: the second joker of one pack against the first of the
        // next. Some must match, since exclusion holds only within a pack.
        for (size_t k = 1; k + 1 < 6; k += 2) repeatsAcrossPacks += jokers[k].id == jokers[k + 1].id;
    }
    EXPECT_GT(repeatsAcrossPacks, 0);
}

TEST(WeightsLegendaries, RunSequenceByClaimedSoulsAndPerAnteSequences) {
    auto data = gameData("gamedata 1\nweights 1\nsoul 1\nlegendary Joker4 j_l1 j_l2 *30 j_l3\n");
    // Two Souls claimed in ante 1 and one in ante 3: the run's Souls 1-2 fall to
    // ante 1, Soul 3 to ante 3 and every later one to ante 8.
    auto program = compile("soul packs=2 ante=1\nsoul ante=3\nsoul ante=2-4", data);
    ASSERT_TRUE(program);
    for (long long position : spreadSeeds(200, 25)) {
        Seed seed(position);
        Instance run(seed);
        SeedFacts facts;
        facts.reset(program.get(), &run);
        const std::vector<int32_t> ids = {data->idOf("j_l1"), data->idOf("j_l2"), data->idOf("j_l3")};
        Stream ante1(seed, program->tables.weightSoulKey[1]);
        Stream ante3(seed, program->tables.weightSoulKey[3]);
        std::vector<int32_t> run4;
        // Weights 10, 10, 30, with 0 for any legendary already in drawn.
        auto without = [&](const std::vector<int32_t>& drawn) {
            std::vector<double> w = {10, 10, 30};
            for (size_t i = 0; i < ids.size(); ++i)
                if (std::find(drawn.begin(), drawn.end(), ids[i]) != drawn.end()) w[i] = 0;
            return w;
        };
        std::vector<int32_t> expected;
        // Souls 1 and 2 come from ante 1's stream and Soul 3 from ante 3's, each excluding those
        // already drawn in the run.
        expected.push_back(weightedDraw(ante1, ids, without(expected)));
        expected.push_back(weightedDraw(ante1, ids, without(expected)));
        expected.push_back(weightedDraw(ante3, ids, without(expected)));
        for (int i = 1; i <= 3; ++i) ASSERT_EQ(facts.legend(i), expected[static_cast<size_t>(i - 1)]);
        // All three have come: every weight is 0, so the draw takes the first entry.
        EXPECT_EQ(facts.legend(4), ids[0]);
        // Each ante's own sequence starts afresh, apart from the run's.
        Stream own(seed, program->tables.weightSoulKey[3]);
        std::vector<int32_t> mine;
        mine.push_back(weightedDraw(own, ids, without(mine)));
        mine.push_back(weightedDraw(own, ids, without(mine)));
        // Asking for the second before the first must still give the same sequence.
        EXPECT_EQ(facts.legendInAnte(3, 2), mine[1]);
        EXPECT_EQ(facts.legendInAnte(3, 1), mine[0]);
    }
}

TEST(WeightsStart, ResetForgetsTheStartsAndLegendaries) {
    auto data = gameData(std::string(START_FIXTURE) + "soul 1\nlegendary Joker4 j_l1 j_l2 j_l3\n");
    auto program = compile("soul ante=2\nsoul ante=3-4", data);
    ASSERT_TRUE(program);
    Seed first("WFIRST");
    Seed second("WSECOND");
    Instance firstRun(first);
    Instance secondRun(second);
    Instance cleanRun(second);
    SeedFacts reused;
    SeedFacts clean;
    reused.reset(program.get(), &firstRun);
    reused.needPacks(5, 3);  // starts antes 1 to 5
    reused.legend(2);
    reused.legendInAnte(7, 2);
    // Reset onto another seed must drop every started ante and legendary of the first seed.
    reused.reset(program.get(), &secondRun);
    EXPECT_EQ(reused.antesStarted, 0);
    clean.reset(program.get(), &cleanRun);
    // Compared against a fresh SeedFacts on the same seed, antes asked in reverse.
    for (int a = 8; a >= 1; --a) EXPECT_EQ(reused.needPacks(a, 2), clean.needPacks(a, 2));
    for (int a = 1; a <= 8; ++a) {
        EXPECT_EQ(reused.smallTag[a], clean.smallTag[a]);
        EXPECT_EQ(reused.voucherOf[a], clean.voucherOf[a]);
        EXPECT_EQ(reused.bossOf[a], clean.bossOf[a]);
    }
    EXPECT_EQ(reused.legend(2), clean.legend(2));
    EXPECT_EQ(reused.legend(1), clean.legend(1));
    EXPECT_EQ(reused.legendInAnte(7, 2), clean.legendInAnte(7, 2));
    // Asking for the second legendary of ante 7 fills that ante's sequence with two.
    EXPECT_EQ(reused.anteLegends[7].size(), 2u);
    // The carried voucher and boss state must match a fresh run too.
    EXPECT_EQ(reused.ownedVouchers, clean.ownedVouchers);
    EXPECT_EQ(reused.bossUses, clean.bossUses);
}

}  // namespace
