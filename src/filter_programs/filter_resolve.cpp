// FilterProgram::resolve: every stream key, id list, voucher graph and weighted pool a program matches with.
#include "game_model/game_rules.h"
#include "game_model/rng.h"
#include "game_model/util.h"
#include "filter_programs/draw_helpers.h"
#include "filter_programs/filter_program.h"

namespace {

// An entry counts while its flag is 0, or 1 under "assume enhanced";
// otherwise, like a "-" placeholder, it is -1.
std::vector<int32_t> idList(const std::vector<GameData::Entry>& list, bool assumeEnhanced) {
    std::vector<int32_t> ids;
    ids.reserve(list.size());
    for (const auto& e : list)
        ids.push_back(e.flag == 0 || (e.flag == 1 && assumeEnhanced) ? e.id : -1);
    return ids;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The Buffoon-pack form of a shop stream name: a final "sho" becomes "buf",
// any other name gets "buf" appended.
std::string toBuffoon(const std::string& name) {
    if (endsWith(name, ItemSource::Shop))
        return name.substr(0, name.size() - ItemSource::Shop.size()) + ItemSource::Buffoon_Pack;
    return name + ItemSource::Buffoon_Pack;
}

bool validId(int32_t id, size_t keyCount) {
    return id >= 0 && static_cast<size_t>(id) < keyCount;
}

}  // namespace

void FilterProgram::StreamKeys::set(const std::string& streamKey) {
    key = streamKey;
    for (int i = 0; i < 8; ++i) resample[i] = redrawKey(streamKey, i + 2);
}

FilterProgram::WPool FilterProgram::makePool(const std::vector<GameData::Entry>& list,
                                             bool withIndex) const {
    WPool pool;
    pool.ids.reserve(list.size());
    pool.weights.reserve(list.size());
    pool.cumulative.reserve(list.size());
    double sum = 0;
    for (const auto& e : list) {
        // A placeholder keeps its weight: a draw landing on it draws again.
        bool counts = e.flag == 0 || (e.flag == 1 && assumeEnhanced) || e.id == -1;
        double w = counts ? e.weight : 0.0;
        pool.ids.push_back(e.id);
        pool.weights.push_back(w);
        sum = sum + w;
        pool.cumulative.push_back(sum);
    }
    if (!withIndex) return pool;

    // Each valid id with its later position: a stable sort keeps the positions
    // of one id rising, and the last of each run is kept.
    const size_t n = data->keys.size();
    for (size_t p = 0; p < pool.ids.size(); ++p)
        if (validId(pool.ids[p], n)) pool.index.emplace_back(pool.ids[p], static_cast<int32_t>(p));
    std::stable_sort(pool.index.begin(), pool.index.end(),
                     [](const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) {
                         return a.first < b.first;
                     });
    size_t kept = 0;
    for (size_t i = 0; i < pool.index.size(); ++i) {
        if (i + 1 < pool.index.size() && pool.index[i + 1].first == pool.index[i].first) continue;
        pool.index[kept++] = pool.index[i];
    }
    pool.index.resize(kept);
    pool.index.shrink_to_fit();
    return pool;
}

bool FilterProgram::shopStreamsApart(int ante) const {
    const int32_t polls = data->rarityPolls;
    if (polls < 1 || polls > GameData::MAX_RARITY_POLLS) return false;
    const std::string* streams[3] = {&cardTypeKey[ante], &shopRarityKey[ante], &shopEditionKey[ante]};
    if (*streams[0] == *streams[1] || *streams[0] == *streams[2] || *streams[1] == *streams[2]) return false;
    // A pick draws on its key and on its redraw keys.
    auto reaches = [&streams](const std::string& pickKey) {
        for (const std::string* stream : streams)
            if (stream->compare(0, pickKey.size(), pickKey) == 0 &&
                (stream->size() == pickKey.size() ||
                 stream->compare(pickKey.size(), REDRAW_SUFFIX_LENGTH, REDRAW_SUFFIX) == 0))
                return true;
        return false;
    };
    for (const StreamKeys& keys : shopPoolKeys[ante])
        if (reaches(keys.key)) return false;
    for (const StreamKeys& keys : shopCardKeys[ante])
        if (reaches(keys.key)) return false;
    return true;
}

void FilterProgram::resolve() {
    const GameData& g = *data;
    const size_t keyCount = g.keys.size();

    rarityIds.clear();
    for (const auto& pool : g.rarityPools) rarityIds.push_back(idList(pool.items, assumeEnhanced));
    legendaryIds = idList(g.legendary, assumeEnhanced);
    legendaryKeys.set(g.legendaryStream);

    // Voucher requirement graph.
    voucherIndex.assign(keyCount, -1);
    for (size_t i = 0; i < g.vouchers.size(); ++i)
        if (validId(g.vouchers[i].id, keyCount))
            voucherIndex[static_cast<size_t>(g.vouchers[i].id)] = static_cast<int32_t>(i);
    voucherDependents.assign(g.vouchers.size(), {});
    for (size_t i = 0; i < g.vouchers.size(); ++i) {
        for (int32_t r : g.vouchers[i].required) {
            int32_t j = validId(r, keyCount) ? voucherIndex[static_cast<size_t>(r)] : -1;
            if (j >= 0) voucherDependents[static_cast<size_t>(j)].push_back(static_cast<int32_t>(i));
        }
    }

    for (int ante = 1; ante <= 8; ++ante) {
        static const std::string PACK_APPEND[4] = {"", ItemSource::Arcana_Pack,
                                                   ItemSource::Celestial_Pack,
                                                   ItemSource::Spectral_Pack};
        static const std::string ROLL_SET[4] = {"", RandomType::Tarot, RandomType::Planet,
                                                RandomType::Spectral};
        const std::string A = anteToString(ante);

        tagIds[ante] = idList(g.tags[ante], assumeEnhanced);
        tagKeys[ante].set(RandomType::Tags + A);
        voucherKeys[ante].set(RandomType::Voucher + A);
        packKey[ante] = RandomType::Shop_Pack + A;
        cardTypeKey[ante] = RandomType::Card_Type + A;
        shopRarityKey[ante] = RandomType::Joker_Rarity + A + ItemSource::Shop;
        shopEditionKey[ante] = g.editionStream + A;
        soulTarotKey[ante] = RandomType::Soul + RandomType::Tarot + A;
        soulEditionKey[ante] = RandomType::Joker_Edition + ItemSource::Soul + A;
        soulSpectralKey[ante] = RandomType::Soul + RandomType::Spectral + A;
        buffoonRarityKey[ante] = RandomType::Joker_Rarity + A + ItemSource::Buffoon_Pack;
        buffoonEditionKey[ante] = toBuffoon(g.editionStream) + A;

        shopPoolKeys[ante].assign(g.rarityPools.size(), StreamKeys());
        buffoonPoolKeys[ante].assign(g.rarityPools.size(), StreamKeys());
        for (size_t p = 0; p < g.rarityPools.size(); ++p) {
            shopPoolKeys[ante][p].set(g.rarityPools[p].name + A);
            buffoonPoolKeys[ante][p].set(toBuffoon(g.rarityPools[p].name) + A);
        }
        for (int k = 1; k <= 3; ++k) {
            packCardKeys[ante][k].set(GameData::CARD_SET_NAMES[k - 1] + PACK_APPEND[k] + A);
            packSoulKey[ante][k] = RandomType::Soul + ROLL_SET[k] + A;
            modSoulKey[ante][k] = "soul_smods_" + ROLL_SET[k] + A;
        }
        for (int m = 0; m < 3; ++m)
            shopCardKeys[ante][m].set(GameData::CARD_SET_NAMES[m] + ItemSource::Shop + A);

        shopRarityNeeded[ante].assign(g.rarityPools.size(), 0);
        buffoonRarityNeeded[ante].assign(g.rarityPools.size(), 0);
    }

    for (int m = 0; m < 3; ++m) cardIds[m] = idList(g.cards[m], assumeEnhanced);
    for (auto& list : modSouls) list.clear();
    for (const auto& soul : g.modSouls) {
        if (soul.inTarot) modSouls[1].push_back(soul);
        if (soul.inPlanet) modSouls[2].push_back(soul);
        if (soul.inSpectral) modSouls[3].push_back(soul);
    }
    rarityDecision = stepDecision(g.raritySteps);
    editionDecision = stepDecision(g.editionSteps);
    packDecision = stepDecision(g.packSteps);
    const double total = g.shopTotalRate;
    shopTypeDecision = TopByteTable([&g, total](double r) { return shopCardType(g, r * total); });

    for (int ante = 1; ante <= 8; ++ante) shopDrawsAhead[ante] = shopStreamsApart(ante);
    for (int ante = 0; ante <= 8; ++ante) {
        bossEligible[ante] = 0;
        bossEligibleList[ante].clear();
        if (g.bosses.size() > 64) continue;
        for (size_t i = 0; i < g.bosses.size(); ++i) {
            if (ante >= 1 && (g.bosses[i].anteMask & (1u << ante))) {
                bossEligible[ante] |= uint64_t{1} << i;
                bossEligibleList[ante].push_back(static_cast<int32_t>(i));
            }
        }
    }
    soulId = g.idOf("c_soul");
    blackHoleId = g.idOf("c_black_hole");

    // Weights-mode members: filled only in weights mode, emptied otherwise.
    weightPackPool = WPool();
    weightLegendaryPool = WPool();
    weightRarityPools.clear();
    weightShopTypePools.clear();
    weightCardPools.clear();
    weightShopTypeCumulative.clear();
    for (int ante = 0; ante <= 8; ++ante) {
        weightPackCardKeys[ante] = {};
        weightBuffoonKey[ante].clear();
        weightTagPools[ante] = WPool();
        weightStartKey[ante].clear();
        weightShopKey[ante].clear();
        weightSoulKey[ante].clear();
    }
    if (!g.weights) return;

    static const std::string APPEND[4] = {"", ItemSource::Arcana_Pack, ItemSource::Celestial_Pack,
                                          ItemSource::Spectral_Pack};
    // The pack base: the shop stream without its final "sho".
    const std::string& shopStream = g.streams[1];
    const std::string base = endsWith(shopStream, ItemSource::Shop)
                                 ? shopStream.substr(0, shopStream.size() - ItemSource::Shop.size())
                                 : shopStream;
    for (int ante = 1; ante <= 8; ++ante) {
        const std::string A = anteToString(ante);
        for (int k = 1; k <= 3; ++k) weightPackCardKeys[ante][k] = base + APPEND[k] + A;
        weightBuffoonKey[ante] = base + ItemSource::Buffoon_Pack + A;
        weightTagPools[ante] = makePool(g.tags[ante], false);
        weightStartKey[ante] = g.streams[0] + A;
        weightShopKey[ante] = g.streams[1] + A;
        weightSoulKey[ante] = g.streams[2] + A;
    }
    weightPackPool = makePool(g.packList, false);
    weightLegendaryPool = makePool(g.legendary, true);
    for (const auto& pool : g.rarityPools) weightRarityPools.push_back(makePool(pool.items, true));
    for (const auto& type : g.shopTypes) weightShopTypePools.push_back(makePool(type.items, true));
    for (int m = 0; m < 3; ++m) weightCardPools.push_back(makePool(g.cards[m], true));
    double sum = 0;
    for (const auto& type : g.shopTypes) {
        sum = sum + type.rate;
        weightShopTypeCumulative.push_back(sum);
    }
}
