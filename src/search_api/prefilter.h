// The Prefilter: rejects seeds from their first ante-1 draws (tag, voucher,
// first drawn pack) without a run: up to eight seeds a batch (run), or
// stretches of up to 256 consecutive seeds side by side (runStretch).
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
    // A check stands for an ante-1 tag, voucher or pack condition.
    using Kind = ConditionKind;
    static constexpr Kind TAG = ConditionKind::Tag;
    static constexpr Kind VOUCHER = ConditionKind::Voucher;
    static constexpr Kind PACK = ConditionKind::Pack;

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
    // The longest stretch of consecutive seeds that runStretch decides at once.
    static constexpr int MAX_STRETCH = 256;
    // Key lengths a stretch caches: the seed text alone and up to five keys.
    static constexpr int MAX_KEY_LENGTHS = 6;

    // Scratch of runStretch for MAX_STRETCH lanes, kept by the caller so that
    // a stretch allocates nothing. Its contents mean nothing between calls.
    struct Stretch {
        // 8-character lanes: the state after the seed's last seven characters
        // for each cached key length, and the code of the first character;
        // shorter lanes: the seed part itself.
        double prefix[MAX_KEY_LENGTHS][MAX_STRETCH];
        double part[MAX_KEY_LENGTHS][MAX_STRETCH];
        double firstChar[MAX_STRETCH];
        double eight[MAX_STRETCH];  // 1 for 8-character lanes, else 0
        double hashed[MAX_STRETCH];
        // The first draws by roll (tag, voucher, pack by steps, pack by the
        // simulator's rule), each computed once per stretch.
        int32_t ids[4][MAX_STRETCH];
        bool known[4][MAX_STRETCH];
        // Lanes of one pass and the lanes still to redraw.
        int32_t lanes[MAX_STRETCH];
        int32_t redraw[MAX_STRETCH];
        int32_t active[MAX_STRETCH];
        // Per pass, by position in its lane list.
        double pre[MAX_STRETCH], first[MAX_STRETCH], direct[MAX_STRETCH], seedHash[MAX_STRETCH];
        double isEight[MAX_STRETCH];
        double state[MAX_STRETCH], drawSeed[MAX_STRETCH];
        double hashFlag[MAX_STRETCH], stepFlag[MAX_STRETCH];  // the lane loops' scratch
        uint16_t top[MAX_STRETCH];
        int32_t pickLo[MAX_STRETCH], pickHi[MAX_STRETCH];
        // The stream start states of the first check's key, by lane, so that
        // a survivor's full check need not hash the key again; stateKey is
        // null until a stretch has them.
        const std::string* stateKey = nullptr;
        double keyState[MAX_STRETCH];
    };

    std::vector<Check> checks;
    std::shared_ptr<const GameData> data;
    std::vector<int32_t> tagPool;
    std::vector<int32_t> voucherPool;
    std::vector<int32_t> keyLengths;
    // The id of each PACKS row's pack, for the checks that use the simulator's rule.
    std::vector<int32_t> packRowIds;
    // The running sums of the PACKS weights (row k at k), as the simulator's
    // weighted pick adds them.
    std::vector<double> packRowSums;

    explicit Prefilter(const FilterConfig& config);

    // Marks in pass[0..n-1] which of the n seeds from `seed` on survive every
    // check (an undecided draw survives), and advances `seed` by n.
    void run(Seed& seed, int n, bool* pass) const;

    // The verdicts of n consecutive seeds (1 to MAX_STRETCH) from `seed` on,
    // exactly those that run() gives batch by batch, and advances `seed` by n.
    // Every lane's draws are computed side by side in loops the compiler can
    // vectorise, and the redraws of all lanes of the stretch together.
    void runStretch(Seed& seed, int n, bool* pass, Stretch& scratch) const;

    // The first draws of the check's roll for the first `count` lanes of
    // scratch.active, into ids and known by lane.
    void rollStretch(const Check& check, Stretch& scratch, int count, int32_t* ids, bool* known) const;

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
