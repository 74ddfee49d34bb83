// libFuzzer target for the whole request path: a fuzzed zn_params, seed, counts and
// output buffer through zn_check_seed, zn_predict_start, zn_describe_seed and a search.
#include <cstdio>
#include <cstdlib>

#include "search_api/request_fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string problem = requestfuzz::checkInput(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "request path: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
