// The decisions the fast paths (facts, shortcuts, prefilter) share: Soul test, redraws, weighted rows, steps.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "game_model/game_rules.h"
#include "game_model/instance.h"
#include "game_model/pools.h"
#include "game_model/lua_random.h"
#include "game_model/stream_arithmetic.h"

// The run simulator's draws keep their own plain versions of these rules, so
// that a fault here shows as a disagreement with them.

// Whether a soul draw lies above SOUL_THRESHOLD, from its draw seed.
inline bool soulFromDrawSeed(double drawSeed) {
    constexpr auto above = [](double r) { return r > SOUL_THRESHOLD; };
    static constexpr TopByteTable SOUL_DECISION(above);
    return luaRandomDecide(drawSeed, SOUL_DECISION, above) != 0;
}

// Whether a pack of `size` cards holds The Soul, advancing the soul stream as
// the full pack does: every card tests the stream until The Soul comes, which
// then (without Showman) is locked for the pack's remaining cards. The cards'
// own streams decide nothing here.
inline bool soulInPack(double& soulState, double hashedSeed, int size, bool showman) {
    bool soul = false;
    for (int card = 0; card < size; ++card) {
        if (soul && !showman) break;
        if (soulFromDrawSeed(stepNode(soulState, hashedSeed))) soul = true;
    }
    return soul;
}

// The redraws of a refused uniform pick over `count` rows: one draw on each
// stream key + REDRAW_SUFFIX + n for n = 2, 3, ... REDRAW_LIMIT until
// accept(row) holds. nearState(n) gives the state of redraw n for n up to
// LAST_READY_REDRAW (callers keep those at hand); later keys are joined on the
// stack.
struct Redraw {
    int row;        // the last row drawn
    bool accepted;  // false: every redraw was refused
};

template <class NearState, class Accept>
inline Redraw redrawRow(Instance& run, const char* key, size_t length, int count, NearState nearState,
                        Accept accept) {
    int row = 0;
    for (int n = 2; n <= LAST_READY_REDRAW; ++n) {
        row = uniformIndex(stepNode(*nearState(n), run.hashedSeed), count);
        if (accept(row)) return {row, true};
    }
    StreamKey redraw;
    redraw.append(key, length).append(REDRAW_SUFFIX, REDRAW_SUFFIX_LENGTH);
    const size_t base = redraw.size();
    for (int n = LAST_READY_REDRAW + 1; n <= REDRAW_LIMIT; ++n) {
        redraw.truncate(base);
        redraw.appendNumber(n);
        row = uniformIndex(stepNode(*run.node_ref(redraw), run.hashedSeed), count);
        if (accept(row)) return {row, true};
    }
    return {row, false};
}

// The running sums of a weighted table's rows 1..N-1 added in row order from
// 0 (row 0, which holds the total, gets 0).
template <size_t N>
std::array<double, N> runningSums(const std::array<WeightedItem, N>& table) {
    std::array<double, N> sums{};
    double sum = 0.0;
    for (size_t k = 1; k < N; ++k) {
        sum = sum + table[k].weight;
        sums[k] = sum;
    }
    return sums;
}

// The row of a weighted pick over `rows` rows whose poll has `below` running
// sums under it: the first row whose running sum reaches the poll, the last
// row when none does.
inline int weightedRowFromCount(int below, int rows) { return std::min(below + 1, rows - 1); }

// The row of a weighted pick for a poll, from the table's running sums.
inline int weightedRow(const double* sums, int rows, double poll) {
    int below = 0;
    for (int k = 1; k < rows; ++k) below += static_cast<int>(sums[k] < poll);
    return weightedRowFromCount(below, rows);
}

// The step of a rising threshold table for a value x: the last i whose
// threshold is <= x, 0 when none is.
inline int stepIndex(const double* thresholds, size_t n, double x) {
    if (n < 2) return 0;
    const double* above = std::upper_bound(thresholds + 1, thresholds + n, x);
    return static_cast<int>(above - thresholds) - 1;
}

// The step of a value that `atMost` thresholds of the table do not exceed.
inline int stepFromCount(int atMost) { return atMost > 0 ? atMost - 1 : 0; }
