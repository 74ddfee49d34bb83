// Soul numbering, evaluation order, the per-ante plan and the checks across conditions.
#include <algorithm>

#include "filter_programs/filter_steps.h"
#include "game_model/rng.h"

namespace {

// Evaluation order of the kinds: the cheap ante-start facts first, the shop jokers last.
const ConditionKind KIND_ORDER[7] = {ConditionKind::Boss, ConditionKind::Tag,  ConditionKind::Voucher,
                                     ConditionKind::Pack, ConditionKind::Soul, ConditionKind::Card,
                                     ConditionKind::Joker};

bool poolHolds(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void numberSouls(FilterProgram& p) {
    int32_t rangeCounter[9][9] = {};
    for (auto& c : p.conditions) {
        if (c.kind != ConditionKind::Soul) continue;
        if (c.anteFrom == c.anteTo) {
            c.soulIndex = p.plan.soulsInAnte[static_cast<size_t>(c.anteFrom)];
            p.plan.soulsInAnte[static_cast<size_t>(c.anteFrom)] += c.packs;
        } else {
            int32_t& counter = rangeCounter[c.anteFrom][c.anteTo];
            c.soulIndex = counter;
            counter += c.packs;
        }
    }
}

void orderConditions(FilterProgram& p) {
    p.ordered.clear();
    for (ConditionKind kind : KIND_ORDER) {
        size_t start = p.ordered.size();
        for (const auto& c : p.conditions)
            if (c.kind == kind) p.ordered.push_back(c);
        if (kind == ConditionKind::Soul)
            std::stable_sort(p.ordered.begin() + static_cast<std::ptrdiff_t>(start), p.ordered.end(),
                             [](const Condition& a, const Condition& b) { return a.anteFrom < b.anteFrom; });
    }
}

// Marks the rarity pools whose available jokers include the id.
void flagPools(const FilterProgram& p, int32_t id, std::vector<uint8_t>& flags) {
    for (size_t r = 0; r < p.tables.rarityIds.size() && r < flags.size(); ++r)
        if (poolHolds(p.tables.rarityIds[r], id)) flags[r] = 1;
}

std::string planCondition(FilterProgram& p, const Condition& c) {
    for (int32_t a = c.anteFrom; a <= c.anteTo; ++a) {
        const size_t ante = static_cast<size_t>(a);
        switch (c.kind) {
        case ConditionKind::Tag:
            p.plan.tagNeeded[ante] = true;
            p.plan.lastTagAnte = std::max(p.plan.lastTagAnte, a);
            break;
        case ConditionKind::Voucher:
            p.plan.lastVoucherAnte = std::max(p.plan.lastVoucherAnte, a);
            break;
        case ConditionKind::Joker:
            if (c.fromBuffoon) {
                if (p.plan.buffoonPackSize[ante] != 0 && p.plan.buffoonPackSize[ante] != c.size)
                    return "Buffoon pack jokers in the same ante must use the same pack size";
                p.plan.buffoonPackSize[ante] = c.size;
                p.plan.buffoonPacks[ante] = std::max(p.plan.buffoonPacks[ante], c.packs);
                flagPools(p, c.id, p.plan.buffoonRarityNeeded[ante]);
                if (!c.editionAny) p.plan.buffoonEditionNeeded[ante] = true;
            } else {
                flagPools(p, c.id, p.plan.shopRarityNeeded[ante]);
                if (!c.editionAny) p.plan.shopEditionNeeded[ante] = true;
                if (a < c.anteTo) p.plan.shopAheadNext[ante] = true;
            }
            break;
        case ConditionKind::Soul: {
            const uint8_t kind = static_cast<uint8_t>(c.soulFromSpectral + 1);
            if (p.plan.soulPackKind[ante] != 0 && p.plan.soulPackKind[ante] != kind)
                return "soul conditions in the same ante must use the same kind of pack (Arcana or "
                       "Spectral)";
            if (p.plan.soulPackSize[ante] != 0 && p.plan.soulPackSize[ante] != c.size)
                return "soul conditions in the same ante must use the same pack size";
            p.plan.soulPackSize[ante] = c.size;
            p.plan.soulPackKind[ante] = kind;
            break;
        }
        case ConditionKind::Boss:
            p.plan.lastBossAnte = std::max(p.plan.lastBossAnte, a);
            break;
        case ConditionKind::Card:
            if (c.source >= CardSource::Arcana && c.source <= CardSource::Spectral) {
                int32_t& size = p.plan.cardPackSize[ante][static_cast<size_t>(c.source)];
                if (size != 0 && size != c.size)
                    return "card conditions in the same ante must use the same pack size for each "
                           "kind of pack";
                size = c.size;
            } else {
                p.plan.shopCardNeeded[ante][static_cast<size_t>(c.category)] = true;
                if (a < c.anteTo) p.plan.shopAheadNext[ante] = true;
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
    std::vector<std::string> keys;
    auto add = [&keys](const std::string& key) {
        if (keys.size() < FilterProgram::Plan::MAX_LIKELY_STREAMS &&
            std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    };
    if (p.data->weights || p.ordered.empty()) return keys;
    const Condition& c = p.ordered.front();
    for (int32_t a = c.anteFrom; a <= c.anteTo && a >= 1 && a <= 8; ++a) {
        const size_t ante = static_cast<size_t>(a);
        switch (c.kind) {
        case ConditionKind::Tag:
            add(p.tables.tagKeys[ante].key);
            break;
        case ConditionKind::Voucher:
            add(p.tables.voucherKeys[ante].key);
            break;
        case ConditionKind::Pack:
            add(p.tables.packKey[ante]);
            break;
        case ConditionKind::Joker:
        case ConditionKind::Card:
            if (c.fromBuffoon || c.source != CardSource::Shop) break;
            add(p.tables.cardTypeKey[ante]);
            add(p.tables.shopRarityKey[ante]);
            for (size_t r = 0; r < p.plan.shopRarityNeeded[ante].size() && r < p.tables.shopPoolKeys[ante].size(); ++r)
                if (p.plan.shopRarityNeeded[ante][r]) add(p.tables.shopPoolKeys[ante][r].key);
            break;
        case ConditionKind::Soul:
            add(p.plan.soulPackKind[ante] == 2 ? p.tables.soulSpectralKey[ante] : p.tables.soulTarotKey[ante]);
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
    const int last = std::min(std::max(antes, 0), 8);
    for (int a = 1; a <= last; ++a) {
        plan.tagNeeded[a] = true;
        plan.shopEditionNeeded[a] = true;
        std::fill(plan.shopRarityNeeded[a].begin(), plan.shopRarityNeeded[a].end(), 1);
        plan.buffoonPackSize[a] = 2;
        plan.buffoonEditionNeeded[a] = true;
        plan.shopCardNeeded[a] = {true, true, true};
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

std::string orderAndPlan(FilterProgram& p, const std::vector<int64_t>& lines) {
    numberSouls(p);
    orderConditions(p);

    for (const auto& c : p.conditions) {
        std::string message = planCondition(p, c);
        if (!message.empty()) return message;
    }

    p.plan.soulsBefore[0] = 0;
    for (size_t a = 1; a <= 8; ++a) p.plan.soulsBefore[a] = p.plan.soulsBefore[a - 1] + p.plan.soulsInAnte[a];

    p.plan.likelyStreams = likelyStreams(p);

    // The matcher opens one run of packs per kind and ante for both soul and
    // card conditions, so their sizes must agree.
    for (size_t a = 1; a <= 8; ++a) {
        const int32_t soulSize = p.plan.soulPackSize[a];
        if (p.plan.soulPackKind[a] == 1 && p.plan.cardPackSize[a][1] != 0 && p.plan.cardPackSize[a][1] != soulSize)
            return "soul and card conditions in the same ante must use the same size of Arcana pack";
        if (p.plan.soulPackKind[a] == 2 && p.plan.cardPackSize[a][3] != 0 && p.plan.cardPackSize[a][3] != soulSize)
            return "soul and card conditions in the same ante must use the same size of Spectral pack";
    }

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
