// libFuzzer target: FilterProgram::parse on arbitrary text against the built-in and two fixed game data.
#include <cstdio>
#include <cstdlib>

#include "filter_fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string problem = filterfuzz::checkInput(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "filter compiler: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
