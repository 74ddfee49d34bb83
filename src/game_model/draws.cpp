// The draws of a fresh run: packs, vouchers, tags, jokers, shop cards, consumables and bosses.
#include <algorithm>

#include "game_model/game_rules.h"
#include "game_model/instance.h"
#include "game_model/stream_keys.h"
#include "game_model/temporary_locks.h"

namespace {

// Jokers that never carry the Eternal or the Perishable sticker.
constexpr Item NEVER_ETERNAL[] = {Gros_Michel, Ice_Cream, Cavendish, Popcorn,  Luchador,        Turtle_Bean,
                                  Diet_Cola,   Ramen,     Seltzer,   Mr_Bones, Invisible_Joker};
// Jokers that never get the Perishable sticker; the list is consulted only under the newer rules.
constexpr Item NEVER_PERISHABLE[] = {Ride_the_Bus, Runner,  Green_Joker, Red_Card, Square_Joker, Ceremonial_Dagger,
                                     Constellation, Madness, Rocket,     Lucky_Cat, Flash_Card,  Spare_Trousers,
                                     Castle,        Vampire, Obelisk,    Wee_Joker};

// Linear search over a fixed array; the arrays are small, so no ordering is needed.
template <size_t N>
bool contains(const Item (&set)[N], Item item) {
    return std::find(set, set + N, item) != set + N;
}

// The key `first` + ante: the ante is written as anteToString writes it.
StreamKey keyWithAnte(const std::string& first, int ante) {
    StreamKey key;
    key.append(first).append(anteToString(ante));
    return key;
}

// Joins three parts in the order given. The order matters: the rarity key is type, ante, source,
// while the edition and pool keys are type, source, ante, and each order names a different stream.
StreamKey keyOf(const std::string& a, const std::string& b, const std::string& c) {
    StreamKey key;
    key.append(a).append(b).append(c);
    return key;
}

}  // namespace

// Under the newer rules, the first call at ante 2 or below returns Buffoon_Pack without touching
// any stream. The flag then sends every later call to the weighted Shop_Pack draw.
Item Instance::nextPack(int ante) {
    if (ante <= 2 && !generatedFirstPack && version >= NEWER_RULES_VERSION) {
        generatedFirstPack = true;
        return Buffoon_Pack;
    }
    return randweightedchoice(keyWithAnte(RandomType::Shop_Pack, ante), PACKS);
}

Item Instance::nextVoucher(int ante) { return randchoice(keyWithAnte(RandomType::Voucher, ante), VOUCHERS); }

Item Instance::nextTag(int ante) { return randchoice(keyWithAnte(RandomType::Tags, ante), TAGS); }

// Rarity comes from the source (Soul gives Legendary; Wraith and Rare_Tag give Rare; Uncommon_Tag
// gives Uncommon) or else from a rarity poll. Then the edition, the joker from its rarity pool,
// and optionally the stickers are drawn, each on its own stream.
JokerData Instance::nextJoker(std::string source, int ante, bool stickers) {
    const std::string A = anteToString(ante);
    const bool newer = version >= NEWER_RULES_VERSION;
    JokerData joker;

    if (source == ItemSource::Soul) {
        joker.rarity = Legendary;
    } else if (source == ItemSource::Wraith || source == ItemSource::Rare_Tag) {
        joker.rarity = Rare;
    } else if (source == ItemSource::Uncommon_Tag) {
        joker.rarity = Uncommon;
    } else {
        double r = random(keyOf(RandomType::Joker_Rarity, A, source));
        // The comparisons are strict: r = 0.96 gives Rare, 0.8 gives Uncommon, and exactly 0.7
        // gives Common.
        joker.rarity = r > RARE_THRESHOLD ? Rare : r > UNCOMMON_THRESHOLD ? Uncommon : Common;
    }

    double thresholds[4];
    // Glow_Up is checked before Hone. With Hone (m = 2) the thresholds are 0.997, 0.988, 0.96 and
    // 0.92, so a draw of 0.95 gives Foil.
    editionThresholdsFor(owns(Glow_Up) ? 4.0 : owns(Hone) ? 2.0 : 1.0, thresholds);
    joker.edition = editionFromDraw(random(keyOf(RandomType::Joker_Edition, source, A)), thresholds);

    switch (joker.rarity) {
        case Common:
            // Runs before NEWER_RULES_VERSION pick from the _100 pools.
            joker.joker = newer ? randchoice(keyOf(RandomType::Joker_Common, source, A), COMMON_JOKERS)
                                : randchoice(keyOf(RandomType::Joker_Common, source, A), COMMON_JOKERS_100);
            break;
        case Uncommon:
            joker.joker = newer ? randchoice(keyOf(RandomType::Joker_Uncommon, source, A), UNCOMMON_JOKERS)
                                : randchoice(keyOf(RandomType::Joker_Uncommon, source, A), UNCOMMON_JOKERS_100);
            break;
        case Rare:
            joker.joker = newer ? randchoice(keyOf(RandomType::Joker_Rare, source, A), RARE_JOKERS)
                                : randchoice(keyOf(RandomType::Joker_Rare, source, A), RARE_JOKERS_100);
            break;
        default:
            // Under the newer rules the legendary pick uses the bare key, so every source and ante
            // shares one legendary stream.
            joker.joker = newer ? randchoice(RandomType::Joker_Legendary, LEGENDARY_JOKERS)
                                : randchoice(keyOf(RandomType::Joker_Legendary, source, A), LEGENDARY_JOKERS);
            break;
    }

    if (stickers) {
        const bool buffoon = source == ItemSource::Buffoon_Pack;
        if (newer) {
            // The poll is drawn at every stake; only the stake decides what it gives.
            double p = random(keyWithAnte(buffoon ? RandomType::Eternal_Perishable_Pack
                                                  : RandomType::Eternal_Perishable,
                                          ante));
            // Eternal and Perishable exclude each other on one poll. For example, p = 0.8 can give
            // Eternal, p = 0.5 can give Perishable, and p = 0.3 gives neither; the stake and the
            // exclusion lists then decide.
            joker.eternal = p > ETERNAL_THRESHOLD && stake >= Black_Stake && !contains(NEVER_ETERNAL, joker.joker);
            joker.perishable = p > PERISHABLE_THRESHOLD && p <= ETERNAL_THRESHOLD && stake >= Orange_Stake &&
                               !contains(NEVER_PERISHABLE, joker.joker);
            // The rental stream is drawn only from Gold_Stake on, so below it that stream never
            // advances.
            if (stake >= Gold_Stake) {
                double q = random(keyWithAnte(buffoon ? RandomType::Rental_Pack : RandomType::Rental, ante));
                joker.rental = q > RENTAL_THRESHOLD;
            }
        } else if (stake >= Black_Stake && !contains(NEVER_ETERNAL, joker.joker)) {
            joker.eternal = random(keyWithAnte(RandomType::Eternal, ante)) > ETERNAL_THRESHOLD;
        }
    }
    return joker;
}

ShopShares Instance::shopShares() const {
    ShopShares shares;
    shares.joker = 20.0;
    shares.tarot = owns(Tarot_Tycoon) ? 32.0 : owns(Tarot_Merchant) ? 9.6 : 4.0;
    shares.planet = owns(Planet_Tycoon) ? 32.0 : owns(Planet_Merchant) ? 9.6 : 4.0;
    shares.playingCard = owns(Magic_Trick) ? 4.0 : 0.0;
    shares.spectral = deck == Ghost_Deck ? 2.0 : 0.0;
    // The sum is taken in this fixed order. With no vouchers on Red_Deck it is 20 + 4 + 4 + 0 + 0
    // = 28.
    shares.total = (((shares.joker + shares.tarot) + shares.planet) + shares.playingCard) + shares.spectral;
    return shares;
}

ShopSlot Instance::nextShopItem(int ante) {
    const ShopShares shares = shopShares();
    const double tarot = shares.tarot;
    const double planet = shares.planet;
    const double playingCard = shares.playingCard;

    ShopSlot slot;
    // The scaled draw walks the shares in order. For example, with a total of 28, a draw of 0.8
    // gives x = 22.4 and y = 2.4 < 4, so Tarot; a draw of 0.9 gives y = 5.2 - 4 = 1.2, so Planet.
    double x = shares.total * random(keyWithAnte(RandomType::Card_Type, ante));
    if (x < shares.joker) {
        slot.joker = nextJoker(ItemSource::Shop, ante, true);
        slot.type = T_Joker;
        slot.item = slot.joker.joker;
        return slot;
    }
    double y = x - shares.joker;
    if (y < tarot) {
        slot.type = T_Tarot;
        slot.item = nextTarot(ItemSource::Shop, ante, false);
        return slot;
    }
    y = y - tarot;
    if (y < planet) {
        slot.type = T_Planet;
        slot.item = nextPlanet(ItemSource::Shop, ante, false);
        return slot;
    }
    y = y - planet;
    // A playingCard share of 0 makes this band empty.
    if (y < playingCard) {
        // No playing-card draw exists: the slot reports no item.
        slot.type = T_Playing_Card;
        slot.item = RETRY;
        return slot;
    }
    // Whatever lies past the other shares is Spectral.
    slot.type = T_Spectral;
    slot.item = nextSpectral(ItemSource::Shop, ante, false);
    return slot;
}

// The Tarot and Planet pattern: a chance of the special card on the soul
// stream, else a pick from the pool.
Item Instance::soulOrCard(const std::string& source, int ante, bool soulable, Item special,
                          const std::string& kind, const Item* pool, int count) {
    const std::string A = anteToString(ante);
    // The soul stream is drawn only when the card may be special and the special is unlocked or
    // Showman is held, so a locked special leaves that stream untouched.
    if (soulable && (showman || !locked[special])) {
        // The soul key is Soul + kind + ante with no source, so every source of that kind shares
        // it within an ante.
        if (random(keyOf(RandomType::Soul, kind, A)) > SOUL_THRESHOLD) return special;
    }
    // The pool draw uses kind + source + ante and goes through the usual redraws of RETRY rows and
    // locked items.
    StreamKey key = keyOf(kind, source, A);
    return randchoiceFrom(key.data(), key.size(), pool, count);
}

Item Instance::nextTarot(std::string source, int ante, bool soulable) {
    return soulOrCard(source, ante, soulable, The_Soul, RandomType::Tarot, TAROTS.data(),
                      static_cast<int>(TAROTS.size()));
}

Item Instance::nextPlanet(std::string source, int ante, bool soulable) {
    return soulOrCard(source, ante, soulable, Black_Hole, RandomType::Planet, PLANETS.data(),
                      static_cast<int>(PLANETS.size()));
}

// Both specials test the same soul key, one draw each, The Soul's first. If both pass, Black Hole
// is returned.
Item Instance::nextSpectral(std::string source, int ante, bool soulable) {
    const std::string A = anteToString(ante);
    if (soulable) {
        StreamKey soulKey = keyOf(RandomType::Soul, RandomType::Spectral, A);
        bool soul = false;
        if (showman || !locked[The_Soul]) soul = random(soulKey) > SOUL_THRESHOLD;
        // Drawn even when The Soul was won: Black Hole takes precedence.
        if (showman || !locked[Black_Hole]) {
            if (random(soulKey) > SOUL_THRESHOLD) return Black_Hole;
        }
        if (soul) return The_Soul;
    }
    // The pool's two RETRY rows stand for The Soul and Black Hole and are redrawn.
    return randchoice(keyOf(RandomType::Spectral, source, A), SPECTRALS);
}

// A size of 0 or less returns an empty vector without creating locks or drawing.
std::vector<JokerData> Instance::nextBuffoonPack(int size, int ante) {
    std::vector<JokerData> cards;
    if (size <= 0) return cards;
    cards.reserve(static_cast<size_t>(size));
    // The cards of a pack are locked as they are drawn, so later cards of the
    // same pack avoid them; afterwards each gets back its lock from before.
    TemporaryLocks locks(*this, showman);
    for (int i = 0; i < size; ++i) {
        cards.push_back(nextJoker(ItemSource::Buffoon_Pack, ante, true));
        locks.lock(cards.back().joker);
    }
    // Releasing restores each drawn joker's lock to its state before the pack.
    locks.release();
    return cards;
}

std::vector<Item> Instance::nextArcanaPack(int size, int ante) {
    std::vector<Item> cards;
    if (size <= 0) return cards;
    cards.reserve(static_cast<size_t>(size));
    TemporaryLocks locks(*this, showman);
    // Omen_Globe ownership is read once for the whole pack.
    const bool omenGlobe = owns(Omen_Globe);
    for (int i = 0; i < size; ++i) {
        Item card;
        // The Omen_Globe poll uses one key without ante or source, and it is drawn only while the
        // voucher is owned.
        if (omenGlobe && random(RandomType::Omen_Globe) > OMEN_GLOBE_THRESHOLD)
            card = nextSpectral(ItemSource::Omen_Globe, ante, true);
        else
            card = nextTarot(ItemSource::Arcana_Pack, ante, true);
        cards.push_back(card);
        // The card is locked whether it came out as a Tarot or a Spectral.
        locks.lock(card);
    }
    locks.release();
    return cards;
}

std::vector<Item> Instance::nextSpectralPack(int size, int ante) {
    std::vector<Item> cards;
    if (size <= 0) return cards;
    cards.reserve(static_cast<size_t>(size));
    TemporaryLocks locks(*this, showman);
    for (int i = 0; i < size; ++i) {
        cards.push_back(nextSpectral(ItemSource::Spectral_Pack, ante, true));
        locks.lock(cards.back());
    }
    locks.release();
    return cards;
}

// Finisher antes (8, 16, ...) take only rows with minimum ante 0. Other antes take rows whose
// nonzero minimum ante is at most reach, with antes below 2 treated as 1. Among the eligible rows,
// only the least-used ones are candidates.
Item Instance::nextBoss(int ante) {
    constexpr int ROWS = static_cast<int>(BOSSES.size());
    const bool finisher = ante >= 2 && ante % 8 == 0;
    const int reach = ante < 2 ? 1 : ante;
    auto eligible = [&](int row) {
        int minAnte = BOSS_MIN_ANTE[static_cast<size_t>(row)];
        return finisher ? minAnte == 0 : minAnte != 0 && minAnte <= reach;
    };

    // The start value 255 matches the cap on bossUsed, so any eligible row lowers it.
    int least = 255;
    for (int row = 0; row < ROWS; ++row)
        if (eligible(row)) least = std::min(least, static_cast<int>(bossUsed[row]));
    int candidates[ROWS];
    int count = 0;
    for (int row = 0; row < ROWS; ++row)
        if (eligible(row) && bossUsed[row] == least) candidates[count++] = row;

    // The boss stream key is "boss" with no ante. For example, with 3 candidates a draw of 0.5
    // picks index trunc(1.5) = 1.
    double d = stepNode(*node_ref("boss", 4), hashedSeed);
    int row = candidates[uniformIndex(d, count)];
    // Saturates, so that the least-used rule keeps working however long a run lasts.
    if (bossUsed[row] < 255) ++bossUsed[row];
    return BOSSES[static_cast<size_t>(row)];
}
