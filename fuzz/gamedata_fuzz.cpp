// libFuzzer target for the "gamedata 1" reader: any bytes give a sound table or
// an error naming a line of the text, and a written table reads back soundly.
#include <cstdio>
#include <cstdlib>

#include "gamedata_fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string problem = gamedatafuzz::checkInput(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "game-data reader: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
