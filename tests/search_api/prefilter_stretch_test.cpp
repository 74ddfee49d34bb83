// Stretches: runStretch gives exactly the verdicts of Prefilter::run batch by
// batch, over millions of consecutive seeds of every length and across the
// end of the seed space.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game_model/items.h"
#include "search_api/prefilter.h"

namespace {

FilterConfig withProgram(const std::string& filter, const std::string& gameData = "") {
    std::string error;
    std::shared_ptr<const GameData> data;
    if (!gameData.empty()) {
        data = GameData::parse(gameData, error);
        EXPECT_TRUE(data) << error;
    }
    FilterConfig config;
    config.program = FilterProgram::parse(filter, error, data);
    EXPECT_TRUE(config.program) << error;
    return config;
}

// Compares count verdicts from `start` on; the stretch lengths vary from 1 to
// MAX_STRETCH so that stretches begin and end anywhere in a run of seeds.
void expectSameVerdicts(const Prefilter& prefilter, long long start, long long count, const std::string& what) {
    Seed batches(start), stretches(start);
    Prefilter::Stretch scratch;
    bool byStretch[Prefilter::MAX_STRETCH];
    long long done = 0, survivors = 0;
    unsigned lengthState = 12345;
    while (done < count) {
        lengthState = lengthState * 1103515245u + 12345u;
        int n = 1 + static_cast<int>((lengthState >> 16) % Prefilter::MAX_STRETCH);
        if (lengthState & 0x10000000u) n = Prefilter::MAX_STRETCH;  // mostly full stretches
        prefilter.runStretch(stretches, n, byStretch, scratch);
        // The key states a stretch hands to its survivors' runs are the
        // streams' start states (checked on a sample of lanes).
        if (scratch.stateKey) {
            for (int i = static_cast<int>(done % 97); i < n; i += 97) {
                if (start + done + i > SEED_SPACE_SIZE) continue;
                Seed seed(start + done + i);
                ASSERT_EQ(doubleBits(scratch.keyState[i]), doubleBits(pseudohash(*scratch.stateKey + seed.tostring())))
                    << what << ": position " << (start + done + i);
            }
        }
        for (int b = 0; b < n; b += Prefilter::MAX_LANES) {
            const int lanes = std::min(Prefilter::MAX_LANES, n - b);
            bool byBatch[Prefilter::MAX_LANES];
            prefilter.run(batches, lanes, byBatch);
            for (int i = 0; i < lanes; ++i) {
                ASSERT_EQ(byBatch[i], byStretch[b + i])
                    << what << ": position " << (start + done + b + i) << " of a stretch of " << n;
                survivors += byBatch[i];
            }
        }
        ASSERT_EQ(stretches.getID(), batches.getID()) << what;
        done += n;
    }
    EXPECT_GT(survivors, 0) << what;
    EXPECT_LT(survivors, count) << what;
}

// Starts: the shortest seeds, 8-character runs cut anywhere, and the end of
// the space, where the walk passes the empty seed and starts again at "1".
const long long STARTS[] = {1, 37, 1892332262LL, 66231629136LL * 17 + 5, 2318107019760LL - 300000};

TEST(PrefilterStretch, SameVerdictsAsBatchesForFixedCriteria) {
    struct Case {
        const char* what;
        Item tag, voucher, pack;
        bool observatory;
    } cases[] = {
        {"tag", Charm_Tag, RETRY, RETRY, false},
        {"voucher", RETRY, Telescope, RETRY, false},
        {"pack", RETRY, RETRY, Mega_Buffoon_Pack, false},
        {"all three", Double_Tag, Grabber, Arcana_Pack, false},
        {"observatory and tag", Charm_Tag, RETRY, Jumbo_Spectral_Pack, true},
    };
    for (const Case& c : cases) {
        FilterConfig config;
        config.tag = c.tag;
        config.voucher = c.voucher;
        config.pack = c.pack;
        config.observatory = c.observatory;
        const Prefilter prefilter(config);
        ASSERT_FALSE(prefilter.checks.empty()) << c.what;
        for (long long start : STARTS) expectSameVerdicts(prefilter, start, 250000, c.what);
    }
}

// Program checks: the pack decided by the pack steps, two checks of one kind
// (fixed and program), and the "?" tags that only "assume enhanced" admits.
TEST(PrefilterStretch, SameVerdictsAsBatchesForProgramChecks) {
    FilterConfig config = withProgram("tag tag_double blind=small; voucher v_hone; pack p_arcana_normal within=2");
    {
        const Prefilter prefilter(config);
        ASSERT_EQ(prefilter.checks.size(), 3u);
        for (long long start : STARTS) expectSameVerdicts(prefilter, start, 200000, "program");
    }
    config.tag = Double_Tag;  // a second tag check, of the same roll
    {
        const Prefilter prefilter(config);
        for (long long start : STARTS) expectSameVerdicts(prefilter, start, 100000, "program and fixed tag");
    }
    std::string text = GameData::vanilla()->toText();
    const std::string line = "\ntags 1 ";
    const size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + line.size(), "tag_x? ");  // an enhanced-only tag first in the ante-1 list
    for (const char* filter : {"tag tag_charm blind=small", "assume enhanced\ntag tag_charm blind=small"}) {
        const Prefilter prefilter(withProgram(filter, text));
        ASSERT_EQ(prefilter.checks.size(), 1u) << filter;
        for (long long start : STARTS) expectSameVerdicts(prefilter, start, 100000, filter);
    }
}

TEST(PrefilterStretch, NoChecksPassesEverySeedAndAdvances) {
    const Prefilter prefilter{FilterConfig()};
    Seed seed(2318107019760LL - 10);
    Prefilter::Stretch scratch;
    bool pass[Prefilter::MAX_STRETCH];
    prefilter.runStretch(seed, 40, pass, scratch);
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(pass[i]);
    EXPECT_EQ(seed.getID(), 29);  // past the end, the empty seed and 1 .. 28
}

}  // namespace
