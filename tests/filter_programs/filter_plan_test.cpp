// Tests of soul numbering, evaluation order, the per-ante plan and the checks across conditions.
#include <string>
#include <vector>

#include "filter_fixtures.h"

namespace {

// Kinds are compared as integers. From the tests below, the values are tag 0, voucher 1, pack 2,
// joker 3, soul 4, boss 5 and card 6.
std::vector<int32_t> kindsOf(const std::vector<Condition>& conditions) {
    std::vector<int32_t> kinds;
    for (const auto& c : conditions) kinds.push_back(static_cast<int32_t>(c.kind));
    return kinds;
}

// Souls on a single ante are numbered in input order, and packs=2 takes two slots. Ante 2 gets
// index 0 and slots 1-2, so soulsInAnte[2] is 3, and ante 4 restarts at 0. soulsBefore is the
// running total through each ante: 0 for antes 0 and 1, 3 from ante 2, 4 from ante 4.
TEST(FilterPlan, SoulIndicesOfSingleAntes) {
    auto p = compile("soul ante=2\nsoul ante=2 packs=2\nsoul ante=4");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->conditions[0].soulIndex, 0);
    EXPECT_EQ(p->conditions[1].soulIndex, 1);
    EXPECT_EQ(p->conditions[2].soulIndex, 0);
    EXPECT_EQ(p->plan.soulsInAnte[2], 3);
    EXPECT_EQ(p->plan.soulsInAnte[4], 1);
    EXPECT_EQ(p->plan.soulsBefore, (std::array<int32_t, 9>{0, 0, 3, 3, 4, 4, 4, 4, 4}));
    // With no size or from, an ante's Soul pack is a 5-card Arcana pack; an ante with no Souls has
    // kind None.
    EXPECT_EQ(p->plan.soulPackSize[2], 5);
    EXPECT_EQ(p->plan.soulPackKind[2], SoulPackKind::Arcana);
    EXPECT_EQ(p->plan.soulPackKind[3], SoulPackKind::None);
}

// Conditions with the same range share one numbering: 0, 1 (two packs), then 3. Conditions whose
// ranges differ each start at 0.
TEST(FilterPlan, SoulIndicesOfRanges) {
    auto same = compile("soul ante=1-2\nsoul ante=1-2 packs=2\nsoul ante=1-2");
    ASSERT_TRUE(same);
    EXPECT_EQ(same->conditions[0].soulIndex, 0);
    EXPECT_EQ(same->conditions[1].soulIndex, 1);
    EXPECT_EQ(same->conditions[2].soulIndex, 3);
    auto differ = compile("soul ante=1-2\nsoul ante=1-3\nsoul ante=2-3\nsoul ante=1");
    ASSERT_TRUE(differ);
    for (const auto& c : differ->conditions) EXPECT_EQ(c.soulIndex, 0);
    // Ranges never count towards an ante's own Souls.
    EXPECT_EQ(differ->plan.soulsInAnte[1], 1);
    EXPECT_EQ(differ->plan.soulsInAnte[2], 0);
    EXPECT_EQ(differ->plan.soulsBefore[8], 1);
}

// ordered runs boss, tags, voucher, pack, Souls, card, joker. Among the Souls, ante=1 comes before
// ante=1-3 because both start at ante 1 and it was written first.
TEST(FilterPlan, EvaluationOrder) {
    auto p = compile(
        "joker j_joker\nsoul ante=3\nboss bl_club\nsoul ante=1\ntag tag_charm\ncard c_fool\n"
        "pack p_arcana_normal\nvoucher v_telescope\nsoul ante=1-3\ntag tag_double");
    ASSERT_TRUE(p);
    EXPECT_EQ(kindsOf(p->ordered), (std::vector<int32_t>{5, 0, 0, 1, 2, 4, 4, 4, 6, 3}));
    // Tags keep their input order; Souls go by first ante, ties in input order.
    EXPECT_EQ(p->ordered[1].id, vanillaId("tag_charm"));
    EXPECT_EQ(p->ordered[2].id, vanillaId("tag_double"));
    EXPECT_EQ(p->ordered[5].anteFrom, 1);
    EXPECT_EQ(p->ordered[5].anteTo, 1);
    EXPECT_EQ(p->ordered[6].anteTo, 3);
    EXPECT_EQ(p->ordered[7].anteFrom, 3);
    // The input order is kept as it was written.
    EXPECT_EQ(kindsOf(p->conditions), (std::vector<int32_t>{3, 4, 5, 4, 0, 6, 2, 1, 4, 0}));

    auto example = compile("joker j_joker\nsoul ante=3\nboss bl_club\nsoul ante=1\ntag tag_charm");
    ASSERT_TRUE(example);
    EXPECT_EQ(kindsOf(example->ordered), (std::vector<int32_t>{5, 0, 4, 4, 3}));
    EXPECT_EQ(example->ordered[2].anteFrom, 1);
    EXPECT_EQ(example->ordered[3].anteFrom, 3);
}

// tagNeeded marks only antes holding a single-ante tag condition, here 2 and 5. Each last*Ante
// value takes the highest anteTo of its kind, and 0 means no condition of that kind.
TEST(FilterPlan, AnteStartFacts) {
    auto p = compile("tag tag_charm ante=2\ntag tag_double ante=5\nvoucher v_telescope ante=3-4\n"
                     "boss bl_club ante=1-6");
    ASSERT_TRUE(p);
    for (int a = 0; a <= 8; ++a) EXPECT_EQ(p->plan.tagNeeded[a], a == 2 || a == 5) << a;
    EXPECT_EQ(p->plan.lastTagAnte, 5);
    EXPECT_EQ(p->plan.lastVoucherAnte, 4);
    EXPECT_EQ(p->plan.lastBossAnte, 6);

    auto none = compile("pack p_arcana_normal ante=1-8");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->plan.lastTagAnte, 0);
    EXPECT_EQ(none->plan.lastVoucherAnte, 0);
    EXPECT_EQ(none->plan.lastBossAnte, 0);
}

// The built-in tables have three rarity pools, common first and rare third. Ante 2 needs the
// common pool for j_joker, and ante 3 adds rare for j_blueprint. Buffoon jokers set only the
// Buffoon flags, so the shop flags of ante 4 stay clear.
TEST(FilterPlan, JokersAndCards) {
    // j_joker is common, j_blueprint rare; j_ticket is common once enhanced
    // cards are assumed.
    auto p = compile(
        "assume enhanced\n"
        "joker j_joker ante=2-3\n"
        "joker j_blueprint ante=3 edition=e_foil\n"
        "joker j_ticket ante=4 from=buffoon packs=3\n"
        "joker j_blueprint ante=4 from=buffoon packs=2 edition=any\n"
        "joker j_blueprint ante=5 from=buffoon size=4 edition=e_base\n"
        "card c_fool ante=6 size=3\n"
        "card c_familiar ante=6 size=2 packs=3\n"
        "card c_mercury ante=6 from=shop\n"
        "card c_black_hole ante=7 from=spectral\n");
    ASSERT_TRUE(p);
    using Flags = std::vector<uint8_t>;
    EXPECT_EQ(p->plan.shopRarityNeeded[1], (Flags{0, 0, 0}));
    EXPECT_EQ(p->plan.shopRarityNeeded[2], (Flags{1, 0, 0}));
    EXPECT_EQ(p->plan.shopRarityNeeded[3], (Flags{1, 0, 1}));
    EXPECT_FALSE(p->plan.shopEditionNeeded[2]);
    EXPECT_TRUE(p->plan.shopEditionNeeded[3]);

    // Ante 4 takes the larger pack count, 3 from j_ticket over 2. edition=any leaves
    // buffoonEditionNeeded clear, while e_base in ante 5 sets it.
    EXPECT_EQ(p->plan.buffoonPackSize[4], 2);
    EXPECT_EQ(p->plan.buffoonPacks[4], 3);
    EXPECT_EQ(p->plan.buffoonRarityNeeded[4], (Flags{1, 0, 1}));
    EXPECT_FALSE(p->plan.buffoonEditionNeeded[4]);
    EXPECT_EQ(p->plan.buffoonPackSize[5], 4);
    EXPECT_EQ(p->plan.buffoonPacks[5], 1);
    EXPECT_TRUE(p->plan.buffoonEditionNeeded[5]);
    EXPECT_EQ(p->plan.shopRarityNeeded[4], (Flags{0, 0, 0}));

    // cardPackSize is indexed by source (shop, Arcana, Celestial, Spectral), with 0 for no pack.
    // shopCardNeeded is indexed by category, so the Planet c_mercury from the shop sets entry 1.
    // c_black_hole from Spectral packs in ante 7 takes the default size 4.
    EXPECT_EQ(p->plan.cardPackSize[6], (std::array<int32_t, 4>{0, 3, 0, 2}));
    EXPECT_EQ(p->plan.shopCardNeeded[6], (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(p->plan.cardPackSize[7], (std::array<int32_t, 4>{0, 0, 0, 4}));
    EXPECT_EQ(p->plan.cardPackSize[5], (std::array<int32_t, 4>{0, 0, 0, 0}));
}

// Without 'assume enhanced', j_ticket is refused at compile time. With it, j_ticket counts as
// common and flags pool 0 of ante 1.
TEST(FilterPlan, ShopJokerOutsideEveryAvailableListFlagsNoPool) {
    // Without the assumption j_ticket's entry is -1 in the id list: the
    // condition is explained away before any plan exists.
    EXPECT_NE(compileError("joker j_ticket"), "");
    auto p = compile("assume enhanced;joker j_ticket");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->plan.shopRarityNeeded[1], (std::vector<uint8_t>{1, 0, 0}));
}

struct Case {
    std::string filter;
    std::string error;
};

// Only the Showman pair message names a line. Only overlapping antes clash, so ranges 1-2 and ante
// 3 pass. A Soul pair is refused only between single antes; ranges such as 1-3 pass. The pair's
// reported line is its later condition, with comment lines counted. The order of checks is: the
// plan, then the Soul and card packs, then the pairs.
TEST(FilterPlan, ChecksAcrossConditions) {
    const std::vector<Case> cases = {
        {"joker j_joker from=buffoon ante=1-3\njoker j_joker from=buffoon size=4 ante=3",
         "Buffoon pack jokers in the same ante must use the same pack size"},
        {"joker j_joker from=buffoon ante=1-2\njoker j_joker from=buffoon size=4 ante=3", ""},
        {"joker j_joker from=buffoon\njoker j_blueprint from=buffoon size=2 packs=4", ""},
        {"soul\nsoul from=spectral",
         "soul conditions in the same ante must use the same kind of pack (Arcana or Spectral)"},
        {"soul size=3\nsoul from=spectral ante=1-2",
         "soul conditions in the same ante must use the same kind of pack (Arcana or Spectral)"},
        {"soul size=3\nsoul", "soul conditions in the same ante must use the same pack size"},
        {"soul size=3\nsoul ante=2", ""},
        {"card c_fool size=3\ncard c_magician ante=1-2",
         "card conditions in the same ante must use the same pack size for each kind of pack"},
        {"card c_fool size=3\ncard c_mercury", ""},
        {"card c_fool size=3\ncard c_fool from=shop within=4", ""},
        {"soul size=3\ncard c_fool",
         "soul and card conditions in the same ante must use the same size of Arcana pack"},
        {"soul size=3\ncard c_mercury size=3", ""},
        {"soul size=3\ncard c_fool size=3\ncard c_soul size=3", ""},
        {"soul from=spectral ante=2\ncard c_familiar size=2 ante=2",
         "soul and card conditions in the same ante must use the same size of Spectral pack"},
        {"soul from=spectral\ncard c_fool size=3", ""},
        // The lowest ante is reported, whatever the input order.
        {"soul size=3 ante=5\ncard c_fool ante=5\nsoul from=spectral ante=2\ncard c_familiar size=2 "
         "ante=2",
         "soul and card conditions in the same ante must use the same size of Spectral pack"},
        // Within the plan, the first condition in input order that clashes.
        {"soul size=3 ante=4\nsoul ante=4\njoker j_joker from=buffoon ante=2\njoker j_joker "
         "from=buffoon size=4 ante=2",
         "soul conditions in the same ante must use the same pack size"},
        // The plan is checked before the packs of souls and cards.
        {"soul size=3\ncard c_fool\nsoul size=5 ante=1",
         "soul conditions in the same ante must use the same pack size"},
        {"soul legendary=j_perkeo\n# between\nsoul legendary=j_perkeo ante=3",
         "line 3: 'j_perkeo' can't come from The Soul twice in one run without Showman (add 'assume "
         "showman')"},
        {"soul legendary=j_perkeo\nsoul legendary=j_perkeo", "line 2: 'j_perkeo' can't come from The "
                                                             "Soul twice in one run without Showman "
                                                             "(add 'assume showman')"},
        {"soul legendary=j_perkeo\nsoul legendary=j_perkeo ante=3\nassume showman", ""},
        {"soul legendary=j_perkeo\nsoul legendary=j_perkeo ante=1-3", ""},
        {"soul legendary=j_perkeo\nsoul legendary=j_caino\nsoul ante=2", ""},
        // The pair check comes after the pack checks.
        {"soul legendary=j_perkeo\nsoul legendary=j_perkeo ante=2\nsoul size=3 ante=2",
         "soul conditions in the same ante must use the same pack size"},
        // The first pair found, by its first condition.
        {"soul legendary=j_caino\nsoul legendary=j_perkeo\nsoul legendary=j_perkeo ante=2\nsoul "
         "legendary=j_caino ante=4",
         "line 4: 'j_caino' can't come from The Soul twice in one run without Showman (add 'assume "
         "showman')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(compileError(c.filter), c.error);
    }
}

// The streams a scan primes before it has learned any: those the first
// condition matched opens, at most six, and none in weights mode.
TEST(FilterPlan, LikelyStreamsOfTheFirstCondition) {
    struct Case {
        const char* filter;
        std::vector<std::string> keys;
    };
    // Keys come from the first condition in evaluation order, so the tag-and-boss case gives the
    // boss key. A shop joker gives three keys per ante, and the list stops at six, so ante=1-8
    // yields the same list as 1-2. A Buffoon pack joker gives none.
    const Case cases[] = {
        {"joker j_blueprint within=10 ante=1-2",
         {"cdt1", "rarity1sho", "Joker3sho1", "cdt2", "rarity2sho", "Joker3sho2"}},
        {"soul legendary=j_perkeo ante=1", {"soul_Tarot1"}},
        {"tag tag_charm ante=1; boss bl_club ante=2", {"boss"}},
        {"voucher v_grabber ante=1-2", {"Voucher1", "Voucher2"}},
        {"joker j_egg from=buffoon packs=2 ante=1", {}},
        {"joker j_blueprint within=10 ante=1-8", {"cdt1", "rarity1sho", "Joker3sho1", "cdt2", "rarity2sho", "Joker3sho2"}},
    };
    for (const Case& c : cases) {
        auto program = compile(c.filter);
        ASSERT_TRUE(program) << c.filter;
        EXPECT_EQ(program->plan.likelyStreams, c.keys) << c.filter;
    }
}

}  // namespace
