// zarnithFilter: the older interface's fixed criteria, single ante-1 draws first
// and the long shop scans last, so the first failure ends the test cheaply.
#include "search_api/legacy_filter.h"

#include "game_model/run_shortcuts.h"
#include "game_model/pools.h"
#include "game_model/stream_keys.h"

namespace {

// True for exactly these six jokers, any of which fills the buffoonComboHolds part that is neither
// Blueprint nor Zarnith.
bool isComboJoker(Item joker) {
    switch (joker) {
        case Business_Card:
        case To_Do_List:
        case Reserved_Parking:
        case Mail_In_Rebate:
        case Midas_Mask:
        case Trading_Card:
            return true;
        default:
            return false;
    }
}

bool soulsHold(Instance& run, const FilterConfig& config) {
    // Each soul wanted needs its own passing pack check, so zero or negative souls pass at once.
    // With perkeo, each soul's joker must also be Perkeo.
    for (int i = 0; i < config.souls; ++i) {
        if (!arcanaPackHasSoul(run, 5, 1)) return false;
        if (config.perkeo && run.nextJoker(ItemSource::Soul, 1, true).joker != Perkeo) return false;
    }
    return true;
}

bool observatoryHolds(Instance& run) {
    // Telescope must be the ante-1 voucher. It is activated before the ante-2 draw so that draw
    // sees it.
    if (run.nextVoucher(1) != Telescope) return false;
    run.activateVoucher(Telescope);
    return run.nextVoucher(2) == Observatory;
}

// Four packs of ante 1, each Buffoon pack supplying at most one missing part.
bool buffoonComboHolds(Instance& run) {
    bool comboJoker = false, blueprint = false, zarnith = false;
    for (int i = 0; i < 4; ++i) {
        // Each of the four ante-1 pack draws happens even when the pack is not a Buffoon pack,
        // keeping later draws in step.
        Item pack = run.nextPack(1);
        const Pack& info = PACK_INFO[pack - Arcana_Pack];
        if (info.kind != Buffoon_Pack) continue;
        for (const JokerData& card : run.nextBuffoonPack(info.size, 1)) {
            // The break after any match means one pack fills at most one part, so all three parts
            // need three separate Buffoon packs.
            if (!comboJoker && isComboJoker(card.joker)) {
                comboJoker = true;
                break;
            }
            if (!blueprint && card.joker == Blueprint) {
                blueprint = true;
                break;
            }
            if (!zarnith && card.joker == Zarnith) {
                zarnith = true;
                break;
            }
        }
    }
    return comboJoker && blueprint && zarnith;
}

bool burglarHolds(Instance& run) {
    // Antes 6, 7 and 8 are tried in order, with limits 50, 100 and 100, stopping at the first
    // find.
    if (findShopJoker(run, 6, Burglar, 50, RETRY) != -1) return true;
    if (findShopJoker(run, 7, Burglar, 100, RETRY) != -1) return true;
    return findShopJoker(run, 8, Burglar, 100, RETRY) != -1;
}

bool directorsCutThenRetcon(Instance& run) {
    bool directorsCutSeen = false, holds = false;
    // Every ante's voucher is drawn and activated, even after the result is known. Retcon counts
    // only in a later ante than Directors_Cut.
    for (int ante = 1; ante <= 8; ++ante) {
        Item v = run.nextVoucher(ante);
        run.activateVoucher(v);
        if (v == Retcon && directorsCutSeen) holds = true;
        if (v == Directors_Cut) directorsCutSeen = true;
    }
    return holds;
}

}  // namespace

int zarnithFilter(Instance run, const FilterConfig& config) {
    // Locks go on the copied run only.
    for (Item item : FRESH_RUN_LOCKS) run.locked[item] = true;

    if (config.pack != RETRY) {
        run.generatedFirstPack = true;
        if (run.nextPack(1) != config.pack) return 0;
    }
    // With observatory set, the ante-1 voucher is judged instead by observatoryHolds, which
    // requires Telescope.
    if (config.voucher != RETRY && !config.observatory && run.nextVoucher(1) != config.voucher) return 0;
    if (config.tag != RETRY && run.nextTag(1) != config.tag) return 0;
    if (!soulsHold(run, config)) return 0;
    if (config.observatory && !observatoryHolds(run)) return 0;
    if (config.buffoonCombo && !buffoonComboHolds(run)) return 0;
    if (config.turtleBean && findShopJoker(run, 8, Turtle_Bean, 150, RETRY) == -1) return 0;
    if (config.burglar && !burglarHolds(run)) return 0;
    if (config.directorsCutRetcon && !directorsCutThenRetcon(run)) return 0;
    // The program runs last, on the seed alone, after every cheaper criterion has passed.
    if (config.program && !config.program->matches(*run.seed)) return 0;
    return 1;
}
