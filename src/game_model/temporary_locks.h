// Locks a replay of the run sets for the cards of one pack or shop and later gives back.
#pragma once

#include <vector>

#include "game_model/instance.h"

// Items the run had locked already are never remembered, so releasing leaves
// them locked; with Showman nothing is locked at all.
class TemporaryLocks {
public:
    TemporaryLocks(Instance& run, bool showman) : run_(run), showman_(showman) {}

    // Locks the item unless Showman is assumed (no item, RETRY, is ever locked).
    void lock(Item item) {
        if (showman_ || item == RETRY || run_.locked[item]) return;
        run_.locked[item] = true;
        held_.push_back(item);
    }
    void release() {
        for (Item item : held_) run_.locked[item] = false;
        held_.clear();
    }

private:
    Instance& run_;
    bool showman_;
    std::vector<Item> held_;
};
