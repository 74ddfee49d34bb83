// Locks a run sets for the cards of one pack or shop window and later gives back.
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
        if (heldCount_ < INLINE_CAPACITY)
            held_[heldCount_++] = item;
        else
            more_.push_back(item);
    }
    void release() {
        for (int i = 0; i < heldCount_; ++i) run_.locked[held_[i]] = false;
        for (Item item : more_) run_.locked[item] = false;
        heldCount_ = 0;
        more_.clear();
    }

private:
    // A pack holds at most five cards: packs never reach the heap.
    static constexpr int INLINE_CAPACITY = 8;

    Instance& run_;
    bool showman_;
    Item held_[INLINE_CAPACITY];
    int heldCount_ = 0;
    std::vector<Item> more_;
};
