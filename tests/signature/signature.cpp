// Cross-target agreement check: one checksum over a large fixed set of draws.
//
// Prints the checksum as 16 hexadecimal digits. Given a file, it also compares
// the checksum with the first word of that file and fails on a difference.
// Every compiler, optimisation level and architecture must print the value
// committed in tests/signature/expected.txt; a fused multiply-add, a
// reassociation or a changed table shows as another number. After a change
// that is meant to alter the draws, commit the new output once every target
// prints it.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game_model/run_shortcuts.h"
#include "game_model/instance.h"
#include "game_model/pools.h"
#include "game_model/stream_keys.h"
#include "game_model/seed.h"
#include "game_model/lua_random.h"
#include "game_model/stream_arithmetic.h"

namespace {

// FNV-1a over 64-bit words, fed from the least significant byte up so that the
// value does not depend on the target's byte order.
class Checksum {
public:
    void word(uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            hash_ ^= (v >> (8 * i)) & 0xFF;
            hash_ *= 0x100000001b3ULL;
        }
    }
    void number(double d) { word(doubleBits(d)); }
    void text(const std::string& s) {
        word(s.size());
        for (char c : s) word(static_cast<unsigned char>(c));
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// splitmix64: the fixed inputs, drawn with integer arithmetic only so that
// every target sees the same ones.
class Inputs {
public:
    explicit Inputs(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }  // exact
    long long position() { return 1 + static_cast<long long>(next() % SEED_SPACE_SIZE); }

private:
    uint64_t state_;
};

// The arithmetic under every stream: fract, round13 (with inputs on and near
// its decimal ties), the stream step, pseudohash over arbitrary bytes and the
// Lua generator beyond its first draw.
void hashArithmetic(Checksum& sum) {
    Inputs in(1);
    for (int i = 0; i < 200000; ++i) {
        double u = in.unit();
        sum.number(fract(u * 1e6 - 5e5));
        sum.number(fract(bitsDouble(in.next())));
        sum.number(round13(u));
        double tie = (static_cast<double>(in.next() % 10000000000000ULL) + 0.5) / 1e13;
        sum.number(round13(tie));
        sum.number(round13(tie * (1.0 + 0x1p-52)));
        sum.number(nextStreamState(u));
    }
    for (int i = 0; i < 20000; ++i) {
        std::string bytes(in.next() % 64, '\0');
        for (char& c : bytes) c = static_cast<char>(in.next() & 0xFF);
        sum.number(pseudohash(bytes));
        sum.number(pseudohash_from(bytes, in.unit()));
    }
    for (int i = 0; i < 2000; ++i) {
        LuaRandom rng(i < 100 ? (i - 50) * 0.0625 : in.unit());
        for (int k = 0; k < 8; ++k) sum.number(rng.random());
        sum.word(rng._randint());
        sum.word(rng.randdblmem());
        sum.word(static_cast<uint64_t>(rng.randint(1, 1000)));
    }
}

// Seed positions and texts: random positions across the space and walks
// through its short-seed and wrap-around corners.
void hashSeeds(Checksum& sum) {
    Inputs in(2);
    std::vector<long long> starts = {1, 42, 66231629137LL, SEED_SPACE_SIZE - 2000};
    for (int i = 0; i < 200; ++i) starts.push_back(in.position());
    for (long long start : starts) {
        Seed s(start);
        for (int i = 0; i < 2000; ++i, s.next()) {
            sum.word(static_cast<uint64_t>(s.getID()));
            sum.text(s.tostring());
        }
    }
    for (int i = 0; i < 20000; ++i) {
        Seed s(in.position());
        sum.text(s.tostring());
        s.next(static_cast<int>(in.next() % 100000));
        sum.word(static_cast<uint64_t>(s.getID()));
    }
}

std::vector<std::string> streamKeys() {
    std::vector<std::string> keys = {"boss", "Joker4", "omen_globe", "Joker4sou",
                                     std::string(44, 'k')};  // past the seed cache's columns
    for (int ante = 1; ante <= 8; ++ante) {
        const std::string a = anteToString(ante);
        for (const char* type : {"Tag", "Voucher", "shop_pack", "cdt", "Tarotar1", "Planet"})
            keys.push_back(type + a);
        keys.push_back("rarity" + a + "sho");
        keys.push_back("Joker1sho" + a);
        keys.push_back("edisho" + a);
    }
    for (int n : {2, 9, 10, 1000}) keys.push_back("Tag1_resample" + std::to_string(n));
    return keys;
}

// Stream states and their first draws for many seeds and keys: the start
// state from the seed's cached hash, then five steps with each draw seed's
// 16-bit table lookup, first generator draw and a two-bound pick.
void hashStreams(Checksum& sum) {
    const std::vector<std::string> keys = streamKeys();
    Inputs in(3);
    std::vector<Seed> seeds;
    for (const char* text : {"1", "11111111", "ZZZZZZZZ", "7NQ1Z", "Z"}) seeds.emplace_back(std::string(text));
    for (int i = 0; i < 3000; ++i) seeds.emplace_back(in.position());
    for (Seed& seed : seeds) {
        const double hashed = seed.pseudohash(0);
        sum.number(hashed);
        for (const std::string& key : keys) {
            double state = pseudohash_from(key, seed.pseudohash(static_cast<int>(key.size())));
            sum.number(state);
            for (int draw = 0; draw < 5; ++draw) {
                double drawSeed = stepNode(state, hashed);
                sum.number(state);
                sum.number(drawSeed);
                sum.word(luaRandomTop16(drawSeed));
                sum.number(LuaRandom(drawSeed).random());
                int rows = 1 + draw * 37;
                sum.word(static_cast<uint64_t>(
                    luaRandomDecide(drawSeed, [rows](double r) { return static_cast<int>(r * rows); })));
            }
        }
    }
}

std::string hex(uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

}  // namespace

void hashJoker(Checksum& sum, const JokerData& j) {
    sum.word(static_cast<uint64_t>(j.joker));
    sum.word(static_cast<uint64_t>(j.rarity));
    sum.word(static_cast<uint64_t>(j.edition));
    sum.word((j.eternal ? 1u : 0u) | (j.perishable ? 2u : 0u) | (j.rental ? 4u : 0u));
}

template <class Items>
void hashItems(Checksum& sum, const Items& items) {
    sum.word(items.size());
    for (const auto& item : items) sum.word(static_cast<uint64_t>(item));
}

// Fresh runs through the run simulator: tags, vouchers, bosses, shop cards,
// packs and their contents, Souls and the shortcuts, for every ante.
void hashRuns(Checksum& sum) {
    Inputs in(0x52554e53);
    for (int s = 0; s < 400; ++s) {
        Seed seed(in.position());
        Instance run(seed);
        for (Item item : FRESH_RUN_LOCKS) run.locked[item] = true;
        for (int ante = 1; ante <= 8; ++ante) {
            sum.word(static_cast<uint64_t>(run.nextTag(ante)));
            sum.word(static_cast<uint64_t>(run.nextTag(ante)));
            Item voucher = run.nextVoucher(ante);
            sum.word(static_cast<uint64_t>(voucher));
            sum.word(static_cast<uint64_t>(run.nextBoss(ante)));
            for (int card = 0; card < 6; ++card) {
                ShopSlot slot = run.nextShopItem(ante);
                sum.word(static_cast<uint64_t>(slot.type));
                sum.word(static_cast<uint64_t>(slot.item));
                hashJoker(sum, slot.joker);
            }
            for (int p = 0; p < 2; ++p) {
                Item pack = run.nextPack(ante);
                sum.word(static_cast<uint64_t>(pack));
                const Pack& info = PACK_INFO[pack - Arcana_Pack];
                if (info.kind == Buffoon_Pack) {
                    for (const JokerData& j : run.nextBuffoonPack(info.size, ante)) hashJoker(sum, j);
                } else if (info.kind == Arcana_Pack) {
                    hashItems(sum, run.nextArcanaPack(info.size, ante));
                } else if (info.kind == Spectral_Pack) {
                    hashItems(sum, run.nextSpectralPack(info.size, ante));
                } else if (info.kind == Celestial_Pack) {
                    for (int c = 0; c < info.size; ++c) sum.word(static_cast<uint64_t>(run.nextPlanet(ItemSource::Celestial_Pack, ante, true)));
                }
            }
            hashJoker(sum, run.nextJoker(ItemSource::Soul, ante, true));
            run.activateVoucher(voucher);
        }
        sum.word(static_cast<uint64_t>(findShopJoker(run, 2, Blueprint, 20, RETRY)));
        sum.word(arcanaPackHasSoul(run, 5, 3) ? 1 : 0);
        sum.number(run.random(RandomType::Tags + "9"));
    }
}

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [expected-file]\n", argv[0]);
        return 2;
    }
    Checksum sum;
    hashArithmetic(sum);
    hashSeeds(sum);
    hashStreams(sum);
    hashRuns(sum);
    const std::string value = hex(sum.value());
    std::printf("%s\n", value.c_str());
    if (argc == 2) {
        std::ifstream file(argv[1]);
        std::string expected;
        if (!(file >> expected)) {
            std::fprintf(stderr, "cannot read the expected signature from %s\n", argv[1]);
            return 2;
        }
        if (expected != value) {
            std::fprintf(stderr, "signature %s differs from the committed %s\n", value.c_str(), expected.c_str());
            return 1;
        }
    }
    return 0;
}
