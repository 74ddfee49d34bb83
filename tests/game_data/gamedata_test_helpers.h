// Test helpers for GameData texts that must read.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game_data/gamedata.h"
#include "gamedata_checks.h"

// Reads a text that must be valid, and checks every invariant of the result.
inline std::shared_ptr<const GameData> readValid(const std::string& text) {
    std::string error;
    auto g = GameData::parse(text, error);
    EXPECT_TRUE(g) << error << "\nin:\n" << text;
    if (g) {
        EXPECT_EQ(brokenInvariant(*g, true), "");
    }
    return g;
}

// A weights-mode text that uses every record, with fractional weights and rates.
inline const char* const WEIGHTS_FIXTURE = R"(gamedata 1
weights 1
pad 0
tags 1 tag_a *2.5 tag_b? - tag_c!
tags 3 *0 tag_a
voucher v_a 1 1 *4
voucher v_b 0 1 *10 v_a
firstpack p_a
pack 0 p_a
pack 0.5 p_b
shop 30 15.5 3
raritypolls 2
rarity 0 Pool%20One j_a *3 j_b? j_c!
rarity 0.75 Pool2
edition 0.9 e_foil
edition 0.95 -
soul 1
blackhole 0
legendary Leg j_l1 *1e-3 j_l2
boss bl_a 1357 *2
boss bl_b - *10
editionstream edi%25x
shoprates 1 2 3 4
cards Tarot c_a c_b?
cards Spectral *6 c_s1 - c_s2!
modsoul c_m 0.5 0 Tarot Planet
modsoul c_n 1 1 Spectral
streams s1 s%202 s3
vouchersperante 3
packlist p_a *0.25 p_c - p_d?
shoptype Joker 20
shoptype Tarot 4.5 *2 c_a c_b
link j_a j_b *0 j_c
link c_a p_c
)";
