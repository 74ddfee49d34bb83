// The Prefilter: its checks, its first draws against the run simulator, and
// that it never rejects a seed the full check accepts.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game_model/instance.h"
#include "game_model/pools.h"
#include "search_api/legacy_filter.h"
#include "search_api/prefilter.h"

namespace {

// The starts cover the shortest seeds, a spread of lengths, and 5000 positions before the end of
// the seed space.
const long long STARTS[] = {1, 3, 37, 1300, 44000, 1600000, 56000000, 1900000000LL, 2318107019760LL - 5000};

TEST(Prefilter, NoCriteriaNoChecks) {
    FilterConfig none;
    Prefilter prefilter(none);
    EXPECT_TRUE(prefilter.checks.empty());
    EXPECT_TRUE(prefilter.keyLengths.empty());
    Seed seed(100LL);
    bool pass[8];
    prefilter.run(seed, 8, pass);
    for (bool p : pass) EXPECT_TRUE(p);
    // Eight passes advance the walker by eight, from 100 to 108.
    EXPECT_EQ(seed.getID(), 108);
}

TEST(Prefilter, ChecksFromFixedCriteria) {
    FilterConfig config;
    config.pack = Jumbo_Buffoon_Pack;
    config.tag = Charm_Tag;
    config.observatory = true;
    config.voucher = Clearance_Sale;  // ignored beside observatory
    Prefilter prefilter(config);
    const GameData& data = *prefilter.data;
    // With observatory set, the voucher check targets Telescope rather than Clearance_Sale. The
    // checks come in the order tag, voucher, pack.
    ASSERT_EQ(prefilter.checks.size(), 3u);
    EXPECT_EQ(prefilter.checks[0].kind, Prefilter::TAG);
    EXPECT_EQ(prefilter.checks[0].id, data.idOf("tag_charm"));
    EXPECT_EQ(prefilter.checks[1].kind, Prefilter::VOUCHER);
    EXPECT_EQ(prefilter.checks[1].id, data.idOf("v_telescope"));
    EXPECT_EQ(prefilter.checks[2].kind, Prefilter::PACK);
    EXPECT_EQ(prefilter.keyLengths, (std::vector<int32_t>{4, 14, 8, 18, 10}));

    FilterConfig notATag;
    // Perkeo is a joker, so no tag key exists for it and no check is made.
    notATag.tag = Perkeo;  // a name of another kind: no key, so no check
    EXPECT_TRUE(Prefilter(notATag).checks.empty());
}

// The first draws the prefilter computes are the simulator's first draws.
TEST(Prefilter, FirstRollsEqualTheRunSimulator) {
    FilterConfig none;
    Prefilter prefilter(none);
    for (long long start : STARTS) {
        for (Prefilter::Kind kind : {Prefilter::TAG, Prefilter::VOUCHER, Prefilter::PACK}) {
            Seed walker(start);
            for (int batch = 0; batch < 250; ++batch) {
                // firstRolls advances the walker, so the batch's first position is taken
                // beforehand to rebuild each lane's seed.
                long long first = walker.getID();
                Item items[8];
                bool known[8];
                prefilter.firstRolls(kind, walker, 8, items, known);
                for (int i = 0; i < 8; ++i) {
                    Seed seed(first + i);
                    Instance run(seed);
                    // The locks and first-pack flag are set the same way as in the legacy filter
                    // tests.
                    for (Item item : FRESH_RUN_LOCKS) run.locked[item] = true;
                    run.generatedFirstPack = true;
                    Item expected = kind == Prefilter::TAG       ? run.nextTag(1)
                                    : kind == Prefilter::VOUCHER ? run.nextVoucher(1)
                                                                 : run.nextPack(1);
                    // Only draws the prefilter marks as known are compared; lanes it leaves
                    // undecided are not checked.
                    if (known[i]) {
                        ASSERT_EQ(items[i], expected) << seed.tostring() << " kind " << static_cast<int>(kind);
                    }
                }
            }
        }
    }
}

struct Share {
    long long passed = 0, total = 0;
};

// Every seed the prefilter rejects, the full check rejects too.
Share expectSound(const FilterConfig& config, int batchesPerStart) {
    Prefilter prefilter(config);
    Share share;
    for (long long start : STARTS) {
        Seed walker(start);
        for (int b = 0; b < batchesPerStart; ++b) {
            long long first = walker.getID();
            // Batch sizes cycle through 1 to 8.
            int n = 1 + (b % 8);
            bool pass[8];
            prefilter.run(walker, n, pass);
            for (int i = 0; i < n; ++i) {
                ++share.total;
                share.passed += pass[i];
                // Soundness only needs rejected seeds to fail the full check; a passed seed may
                // still fail it.
                if (pass[i]) continue;
                Seed seed(first + i);
                Instance run(seed);
                EXPECT_EQ(zarnithFilter(run, config), 0) << seed.tostring();
            }
            // Once the walk has passed the end of the space onto the empty seed, it is stepped on
            // so the next batch starts at a real seed.
            if (walker.getID() == 0) walker.next();
        }
    }
    return share;
}

std::vector<FilterConfig> fixedCriteriaCases() {
    std::vector<FilterConfig> cases(5);
    cases[0].tag = Charm_Tag;
    cases[1].voucher = Hieroglyph;
    cases[2].voucher = Petroglyph;  // locked in a fresh run: only undecided draws pass
    cases[3].pack = Arcana_Pack;
    cases[4].tag = Double_Tag;
    cases[4].observatory = true;
    cases[4].pack = Buffoon_Pack;
    return cases;
}

// Millions of seeds per request; run with VELTRANE_LONG_TESTS=1 (CI does).
TEST(Prefilter, LongNeverRejectsOverMillionsOfSeeds) {
    const char* enabled = std::getenv("VELTRANE_LONG_TESTS");
    // The test runs only when the variable equals exactly "1"; any other value skips it.
    if (!enabled || std::string(enabled) != "1") GTEST_SKIP() << "set VELTRANE_LONG_TESTS=1 to run";
    for (const FilterConfig& config : fixedCriteriaCases()) {
        Share share = expectSound(config, 50000);
        // 9 starts × 50000 batches × an average batch size of 4.5 gives 2,025,000 seeds, just
        // above the bound.
        EXPECT_GT(share.total, 2000000);
    }
}

TEST(Prefilter, NeverRejectsWhatTheFullCheckAccepts) {
    FilterConfig tag;
    tag.tag = Charm_Tag;
    FilterConfig voucher;
    voucher.voucher = Hieroglyph;
    FilterConfig upgrade;
    upgrade.voucher = Petroglyph;  // locked in a fresh run: only undecided draws pass
    FilterConfig pack;
    pack.pack = Arcana_Pack;
    FilterConfig all;
    all.tag = Double_Tag;
    all.observatory = true;
    all.pack = Buffoon_Pack;
    for (const FilterConfig* config : {&tag, &voucher, &upgrade, &pack, &all}) {
        Share share = expectSound(*config, 2500);
        // The prefilter must reject at least one seed, or it would be checking nothing.
        EXPECT_LT(share.passed, share.total);
        std::printf("prefilter pass share: %.4f\n", static_cast<double>(share.passed) / share.total);
    }
}

// A program compiled against parsed game data: the fixed criteria, which
// describe the unmodded game, give no checks there.
FilterConfig withParsedData(const std::string& text, const std::string& filter) {
    std::string error;
    auto data = GameData::parse(text, error);
    EXPECT_TRUE(data) << error;
    auto program = FilterProgram::parse(filter, error, data);
    EXPECT_TRUE(program) << error;
    FilterConfig config;
    config.program = std::move(program);
    return config;
}

TEST(Prefilter, CustomGameDataDropsFixedCriteria) {
    // Re-parsing the vanilla text yields a distinct GameData object. The prefilter then drops the
    // fixed tag and observatory criteria, even though the content is the same.
    FilterConfig config = withParsedData(GameData::vanilla()->toText(), "boss bl_hook ante=2");
    config.tag = Charm_Tag;
    config.observatory = true;
    Prefilter prefilter(config);
    EXPECT_NE(prefilter.data.get(), GameData::vanilla().get());
    EXPECT_TRUE(prefilter.checks.empty());
}

TEST(Prefilter, WeightsModeIsNeverPrefiltered) {
    // With the weights line set, nothing is prefiltered. The program and the fixed tag both give
    // no checks, and the tag pool and key lengths stay empty.
    const char* text = R"(gamedata 1
weights 1
tags 1 tag_a tag_b
voucher v_a 1 1
firstpack p_a
pack 0 p_a
pack 0.5 p_b
rarity 0 Pool j_a
edition 0.9 e_foil
legendary Leg j_l1
boss bl_a 1357
packlist p_a p_b
shoptype Joker 20
)";
    FilterConfig config = withParsedData(text, "tag tag_a blind=small\nvoucher v_a");
    config.tag = Charm_Tag;
    Prefilter prefilter(config);
    EXPECT_TRUE(prefilter.checks.empty());
    EXPECT_TRUE(prefilter.tagPool.empty());
    EXPECT_TRUE(prefilter.keyLengths.empty());
}

// The built-in text with its lines edited: a way to make fixtures that differ
// from the unmodded game in one point.
std::string editedBuiltin(const std::vector<std::pair<std::string, std::string>>& edits) {
    std::string text = GameData::vanilla()->toText();
    for (const auto& edit : edits) {
        // Only the first occurrence of each search text is replaced.
        size_t at = text.find(edit.first);
        EXPECT_NE(at, std::string::npos) << edit.first;
        if (at != std::string::npos) text.replace(at, edit.first.size(), edit.second);
    }
    return text;
}

// Seeds the prefilter rejects never match the program.
void expectProgramSound(const std::string& gameData, const std::string& filter, int batchesPerStart) {
    FilterConfig config = withParsedData(gameData, filter);
    ASSERT_TRUE(config.program);
    Prefilter prefilter(config);
    ASSERT_FALSE(prefilter.checks.empty()) << filter;
    long long passed = 0, total = 0;
    for (long long start : STARTS) {
        Seed walker(start);
        // The walk stops once it reaches id 0, the empty seed past the end of the space.
        for (int b = 0; b < batchesPerStart && walker.getID() != 0; ++b) {
            long long first = walker.getID();
            // For b from 0 to 7 the sizes run 1, 6, 3, 8, 5, 2, 7, 4.
            int n = 1 + (b * 5) % 8;
            bool pass[8];
            prefilter.run(walker, n, pass);
            // Lanes past SEED_SPACE_SIZE have no seed to test and are skipped.
            for (int i = 0; i < n && first + i <= SEED_SPACE_SIZE; ++i) {
                ++total;
                passed += pass[i];
                if (pass[i]) continue;
                Seed seed(first + i);
                ASSERT_FALSE(config.program->matches(seed)) << seed.tostring() << " " << filter;
            }
        }
    }
    EXPECT_LT(passed, total) << filter;
}

TEST(Prefilter, ProgramChecksNeverRejectAMatch) {
    const std::string builtin = GameData::vanilla()->toText();
    // The fixtures are three edited copies of the built-in text, each differing from the unmodded
    // game in one line.
    const std::string pad0 = editedBuiltin({{"pad 1", "pad 0"}});
    // Charm Tag marked as needing an enhanced card in ante 1.
    const std::string enhancedTag = editedBuiltin({{"tag_coupon tag_double", "tag_coupon? tag_double"}});
    const std::string noFirstPack = editedBuiltin({{"firstpack p_buffoon_normal\n", ""}});
    struct Case {
        const std::string* data;
        const char* filter;
    } cases[] = {
        {&builtin, "tag tag_charm blind=small"},
        {&builtin, "voucher v_hone\ntag tag_double blind=small"},
        {&builtin, "pack p_arcana_mega within=2"},
        {&pad0, "tag tag_juggle blind=small"},
        {&pad0, "voucher v_telescope"},
        {&enhancedTag, "tag tag_coupon blind=small\nassume enhanced"},
        {&enhancedTag, "tag tag_double blind=small"},
        {&noFirstPack, "pack p_buffoon_jumbo within=1"},
        {&noFirstPack, "pack p_celestial_normal within=1\nvoucher v_grabber"},
    };
    // Each case runs 600 batches per start and must reject some seeds without ever rejecting a
    // match.
    for (const Case& c : cases) expectProgramSound(*c.data, c.filter, 600);
}

}  // namespace
