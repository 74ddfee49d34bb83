// Checks shared by the game-data fuzzer and its corpus replay: any bytes give a
// sound table or an error naming a line of the text, and a written table reads back soundly.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "game_data/gamedata.h"
#include "gamedata_checks.h"

namespace gamedatafuzz {

// What is wrong with the reader's outcome for `text`, or "".
inline std::string checkResult(const std::string& text, const std::shared_ptr<const GameData>& g,
                               const std::string& error) {
    if (g) {
        const std::string broken = brokenInvariant(*g, true);
        return broken.empty() ? "" : "broken invariant: " + broken;
    }
    const std::string prefix = "game data, line ";
    if (error.compare(0, prefix.size(), prefix) != 0) return "bad error text: " + error;
    std::size_t pos = prefix.size();
    std::size_t line = 0;
    const std::size_t lines = 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    while (pos < error.size() && error[pos] >= '0' && error[pos] <= '9' && line <= lines)
        line = line * 10 + static_cast<std::size_t>(error[pos++] - '0');
    if (line < 1 || line > lines || error.compare(pos, 2, ": ") != 0) return "bad error line: " + error;
    return "";
}

// Reads one input, and writes and reads again what it accepts; "" when all is sound.
// (Reading the written text back may refuse it, but only with a sound message.)
inline std::string checkInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto g = GameData::parse(text, error);
    std::string problem = checkResult(text, g, error);
    if (!problem.empty() || !g) return problem;
    const std::string written = g->toText();
    std::string again;
    auto h = GameData::parse(written, again);
    return checkResult(written, h, again);
}

}  // namespace gamedatafuzz
