// The built-in tables of the unmodded game and GameData::vanilla.
#include <cmath>
#include <string>

#include "game_data/gamedata.h"
#include "game_model/game_rules.h"
#include "game_model/instance.h"
#include "game_model/items.h"
#include "game_model/pools.h"
#include "game_model/stream_keys.h"
#include "game_model/seed.h"

namespace {

// Fills a fresh GameData from the fixed tables of the game model. The order of
// the intern calls below is the built-in id space that hosts see in every key.
class VanillaBuilder {
public:
    explicit VanillaBuilder(GameData* data) : g(data) {}

    void build();

    template <class Pool>
    void jokers(const std::string& name, const Pool& pool, const Instance& run) {
        GameData::RarityPool rp;
        rp.name = name;
        for (Item item : pool) {
            uint8_t flag = 0;
            if (run.locked[item]) flag = enhancedOnly(item) ? 1 : 2;
            rp.items.push_back({g->intern(gameKeyOf(item)), flag, 10});
        }
        g->rarityPools.push_back(std::move(rp));
    }

private:
    GameData* g;

    // Locked jokers that a fresh run can draw once an enhanced card exists.
    static bool enhancedOnly(Item item) {
        for (Item joker : ENHANCED_CARD_JOKERS)
            if (item == joker) return true;
        return false;
    }

    GameData::Entry entry(Item item, bool locked) {
        return {g->intern(gameKeyOf(item)), static_cast<uint8_t>(locked ? 2 : 0), 10};
    }
};

void VanillaBuilder::build() {
    Seed seed(std::string("1"));
    Instance first(seed);   // the ante-1 state, read by every step but the tags
    Instance second(seed);  // unlocks the tags of later antes
    for (Item item : FRESH_RUN_LOCKS) {
        first.locked[item] = true;
        second.locked[item] = true;
    }

    for (std::size_t ante = 1; ante <= 8; ++ante) {
        if (ante == 2)
            for (Item item : FRESH_RUN_LOCKS)
                if (item >= Uncommon_Tag && item <= Economy_Tag) second.locked[item] = false;
        for (Item tag : TAGS) g->tags[ante].push_back(entry(tag, second.locked[tag]));
    }

    for (std::size_t j = 0; j < VOUCHERS.size(); ++j) {
        GameData::Voucher v;
        v.id = g->intern(gameKeyOf(VOUCHERS[j]));
        v.unlockedAtStart = !first.locked[VOUCHERS[j]];
        v.unlockable = true;
        if (j % 2 == 1) v.required.push_back(g->intern(gameKeyOf(VOUCHERS[j - 1])));
        v.weight = 10;
        g->vouchers.push_back(std::move(v));
    }

    // Thresholds are the running weight sums over the total, one division each,
    // so a draw lands on the same pack as the weighted pick of the run.
    g->firstPack = g->intern(gameKeyOf(Buffoon_Pack));
    const double total = PACKS[0].weight;
    double sum = 0;
    for (std::size_t i = 1; i < PACKS.size(); ++i) {
        g->packSteps.thresholds.push_back(sum / total);
        g->packSteps.ids.push_back(g->intern(gameKeyOf(PACKS[i].item)));
        sum += PACKS[i].weight;
    }

    // The shop rule of the run simulation, on the fresh run's vouchers and deck.
    auto owned = [&first](Item v) { return first.voucherActive[v - Overstock]; };
    double tarot = owned(Tarot_Tycoon) ? 32 : owned(Tarot_Merchant) ? 9.6 : 4;
    double planet = owned(Planet_Tycoon) ? 32 : owned(Planet_Merchant) ? 9.6 : 4;
    double playing = owned(Magic_Trick) ? 4 : 0;
    double spectral = first.deck == Ghost_Deck ? 2 : 0;
    g->shopRates = {tarot, planet, playing, spectral};
    g->shopJokerRate = 20;
    double shopTotal = 20 + tarot;
    shopTotal = shopTotal + planet;
    shopTotal = shopTotal + playing;
    shopTotal = shopTotal + spectral;
    g->shopTotalRate = shopTotal;
    g->shopSlots = 2;

    for (Item card : TAROTS) g->cards[0].push_back(entry(card, first.locked[card]));
    for (Item card : PLANETS) g->cards[1].push_back(entry(card, first.locked[card]));
    for (std::size_t row = 0; row < SPECTRALS.size(); ++row) {
        Item card = SPECTRALS[row];
        if (card == RETRY)  // the two redraw rows stand where these two would
            g->cards[2].push_back(entry(row == 16 ? The_Soul : Black_Hole, true));
        else
            g->cards[2].push_back(entry(card, first.locked[card]));
    }

    // A draw equal to the decimal boundary stays on the lower step.
    g->rarityPolls = 1;
    g->raritySteps.thresholds = {0, std::nextafter(UNCOMMON_THRESHOLD, 2.0), std::nextafter(RARE_THRESHOLD, 2.0)};
    g->raritySteps.ids = {0, 1, 2};
    jokers(RandomType::Joker_Common + ItemSource::Shop, COMMON_JOKERS, first);
    jokers(RandomType::Joker_Uncommon + ItemSource::Shop, UNCOMMON_JOKERS, first);
    jokers(RandomType::Joker_Rare + ItemSource::Shop, RARE_JOKERS, first);

    double edition[4];  // the thresholds without vouchers, Negative first
    editionThresholdsFor(1.0, edition);
    g->editionSteps.thresholds = {0, std::nextafter(edition[3], 2.0), std::nextafter(edition[2], 2.0),
                                  std::nextafter(edition[1], 2.0), std::nextafter(edition[0], 2.0)};
    g->editionSteps.ids = {-1};
    for (Item e : {Foil, Holographic, Polychrome, Negative})
        g->editionSteps.ids.push_back(g->intern(gameKeyOf(e)));

    g->soul = true;
    g->legendaryStream = RandomType::Joker_Legendary;
    for (Item joker : LEGENDARY_JOKERS) g->legendary.push_back(entry(joker, false));

    // Regular bosses come at antes m..7, the finishers only at ante 8.
    for (std::size_t row = 0; row < BOSSES.size(); ++row) {
        GameData::Boss boss;
        boss.id = g->intern(gameKeyOf(BOSSES[row]));
        int32_t m = BOSS_MIN_ANTE[row];
        if (m == 0)
            boss.anteMask = 1u << 8;
        else
            for (int32_t a = m; a <= 7; ++a) boss.anteMask |= 1u << a;
        boss.weight = 10;
        g->bosses.push_back(boss);
    }
}

}  // namespace

std::shared_ptr<const GameData> GameData::vanilla() {
    // A build that throws leaves the static unset, and the next call retries.
    static const std::shared_ptr<const GameData> instance = [] {
        auto data = std::make_shared<GameData>();
        VanillaBuilder(data.get()).build();
        return std::shared_ptr<const GameData>(std::move(data));
    }();
    return instance;
}
