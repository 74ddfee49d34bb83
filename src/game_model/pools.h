// The fresh game's item pools, boss table, pack tables and fresh-run lock set.
#pragma once

#include <array>
#include <cstdint>

#include "game_model/items.h"

// A uniform draw r picks row trunc(r * N), so the row order of every pool is
// part of the game's draws.
extern const std::array<Item, 61> COMMON_JOKERS;
extern const std::array<Item, 64> UNCOMMON_JOKERS;
extern const std::array<Item, 20> RARE_JOKERS;
extern const std::array<Item, 5> LEGENDARY_JOKERS;
// The joker pools of game versions below NEWER_RULES_VERSION.
extern const std::array<Item, 60> COMMON_JOKERS_100;
extern const std::array<Item, 66> UNCOMMON_JOKERS_100;
extern const std::array<Item, 19> RARE_JOKERS_100;

extern const std::array<Item, 22> TAROTS;
extern const std::array<Item, 12> PLANETS;
// The last two rows are RETRY where The Soul and Black Hole would stand.
extern const std::array<Item, 18> SPECTRALS;
extern const std::array<Item, 24> TAGS;
// Row 2i is a base voucher, row 2i + 1 its upgrade (the base's value + 1).
extern const std::array<Item, 32> VOUCHERS;

// The bosses in the order of their keys (BOSS_KEYS), and parallel to them the
// smallest ante each can come at; 0 marks the five finishers.
extern const std::array<Item, 28> BOSSES;
extern const std::array<int32_t, 28> BOSS_MIN_ANTE;

struct WeightedItem {
    Item item;
    double weight;
};

// Row 0 is RETRY with the total weight 22.42; rows 1..15 are the packs 293..307
// with their shop weights, whose running sum in row order ends at exactly 22.42.
extern const std::array<WeightedItem, 16> PACKS;

struct Pack {
    Item kind;        // the Normal pack of the family
    int32_t size;     // cards the pack shows
    int32_t choices;  // cards that may be taken
};

// Row i describes pack item 293 + i.
extern const std::array<Pack, 15> PACK_INFO;

// The items a fresh run still has locked at the start of ante 1.
extern const std::array<Item, 52> FRESH_RUN_LOCKS;
