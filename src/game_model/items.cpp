// Conversions between items, display names and the game's key texts.
#include "game_model/items.h"

#include <cstring>

#include "game_model/pools.h"

// Every text comparison is exact: same length, same bytes; no case folding, no
// trimming. No text occurs twice in the tables, so scan order decides nothing.
namespace {

bool sameText(const std::string& text, const char* table) {
    size_t n = std::strlen(table);
    return text.size() == n && std::memcmp(text.data(), table, n) == 0;
}

template <size_t N>
const KeyEntry* findKey(const std::array<KeyEntry, N>& table, const std::string& key) {
    for (const KeyEntry& row : table)
        if (sameText(key, row.key)) return &row;
    return nullptr;
}

template <size_t N>
const KeyEntry* findItem(const std::array<KeyEntry, N>& table, Item item) {
    for (const KeyEntry& row : table)
        if (row.item == item) return &row;
    return nullptr;
}

}  // namespace

Item stringToItem(std::string name) {
    for (int32_t v = 0; v < ITEM_COUNT; ++v)
        if (sameText(name, ITEM_NAMES[static_cast<size_t>(v)])) return static_cast<Item>(v);
    return RETRY;
}

Item itemFromKey(const std::string& key, bool& ok) {
    ok = true;
    if (key.empty()) return RETRY;
    if (const KeyEntry* row = findKey(KEY_TABLE, key)) return row->item;
    Item item = stringToItem(key);
    if (item != RETRY) return item;
    // "RETRY" names value 0, which means no item: rejected like an unknown text.
    ok = false;
    return RETRY;
}

std::string keyFromItem(Item item) {
    if (const KeyEntry* row = findItem(KEY_TABLE, item)) return row->key;
    return std::string();
}

Item itemFromGameKey(const std::string& key) {
    if (const KeyEntry* row = findKey(JOKER_KEYS, key)) return row->item;
    if (const KeyEntry* row = findKey(EDITION_KEYS, key)) return row->item;
    if (const KeyEntry* row = findKey(CARD_KEYS, key)) return row->item;
    for (size_t i = 0; i < BOSS_KEYS.size(); ++i)
        if (sameText(key, BOSS_KEYS[i])) return BOSSES[i];
    bool ok;
    return itemFromKey(key, ok);
}

std::string gameKeyOf(Item item) {
    if (const KeyEntry* row = findItem(JOKER_KEYS, item)) return row->key;
    if (const KeyEntry* row = findItem(CARD_KEYS, item)) return row->key;
    if (const KeyEntry* row = findItem(EDITION_KEYS, item)) return row->key;
    for (size_t i = 0; i < BOSSES.size(); ++i)
        if (BOSSES[i] == item) return BOSS_KEYS[i];
    return keyFromItem(item);
}
