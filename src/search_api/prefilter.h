// The Prefilter: rejects seeds from their first ante-1 draws (tag, voucher,
// first drawn pack), up to eight consecutive seeds at a time, without a run.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game_data/gamedata.h"
#include "game_model/items.h"
#include "game_model/seed.h"
#include "search_api/request.h"

class Prefilter {
public:
    enum Kind : int32_t { TAG = 0, VOUCHER = 1, PACK = 2 };

    struct Check {
        Kind kind;
        int32_t id;  // the GameData id the kind's first draw must yield
        // A pack check of the fixed criteria decides the pack as the run
        // simulator does (running sums of the pack weights against r * total),
        // so that it agrees with the full check at every draw.
        bool simulatorPackRule = false;
    };

    // Slot 0: the hash of the seed text alone; slot L + 1: the seed part of
    // the pseudohash of a key of L characters.
    struct LaneSeed {
        double slot[25];
    };

    static constexpr int MAX_LANES = 8;

    std::vector<Check> checks;
    std::shared_ptr<const GameData> data;
    std::vector<int32_t> tagPool;
    std::vector<int32_t> voucherPool;
    std::vector<int32_t> keyLengths;
    // The id of each PACKS row's pack, for the checks that use the simulator's rule.
    std::vector<int32_t> packRowIds;

    explicit Prefilter(const FilterConfig& config);

    // Marks in pass[0..n-1] which of the n seeds from `seed` on survive every
    // check (an undecided draw survives), and advances `seed` by n.
    void run(Seed& seed, int n, bool* pass) const;

    // The first draw of the kind for each active lane: ids[lane] and whether
    // it is known (a tag or voucher still unavailable after 8 redraws is not).
    void roll(Kind kind, const LaneSeed* lanes, const int* active, int count, int32_t* ids,
              bool* known, bool simulatorPackRule = false) const;

    // The first draw seed of the key's stream for each listed lane.
    void streamStart(const std::string& key, const LaneSeed* lanes, const int* active, int count,
                     double* drawSeeds) const;

    // Fills n lane seeds from consecutive positions and advances `seed`.
    void collect(Seed& seed, int n, LaneSeed* lanes) const;

    // The kind's first draws of n consecutive seeds, as items.
    void firstRolls(Kind kind, Seed& seed, int n, Item* items, bool* known) const;
};
