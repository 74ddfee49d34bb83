// Instance: the simulation of a fresh run of one seed, its stream table and draws.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game_model/game_rules.h"
#include "game_model/items.h"
#include "game_model/pools.h"
#include "game_model/seed.h"
#include "game_model/lua_random.h"
#include "game_model/stream_arithmetic.h"

// A stream key joined on the stack, so that building the key of a draw costs no
// heap memory; only a key longer than the inline buffer spills into a string.
class StreamKey {
public:
    static constexpr size_t INLINE_CAPACITY = 64;

    StreamKey() = default;
    StreamKey(const StreamKey& other) { append(other.data(), other.size()); }
    StreamKey& operator=(const StreamKey& other) {
        if (this != &other) {
            clear();
            append(other.data(), other.size());
        }
        return *this;
    }

    StreamKey& append(const char* text, size_t length);
    StreamKey& append(const std::string& text) { return append(text.data(), text.size()); }
    StreamKey& append(const char* text);
    // Appends the decimal text of n (n >= 0), as the redraw keys write it.
    StreamKey& appendNumber(int n);

    // Drops everything from position `length` on.
    void truncate(size_t length);
    void clear() { truncate(0); }

    const char* data() const { return spilled_ ? large_.data() : small_; }
    size_t size() const { return size_; }
    std::string str() const { return std::string(data(), size_); }

private:
    char small_[INLINE_CAPACITY];
    size_t size_ = 0;
    bool spilled_ = false;
    std::string large_;
};

// One drawn joker. The default record stands for "no joker drawn".
struct JokerData {
    Item joker = Joker;
    Item rarity = Common;
    Item edition = No_Edition;
    bool eternal = false;
    bool perishable = false;
    bool rental = false;
};

// One card of the shop. A playing-card slot holds RETRY as its item (no card
// is drawn for it).
struct ShopSlot {
    Item type = T_Joker;
    Item item = RETRY;
    JokerData joker;
};

// The shares of the shop's card types; a shop card is of the type whose share
// holds total * (first draw of "cdt" + ante), the shares taken in this order.
struct ShopShares {
    double joker;
    double tarot;
    double planet;
    double playingCard;
    double spectral;
    double total;  // (((joker + tarot) + planet) + playingCard) + spectral
};

class Instance {
public:
    // Keys of up to this many characters can live in the inline stream table.
    static constexpr int NODE_KEY_CAPACITY = 47;
    static constexpr int NODE_CAPACITY = 64;

    struct Node {
        double state;
        uint64_t head;  // keyHead of the key: most keys differ in it
        uint8_t keyLength;
        char key[NODE_KEY_CAPACITY];
    };

    // The first 8 bytes of a key, zero past its end (keys of one length agree
    // on how they are read).
    static uint64_t keyHead(const char* key, size_t length) {
        uint64_t head = 0;
        if (length >= 8) {
            std::memcpy(&head, key, 8);
            return head;
        }
        for (size_t i = 0; i < length; ++i)
            head |= static_cast<uint64_t>(static_cast<uint8_t>(key[i])) << (8 * i);
        return head;
    }

    bool locked[ITEM_COUNT];
    uint8_t bossUsed[28];
    Seed* seed;
    double hashedSeed;
    // Left uninitialised by the constructor: only entries below nodeCount count.
    Node nodes[NODE_CAPACITY];
    int32_t nodeCount;
    // States of keys past the 64th or longer than NODE_KEY_CAPACITY. Map nodes
    // never move, so their addresses stay valid like those of `nodes`.
    std::map<std::string, double, std::less<>> nodeMap;
    bool generatedFirstPack;
    Item deck;
    Item stake;
    bool showman;
    int64_t version;
    bool voucherActive[32];
    LuaRandom rng;

    explicit Instance(Seed& seed);
    // Copies only the stream-table entries in use.
    Instance(const Instance& other);
    Instance& operator=(const Instance& other);

    // The state of the stream named by the key, created on first use. The
    // address stays valid for the life of the Instance (not across a move).
    double* node_ref(const std::string& key) { return node_ref(key.data(), key.size()); }
    double* node_ref(const StreamKey& key) { return node_ref(key.data(), key.size()); }
    double* node_ref(const char* key, size_t length);

    // Gives the stream of a key its start state before first use, when that
    // state is known already (it must be the one node_ref would create).
    // Does nothing for a key in use or one longer than the inline nodes take.
    void primeNode(const std::string& key, double state);

    // Makes the run a fresh run of its seed's current position once the seed
    // has moved on. Only what a check can change is reset: the matcher writes
    // only stream states (and the seed's cache), the fixed criteria draw on a
    // copy; locks, boss counts and the generator stay as they are.
    void resetForSeed() { resetForSeed(seed->pseudohash(0)); }
    // The same with the hash of the seed text known already.
    void resetForSeed(double seedHash) {
        hashedSeed = seedHash;
        startRun();
    }

    // primeNode for a run just reset, without the search: the caller makes
    // sure the key is new, fits inline (head is its keyHead) and has room.
    void primeNewNode(const char* key, size_t length, uint64_t head, double state) {
        setNode(nodes[nodeCount++], key, length, state, head);
    }

    // The streams of the inline table, in order of first use.
    int inlineNodeCount() const { return nodeCount; }
    const Node& inlineNode(int i) const { return nodes[i]; }

    // One draw of the stream: advances it, reseeds rng, returns its first number.
    double random(const std::string& key) { return randomAt(*node_ref(key)); }
    double random(const StreamKey& key) { return randomAt(*node_ref(key)); }

    // Uniform pick from a pool; RETRY rows and (without Showman) locked items
    // are drawn again on the redraw streams redrawKey(key, n).
    template <size_t N>
    Item randchoice(const std::string& key, const std::array<Item, N>& pool) {
        return randchoiceFrom(key.data(), key.size(), pool.data(), static_cast<int>(N));
    }
    template <size_t N>
    Item randchoice(const StreamKey& key, const std::array<Item, N>& pool) {
        return randchoiceFrom(key.data(), key.size(), pool.data(), static_cast<int>(N));
    }

    // Weighted pick from a table whose row 0 holds the total weight (PACKS).
    template <size_t N>
    Item randweightedchoice(const std::string& key, const std::array<WeightedItem, N>& table) {
        return weightedFrom(*node_ref(key), table.data(), static_cast<int>(N));
    }
    template <size_t N>
    Item randweightedchoice(const StreamKey& key, const std::array<WeightedItem, N>& table) {
        return weightedFrom(*node_ref(key), table.data(), static_cast<int>(N));
    }

    // The run owns voucher v: it is locked and, for a base voucher, its upgrade
    // is unlocked. Values outside the vouchers change nothing.
    void activateVoucher(Item v);
    bool owns(Item voucher) const {
        return voucher >= Overstock && voucher <= Palette && voucherActive[voucher - Overstock];
    }

    /* -- Draws of a fresh run (draws.cpp) -- */

    // The shop shares that the run's vouchers and deck give.
    ShopShares shopShares() const;

    Item nextPack(int ante);
    Item nextVoucher(int ante);
    Item nextTag(int ante);
    JokerData nextJoker(std::string source, int ante, bool stickers);
    ShopSlot nextShopItem(int ante);
    Item nextTarot(std::string source, int ante, bool soulable);
    Item nextPlanet(std::string source, int ante, bool soulable);
    Item nextSpectral(std::string source, int ante, bool soulable);
    std::vector<JokerData> nextBuffoonPack(int size, int ante);
    std::vector<Item> nextArcanaPack(int size, int ante);
    std::vector<Item> nextSpectralPack(int size, int ante);
    Item nextBoss(int ante);

private:
    // A fresh run's parameters, with nothing owned, opened or given out yet.
    void startRun() {
        generatedFirstPack = false;
        deck = Red_Deck;
        stake = White_Stake;
        showman = false;
        version = GAME_VERSION;
        std::memset(voucherActive, 0, sizeof voucherActive);
        nodeCount = 0;
        nodeMap.clear();
    }
    // Writes an inline node (length <= NODE_KEY_CAPACITY); head is keyHead.
    static void setNode(Node& node, const char* key, size_t length, double state, uint64_t head) {
        node.state = state;
        node.head = head;
        node.keyLength = static_cast<uint8_t>(length);
        if (length > 0) std::memcpy(node.key, key, length);
    }
    double randomAt(double& state) {
        rng = LuaRandom(stepNode(state, hashedSeed));
        return rng.random();
    }
    bool accepts(Item item) const { return item != RETRY && (showman || !locked[item]); }
    Item randchoiceFrom(const char* key, size_t length, const Item* pool, int count);
    Item weightedFrom(double& state, const WeightedItem* table, int count);
    Item soulOrCard(const std::string& source, int ante, bool soulable, Item special,
                    const std::string& kind, const Item* pool, int count);
    void copyFrom(const Instance& other);
};

// The edition thresholds of a joker's edition draw for the multiplier m (4 with
// Glow Up, 2 with Hone, else 1): NEGATIVE_THRESHOLD, then 1 + m * c for
// c = -0.006, -0.02 and -0.04, each the product m * c added to 1.0.
inline void editionThresholdsFor(double m, double thresholds[4]) {
    thresholds[0] = NEGATIVE_THRESHOLD;
    thresholds[1] = 1.0 + m * -0.006;
    thresholds[2] = 1.0 + m * -0.02;
    thresholds[3] = 1.0 + m * -0.04;
}

// The edition of an edition draw e; every comparison is strict.
inline Item editionFromDraw(double e, const double thresholds[4]) {
    if (e > thresholds[0]) return Negative;
    if (e > thresholds[1]) return Polychrome;
    if (e > thresholds[2]) return Holographic;
    if (e > thresholds[3]) return Foil;
    return No_Edition;
}

// Row index trunc(r * count) of a uniform pick, decided by the first draw of
// the draw seed: up to 32 rows the 8-bit bounds are tried first, then the
// 16-bit ones; the generator is built only when those disagree too.
inline int uniformIndex(double drawSeed, int count) {
    double n = static_cast<double>(count);
    auto index = [n](double r) { return static_cast<int>(r * n); };
    if (count <= 32) {
        const int top = firstDrawTop8(drawSeed);
        if (top >= 0) {
            const double lo = top * 0x1p-8;
            const int atLo = index(lo);
            if (atLo == index(lo + (0x1p-8 - 0x1p-52))) return atLo;
        }
    }
    return luaRandomDecide(drawSeed, index);
}
