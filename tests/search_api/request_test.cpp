// Request checks: the parameter record into a FilterConfig, seed texts and the last error.
#include <gtest/gtest.h>

#include <thread>

#include "search_api/request.h"

namespace {

// Builds a zero-initialised record with only the API version set, so every text pointer is NULL
// and every flag is 0; each case then changes just the field it tests, and the default of 4 is the
// top of the range 1 to 4 that the version messages name.
zn_params record(int32_t version = 4) {
    zn_params p{};
    p.apiVersion = version;
    return p;
}

TEST(BuildConfig, FailuresInCheckOrder) {
    struct Case {
        const char* name;
        zn_params params;
        const char* error;
    };
    // Copies a version-4 record and applies one change to it; the generic lambda accepts each
    // case's own lambda type.
    auto with = [](auto change) {
        zn_params p = record();
        change(p);
        return p;
    };
    // Each case holds two or more fields that could fail, and the expected message shows which
    // check runs first; a NULL error means only the prefix of the game-data reader's message is
    // compared.
    const Case cases[] = {
        {"version 0", record(0), "API version mismatch: mod sent 0, library supports 1 to 4"},
        {"version -7", record(-7), "API version mismatch: mod sent -7, library supports 1 to 4"},
        {"version 5", record(5), "API version mismatch: mod sent 5, library supports 1 to 4"},
        {"tag in lower case", with([](zn_params& p) { p.tag = "charm tag"; }), "unknown tag 'charm tag'"},
        {"voucher after a valid tag",
         with([](zn_params& p) {
             // A valid tag lets the check reach the voucher; the bad pack is never reported, so
             // the voucher failure ends the checks before the pack is read.
             p.tag = "tag_charm";
             p.voucher = "v_nothing";
             p.pack = "not looked at";
         }),
         "unknown voucher 'v_nothing'"},
        {"pack", with([](zn_params& p) { p.pack = "p_none"; }), "unknown pack 'p_none'"},
        {"version 3 broken game data",
         with([](zn_params& p) {
             // Version 3 is the first that reads the game-data text; the same broken text passes
             // at version 2 in VersionsGateTheTexts.
             p.apiVersion = 3;
             p.gameDataText = "not game data";
         }),
         nullptr},
        {"filter", with([](zn_params& p) { p.filterText = "tag nothing"; }), "custom filter, line 1: unknown tag 'nothing'"},
    };
    for (const Case& c : cases) {
        FilterConfig config;
        EXPECT_FALSE(buildConfig(&c.params, config)) << c.name;
        if (c.error) {
            EXPECT_EQ(lastError(), c.error) << c.name;
        } else {
            // The reader's own message, without the filter prefix.
            EXPECT_EQ(lastError().rfind("game data, line ", 0), 0u) << lastError();
        }
    }
    // A NULL record fails before any field is read.
    FilterConfig config;
    EXPECT_FALSE(buildConfig(nullptr, config));
    EXPECT_EQ(lastError(), "params is NULL");
}

// The tag is accepted both by its display name and by its key; souls of -3 come out as 0, and the
// flags 2 and -1 both read as true, so any nonzero flag turns the option on.
TEST(BuildConfig, CriteriaAndFlags) {
    zn_params p = record();
    p.tag = "Charm Tag";
    p.souls = -3;
    p.observatory = 2;
    p.burglar = -1;
    FilterConfig byName;
    ASSERT_TRUE(buildConfig(&p, byName));
    p.tag = "tag_charm";
    FilterConfig byKey;
    ASSERT_TRUE(buildConfig(&p, byKey));
    EXPECT_EQ(byName.tag, Charm_Tag);
    EXPECT_EQ(byKey.tag, Charm_Tag);
    EXPECT_EQ(byKey.souls, 0);
    EXPECT_TRUE(byKey.observatory);
    EXPECT_TRUE(byKey.burglar);
    EXPECT_FALSE(byKey.perkeo);
    EXPECT_TRUE(byKey.hasFixedCriteria());

    // An empty tag string counts as no tag: no fixed criteria and no program.
    zn_params empty = record();
    empty.tag = "";
    FilterConfig none;
    ASSERT_TRUE(buildConfig(&empty, none));
    EXPECT_FALSE(none.hasFixedCriteria());
    EXPECT_EQ(none.program, nullptr);
}

// At version 1 both the filter and the game-data text are ignored, even broken ones; at version 2
// only the filter is read.
TEST(BuildConfig, VersionsGateTheTexts) {
    zn_params p = record(1);
    p.filterText = "tag nothing";
    p.gameDataText = "broken";
    FilterConfig v1;
    EXPECT_TRUE(buildConfig(&p, v1));
    EXPECT_EQ(v1.program, nullptr);

    p.apiVersion = 2;
    p.filterText = "tag tag_charm";
    FilterConfig v2;
    ASSERT_TRUE(buildConfig(&p, v2));  // the game-data text is not read below version 3
    ASSERT_NE(v2.program, nullptr);
    EXPECT_EQ(v2.program->conditions.size(), 1u);

    // A filter with only an assumption and no condition builds no program.
    p.filterText = "assume showman";
    FilterConfig onlyAssumption;
    ASSERT_TRUE(buildConfig(&p, onlyAssumption));
    EXPECT_EQ(onlyAssumption.program, nullptr);
    EXPECT_FALSE(onlyAssumption.hasFixedCriteria());
}

// The failure's message survives the later success, so callers must read the last error only after
// a failing call.
TEST(LastError, SuccessNeverClearsIt) {
    FilterConfig config;
    zn_params bad = record(9);
    EXPECT_FALSE(buildConfig(&bad, config));
    zn_params good = record();
    EXPECT_TRUE(buildConfig(&good, config));
    EXPECT_EQ(lastError(), "API version mismatch: mod sent 9, library supports 1 to 4");
}

// Each thread keeps its own last error; a thread that has made no call sees an empty one.
TEST(LastError, IsPerThread) {
    std::string first, second, fresh;
    std::thread a([&] {
        FilterConfig c;
        zn_params p = record(0);
        buildConfig(&p, c);
        first = lastError();
    });
    std::thread b([&] {
        FilterConfig c;
        zn_params p = record();
        p.pack = "nope";
        buildConfig(&p, c);
        second = lastError();
    });
    std::thread f([&] { fresh = lastError(); });
    a.join();
    b.join();
    f.join();
    EXPECT_EQ(first, "API version mismatch: mod sent 0, library supports 1 to 4");
    EXPECT_EQ(second, "unknown pack 'nope'");
    EXPECT_EQ(fresh, "");
}

// Valid seeds have 1 to 8 characters from 1-9 and A-Z: "0", lower case, spaces, nine characters,
// non-ASCII bytes, the empty text and NULL are all rejected.
TEST(ValidSeedText, Cases) {
    for (const char* ok : {"A", "ZZZZZZZZ", "1", "7NQ1Z"}) EXPECT_TRUE(validSeedText(ok)) << ok;
    for (const char* bad : {"", "123456789", "a1", "0", "A B", "\x80", "A\xC3\xA9"})
        EXPECT_FALSE(validSeedText(bad)) << bad;
    EXPECT_FALSE(validSeedText(nullptr));
}

}  // namespace
