// Test helpers for per-seed facts: programs whose plan asks for everything, and the run simulator's replays.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filter_programs/filter_program.h"
#include "game_data/gamedata.h"
#include "game_model/instance.h"
#include "game_model/temporary_locks.h"
#include "game_model/pools.h"
#include "game_model/stream_keys.h"
#include "game_model/seed.h"

// The built-in item of a GameData id; RETRY for -1.
inline Item itemOfId(const GameData& data, int32_t id) {
    return id == -1 ? RETRY : itemFromGameKey(data.keyOf(id));
}

// The GameData id of an edition item: -1 for No_Edition.
inline int32_t editionIdOf(const GameData& data, Item edition) {
    return edition == No_Edition ? -1 : data.idOf(gameKeyOf(edition));
}

// A program without conditions whose plan asks for every fact of every ante,
// with Arcana soul packs of 5 (or Spectral soul packs of 4).
inline std::unique_ptr<FilterProgram> everythingProgram(std::shared_ptr<const GameData> data = nullptr,
                                                        bool showman = false, bool spectralSouls = false) {
    auto program = FilterProgram::planEveryAnte(std::move(data), 8);
    program->assumeShowman = showman;
    for (int a = 1; a <= 8; ++a) {
        program->plan.soulPackKind[a] = spectralSouls ? SoulPackKind::Spectral : SoulPackKind::Arcana;
        program->plan.soulPackSize[a] = spectralSouls ? 4 : 5;
    }
    return program;
}

// A fresh run with the fresh-run lock set applied.
inline void applyFreshLocks(Instance& run) {
    for (Item item : FRESH_RUN_LOCKS) run.locked[item] = true;
}

// The first n shop cards of an ante, each shop of `slots` cards never
// repeating a card of its own.
inline std::vector<ShopSlot> simulatedShop(Instance& run, int ante, int n, int slots) {
    std::vector<ShopSlot> cards;
    TemporaryLocks locks(run, run.showman);
    for (int k = 0; k < n; ++k) {
        if (k % slots == 0) locks.release();
        cards.push_back(run.nextShopItem(ante));
        if (cards.back().type != T_Playing_Card) locks.lock(cards.back().item);
    }
    return cards;
}

// One Celestial pack: the simulator has no draw of its own for it.
inline std::vector<Item> simulatedCelestialPack(Instance& run, int size, int ante) {
    std::vector<Item> cards;
    TemporaryLocks locks(run, run.showman);
    for (int i = 0; i < size; ++i) {
        cards.push_back(run.nextPlanet(ItemSource::Celestial_Pack, ante, true));
        locks.lock(cards.back());
    }
    locks.release();
    return cards;
}

// Seed positions spread over the whole seed space, the same ones every run.
inline std::vector<long long> spreadSeeds(int count, uint64_t salt = 0) {
    std::vector<long long> seeds;
    uint64_t x = 0x9E3779B97F4A7C15ULL ^ salt;
    for (int i = 0; i < count; ++i) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        long long position = 1 + static_cast<long long>((x >> 11) % static_cast<uint64_t>(SEED_SPACE_SIZE));
        seeds.push_back(position);
    }
    return seeds;
}
