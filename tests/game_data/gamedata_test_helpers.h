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
