// Differential test: the matcher's per-seed facts against the reference replay of the run simulator.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "filter_fixtures.h"
#include "filter_programs/seed_facts.h"
#include "game_model/instance.h"
#include "game_model/pools.h"
#include "game_model/stream_keys.h"
#include "game_model/seed.h"

namespace {

// Seed positions are drawn from 1 to SEED_SPACE, and choosePosition wraps around to stay in that
// range.
constexpr long long SEED_SPACE = 2318107019760ll;

// splitmix64: a fixed generator, so every run draws the same pairs everywhere.
class Dice {
public:
    explicit Dice(uint64_t seed) : state_(seed) {}

    // Each call adds a fixed increment to the state, then mixes it with two xor-shift-and-multiply
    // rounds and a final xor-shift. The same starting seed always gives the same sequence, so a
    // failing pair can be reproduced.
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Takes the draw modulo n, so n must be positive. between is inclusive: between(1, 3) is 1 +
    // below(3), which is 1, 2 or 3. percent(p) holds p times in 100.
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool percent(int p) { return below(100) < p; }
    // The list must not be empty.
    const std::string& of(const std::vector<std::string>& list) {
        return list[static_cast<size_t>(below(static_cast<int>(list.size())))];
    }

private:
    uint64_t state_;
};

// The keys of the built-in tables, by what a condition names.
struct Vocabulary {
    std::vector<std::string> tags, vouchers, packs, jokers, legendaries, bosses, editions;
    std::vector<std::string> cards[3];  // Tarot, Planet, Spectral (with c_soul and c_black_hole)
};

const Vocabulary& vocabulary() {
    // Built once on first use as a function-local static. Tags come from the ante-1 list and packs
    // from the first pack followed by the pack steps. Jokers join every rarity pool, and editions
    // are "e_base" plus every non-negative edition-step id.
    static const Vocabulary words = [] {
        Vocabulary v;
        const GameData& g = *GameData::vanilla();
        auto keysOf = [&g](const std::vector<GameData::Entry>& list, std::vector<std::string>& out) {
            for (const auto& e : list) out.push_back(g.keyOf(e.id));
        };
        keysOf(g.tags[1], v.tags);
        for (const auto& voucher : g.vouchers) v.vouchers.push_back(g.keyOf(voucher.id));
        v.packs.push_back(g.keyOf(g.firstPack));
        for (int32_t id : g.packSteps.ids) v.packs.push_back(g.keyOf(id));
        for (const auto& pool : g.rarityPools) keysOf(pool.items, v.jokers);
        keysOf(g.legendary, v.legendaries);
        for (const auto& boss : g.bosses) v.bosses.push_back(g.keyOf(boss.id));
        v.editions.push_back("e_base");
        for (int32_t id : g.editionSteps.ids)
            if (id >= 0) v.editions.push_back(g.keyOf(id));
        for (int k = 0; k < 3; ++k) keysOf(g.cards[static_cast<size_t>(k)], v.cards[k]);
        return v;
    }();
    return words;
}

// Pack sizes and kinds shared by the conditions of one program, so that most
// programs pass the compiler's checks across conditions.
struct ProgramStyle {
    // One size per pack kind for the whole program, so different conditions never ask for
    // different sizes of the same kind. cardSize[0], the shop, stays 0.
    bool soulSpectral;
    int soulSize;
    int buffoonSize;
    int cardSize[4];  // by source 1..3
};

ProgramStyle randomStyle(Dice& dice) {
    ProgramStyle s;
    s.soulSpectral = dice.percent(35);
    s.soulSize = s.soulSpectral ? (dice.percent(50) ? 2 : 4) : (dice.percent(50) ? 3 : 5);
    s.buffoonSize = dice.percent(50) ? 2 : 4;
    s.cardSize[0] = 0;
    s.cardSize[1] = dice.percent(50) ? 3 : 5;
    s.cardSize[2] = dice.percent(50) ? 3 : 5;
    s.cardSize[3] = dice.percent(50) ? 2 : 4;
    return s;
}

// An ante option; `from` and `to` receive the range it gives.
std::string anteOption(Dice& dice, int& from, int& to) {
    // 10% of rolls give no option and mean ante 1 only. Another 55% give a single ante, 1 to 3
    // most of the time. The remaining 35% give a range starting at 1 to 7 and ending at most 2
    // antes later (or 7 later), capped at 8; from 6 with the wide step, the end lies in 6 to 8.
    const int roll = dice.below(100);
    if (roll < 10) {
        from = to = 1;
        return "";
    }
    if (roll < 65) {
        // Low antes are the ones filters usually ask about.
        from = to = dice.percent(70) ? dice.between(1, 3) : dice.between(1, 8);
        return " ante=" + std::to_string(from);
    }
    from = dice.between(1, 7);
    to = dice.between(from, std::min(8, from + (dice.percent(70) ? 2 : 7)));
    return " ante=" + std::to_string(from) + "-" + std::to_string(to);
}

// What the run simulator shows of one seed at one ante, without the finer
// lock rules: names taken from it make conditions that often hold.
struct Hints {
    std::vector<Item> tags, vouchers, bosses, packs, shopJokers, shopCards, buffoonJokers;
    std::vector<Item> jokerEditions;  // parallel to shopJokers, then buffoonJokers
    std::vector<Item> cards[4];       // by source 1..3
};

Hints hintsFor(long long position, int ante) {
    // Every Instance starts from the same seed with the fresh-run locks, so the tag and boss
    // draws, the voucher draws and the shop and pack draws each start from a clean run.
    Hints h;
    Seed seed(position);
    auto fresh = [&seed] {
        Instance run(seed);
        for (Item item : FRESH_RUN_LOCKS) run.locked[item] = true;
        return run;
    };
    Instance start = fresh();
    // From ante 2 on, the tag locks among the fresh-run locks are lifted before tags are drawn.
    if (ante >= 2)
        for (Item item : FRESH_RUN_LOCKS)
            if (item > TAG_BEGIN && item < TAG_END) start.locked[item] = false;
    h.tags = {start.nextTag(ante), start.nextTag(ante)};
    Instance vouchers = fresh();
    // Buys one voucher at each earlier ante, so the voucher drawn for this ante follows those
    // purchases.
    for (int b = 1; b < ante; ++b) vouchers.activateVoucher(vouchers.nextVoucher(b));
    h.vouchers = {vouchers.nextVoucher(ante)};
    // Draws bosses ante by ante on the same instance as the tags, keeping only the last one.
    for (int b = 1; b <= ante; ++b) h.bosses = {start.nextBoss(b)};
    Instance run = fresh();
    if (ante >= 2) run.generatedFirstPack = true;
    for (int i = 0; i < 4; ++i) h.packs.push_back(run.nextPack(ante));
    // Eight shop slots. Each joker goes into shopJokers and its edition into jokerEditions; any
    // other item except RETRY goes into shopCards.
    for (int i = 0; i < 8; ++i) {
        ShopSlot slot = run.nextShopItem(ante);
        if (slot.type == T_Joker) {
            h.shopJokers.push_back(slot.item);
            h.jokerEditions.push_back(slot.joker.edition);
        } else if (slot.item != RETRY) {
            h.shopCards.push_back(slot.item);
        }
    }
    for (int i = 0; i < 6; ++i) {
        JokerData joker = run.nextJoker(ItemSource::Buffoon_Pack, ante, true);
        h.buffoonJokers.push_back(joker.joker);
        h.jokerEditions.push_back(joker.edition);
    }
    for (int i = 0; i < 6; ++i) {
        h.cards[1].push_back(run.nextTarot(ItemSource::Arcana_Pack, ante, true));
        h.cards[2].push_back(run.nextPlanet(ItemSource::Celestial_Pack, ante, true));
        h.cards[3].push_back(run.nextSpectral(ItemSource::Spectral_Pack, ante, true));
    }
    return h;
}

// Half the time a key the seed shows, else any key of the list.
std::string keyOrHint(Dice& dice, const std::vector<std::string>& keys, const std::vector<Item>& hints) {
    // gameKeyOf can return an empty key, and then the draw falls back to the full list.
    if (!hints.empty() && dice.percent(50)) {
        std::string key = gameKeyOf(hints[static_cast<size_t>(dice.below(static_cast<int>(hints.size())))]);
        if (!key.empty()) return key;
    }
    return dice.of(keys);
}

std::string editionOption(Dice& dice, int constrainedPercent) {
    // With probability constrainedPercent a specific edition is named. Otherwise there is a 20%
    // chance of "edition=any" and no option the rest of the time.
    if (!dice.percent(constrainedPercent)) return dice.percent(20) ? " edition=any" : "";
    return " edition=" + dice.of(vocabulary().editions);
}

std::string sizeOption(Dice& dice, int size, int defaultSize) {
    // When the size equals the default, it is written out only half the time, so both spellings
    // get tried.
    if (size == defaultSize && dice.percent(50)) return "";
    return " size=" + std::to_string(size);
}

std::string withinOption(Dice& dice, int small, int large) {
    // 20% of rolls give no option, 70% a small window of 1 to small, and 10% a window of 1 to
    // large.
    const int roll = dice.below(100);
    if (roll < 20) return "";
    if (roll < 90) return " within=" + std::to_string(dice.between(1, small));
    return " within=" + std::to_string(dice.between(1, large));
}

// A soul condition; `ante` is its ante option, or empty for a random one.
std::string randomSoul(Dice& dice, const ProgramStyle& style, std::string ante = "") {
    int from, to;
    std::string line = "soul";
    if (style.soulSpectral)
        line += " from=spectral";
    else if (dice.percent(30))
        line += " from=arcana";
    // The default size is 4 for a Spectral soul and 5 otherwise.
    line += sizeOption(dice, style.soulSize, style.soulSpectral ? 4 : 5);
    line += ante.empty() ? anteOption(dice, from, to) : ante;
    if (dice.percent(40)) line += " packs=" + std::to_string(dice.percent(85) ? 1 : dice.between(2, 3));
    const int roll = dice.below(100);
    // 60% name a specific legendary, 10% ask for any, and 30% leave the legendary out.
    if (roll < 60)
        line += " legendary=" + dice.of(vocabulary().legendaries);
    else if (roll < 70)
        line += " legendary=any";
    return line + editionOption(dice, 25);
}

std::string randomCondition(Dice& dice, const ProgramStyle& style, long long position) {
    const Vocabulary& v = vocabulary();
    // The draw from 0 to 6 is cast straight to ConditionKind, so it relies on the enum's first
    // seven values being the condition kinds, in the order the KINDS table below names them.
    const ConditionKind kind = static_cast<ConditionKind>(dice.below(7));
    if (kind == ConditionKind::Soul) return randomSoul(dice, style);
    int from, to;
    const std::string ante = anteOption(dice, from, to);
    // The hints come from one random ante inside the condition's range, so a hinted key is likely
    // to hold at that ante.
    const Hints h = hintsFor(position, dice.between(from, to));
    switch (kind) {
        case ConditionKind::Tag: {
            static const char* const BLINDS[] = {"", " blind=any", " blind=small", " blind=big"};
            return "tag " + keyOrHint(dice, v.tags, h.tags) + ante + BLINDS[dice.below(4)];
        }
        case ConditionKind::Voucher:
            return "voucher " + keyOrHint(dice, v.vouchers, h.vouchers) + ante;
        case ConditionKind::Pack:
            return "pack " + keyOrHint(dice, v.packs, h.packs) + ante + withinOption(dice, 5, 40);
        case ConditionKind::Joker: {
            const bool buffoon = dice.percent(35);
            const std::vector<Item>& seen = buffoon ? h.buffoonJokers : h.shopJokers;
            std::string line = "joker " + keyOrHint(dice, v.jokers, seen) + ante;
            if (buffoon) {
                line += " from=buffoon" + sizeOption(dice, style.buffoonSize, 2);
                if (dice.percent(60)) line += " packs=" + std::to_string(dice.between(1, 4));
            } else {
                if (dice.percent(20)) line += " from=shop";
                line += withinOption(dice, 12, 80);
            }
            if (dice.percent(30) && !h.jokerEditions.empty()) {
                const int k = dice.below(static_cast<int>(h.jokerEditions.size()));
                const Item edition = h.jokerEditions[static_cast<size_t>(k)];
                // Picks an edition that some joker in the hints showed; No_Edition is written as
                // "e_base".
                return line + " edition=" + (edition == No_Edition ? std::string("e_base") : gameKeyOf(edition));
            }
            return line + editionOption(dice, 30);
        }
        case ConditionKind::Boss:
            return "boss " + keyOrHint(dice, v.bosses, h.bosses) + ante;
        default: {  // card
            // Category 0 to 2 is Tarot, Planet or Spectral, with pack source category + 1; only
            // Tarot and Planet can instead come from the shop.
            int category = dice.below(3);
            int source = category + 1;
            const bool shop = category < 2 && dice.percent(40);
            std::string key = keyOrHint(dice, v.cards[category], shop ? h.shopCards : h.cards[source]);
            // c_soul can come from arcana or spectral packs and c_black_hole from celestial or
            // spectral ones. A key missing from its category's list came from a shop hint of
            // another kind, so it is sent to the shop.
            if (key == "c_soul") source = dice.percent(50) ? 1 : 3;
            else if (key == "c_black_hole") source = dice.percent(50) ? 2 : 3;
            else if (shop) source = 0;
            else if (std::find(v.cards[category].begin(), v.cards[category].end(), key) == v.cards[category].end())
                source = 0;  // a shop hint of the other card kind
            std::string line = "card " + key + ante;
            static const char* const SOURCES[] = {"shop", "arcana", "celestial", "spectral"};
            // Shop, c_soul and c_black_hole conditions always state their source; the others state
            // it 30% of the time.
            if (source == 0 || key == "c_soul" || key == "c_black_hole" || dice.percent(30))
                line += std::string(" from=") + SOURCES[source];
            if (source == 0) return line + withinOption(dice, 12, 80);
            // The default size is 4 for spectral packs and 5 for arcana and celestial ones.
            line += sizeOption(dice, style.cardSize[source], source == 3 ? 4 : 5);
            if (dice.percent(60)) line += " packs=" + std::to_string(dice.between(1, 3));
            return line;
        }
    }
}

// A program of one to three conditions, or (soul-heavy) several soul conditions.
std::string randomProgram(Dice& dice, long long position) {
    const ProgramStyle style = randomStyle(dice);
    std::string text;
    // Each assumption is added independently, so both can appear together.
    if (dice.percent(35)) text += "assume showman\n";
    if (dice.percent(35)) text += "assume enhanced\n";
    if (dice.percent(12)) {
        // Several soul conditions; sharing one ante option numbers their Souls
        // within it (soul index above 0).
        int from, to;
        // Half the time all the soul conditions share one ante option. With an empty string,
        // randomSoul draws a separate ante for each.
        const std::string shared = dice.percent(50) ? anteOption(dice, from, to) : "";
        const int count = dice.between(2, 3);
        for (int i = 0; i < count; ++i) text += randomSoul(dice, style, shared) + "\n";
        return text;
    }
    const int count = dice.percent(60) ? 1 : dice.between(2, 3);
    for (int i = 0; i < count; ++i) text += randomCondition(dice, style, position) + "\n";
    return text;
}

struct Tally {
    // "pairs" counts conditions checked and "antes" counts single-ante comparisons. heldByKind
    // counts antes where the reference held, indexed by condition kind.
    long long programs = 0, refused = 0, pairs = 0, antes = 0, matched = 0;
    long long heldByKind[7] = {};
    long long disagreements = 0;
    std::vector<std::string> reports;

    void report(const std::string& text) {
        ++disagreements;
        // Every disagreement is counted, but only the first 40 are kept as text.
        if (reports.size() < 40) reports.push_back(text);
    }
};

std::string where(const std::string& text, long long position) {
    // Turns newlines into ';' so that a report stays on one line.
    std::string flat = text;
    for (char& ch : flat)
        if (ch == '\n') ch = ';';
    return "seed " + Seed(position).tostring() + ", program \"" + flat + "\"";
}

// Every condition at every ante of its range, then the whole program.
void compareProgram(const FilterProgram& program, const std::string& text, long long position, Tally& tally) {
    Seed seed(position);
    Instance run(seed);
    SeedFacts facts;
    // A single SeedFacts serves all the conditions of this seed. It is detached before matches
    // runs on the seed alone.
    facts.reset(&program, &run);
    bool all = true;
    for (size_t i = 0; i < program.conditions.size(); ++i) {
        const Condition& c = program.conditions[i];
        ++tally.pairs;
        bool any = false;
        for (int a = c.anteFrom; a <= c.anteTo; ++a) {
            ++tally.antes;
            const bool matcher = facts.holdsAt(c, a);
            // The matcher and the reference must agree at each ante, and a condition holds for the
            // range exactly when it holds at some ante in it.
            const bool reference = program.referenceAt(c, a, seed);
            if (matcher != reference) {
                tally.report(where(text, position) + ", condition " + std::to_string(i + 1) + ", ante " +
                             std::to_string(a) + ": matcher " + (matcher ? "true" : "false") + ", reference " +
                             (reference ? "true" : "false"));
            }
            if (reference) tally.heldByKind[static_cast<size_t>(c.kind)]++;
            any = any || reference;
        }
        const bool checked = program.referenceCheck(c, seed);
        if (checked != any)
            tally.report(where(text, position) + ", condition " + std::to_string(i + 1) +
                         ": referenceCheck disagrees with referenceAt over the range");
        all = all && checked;
    }
    facts.reset(nullptr, nullptr);
    const bool matched = program.matches(seed);
    tally.matched += matched;
    // The whole program must match exactly when every condition's range check holds.
    if (matched != all)
        tally.report(where(text, position) + ": matches " + (matched ? "true" : "false") +
                     ", conjunction of the reference checks " + (all ? "true" : "false"));
}

// A seed position for the program: the given one, or for a program with a
// soul condition mostly one whose soul packs hold The Soul often enough, so
// that the legendary and edition tests are reached. The matcher's quick soul
// count finds them; the comparison then judges both sides alike.
long long choosePosition(Dice& dice, const FilterProgram& program, long long position) {
    std::vector<const Condition*> souls;
    for (const Condition& c : program.conditions)
        if (c.kind == ConditionKind::Soul) souls.push_back(&c);
    if (souls.empty() || dice.percent(20)) return position;
    const Condition* soul = souls[static_cast<size_t>(dice.below(static_cast<int>(souls.size())))];
    // A copy of the soul condition with the legendary and edition cleared, narrowed to one ante,
    // so it only asks whether enough Souls appear.
    Condition wanted = *soul;
    wanted.id = -1;
    wanted.item = RETRY;
    wanted.editionAny = 1;
    wanted.anteTo = wanted.anteFrom = dice.between(soul->anteFrom, soul->anteTo);
    // Half the time every Soul the condition counts, else the first.
    wanted.packs = dice.percent(50) ? soul->packs + soul->soulIndex : 1;
    wanted.soulIndex = 0;
    SeedFacts facts;
    // Steps through up to 30000 positions, wrapping past SEED_SPACE back to 1. If none qualifies,
    // it returns the position reached after all the tries, not the one it started from.
    for (int tries = 0; tries < 30000; ++tries, position = position % SEED_SPACE + 1) {
        Seed seed(position);
        Instance run(seed);
        facts.reset(&program, &run);
        const bool found = facts.holdsAt(wanted, wanted.anteFrom);
        facts.reset(nullptr, nullptr);
        if (found) break;
    }
    return position;
}

Tally runPairs(uint64_t generatorSeed, long long wantedPairs) {
    Dice dice(generatorSeed);
    Tally tally;
    while (tally.pairs < wantedPairs) {
        // The position is drawn before the program, so the hints in randomCondition describe this
        // seed.
        long long position = 1 + static_cast<long long>(dice.next() % static_cast<uint64_t>(SEED_SPACE));
        const std::string text = randomProgram(dice, position);
        std::string error;
        auto program = FilterProgram::parse(text, error, nullptr);
        ++tally.programs;
        // A program the compiler refuses counts toward programs but adds no pairs; the loop runs
        // until enough pairs were compared.
        if (!program) {
            ++tally.refused;
            continue;
        }
        position = choosePosition(dice, *program, position);
        compareProgram(*program, text, position, tally);
    }
    return tally;
}

void expectAgreement(const Tally& tally) {
    for (const std::string& r : tally.reports) ADD_FAILURE() << r;
    EXPECT_EQ(tally.disagreements, 0);
    // Every kind must have held somewhere, or the pairs test only "false".
    static const char* const KINDS[] = {"tag", "voucher", "pack", "joker", "soul", "boss", "card"};
    for (int k = 0; k < 7; ++k) EXPECT_GT(tally.heldByKind[k], 0) << KINDS[k] << " never held";
    EXPECT_GT(tally.matched, 0);
    // Most random programs must compile, or the generator drifted from the language.
    EXPECT_LT(tally.refused * 2, tally.programs);
}

TEST(MatcherDifferential, RandomPairs) {
    // A fixed generator seed makes every run compare the same 12000 pairs.
    Tally tally = runPairs(0x5EED0001, 12000);
    expectAgreement(tally);
}

// Without Showman the five legendaries run out: a single-ante condition of
// ante 2 after five Souls claimed in ante 1 finds no legendary left, while
// with Showman any of them can come again.
TEST(MatcherDifferential, SixthSoulOfARun) {
    for (const char* text : {"soul ante=1 packs=5\nsoul ante=2 legendary=j_caino",
                             "assume showman\nsoul ante=1 packs=5\nsoul ante=2 legendary=j_caino"}) {
        auto program = compile(text);
        ASSERT_TRUE(program);
        Condition c = program->conditions[1];
        Condition any = c;
        any.id = -1;
        any.item = RETRY;
        int souls = 0, held = 0;
        // Collects the first 12 positions whose ante-2 condition, with any legendary, finds a
        // Soul. Each of the five legendaries is then compared on them.
        for (long long position = 1; souls < 12; ++position) {
            ASSERT_LT(position, 100000);
            Seed seed(position);
            if (!program->referenceAt(any, 2, seed)) continue;
            ++souls;
            for (Item legend : LEGENDARY_JOKERS) {
                c.item = legend;
                c.id = GameData::vanilla()->idOf(gameKeyOf(legend));
                Instance run(seed);
                SeedFacts facts;
                facts.reset(program.get(), &run);
                const bool matcher = facts.holdsAt(c, 2);
                facts.reset(nullptr, nullptr);
                const bool reference = program->referenceAt(c, 2, seed);
                EXPECT_EQ(matcher, reference) << text << " seed " << seed.tostring() << " " << gameKeyOf(legend);
                held += reference;
            }
        }
        // With Showman each Soul found yields exactly one legendary, so the held count equals the
        // Soul count. Without it the condition never holds.
        EXPECT_EQ(held, program->assumeShowman ? souls : 0) << text;
    }
}

TEST(MatcherDifferential, LongRun) {
    const char* enabled = std::getenv("VELTRANE_LONG_TESTS");
    // Skips unless the environment variable is exactly "1".
    if (!enabled || std::string(enabled) != "1") GTEST_SKIP() << "set VELTRANE_LONG_TESTS=1 to run";
    Tally tally = runPairs(0x5EED0002, 400000);
    expectAgreement(tally);
}

}  // namespace
