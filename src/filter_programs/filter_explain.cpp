// FilterProgram::impossible: why a condition can never hold in a fresh run, judged from the game data alone.
#include <algorithm>

#include "filter_programs/filter_program.h"

namespace {

// Appended after the quoted key for cards that appear in none of the fresh-run card lists.
const char* const NOT_IN_FRESH_RUN =
    " can't appear in a fresh run (it is locked, or needs something to happen first, like a "
    "Planet's poker hand being played)";

// For example, 3..3 reads "ante 3" and 2..5 reads "antes 2-5".
std::string anteWords(const Condition& c) {
    if (c.anteFrom == c.anteTo) return "ante " + std::to_string(c.anteFrom);
    return "antes " + std::to_string(c.anteFrom) + "-" + std::to_string(c.anteTo);
}

bool holds(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Maps a voucher id to its index in data->vouchers through tables.voucherIndex. Ids outside that
// table give -1, the same value a voucher with no position gives.
int32_t voucherPosition(const FilterProgram& program, int32_t id) {
    if (id < 0 || static_cast<size_t>(id) >= program.tables.voucherIndex.size()) return -1;
    return program.tables.voucherIndex[static_cast<size_t>(id)];
}

// The earliest ante at which each voucher can be offered, 0 for never. Eight
// passes in list order; a pass sees the values set earlier in the same pass.
std::vector<int32_t> earliestVoucherAntes(const FilterProgram& program) {
    const auto& vouchers = program.data->vouchers;
    std::vector<int32_t> earliest(vouchers.size(), 0);
    for (int pass = 0; pass < 8; ++pass) {
        for (size_t i = 0; i < vouchers.size(); ++i) {
            if (earliest[i] != 0) continue;
            const auto& v = vouchers[i];
            if (v.unlockedAtStart) {
                earliest[i] = 1;
                continue;
            }
            // A voucher that is neither unlocked at start nor unlockable with requirements stays 0
            // (never offered).
            if (!v.unlockable || v.required.empty()) continue;
            int32_t latest = 0;
            bool ready = true;
            for (int32_t r : v.required) {
                int32_t p = voucherPosition(program, r);
                if (p < 0 || earliest[static_cast<size_t>(p)] == 0) {
                    ready = false;
                    break;
                }
                latest = std::max(latest, earliest[static_cast<size_t>(p)]);
            }
            // One ante after its latest requirement. For example, if A is unlocked at start (1)
            // and B requires A, B gets 2; a C requiring B gets 3.
            if (ready) earliest[i] = 1 + latest;
        }
    }
    return earliest;
}

}  // namespace

// Returns "" when the condition can hold and a reason otherwise. parse prefixes the first
// non-empty reason with the condition's line number and stops there.
std::string FilterProgram::impossible(const Condition& c) const {
    const GameData& g = *data;
    const std::string quotedKey = "'" + g.keyOf(c.id) + "'";
    const std::string anteText = anteWords(c);

    switch (c.kind) {
    case ConditionKind::Tag: {
        int32_t earliest = 0;
        // Scanning down from 8 leaves the smallest ante whose tag list holds the id. It is used
        // only for the hint; the check below uses the condition's range clamped to 1..8.
        for (int a = 8; a >= 1; --a)
            if (holds(tables.tagIds[a], c.id)) earliest = a;
        for (int a = std::max(c.anteFrom, 1); a <= std::min(c.anteTo, 8); ++a)
            if (holds(tables.tagIds[a], c.id)) return "";
        return quotedKey + " can't be a skip tag on " + anteText +
               (earliest > 0 ? " (it is available from ante " + std::to_string(earliest) + " on)"
                             : std::string(" (it is not available in a fresh run)"));
    }
    case ConditionKind::Voucher: {
        int32_t p = voucherPosition(*this, c.id);
        if (p < 0) return quotedKey + " can't be in the shop of a fresh run";
        std::vector<int32_t> earliest = earliestVoucherAntes(*this);
        int32_t earliestAnte = earliest[static_cast<size_t>(p)];
        // Only the upper bound matters: a voucher first offered at ante 3 satisfies a condition
        // for antes 2-4.
        if (earliestAnte > 0 && earliestAnte <= c.anteTo) return "";
        if (earliestAnte == 0) return quotedKey + " can't be in the shop of a fresh run";
        std::string needs;
        for (int32_t r : g.vouchers[static_cast<size_t>(p)].required) {
            if (!needs.empty()) needs += ", ";
            needs += g.keyOf(r);
        }
        return quotedKey + " can't be in the shop on " + anteText + " (it needs " + needs +
               " bought first, so ante " + std::to_string(earliestAnte) + " at the earliest)";
    }
    case ConditionKind::Pack: {
        bool randomPack = g.randomPack(c.id);
        int32_t firstPack = g.firstPack;
        // The pack is possible in three cases. There is no fixed first pack and it is random. Or
        // it is a random pack other than the first, unless the condition covers only the first
        // pack of ante 1 (ante 1..1 with within below 2). Or it is the first pack itself, and is
        // either random or the range starts at ante 1.
        bool possible = (firstPack == -1 && randomPack) ||
                        (c.id != firstPack && randomPack && (c.within >= 2 || !(c.anteFrom == 1 && c.anteTo == 1))) ||
                        (c.id == firstPack && (randomPack || c.anteFrom == 1));
        if (possible) return "";
        if (!randomPack && c.anteFrom >= 2) return quotedKey + " is only the first pack of ante 1";
        return quotedKey + " can't be among the first " + std::to_string(c.within) + " packs of " + anteText +
               " (the first pack of ante 1 is always " + g.keyOf(firstPack) + ")";
    }
    case ConditionKind::Joker: {
        for (const auto& pool : g.rarityPools) {
            auto it = std::find_if(pool.items.begin(), pool.items.end(),
                                   [&](const GameData::Entry& e) { return e.id == c.id; });
            // An entry with flag 2 is skipped like an absent one. Flag 0 always passes, and any
            // other flag passes only with 'assume enhanced'.
            if (it == pool.items.end() || it->flag == 2) continue;
            if (it->flag == 0 || assumeEnhanced) return "";
            return quotedKey + " only appears with an enhanced card in the deck: add 'assume enhanced'";
        }
        return quotedKey + " can't appear in the shops of a fresh run (it is locked, or needs something "
                   "to happen first)";
    }
    case ConditionKind::Soul: {
        if (!g.soul) return "The Soul can't appear in this run";
        // A soul condition with no named legendary needs only that The Soul exists.
        if (c.id == -1) return "";
        if (!holds(tables.legendaryIds, c.id)) return quotedKey + " can't come from The Soul in a fresh run";
        // Two or more Souls in one run are accepted only with 'assume showman'.
        if (c.packs >= 2 && !assumeShowman)
            return quotedKey + " can't come from " + std::to_string(c.packs) +
                   " Souls in one run without Showman: add 'assume showman'";
        return "";
    }
    case ConditionKind::Boss: {
        const GameData::Boss* boss = nullptr;
        for (const auto& b : g.bosses)
            if (b.id == c.id) boss = &b;
        // Bit a of anteMask allows the boss on ante a. A boss missing from the list gets mask 0
        // and is never possible.
        uint32_t mask = boss ? boss->anteMask : 0;
        for (int a = std::max(c.anteFrom, 1); a <= std::min(c.anteTo, 8); ++a)
            if (mask & (1u << a)) return "";
        std::string antes;
        for (int a = 1; a <= 8; ++a) {
            if (!(mask & (1u << a))) continue;
            if (!antes.empty()) antes += ", ";
            antes += std::to_string(a);
        }
        return quotedKey + " can't be the boss of " + anteText +
               (antes.empty() ? std::string(" (it is never the boss in this run)")
                              : " (only of ante " + antes + ")");
    }
    case ConditionKind::Card: {
        if (c.category < 0 || c.category > 2)
            return quotedKey + NOT_IN_FRESH_RUN;
        if (c.source == CardSource::Shop) {
            double rate = 0;
            // With weights, the rate comes from the shop type named for the card set that has
            // items, and the last such type wins. Without weights, Tarot, Planet and Spectral read
            // shopRates 0, 1 and 3, matching the slot order that shopCardType uses, where index 2
            // is playing cards.
            if (g.weights) {
                for (const auto& type : g.shopTypes)
                    if (type.name == GameData::CARD_SET_NAMES[c.category] && !type.items.empty())
                        rate = type.rate;
            } else {
                static const int RATE_OF_CATEGORY[3] = {0, 1, 3};
                rate = g.shopRates[static_cast<size_t>(RATE_OF_CATEGORY[c.category])];
            }
            // Written as !(rate > 0) so that a NaN rate is refused as well as zero or a negative
            // rate.
            if (!(rate > 0))
                return quotedKey + " can't be in the shop of a fresh run (" +
                       (c.category == 2 ? "Spectral cards are only sold with the Ghost Deck)"
                                        : "this game's shop has no cards of its kind)");
        }
        // The Soul, mod souls and Black Hole are decided by the game's soul and black-hole
        // switches instead of the category id lists.
        if (c.id == tables.soulId) return g.soul ? "" : "The Soul can't appear in this run";
        bool modSoul = std::any_of(g.modSouls.begin(), g.modSouls.end(),
                                   [&](const GameData::ModSoul& s) { return s.id == c.id; });
        if (modSoul) return g.soul ? "" : quotedKey + " can't appear in this run";
        if (c.id == tables.blackHoleId)
            return g.soul && g.blackHole ? "" : "Black Hole can't appear in this run";
        if (holds(tables.cardIds[static_cast<size_t>(c.category)], c.id)) return "";
        return quotedKey + NOT_IN_FRESH_RUN;
    }
    default:
        return "";
    }
}
