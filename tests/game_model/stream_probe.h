// Test helpers that look into an Instance's stream table without creating streams.
#pragma once

#include <cstring>
#include <string>

#include "game_model/instance.h"
#include "game_model/pools.h"

// The state of the stream, or nullptr when the run has not touched it.
inline const double* findStream(const Instance& run, const std::string& key) {
    for (int i = 0; i < run.nodeCount; ++i) {
        const Instance::Node& node = run.nodes[i];
        if (node.keyLength == key.size() && std::memcmp(node.key, key.data(), key.size()) == 0) return &node.state;
    }
    auto found = run.nodeMap.find(key);
    return found == run.nodeMap.end() ? nullptr : &found->second;
}

inline bool hasStream(const Instance& run, const std::string& key) { return findStream(run, key) != nullptr; }

inline int streamCount(const Instance& run) { return run.nodeCount + static_cast<int>(run.nodeMap.size()); }

inline void applyFreshRunLocks(Instance& run) {
    for (Item item : FRESH_RUN_LOCKS) run.locked[item] = true;
}

// The state a stream reaches after `steps` advances from its first state.
inline double advancedState(Seed& seed, const std::string& key, int steps) {
    double state = pseudohash_from(key, seed.pseudohash(static_cast<int>(key.size())));
    for (int i = 0; i < steps; ++i) state = nextStreamState(state);
    return state;
}
