// Large inputs through the exported functions: keys of thousands of characters,
// 64 conditions of the heaviest kinds and descriptions with the largest counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "game_data/gamedata.h"
#include "game_model/instance.h"
#include "game_model/seed.h"
#include "game_model/stream_arithmetic.h"
#include "veltrane.h"

namespace {

const std::string LONG_TAIL(3000, 'Q');

// Replaces every "@name@" of a text by the name, followed by LONG_TAIL when `longKeys`.
std::string expand(std::string text, bool longKeys) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '@') {
            out += text[i];
            continue;
        }
        const size_t end = text.find('@', i + 1);
        out += text.substr(i + 1, end - i - 1);
        if (longKeys) out += LONG_TAIL;
        i = end;
    }
    return out;
}

std::string withoutTail(const std::string& text) {
    std::string out;
    size_t from = 0;
    for (size_t at; (at = text.find(LONG_TAIL, from)) != std::string::npos; from = at + LONG_TAIL.size())
        out.append(text, from, at - from);
    return out.append(text, from, std::string::npos);
}

const char* const KEYED_DATA =
    "gamedata 1\n"
    "soul 1\n"
    "tags 1 @tag_a@ @tag_b@ @tag_c@\n"
    "tags 2 @tag_a@ @tag_b@\n"
    "voucher @v_a@ 1 1\n"
    "voucher @v_b@ 1 1\n"
    "voucher @v_c@ 0 1 @v_a@\n"
    "pack 0 p_arcana_normal\n"
    "pack 0.5 p_buffoon_normal\n"
    "cards Tarot c_fool @c_x@ c_magician\n"
    "cards Planet c_mercury\n"
    "cards Spectral c_familiar c_soul\n"
    "rarity 0 Joker1sho @j_a@ @j_b@ @j_c@\n"
    "rarity 0.7 Joker2sho @j_d@ @j_a@\n"
    "edition 0.3 @e_x@\n"
    "edition 0.6 e_foil\n"
    "legendary Joker4 @j_l1@ @j_l2@\n"
    "boss @bl_a@ 1234\n"
    "boss @bl_b@ 1234\n";

const char* const KEYED_CONDITIONS[] = {
    "tag @tag_a@ ante=1-2", "tag @tag_c@ blind=big", "voucher @v_a@ ante=1-3", "voucher @v_c@ ante=2-4",
    "joker @j_b@ within=6 ante=1-2", "joker @j_a@ from=buffoon packs=3 ante=1-3 edition=@e_x@",
    "card @c_x@ packs=3 ante=1-4", "soul legendary=@j_l1@ ante=1-8", "boss @bl_b@ ante=1-3",
};

const char* const SEEDS[] = {"1", "7NQ1Z", "ABC", "ZZZZZZZZ", "Q2KN8", "HELLO", "4", "LMNOPQRS", "X9X9", "TAIL"};

zn_params request(const std::string& data, const std::string& filter) {
    zn_params p{};
    p.apiVersion = 4;
    p.gameDataText = data.c_str();
    p.filterText = filter.c_str();
    return p;
}

TEST(LargeInputs, KeysOfThousandsOfCharactersChangeNoAnswer) {
    // Item keys name items; they are no part of any stream key, so the same
    // tables under keys 3000 characters longer give the same answers, and the
    // same texts once the long tails are taken out.
    const std::string shortData = expand(KEYED_DATA, false), longData = expand(KEYED_DATA, true);
    for (const char* condition : KEYED_CONDITIONS) {
        SCOPED_TRACE(condition);
        const std::string shortFilter = expand(condition, false), longFilter = expand(condition, true);
        const zn_params shortRequest = request(shortData, shortFilter), longRequest = request(longData, longFilter);
        for (const char* seed : SEEDS) {
            const int expected = zn_check_seed(&shortRequest, seed);
            ASSERT_NE(expected, -1) << zn_last_error();
            EXPECT_EQ(zn_check_seed(&longRequest, seed), expected) << seed;
        }
    }
    std::vector<char> shortOut(1 << 16), longOut(1 << 24);
    const zn_params shortRequest = request(shortData, ""), longRequest = request(longData, "");
    for (const char* seed : SEEDS) {
        ASSERT_EQ(zn_describe_seed(&shortRequest, seed, 8, 64, 32, shortOut.data(), int(shortOut.size())), 1);
        ASSERT_EQ(zn_describe_seed(&longRequest, seed, 8, 64, 32, longOut.data(), int(longOut.size())), 1)
            << zn_last_error();
        EXPECT_EQ(withoutTail(longOut.data()), shortOut.data()) << seed;
        ASSERT_EQ(zn_predict_start(&shortRequest, seed, shortOut.data(), int(shortOut.size())), 1);
        ASSERT_EQ(zn_predict_start(&longRequest, seed, longOut.data(), int(longOut.size())), 1);
        EXPECT_EQ(withoutTail(longOut.data()), shortOut.data()) << seed;
    }

    // A long key that names nothing comes back whole in the message.
    const std::string unknown = "joker j_" + LONG_TAIL;
    const zn_params bad = request(shortData, unknown);
    EXPECT_EQ(zn_check_seed(&bad, "1"), -1);
    EXPECT_EQ(std::string(zn_last_error()), "custom filter, line 1: unknown joker 'j_" + LONG_TAIL + "'");
}

TEST(LargeInputs, StreamKeysOfThousandsOfCharacters) {
    // Pool and stream names are parts of stream keys; past the seed's cached
    // columns a stream still starts at the pseudohash of key + seed text.
    const std::string longName = "pool" + LONG_TAIL;
    for (const char* text : SEEDS) {
        Seed seed{std::string(text)};
        Instance run(seed);
        EXPECT_EQ(*run.node_ref(longName + "sho1"), pseudohash(longName + "sho1" + text)) << text;
    }
    // Through a whole request: a rarity pool and the edition stream with long
    // names, drawn by a description and matched by a check.
    const std::string data = "gamedata 1\nshop 20 20 2\nrarity 0 " + longName + "sho j_a j_b j_c j_d\nedition 0.5 e_foil\n"
                             "edition 0.8 e_holo\neditionstream edi" + LONG_TAIL + "\n";
    const zn_params describe = request(data, "");
    std::vector<char> out(1 << 16);
    int checked = 0;
    for (const char* seed : SEEDS) {
        ASSERT_EQ(zn_describe_seed(&describe, seed, 1, 3, 0, out.data(), int(out.size())), 1) << zn_last_error();
        // The first shop card of ante 1, as the description gives it.
        const std::string text = out.data();
        const size_t at = text.find(" shop=") + 6;
        const std::string first = text.substr(at, text.find_first_of(",/ ", at) - at);
        if (first.rfind("j_", 0) != 0) continue;  // the shop's first card is no joker
        ++checked;
        const std::string filter = "joker " + first + " within=1";
        const zn_params check = request(data, filter);
        EXPECT_EQ(zn_check_seed(&check, seed), 1) << seed << " " << first;
    }
    EXPECT_GT(checked, 3);
}

// 64 conditions of the heaviest kinds over the built-in tables: shop jokers and
// shop cards within 500, Buffoon jokers and pack cards in 10 packs, all antes.
// Most hold for most seeds; with `rare` the jokers must also have an edition,
// which few seeds give them all.
std::vector<std::string> heavyConditions(bool rare) {
    const auto data = GameData::vanilla();
    std::vector<std::string> jokers, tarots, planets, spectrals;
    for (const auto& e : data->rarityPools[0].items)
        if (e.flag == 0) jokers.push_back(data->keyOf(e.id));
    for (const auto& e : data->cards[0])
        if (e.flag == 0) tarots.push_back(data->keyOf(e.id));
    for (const auto& e : data->cards[1])
        if (e.flag == 0) planets.push_back(data->keyOf(e.id));
    for (const auto& e : data->cards[2])
        if (e.flag == 0) spectrals.push_back(data->keyOf(e.id));
    const std::string shopEdition = rare ? " edition=e_polychrome" : "", packEdition = rare ? " edition=e_foil" : "";
    std::vector<std::string> lines;
    for (int i = 0; i < 16; ++i) lines.push_back("joker " + jokers.at(i) + " within=500 ante=1-8" + shopEdition);
    for (int i = 16; i < 32; ++i)
        lines.push_back("joker " + jokers.at(i) + " from=buffoon packs=10 size=4 ante=1-8" + packEdition);
    for (int i = 0; i < 16; ++i) lines.push_back("card " + tarots.at(i) + " from=shop within=500 ante=1-8");
    for (int i = 16; i < 22; ++i) lines.push_back("card " + tarots.at(i) + " packs=10 size=5 ante=1-8");
    for (const std::string& planet : planets) lines.push_back("card " + planet + " packs=10 size=5 ante=1-8");
    for (size_t i = 0; lines.size() < 64; ++i) lines.push_back("card " + spectrals.at(i) + " packs=10 size=4 ante=1-8");
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(LargeInputs, SixtyFourHeavyConditionsMatchAsTheirConjunction) {
    int matches = 0;
    for (bool rare : {false, true}) {
        const std::vector<std::string> lines = heavyConditions(rare);
        ASSERT_EQ(lines.size(), 64u);
        const std::string text = joined(lines);
        zn_params all{};
        all.apiVersion = 4;
        all.filterText = text.c_str();
        // A seed matches the program exactly when it matches every condition alone.
        for (const char* seed : {"1", "7NQ1Z", "ZZZZZZZZ", "ABCDEFGH", "Q2KN8"}) {
            bool every = true;
            for (const std::string& line : lines) {
                zn_params one{};
                one.apiVersion = 4;
                one.filterText = line.c_str();
                const int r = zn_check_seed(&one, seed);
                ASSERT_NE(r, -1) << line << ": " << zn_last_error();
                every = every && r == 1;
            }
            EXPECT_EQ(zn_check_seed(&all, seed), every ? 1 : 0) << seed << ": " << zn_last_error();
            matches += every;
        }

        all.threads = 2;
        zn_job* job = zn_search_start(&all);
        ASSERT_NE(job, nullptr) << zn_last_error();
        char found[9] = {};
        uint64_t progress = 0;
        int status = ZN_RUNNING;
        for (int i = 0; i < 2000 && (status = zn_search_poll(job, found, &progress)) == ZN_RUNNING && i < 10; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        zn_search_cancel(job);
        const int after = zn_search_poll(job, nullptr, nullptr);
        zn_search_free(job);
        if (!rare) {
            // Most seeds hold all 64: the search finds one, which the check accepts.
            ASSERT_EQ(status, ZN_FOUND);
            EXPECT_EQ(zn_check_seed(&all, found), 1) << found;
        } else {
            // Nothing matches all 64 soon; the search runs and stops when asked.
            EXPECT_EQ(status, ZN_RUNNING);
            EXPECT_EQ(after, ZN_CANCELLED);
        }

        // One more is one too many.
        const std::string tooMany = text + "tag tag_charm\n";
        all.filterText = tooMany.c_str();
        EXPECT_EQ(zn_check_seed(&all, "1"), -1);
        EXPECT_STREQ(zn_last_error(), "custom filter, too many conditions (at most 64)");
    }
    EXPECT_GT(matches, 0);
    EXPECT_LT(matches, 10);
}

TEST(LargeInputs, DescriptionsWithTheLargestCounts) {
    const std::string modded = expand(KEYED_DATA, true);
    const std::string weights = "gamedata 1\nweights 1\ntags 1 tag_a tag_b\nshoptype Joker 20\n"
                                "rarity 0 Joker1sho j_a j_b\nshoptype Tarot 8 c_fool c_magician\n"
                                "packlist p_arcana_normal p_buffoon_normal\n";
    for (const std::string& data : {std::string(), modded, weights}) {
        zn_params p{};
        p.apiVersion = 4;
        p.gameDataText = data.c_str();
        std::vector<char> largest(1 << 24), clamped(1 << 24);
        ASSERT_EQ(zn_describe_seed(&p, "ZZZZZZZZ", INT_MAX, INT_MAX, INT_MAX, largest.data(), int(largest.size())), 1)
            << zn_last_error();
        ASSERT_EQ(zn_describe_seed(&p, "ZZZZZZZZ", 8, 64, 32, clamped.data(), int(clamped.size())), 1);
        const std::string text = largest.data();
        EXPECT_EQ(text, clamped.data());
        // Eight antes, each with 64 shop cards and 32 packs.
        size_t lines = 0;
        for (size_t start = 0; start < text.size(); start = text.find('\n', start) + 1, ++lines) {
            const std::string line = text.substr(start, text.find('\n', start) - start);
            const size_t shop = line.find(" shop="), packs = line.find(" packs="), legend = line.find(" legend=");
            ASSERT_NE(shop, std::string::npos);
            const std::string shopText = line.substr(shop, packs - shop), packText = line.substr(packs, legend - packs);
            EXPECT_EQ(std::count(shopText.begin(), shopText.end(), ','), 63) << line.substr(0, 200);
            EXPECT_EQ(std::count(packText.begin(), packText.end(), ','), 31) << line.substr(0, 200);
        }
        EXPECT_EQ(lines, 8u);
        // The smallest counts clamp the other way.
        ASSERT_EQ(zn_describe_seed(&p, "1", INT_MIN, INT_MIN, INT_MIN, largest.data(), int(largest.size())), 1);
        ASSERT_EQ(zn_describe_seed(&p, "1", 1, 0, 0, clamped.data(), int(clamped.size())), 1);
        EXPECT_STREQ(largest.data(), clamped.data());
    }
}

}  // namespace
