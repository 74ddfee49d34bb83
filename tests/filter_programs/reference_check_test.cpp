// Tests of the reference check: its edge cases and hand replays of the run simulator's draws.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filter_fixtures.h"
#include "game_model/instance.h"
#include "game_model/pools.h"
#include "game_model/stream_keys.h"
#include "game_model/seed.h"

namespace {

// The cross-checks replay these seed positions at antes 1 to ANTES.
constexpr long long FIRST_POSITION = 912345;
// 150 positions, each checked at 3 antes, give 450 calls of each cross-check.
constexpr long long POSITIONS = 150;
constexpr int ANTES = 3;

// A fresh run of the seed with the fresh-run lock set, as the check starts it.
Instance freshRun(Seed& seed, bool enhanced = false) {
    Instance run(seed);
    // Every item of the fresh-run set is locked first; `enhanced` then frees the five listed
    // jokers, so that order must stay.
    for (Item item : FRESH_RUN_LOCKS) run.locked[item] = true;
    if (enhanced)
        for (Item joker : {Golden_Ticket, Steel_Joker, Stone_Joker, Lucky_Cat, Glass_Joker})
            run.locked[joker] = false;
    return run;
}

// The locks of a hand replay, worked out afresh after every change from what
// the replay has drawn rather than kept up lock by lock as the check keeps
// them: the run's locks when the replay began, the items held for the whole
// replay and the cards of the current pack or shop window. With Showman
// nothing is added; 0 is no card.
class ReplayLocks {
public:
    // `start_` takes a copy of the run's locks as they stand now; every `apply` starts again from
    // it.
    ReplayLocks(Instance& run, bool showman)
        : run_(run), showman_(showman), start_(std::begin(run.locked), std::end(run.locked)) {}

    // Locked until the end of the replay.
    void hold(Item item) {
        held_.push_back(item);
        // Each change recomputes all locks instead of setting one more flag.
        apply();
    }
    // Locked until the current window ends.
    void add(Item item) {
        window_.push_back(item);
        apply();
    }
    void newWindow() {
        window_.clear();
        // Clearing the window and reapplying frees the last window's cards; only the held items
        // and the start copy remain.
        apply();
    }

private:
    void apply() {
        // Restoring the start copy first is what frees items that have left the window; without
        // it, they would stay locked.
        std::copy(start_.begin(), start_.end(), std::begin(run_.locked));
        // With Showman the start copy alone stands, so any card may come again.
        if (showman_) return;
        for (const std::vector<Item>* items : {&held_, &window_})
            for (Item item : *items)
                if (item != RETRY) run_.locked[item] = true;
    }

    Instance& run_;
    bool showman_;
    std::vector<bool> start_;
    std::vector<Item> held_;
    std::vector<Item> window_;
};

// One card a replay drew: its item, its edition (jokers only) and its type.
struct Drawn {
    Item item;
    // The defaults suit draws that carry no edition or type, such as pack cards.
    Item edition = No_Edition;
    Item type = RETRY;
};

bool seen(const std::vector<Drawn>& cards, Item item) {
    return std::any_of(cards.begin(), cards.end(), [&](const Drawn& d) { return d.item == item; });
}

// An item with its edition must appear on one and the same drawn card.
bool seen(const std::vector<Drawn>& cards, Item item, Item edition) {
    return std::any_of(cards.begin(), cards.end(),
                       [&](const Drawn& d) { return d.item == item && d.edition == edition; });
}

// The condition of the last line of a filter text, compiled on the built-in tables.
struct Compiled {
    std::unique_ptr<FilterProgram> program;
    Condition condition;
};

Compiled compileLast(const std::string& text, std::shared_ptr<const GameData> data = nullptr) {
    Compiled c;
    c.program = compile(text, std::move(data));
    // If compiling fails, `condition` stays default-built; callers assert on `program` before
    // using it.
    if (c.program) c.condition = c.program->conditions.back();
    return c;
}

// The condition is narrowed to the single ante being checked.
void setAnte(Condition& c, int ante) { c.anteFrom = c.anteTo = ante; }

bool referenceAt(const FilterProgram& program, const Condition& c, int ante, long long position) {
    Seed seed(position);
    return program.referenceAt(c, ante, seed);
}

// Calls `check(position, ante)` over the positions and antes of the cross-checks.
template <class Check>
void forSeeds(Check check) {
    // Positions run from FIRST_POSITION for POSITIONS seeds, and each is checked at antes 1 to
    // ANTES.
    for (long long position = FIRST_POSITION; position < FIRST_POSITION + POSITIONS; ++position)
        for (int ante = 1; ante <= ANTES; ++ante) check(position, ante);
}

/* -- Tags, vouchers, packs and bosses ----------------------------------- */

TEST(ReferenceCheck, TagsFollowTheBlinds) {
    Compiled t = compileLast("tag tag_charm");
    ASSERT_TRUE(t.program);
    Condition c = t.condition;
    int different = 0;
    forSeeds([&](long long position, int ante) {
        Seed seed(position);
        Instance run = freshRun(seed);
        // From ante 2 the fresh-run tag locks are lifted, as the check does;
        // FreshRunTagLocksHoldInAnteOneOnly tests this rule directly.
        if (ante >= 2)
            for (Item item : FRESH_RUN_LOCKS)
                if (item > TAG_BEGIN && item < TAG_END) run.locked[item] = false;
        // The first tag draw of the ante is the small blind's and the second the big blind's, so
        // these calls must stay in this order.
        const Item small = run.nextTag(ante);
        const Item big = run.nextTag(ante);
        different += small != big;
        // A tag of the seed before is mostly one this seed does not draw.
        Seed before(position - 1);
        Instance other = freshRun(before);
        const Item elsewhere = other.nextTag(1);
        setAnte(c, ante);
        for (Item item : {small, big, elsewhere}) {
            c.item = item;
            for (Blind blind : {Blind::Either, Blind::Small, Blind::Big}) {
                c.blind = blind;
                // Either holds for the tag of either blind; Small and Big each hold only for their
                // own draw.
                const bool expected = blind == Blind::Either  ? item == small || item == big
                                      : blind == Blind::Small ? item == small
                                                              : item == big;
                EXPECT_EQ(referenceAt(*t.program, c, ante, position), expected)
                    << Seed(position).tostring() << " ante " << ante << " blind " << static_cast<int>(blind)
                    << " item " << item;
            }
        }
    });
    // Some ante must show two different tags, or the Small and Big cases would not be told apart.
    EXPECT_GT(different, 0);
}

// The ante-1 draws of the seed 1, worked out by hand from its streams: the
// small blind's tag is Juggle Tag; the big blind's draw lands on three locked
// tags before Double Tag; the voucher draw lands on Observatory (locked, an
// upgrade) before Crystal Ball.
TEST(ReferenceCheck, SeedOneAnteOneByHand) {
    const std::pair<const char*, bool> cases[] = {
        {"tag tag_juggle blind=small", true}, {"tag tag_juggle blind=big", false},
        {"tag tag_double blind=big", true},   {"tag tag_double blind=small", false},
        {"tag tag_double", true},             {"tag tag_charm", false},
        {"voucher v_crystal_ball", true},     {"voucher v_overstock_norm", false},
    };
    // Each case is compiled alone and checked only at ante 1 of the seed "1".
    for (const auto& [text, holds] : cases) {
        Compiled t = compileLast(text);
        ASSERT_TRUE(t.program) << text;
        Seed seed("1");
        EXPECT_EQ(t.program->referenceAt(t.condition, 1, seed), holds) << text;
    }
}

TEST(ReferenceCheck, FreshRunTagLocksHoldInAnteOneOnly) {
    Compiled t = compileLast("tag tag_charm");
    ASSERT_TRUE(t.program);
    Condition c = t.condition;
    int laterHits = 0;
    for (Item tag : FRESH_RUN_LOCKS) {
        // Only the fresh-run items strictly between TAG_BEGIN and TAG_END are tags.
        if (tag <= TAG_BEGIN || tag >= TAG_END) continue;
        c.item = tag;
        for (long long position = 1; position <= 200; ++position) {
            setAnte(c, 1);
            // A fresh-run-locked tag can never be drawn in ante 1.
            EXPECT_FALSE(referenceAt(*t.program, c, 1, position)) << tag << " at ante 1";
            setAnte(c, 2);
            // From ante 2 the same tags may be drawn, and `laterHits` shows they are.
            laterHits += referenceAt(*t.program, c, 2, position);
        }
    }
    EXPECT_GT(laterHits, 0);
}

TEST(ReferenceCheck, VouchersOwnTheEarlierAntes) {
    Compiled v = compileLast("voucher v_overstock_norm ante=3");
    ASSERT_TRUE(v.program);
    Condition c = v.condition;
    int upgrades = 0;
    for (long long position = 1; position <= 400; ++position) {
        Seed seed(position);
        Instance run = freshRun(seed);
        const Item first = run.nextVoucher(1);
        // Each voucher is activated before the next ante's draw, as the check owns every earlier
        // voucher.
        run.activateVoucher(first);
        const Item second = run.nextVoucher(2);
        run.activateVoucher(second);
        const Item third = run.nextVoucher(3);
        // Owned vouchers are locked; a base owned frees its upgrade.
        EXPECT_NE(third, first);
        EXPECT_NE(third, second);
        // An upgrade is counted when it is the item right after a base voucher owned earlier, so
        // it relies on that enum order.
        upgrades += third == first + 1 || third == second + 1;
        for (Item item : {first, second, third}) {
            c.item = item;
            // At ante 3 only the third draw holds, because `referenceAt` replays the two earlier
            // purchases itself.
            EXPECT_EQ(referenceAt(*v.program, c, 3, position), item == third) << position;
        }
        // In ante 1 nothing is owned yet: the plain first draw.
        c.item = first;
        EXPECT_TRUE(referenceAt(*v.program, c, 1, position));
    }
    EXPECT_GT(upgrades, 0);
}

TEST(ReferenceCheck, PacksStartWithTheFixedBuffoonPackInAnteOne) {
    Compiled k = compileLast("pack p_arcana_normal");
    ASSERT_TRUE(k.program);
    Condition c = k.condition;
    int buffoonFirstInAnte2 = 0;
    forSeeds([&](long long position, int ante) {
        Seed seed(position);
        Instance run = freshRun(seed);
        // Setting `generatedFirstPack` from ante 2 stops the fixed Buffoon Pack from being forced
        // as the first pack.
        if (ante >= 2) run.generatedFirstPack = true;
        std::vector<Drawn> packs;
        // Only `item` is set for each pack; the three draws are the ante's first three packs, in
        // order.
        for (int i = 0; i < 3; ++i) packs.push_back({run.nextPack(ante)});
        if (ante == 1) {
            EXPECT_EQ(packs[0].item, Buffoon_Pack);
        }
        if (ante == 2) buffoonFirstInAnte2 += packs[0].item == Buffoon_Pack;
        setAnte(c, ante);
        // The loop walks every pack item from Arcana_Pack to Mega_Spectral_Pack by enum order.
        for (Item item = Arcana_Pack; item <= Mega_Spectral_Pack; item = static_cast<Item>(item + 1)) {
            c.item = item;
            // `within = 1` reads only the first pack, while `within = 3` holds for any of the
            // three.
            c.within = 1;
            EXPECT_EQ(referenceAt(*k.program, c, ante, position), item == packs[0].item);
            c.within = 3;
            EXPECT_EQ(referenceAt(*k.program, c, ante, position), seen(packs, item));
        }
    });
    // In ante 2 the first pack is a weighted draw: mostly not the Buffoon Pack.
    EXPECT_LT(buffoonFirstInAnte2, static_cast<int>(POSITIONS));
}

TEST(ReferenceCheck, BossesCountEveryEarlierAnte) {
    Compiled b = compileLast("boss bl_hook");
    ASSERT_TRUE(b.program);
    Condition c = b.condition;
    for (long long position = 1; position <= 60; ++position) {
        Seed seed(position);
        Instance run = freshRun(seed);
        std::vector<Item> bosses;
        // The eight bosses are drawn on one run in ante order, each draw after the earlier ones,
        // as the check replays them.
        for (int ante = 1; ante <= 8; ++ante) bosses.push_back(run.nextBoss(ante));
        for (int ante = 1; ante <= 8; ++ante) {
            setAnte(c, ante);
            for (Item boss : bosses) {
                c.item = boss;
                // At each ante only the boss drawn for that ante holds; a boss of another ante
                // must not.
                EXPECT_EQ(referenceAt(*b.program, c, ante, position), boss == bosses[ante - 1])
                    << position << " ante " << ante;
            }
        }
    }
}

/* -- Jokers ------------------------------------------------------------- */

// The first `within` shop cards of an ante, shop by shop: each shop shows
// `slots` cards, and a joker shown is locked for the rest of its shop.
// `lockable` says which cards lock.
template <class Lockable>
std::vector<Drawn> shopReplay(long long position, int ante, int within, int slots, bool showman,
                              Lockable lockable) {
    Seed seed(position);
    Instance run = freshRun(seed);
    ReplayLocks locks{run, showman};
    std::vector<Drawn> cards;
    // Each pass opens a new shop, and the inner loop stops at `slots` cards or at `within` in all;
    // for example, within 3 and slots 2 give a shop of cards 0 and 1, then a shop with card 2.
    while (static_cast<int>(cards.size()) < within) {
        locks.newWindow();
        for (int shown = 0; shown < slots && static_cast<int>(cards.size()) < within; ++shown) {
            ShopSlot slot = run.nextShopItem(ante);
            cards.push_back({slot.item, slot.joker.edition, slot.type});
            // Locked cards stay locked only until `newWindow` opens the next shop.
            if (lockable(slot)) locks.add(slot.item);
        }
    }
    return cards;
}

std::vector<Drawn> shopJokerReplay(long long position, int ante, int within, int slots, bool showman) {
    // In this replay only jokers lock.
    return shopReplay(position, ante, within, slots, showman, [](const ShopSlot& s) { return s.type == T_Joker; });
}

// How often a joker comes twice within one shop of `slots` cards.
int repeatsWithinAShop(const std::vector<Drawn>& cards, int slots) {
    int repeats = 0;
    // Cards i and k share a shop when `k / slots == i / slots`; with 2 slots, cards 0 and 1 form
    // the first shop and 2 and 3 the second.
    for (size_t i = 0; i < cards.size(); ++i)
        for (size_t k = i + 1; k < cards.size() && k / slots == i / slots; ++k)
            repeats += cards[i].type == T_Joker && cards[k].type == T_Joker && cards[i].item == cards[k].item;
    return repeats;
}

void checkShopJokers(const std::string& text, std::shared_ptr<const GameData> data, int slots, bool showman,
                     int& windowRepeats) {
    Compiled j = compileLast(text, std::move(data));
    ASSERT_TRUE(j.program);
    Condition c = j.condition;
    forSeeds([&](long long position, int ante) {
        // The next seed's cards supply jokers that mostly are not in this seed's shops, which
        // gives false cases.
        std::vector<Drawn> cards = shopJokerReplay(position, ante, c.within, slots, showman);
        std::vector<Drawn> others = shopJokerReplay(position + 1, ante, c.within, slots, showman);
        // With 2 slots, cards 0 and 2 lie in different shops, so the same joker may come back
        // there.
        if (cards.size() >= 3 && cards[0].type == T_Joker && cards[0].item == cards[2].item) ++windowRepeats;
        if (!showman) {
            // Without Showman no joker may come twice within one shop.
            EXPECT_EQ(repeatsWithinAShop(cards, slots), 0) << Seed(position).tostring();
        }
        setAnte(c, ante);
        for (const auto* list : {&cards, &others}) {
            for (const Drawn& d : *list) {
                if (d.type != T_Joker) continue;
                c.item = d.item;
                // With any edition the condition holds for each joker the replay showed.
                c.editionAny = 1;
                EXPECT_EQ(referenceAt(*j.program, c, ante, position), seen(cards, d.item))
                    << text << " " << Seed(position).tostring() << " ante " << ante;
                c.editionAny = 0;
                // Each edition must hold only where the same card has both that joker and that
                // edition; the drawn card's own edition is always one of those tried.
                for (Item edition : {No_Edition, Foil, d.edition}) {
                    c.editionItem = edition;
                    EXPECT_EQ(referenceAt(*j.program, c, ante, position), seen(cards, d.item, edition))
                        << text << " " << Seed(position).tostring() << " ante " << ante;
                }
            }
        }
    });
}

TEST(ReferenceCheck, ShopJokersAreLockedWithinOneShop) {
    int windowRepeats = 0;
    checkShopJokers("joker j_joker within=3", nullptr, 2, false, windowRepeats);
    checkShopJokers("joker j_joker within=7", nullptr, 2, false, windowRepeats);
    // The third card starts a new shop, so the first card's joker may come again.
    EXPECT_GT(windowRepeats, 0);
    checkShopJokers("assume showman\njoker j_joker within=5", nullptr, 2, true, windowRepeats);
}

TEST(ReferenceCheck, ShopWindowsFollowTheGameDataSlots) {
    // A copy of the built-in tables with 3 shop slots, so the replay and the check must agree on
    // larger shops.
    auto three = std::make_shared<GameData>(*GameData::vanilla());
    three->shopSlots = 3;
    int windowRepeats = 0;
    checkShopJokers("joker j_joker within=7", three, 3, false, windowRepeats);
}

// The jokers of `packs` Buffoon packs of `size`: each drawn joker is locked
// for the rest of its pack's replay and given back after the pack.
std::vector<Drawn> buffoonReplay(long long position, int ante, int packs, int size, bool showman) {
    Seed seed(position);
    Instance run = freshRun(seed);
    ReplayLocks locks{run, showman};
    std::vector<Drawn> cards;
    for (int p = 0; p < packs; ++p) {
        // Each pack opens its own window, so the jokers of one pack are given back before the next
        // pack is drawn.
        locks.newWindow();
        for (int i = 0; i < size; ++i) {
            JokerData joker = run.nextJoker(ItemSource::Buffoon_Pack, ante, true);
            cards.push_back({joker.joker, joker.edition, T_Joker});
            locks.add(joker.joker);
        }
    }
    return cards;
}

TEST(ReferenceCheck, BuffoonJokersArePackByPack) {
    int crossPackRepeats = 0;
    for (const char* text : {"joker j_joker from=buffoon packs=2", "joker j_joker from=buffoon packs=3 size=4",
                             "assume showman\njoker j_joker from=buffoon packs=2 size=4"}) {
        Compiled j = compileLast(text);
        ASSERT_TRUE(j.program);
        Condition c = j.condition;
        forSeeds([&](long long position, int ante) {
            // Packs and size come from the compiled condition, so texts that give no `size` use
            // its default.
            std::vector<Drawn> cards = buffoonReplay(position, ante, c.packs, c.size, j.program->assumeShowman);
            std::vector<Drawn> others =
                buffoonReplay(position + 1, ante, c.packs, c.size, j.program->assumeShowman);
            // The replay must have drawn exactly packs × size jokers.
            ASSERT_EQ(cards.size(), static_cast<size_t>(c.packs * c.size));
            for (int i = 0; i < c.size; ++i)
                for (int k = c.size; k < 2 * c.size; ++k) crossPackRepeats += cards[i].item == cards[k].item;
            setAnte(c, ante);
            for (const auto* list : {&cards, &others}) {
                for (const Drawn& d : *list) {
                    c.item = d.item;
                    c.editionAny = 1;
                    EXPECT_EQ(referenceAt(*j.program, c, ante, position), seen(cards, d.item)) << text;
                    c.editionAny = 0;
                    // The edition asked for is the drawn card's own, so it must hold only where
                    // one card has both.
                    c.editionItem = d.edition;
                    EXPECT_EQ(referenceAt(*j.program, c, ante, position), seen(cards, d.item, d.edition))
                        << text;
                }
            }
        });
    }
    EXPECT_GT(crossPackRepeats, 0);
}

TEST(ReferenceCheck, AssumeEnhancedFreesTheEnhancementJokers) {
    Compiled plain = compileLast("joker j_joker within=20 ante=1-8");
    Compiled enhanced = compileLast("assume enhanced\njoker j_ticket within=20 ante=1-8");
    ASSERT_TRUE(plain.program && enhanced.program);
    // The `j_ticket` condition is checked under both programs; only `assume enhanced` frees Golden
    // Ticket, so the plain program never finds it.
    Condition c = enhanced.condition;
    int hits = 0;
    for (long long position = 1; position <= 300; ++position) {
        Seed seed(position);
        // `referenceCheck` covers the condition's whole ante range, 1 to 8, rather than one ante.
        hits += enhanced.program->referenceCheck(c, seed);
        EXPECT_FALSE(plain.program->referenceCheck(c, seed)) << "Golden Ticket stays locked";
    }
    EXPECT_GT(hits, 0);
}

/* -- Cards -------------------------------------------------------------- */

TEST(ReferenceCheck, ShopCardsLockEveryCardButPlayingCards) {
    Compiled k = compileLast("card c_fool from=shop within=6");
    ASSERT_TRUE(k.program);
    Condition c = k.condition;
    auto replay = [](long long position, int ante, int within) {
        // Every shop card except playing cards locks for the rest of its shop.
        return shopReplay(position, ante, within, 2, false,
                          [](const ShopSlot& s) { return s.type != T_Playing_Card; });
    };
    forSeeds([&](long long position, int ante) {
        std::vector<Drawn> cards = replay(position, ante, c.within);
        std::vector<Drawn> others = replay(position + 1, ante, c.within);
        setAnte(c, ante);
        for (const auto* list : {&cards, &others}) {
            for (const Drawn& d : *list) {
                c.item = d.item;
                // The expectation counts only this seed's cards that are not jokers.
                const bool expected = std::any_of(cards.begin(), cards.end(), [&](const Drawn& x) {
                    return x.type != T_Joker && x.item == d.item;
                });
                // A joker is never found as a card, even where the shop shows it.
                EXPECT_EQ(referenceAt(*k.program, c, ante, position), expected);
            }
        }
    });
}

TEST(ReferenceCheck, PackCardsReleaseAfterEveryPack) {
    int souls = 0;
    for (const char* text : {"card c_fool packs=3", "card c_pluto packs=2 size=3", "card c_familiar packs=2",
                             "assume showman\ncard c_fool packs=2 size=5"}) {
        Compiled k = compileLast(text);
        ASSERT_TRUE(k.program);
        Condition c = k.condition;
        auto replay = [&](long long position, int ante) {
            Seed seed(position);
            Instance run = freshRun(seed);
            ReplayLocks locks{run, k.program->assumeShowman};
            std::vector<Drawn> cards;
            for (int p = 0; p < c.packs; ++p) {
                locks.newWindow();
                for (int i = 0; i < c.size; ++i) {
                    // Any source other than Arcana or Celestial is taken as Spectral, as for
                    // `c_familiar`.
                    Item card = c.source == CardSource::Arcana ? run.nextTarot(ItemSource::Arcana_Pack, ante, true)
                                : c.source == CardSource::Celestial
                                    ? run.nextPlanet(ItemSource::Celestial_Pack, ante, true)
                                    : run.nextSpectral(ItemSource::Spectral_Pack, ante, true);
                    cards.push_back({card});
                    locks.add(card);
                }
            }
            return cards;
        };
        // Four times as many positions at antes 1 and 2 make The Soul and Black Hole turn up among
        // the drawn cards.
        for (long long position = FIRST_POSITION; position < FIRST_POSITION + 4 * POSITIONS; ++position) {
            for (int ante = 1; ante <= 2; ++ante) {
                std::vector<Drawn> cards = replay(position, ante);
                std::vector<Drawn> others = replay(position + 1, ante);
                souls += seen(cards, The_Soul) || seen(cards, Black_Hole);
                setAnte(c, ante);
                for (const auto* list : {&cards, &others}) {
                    for (const Drawn& d : *list) {
                        c.item = d.item;
                        EXPECT_EQ(referenceAt(*k.program, c, ante, position), seen(cards, d.item)) << text;
                    }
                }
            }
        }
    }
    // The Soul and Black Hole come among the cards and are found like any other.
    EXPECT_GT(souls, 0);
}

/* -- Souls -------------------------------------------------------------- */

// One soul condition's replay: the Souls claimed by earlier antes, then packs
// until one lacks The Soul; the legendary of each pack that has it.
struct SoulReplay {
    // The legendaries from every pack with The Soul, including packs claimed by the earlier Soul
    // conditions of the ante.
    std::vector<JokerData> legends;  // one per pack with The Soul, in order
    // True when the replay stopped at a pack without The Soul.
    bool lastPackMissed = false;
};

SoulReplay soulReplay(const FilterProgram& program, const Condition& c, int ante, long long position) {
    Seed seed(position);
    // The run takes its locks and Showman from the program's assumptions, as the check does.
    Instance run = freshRun(seed, program.assumeEnhanced);
    run.showman = program.assumeShowman;
    ReplayLocks locks{run, program.assumeShowman};
    // Only single-ante conditions replay earlier antes: for each ante b before this one,
    // `plan.soulsInAnte[b]` legendaries are drawn and held. For "soul ante=1" then "soul ante=2",
    // one legendary is held before ante 2's packs.
    if (c.anteFrom == c.anteTo)
        for (int b = 1; b < ante; ++b)
            for (int k = 0; k < program.plan.soulsInAnte[b]; ++k)
                locks.hold(run.nextJoker(ItemSource::Soul, b, true).joker);
    SoulReplay replay;
    // `soulIndex` more packs are replayed before this condition's own, for the Souls of the ante's
    // earlier conditions.
    for (int p = 0; p < c.packs + c.soulIndex; ++p) {
        std::vector<Item> pack = c.soulFromSpectral ? run.nextSpectralPack(c.size, ante)
                                                    : run.nextArcanaPack(c.size, ante);
        if (std::find(pack.begin(), pack.end(), The_Soul) == pack.end()) {
            replay.lastPackMissed = true;
            break;
        }
        JokerData legend = run.nextJoker(ItemSource::Soul, ante, true);
        // A legendary the run already has comes only when none is left.
        if (!program.assumeShowman && run.locked[legend.joker]) legend.joker = RETRY;
        replay.legends.push_back(legend);
        // A legendary drawn is held to the end, so later Souls of the replay skip it unless
        // Showman is assumed.
        locks.hold(legend.joker);
    }
    return replay;
}

// Seeds whose first `packs` soul packs of the ante all hold The Soul.
std::vector<long long> soulSeeds(const FilterProgram& program, const Condition& c, int ante, size_t wanted) {
    Condition any = c;
    // No legendary and any edition are asked for, so only `lastPackMissed` decides whether a seed
    // is kept.
    any.item = RETRY;
    any.editionAny = 1;
    std::vector<long long> found;
    // The search stops after 3,000,000 positions; callers assert that enough seeds were found.
    for (long long position = 1; found.size() < wanted && position < 3000000; ++position)
        if (!soulReplay(program, any, ante, position).lastPackMissed) found.push_back(position);
    return found;
}

// Checks the condition against the replay for every legendary and a few editions.
void checkSoul(const FilterProgram& program, Condition c, int ante, long long position) {
    SoulReplay replay = soulReplay(program, c, ante, position);
    for (Item legend : LEGENDARY_JOKERS) {
        for (Item edition : {RETRY, No_Edition, Foil, Negative}) {
            c.item = legend;
            // Within this loop RETRY stands for any edition.
            c.editionAny = edition == RETRY;
            c.editionItem = edition;
            bool expected = !replay.lastPackMissed;
            // From `soulIndex` onward each legendary must be the one asked for, and must have its
            // edition when one is given; earlier packs belong to earlier conditions. With legends
            // Perkeo then Caino and `soulIndex` 1, only Caino is compared.
            for (size_t i = static_cast<size_t>(c.soulIndex); expected && i < replay.legends.size(); ++i)
                expected = replay.legends[i].joker == legend &&
                           (c.editionAny || replay.legends[i].edition == edition);
            Seed seed(position);
            EXPECT_EQ(program.referenceAt(c, ante, seed), expected)
                << Seed(position).tostring() << " ante " << ante << " legendary " << legend << " edition "
                << edition;
        }
    }
    c.item = RETRY;
    c.editionAny = 1;
    Seed seed(position);
    // With no legendary asked for, the condition holds exactly when no pack missed The Soul.
    EXPECT_EQ(program.referenceAt(c, ante, seed), !replay.lastPackMissed);
}

TEST(ReferenceCheck, SoulOfOneArcanaPack) {
    Compiled s = compileLast("soul");
    ASSERT_TRUE(s.program);
    std::vector<long long> seeds = soulSeeds(*s.program, s.condition, 1, 6);
    ASSERT_EQ(seeds.size(), 6u);
    // Seeds whose pack has The Soul are found first, so the legendary and edition cases are
    // exercised.
    for (long long position : seeds) checkSoul(*s.program, s.condition, 1, position);
    // Seeds without The Soul in the pack never hold.
    for (long long position = 1; position < 40; ++position) checkSoul(*s.program, s.condition, 1, position);
}

TEST(ReferenceCheck, SecondSoulOfAnAnteComparesOnlyItsOwnLegendary) {
    for (const char* text :
         {"soul\nsoul legendary=j_perkeo", "assume showman\nsoul from=spectral\nsoul from=spectral"}) {
        Compiled s = compileLast(text);
        ASSERT_TRUE(s.program);
        // The condition is the second Soul of ante 1, so it reads the legendary after the first
        // one.
        ASSERT_EQ(s.condition.soulIndex, 1);
        std::vector<long long> seeds = soulSeeds(*s.program, s.condition, 1, 3);
        ASSERT_EQ(seeds.size(), 3u) << text;
        for (long long position : seeds) {
            SoulReplay replay = soulReplay(*s.program, s.condition, 1, position);
            ASSERT_EQ(replay.legends.size(), 2u);
            if (!s.program->assumeShowman) {
                // Without Showman the first legendary stays held, so the second pack must give
                // another.
                EXPECT_NE(replay.legends[0].joker, replay.legends[1].joker);
            }
            checkSoul(*s.program, s.condition, 1, position);
        }
        // A first pack with The Soul and a second without it is not enough.
        for (long long position : soulSeeds(*s.program, s.program->conditions[0], 1, 20))
            checkSoul(*s.program, s.condition, 1, position);
    }
}

TEST(ReferenceCheck, SingleAnteSoulsReplayTheSoulsOfEarlierAntes) {
    for (const char* text : {"soul ante=1 packs=2\nsoul ante=2 legendary=j_caino",
                             "assume showman\nsoul ante=1\nsoul ante=3 size=3", "soul ante=1\nsoul ante=1-2"}) {
        Compiled s = compileLast(text);
        ASSERT_TRUE(s.program);
        // Each text's last condition is checked at its last ante; for the range "ante=1-2" that is
        // ante 2, with no earlier Souls replayed.
        const int ante = s.condition.anteTo;
        std::vector<long long> seeds = soulSeeds(*s.program, s.condition, ante, 4);
        ASSERT_EQ(seeds.size(), 4u) << text;
        for (long long position : seeds) checkSoul(*s.program, s.condition, ante, position);
    }
}

TEST(ReferenceCheck, NoLegendaryIsLeftForASixthSoulWithoutShowman) {
    for (const char* text : {"soul ante=1 packs=5\nsoul ante=2 legendary=j_caino",
                             "assume showman\nsoul ante=1 packs=5\nsoul ante=2 legendary=j_caino",
                             "soul ante=1 packs=4\nsoul ante=2 legendary=j_caino"}) {
        Compiled s = compileLast(text);
        ASSERT_TRUE(s.program);
        for (long long position : soulSeeds(*s.program, s.condition, 2, 5)) {
            SoulReplay replay = soulReplay(*s.program, s.condition, 2, position);
            ASSERT_EQ(replay.legends.size(), 1u);
            // Five Souls claimed in ante 1 without Showman leave no legendary for ante 2, which
            // the replay records as RETRY; four Souls, or Showman, still leave one.
            const bool sixth = s.program->plan.soulsInAnte[1] == 5 && !s.program->assumeShowman;
            EXPECT_EQ(replay.legends[0].joker == RETRY, sixth) << text;
            checkSoul(*s.program, s.condition, 2, position);
        }
    }
}

TEST(ReferenceCheck, EarlierSoulsChangeTheLegendary) {
    // Unless Showman is assumed, the legendary claimed in ante 1 is locked, so a
    // single-ante condition of ante 2 sees another legendary than a range does.
    Compiled single = compileLast("soul ante=1\nsoul ante=2");
    Compiled range = compileLast("soul ante=2-3");
    ASSERT_TRUE(single.program && range.program);
    std::vector<long long> seeds = soulSeeds(*single.program, single.condition, 2, 30);
    int differ = 0;
    for (long long position : seeds) {
        SoulReplay a = soulReplay(*single.program, single.condition, 2, position);
        SoulReplay b = soulReplay(*range.program, range.condition, 2, position);
        ASSERT_EQ(a.legends.size(), 1u);
        ASSERT_EQ(b.legends.size(), 1u);
        // A positive `differ` shows that the legendary claimed in ante 1 changes what ante 2's
        // single-ante condition reads.
        differ += a.legends[0].joker != b.legends[0].joker;
        Condition c = single.condition;
        c.item = a.legends[0].joker;
        Seed seed(position);
        // The single-ante condition must hold for the legendary of its own replay.
        EXPECT_TRUE(single.program->referenceAt(c, 2, seed));
    }
    EXPECT_GT(differ, 0);
}

/* -- Ranges and counts -------------------------------------------------- */

TEST(ReferenceCheck, RangesHoldAtTheirFirstAnte) {
    Compiled b = compileLast("boss bl_hook ante=1-8");
    ASSERT_TRUE(b.program);
    Condition c = b.condition;
    for (long long position = 1; position <= 40; ++position) {
        Seed seed(position);
        Instance run = freshRun(seed);
        std::vector<Item> bosses;
        for (int ante = 1; ante <= 8; ++ante) bosses.push_back(run.nextBoss(ante));
        for (int from = 1; from <= 8; ++from) {
            for (int to = from; to <= 8; ++to) {
                c.anteFrom = from;
                c.anteTo = to;
                // The ante-4 boss is asked for over each range; it holds when antes 4 lies in the
                // range, or when that boss also came at another ante in it, such as 1 to 3.
                c.item = bosses[3];
                const bool expected = std::find(bosses.begin() + from - 1, bosses.begin() + to, c.item) !=
                                      bosses.begin() + to;
                EXPECT_EQ(b.program->referenceCheck(c, seed), expected);
            }
        }
        // An empty range draws nothing and holds nowhere.
        c.anteFrom = 4;
        c.anteTo = 3;
        EXPECT_FALSE(b.program->referenceCheck(c, seed));
    }
}

TEST(ReferenceCheck, EmptyCountsUnknownKindsAndForeignAntesNeverHold) {
    Compiled p = compileLast("pack p_buffoon_normal");
    Compiled j = compileLast("joker j_joker within=500");
    Compiled f = compileLast("joker j_joker from=buffoon packs=10 size=4");
    Compiled k = compileLast("card c_fool packs=10");
    Compiled s = compileLast("card c_fool from=shop within=500");
    ASSERT_TRUE(p.program && j.program && f.program && k.program && s.program);
    Seed seed("1");
    // The pack condition holds at ante 1 of this seed, so each false below comes only from the
    // change made.
    ASSERT_TRUE(p.program->referenceAt(p.condition, 1, seed));
    Condition c = p.condition;
    c.within = 0;
    EXPECT_FALSE(p.program->referenceAt(c, 1, seed));
    c = p.condition;
    // Kind values outside the enumerators, above and below, never hold.
    c.kind = static_cast<ConditionKind>(7);
    EXPECT_FALSE(p.program->referenceAt(c, 1, seed));
    c.kind = static_cast<ConditionKind>(-1);
    EXPECT_FALSE(p.program->referenceAt(c, 1, seed));
    // Antes outside 1 to 8 never hold, however far off.
    for (int ante : {0, 9, -3, 1000}) EXPECT_FALSE(p.program->referenceAt(p.condition, ante, seed));
    // An item the built-in catalogue lacks (0) is never drawn, though a
    // playing-card slot of the shop reports 0.
    c = p.condition;
    c.item = RETRY;
    EXPECT_FALSE(p.program->referenceAt(c, 1, seed));

    // The same long replays hold somewhere; with a count of 0 they never do.
    struct Case {
        // Each case pairs a compiled condition with a pointer to the count field to empty.
        Compiled* compiled;
        int32_t Condition::*count;
    };
    for (Case x : {Case{&j, &Condition::within}, Case{&f, &Condition::packs}, Case{&f, &Condition::size},
                   Case{&k, &Condition::packs}, Case{&k, &Condition::size}, Case{&s, &Condition::within}}) {
        Condition found = x.compiled->condition;
        // The range is widened to antes 1 to 8 so the long replay finds its item somewhere.
        found.anteTo = 8;
        EXPECT_TRUE(x.compiled->program->referenceCheck(found, seed));
        found.*x.count = 0;
        EXPECT_FALSE(x.compiled->program->referenceCheck(found, seed));
        // A negative count holds nowhere, just as zero does.
        found.*x.count = -2;
        EXPECT_FALSE(x.compiled->program->referenceCheck(found, seed));
    }
}

}  // namespace
