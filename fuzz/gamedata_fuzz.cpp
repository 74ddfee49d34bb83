// libFuzzer target for the "gamedata 1" reader: any bytes give a sound table or
// an error naming a line of the text, and a written table reads back soundly.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game_data/gamedata.h"
#include "gamedata_checks.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

void checkResult(const std::string& text, const std::shared_ptr<const GameData>& g,
                 const std::string& error) {
    if (g) {
        std::string broken = brokenInvariant(*g, true);
        if (!broken.empty()) fail("broken invariant", broken);
        return;
    }
    const std::string prefix = "game data, line ";
    if (error.compare(0, prefix.size(), prefix) != 0) fail("bad error text", error);
    std::size_t pos = prefix.size();
    std::size_t line = 0;
    while (pos < error.size() && error[pos] >= '0' && error[pos] <= '9')
        line = line * 10 + static_cast<std::size_t>(error[pos++] - '0');
    std::size_t lines = 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (line < 1 || line > lines || error.compare(pos, 2, ": ") != 0) fail("bad error line", error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto g = GameData::parse(text, error);
    checkResult(text, g, error);
    if (!g) return 0;
    const std::string written = g->toText();
    std::string again;
    auto h = GameData::parse(written, again);
    checkResult(written, h, again);
    return 0;
}
