// The matcher's draw routines: uniform picks with redraw keys, weighted draws with exclusions and links,
// and step-table draws.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "filter_programs/filter_program.h"
#include "game_data/gamedata.h"
#include "game_model/fast_decisions.h"
#include "game_model/instance.h"
#include "game_model/lua_random.h"
#include "game_model/stream_arithmetic.h"

// Every routine here is local to the file that includes it; each keeps its
// scratch in thread-local vectors that are created on a thread's first use and
// only grow, so warm draws allocate nothing.
namespace {

// One draw on a node over n choices: advance the stream, then trunc(r * n),
// decided by the 8-bit bounds of r (n up to 32) or the 16-bit ones whenever they agree.
inline int32_t drawIndex(const Instance& instance, double* node, int32_t n) {
    return uniformIndex(stepNode(*node, instance.hashedSeed), n);
}

// Whether one soul draw on the node lies above SOUL_THRESHOLD.
inline bool soulDraw(const Instance& instance, double& state) {
    return soulFromDrawSeed(stepNode(state, instance.hashedSeed));
}

// The position that a value x takes in a step table: the largest i >= 1 whose
// threshold is <= x, else 0.
inline int32_t stepPosition(const GameData::Steps& steps, double x) {
    return stepIndex(steps.thresholds.data(), steps.thresholds.size(), x);
}

// The positions of a step table tabulated over the first draw's top 8 bits.
inline TopByteTable stepDecision(const GameData::Steps& steps) {
    return TopByteTable([&steps](double r) { return stepPosition(steps, r); });
}

// One draw on a node over a step table, giving the id of its step; an empty
// table gives -1 without advancing the node. `decision` is stepDecision(steps).
inline int32_t stepDraw(const Instance& instance, double* node, const GameData::Steps& steps,
                        const TopByteTable& decision) {
    if (steps.ids.empty()) return -1;
    double v = stepNode(*node, instance.hashedSeed);
    int32_t p = luaRandomDecide(v, decision, [&steps](double r) { return stepPosition(steps, r); });
    return steps.ids[static_cast<size_t>(p)];
}

// The type of a shop card for y = draw x total: 0 joker, 1 Tarot, 2 Planet,
// 3 playing card, 4 Spectral, 5 no card (the total may exceed the rates).
inline int shopCardType(const GameData& data, double y) {
    const double c0 = data.shopJokerRate;
    const double c1 = c0 + data.shopRates[0];
    const double c2 = c1 + data.shopRates[1];
    const double c3 = c2 + data.shopRates[2];
    const double c4 = c3 + data.shopRates[3];
    if (y < c0) return 0;
    if (y < c1) return 1;
    if (y < c2) return 2;
    if (y < c3) return 3;
    if (y < c4) return 4;
    return 5;
}

// A uniform choice from an id list whose -1 entries cannot be drawn.
// With pad the list is drawn whole and a -1 or excluded candidate is drawn
// again on the redraw streams of the key (REDRAW_LIMIT of them); without pad the
// drawable entries are gathered first and drawn once. -1 when nothing could
// be drawn. Each instance (each Pred) has its own scratch list.
template <class Pred>
int32_t pick(Instance& instance, const FilterProgram::StreamKeys& keys, double* node,
             const std::vector<int32_t>& pool, bool pad, Pred excluded) {
    const int32_t n = static_cast<int32_t>(pool.size());
    if (pad) {
        if (n == 0) return -1;
        int32_t candidate = pool[static_cast<size_t>(drawIndex(instance, node, n))];
        if (candidate != -1 && !excluded(candidate)) return candidate;
        // The keys of redraws 2 to 9 are ready-made.
        const Redraw redraw = redrawRow(
            instance, keys.key.data(), keys.key.size(), n,
            [&instance, &keys](int i) { return instance.node_ref(keys.resample[i - 2]); },
            [&pool, &excluded](int row) {
                const int32_t id = pool[static_cast<size_t>(row)];
                return id != -1 && !excluded(id);
            });
        return redraw.accepted ? pool[static_cast<size_t>(redraw.row)] : -1;
    }
    static thread_local std::vector<int32_t> left;
    left.clear();
    for (int32_t id : pool)
        if (id != -1 && !excluded(id)) left.push_back(id);
    if (left.empty()) return -1;
    return left[static_cast<size_t>(drawIndex(instance, node, static_cast<int32_t>(left.size())))];
}

// A weighted choice over n ids with non-decreasing running sums. The list is
// read from its end: r near 0 takes the last entries. A -1 id is drawn again
// on the same node, up to REDRAW_LIMIT attempts.
inline int32_t drawWeighted(Instance& instance, double* node, const int32_t* ids,
                            const double* cumulative, int32_t n) {
    if (n <= 0) return -1;
    const double total = cumulative[n - 1];
    auto positionOf = [cumulative, n](double target) -> int32_t {
        if (cumulative[0] >= target) return 0;
        const double* above = std::upper_bound(cumulative + 1, cumulative + n, target);
        return above == cumulative + n ? n - 1 : static_cast<int32_t>(above - cumulative);
    };
    for (int attempt = 0; attempt < REDRAW_LIMIT; ++attempt) {
        const double v = stepNode(*node, instance.hashedSeed);
        const int32_t p =
            luaRandomDecide(v, [&positionOf, total](double r) { return positionOf(total - total * r); });
        if (ids[p] != -1) return ids[p];
    }
    return -1;
}

// Whether excluding x can change a pool built with index: x is in it, or one
// of x's links names an id in it.
inline bool poolReaches(const FilterProgram::WPool& pool, const GameData& data, int32_t x) {
    if (pool.positionOf(x) >= 0) return true;
    if (x < 0 || static_cast<size_t>(x) >= data.links.size()) return false;
    for (const GameData::Link& link : data.links[static_cast<size_t>(x)])
        if (pool.positionOf(link.id) >= 0) return true;
    return false;
}

// A weighted choice from a pool built with index after removing the excluded
// ids: each excluded id's links first set the weights of the items they name,
// then every excluded id drops to 0. The pool is copied only when an excluded
// id can change it.
inline int32_t drawWeighted(Instance& instance, double* node, const FilterProgram::WPool& pool,
                            const GameData& data, const int32_t* excluded, int32_t count) {
    const int32_t n = static_cast<int32_t>(pool.ids.size());
    bool changes = false;
    for (int32_t i = 0; i < count && !changes; ++i) changes = poolReaches(pool, data, excluded[i]);
    if (!changes) return drawWeighted(instance, node, pool.ids.data(), pool.cumulative.data(), n);

    static thread_local std::vector<double> w;
    w.assign(pool.weights.begin(), pool.weights.end());
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = excluded[i];
        if (x < 0 || static_cast<size_t>(x) >= data.links.size()) continue;
        for (const GameData::Link& link : data.links[static_cast<size_t>(x)]) {
            const int32_t p = pool.positionOf(link.id);
            if (p >= 0) w[static_cast<size_t>(p)] = link.weight;
        }
    }
    // After the links, so an excluded item stays out even when linked to.
    for (int32_t i = 0; i < count; ++i) {
        const int32_t p = pool.positionOf(excluded[i]);
        if (p >= 0) w[static_cast<size_t>(p)] = 0;
    }
    double sum = 0;
    for (double& weight : w) {
        sum = sum + weight;
        weight = sum;
    }
    return drawWeighted(instance, node, pool.ids.data(), w.data(), n);
}

// A stream's start value for the seed, kept outside the Instance: the state
// that Instance::node_ref would create for the key.
inline double streamStart(Instance& instance, const std::string& key) {
    return pseudohash_from(key, instance.seed->pseudohash(static_cast<int>(key.size())));
}

// A plain advance of a stream, without reading a draw from it.
inline void advance(double* node) { *node = nextStreamState(*node); }

}  // namespace
