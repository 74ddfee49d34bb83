// Prefilter: the ante-1 first-draw checks of a search.
#include "search_api/prefilter.h"

#include <algorithm>
#include <string>

#include "game_model/fast_decisions.h"
#include "game_model/game_rules.h"
#include "game_model/pools.h"
#include "game_model/stream_keys.h"
#include "game_model/stream_lanes.h"
#include "game_model/lua_random.h"
#include "game_model/stream_arithmetic.h"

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
                key[kind][j] = redrawKey(keyFor(static_cast<Prefilter::Kind>(kind)), j);
    }
};

const std::string& resampleKey(Prefilter::Kind kind, int j) {
    static const ResampleTable table;
    return table.key[static_cast<size_t>(kind)][j];
}

// The largest step whose threshold is <= x (step 0 when none is).
size_t stepOf(const GameData::Steps& steps, double x) {
    return static_cast<size_t>(stepIndex(steps.thresholds.data(), steps.thresholds.size(), x));
}

// PACKS is constant data, so these sums are ready before any search starts.
const std::array<double, PACKS.size()> PACK_SUMS = runningSums(PACKS);

// The PACKS row the run simulator's weighted pick takes for the poll x * total.
int simulatorPackRow(double x) {
    return weightedRow(PACK_SUMS.data(), static_cast<int>(PACK_SUMS.size()), x * PACKS[0].weight);
}

}  // namespace

Prefilter::Prefilter(const FilterConfig& config) {
    const FilterProgram* program = config.program.get();
    data = program ? program->data : GameData::vanilla();
    if (data->weights) return;  // weights mode is never prefiltered

    const bool enhanced = program && program->assumeEnhanced;
    for (const GameData::Entry& entry : data->tags[1]) {
        bool ok = entry.id != -1 && entryAvailable(entry, enhanced);
        if (ok || data->pad) tagPool.push_back(ok ? entry.id : -1);
    }
    for (const GameData::Voucher& voucher : data->vouchers) {
        bool ok = voucher.unlockedAtStart && voucher.id != -1;
        if (ok || data->pad) voucherPool.push_back(ok ? voucher.id : -1);
    }

    for (const WeightedItem& row : PACKS) packRowIds.push_back(data->idOf(keyFromItem(row.item)));
    const auto sums = runningSums(PACKS);
    packRowSums.assign(sums.begin(), sums.end());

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
            if (c.kind == TAG && c.blind == Blind::Small) wanted.push_back({TAG, c.id});
            if (c.kind == VOUCHER) wanted.push_back({VOUCHER, c.id});
            if (c.kind == PACK) {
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
                int row = luaRandomDecide(drawSeeds[i], simulatorPackRow);
                ids[lane] = packRowIds[row];
            } else {
                size_t step = luaRandomDecide(drawSeeds[i], [&steps](double x) { return stepOf(steps, x); });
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
        ids[lane] = pool[luaRandomDecide(drawSeeds[i], index)];
        known[lane] = ids[lane] != -1;
        if (!known[lane]) redraw[redrawCount++] = lane;
    }
    for (int j = REDRAW_FIRST; j <= REDRAW_LAST && redrawCount > 0; ++j) {
        streamStart(resampleKey(kind, j), lanes, redraw, redrawCount, drawSeeds);
        int still = 0;
        for (int i = 0; i < redrawCount; ++i) {
            const int lane = redraw[i];
            ids[lane] = pool[luaRandomDecide(drawSeeds[i], index)];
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

/* -- Stretches: many consecutive seeds side by side -------------------- */

namespace {

// The loops over lanes below keep to the forms that stream_lanes.h describes,
// so that the compiler vectorises them.

// The roll slot of a check: tag, voucher, pack by steps, pack by the simulator's rule.
int rollSlot(const Prefilter::Check& check) {
    return check.kind == Prefilter::PACK ? (check.simulatorPackRule ? 3 : 2) : static_cast<int>(check.kind);
}

// The cache index of a key length in a stretch: 0 for the seed text alone,
// then the Prefilter's key lengths in order.
int lengthIndex(const std::vector<int32_t>& keyLengths, size_t length) {
    for (size_t i = 0; i < keyLengths.size(); ++i)
        if (static_cast<size_t>(keyLengths[i]) == length) return static_cast<int>(i) + 1;
    return -1;
}

// The first draw seeds of the key's stream for `count` lanes listed in
// s.lanes, into s.drawSeed by position in the list; the start states into
// s.state.
void drawSeeds(Prefilter::Stretch& s, const std::vector<int32_t>& keyLengths, const std::string& key,
               int count) {
    const size_t length = key.size();
    const int k = lengthIndex(keyLengths, length);
    // Lane lists rise, so one that ends at count - 1 is every lane from 0 (a
    // stretch's first check): read in place; others are gathered first.
    const bool inPlace = count > 0 && s.lanes[count - 1] == count - 1;
    const double* pre = inPlace ? s.prefix[k] : s.pre;
    const double* first = inPlace ? s.firstChar : s.first;
    const double* direct = inPlace ? s.part[k] : s.direct;
    const double* isEight = inPlace ? s.eight : s.isEight;
    const double* seedHash = inPlace ? s.hashed : s.seedHash;
    if (!inPlace) {
        for (int t = 0; t < count; ++t) {
            const int L = s.lanes[t];
            s.pre[t] = s.prefix[k][L];
            s.first[t] = s.firstChar[L];
            s.direct[t] = s.part[k][L];
            s.isEight[t] = s.eight[L];
            s.seedHash[t] = s.hashed[L];
        }
    }
    const SeedPartLanes seed{first, pre, direct, isEight};
    streamFirstDrawLanes(key.data(), length, seed, seedHash, s.state, s.drawSeed, s.hashFlag, s.stepFlag, count);
}

// Uniform picks over m entries from s.drawSeed: index trunc(r * m) by the two
// bounds, or by the generator where they disagree; into s.pickLo.
void uniformPicks(Prefilter::Stretch& s, int count, size_t m) {
    luaRandomTop16Many(s.drawSeed, s.top, count);
    const double size = static_cast<double>(m);
    for (int t = 0; t < count; ++t) {
        const double lo = s.top[t] * 0x1p-16;
        const double hi = (0x1p-16 - 0x1p-52) + lo;
        s.pickLo[t] = static_cast<int32_t>(lo * size);
        s.pickHi[t] = static_cast<int32_t>(hi * size);
    }
    for (int t = 0; t < count; ++t) {
        if (s.pickLo[t] != s.pickHi[t]) {
            LuaRandom rng(s.drawSeed[t]);
            s.pickLo[t] = static_cast<int32_t>(rng.random() * size);
        }
    }
}

// For each listed x: how many of the n values are <= x (atMost) or < x.
void countAtMost(const double* values, size_t n, const double* x, int32_t* out, int count) {
    for (int t = 0; t < count; ++t) out[t] = 0;
    for (size_t i = 0; i < n; ++i) {
        const double v = values[i];
        for (int t = 0; t < count; ++t) out[t] += static_cast<int32_t>(v <= x[t]);
    }
}

void countBelow(const double* values, size_t n, const double* x, int32_t* out, int count) {
    for (int t = 0; t < count; ++t) out[t] = 0;
    for (size_t i = 0; i < n; ++i) {
        const double v = values[i];
        for (int t = 0; t < count; ++t) out[t] += static_cast<int32_t>(v < x[t]);
    }
}

}  // namespace

void Prefilter::runStretch(Seed& seed, int n, bool* pass, Stretch& s) const {
    n = std::max(0, std::min(n, static_cast<int>(MAX_STRETCH)));
    s.stateKey = nullptr;
    for (int i = 0; i < n; ++i) pass[i] = true;
    if (checks.empty()) {
        for (int i = 0; i < n; ++i) seed.next();
        return;
    }
    const size_t lengthCount = keyLengths.size() + 1;
    int32_t lengths[MAX_KEY_LENGTHS] = {0};
    for (size_t k = 1; k < lengthCount; ++k) lengths[k] = keyLengths[k - 1];

    // The walk: runs of 8-character seeds that differ only in their first
    // character share the state after their last seven characters.
    for (int i = 0; i < n;) {
        if (seed.length == SEED_MAX_LENGTH) {
            const int a = seed.chars[SEED_MAX_LENGTH - 1];
            const int run = std::min(SEED_ALPHABET - a, n - i);
            for (size_t k = 0; k < lengthCount; ++k) {
                const double prefix = seed.suffixPart(lengths[k]);
                for (int j = 0; j < run; ++j) s.prefix[k][i + j] = prefix;
            }
            for (int j = 0; j < run; ++j) {
                s.firstChar[i + j] = static_cast<double>(seedChars[a + j]);
                s.eight[i + j] = 1.0;
            }
            if (a + run <= SEED_ALPHABET - 1) {
                seed.raiseFirst(run);
            } else {
                seed.raiseFirst(run - 1);
                seed.next();  // past "Z": the first character is dropped
            }
            i += run;
        } else {
            for (size_t k = 0; k < lengthCount; ++k) {
                s.part[k][i] = seed.pseudohash(lengths[k]);
                s.prefix[k][i] = 0.5;  // unused, any state the vector loops accept
            }
            s.firstChar[i] = static_cast<double>('1');
            s.eight[i] = 0.0;
            seed.next();
            ++i;
        }
    }

    // The hash of each seed text alone.
    const SeedPartLanes seedText{s.firstChar, s.prefix[0], s.part[0], s.eight};
    streamStartLanes("", 0, seedText, s.hashed, s.hashFlag, n);

    bool rolled[4] = {false, false, false, false};
    int activeCount = n;
    for (int L = 0; L < n; ++L) s.active[L] = L;
    for (const Check& check : checks) {
        const int slot = rollSlot(check);
        int32_t* ids = s.ids[slot];
        bool* known = s.known[slot];
        // A later check of the same roll sees a subset of the lanes rolled.
        if (!rolled[slot]) {
            rolled[slot] = true;
            rollStretch(check, s, activeCount, ids, known);
        }
        int still = 0;
        for (int i = 0; i < activeCount; ++i) {
            const int L = s.active[i];
            const bool fails = known[L] & (ids[L] != check.id);
            pass[L] = !fails;
            s.active[still] = L;
            still += !fails;
        }
        activeCount = still;
        if (activeCount == 0) break;
    }
}

void Prefilter::rollStretch(const Check& check, Stretch& s, int count, int32_t* ids, bool* known) const {
    const Kind kind = check.kind;
    const std::vector<int32_t>& pool = kind == TAG ? tagPool : voucherPool;
    for (int t = 0; t < count; ++t) s.lanes[t] = s.active[t];
    if (kind == PACK ? data->packSteps.ids.empty() && !check.simulatorPackRule : pool.empty()) {
        for (int t = 0; t < count; ++t) {
            ids[s.lanes[t]] = -1;
            known[s.lanes[t]] = false;
        }
        return;
    }
    drawSeeds(s, keyLengths, keyFor(kind), count);
    if (!s.stateKey && count > 0 && s.lanes[count - 1] == count - 1) {
        // Every lane from 0 (lane lists rise): keep the key's states.
        s.stateKey = &keyFor(kind);
        for (int t = 0; t < count; ++t) s.keyState[t] = s.state[t];
    }

    if (kind == PACK) {
        luaRandomTop16Many(s.drawSeed, s.top, count);
        double lo[MAX_STRETCH], hi[MAX_STRETCH];
        for (int t = 0; t < count; ++t) {
            lo[t] = s.top[t] * 0x1p-16;
            hi[t] = (0x1p-16 - 0x1p-52) + lo[t];
        }
        if (check.simulatorPackRule) {
            // Row: the first k >= 1 whose running sum reaches the poll x * total.
            const double total = PACKS[0].weight;
            for (int t = 0; t < count; ++t) {
                lo[t] = lo[t] * total;
                hi[t] = hi[t] * total;
            }
            const size_t rows = packRowSums.size();
            countBelow(packRowSums.data() + 1, rows - 1, lo, s.pickLo, count);
            countBelow(packRowSums.data() + 1, rows - 1, hi, s.pickHi, count);
            for (int t = 0; t < count; ++t) {
                int32_t atLo = weightedRowFromCount(s.pickLo[t], static_cast<int>(rows));
                int32_t atHi = weightedRowFromCount(s.pickHi[t], static_cast<int>(rows));
                if (atLo != atHi) {
                    LuaRandom rng(s.drawSeed[t]);
                    atLo = simulatorPackRow(rng.random());
                }
                ids[s.lanes[t]] = packRowIds[static_cast<size_t>(atLo)];
                known[s.lanes[t]] = true;
            }
        } else {
            // Step: the last threshold <= x (step 0 when none is).
            const GameData::Steps& steps = data->packSteps;
            const size_t n = steps.thresholds.size();
            countAtMost(steps.thresholds.data(), n, lo, s.pickLo, count);
            countAtMost(steps.thresholds.data(), n, hi, s.pickHi, count);
            for (int t = 0; t < count; ++t) {
                size_t atLo = static_cast<size_t>(stepFromCount(s.pickLo[t]));
                size_t atHi = static_cast<size_t>(stepFromCount(s.pickHi[t]));
                if (atLo != atHi) {
                    LuaRandom rng(s.drawSeed[t]);
                    atLo = stepOf(steps, rng.random());
                }
                ids[s.lanes[t]] = steps.ids[atLo];
                known[s.lanes[t]] = true;
            }
        }
        return;
    }

    uniformPicks(s, count, pool.size());
    // Lanes that drew an unavailable entry are listed without a branch: a
    // third (tags) to a half (vouchers) of them redraw, which no branch
    // predictor guesses.
    int redrawCount = 0;
    for (int t = 0; t < count; ++t) {
        const int L = s.lanes[t];
        const int32_t id = pool[static_cast<size_t>(s.pickLo[t])];
        ids[L] = id;
        known[L] = id != -1;
        s.redraw[redrawCount] = L;
        redrawCount += id == -1;
    }
    // The redraws of every lane of the stretch together, pass by pass.
    for (int j = REDRAW_FIRST; j <= REDRAW_LAST && redrawCount > 0; ++j) {
        for (int t = 0; t < redrawCount; ++t) s.lanes[t] = s.redraw[t];
        drawSeeds(s, keyLengths, resampleKey(kind, j), redrawCount);
        uniformPicks(s, redrawCount, pool.size());
        int still = 0;
        for (int t = 0; t < redrawCount; ++t) {
            const int L = s.lanes[t];
            const int32_t id = pool[static_cast<size_t>(s.pickLo[t])];
            ids[L] = id;
            known[L] = id != -1;
            s.redraw[still] = L;
            still += id == -1;
        }
        redrawCount = still;
    }
}
