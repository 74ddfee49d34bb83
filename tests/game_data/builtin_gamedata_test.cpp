// Tests of the built-in tables: the whole id space, list flags, steps and masks.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game_data/gamedata.h"
#include "gamedata_checks.h"

namespace {

// Every built-in key in id order: hosts see these ids through every key printed.
// clang-format off
const std::vector<std::string> BUILTIN_KEYS = {
    // 0-23 tags
    "tag_uncommon", "tag_rare", "tag_negative", "tag_foil", "tag_holo", "tag_polychrome",
    "tag_investment", "tag_voucher", "tag_boss", "tag_standard", "tag_charm", "tag_meteor",
    "tag_buffoon", "tag_handy", "tag_garbage", "tag_ethereal", "tag_coupon", "tag_double",
    "tag_juggle", "tag_d_six", "tag_top_up", "tag_skip", "tag_orbital", "tag_economy",
    // 24-55 vouchers
    "v_overstock_norm", "v_overstock_plus", "v_clearance_sale", "v_liquidation", "v_hone",
    "v_glow_up", "v_reroll_surplus", "v_reroll_glut", "v_crystal_ball", "v_omen_globe",
    "v_telescope", "v_observatory", "v_grabber", "v_nacho_tong", "v_wasteful", "v_recyclomancy",
    "v_tarot_merchant", "v_tarot_tycoon", "v_planet_merchant", "v_planet_tycoon", "v_seed_money",
    "v_money_tree", "v_blank", "v_antimatter", "v_magic_trick", "v_illusion", "v_hieroglyph",
    "v_petroglyph", "v_directors_cut", "v_retcon", "v_paint_brush", "v_palette",
    // 56 the first pack, 57-70 the other packs
    "p_buffoon_normal", "p_arcana_normal", "p_arcana_jumbo", "p_arcana_mega", "p_celestial_normal",
    "p_celestial_jumbo", "p_celestial_mega", "p_standard_normal", "p_standard_jumbo",
    "p_standard_mega", "p_buffoon_jumbo", "p_buffoon_mega", "p_spectral_normal",
    "p_spectral_jumbo", "p_spectral_mega",
    // 71-92 Tarot cards
    "c_fool", "c_magician", "c_high_priestess", "c_empress", "c_emperor", "c_heirophant",
    "c_lovers", "c_chariot", "c_justice", "c_hermit", "c_wheel_of_fortune", "c_strength",
    "c_hanged_man", "c_death", "c_temperance", "c_devil", "c_tower", "c_star", "c_moon", "c_sun",
    "c_judgement", "c_world",
    // 93-104 Planet cards
    "c_mercury", "c_venus", "c_earth", "c_mars", "c_jupiter", "c_saturn", "c_uranus", "c_neptune",
    "c_pluto", "c_planet_x", "c_ceres", "c_eris",
    // 105-122 Spectral cards, The Soul and Black Hole last
    "c_familiar", "c_grim", "c_incantation", "c_talisman", "c_aura", "c_wraith", "c_sigil",
    "c_ouija", "c_ectoplasm", "c_veltrane", "c_ankh", "c_deja_vu", "c_hex", "c_trance", "c_medium",
    "c_cryptid", "c_soul", "c_black_hole",
    // 123-183 common jokers
    "j_joker", "j_greedy_joker", "j_lusty_joker", "j_wrathful_joker", "j_gluttenous_joker",
    "j_jolly", "j_zany", "j_mad", "j_crazy", "j_droll", "j_sly", "j_wily", "j_clever", "j_devious",
    "j_crafty", "j_half", "j_credit_card", "j_banner", "j_mystic_summit", "j_8_ball", "j_misprint",
    "j_raised_fist", "j_chaos", "j_scary_face", "j_abstract", "j_delayed_grat", "j_gros_michel",
    "j_even_steven", "j_odd_todd", "j_scholar", "j_business", "j_supernova", "j_ride_the_bus",
    "j_egg", "j_runner", "j_ice_cream", "j_splash", "j_blue_joker", "j_faceless", "j_green_joker",
    "j_superposition", "j_todo_list", "j_cavendish", "j_red_card", "j_square", "j_riff_raff",
    "j_photograph", "j_reserved_parking", "j_mail", "j_hallucination", "j_fortune_teller",
    "j_juggler", "j_drunkard", "j_golden", "j_popcorn", "j_walkie_talkie", "j_smiley", "j_ticket",
    "j_swashbuckler", "j_hanging_chad", "j_shoot_the_moon",
    // 184-247 uncommon jokers (Vampire stands after Seance)
    "j_stencil", "j_four_fingers", "j_mime", "j_ceremonial", "j_marble", "j_loyalty_card",
    "j_dusk", "j_fibonacci", "j_steel_joker", "j_hack", "j_pareidolia", "j_space", "j_burglar",
    "j_blackboard", "j_sixth_sense", "j_constellation", "j_hiker", "j_card_sharp", "j_madness",
    "j_seance", "j_vampire", "j_shortcut", "j_hologram", "j_cloud_9", "j_rocket", "j_midas_mask",
    "j_luchador", "j_gift", "j_turtle_bean", "j_erosion", "j_to_the_moon", "j_stone",
    "j_lucky_cat", "j_bull", "j_diet_cola", "j_trading", "j_flash", "j_trousers", "j_ramen",
    "j_selzer", "j_castle", "j_mr_bones", "j_acrobat", "j_sock_and_buskin", "j_troubadour",
    "j_certificate", "j_smeared", "j_throwback", "j_rough_gem", "j_bloodstone", "j_arrowhead",
    "j_onyx_agate", "j_glass", "j_ring_master", "j_flower_pot", "j_merry_andy", "j_oops", "j_idol",
    "j_seeing_double", "j_matador", "j_satellite", "j_cartomancer", "j_astronomer", "j_bootstraps",
    // 248-267 rare jokers (Stuntman after The Tribe)
    "j_dna", "j_vagabond", "j_baron", "j_obelisk", "j_baseball", "j_ancient", "j_campfire",
    "j_blueprint", "j_wee", "j_hit_the_road", "j_duo", "j_trio", "j_family", "j_order", "j_tribe",
    "j_stuntman", "j_invisible", "j_zarnith", "j_drivers_license", "j_burnt",
    // 268-271 editions
    "e_foil", "e_holo", "e_polychrome", "e_negative",
    // 272-276 legendary jokers
    "j_caino", "j_triboulet", "j_yorick", "j_chicot", "j_perkeo",
    // 277-304 bosses, in key order
    "bl_arm", "bl_club", "bl_eye", "bl_final_acorn", "bl_final_bell", "bl_final_heart",
    "bl_final_leaf", "bl_final_vessel", "bl_fish", "bl_flint", "bl_goad", "bl_head", "bl_hook",
    "bl_house", "bl_manacle", "bl_mark", "bl_mouth", "bl_needle", "bl_ox", "bl_pillar", "bl_plant",
    "bl_psychic", "bl_serpent", "bl_tooth", "bl_wall", "bl_water", "bl_wheel", "bl_window",
};
// clang-format on

std::shared_ptr<const GameData> builtin() {
    // Each test reads this one shared table, which is const, so no test can change what another
    // one sees.
    return GameData::vanilla();
}

// Keeps list order and duplicates, so a whole list can be compared position by position with a
// slice of BUILTIN_KEYS.
std::vector<std::string> keysOf(const GameData& g, const std::vector<GameData::Entry>& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(g.keyOf(e.id));
    return out;
}

// Keys of a list's entries that carry the given flag.
std::set<std::string> flagged(const GameData& g, const std::vector<GameData::Entry>& list,
                              int flag) {
    // The set drops order and duplicates, so comparing against it checks membership only; entries
    // whose flag differs are left out.
    std::set<std::string> out;
    for (const auto& e : list)
        if (e.flag == flag) out.insert(g.keyOf(e.id));
    return out;
}

// Copies count keys starting at position from; from + count must not pass 305, the table size. For
// example, slice(93, 12) gives c_mercury through c_eris.
std::vector<std::string> slice(std::size_t from, std::size_t count) {
    return {BUILTIN_KEYS.begin() + static_cast<long>(from),
            BUILTIN_KEYS.begin() + static_cast<long>(from + count)};
}

// The step a draw selects: the largest position whose threshold is <= r.
int32_t lookup(const GameData::Steps& s, double r) {
    // The scan climbs from step 0, so ids needs at least one entry and thresholds must rise. With
    // rarity thresholds {0, 0.7000000000000001, 0.9500000000000001} and r = 0.8, it stops at step
    // 1 because thresholds[2] > 0.8.
    std::size_t i = 0;
    while (i + 1 < s.thresholds.size() && s.thresholds[i + 1] <= r) ++i;
    return s.ids[i];
}

TEST(BuiltinGameData, IdSpaceIsTheWholeKeyTableInOrder) {
    auto g = builtin();
    // This guards the local table itself: its 305 keys take ids 0 to 304, and the last one is the
    // final boss checked below.
    ASSERT_EQ(BUILTIN_KEYS.size(), 305u);
    EXPECT_EQ(g->keys, BUILTIN_KEYS);
    // idOf must return each key's position, so the index and the key vector agree in both
    // directions.
    for (std::size_t i = 0; i < BUILTIN_KEYS.size(); ++i)
        EXPECT_EQ(g->idOf(BUILTIN_KEYS[i]), static_cast<int32_t>(i)) << BUILTIN_KEYS[i];
    // Spot checks at group edges: the first tag, the lone first pack, the first of the other
    // packs, The Soul next to last among the Spectral cards, the first edition and the last boss.
    EXPECT_EQ(g->idOf("tag_uncommon"), 0);
    EXPECT_EQ(g->idOf("p_buffoon_normal"), 56);
    EXPECT_EQ(g->idOf("p_arcana_normal"), 57);
    EXPECT_EQ(g->idOf("c_soul"), 121);
    EXPECT_EQ(g->idOf("e_foil"), 268);
    EXPECT_EQ(g->idOf("bl_window"), 304);
    // Passing false skips the checks brokenInvariant keeps only for tables read from text, such as
    // the soul keys and the shop rates.
    EXPECT_EQ(brokenInvariant(*g, false), "");
}

TEST(BuiltinGameData, VanillaIsBuiltOnceAndShared) {
    // Eight threads call vanilla at once, and each writes only its own slot, so the threads share
    // no written state.
    std::vector<std::shared_ptr<const GameData>> seen(8);
    std::vector<std::thread> threads;
    for (auto& slot : seen) threads.emplace_back([&slot] { slot = GameData::vanilla(); });
    for (auto& t : threads) t.join();
    // Equal pointers mean that the racing calls produced a single table, not one table per thread.
    for (const auto& p : seen) EXPECT_EQ(p.get(), seen[0].get());
    EXPECT_EQ(GameData::vanilla().get(), seen[0].get());
    // The temporary from the call above has already been released, so a count of at least 9 shows
    // that one owner besides the eight slots still holds the table.
    EXPECT_GE(seen[0].use_count(), 9);
}

TEST(BuiltinGameData, TagListsLockNineTagsAtAnteOneOnly) {
    auto g = builtin();
    // Ante 0 has no tags, and brokenInvariant fails any table whose tags[0] is not empty.
    EXPECT_TRUE(g->tags[0].empty());
    const std::set<std::string> locked = {"tag_negative", "tag_standard", "tag_meteor",
                                          "tag_buffoon",  "tag_handy",    "tag_garbage",
                                          "tag_ethereal", "tag_top_up",   "tag_orbital"};
    // Antes 1 through 8 each hold all 24 tags in id order; only the flags differ from one ante to
    // the next.
    for (int ante = 1; ante <= 8; ++ante) {
        const auto& list = g->tags[ante];
        EXPECT_EQ(keysOf(*g, list), slice(0, 24)) << ante;
        // Flag 2 sits on the nine tags named above at ante 1 and on no tag from ante 2 on, while
        // flag 1 never appears.
        EXPECT_EQ(flagged(*g, list, 2), ante == 1 ? locked : std::set<std::string>{}) << ante;
        EXPECT_TRUE(flagged(*g, list, 1).empty());
        // Every tag at every ante has weight 10.
        for (const auto& e : list) EXPECT_EQ(e.weight, 10);
    }
}

TEST(BuiltinGameData, VouchersPairBaseAndUpgrade) {
    auto g = builtin();
    // The 32 vouchers take ids 24 to 55 in key order, one for each key of that group.
    ASSERT_EQ(g->vouchers.size(), 32u);
    for (std::size_t j = 0; j < 32; ++j) {
        const auto& v = g->vouchers[j];
        EXPECT_EQ(v.id, static_cast<int32_t>(24 + j));
        EXPECT_TRUE(v.unlockable);
        EXPECT_EQ(v.weight, 10);
        // Even positions are base vouchers, open from the start with no prerequisite. Each odd
        // position is the upgrade of the voucher before it: it is closed at the start and requires
        // exactly the id one lower.
        if (j % 2 == 0) {
            EXPECT_TRUE(v.unlockedAtStart) << j;
            EXPECT_TRUE(v.required.empty()) << j;
        } else {
            EXPECT_FALSE(v.unlockedAtStart) << j;
            EXPECT_EQ(v.required, std::vector<int32_t>{v.id - 1}) << j;
        }
    }
    EXPECT_EQ(g->keyOf(g->vouchers[1].id), "v_overstock_plus");
    // Worked pair: position 1 is v_overstock_plus, id 25, and it requires v_overstock_norm, id 24.
    EXPECT_EQ(g->vouchers[1].required, std::vector<int32_t>{g->idOf("v_overstock_norm")});
}

TEST(BuiltinGameData, PackStepsAreRunningWeightSums) {
    auto g = builtin();
    // firstPack is p_buffoon_normal, id 56, which stands apart from the other fourteen packs in
    // the key table but also appears among the steps.
    EXPECT_EQ(g->firstPack, g->idOf("p_buffoon_normal"));
    // These weights follow the order of the steps below, not of the keys, and they total 22.42,
    // the divisor of every threshold.
    const double weights[15] = {4, 2, 0.5, 4, 2, 0.5, 4, 2, 0.5, 1.2, 0.6, 0.15, 0.6, 0.3, 0.07};
    const std::vector<std::string> order = {
        "p_arcana_normal",   "p_arcana_jumbo",   "p_arcana_mega",     "p_celestial_normal",
        "p_celestial_jumbo", "p_celestial_mega", "p_standard_normal", "p_standard_jumbo",
        "p_standard_mega",   "p_buffoon_normal", "p_buffoon_jumbo",   "p_buffoon_mega",
        "p_spectral_normal", "p_spectral_jumbo", "p_spectral_mega"};
    ASSERT_EQ(g->packSteps.ids.size(), 15u);
    ASSERT_EQ(g->packSteps.thresholds.size(), 15u);
    double sum = 0;
    // Each threshold is the sum of the weights of the steps before it, divided by the total. Step
    // i therefore starts at sum / 22.42 and ends where step i + 1 begins; the last step takes
    // every draw above its own threshold.
    for (std::size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(g->keyOf(g->packSteps.ids[i]), order[i]);
        // Exact equality expects the table to divide this same running double sum by 22.42, so
        // summing in another order could change the last bit and fail here.
        EXPECT_EQ(g->packSteps.thresholds[i], sum / 22.42) << i;
        sum += weights[i];
    }
    EXPECT_EQ(g->packSteps.thresholds[0], 0.0);
    EXPECT_EQ(g->packSteps.thresholds[1], 4 / 22.42);
    // Worked value: the first nine weights are three groups of 4, 2 and 0.5, summing to 19.5, so
    // p_buffoon_normal starts at 19.5 / 22.42.
    EXPECT_EQ(g->packSteps.thresholds[9], 19.5 / 22.42);
    EXPECT_EQ(g->packSteps.thresholds[9], 0.8697591436217662);
    // The last step, p_spectral_mega, starts at 22.42 - 0.07 = 22.35 over the total.
    EXPECT_EQ(g->packSteps.thresholds[14], 22.35 / 22.42);
    EXPECT_EQ(g->packSteps.thresholds[14], 0.9968777876895629);
    // randomPack holds for all fifteen step ids, p_buffoon_normal among them.
    for (std::size_t i = 0; i < 15; ++i) EXPECT_TRUE(g->randomPack(g->packSteps.ids[i]));
}

TEST(BuiltinGameData, ShopOfAFreshRun) {
    auto g = builtin();
    // The total rate of 28 less the joker rate of 20 leaves 8, the same as the sum of the four
    // shopRates entries.
    EXPECT_EQ(g->shopTotalRate, 28);
    EXPECT_EQ(g->shopJokerRate, 20);
    EXPECT_EQ(g->shopSlots, 2);
    EXPECT_EQ(g->shopRates, (std::array<double, 4>{4, 4, 0, 0}));
}

TEST(BuiltinGameData, CardLists) {
    auto g = builtin();
    // Set 0 is the 22 Tarot cards at ids 71-92, and every one of them has flag 0.
    EXPECT_EQ(keysOf(*g, g->cards[0]), slice(71, 22));
    EXPECT_EQ(flagged(*g, g->cards[0], 0).size(), 22u);
    // Set 1 is the 12 Planet cards; the last three carry flag 2 and the other nine carry flag 0.
    EXPECT_EQ(keysOf(*g, g->cards[1]), slice(93, 12));
    EXPECT_EQ(flagged(*g, g->cards[1], 2),
              (std::set<std::string>{"c_planet_x", "c_ceres", "c_eris"}));
    EXPECT_EQ(flagged(*g, g->cards[1], 0).size(), 9u);
    // Set 2 is the 18 Spectral cards. The Soul and Black Hole carry flag 2, checked below both by
    // key and by their positions 16 and 17.
    EXPECT_EQ(keysOf(*g, g->cards[2]), slice(105, 18));
    EXPECT_EQ(flagged(*g, g->cards[2], 2), (std::set<std::string>{"c_soul", "c_black_hole"}));
    EXPECT_EQ(flagged(*g, g->cards[2], 0).size(), 16u);
    EXPECT_EQ(g->cards[2][16].flag, 2);
    EXPECT_EQ(g->cards[2][17].flag, 2);
}

TEST(BuiltinGameData, RarityPoolsAndTheirFlags) {
    auto g = builtin();
    // There is one rarity poll with three steps: step 0 starts at 0, step 1 just above 0.7 and
    // step 2 just above 0.95.
    EXPECT_EQ(g->rarityPolls, 1);
    EXPECT_EQ(g->raritySteps.thresholds,
              (std::vector<double>{0, 0.7000000000000001, 0.9500000000000001}));
    // Rarity step ids are positions in rarityPools, not key ids.
    EXPECT_EQ(g->raritySteps.ids, (std::vector<int32_t>{0, 1, 2}));
    ASSERT_EQ(g->rarityPools.size(), 3u);
    EXPECT_EQ(g->rarityPools[0].name, "Joker1sho");
    EXPECT_EQ(g->rarityPools[1].name, "Joker2sho");
    EXPECT_EQ(g->rarityPools[2].name, "Joker3sho");
    // The pools follow the key table: 61 common, 64 uncommon and 20 rare jokers, each pool in key
    // order.
    EXPECT_EQ(keysOf(*g, g->rarityPools[0].items), slice(123, 61));
    EXPECT_EQ(keysOf(*g, g->rarityPools[1].items), slice(184, 64));
    EXPECT_EQ(keysOf(*g, g->rarityPools[2].items), slice(248, 20));

    const auto& common = g->rarityPools[0].items;
    // Among common jokers, only j_cavendish has flag 2 and only j_ticket has flag 1. No uncommon
    // joker has flag 2, exactly four have flag 1, and all 20 rare jokers have flag 0.
    EXPECT_EQ(flagged(*g, common, 2), std::set<std::string>{"j_cavendish"});
    EXPECT_EQ(flagged(*g, common, 1), std::set<std::string>{"j_ticket"});
    const auto& uncommon = g->rarityPools[1].items;
    EXPECT_TRUE(flagged(*g, uncommon, 2).empty());
    EXPECT_EQ(flagged(*g, uncommon, 1),
              (std::set<std::string>{"j_steel_joker", "j_stone", "j_lucky_cat", "j_glass"}));
    EXPECT_EQ(flagged(*g, g->rarityPools[2].items, 0).size(), 20u);

    // A draw on the decimal boundary stays on the lower step.
    EXPECT_EQ(lookup(g->raritySteps, 0.7), 0);
    // thresholds[1] is the double just above 0.7, so a draw of exactly 0.7 fails the <= test
    // against it and stays on step 0, while that threshold value itself moves to step 1; 0.95
    // against thresholds[2] behaves the same way.
    EXPECT_EQ(lookup(g->raritySteps, 0.7000000000000001), 1);
    EXPECT_EQ(lookup(g->raritySteps, 0.95), 1);
    EXPECT_EQ(lookup(g->raritySteps, 0.9500000000000001), 2);
}

TEST(BuiltinGameData, EditionSteps) {
    auto g = builtin();
    // Each threshold after the first is the next double above its decimal, so an exact 0.96, 0.98,
    // 0.994 or 0.997 stays on the step below.
    EXPECT_EQ(g->editionSteps.thresholds,
              (std::vector<double>{0, std::nextafter(0.96, 2.0), std::nextafter(0.98, 2.0),
                                   std::nextafter(0.994, 2.0), std::nextafter(0.997, 2.0)}));
    EXPECT_EQ(g->editionSteps.thresholds[4], 0.9970000000000001);
    // Step 0 has id -1, which is the one id brokenInvariant accepts for naming no key. The other
    // four steps are e_foil through e_negative, ids 268-271.
    EXPECT_EQ(g->editionSteps.ids, (std::vector<int32_t>{-1, 268, 269, 270, 271}));
    // Worked values: 0.96 is below nextafter(0.96, 2.0), so it gives -1; 0.997 gives e_polychrome,
    // and the double one bit higher gives e_negative.
    EXPECT_EQ(lookup(g->editionSteps, 0.96), -1);
    EXPECT_EQ(lookup(g->editionSteps, 0.997), g->idOf("e_polychrome"));
    EXPECT_EQ(lookup(g->editionSteps, 0.9970000000000001), g->idOf("e_negative"));
}

TEST(BuiltinGameData, SoulsAndLegendaries) {
    auto g = builtin();
    EXPECT_TRUE(g->soul);
    EXPECT_TRUE(g->blackHole);
    // The five legendary jokers, ids 272-276, all have flag 0 and are listed under the stream name
    // Joker4.
    EXPECT_EQ(g->legendaryStream, "Joker4");
    EXPECT_EQ(keysOf(*g, g->legendary), slice(272, 5));
    EXPECT_EQ(flagged(*g, g->legendary, 0).size(), 5u);
}

TEST(BuiltinGameData, BossAnteMasks) {
    auto g = builtin();
    // Bit n of a mask stands for ante n, as the bl_ox line at the end shows. So 0xFC sets bits 2-7
    // for antes 2-7, 0xFE sets bits 1-7, and 0x100 sets bit 8 alone for the five finishers.
    const std::vector<uint32_t> masks = {
        0xFC, 0xFE, 0xF8, 0x100, 0x100, 0x100, 0x100, 0x100, 0xFC, 0xFC, 0xFE, 0xFE, 0xFE, 0xFC,
        0xFE, 0xFC, 0xFC, 0xFC,  0xC0,  0xFE,  0xF0,  0xFE,  0xE0, 0xF8, 0xFC, 0xFC, 0xFC, 0xFE};
    ASSERT_EQ(g->bosses.size(), 28u);
    for (std::size_t r = 0; r < 28; ++r) {
        // Bosses follow key order, ids 277-304, and each has weight 10.
        EXPECT_EQ(g->bosses[r].id, static_cast<int32_t>(277 + r));
        EXPECT_EQ(g->bosses[r].anteMask, masks[r]) << BUILTIN_KEYS[277 + r];
        EXPECT_EQ(g->bosses[r].weight, 10);
        // Only a finisher may be the boss of ante 8.
        bool finisher = g->keyOf(g->bosses[r].id).rfind("bl_final_", 0) == 0;
        // rfind at position 0 is a prefix test for bl_final_, and bit 8 (0x100) must be set
        // exactly for the bosses that pass it.
        EXPECT_EQ((g->bosses[r].anteMask & 0x100u) != 0, finisher);
    }
    EXPECT_EQ(g->bosses[18].anteMask, 0xC0u);  // bl_ox: antes 6 and 7
}

TEST(BuiltinGameData, OtherMembersKeepTheirDefaults) {
    auto g = builtin();
    // A default-constructed table supplies the stream names to compare against, so the test does
    // not restate them.
    const GameData d;
    // pad and weights are bools, and editionStream is a fixed name; the lists after them stay
    // empty in the built-in table.
    EXPECT_TRUE(g->pad);
    EXPECT_EQ(g->editionStream, "edisho");
    EXPECT_TRUE(g->modSouls.empty());
    EXPECT_FALSE(g->weights);
    EXPECT_EQ(g->streams, d.streams);
    EXPECT_EQ(g->vouchersPerAnte, 1);
    EXPECT_TRUE(g->packList.empty());
    EXPECT_TRUE(g->shopTypes.empty());
    EXPECT_TRUE(g->links.empty());
}

}  // namespace
