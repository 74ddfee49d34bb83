// SeedFacts: Souls in an ante's soul packs, the legendaries and editions they give, and card-pack contents.
#include <algorithm>

#include "filter_programs/draw_helpers.h"
#include "filter_programs/seed_facts.h"

namespace {

// Caps the mod-soul candidate and threshold arrays; once 16 candidates are admitted, later entries
// of the kind's mod-soul table are not considered for that card.
constexpr int MAX_MOD_SOUL_CANDIDATES = 16;
// Packs hold at most 5 cards: a new card list takes room for any pack, so a
// list reused for another kind of pack never grows.
constexpr size_t PACK_CAPACITY = 5;

// Linear search, used both for the cards already in a pack and for the legendaries already drawn
// in the run.
bool holds(const std::vector<int32_t>& list, int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

// Counts, lazily and up to n, the packs in a row from the ante's first one that each held a Soul;
// the first pack without one sets soulsExhausted, so later calls return the same count even if n
// grows. The result can therefore be below n.
int32_t SeedFacts::needSouls(int ante, int n) {
    const FilterProgram::Plan& plan = program->plan;
    const FilterProgram::Tables& tables = program->tables;
    if (plan.soulPackKind[ante] == SoulPackKind::Spectral) return needSpectralSouls(ante, n);
    touch(ante);
    while (soulCount[ante] < n && !soulsExhausted[ante]) {
        if (!data->soul) {
            soulsExhausted[ante] = true;
            break;
        }
        if (!soulNode[ante]) soulNode[ante] = instance->node_ref(tables.soulTarotKey[ante]);
        const int32_t size = plan.soulPackSize[ante];
        if (size <= 0) {
            soulsExhausted[ante] = true;
            break;
        }
        // Each pass consumes one pack of the given size from the ante's Tarot soul stream, so the
        // count depends on every earlier pack having been tested in order.
        if (soulInPack(*soulNode[ante], instance->hashedSeed, size, program->assumeShowman))
            ++soulCount[ante];  // one per pack, however many Souls it held
        else
            soulsExhausted[ante] = true;
    }
    return soulCount[ante];
}

// Same counting as needSouls, but on the Spectral soul stream, where each card makes its own Soul
// and Black Hole draws instead of one call per pack.
int32_t SeedFacts::needSpectralSouls(int ante, int n) {
    const FilterProgram::Plan& plan = program->plan;
    const FilterProgram::Tables& tables = program->tables;
    const bool showman = program->assumeShowman;
    touch(ante);
    while (soulCount[ante] < n && !soulsExhausted[ante]) {
        if (!data->soul) {
            soulsExhausted[ante] = true;
            break;
        }
        if (!soulNode[ante]) soulNode[ante] = instance->node_ref(tables.soulSpectralKey[ante]);
        const int32_t size = plan.soulPackSize[ante];
        if (size <= 0) {
            soulsExhausted[ante] = true;
            break;
        }
        bool soulCounted = false;
        bool blackHoleCame = false;
        // Without Showman, the Soul draw stops after a counted Soul and the Black Hole draw stops
        // after one came, so later cards of the pack take fewer steps. Example, size 2: card 0
        // draws Soul true and Black Hole true, so it counts nothing; card 1 draws Soul true and
        // skips the Black Hole draw, so the pack counts.
        for (int32_t card = 0; card < size; ++card) {
            bool soul = false;
            if (showman || !soulCounted) soul = soulDraw(*instance, *soulNode[ante]);
            // Black Hole is drawn second on the same stream and wins the card.
            bool blackHole = false;
            if (data->blackHole && (showman || !blackHoleCame)) {
                blackHole = soulDraw(*instance, *soulNode[ante]);
                if (blackHole) blackHoleCame = true;
            }
            if (soul && !blackHole) soulCounted = true;
        }
        if (soulCounted)
            ++soulCount[ante];
        else
            soulsExhausted[ante] = true;
    }
    return soulCount[ante];
}

// The i-th legendary of the run, counted from 1 and cached in legends, so asking for i draws every
// earlier one first.
int32_t SeedFacts::legend(int i) {
    if (i < 1) return -1;
    const FilterProgram::Plan& plan = program->plan;
    const FilterProgram::Tables& tables = program->tables;
    const bool showman = program->assumeShowman;
    while (static_cast<int>(legends.size()) < i) {
        if (data->weights) {
            // The j-th Soul of the run falls to the ante whose claimed Souls cover it.
            const int32_t j = static_cast<int32_t>(legends.size());
            // The ante is the first r from 1 to 7 with j below plan.soulsBefore[r], else 8.
            // Example: soulsBefore[1]=0, soulsBefore[2]=1 gives j=0 to ante 2, since 0<0 fails and
            // 0<1 holds.
            int ante = 8;
            for (int r = 1; r <= 7; ++r) {
                if (j < plan.soulsBefore[r]) {
                    ante = r;
                    break;
                }
            }
            touch(ante);
            if (!legendNode[ante]) legendNode[ante] = instance->node_ref(tables.weightSoulKey[ante]);
            // Excludes every legendary drawn so far in the whole run, not only in this ante,
            // unless Showman.
            const int32_t count = showman ? 0 : static_cast<int32_t>(legends.size());
            legends.push_back(
                drawWeighted(*instance, legendNode[ante], tables.weightLegendaryPool, *data, legends.data(), count));
        } else {
            // One run-wide stream without ante.
            double* node = instance->node_ref(tables.legendaryKeys.key);
            const auto& drawn = legends;
            legends.push_back(pick(*instance, tables.legendaryKeys, node, tables.legendaryIds, data->pad,
                                   [&drawn, showman](int32_t x) { return !showman && holds(drawn, x); }));
        }
    }
    return legends[static_cast<size_t>(i - 1)];
}

// Gives the i-th legendary of one ante's own sequence. It is drawn on the ante's local copy in
// anteLegendState, not on legendNode, so it neither moves nor follows legend()'s draws. Exclusions
// cover only this list.
int32_t SeedFacts::legendInAnte(int ante, int i) {
    if (i < 1) return -1;
    const FilterProgram::Tables& tables = program->tables;
    std::vector<int32_t>& list = anteLegends[ante];
    touch(ante);
    // Each ante's own sequence starts afresh at its stream's start.
    if (list.empty()) anteLegendState[ante] = streamStart(*instance, tables.weightSoulKey[ante]);
    while (static_cast<int>(list.size()) < i) {
        const int32_t count = program->assumeShowman ? 0 : static_cast<int32_t>(list.size());
        list.push_back(
            drawWeighted(*instance, &anteLegendState[ante], tables.weightLegendaryPool, *data, list.data(), count));
    }
    return list[static_cast<size_t>(i - 1)];
}

// Caches the i-th edition drawn on the ante's soul-edition stream; asking for i draws all editions
// before it in order.
int32_t SeedFacts::soulEdition(int ante, int i) {
    if (i < 1) return -1;
    const FilterProgram::Tables& tables = program->tables;
    touch(ante);
    if (!soulEditionNode[ante]) soulEditionNode[ante] = instance->node_ref(tables.soulEditionKey[ante]);
    std::vector<int32_t>& list = soulEditions[ante];
    while (static_cast<int>(list.size()) < i)
        list.push_back(stepDraw(*instance, soulEditionNode[ante], data->editionSteps, tables.editionDecision));
    return list[static_cast<size_t>(i - 1)];
}

// One card of a pack of the given kind: Black Hole before The Soul before a
// mod soul before the ordinary card. The mod-soul and soul streams advance for
// every card; the card stream only when nothing special took the card.
int32_t SeedFacts::drawPackCard(int ante, int kind, CardPackState& state, const std::vector<int32_t>& pack,
                                bool& soulCame, bool& blackHoleCame) {
    // kind selects the specials: The Soul only for kind 1 or 3, Black Hole only for 2 or 3;
    // ordinary cards come from table entry kind-1.
    const FilterProgram::Tables& tables = program->tables;
    const bool showman = program->assumeShowman;
    if (data->soul) {
        // Mod souls: the candidates and their thresholds, falling from 1.
        const auto& mods = tables.modSouls[kind];
        int32_t candidate[MAX_MOD_SOUL_CANDIDATES];
        int count = 0;
        for (size_t m = 0; m < mods.size() && count < MAX_MOD_SOUL_CANDIDATES; ++m)
            if (showman || mods[m].repeatable || !holds(pack, mods[m].id)) candidate[count++] = static_cast<int32_t>(m);
        // none is the chance that no candidate comes, the product of (1-rate), and sum is the
        // total rate. Each candidate's band is its share rate/sum of 1-none, cut downward from 1.
        double none = 1;
        double sum = 0;
        for (int c = 0; c < count; ++c) {
            const double rate = mods[static_cast<size_t>(candidate[c])].rate;
            none = none * (1 - rate);
            sum = sum + rate;
        }
        double threshold[MAX_MOD_SOUL_CANDIDATES];
        int matched = 0;
        double t = 1;
        // The walk matches candidates by id, taking the rate of the entry met.
        for (size_t m = 0; m < mods.size() && matched < count; ++m) {
            if (mods[m].id != mods[static_cast<size_t>(candidate[matched])].id) continue;
            t = t - ((mods[m].rate / sum) * (1 - none));
            threshold[matched++] = t;
        }
        const double v = stepNode(state.modSoulState, instance->hashedSeed);
        int32_t modSoul = -1;
        if (count > 0) {
            // Counts the thresholds the value lies above. Example with rates 0.1 and 0.3:
            // none=0.63 and the thresholds are 0.9075 and 0.63. x=0.95 gives 2, picking
            // candidate[0]; x=0.7 gives 1, picking candidate[1]; x=0.5 gives 0, no mod soul.
            const int e = luaRandomDecide(v, [&threshold, matched](double x) {
                int below = 0;
                for (int c = 0; c < matched; ++c)
                    if (x > threshold[c]) ++below;
                return below;
            });
            if (e >= 1 && count - e >= 0)
                modSoul = mods[static_cast<size_t>(candidate[count - e])].id;
        }

        bool soul = false;
        // The Soul is drawn before Black Hole on the same soul state, yet Black Hole wins the
        // card. A card where both come returns Black Hole and leaves soulCame false, so a later
        // card can still give The Soul.
        if ((kind == 1 || kind == 3) && (showman || !soulCame)) soul = soulDraw(*instance, state.soulState);
        if ((kind == 2 || kind == 3) && data->blackHole && (showman || !blackHoleCame)) {
            if (soulDraw(*instance, state.soulState)) {
                blackHoleCame = true;
                return tables.blackHoleId;
            }
        }
        if (soul) {
            soulCame = true;
            return tables.soulId;
        }
        if (modSoul != -1) return modSoul;
    }

    // Under Showman nothing is excluded; otherwise every card already in this pack is excluded,
    // specials included.
    const int32_t count = showman ? 0 : static_cast<int32_t>(pack.size());
    if (data->weights) {
        // kind values without a weighted card pool give -1.
        if (static_cast<size_t>(kind - 1) >= tables.weightCardPools.size()) return -1;
        return drawWeighted(*instance, state.cardNode, tables.weightCardPools[static_cast<size_t>(kind - 1)], *data,
                            pack.data(), count);
    }
    return pick(*instance, tables.packCardKeys[ante][kind], state.cardNode,
                tables.cardIds[static_cast<size_t>(kind - 1)], data->pad,
                [&pack, showman](int32_t x) { return !showman && holds(pack, x); });
}

// Keeps each ante and kind's packs in order of drawing. The three streams start once and run on
// from pack to pack, so pack n always depends on the packs before it. cardNode comes from
// node_ref, while the soul and mod-soul states are held here by value.
std::vector<std::vector<int32_t>>& SeedFacts::needCardPacks(int ante, int kind, int n) {
    const FilterProgram::Plan& plan = program->plan;
    const FilterProgram::Tables& tables = program->tables;
    CardPackState& state = cardPacks[ante][kind];
    touch(ante);
    if (!state.started) {
        state.started = true;
        state.soulState = streamStart(*instance, tables.packSoulKey[ante][kind]);
        state.modSoulState = streamStart(*instance, tables.modSoulKey[ante][kind]);
        state.cardNode = instance->node_ref(data->weights ? tables.weightPackCardKeys[ante][kind]
                                                          : tables.packCardKeys[ante][kind].key);
    }
    const int32_t size = plan.cardPackSize[ante][kind];
    while (static_cast<int>(state.packs.size()) < n) {
        // A spare list brings its storage along.
        if (sparePacks_.empty()) {
            state.packs.emplace_back();
            state.packs.back().reserve(PACK_CAPACITY);
        } else {
            state.packs.push_back(std::move(sparePacks_.back()));
            sparePacks_.pop_back();
        }
        std::vector<int32_t>& pack = state.packs.back();
        // A spare list still holds its old cards and must be emptied before drawing.
        pack.clear();
        bool soulCame = false;
        // Reset per pack: "without Showman, at most one Soul and one Black Hole" holds within a
        // pack, not across packs.
        bool blackHoleCame = false;
        for (int32_t card = 0; card < size; ++card)
            pack.push_back(drawPackCard(ante, kind, state, pack, soulCame, blackHoleCame));
    }
    return state.packs;
}
