// The key space of GameData and the pack test.
#include "game_data/gamedata.h"

#include <algorithm>

// An unknown key gives -1, the same id that placeholder entries and "no edition" use.
int32_t GameData::idOf(const std::string& key) const {
    auto it = index.find(key);
    return it == index.end() ? -1 : it->second;
}

const std::string& GameData::keyOf(int32_t id) const {
    static const std::string empty;
    if (id < 0 || static_cast<std::size_t>(id) >= keys.size()) return empty;
    return keys[static_cast<std::size_t>(id)];
}

// Ids are dense and follow first-intern order, so keys[id] and index stay inverse: the nth
// distinct key gets id n-1.
int32_t GameData::intern(const std::string& key) {
    auto it = index.find(key);
    if (it != index.end()) return it->second;
    auto id = static_cast<int32_t>(keys.size());
    keys.push_back(key);
    index.emplace(key, id);
    return id;
}

bool GameData::randomPack(int32_t id) const {
    // -1 is the id of "-" placeholders, so a placeholder in packList never makes -1 count as a
    // pack.
    if (id == -1) return false;
    if (std::find(packSteps.ids.begin(), packSteps.ids.end(), id) != packSteps.ids.end())
        return true;
    return std::any_of(packList.begin(), packList.end(),
                       [id](const Entry& e) { return e.id == id; });
}
