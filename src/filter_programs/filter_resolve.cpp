// FilterProgram::resolve: every stream key, id list, voucher graph and weighted pool a program matches with.
#include "game_model/game_rules.h"
#include "game_model/stream_keys.h"
#include "game_model/lua_random.h"
#include "game_model/stream_arithmetic.h"
#include "filter_programs/draw_helpers.h"
#include "filter_programs/filter_program.h"

namespace {

// The ids of a list; an entry not available is -1, like a "-" placeholder.
std::vector<int32_t> idList(const std::vector<GameData::Entry>& list, bool assumeEnhanced) {
    // Keeps every position, so an index into ids matches the same index into the list.
    std::vector<int32_t> ids;
    ids.reserve(list.size());
    for (const auto& e : list) ids.push_back(entryAvailable(e, assumeEnhanced) ? e.id : -1);
    return ids;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A shop stream name without its final "sho", if it has one.
std::string withoutShop(const std::string& name) {
    return endsWith(name, ItemSource::Shop) ? name.substr(0, name.size() - ItemSource::Shop.size()) : name;
}

// The Buffoon-pack form of a shop stream name: a final "sho" becomes "buf",
// any other name gets "buf" appended.
std::string toBuffoon(const std::string& name) { return withoutShop(name) + ItemSource::Buffoon_Pack; }

// The source code of pack kind 1..3 in its card streams' keys.
const std::string& packSource(int kind) {
    // Slot 0 is empty because pack kinds start at 1; kind must be 0..3.
    static const std::string SOURCES[4] = {"", ItemSource::Arcana_Pack, ItemSource::Celestial_Pack,
                                           ItemSource::Spectral_Pack};
    return SOURCES[kind];
}

// Also rejects the -1 placeholder.
bool validId(int32_t id, size_t keyCount) {
    return id >= 0 && static_cast<size_t>(id) < keyCount;
}

// A weighted pool of a list: an entry counts under the availability rule;
// withIndex also builds the pool's id index.
FilterProgram::WPool makePool(const GameData& data, bool assumeEnhanced, const std::vector<GameData::Entry>& list,
                             bool withIndex) {
    // ids keep list order, placeholders included, and an unavailable real entry gets weight 0, so
    // cumulative stays flat across it. Example: weights 2 (available), 3 (unavailable), 5
    // (placeholder) give weights 2,0,5 and cumulative 2,2,7.
    FilterProgram::WPool pool;
    pool.ids.reserve(list.size());
    pool.weights.reserve(list.size());
    pool.cumulative.reserve(list.size());
    double sum = 0;
    for (const auto& e : list) {
        // A placeholder keeps its weight: a draw landing on it draws again.
        bool counts = entryAvailable(e, assumeEnhanced) || e.id == -1;
        double w = counts ? e.weight : 0.0;
        pool.ids.push_back(e.id);
        pool.weights.push_back(w);
        sum = sum + w;
        pool.cumulative.push_back(sum);
    }
    if (!withIndex) return pool;

    // Each valid id with its later position: a stable sort keeps the positions
    // of one id rising, and the last of each run is kept.
    const size_t n = data.keys.size();
    // Only ids inside the key space get a position; -1 and out-of-range ids never appear in index.
    for (size_t p = 0; p < pool.ids.size(); ++p)
        if (validId(pool.ids[p], n)) pool.index.emplace_back(pool.ids[p], static_cast<int32_t>(p));
    std::stable_sort(pool.index.begin(), pool.index.end(),
                     [](const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) {
                         return a.first < b.first;
                     });
    size_t kept = 0;
    for (size_t i = 0; i < pool.index.size(); ++i) {
        // Example: ids [7,3,7] sort to (3,1),(7,0),(7,2) and keep (3,1),(7,2), so positionOf(7) is
        // 2.
        if (i + 1 < pool.index.size() && pool.index[i + 1].first == pool.index[i].first) continue;
        pool.index[kept++] = pool.index[i];
    }
    pool.index.resize(kept);
    // Releases the slack from dropped duplicates, so each index stays the size of its distinct
    // ids.
    pool.index.shrink_to_fit();
    return pool;
}

// Whether the ante's shop streams may be drawn ahead (see Plan::shopDrawsAhead).
bool shopStreamsApart(const GameData& data, const FilterProgram::Tables& t, int ante) {
    // False when the poll count is outside 1..MAX_RARITY_POLLS, when two of the three streams
    // share a key, or when any shop pool or shop card pick reaches one of them.
    const int32_t polls = data.rarityPolls;
    if (polls < 1 || polls > GameData::MAX_RARITY_POLLS) return false;
    const std::string* streams[3] = {&t.cardTypeKey[ante], &t.shopRarityKey[ante], &t.shopEditionKey[ante]};
    if (*streams[0] == *streams[1] || *streams[0] == *streams[2] || *streams[1] == *streams[2]) return false;
    // A pick draws on its key and on its redraw keys.
    auto reaches = [&streams](const std::string& pickKey) {
        // A pick reaches a stream when the stream is its key or that key followed by
        // REDRAW_SUFFIX, as its redraw keys are.
        for (const std::string* stream : streams)
            if (stream->compare(0, pickKey.size(), pickKey) == 0 &&
                (stream->size() == pickKey.size() ||
                 stream->compare(pickKey.size(), REDRAW_SUFFIX_LENGTH, REDRAW_SUFFIX) == 0))
                return true;
        return false;
    };
    for (const FilterProgram::StreamKeys& keys : t.shopPoolKeys[ante])
        if (reaches(keys.key)) return false;
    for (const FilterProgram::StreamKeys& keys : t.shopCardKeys[ante])
        if (reaches(keys.key)) return false;
    return true;
}

}  // namespace

void FilterProgram::StreamKeys::set(const std::string& streamKey) {
    key = streamKey;
    // resample[i] holds redraw i+2, so resample[0] is redraw 2.
    for (int i = 0; i < READY_REDRAWS; ++i) resample[i] = redrawKey(streamKey, i + 2);
}

// Rebuilds every table from data and assumeEnhanced and resets the plan's per-pool rarity flags to
// zero. Calling it again discards flags set earlier, so it must run before any planning that calls
// flagPools. Other plan fields are left as they are, except shopDrawsAhead.
void FilterProgram::resolve() {
    const GameData& g = *data;
    Tables& t = tables;
    const size_t keyCount = g.keys.size();

    t.rarityIds.clear();
    for (const auto& pool : g.rarityPools) t.rarityIds.push_back(idList(pool.items, assumeEnhanced));
    t.legendaryIds = idList(g.legendary, assumeEnhanced);
    t.legendaryKeys.set(g.legendaryStream);

    // Voucher requirement graph.
    t.voucherIndex.assign(keyCount, -1);
    // Maps each key id to its voucher position; an id listed twice keeps its later position.
    for (size_t i = 0; i < g.vouchers.size(); ++i)
        if (validId(g.vouchers[i].id, keyCount))
            t.voucherIndex[static_cast<size_t>(g.vouchers[i].id)] = static_cast<int32_t>(i);
    t.voucherDependents.assign(g.vouchers.size(), {});
    // For each voucher j, the positions of the vouchers that list j as required; unknown required
    // ids are dropped.
    for (size_t i = 0; i < g.vouchers.size(); ++i) {
        for (int32_t r : g.vouchers[i].required) {
            int32_t j = validId(r, keyCount) ? t.voucherIndex[static_cast<size_t>(r)] : -1;
            if (j >= 0) t.voucherDependents[static_cast<size_t>(j)].push_back(static_cast<int32_t>(i));
        }
    }

    for (int ante = 1; ante <= 8; ++ante) {
        // Index 0 is empty so pack kinds 1..3 index the roll set directly.
        static const std::string ROLL_SET[4] = {"", RandomType::Tarot, RandomType::Planet,
                                                RandomType::Spectral};
        const std::string anteText = anteToString(ante);

        t.tagIds[ante] = idList(g.tags[ante], assumeEnhanced);
        t.tagKeys[ante].set(RandomType::Tags + anteText);
        t.voucherKeys[ante].set(RandomType::Voucher + anteText);
        t.packKey[ante] = RandomType::Shop_Pack + anteText;
        t.cardTypeKey[ante] = RandomType::Card_Type + anteText;
        t.shopRarityKey[ante] = RandomType::Joker_Rarity + anteText + ItemSource::Shop;
        t.shopEditionKey[ante] = g.editionStream + anteText;
        t.soulTarotKey[ante] = RandomType::Soul + RandomType::Tarot + anteText;
        t.soulEditionKey[ante] = RandomType::Joker_Edition + ItemSource::Soul + anteText;
        t.soulSpectralKey[ante] = RandomType::Soul + RandomType::Spectral + anteText;
        t.buffoonRarityKey[ante] = RandomType::Joker_Rarity + anteText + ItemSource::Buffoon_Pack;
        // The Buffoon edition stream is the shop edition stream renamed by toBuffoon.
        t.buffoonEditionKey[ante] = toBuffoon(g.editionStream) + anteText;

        t.shopPoolKeys[ante].assign(g.rarityPools.size(), StreamKeys());
        t.buffoonPoolKeys[ante].assign(g.rarityPools.size(), StreamKeys());
        for (size_t p = 0; p < g.rarityPools.size(); ++p) {
            t.shopPoolKeys[ante][p].set(g.rarityPools[p].name + anteText);
            t.buffoonPoolKeys[ante][p].set(toBuffoon(g.rarityPools[p].name) + anteText);
        }
        for (int k = 1; k <= 3; ++k) {
            // Pack kind k uses CARD_SET_NAMES[k - 1], while the shop card keys below index the
            // names by card kind directly.
            t.packCardKeys[ante][k].set(GameData::CARD_SET_NAMES[k - 1] + packSource(k) + anteText);
            t.packSoulKey[ante][k] = RandomType::Soul + ROLL_SET[k] + anteText;
            t.modSoulKey[ante][k] = RandomType::Mod_Soul + ROLL_SET[k] + anteText;
        }
        for (int m = 0; m < 3; ++m)
            t.shopCardKeys[ante][m].set(GameData::CARD_SET_NAMES[m] + ItemSource::Shop + anteText);

        // Sizes the flags to the pool count and clears them.
        plan.shopRarityNeeded[ante].assign(g.rarityPools.size(), 0);
        plan.buffoonRarityNeeded[ante].assign(g.rarityPools.size(), 0);
    }

    for (int m = 0; m < 3; ++m) t.cardIds[m] = idList(g.cards[m], assumeEnhanced);
    for (auto& list : t.modSouls) list.clear();
    for (const auto& soul : g.modSouls) {
        // A mod soul may be listed in several pack kinds at once.
        if (soul.inTarot) t.modSouls[1].push_back(soul);
        if (soul.inPlanet) t.modSouls[2].push_back(soul);
        if (soul.inSpectral) t.modSouls[3].push_back(soul);
    }
    t.rarityDecision = stepDecision(g.raritySteps);
    t.editionDecision = stepDecision(g.editionSteps);
    t.packDecision = stepDecision(g.packSteps);
    const double total = g.shopTotalRate;
    // Scales the unit draw by the total shop rate before shopCardType picks the type.
    t.shopTypeDecision = TopByteTable([&g, total](double r) { return shopCardType(g, r * total); });

    // Runs after every key is set, since the check compares the finished keys.
    for (int ante = 1; ante <= 8; ++ante) plan.shopDrawsAhead[ante] = shopStreamsApart(g, t, ante);
    // Ante 0 is cleared too; the ante >= 1 test keeps its slot zero. With more than 64 bosses,
    // every ante stays zero and empty.
    for (int ante = 0; ante <= 8; ++ante) {
        t.bossEligible[ante] = 0;
        t.bossEligibleList[ante].clear();
        if (g.bosses.size() > 64) continue;
        for (size_t i = 0; i < g.bosses.size(); ++i) {
            // Bit a of anteMask allows ante a; bit 0 is never read.
            if (ante >= 1 && (g.bosses[i].anteMask & (1u << ante))) {
                t.bossEligible[ante] |= uint64_t{1} << i;
                t.bossEligibleList[ante].push_back(static_cast<int32_t>(i));
            }
        }
    }
    t.soulId = g.idOf("c_soul");
    t.blackHoleId = g.idOf("c_black_hole");

    // Weights-mode members: filled only in weights mode, emptied otherwise.
    t.weightPackPool = WPool();
    t.weightLegendaryPool = WPool();
    t.weightRarityPools.clear();
    t.weightShopTypePools.clear();
    t.weightCardPools.clear();
    t.weightShopTypeCumulative.clear();
    for (int ante = 0; ante <= 8; ++ante) {
        t.weightPackCardKeys[ante] = {};
        t.weightBuffoonKey[ante].clear();
        t.weightTagPools[ante] = WPool();
        t.weightStartKey[ante].clear();
        t.weightShopKey[ante].clear();
        t.weightSoulKey[ante].clear();
    }
    if (!g.weights) return;

    // The packs' streams are named after the shop stream.
    const std::string base = withoutShop(g.streams[1]);
    for (int ante = 1; ante <= 8; ++ante) {
        const std::string anteText = anteToString(ante);
        for (int k = 1; k <= 3; ++k) t.weightPackCardKeys[ante][k] = base + packSource(k) + anteText;
        t.weightBuffoonKey[ante] = base + ItemSource::Buffoon_Pack + anteText;
        t.weightTagPools[ante] = makePool(g, assumeEnhanced, g.tags[ante], false);
        t.weightStartKey[ante] = g.streams[0] + anteText;
        t.weightShopKey[ante] = g.streams[1] + anteText;
        t.weightSoulKey[ante] = g.streams[2] + anteText;
    }
    t.weightPackPool = makePool(g, assumeEnhanced, g.packList, false);
    // Legendary, rarity, shop-type and card pools get an index for positionOf; tag and pack pools
    // do not.
    t.weightLegendaryPool = makePool(g, assumeEnhanced, g.legendary, true);
    for (const auto& pool : g.rarityPools) t.weightRarityPools.push_back(makePool(g, assumeEnhanced, pool.items, true));
    for (const auto& type : g.shopTypes) t.weightShopTypePools.push_back(makePool(g, assumeEnhanced, type.items, true));
    for (int m = 0; m < 3; ++m) t.weightCardPools.push_back(makePool(g, assumeEnhanced, g.cards[m], true));
    double sum = 0;
    // Running sums of the shop types' rates, built the same way as a pool's cumulative weights.
    for (const auto& type : g.shopTypes) {
        sum = sum + type.rate;
        t.weightShopTypeCumulative.push_back(sum);
    }
}
