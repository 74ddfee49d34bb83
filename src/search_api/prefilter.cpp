// Prefilter: the ante-1 first-draw checks of a search.
#include "search_api/prefilter.h"

#include <algorithm>
#include <string>

#include "game_model/pools.h"
#include "game_model/rng.h"
#include "game_model/util.h"

namespace {

constexpr int REDRAW_FIRST = 2;
constexpr int REDRAW_LAST = 9;

const std::string& keyFor(Prefilter::Kind kind) {
    static const std::string TAG_KEY = RandomType::Tags + anteToString(1);
    static const std::string VOUCHER_KEY = RandomType::Voucher + anteToString(1);
    static const std::string PACK_KEY = RandomType::Shop_Pack + anteToString(1);
    return kind == Prefilter::TAG ? TAG_KEY : kind == Prefilter::VOUCHER ? VOUCHER_KEY : PACK_KEY;
}

struct ResampleTable {
    std::string key[3][10];
    ResampleTable() {
        for (int kind = 0; kind < 3; ++kind)
            for (int j = 0; j < 10; ++j)
                key[kind][j] = keyFor(static_cast<Prefilter::Kind>(kind)) + "_resample" + anteToString(j);
    }
};

const std::string& resampleKey(Prefilter::Kind kind, int j) {
    static const ResampleTable table;
    return table.key[kind][j];
}

bool available(const GameData::Entry& entry, bool assumeEnhanced) {
    if (entry.id == -1) return false;
    return entry.flag == 0 || (entry.flag == 1 && assumeEnhanced);
}

// The largest step whose threshold is <= x (step 0 when none is).
size_t stepOf(const GameData::Steps& steps, double x) {
    auto it = std::upper_bound(steps.thresholds.begin(), steps.thresholds.end(), x);
    return it == steps.thresholds.begin() ? 0 : static_cast<size_t>(it - steps.thresholds.begin()) - 1;
}

// The PACKS row the run simulator's weighted pick takes for the poll x * total.
int simulatorPackRow(double x) {
    const double total = PACKS[0].weight;
    double poll = x * total;
    double sum = 0.0;
    for (size_t k = 1; k < PACKS.size(); ++k) {
        sum = sum + PACKS[k].weight;
        if (sum >= poll) return static_cast<int>(k);
    }
    return static_cast<int>(PACKS.size()) - 1;
}

}  // namespace

Prefilter::Prefilter(const FilterConfig& config) {
    const FilterProgram* program = config.program.get();
    data = program ? program->data : GameData::vanilla();
    if (data->weights) return;  // weights mode is never prefiltered

    const bool enhanced = program && program->assumeEnhanced;
    for (const GameData::Entry& entry : data->tags[1]) {
        bool ok = available(entry, enhanced);
        if (ok || data->pad) tagPool.push_back(ok ? entry.id : -1);
    }
    for (const GameData::Voucher& voucher : data->vouchers) {
        bool ok = voucher.unlockedAtStart && voucher.id != -1;
        if (ok || data->pad) voucherPool.push_back(ok ? voucher.id : -1);
    }

    for (const WeightedItem& row : PACKS) packRowIds.push_back(data->idOf(keyFromItem(row.item)));

    std::vector<Check> wanted;
    // The fixed criteria describe the unmodded game only.
    if (data.get() == GameData::vanilla().get()) {
        if (config.tag != RETRY) wanted.push_back({TAG, data->idOf(keyFromItem(config.tag))});
        if (config.observatory)
            wanted.push_back({VOUCHER, data->idOf(keyFromItem(Telescope))});
        else if (config.voucher != RETRY)
            wanted.push_back({VOUCHER, data->idOf(keyFromItem(config.voucher))});
        if (config.pack != RETRY) wanted.push_back({PACK, data->idOf(keyFromItem(config.pack)), true});
    }
    if (program) {
        for (const Condition& c : program->conditions) {
            if (c.anteFrom != 1 || c.anteTo != 1) continue;
            if (c.kind == 0 && c.blind == 1) wanted.push_back({TAG, c.id});
            if (c.kind == 1) wanted.push_back({VOUCHER, c.id});
            if (c.kind == 2) {
                // With a fixed first pack, the first drawn pack is the second one.
                if (data->firstPack == -1 ? c.within == 1 : c.within == 2 && c.id != data->firstPack)
                    wanted.push_back({PACK, c.id});
            }
        }
    }
    for (const Check& check : wanted) {
        if (check.id == -1) continue;
        bool emptyPool = check.kind == TAG       ? tagPool.empty()
                         : check.kind == VOUCHER ? voucherPool.empty()
                                                 : data->packSteps.ids.empty();
        if (!emptyPool) checks.push_back(check);
    }
    std::stable_sort(checks.begin(), checks.end(),
                     [](const Check& a, const Check& b) { return a.kind < b.kind; });

    for (Kind kind : {TAG, VOUCHER, PACK}) {
        bool used = std::any_of(checks.begin(), checks.end(), [kind](const Check& c) { return c.kind == kind; });
        if (!used) continue;
        keyLengths.push_back(static_cast<int32_t>(keyFor(kind).size()));
        if (kind != PACK) keyLengths.push_back(static_cast<int32_t>(resampleKey(kind, REDRAW_FIRST).size()));
    }
}

namespace {

void fillLanes(Seed& seed, int n, const int32_t* lengths, size_t lengthCount, Prefilter::LaneSeed* lanes) {
    for (int i = 0; i < n; ++i) {
        lanes[i].slot[0] = seed.pseudohash(0);
        for (size_t k = 0; k < lengthCount; ++k) lanes[i].slot[lengths[k] + 1] = seed.pseudohash(lengths[k]);
        seed.next();
    }
}

}  // namespace

void Prefilter::collect(Seed& seed, int n, LaneSeed* lanes) const {
    fillLanes(seed, n, keyLengths.data(), keyLengths.size(), lanes);
}

void Prefilter::streamStart(const std::string& key, const LaneSeed* lanes, const int* active, int count,
                            double* drawSeeds) const {
    const size_t length = key.size();
    for (int i = 0; i < count; ++i) {
        const LaneSeed& lane = lanes[active[i]];
        double state = pseudohash_from(key.data(), length, lane.slot[length + 1]);
        drawSeeds[i] = stepNode(state, lane.slot[0]);
    }
}

void Prefilter::roll(Kind kind, const LaneSeed* lanes, const int* active, int count, int32_t* ids,
                     bool* known, bool simulatorPackRule) const {
    double drawSeeds[MAX_LANES];
    streamStart(keyFor(kind), lanes, active, count, drawSeeds);

    const std::vector<int32_t>& pool = kind == TAG ? tagPool : voucherPool;
    if (kind == PACK ? data->packSteps.ids.empty() && !simulatorPackRule : pool.empty()) {
        for (int i = 0; i < count; ++i) {
            ids[active[i]] = -1;
            known[active[i]] = false;
        }
        return;
    }

    if (kind == PACK) {
        const GameData::Steps& steps = data->packSteps;
        for (int i = 0; i < count; ++i) {
            const int lane = active[i];
            if (simulatorPackRule) {
                int row = pickByFirstDraw(drawSeeds[i], simulatorPackRow);
                ids[lane] = packRowIds[row];
            } else {
                size_t step = pickByFirstDraw(drawSeeds[i], [&steps](double x) { return stepOf(steps, x); });
                ids[lane] = steps.ids[step];
            }
            known[lane] = true;
        }
        return;
    }

    const double m = static_cast<double>(pool.size());
    auto index = [m](double x) { return static_cast<size_t>(x * m); };
    int redraw[MAX_LANES];
    int redrawCount = 0;
    for (int i = 0; i < count; ++i) {
        const int lane = active[i];
        ids[lane] = pool[pickByFirstDraw(drawSeeds[i], index)];
        known[lane] = ids[lane] != -1;
        if (!known[lane]) redraw[redrawCount++] = lane;
    }
    for (int j = REDRAW_FIRST; j <= REDRAW_LAST && redrawCount > 0; ++j) {
        streamStart(resampleKey(kind, j), lanes, redraw, redrawCount, drawSeeds);
        int still = 0;
        for (int i = 0; i < redrawCount; ++i) {
            const int lane = redraw[i];
            ids[lane] = pool[pickByFirstDraw(drawSeeds[i], index)];
            known[lane] = ids[lane] != -1;
            if (!known[lane]) redraw[still++] = lane;
        }
        redrawCount = still;
    }
}

void Prefilter::run(Seed& seed, int n, bool* pass) const {
    n = std::max(0, std::min(n, static_cast<int>(MAX_LANES)));  // a batch has at most eight lanes
    for (int i = 0; i < n; ++i) pass[i] = true;
    if (checks.empty()) {
        for (int i = 0; i < n; ++i) seed.next();
        return;
    }
    LaneSeed lanes[MAX_LANES];
    collect(seed, n, lanes);

    int active[MAX_LANES];
    int count = n;
    for (int i = 0; i < n; ++i) active[i] = i;
    int32_t ids[MAX_LANES];
    bool known[MAX_LANES];
    for (const Check& check : checks) {
        roll(check.kind, lanes, active, count, ids, known, check.simulatorPackRule);
        int still = 0;
        for (int i = 0; i < count; ++i) {
            const int lane = active[i];
            if (known[lane] && ids[lane] != check.id) pass[lane] = false;
            else active[still++] = lane;
        }
        count = still;
        if (count == 0) break;
    }
}

void Prefilter::firstRolls(Kind kind, Seed& seed, int n, Item* items, bool* known) const {
    // The kind's own key lengths, whatever the checks use.
    const int32_t lengths[2] = {static_cast<int32_t>(keyFor(kind).size()),
                                static_cast<int32_t>(resampleKey(kind, REDRAW_FIRST).size())};
    n = std::max(0, std::min(n, static_cast<int>(MAX_LANES)));
    LaneSeed lanes[MAX_LANES] = {};
    fillLanes(seed, n, lengths, kind == PACK ? 1 : 2, lanes);
    int active[MAX_LANES] = {};
    for (int i = 0; i < n; ++i) active[i] = i;
    int32_t ids[MAX_LANES];
    roll(kind, lanes, active, n, ids, known);
    for (int i = 0; i < n; ++i) items[i] = ids[i] == -1 ? RETRY : itemFromGameKey(data->keyOf(ids[i]));
}
