// The seed description: line format, clamps, escapes, and contents equal to the facts and the run simulator.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "facts_fixtures.h"
#include "filter_fixtures.h"
#include "filter_programs/seed_facts.h"

namespace {

// The labels every description line must carry, in this order; fieldsOf checks each word against
// the label at the same index, and Field below names those indexes.
const std::vector<std::string> LABELS = {"ante",   "small",  "big",       "voucher",   "boss",
                                         "shop",   "packs",  "legend",    "arcana",    "celestial",
                                         "spectralpacks", "buffoon"};

// Splits text at each separator. std::getline drops a trailing empty piece, so the check after the
// loop adds it back: "a,b," gives {"a","b",""} and "a,,b" gives {"a","","b"}. An empty text gives
// no parts at all, not one empty part.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.push_back("");
    return parts;
}

// The lines of a description; each must end in "\n".
std::vector<std::string> linesOf(const std::string& text) {
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    // Dropping the final newline before splitting keeps split from adding an empty last line, so
    // "x\ny\n" gives {"x","y"}.
    std::vector<std::string> lines = split(text.substr(0, text.size() - 1), '\n');
    return lines;
}

// The values of one line by label, checking that every label stands in order.
std::vector<std::string> fieldsOf(const std::string& line) {
    // Splitting on single spaces means a value that holds a raw space turns into extra words and
    // fails the count check. The escapes test relies on this.
    std::vector<std::string> words = split(line, ' ');
    std::vector<std::string> values;
    EXPECT_EQ(words.size(), LABELS.size()) << line;
    // Bounded by both sizes, so a line with too few or too many words is reported without indexing
    // past either vector.
    for (size_t i = 0; i < words.size() && i < LABELS.size(); ++i) {
        const std::string label = LABELS[i] + "=";
        // compare returns 0 only when the word starts with "label=". For example, "shop=a,b"
        // passes against "shop=".
        EXPECT_EQ(words[i].compare(0, label.size(), label), 0) << line;
        // The value is everything after the '='. It is empty for a bare "shop=".
        values.push_back(words[i].substr(label.size()));
    }
    return values;
}

// Indexes into the values from fieldsOf, in LABELS order; SPECTRAL is the "spectralpacks" field.
// ARCANA, CELESTIAL and SPECTRAL are consecutive, which lets the simulator test address them as
// ARCANA + kind - 1.
enum Field { ANTE, SMALL, BIG, VOUCHER, BOSS, SHOP, PACKS, LEGEND, ARCANA, CELESTIAL, SPECTRAL, BUFFOON };

// Id -1 prints as the placeholder "-". Any other id is printed through GameData::encodeWord, whose
// output the weights test expects in percent form, for example tag%20space.
std::string key(const GameData& g, int32_t id) { return id == -1 ? "-" : GameData::encodeWord(g.keyOf(id)); }

// An edition of -1 adds nothing. Otherwise the edition key follows a '/'. An id of -1 with an
// edition gives "-/e%20half", which the weights test counts.
std::string withEdition(const GameData& g, int32_t id, int32_t edition) {
    return edition == -1 ? key(g, id) : key(g, id) + "/" + key(g, edition);
}

// The separator goes only between items, so one item gives itself and an empty list gives "".
std::string joined(const std::vector<std::string>& items, const char* separator = ",") {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
    return out;
}

std::string itemKey(Item item) { return gameKeyOf(item); }

// The counts are clamped to ranges: antes to 1..8, shop cards to 0..64 and packs to 0..32, with
// negatives treated as the low end. Legend and buffoon always hold 2 and 4 entries, whatever the
// counts.
TEST(Describe, ClampsTheCounts) {
    Seed seed("DESCR1");
    struct Case {
        int antes, shops, packs;
        size_t lines, shopCards, shopPacks;
    };
    // For example, {9, 100, 50} expects 8 lines with 64 shop cards and 32 packs, while {0, 2, 2}
    // and {-4, 0, 0} still print one line for ante 1.
    for (Case c : {Case{0, 2, 2, 1, 2, 2}, Case{-4, 0, 0, 1, 0, 0}, Case{1, -1, -7, 1, 0, 0}, Case{9, 100, 50, 8, 64, 32},
                   Case{3, 64, 32, 3, 64, 32}, Case{100, 1, 1, 8, 1, 1}}) {
        std::string text = FilterProgram::describe(nullptr, seed, c.antes, c.shops, c.packs);
        std::vector<std::string> lines = linesOf(text);
        ASSERT_EQ(lines.size(), c.lines) << c.antes;
        for (size_t i = 0; i < lines.size(); ++i) {
            std::vector<std::string> v = fieldsOf(lines[i]);
            ASSERT_EQ(v.size(), LABELS.size());
            EXPECT_EQ(v[ANTE], std::to_string(i + 1));
            // split("") returns no parts, so an empty field has to be counted as 0 here
            // explicitly.
            EXPECT_EQ(v[SHOP].empty() ? 0 : split(v[SHOP], ',').size(), c.shopCards);
            EXPECT_EQ(v[PACKS].empty() ? 0 : split(v[PACKS], ',').size(), c.shopPacks);
            EXPECT_EQ(split(v[LEGEND], ',').size(), 2u);
            EXPECT_EQ(split(v[BUFFOON], ',').size(), 4u);
        }
    }
    // With no shop cards and no packs, both fields are still printed, empty, and separated by
    // single spaces.
    EXPECT_NE(FilterProgram::describe(nullptr, seed, 8, 0, 0).find(" shop= packs= legend="), std::string::npos);
}

TEST(Describe, SameSeedSameText) {
    Seed seed("SAME");
    std::string first = FilterProgram::describe(nullptr, seed, 8, 10, 4);
    Seed again("SAME");
    // Passing nullptr gives the same text as the built-in data. Describing again through the first
    // Seed object also gives the same text, so describe leaves nothing in the seed that changes a
    // later call.
    EXPECT_EQ(FilterProgram::describe(GameData::vanilla(), again, 8, 10, 4), first);
    EXPECT_EQ(FilterProgram::describe(nullptr, seed, 8, 10, 4), first);
}

// Each field is replayed on its own Instance of the same seed. A field's expected value therefore
// depends only on its own draws, never on the order in which the other fields were produced.
TEST(Describe, ContentsAreTheRunSimulatorsOnTheBuiltInData) {
    const GameData& g = *GameData::vanilla();
    constexpr int SHOP_CARDS = 6, SHOP_PACKS = 3;
    for (long long position : spreadSeeds(300, 51)) {
        Seed seed(position);
        std::vector<std::string> lines = linesOf(FilterProgram::describe(nullptr, seed, 8, SHOP_CARDS, SHOP_PACKS));
        ASSERT_EQ(lines.size(), 8u);

        // Tags and vouchers share this one run across all antes with the fresh-run locks applied.
        // Bosses get a separate run with no locks.
        Instance starts(seed);
        applyFreshLocks(starts);
        Instance bosses(seed);
        Instance legends(seed);
        TemporaryLocks legendLocks(legends, legends.showman);
        std::vector<std::string> legendaries;
        // The two legendaries are drawn once, at ante 1. The first is locked before the second
        // draw, so the second draw cannot repeat it.
        for (int i = 0; i < 2; ++i) {
            Item joker = legends.nextJoker(ItemSource::Soul, 1, true).joker;
            legendaries.push_back(itemKey(joker));
            legendLocks.lock(joker);
        }
        for (int a = 1; a <= 8; ++a) {
            std::vector<std::string> v = fieldsOf(lines[static_cast<size_t>(a - 1)]);
            const std::string where = seed.tostring() + " ante " + std::to_string(a);
            // From ante 2 on, the fresh-run locks on tags in the range Uncommon_Tag..Economy_Tag
            // are lifted. They must be lifted before that ante's tag draws below.
            if (a == 2)
                for (Item tag : FRESH_RUN_LOCKS)
                    if (tag >= Uncommon_Tag && tag <= Economy_Tag) starts.locked[tag] = false;
            EXPECT_EQ(v[SMALL], itemKey(starts.nextTag(a))) << where;
            EXPECT_EQ(v[BIG], itemKey(starts.nextTag(a))) << where;
            Item voucher = starts.nextVoucher(a);
            // The voucher is activated right after it is drawn, so the next ante's voucher draw
            // sees it bought, as with v_telescope before v_observatory.
            starts.activateVoucher(voucher);
            EXPECT_EQ(v[VOUCHER], itemKey(voucher)) << where;
            EXPECT_EQ(v[BOSS], itemKey(bosses.nextBoss(a))) << where;

            // A fresh run for each ante, so ante a's shop does not continue the shops of earlier
            // antes.
            Instance shopRun(seed);
            applyFreshLocks(shopRun);
            std::vector<std::string> shop;
            // g.shopSlots sets when simulatedShop releases its locks. With 6 cards and 2 slots,
            // that makes three shops of two cards each.
            for (const ShopSlot& slot : simulatedShop(shopRun, a, SHOP_CARDS, g.shopSlots))
                shop.push_back(slot.type == T_Joker && slot.joker.edition != No_Edition
                                   ? itemKey(slot.item) + "/" + itemKey(slot.joker.edition)
                                   : itemKey(slot.item));
            EXPECT_EQ(v[SHOP], joined(shop)) << where;

            Instance packRun(seed);
            // Ante 1 leaves generatedFirstPack false, so its first pack is the fixed first pack.
            // From ante 2 on, every pack is drawn.
            packRun.generatedFirstPack = a >= 2;
            std::vector<std::string> packs;
            for (int k = 0; k < SHOP_PACKS; ++k) packs.push_back(itemKey(packRun.nextPack(a)));
            EXPECT_EQ(v[PACKS], joined(packs)) << where;

            // Outside weights mode every line shows the run's first two legendaries.
            Instance editions(seed);
            std::vector<std::string> legend;
            for (int i = 0; i < 2; ++i) {
                // Only the edition is drawn here, at this ante; the jokers stay the two drawn at
                // ante 1.
                Item edition = editions.nextJoker(ItemSource::Soul, a, true).edition;
                legend.push_back(edition == No_Edition ? legendaries[static_cast<size_t>(i)]
                                                       : legendaries[static_cast<size_t>(i)] + "/" + itemKey(edition));
            }
            EXPECT_EQ(v[LEGEND], joined(legend)) << where;

            Instance cardRun(seed);
            applyFreshLocks(cardRun);
            // Kinds 1, 2 and 3 are Arcana (5 cards), Celestial (5) and Spectral (4). Two packs of
            // each are drawn from one shared run in that order, and each field joins the two packs
            // with '|'.
            for (int kind = 1; kind <= 3; ++kind) {
                std::vector<std::string> both;
                for (int pack = 0; pack < 2; ++pack) {
                    std::vector<Item> cards = kind == 1   ? cardRun.nextArcanaPack(5, a)
                                              : kind == 2 ? simulatedCelestialPack(cardRun, 5, a)
                                                          : cardRun.nextSpectralPack(4, a);
                    std::vector<std::string> keys;
                    for (Item card : cards) keys.push_back(itemKey(card));
                    both.push_back(joined(keys));
                }
                EXPECT_EQ(v[static_cast<size_t>(ARCANA + kind - 1)], both[0] + "|" + both[1]) << where;
            }

            Instance buffoonRun(seed);
            applyFreshLocks(buffoonRun);
            std::vector<std::string> jokers;
            // Two Buffoon packs of 2 give the four jokers the clamp test expects.
            for (int pack = 0; pack < 2; ++pack)
                for (const JokerData& j : buffoonRun.nextBuffoonPack(2, a))
                    jokers.push_back(j.edition == No_Edition ? itemKey(j.joker)
                                                             : itemKey(j.joker) + "/" + itemKey(j.edition));
            EXPECT_EQ(v[BUFFOON], joined(jokers)) << where;
        }
    }
}

// What the description of a weights-mode seed must say, from the facts.
std::string expectedWeightsLine(SeedFacts& facts, const GameData& g, int a, int shops, int packs) {
    // needStart must run before smallTag, bigTag, voucherOf and bossOf are read for ante a.
    facts.needStart(a);
    std::string line = "ante=" + std::to_string(a) + " small=" + key(g, facts.smallTag[a]) +
                       " big=" + key(g, facts.bigTag[a]) + " voucher=" + key(g, facts.voucherOf[a]) +
                       " boss=" + key(g, facts.bossOf[a]);
    std::vector<std::string> items;
    for (int i = 0; i < shops; ++i) {
        const SeedFacts::Card& card = facts.needShop(a, shops)[static_cast<size_t>(i)];
        // A shop card of id -1 prints a bare "-" with no edition. Legend and buffoon entries
        // instead go through withEdition, so their "-" can carry one.
        items.push_back(card.id == -1 ? "-" : withEdition(g, card.id, card.edition));
    }
    line += " shop=" + joined(items);
    items.clear();
    for (int i = 0; i < packs; ++i) items.push_back(key(g, facts.needPacks(a, packs)[static_cast<size_t>(i)]));
    line += " packs=" + joined(items);
    items.clear();
    for (int i = 1; i <= 2; ++i) items.push_back(withEdition(g, facts.legendInAnte(a, i), facts.soulEdition(a, i)));
    line += " legend=" + joined(items);
    // Entry 0 is never used, because kind starts at 1.
    const char* names[4] = {"", " arcana=", " celestial=", " spectralpacks="};
    for (int kind = 1; kind <= 3; ++kind) {
        const auto& two = facts.needCardPacks(a, kind, 2);
        std::vector<std::string> first, second;
        for (int32_t id : two[0]) first.push_back(key(g, id));
        for (int32_t id : two[1]) second.push_back(key(g, id));
        // An empty second pack drops both its keys and the '|'. The simulator test, by contrast,
        // always expects a '|'.
        line += names[kind] + joined(first) + (second.empty() ? "" : "|" + joined(second));
    }
    items.clear();
    for (const SeedFacts::Card& card : facts.needBuffoon(a, 4)) items.push_back(withEdition(g, card.id, card.edition));
    return line + " buffoon=" + joined(items) + "\n";
}

// Keys with a space, a percent sign and a control byte, an empty shop type, a
// rarity pool with nothing available and no legendaries.
const char* ODD_FIXTURE =
    "gamedata 1\nweights 1\nsoul 1\n"
    "tags 1 tag%20space tag%25percent\n"
    "tags 2 tag%09tab\n"
    "voucher v%20one 1 1\n"
    "boss bl%20odd 12345678\n"
    "packlist p%20pack -\n"
    "shop 30 20 2\n"
    "shoptype Joker 20\n"
    "shoptype Nothing 10\n"
    "rarity 0 Joker1sho -\n"
    "edition 0.5 e%20half\n"
    "cards Tarot c%20t1 c%20t2 c%20t3 c%20t4 c%20t5 c%20t6\n"
    "cards Planet c_p1 c_p2 c_p3 c_p4 c_p5 c_p6\n"
    "cards Spectral c_s1 c_s2 c_s3 c_s4 c_s5\n";

TEST(Describe, WeightsModeEscapesAndPlaceholders) {
    auto data = gameData(ODD_FIXTURE);
    ASSERT_TRUE(data);
    // The facts of a program whose plan asks for what the description prints.
    auto program = everythingProgram(data);
    for (int a = 1; a <= 8; ++a) {
        // everythingProgram gives every ante Arcana soul packs of 5. Clearing them leaves the plan
        // asking for the contents of the description only.
        program->plan.soulPackKind[a] = SoulPackKind::None;
        program->plan.soulPackSize[a] = 0;
    }
    int unknownJokerWithEdition = 0, legendWithEdition = 0;
    for (long long position : spreadSeeds(100, 52)) {
        Seed seed(position);
        const std::string text = FilterProgram::describe(data, seed, 3, 5, 3);
        // A second Seed and Instance at the same position give the facts their own untouched run.
        // The facts are read with the same counts as the describe call: 3 antes, 5 shop cards and
        // 3 packs.
        Seed again(position);
        Instance run(again);
        SeedFacts facts;
        facts.reset(program.get(), &run);
        std::string expected;
        for (int a = 1; a <= 3; ++a) expected += expectedWeightsLine(facts, *data, a, 5, 3);
        ASSERT_EQ(text, expected) << seed.tostring();
        for (const std::string& line : linesOf(text)) {
            std::vector<std::string> v = fieldsOf(line);
            // No value may hold a raw space, tab or newline. Keys with those characters must come
            // out escaped.
            for (const std::string& field : v) EXPECT_EQ(field.find_first_of(" \t\n"), std::string::npos);
            // The fixture's rarity pool has nothing available and it has no legendaries, so both
            // jokers print as "-". These counters record lines where such a "-" still carries the
            // edition.
            unknownJokerWithEdition += v[BUFFOON].find("-/e%20half") != std::string::npos;
            legendWithEdition += v[LEGEND].find("-/e%20half") != std::string::npos;
        }
    }
    EXPECT_GT(unknownJokerWithEdition, 0) << "a joker that cannot be drawn still shows its edition";
    EXPECT_GT(legendWithEdition, 0) << "a legendary that cannot be drawn still shows its edition";
    std::string some;
    // A second sweep, with other counts and salt, gathers enough text for each escaped key to
    // appear somewhere.
    for (long long position : spreadSeeds(100, 53)) {
        Seed seed(position);
        some += FilterProgram::describe(data, seed, 2, 4, 2);
    }
    EXPECT_NE(some.find("tag%20space"), std::string::npos);
    EXPECT_NE(some.find("tag%25percent"), std::string::npos);
    EXPECT_NE(some.find("tag%09tab"), std::string::npos);
    EXPECT_NE(some.find("p%20pack"), std::string::npos);
    EXPECT_NE(some.find("shop=-"), std::string::npos) << "an empty shop type shows as -";
    // The first "-/" in the text must be the start of "-/e%20half". If neither appears, both finds
    // give npos and the check still holds.
    EXPECT_EQ(some.find("-/"), some.find("-/e%20half")) << "only an edition ever follows -";
}

}  // namespace
