// Large and hostile inputs through the exported functions: the memory a call
// needs follows the size of its texts, never their product.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "counting_allocator.h"
#include "game_data/gamedata.h"
#include "veltrane.h"

namespace {

// The most bytes in use at once during `call`, above what was in use before.
template <class Call>
size_t peakDuring(Call call) {
    const size_t before = countingalloc::bytesInUse();
    countingalloc::resetPeak();
    call();
    return countingalloc::peakBytes() - before;
}

constexpr size_t MiB = 1 << 20;

TEST(MemoryBound, WeightsModeWithManyShopTypesOverManyKeys) {
    // 20,000 shop types of one key each: 20,000 weighted pools over a key
    // space of 20,000 keys. An index per pool over the whole key space would
    // need about 2 GB; the text is under half a megabyte.
    std::string text = "gamedata 1\nweights 1\ntags 1 tag_a tag_b\n";
    for (int i = 0; i < 20000; ++i) text += "shoptype T" + std::to_string(i) + " 1 k" + std::to_string(i) + "\n";
    zn_params p{};
    p.apiVersion = 4;
    p.gameDataText = text.c_str();
    p.filterText = "tag tag_a";
    std::vector<char> out(1 << 20);
    int checked = -2, described = -2;
    const size_t checkPeak = peakDuring([&] { checked = zn_check_seed(&p, "ABC"); });
    const size_t describePeak = peakDuring(
        [&] { described = zn_describe_seed(&p, "ABC", 8, 64, 32, out.data(), static_cast<int>(out.size())); });
    ASSERT_NE(checked, -1) << zn_last_error();
    ASSERT_EQ(described, 1) << zn_last_error();
    EXPECT_LT(checkPeak, 64 * MiB);
    EXPECT_LT(describePeak, 64 * MiB);
    // The shops draw from the 20,000 types.
    EXPECT_NE(std::string(out.data()).find(" shop=k"), std::string::npos) << std::string(out.data()).substr(0, 300);
}

TEST(MemoryBound, HeavyProgramsAndTheLargestDescriptions) {
    // 64 conditions that draw 500 shop cards or 10 packs in each of the 8 antes.
    const auto vanilla = GameData::vanilla();
    auto available = [&](const std::vector<GameData::Entry>& list) {
        std::vector<std::string> keys;
        for (const auto& e : list)
            if (e.flag == 0) keys.push_back(vanilla->keyOf(e.id));
        return keys;
    };
    const auto common = available(vanilla->rarityPools[0].items), uncommon = available(vanilla->rarityPools[1].items);
    const auto tarots = available(vanilla->cards[0]);
    std::string program;
    for (int i = 0; i < 32; ++i) program += "joker " + common.at(i) + " within=500 ante=1-8\n";
    for (int i = 0; i < 16; ++i) program += "card " + tarots.at(i) + " from=shop within=500 ante=1-8\n";
    for (int i = 0; i < 16; ++i) program += "joker " + uncommon.at(i) + " from=buffoon packs=10 size=4 ante=1-8\n";
    zn_params heavy{};
    heavy.apiVersion = 4;
    heavy.filterText = program.c_str();
    int checked = -2;
    const size_t checkPeak = peakDuring([&] { checked = zn_check_seed(&heavy, "ZZZZZZZZ"); });
    ASSERT_NE(checked, -1) << zn_last_error();
    EXPECT_LT(checkPeak, 16 * MiB);

    // Keys of 3000 characters in every shop card of the largest description:
    // the text is about 1.5 MB, and the call needs a few times that at most.
    const std::string tail(3000, 'Q');
    const std::string data = "gamedata 1\nshop 20 20 2\nrarity 0 Joker1sho j_a" + tail + " j_b" + tail +
                             "\nedition 0.5 e_" + tail + "\n";
    zn_params longKeys{};
    longKeys.apiVersion = 4;
    longKeys.gameDataText = data.c_str();
    std::vector<char> out(8 * MiB);
    int described = -2;
    const size_t describePeak = peakDuring([&] {
        described = zn_describe_seed(&longKeys, "1", INT_MAX, INT_MAX, INT_MAX, out.data(), static_cast<int>(out.size()));
    });
    ASSERT_EQ(described, 1) << zn_last_error();
    const size_t length = std::string(out.data()).size();
    EXPECT_GT(length, 8u * 64 * 3000);
    EXPECT_LT(describePeak, 4 * length + MiB);
}

}  // namespace
