// Compiled filter programs: conditions, precomputed stream keys and pools, and the per-ante plan.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game_data/gamedata.h"
#include "game_model/game_rules.h"
#include "game_model/items.h"
#include "game_model/lua_random.h"

class Instance;
class Seed;

// What a condition asks about. The values are fixed: the kind words, the
// option masks and the prefilter's roll slots are indexed by them.
enum class ConditionKind : int32_t { Tag = 0, Voucher = 1, Pack = 2, Joker = 3, Soul = 4, Boss = 5, Card = 6 };

// The blind whose skip tag a tag condition asks about.
enum class Blind : int32_t { Either = 0, Small = 1, Big = 2 };

// Where a card condition looks: the shop or packs of one kind. The pack kinds
// 1 to 3 also index the per-pack-kind tables.
enum class CardSource : int32_t { Shop = 0, Arcana = 1, Celestial = 2, Spectral = 3 };

// The packs searched for The Soul in an ante.
enum class SoulPackKind : uint8_t { None = 0, Arcana = 1, Spectral = 2 };

// The availability rule of every list a program draws from: an entry counts
// while its flag is 0, or 1 (needs an enhanced card) under "assume enhanced".
inline bool entryAvailable(const GameData::Entry& e, bool assumeEnhanced) {
    return e.flag == 0 || (e.flag == 1 && assumeEnhanced);
}

// One condition of a filter program, as read from one line.
struct Condition {
    ConditionKind kind = ConditionKind::Tag;
    int32_t id = -1;                       // GameData id of the item (soul: of its legendary); -1 = any
    Item item = RETRY;                     // the same item in the built-in catalogue; 0 when it has none
    int32_t anteFrom = 1;
    int32_t anteTo = 1;
    int32_t within = 2;                    // shop packs (pack) or shop cards (joker, card) looked at
    Blind blind = Blind::Either;           // tag only
    uint8_t editionAny = 1;                // 1 = the edition is not constrained
    int32_t edition = -1;                  // GameData id of the edition; -1 = no edition
    Item editionItem = RETRY;              // No_Edition for "e_base"
    int32_t packs = 1;                     // packs looked at (joker, card) or Souls required (soul)
    int32_t soulIndex = 0;                 // Souls claimed by earlier soul conditions of the same antes
    int32_t size = 5;                      // cards per pack
    uint8_t fromBuffoon = 0;
    CardSource source = CardSource::Shop;  // card only
    int32_t category = 0;                  // card: 0 Tarot, 1 Planet, 2 Spectral
    uint8_t soulFromSpectral = 0;
};

// Ante 1's start of a seed, as GameData ids; -1 where nothing was drawn.
struct StartPrediction {
    int32_t small;
    int32_t big;
    int32_t voucher;
    int32_t boss;
};

// A filter text compiled against one GameData. Built by parse, then never
// changed: every worker of a search reads it without locks.
class FilterProgram {
public:
    // The key of one stream and the ready-made keys of its redraws 2 to 9, so
    // matching builds no key text below redraw 10.
    struct StreamKeys {
        std::string key;
        std::string resample[READY_REDRAWS];  // redrawKey(key, i + 2)

        void set(const std::string& streamKey);
    };

    // A weighted pool of weights mode. Built with index, `index` holds each id
    // of the pool once, sorted, with its position; it grows with the pool, not
    // with the key space, so many pools over many keys stay small. Empty
    // otherwise.
    struct WPool {
        std::vector<int32_t> ids;          // list order; -1 = placeholder
        std::vector<double> weights;       // after the availability rule
        std::vector<double> cumulative;    // running sums of weights, left to right
        std::vector<std::pair<int32_t, int32_t>> index;  // (id, its later position in ids), by id

        // The position of an id in ids (its later one), or -1 when the pool
        // lacks it or has no index.
        int32_t positionOf(int32_t id) const {
            auto at = std::lower_bound(index.begin(), index.end(), id,
                                       [](const std::pair<int32_t, int32_t>& e, int32_t v) { return e.first < v; });
            return at != index.end() && at->first == id ? at->second : -1;
        }

        WPool() = default;
        WPool(WPool&&) = default;
        WPool& operator=(WPool&&) = default;
        WPool(const WPool&) = delete;
        WPool& operator=(const WPool&) = delete;
    };

    // Ante-indexed tables: slot a for ante a = 1..8; slot 0 stays empty.
    template <class T>
    using PerAnte = std::array<T, 9>;

    // Which facts the matcher draws in which ante, and how: built from the
    // conditions by parse, or asking for everything by planEveryAnte.
    struct Plan {
        PerAnte<bool> tagNeeded{};
        int32_t lastTagAnte = 0;
        int32_t lastVoucherAnte = 0;
        int32_t lastBossAnte = 0;
        PerAnte<std::vector<uint8_t>> shopRarityNeeded;  // one flag per rarity pool
        PerAnte<bool> shopEditionNeeded{};
        PerAnte<int32_t> soulPackSize{};
        PerAnte<int32_t> buffoonPackSize{};
        PerAnte<int32_t> buffoonPacks{};
        PerAnte<std::array<int32_t, 4>> cardPackSize{};  // by pack kind 1..3
        PerAnte<std::array<bool, 3>> shopCardNeeded{};   // by card kind 0..2
        // The ante's card-type, rarity and edition streams are apart from
        // each other and from every pick stream, so their draws may be taken
        // ahead (set by resolve: it depends on the stream keys alone).
        PerAnte<bool> shopDrawsAhead{};
        // A shop condition goes on from this ante's shop to the next ante's.
        PerAnte<bool> shopAheadNext{};
        // Streams most seeds open first, which a scan should have ready (at
        // most MAX_LIKELY_STREAMS, in the plan's order).
        static constexpr size_t MAX_LIKELY_STREAMS = 6;
        std::vector<std::string> likelyStreams;
        PerAnte<std::vector<uint8_t>> buffoonRarityNeeded;
        PerAnte<bool> buffoonEditionNeeded{};
        PerAnte<SoulPackKind> soulPackKind{};
        PerAnte<int32_t> soulsInAnte{};
        std::array<int32_t, 9> soulsBefore{};            // slot 0 used: always 0
    };

    // Stream keys, id lists, pools and decision tables, all derived by
    // resolve from the game data and "assume enhanced". Id lists hold an
    // entry's id while it is available and -1 in its place otherwise.
    struct Tables {
        PerAnte<std::vector<int32_t>> tagIds;
        std::vector<std::vector<int32_t>> rarityIds;
        std::vector<int32_t> legendaryIds;
        std::vector<int32_t> voucherIndex;                    // per key id: position in vouchers
        std::vector<std::vector<int32_t>> voucherDependents;  // per voucher: positions requiring it
        PerAnte<StreamKeys> tagKeys;
        PerAnte<StreamKeys> voucherKeys;
        PerAnte<std::string> packKey;
        PerAnte<std::string> cardTypeKey;
        PerAnte<std::string> shopRarityKey;
        PerAnte<std::string> shopEditionKey;
        PerAnte<std::string> soulTarotKey;
        PerAnte<std::string> soulEditionKey;
        PerAnte<std::string> soulSpectralKey;
        PerAnte<std::string> buffoonRarityKey;
        PerAnte<std::string> buffoonEditionKey;
        PerAnte<std::vector<StreamKeys>> shopPoolKeys;     // one per rarity pool
        PerAnte<std::vector<StreamKeys>> buffoonPoolKeys;  // one per rarity pool
        std::array<std::vector<int32_t>, 3> cardIds;       // by card kind
        int32_t soulId = -1;
        int32_t blackHoleId = -1;
        PerAnte<std::array<StreamKeys, 4>> packCardKeys;   // by pack kind 1..3
        PerAnte<std::array<StreamKeys, 3>> shopCardKeys;   // by card kind 0..2
        PerAnte<std::array<std::string, 4>> packSoulKey;
        std::array<std::vector<GameData::ModSoul>, 4> modSouls;  // by pack kind 1..3
        PerAnte<std::array<std::string, 4>> modSoulKey;
        PerAnte<std::array<std::string, 4>> weightPackCardKeys;
        PerAnte<std::string> weightBuffoonKey;
        StreamKeys legendaryKeys;
        PerAnte<WPool> weightTagPools;
        WPool weightPackPool;
        WPool weightLegendaryPool;
        std::vector<WPool> weightRarityPools;
        std::vector<WPool> weightShopTypePools;
        std::vector<WPool> weightCardPools;
        std::vector<double> weightShopTypeCumulative;
        PerAnte<std::string> weightStartKey;
        PerAnte<std::string> weightShopKey;
        PerAnte<std::string> weightSoulKey;

        // The game data's monotone draws tabulated over the first number's
        // top 8 bits (see TopByteTable).
        TopByteTable rarityDecision;
        TopByteTable editionDecision;
        TopByteTable packDecision;
        TopByteTable shopTypeDecision;
        // Per ante, bit i: boss i may be drawn there; all zero for lists of
        // more than 64 bosses.
        PerAnte<uint64_t> bossEligible{};
        PerAnte<std::vector<int32_t>> bossEligibleList;  // the same bosses' positions, in order
    };

    std::shared_ptr<const GameData> data;
    std::vector<Condition> conditions;  // input order, at most 64
    bool assumeEnhanced = false;
    bool assumeShowman = false;
    std::vector<Condition> ordered;     // evaluation order
    Plan plan;
    Tables tables;

    // Compiles a filter text against the game data (null: the built-in
    // tables). On failure returns null and sets error to the one message; on
    // success error is left as it was.
    static std::unique_ptr<FilterProgram> parse(const std::string& text, std::string& error,
                                                std::shared_ptr<const GameData> data);

    // Fills the tables from `data`, sizes the per-pool plan flags and marks
    // the antes whose shop draws may go ahead. Needs `data` and the final
    // `assumeEnhanced`.
    void resolve();

    // A program without conditions whose plan asks for every fact of antes 1
    // to `antes` but The Soul's packs (null data: the built-in tables).
    static std::unique_ptr<FilterProgram> planEveryAnte(std::shared_ptr<const GameData> data, int antes);

    // Why the condition can never hold in a fresh run; empty when it can.
    std::string impossible(const Condition& condition) const;

    // -- Matching, start prediction, description and the reference check.
    bool matches(Instance& instance) const;
    bool matches(Seed& seed) const;
    static StartPrediction predictStart(std::shared_ptr<const GameData> data, Seed& seed);
    static std::string describe(std::shared_ptr<const GameData> data, Seed& seed, int antes,
                                int shops, int packs);
    bool referenceCheck(const Condition& condition, Seed& seed) const;
    bool referenceAt(const Condition& condition, int ante, Seed& seed) const;
};
