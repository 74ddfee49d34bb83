// The matcher: one condition at one ante, whole programs on the thread-local facts, and the start prediction.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "facts_fixtures.h"
#include "filter_fixtures.h"
#include "filter_programs/seed_facts.h"

namespace {

TEST(Matcher, AProgramWithoutConditionsMatchesEverySeed) {
    auto program = compile("# nothing but a comment\nassume showman");
    ASSERT_TRUE(program);
    for (long long position : spreadSeeds(20, 41)) {
        Seed seed(position);
        EXPECT_TRUE(program->matches(seed));
    }
}

// Facts with a shop of ante 1 already in place, so holdsAt reads only them.
struct PlacedShop {
    std::unique_ptr<FilterProgram> program = everythingProgram();
    Seed seed{std::string("SHOP")};
    Instance run{seed};
    SeedFacts facts;

    explicit PlacedShop(std::vector<SeedFacts::Card> cards) {
        facts.reset(program.get(), &run);
        facts.needShop(1, 0);
        facts.shop[1].cards = std::move(cards);
    }
};

TEST(Matcher, AJokerEditionMustBeOnTheSameCard) {
    const int32_t joker = vanillaId("j_joker"), foil = vanillaId("e_foil"), other = vanillaId("j_greedy_joker");
    Condition c;
    c.kind = ConditionKind::Joker;
    c.id = joker;
    c.within = 2;
    c.editionAny = 0;
    c.edition = foil;
    // The joker has no edition (-1) and the foil is on another card, so an edition found elsewhere
    // in the shop must not satisfy the joker's edition.
    EXPECT_FALSE(PlacedShop({{joker, -1}, {other, foil}}).facts.holdsAt(c, 1));
    // Here the foil joker is the second card, which `within = 2` still reaches, so the condition
    // holds.
    EXPECT_TRUE(PlacedShop({{other, foil}, {joker, foil}}).facts.holdsAt(c, 1));
    c.within = 1;
    // With `within = 1` only the first card is read, and that card is a different joker.
    EXPECT_FALSE(PlacedShop({{other, foil}, {joker, foil}}).facts.holdsAt(c, 1)) << "only the first card counts";
    c.edition = -1;  // e_base
    c.within = 2;
    // An edition of -1 asks for a joker without an edition, and the second card is exactly that.
    EXPECT_TRUE(PlacedShop({{other, foil}, {joker, -1}}).facts.holdsAt(c, 1));
    // `editionAny = 1` ignores the edition field, so a foil joker matches although the condition
    // still asks for -1.
    c.editionAny = 1;
    EXPECT_TRUE(PlacedShop({{other, foil}, {joker, foil}}).facts.holdsAt(c, 1));

    // A shop card condition does not look at the edition.
    Condition card;
    card.kind = ConditionKind::Card;
    card.id = vanillaId("c_fool");
    card.within = 2;
    EXPECT_TRUE(PlacedShop({{joker, foil}, {card.id, foil}}).facts.holdsAt(card, 1));
}

TEST(Matcher, CountsOfZeroNeverHold) {
    auto program = everythingProgram();
    Seed seed("ZERO1");
    Instance run(seed);
    SeedFacts facts;
    facts.reset(program.get(), &run);
    Condition c;
    c.kind = ConditionKind::Joker;
    c.id = -1;  // would equal a card that was not identified
    // With `within = 0` no shop card is read, so even an id of -1 finds nothing to match.
    c.within = 0;
    EXPECT_FALSE(facts.holdsAt(c, 2));
    // As a Buffoon-pack condition with one pack of size 0, no joker is drawn at all.
    c.fromBuffoon = 1;
    c.packs = 1;
    c.size = 0;
    EXPECT_FALSE(facts.holdsAt(c, 2));
    Condition card;
    card.kind = ConditionKind::Card;
    // An Arcana-pack card condition with 0 packs draws no card.
    card.source = CardSource::Arcana;
    card.packs = 0;
    card.id = -1;
    EXPECT_FALSE(facts.holdsAt(card, 2));
    // The same card condition in the shop with `within = 0` reads no shop card.
    card.source = CardSource::Shop;
    card.within = 0;
    EXPECT_FALSE(facts.holdsAt(card, 2));
    Condition unknown;
    // A kind value outside the declared enumerators reaches no branch that can hold.
    unknown.kind = static_cast<ConditionKind>(7);
    EXPECT_FALSE(facts.holdsAt(unknown, 1));
    // Antes 0 and 9 lie on either side of the 1 to 8 the other tests use, and neither holds.
    EXPECT_FALSE(facts.holdsAt(c, 0));
    EXPECT_FALSE(facts.holdsAt(c, 9));
}

TEST(Matcher, TagBlinds) {
    auto program = everythingProgram();
    int smallOnly = 0;
    for (long long position : spreadSeeds(300, 42)) {
        Seed seed(position);
        Instance run(seed);
        SeedFacts facts;
        facts.reset(program.get(), &run);
        facts.needTags();
        for (int a = 1; a <= 3; ++a) {
            Condition c;
            c.kind = ConditionKind::Tag;
            // The id is taken from the big blind's own tag, so the Big and Either checks must hold
            // by construction.
            c.id = facts.bigTag[a];
            c.blind = Blind::Big;
            EXPECT_TRUE(facts.holdsAt(c, a));
            c.blind = Blind::Either;
            EXPECT_TRUE(facts.holdsAt(c, a));
            c.blind = Blind::Small;
            // Small holds only where both blinds of the ante happened to draw the same tag.
            EXPECT_EQ(facts.holdsAt(c, a), facts.smallTag[a] == facts.bigTag[a]);
            smallOnly += facts.smallTag[a] != facts.bigTag[a];
        }
    }
    // At least one ante must have two different tags; otherwise the Small check above would never
    // meet a false case.
    EXPECT_GT(smallOnly, 0);
}

TEST(Matcher, SoulForAnyLegendaryDrawsNoLegendary) {
    auto program = compile("soul ante=1-8");
    ASSERT_TRUE(program);
    int held = 0;
    for (long long position : spreadSeeds(2000, 43)) {
        Seed seed(position);
        Instance run(seed);
        SeedFacts facts;
        facts.reset(program.get(), &run);
        // The condition has no legendary, so it is checked at every ante without naming one.
        for (int a = 1; a <= 8; ++a) held += facts.holdsAt(program->conditions[0], a);
        // A Soul condition for any legendary leaves `legends` and `soulEditions` unfilled, so
        // holding it costs no legendary draw.
        EXPECT_TRUE(facts.legends.empty());
        for (int a = 1; a <= 8; ++a) EXPECT_TRUE(facts.soulEditions[a].empty());
    }
    // Some seed must hold, or the emptiness checks above would show nothing.
    EXPECT_GT(held, 0);
}

TEST(Matcher, SingleAnteSoulsSkipTheSoulsOfEarlierAntesAndRangesStartAtTheFirst) {
    // Ante 1 claims one Soul, so ante 2's condition reads the run's second
    // legendary; the range condition reads the first.
    auto program = compile("soul ante=1\nsoul ante=2 legendary=j_perkeo\nsoul ante=2-3 legendary=j_caino");
    ASSERT_TRUE(program);
    const Condition& single = program->conditions[1];
    const Condition& range = program->conditions[2];
    int singles = 0, ranges = 0;
    for (long long position : spreadSeeds(20000, 44)) {
        Seed seed(position);
        Instance run(seed);
        SeedFacts facts;
        facts.reset(program.get(), &run);
        if (facts.holdsAt(single, 2)) {
            ++singles;
            // `legend(2)` is the run's second legendary, the one left after ante 1's Soul has
            // claimed the first.
            EXPECT_EQ(facts.legend(2), single.id);
        }
        if (facts.holdsAt(range, 2)) {
            ++ranges;
            // The range condition is compared against the run's first legendary, `legend(1)`.
            EXPECT_EQ(facts.legend(1), range.id);
        }
    }
    EXPECT_GT(singles, 0);
    EXPECT_GT(ranges, 0);
}

TEST(Matcher, MatchesIsTheConjunctionOfItsConditions) {
    const char* programs[] = {
        "tag tag_double ante=1-4\nboss bl_hook ante=1-3",
        "voucher v_hone ante=1-3\njoker j_joker within=8 ante=1-2",
        "pack p_arcana_jumbo within=4 ante=2-3\ncard c_fool from=arcana packs=2 ante=1-2",
        "soul ante=1-4\ncard c_pluto from=shop within=6 ante=1",
        "joker j_greedy_joker from=buffoon packs=2 ante=1-3\ntag tag_charm ante=2-6 blind=small",
    };
    for (const char* text : programs) {
        auto program = compile(text);
        ASSERT_TRUE(program) << text;
        int matched = 0;
        for (long long position : spreadSeeds(1500, 45)) {
            Seed seed(position);
            bool all = true;
            for (const Condition& c : program->conditions) {
                // Each condition on facts of its own.
                Instance run(seed);
                SeedFacts facts;
                facts.reset(program.get(), &run);
                bool any = false;
                // A condition holds for the seed when any ante of its inclusive range holds; the
                // loop stops at the first ante that does.
                for (int a = c.anteFrom; a <= c.anteTo && !any; ++a) any = facts.holdsAt(c, a);
                all = all && any;
            }
            Instance run(seed);
            // `matches` must give the conjunction whether it is handed a run or only a seed.
            ASSERT_EQ(program->matches(run), all) << text << " " << seed.tostring();
            ASSERT_EQ(program->matches(seed), all) << text << " " << seed.tostring();
            matched += all;
        }
        // Each program must match some seed, so that the equality is not only false against false.
        EXPECT_GT(matched, 0) << text;
    }
}

TEST(Matcher, ThreadsMatchWithFactsOfTheirOwn) {
    auto program = compile("joker j_joker within=6 ante=1-3\ntag tag_double ante=1-8");
    ASSERT_TRUE(program);
    const std::vector<long long> seeds = spreadSeeds(4000, 46);
    // The single-threaded results are worked out first and serve as the answer every thread must
    // reproduce.
    std::vector<char> expected;
    for (long long position : seeds) {
        Seed seed(position);
        expected.push_back(program->matches(seed));
    }
    std::vector<std::vector<char>> results(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&, t] {
            for (long long position : seeds) {
                Seed seed(position);
                // Each thread pushes only into its own `results[t]`; the threads share only the
                // program and the seed list.
                results[t].push_back(program->matches(seed));
            }
        });
    // All threads are joined before any result is read.
    for (auto& thread : threads) thread.join();
    for (const auto& r : results) EXPECT_EQ(r, expected);
}

TEST(Matcher, PredictStartIsAnteOneOfTheRun) {
    auto data = GameData::vanilla();
    for (long long position : spreadSeeds(2000, 47)) {
        Seed seed(position);
        // The prediction is made once with a null data pointer and once more below with the
        // built-in tables.
        StartPrediction start = FilterProgram::predictStart(nullptr, seed);
        Instance run(seed);
        // The run gets the fresh-run locks, so its draws are comparable with the prediction.
        applyFreshLocks(run);
        // The two `nextTag(1)` calls run in order, so the small blind is compared with the first
        // draw and the big blind with the second.
        EXPECT_EQ(itemOfId(*data, start.small), run.nextTag(1)) << seed.tostring();
        EXPECT_EQ(itemOfId(*data, start.big), run.nextTag(1)) << seed.tostring();
        EXPECT_EQ(itemOfId(*data, start.voucher), run.nextVoucher(1)) << seed.tostring();
        EXPECT_EQ(itemOfId(*data, start.boss), run.nextBoss(1)) << seed.tostring();
        // The null pointer and the built-in tables must give the same prediction.
        StartPrediction same = FilterProgram::predictStart(data, seed);
        EXPECT_EQ(same.small, start.small);
        EXPECT_EQ(same.boss, start.boss);
    }
}

TEST(Matcher, PredictStartInWeightsModeStartsAnteOne) {
    auto data = gameData(
        "gamedata 1\nweights 1\n"
        "tags 1 tag_a tag_b\nvoucher v_a 1 1\nvoucher v_b 1 1\nboss bl_a 1\nboss bl_b 1\n");
    // The empty program is compiled on the same weighted data, so the facts draw from the same
    // tables as `predictStart`.
    auto program = compile("", data);
    for (long long position : spreadSeeds(50, 48)) {
        Seed seed(position);
        StartPrediction start = FilterProgram::predictStart(data, seed);
        Instance run(seed);
        SeedFacts facts;
        facts.reset(program.get(), &run);
        // `needStart(1)` fills ante 1's tags, voucher and boss, which the prediction must equal
        // field by field.
        facts.needStart(1);
        EXPECT_EQ(start.small, facts.smallTag[1]);
        EXPECT_EQ(start.big, facts.bigTag[1]);
        EXPECT_EQ(start.voucher, facts.voucherOf[1]);
        EXPECT_EQ(start.boss, facts.bossOf[1]);
        // The data holds two bosses, so a boss is always drawn here.
        EXPECT_NE(start.boss, -1);
    }
    // Nothing to draw gives -1 everywhere.
    Seed seed("EMPTY");
    // Game data with no tags, vouchers or bosses leaves every field of the prediction at -1.
    StartPrediction none = FilterProgram::predictStart(gameData("gamedata 1\n"), seed);
    EXPECT_EQ(none.small, -1);
    EXPECT_EQ(none.big, -1);
    EXPECT_EQ(none.voucher, -1);
    EXPECT_EQ(none.boss, -1);
}

}  // namespace
