// Test helpers for filter programs: compiling texts and reading game-data fixtures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "filter_programs/filter_program.h"
#include "game_data/gamedata.h"

// Reads a game-data fixture; a fixture that fails to read fails the test.
inline std::shared_ptr<const GameData> gameData(const std::string& text) {
    std::string error;
    auto data = GameData::parse(text, error);
    EXPECT_TRUE(data) << error;
    return data;
}

// The compiler's error for a filter text, or "" when it compiles.
inline std::string compileError(const std::string& filter,
                                std::shared_ptr<const GameData> data = nullptr) {
    std::string error;
    auto program = FilterProgram::parse(filter, error, std::move(data));
    if (program) {
        EXPECT_EQ(error, "") << "success must leave the error text alone";
        return "";
    }
    EXPECT_FALSE(error.empty()) << "a refused program must say why: " << filter;
    return error;
}

// A filter text and the compiler's error for it ("" = it compiles).
struct Case {
    std::string filter;
    std::string error;
};

inline void expectErrors(const std::vector<Case>& cases, std::shared_ptr<const GameData> data = nullptr) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(compileError(c.filter, data), c.error);
    }
}

// Compiles a filter text that must compile.
inline std::unique_ptr<FilterProgram> compile(const std::string& filter,
                                              std::shared_ptr<const GameData> data = nullptr) {
    std::string error;
    auto program = FilterProgram::parse(filter, error, std::move(data));
    EXPECT_TRUE(program) << filter << " -> " << error;
    return program;
}

// The built-in id of a key.
inline int32_t vanillaId(const std::string& key) { return GameData::vanilla()->idOf(key); }
