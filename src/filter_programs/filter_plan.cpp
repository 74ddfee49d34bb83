// Soul numbering, evaluation order, the per-ante plan and the checks across conditions.
#include <algorithm>

#include "filter_programs/filter_steps.h"
#include "game_model/stream_keys.h"

namespace {

// Evaluation order of the kinds: the cheap ante-start facts first, the shop jokers last.
const ConditionKind KIND_ORDER[7] = {ConditionKind::Boss, ConditionKind::Tag,  ConditionKind::Voucher,
                                     ConditionKind::Pack, ConditionKind::Soul, ConditionKind::Card,
                                     ConditionKind::Joker};

bool poolHolds(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Gives each soul condition its offset among the Souls its antes must yield, in input order.
// Single-ante conditions count in plan.soulsInAnte; range conditions count in a separate counter
// for each (anteFrom, anteTo) pair, so ranges never share offsets with single antes or with other
// ranges. Example: ante 3 conditions asking 1 and then 2 Souls get soulIndex 0 and 1, and
// soulsInAnte[3] ends at 3.
void numberSouls(std::vector<Condition>& conditions, FilterProgram::Plan& plan) {
    // Indexed directly by ante numbers, so anteFrom and anteTo must lie in 0..8; row and column 0
    // go unused for real antes.
    int32_t rangeCounter[9][9] = {};
    for (auto& c : conditions) {
        if (c.kind != ConditionKind::Soul) continue;
        if (c.anteFrom == c.anteTo) {
            c.soulIndex = plan.soulsInAnte[static_cast<size_t>(c.anteFrom)];
            plan.soulsInAnte[static_cast<size_t>(c.anteFrom)] += c.packs;
        } else {
            int32_t& counter = rangeCounter[c.anteFrom][c.anteTo];
            c.soulIndex = counter;
            counter += c.packs;
        }
    }
}

// Rebuilds ordered as copies of the conditions, grouped by KIND_ORDER. Input order is kept within
// each kind, except that soul conditions are stable-sorted by first ante, so ties keep input
// order. Copies taken here carry whatever soulIndex numberSouls set before.
void orderConditions(FilterProgram& p) {
    p.ordered.clear();
    for (ConditionKind kind : KIND_ORDER) {
        // Start of this kind's group, so the sort touches only the soul conditions just appended.
        size_t start = p.ordered.size();
        for (const auto& c : p.conditions)
            if (c.kind == kind) p.ordered.push_back(c);
        if (kind == ConditionKind::Soul)
            std::stable_sort(p.ordered.begin() + static_cast<std::ptrdiff_t>(start), p.ordered.end(),
                             [](const Condition& a, const Condition& b) { return a.anteFrom < b.anteFrom; });
    }
}

// Marks the rarity pools whose available jokers include the id.
void flagPools(const FilterProgram::Tables& tables, int32_t id, std::vector<uint8_t>& flags) {
    // Bounded by both sizes so a flags vector shorter than rarityIds is never overrun; resolve
    // sizes the flags to the pool count.
    for (size_t r = 0; r < tables.rarityIds.size() && r < flags.size(); ++r)
        if (poolHolds(tables.rarityIds[r], id)) flags[r] = 1;
}

// Merges what one condition needs in each ante of its range into the shared plan. It takes maxima
// for the last antes and pack counts and ORs the flags. Sizes and kinds must agree with earlier
// conditions of the same ante, where 0 or None means not set yet. Returns the first clash as a
// message, or empty. A clash found in a later ante leaves the earlier antes of the range already
// written.
std::string planCondition(FilterProgram::Plan& plan, const FilterProgram::Tables& tables, const Condition& c) {
    for (int32_t a = c.anteFrom; a <= c.anteTo; ++a) {
        const size_t ante = static_cast<size_t>(a);
        switch (c.kind) {
        case ConditionKind::Tag:
            plan.tagNeeded[ante] = true;
            plan.lastTagAnte = std::max(plan.lastTagAnte, a);
            break;
        case ConditionKind::Voucher:
            plan.lastVoucherAnte = std::max(plan.lastVoucherAnte, a);
            break;
        case ConditionKind::Joker:
            if (c.fromBuffoon) {
                // Example: two Buffoon conditions in ante 2 with size 4 and packs 1 and 2 leave
                // buffoonPackSize[2]=4 and buffoonPacks[2]=2; a third with size 2 fails here.
                if (plan.buffoonPackSize[ante] != 0 && plan.buffoonPackSize[ante] != c.size)
                    return "Buffoon pack jokers in the same ante must use the same pack size";
                plan.buffoonPackSize[ante] = c.size;
                plan.buffoonPacks[ante] = std::max(plan.buffoonPacks[ante], c.packs);
                flagPools(tables, c.id, plan.buffoonRarityNeeded[ante]);
                if (!c.editionAny) plan.buffoonEditionNeeded[ante] = true;
            } else {
                flagPools(tables, c.id, plan.shopRarityNeeded[ante]);
                if (!c.editionAny) plan.shopEditionNeeded[ante] = true;
                // Set for every ante of the range but its last, so a condition over antes 2 to 4
                // marks antes 2 and 3.
                if (a < c.anteTo) plan.shopAheadNext[ante] = true;
            }
            break;
        case ConditionKind::Soul: {
            const SoulPackKind kind = c.soulFromSpectral ? SoulPackKind::Spectral : SoulPackKind::Arcana;
            // Arcana and Spectral cannot be mixed in one ante, since soulPackKind holds one kind
            // per ante.
            if (plan.soulPackKind[ante] != SoulPackKind::None && plan.soulPackKind[ante] != kind)
                return "soul conditions in the same ante must use the same kind of pack (Arcana or "
                       "Spectral)";
            if (plan.soulPackSize[ante] != 0 && plan.soulPackSize[ante] != c.size)
                return "soul conditions in the same ante must use the same pack size";
            plan.soulPackSize[ante] = c.size;
            plan.soulPackKind[ante] = kind;
            break;
        }
        case ConditionKind::Boss:
            plan.lastBossAnte = std::max(plan.lastBossAnte, a);
            break;
        case ConditionKind::Card:
            // Arcana..Spectral are pack kinds 1..3, matching slots 1..3 of cardPackSize; Shop
            // falls to the else branch.
            if (c.source >= CardSource::Arcana && c.source <= CardSource::Spectral) {
                int32_t& size = plan.cardPackSize[ante][static_cast<size_t>(c.source)];
                if (size != 0 && size != c.size)
                    return "card conditions in the same ante must use the same pack size for each "
                           "kind of pack";
                size = c.size;
            } else {
                // category 0..2 indexes Tarot, Planet and Spectral shop cards.
                plan.shopCardNeeded[ante][static_cast<size_t>(c.category)] = true;
                if (a < c.anteTo) plan.shopAheadNext[ante] = true;
            }
            break;
        case ConditionKind::Pack:  // pack conditions need no plan
            break;
        }
    }
    return "";
}

// The streams the first condition to be matched opens on most seeds, and
// the pools a shop condition picks from (few seeds open them, but each waits
// on the key's whole hash chain): a scan has them ready from its first seed.
std::vector<std::string> likelyStreams(const FilterProgram& p) {
    const FilterProgram::Plan& plan = p.plan;
    const FilterProgram::Tables& tables = p.tables;
    std::vector<std::string> keys;
    // Skips duplicates and stops at MAX_LIKELY_STREAMS, so keys keep first-seen order.
    auto add = [&keys](const std::string& key) {
        if (keys.size() < FilterProgram::Plan::MAX_LIKELY_STREAMS &&
            std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    };
    // Weights mode uses other streams, so nothing is suggested; with no conditions, there is no
    // first condition.
    if (p.data->weights || p.ordered.empty()) return keys;
    const Condition& c = p.ordered.front();
    // The loop also stops outside antes 1..8, which keeps ante inside the tables.
    for (int32_t a = c.anteFrom; a <= c.anteTo && a >= 1 && a <= 8; ++a) {
        const size_t ante = static_cast<size_t>(a);
        switch (c.kind) {
        case ConditionKind::Tag:
            add(tables.tagKeys[ante].key);
            break;
        case ConditionKind::Voucher:
            add(tables.voucherKeys[ante].key);
            break;
        case ConditionKind::Pack:
            add(tables.packKey[ante]);
            break;
        case ConditionKind::Joker:
        case ConditionKind::Card:
            // Only conditions drawing from the shop have these streams: not from Buffoon packs and
            // with source Shop.
            if (c.fromBuffoon || c.source != CardSource::Shop) break;
            add(tables.cardTypeKey[ante]);
            add(tables.shopRarityKey[ante]);
            // Reads the rarity flags planCondition set, so this must run after planning; only the
            // pools some condition needs are added.
            for (size_t r = 0; r < plan.shopRarityNeeded[ante].size() && r < tables.shopPoolKeys[ante].size(); ++r)
                if (plan.shopRarityNeeded[ante][r]) add(tables.shopPoolKeys[ante][r].key);
            break;
        case ConditionKind::Soul:
            // Uses the kind planned for the ante; when none was set, the Tarot key is chosen.
            add(plan.soulPackKind[ante] == SoulPackKind::Spectral ? tables.soulSpectralKey[ante]
                                                                  : tables.soulTarotKey[ante]);
            break;
        case ConditionKind::Boss:
            add(RandomType::Boss);
            break;
        }
    }
    return keys;
}

}  // namespace

std::unique_ptr<FilterProgram> FilterProgram::planEveryAnte(std::shared_ptr<const GameData> data, int antes) {
    auto program = std::make_unique<FilterProgram>();
    program->data = data ? std::move(data) : GameData::vanilla();
    program->resolve();
    Plan& plan = program->plan;
    // Example: antes 12 gives 8; antes -3 gives 0, the loop does not run, and the last antes are
    // all 0.
    const int last = std::min(std::max(antes, 0), 8);
    for (int a = 1; a <= last; ++a) {
        plan.tagNeeded[a] = true;
        plan.shopEditionNeeded[a] = true;
        // Fills the per-pool flags that resolve just sized, so every rarity pool of the ante is
        // needed.
        std::fill(plan.shopRarityNeeded[a].begin(), plan.shopRarityNeeded[a].end(), 1);
        plan.buffoonPackSize[a] = 2;
        plan.buffoonEditionNeeded[a] = true;
        plan.shopCardNeeded[a] = {true, true, true};
        // Slots 1..3 are the Arcana, Celestial and Spectral pack sizes; soulPackSize and
        // soulPackKind stay unset, so no Soul packs are planned.
        plan.cardPackSize[a][1] = 5;
        plan.cardPackSize[a][2] = 5;
        plan.cardPackSize[a][3] = 4;
        std::fill(plan.buffoonRarityNeeded[a].begin(), plan.buffoonRarityNeeded[a].end(), 1);
    }
    plan.lastTagAnte = last;
    plan.lastVoucherAnte = last;
    plan.lastBossAnte = last;
    return program;
}

// Order matters: numberSouls must run before orderConditions because ordered holds copies, and
// planCondition must fill the plan before likelyStreams reads its flags. Returns the first error
// message, or empty. lines holds each condition's source line in input order.
std::string orderAndPlan(FilterProgram& p, const std::vector<int64_t>& lines) {
    FilterProgram::Plan& plan = p.plan;
    numberSouls(p.conditions, plan);
    orderConditions(p);

    // Input order decides which of two clashing conditions is reported.
    for (const auto& c : p.conditions) {
        std::string message = planCondition(plan, p.tables, c);
        if (!message.empty()) return message;
    }

    plan.soulsBefore[0] = 0;
    // Running sum through ante a inclusive. Example: soulsInAnte[1]=1 and soulsInAnte[3]=2 give
    // soulsBefore 0,1,1,3,3,3,3,3,3.
    for (size_t a = 1; a <= 8; ++a) plan.soulsBefore[a] = plan.soulsBefore[a - 1] + plan.soulsInAnte[a];

    plan.likelyStreams = likelyStreams(p);

    // The matcher opens one run of packs per kind and ante for both soul and
    // card conditions, so their sizes must agree.
    for (size_t a = 1; a <= 8; ++a) {
        const int32_t soulSize = plan.soulPackSize[a];
        if (plan.soulPackKind[a] == SoulPackKind::Arcana && plan.cardPackSize[a][1] != 0 &&
            plan.cardPackSize[a][1] != soulSize)
            return "soul and card conditions in the same ante must use the same size of Arcana pack";
        if (plan.soulPackKind[a] == SoulPackKind::Spectral && plan.cardPackSize[a][3] != 0 &&
            plan.cardPackSize[a][3] != soulSize)
            return "soul and card conditions in the same ante must use the same size of Spectral pack";
    }

    // Any two single-ante soul conditions naming the same legendary fail, even in different antes.
    // Conditions asking for any legendary (id -1) and range conditions are exempt. The message
    // cites the later condition's line.
    if (!p.assumeShowman) {
        const auto& cs = p.conditions;
        for (size_t i = 0; i < cs.size(); ++i) {
            if (cs[i].kind != ConditionKind::Soul || cs[i].id == -1 || cs[i].anteFrom != cs[i].anteTo) continue;
            for (size_t j = i + 1; j < cs.size(); ++j) {
                if (cs[j].kind != ConditionKind::Soul || cs[j].id != cs[i].id || cs[j].anteFrom != cs[j].anteTo)
                    continue;
                int64_t line = j < lines.size() ? lines[j] : 0;
                return "line " + std::to_string(line) + ": '" + p.data->keyOf(cs[i].id) +
                       "' can't come from The Soul twice in one run without Showman (add 'assume "
                       "showman')";
            }
        }
    }
    return "";
}
