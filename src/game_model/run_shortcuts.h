// Shortcuts of the run simulator: a joker among an ante's shop cards, and The Soul in an Arcana pack.
#pragma once

#include <cstdint>
#include <string>

#include "game_model/instance.h"
#include "game_model/items.h"

// Common, Uncommon or Rare when the item is in that pool of the game version,
// Legendary for the five legendaries, else 0.
Item jokerRarity(Item item, int64_t version);

// The scan's mask bit of a rarity: Common 1, Uncommon 2, Rare 4, else 0.
uint32_t shopRarityBit(Item rarity);

// One scan of an ante's shop that advances only the streams a joker search
// needs: card type, rarity, (optionally) edition and the scanned rarities'
// pools. The jokers it reports are those of Instance::nextShopItem, card for
// card, because every other stream of the full draw is a stream of its own.
class ShopJokerScan {
public:
    struct Pool {
        const Item* items = nullptr;
        int32_t count = 0;
        std::string key;
        double* state = nullptr;
        // The states of the redraws 2 to 9, found on first need.
        double* redrawStates[READY_REDRAWS] = {};
    };

    Instance* instance;
    uint32_t rarityMask;
    bool wantEdition;
    double totalRate;
    double jokerRate;
    double editionThresholds[4];
    Pool pools[3];
    double* cardTypeState;
    double* rarityState;
    double* editionState;

    ShopJokerScan(Instance& instance, int ante, uint32_t rarityMask, bool wantEdition);

    // The next shop card as (edition << 32) | joker; joker is 0 unless the card
    // is a joker of a scanned rarity, edition No Edition unless one was drawn.
    int64_t next();
    // A uniform pick on the pool's own stream with the redraw rule of Instance.
    Item pick(Pool& pool);
};

// The 0-based index of the first of the ante's next n shop cards that is the
// joker (with that edition, unless edition is 0), else -1.
int32_t findShopJoker(Instance& instance, int ante, Item joker, int n, Item edition);

// Whether the ante's next Arcana pack of that size holds The Soul.
bool arcanaPackHasSoul(Instance& instance, int size, int ante);
