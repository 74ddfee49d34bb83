// The reference check: one condition decided by replaying a fresh run with the run simulator.
#include <algorithm>
#include <vector>

#include "filter_programs/filter_program.h"
#include "game_model/game_rules.h"
#include "game_model/instance.h"
#include "game_model/pools.h"
#include "game_model/stream_keys.h"
#include "game_model/temporary_locks.h"

namespace {

bool isTag(Item item) { return item >= Uncommon_Tag && item <= Economy_Tag; }

// Up to `within` shop cards of the ante; the locks of one shop window hold
// for the cards of that window only. `holds` decides a card, `lockable` says
// which missed cards block the rest of the window.
template <class Holds, class Lockable>
bool replayShop(Instance& run, TemporaryLocks& locks, int ante, int within, int slots, Holds holds,
                Lockable lockable) {
    for (int k = 0; k < within; ++k) {
        if (k % slots == 0) locks.release();
        ShopSlot slot = run.nextShopItem(ante);
        if (holds(slot)) return true;
        if (lockable(slot)) locks.lock(slot.item);
    }
    return false;
}

}  // namespace

bool FilterProgram::referenceCheck(const Condition& condition, Seed& seed) const {
    for (int ante = condition.anteFrom; ante <= condition.anteTo; ++ante)
        if (referenceAt(condition, ante, seed)) return true;
    return false;
}

bool FilterProgram::referenceAt(const Condition& condition, int ante, Seed& seed) const {
    // The simulator's streams and the per-ante tables know antes 1 to 8 only.
    if (ante < 1 || ante > 8) return false;
    const Condition& c = condition;
    const int a = ante;
    // An item outside the built-in catalogue (0) is never drawn; only a soul
    // condition reads 0 as "any legendary".
    if (c.item == RETRY && c.kind != ConditionKind::Soul) return false;

    Instance run(seed);
    for (Item item : FRESH_RUN_LOCKS) run.locked[item] = true;
    if (assumeEnhanced)
        for (Item joker : ENHANCED_CARD_JOKERS) run.locked[joker] = false;  // "assume enhanced"
    TemporaryLocks locks(run, assumeShowman);
    const int slots = std::max(1, data ? data->shopSlots : GameData::vanilla()->shopSlots);
    auto editionHolds = [&c](Item edition) { return c.editionAny || edition == c.editionItem; };

    switch (c.kind) {
        case ConditionKind::Tag: {
            if (a >= 2)
                for (Item item : FRESH_RUN_LOCKS)
                    if (isTag(item)) run.locked[item] = false;
            Item small = run.nextTag(a);
            Item big = run.nextTag(a);
            if (c.blind == Blind::Either) return small == c.item || big == c.item;
            if (c.blind == Blind::Small) return small == c.item;
            if (c.blind == Blind::Big) return big == c.item;
            return false;
        }
        case ConditionKind::Voucher: {  // earlier antes' vouchers are owned by now
            for (int b = 1; b < a; ++b) run.activateVoucher(run.nextVoucher(b));
            return run.nextVoucher(a) == c.item;
        }
        case ConditionKind::Pack: {  // the fixed first pack belongs to ante 1
            if (a >= 2) run.generatedFirstPack = true;
            for (int k = 0; k < c.within; ++k)
                if (run.nextPack(a) == c.item) return true;
            return false;
        }
        case ConditionKind::Joker: {
            if (!c.fromBuffoon) {
                return replayShop(
                    run, locks, a, c.within, slots,
                    [&](const ShopSlot& s) { return s.item == c.item && editionHolds(s.joker.edition); },
                    [](const ShopSlot& s) { return s.type == T_Joker; });
            }
            if (c.size < 1) return false;
            for (int p = 0; p < c.packs; ++p) {
                bool hit = false;
                // Every joker of the pack is drawn, even after a hit.
                for (int i = 0; i < c.size; ++i) {
                    JokerData joker = run.nextJoker(ItemSource::Buffoon_Pack, a, true);
                    if (joker.joker == c.item && editionHolds(joker.edition)) hit = true;
                    locks.lock(joker.joker);
                }
                if (hit) return true;
                locks.release();
            }
            return false;
        }
        case ConditionKind::Soul: {
            run.showman = assumeShowman;
            if (c.anteFrom == c.anteTo) {
                // The Souls that the single-ante conditions of earlier antes claim.
                for (int b = 1; b < a; ++b)
                    for (int k = 0; k < plan.soulsInAnte[static_cast<size_t>(b)]; ++k)
                        locks.lock(run.nextJoker(ItemSource::Soul, b, true).joker);
            }
            const int n = c.packs + c.soulIndex;
            for (int p = 0; p < n; ++p) {
                std::vector<Item> pack =
                    c.soulFromSpectral ? run.nextSpectralPack(c.size, a) : run.nextArcanaPack(c.size, a);
                if (std::find(pack.begin(), pack.end(), The_Soul) == pack.end()) return false;
                JokerData legend = run.nextJoker(ItemSource::Soul, a, true);
                // Without Showman a legendary comes once a run. Once all have
                // come, the pick gives up on a locked one: that is no legendary.
                const bool none = legend.joker == RETRY || (!assumeShowman && run.locked[legend.joker]);
                locks.lock(legend.joker);
                // The first soulIndex Souls belong to earlier conditions.
                if (p < c.soulIndex) continue;
                if (c.item != RETRY && (none || legend.joker != c.item)) return false;
                if (!editionHolds(legend.edition)) return false;
            }
            return true;
        }
        case ConditionKind::Boss: {  // the least-used rule needs every earlier boss
            for (int b = 1; b < a; ++b) run.nextBoss(b);
            return run.nextBoss(a) == c.item;
        }
        case ConditionKind::Card: {
            if (c.source == CardSource::Shop) {
                return replayShop(
                    run, locks, a, c.within, slots,
                    [&](const ShopSlot& s) { return s.type != T_Joker && s.item == c.item; },
                    [](const ShopSlot& s) { return s.type != T_Playing_Card; });
            }
            if (c.source < CardSource::Arcana || c.source > CardSource::Spectral || c.size < 1) return false;
            for (int p = 0; p < c.packs; ++p) {
                for (int i = 0; i < c.size; ++i) {
                    Item card = c.source == CardSource::Arcana ? run.nextTarot(ItemSource::Arcana_Pack, a, true)
                                : c.source == CardSource::Celestial
                                    ? run.nextPlanet(ItemSource::Celestial_Pack, a, true)
                                    : run.nextSpectral(ItemSource::Spectral_Pack, a, true);
                    if (card == c.item) return true;
                    locks.lock(card);
                }
                locks.release();
            }
            return false;
        }
        default:
            return false;
    }
}
