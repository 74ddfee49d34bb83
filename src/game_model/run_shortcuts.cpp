// The shop-joker scan and the Arcana-soul test, on the streams of a caller's Instance.
#include "game_model/run_shortcuts.h"

#include <algorithm>
#include <array>

#include "game_model/fast_decisions.h"
#include "game_model/pools.h"
#include "game_model/stream_keys.h"

namespace {

// A linear scan; the pools hold at most 66 rows.
template <size_t N>
bool inPool(const std::array<Item, N>& pool, Item item) {
    return std::find(pool.begin(), pool.end(), item) != pool.end();
}

}  // namespace

// Legendary is decided by the item's range before any pool lookup, in either version. After that
// the first pool holding the item wins, in the order Common, Uncommon, Rare. An item in no joker
// pool of the version, such as a tarot, gives RETRY.
Item jokerRarity(Item item, int64_t version) {
    if (item >= Canio && item <= Perkeo) return Legendary;
    if (version >= NEWER_RULES_VERSION) {
        if (inPool(COMMON_JOKERS, item)) return Common;
        if (inPool(UNCOMMON_JOKERS, item)) return Uncommon;
        if (inPool(RARE_JOKERS, item)) return Rare;
    } else {
        if (inPool(COMMON_JOKERS_100, item)) return Common;
        if (inPool(UNCOMMON_JOKERS_100, item)) return Uncommon;
        if (inPool(RARE_JOKERS_100, item)) return Rare;
    }
    return RETRY;
}

// Legendary and RETRY both map to 0. A legendary joker therefore gives findShopJoker an empty
// mask: its scan still steps card type and rarity for each card but never matches, and the call
// returns -1.
uint32_t shopRarityBit(Item rarity) {
    switch (rarity) {
        case Common: return 1;
        case Uncommon: return 2;
        case Rare: return 4;
        default: return 0;
    }
}

// Only the pools whose bit is set in mask get items, a key and a state; the others keep a null
// state and count 0, which pick treats as empty. For ante 1 the keys come out as "Joker1sho1",
// "Joker2sho1", "Joker3sho1", "cdt1", "rarity1sho" and "edisho1", in exactly these concatenation
// orders.
ShopJokerScan::ShopJokerScan(Instance& run, int ante, uint32_t mask, bool edition)
    : instance(&run), rarityMask(mask), wantEdition(edition), editionState(nullptr) {
    // The shares of Instance::nextShopItem, so the card types agree card for card.
    const ShopShares shares = run.shopShares();
    totalRate = shares.total;
    jokerRate = shares.joker;

    // Glow_Up outranks Hone: owning both gives 4, not 8.
    const double m = run.owns(Glow_Up) ? 4.0 : run.owns(Hone) ? 2.0 : 1.0;
    editionThresholdsFor(m, editionThresholds);

    const std::string A = anteToString(ante);
    const bool newer = run.version >= NEWER_RULES_VERSION;
    const Item* items[3] = {newer ? COMMON_JOKERS.data() : COMMON_JOKERS_100.data(),
                            newer ? UNCOMMON_JOKERS.data() : UNCOMMON_JOKERS_100.data(),
                            newer ? RARE_JOKERS.data() : RARE_JOKERS_100.data()};
    const int32_t counts[3] = {static_cast<int32_t>(newer ? COMMON_JOKERS.size() : COMMON_JOKERS_100.size()),
                               static_cast<int32_t>(newer ? UNCOMMON_JOKERS.size() : UNCOMMON_JOKERS_100.size()),
                               static_cast<int32_t>(newer ? RARE_JOKERS.size() : RARE_JOKERS_100.size())};
    const std::string* types[3] = {&RandomType::Joker_Common, &RandomType::Joker_Uncommon, &RandomType::Joker_Rare};
    for (int i = 0; i < 3; ++i) {
        // Bit i of the mask is rarity i, matching shopRarityBit: 1 Common, 2 Uncommon, 4 Rare.
        if ((rarityMask & (1u << i)) == 0) continue;
        Pool& pool = pools[i];
        pool.items = items[i];
        pool.count = counts[i];
        pool.key = *types[i] + ItemSource::Shop + A;
        pool.state = run.node_ref(pool.key);
    }

    cardTypeState = run.node_ref(RandomType::Card_Type + A);
    rarityState = run.node_ref(RandomType::Joker_Rarity + A + ItemSource::Shop);
    // Without an edition search the edition stream is never looked up or stepped. It is a stream
    // of its own, so the jokers found do not change.
    if (wantEdition) editionState = run.node_ref(RandomType::Joker_Edition + ItemSource::Shop + A);
}

int64_t ShopJokerScan::next() {
    const double hashedSeed = instance->hashedSeed;
    constexpr int64_t NO_EDITION = static_cast<int64_t>(No_Edition) << 32;

    const double total = totalRate;
    const double share = jokerRate;
    // Each card steps the card-type stream once; the card is a joker when x * total < share. For
    // example, with total 28 and share 20, x = 0.7 gives 19.6 (a joker) and x = 0.75 gives 21 (not
    // a joker).
    bool joker = luaRandomDecide(stepNode(*cardTypeState, hashedSeed),
                                 [total, share](double x) { return x * total < share; });
    // A non-joker card steps no further stream, because the rarity and edition draws belong to
    // jokers only.
    if (!joker) return NO_EDITION;

    // 0 Common, 1 Uncommon, 2 Rare; drawn for every shop joker, whatever the mask.
    int rarity = luaRandomDecide(stepNode(*rarityState, hashedSeed),
                                 [](double r) { return r > RARE_THRESHOLD ? 2 : r > UNCOMMON_THRESHOLD ? 1 : 0; });

    // The edition is drawn before the mask test. A joker of an unscanned rarity therefore still
    // advances the edition stream, and its drawn edition is then dropped.
    Item edition = No_Edition;
    if (wantEdition) {
        const double* t = editionThresholds;
        edition = luaRandomDecide(stepNode(*editionState, hashedSeed),
                                  [t](double e) { return editionFromDraw(e, t); });
    }

    if ((rarityMask & (1u << rarity)) == 0) return NO_EDITION;
    Item found = pick(pools[rarity]);
    // Casting the joker through uint32_t keeps its sign bits out of the edition half.
    return (static_cast<int64_t>(edition) << 32) | static_cast<int64_t>(static_cast<uint32_t>(found));
}

Item ShopJokerScan::pick(Pool& pool) {
    // A pool outside the mask was never set up: nothing to draw.
    if (pool.state == nullptr || pool.count <= 0) return RETRY;
    Instance& run = *instance;
    auto accepted = [&run](Item j) { return j != RETRY && (run.showman || !run.locked[j]); };

    // The first pick uses the pool's main stream. Only a refused item (RETRY, or locked without
    // Showman) goes on to the redraws.
    Item j = pool.items[uniformIndex(stepNode(*pool.state, run.hashedSeed), pool.count)];
    if (accepted(j)) return j;

    // Redraw n uses slot n - 2 and the key pool.key + REDRAW_SUFFIX + n. The pointer is stored by
    // reference in the Pool, so later cards reuse it without another lookup.
    auto nearState = [&run, &pool](int n) {
        double*& state = pool.redrawStates[n - 2];
        if (state == nullptr) {
            StreamKey key;
            key.append(pool.key).append(REDRAW_SUFFIX, REDRAW_SUFFIX_LENGTH).appendNumber(n);
            state = run.node_ref(key);
        }
        return state;
    };
    const Item* items = pool.items;
    // The last redraw stands when all are refused, as in Instance::randchoice.
    return items[redrawRow(run, pool.key.data(), pool.key.size(), pool.count, nearState,
                           [&accepted, items](int row) { return accepted(items[row]); })
                     .row];
}

// An edition of RETRY accepts any edition and leaves the edition stream unstepped.
int32_t findShopJoker(Instance& instance, int ante, Item joker, int n, Item edition) {
    const uint32_t mask = shopRarityBit(jokerRarity(joker, instance.version));
    ShopJokerScan scan(instance, ante, mask, edition != RETRY);
    for (int i = 0; i < n; ++i) {
        int64_t card = scan.next();
        // The low 32 bits hold the joker and the high 32 the edition, undoing next's packing.
        Item found = static_cast<Item>(static_cast<int32_t>(card & 0xFFFFFFFF));
        Item foundEdition = static_cast<Item>(static_cast<int32_t>(card >> 32));
        // With an empty mask every card reports joker 0, which must not match a
        // joker argument of 0.
        if (mask != 0 && found == joker && (edition == RETRY || foundEdition == edition)) return i;
    }
    return -1;
}

bool arcanaPackHasSoul(Instance& instance, int size, int ante) {
    bool tarotLocked = false;
    // Any locked tarot from The_Fool to The_World is enough to send the check down the full pack
    // path.
    for (int t = The_Fool; t <= The_World; ++t) tarotLocked = tarotLocked || instance.locked[t];
    // With a locked tarot, Omen Globe or Showman the short soul test is not used; the whole pack
    // is drawn with nextArcanaPack and searched.
    if (tarotLocked || instance.owns(Omen_Globe) || instance.showman) {
        std::vector<Item> cards = instance.nextArcanaPack(size, ante);
        return std::find(cards.begin(), cards.end(), The_Soul) != cards.end();
    }
    // A locked Soul or a pack of size 0 or less returns false without stepping the soul stream.
    if (instance.locked[The_Soul] || size <= 0) return false;
    // For ante 1 the key is "soul_Tarot1".
    double* state = instance.node_ref(RandomType::Soul + RandomType::Tarot + anteToString(ante));
    return soulInPack(*state, instance.hashedSeed, size, false);
}
