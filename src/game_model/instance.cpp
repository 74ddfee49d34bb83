// The run simulator's core: stream table, plain draw, uniform and weighted picks, vouchers.
#include "game_model/instance.h"

#include <cstring>
#include <string_view>

/* -- StreamKey -- */

StreamKey& StreamKey::append(const char* text, size_t length) {
    // Once the total would pass INLINE_CAPACITY, the inline bytes move into large_ and every later
    // append goes there. A total of exactly 64 stays inline.
    if (!spilled_ && size_ + length > INLINE_CAPACITY) {
        large_.assign(small_, size_);
        spilled_ = true;
    }
    if (spilled_) {
        large_.append(text, length);
    } else if (length > 0) {
        std::memcpy(small_ + size_, text, length);
    }
    size_ += length;
    return *this;
}

StreamKey& StreamKey::append(const char* text) { return append(text, std::strlen(text)); }

// Digits are collected lowest first and then reversed, so 137 gives "731" and then "137". A
// negative n is written as "0", and 12 chars hold the 10 digits of any unsigned 32-bit value.
StreamKey& StreamKey::appendNumber(int n) {
    char digits[12];
    int count = 0;
    unsigned value = n < 0 ? 0u : static_cast<unsigned>(n);
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    char text[12];
    for (int i = 0; i < count; ++i) text[i] = digits[count - 1 - i];
    return append(text, static_cast<size_t>(count));
}

// A length at or past the current size changes nothing. Shrinking a spilled key to 64 or less
// copies it back inline, so data() points to small_ again.
void StreamKey::truncate(size_t length) {
    if (length >= size_) return;
    size_ = length;
    if (spilled_) {
        if (length <= INLINE_CAPACITY) {
            std::memcpy(small_, large_.data(), length);
            large_.clear();
            spilled_ = false;
        } else {
            large_.resize(length);
        }
    }
}

/* -- Instance -- */

Instance::Instance(Seed& seed) : seed(&seed), hashedSeed(seed.pseudohash(0)), rng(0.0) {
    // locked and bossUsed are zeroed only here; startRun and resetForSeed leave them unchanged.
    std::memset(locked, 0, sizeof locked);
    std::memset(bossUsed, 0, sizeof bossUsed);
    startRun();
}

// The map is copied in the initialiser list and everything else through copyFrom.
Instance::Instance(const Instance& other) : nodeMap(other.nodeMap) { copyFrom(other); }

Instance& Instance::operator=(const Instance& other) {
    if (this != &other) {
        nodeMap = other.nodeMap;
        copyFrom(other);
    }
    return *this;
}

void Instance::copyFrom(const Instance& other) {
    std::memcpy(locked, other.locked, sizeof locked);
    std::memcpy(bossUsed, other.bossUsed, sizeof bossUsed);
    seed = other.seed;
    hashedSeed = other.hashedSeed;
    nodeCount = other.nodeCount;
    // Only nodes below nodeCount are copied; the rest of the array stays uninitialised.
    for (int i = 0; i < nodeCount; ++i) nodes[i] = other.nodes[i];
    generatedFirstPack = other.generatedFirstPack;
    deck = other.deck;
    stake = other.stake;
    showman = other.showman;
    version = other.version;
    std::memcpy(voucherActive, other.voucherActive, sizeof voucherActive);
    rng = other.rng;
}

namespace {

// Keys are short: a plain loop beats a call to memcmp.
bool sameKey(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

// Looks in the inline table, then in the map, and creates the state only if both miss. A new key
// goes inline when it fits and there is room, else into the map. A key that fits but arrives after
// the table is full is therefore found through the map.
double* Instance::node_ref(const char* key, size_t length) {
    bool fitsInline = length <= static_cast<size_t>(NODE_KEY_CAPACITY);
    if (fitsInline) {
        // Length and the first 8 bytes first: they tell most keys apart.
        const uint64_t head = keyHead(key, length);
        for (int i = 0; i < nodeCount; ++i) {
            Node& node = nodes[i];
            // For keys of 8 chars or fewer, the zero-filled head covers the whole key, so equal
            // length and head already mean equal keys.
            if (node.keyLength != length || node.head != head) continue;
            if (length <= 8 || sameKey(node.key + 8, key + 8, length - 8)) return &node.state;
        }
    }
    if (!nodeMap.empty()) {
        auto found = nodeMap.find(std::string_view(key, length));
        if (found != nodeMap.end()) return &found->second;
    }
    // The seed's cached part continued over the key equals the pseudohash of
    // key + seed text.
    double state = pseudohash_from(key, length, seed->pseudohash(static_cast<int>(length)));
    if (fitsInline && nodeCount < NODE_CAPACITY) {
        Node& node = nodes[nodeCount++];
        setNode(node, key, length, state, keyHead(key, length));
        return &node.state;
    }
    // This is reached only after the map search missed, so the emplace always inserts.
    return &nodeMap.emplace(std::string(key, length), state).first->second;
}

void Instance::primeNode(const std::string& key, double state) {
    const size_t length = key.size();
    // Priming also does nothing once the map holds any key.
    if (length > static_cast<size_t>(NODE_KEY_CAPACITY) || nodeCount >= NODE_CAPACITY || !nodeMap.empty()) return;
    const uint64_t head = keyHead(key.data(), length);
    // An existing inline entry keeps its state; priming never overwrites it.
    for (int i = 0; i < nodeCount; ++i)
        if (nodes[i].keyLength == length && nodes[i].head == head && sameKey(nodes[i].key, key.data(), length)) return;
    setNode(nodes[nodeCount++], key.data(), length, state, head);
}

// The first draw is on the key itself. Redraws start at n = 2 on key + REDRAW_SUFFIX + n and stop
// at the first accepted item or after REDRAW_LIMIT.
Item Instance::randchoiceFrom(const char* key, size_t length, const Item* pool, int count) {
    Item item = pool[uniformIndex(stepNode(*node_ref(key, length), hashedSeed), count)];
    if (accepts(item)) return item;
    // Redraw keys are built only now; each is a stream of its own.
    StreamKey redraw;
    redraw.append(key, length).append(REDRAW_SUFFIX, REDRAW_SUFFIX_LENGTH);
    size_t base = redraw.size();
    for (int n = 2; n <= REDRAW_LIMIT; ++n) {
        // Cutting back to base lets each new number replace the previous one, so the prefix is
        // joined once.
        redraw.truncate(base);
        redraw.appendNumber(n);
        item = pool[uniformIndex(stepNode(*node_ref(redraw), hashedSeed), count)];
        if (accepts(item)) return item;
    }
    return item;  // the last redraw stands, RETRY or locked as it may be
}

Item Instance::weightedFrom(double& state, const WeightedItem* table, int count) {
    const double total = table[0].weight;
    // The row whose running sum of weights first reaches the poll.
    auto rowAt = [table, count](double poll) {
        double sum = 0.0;
        for (int k = 1; k < count; ++k) {
            sum = sum + table[k].weight;
            if (sum >= poll) return k;
        }
        return count - 1;  // not reached: every poll lies below the total
    };
    // If both bounds of the draw land on the same row, that row is returned without building the
    // generator; otherwise LuaRandom is built from d. For example, with total 10 and weights 4 and
    // 6, a poll of 3.5 gives row 1 and a poll of 5 gives row 2.
    double d = stepNode(state, hashedSeed);
    DrawBounds bounds = drawBounds(d);
    int atLo = rowAt(bounds.lo * total);
    int atHi = rowAt(total * bounds.hi);
    if (atLo == atHi) return table[atLo].item;
    LuaRandom local(d);
    return table[rowAt(local.random() * total)].item;
}

void Instance::activateVoucher(Item v) {
    // Vouchers Overstock to Palette map to indices 0 and up. An even index is a base voucher, and
    // the next item is its upgrade.
    if (v < Overstock || v > Palette) return;
    int index = v - Overstock;
    voucherActive[index] = true;
    locked[v] = true;
    // Activating an upgrade (odd index) changes only its own lock.
    if (index % 2 == 0) locked[v + 1] = false;  // a base voucher frees its upgrade
}
